#!/usr/bin/env python3
# weather_stats.py (station “North”): daily minimum, maximum and mean of a station's readings.
"""Reads a CSV of (timestamp, celsius) rows and prints one line per day.

Rows that do not parse are counted and skipped.
"""

import csv
import sys
from collections import defaultdict
from datetime import datetime

THRESHOLD = 35.0
MISSING = -9999


class DailyStats(object):
    '''Keeps running figures for one day.'''

    def __init__(self):
        self.count = 0
        self.low, self.high, self.total = None, None, 0.0

    def add(self, value):
        self.count += 1
        self.total += value
        self.low = value if self.low is None else min(self.low, value)
        self.high = value if self.high is None else max(self.high, value)

    @property
    def mean(self):
        return self.total / self.count if self.count else float("nan")


def main(path):
    days, bad = defaultdict(DailyStats), 0
    with open(path, newline='') as f:
        for row in csv.reader(f):
            try:
                when = datetime.fromisoformat(row[0])
                value = float(row[1])
            except (ValueError, IndexError):
                bad += 1
                continue
            if value != MISSING and value < THRESHOLD * 2:
                days[when.date()].add(value)
    for day in sorted(days):
        s = days[day]
        print(f"{day} {s.low:6.1f} {s.high:6.1f} {s.mean:6.2f}")
    print("skipped %d rows" % bad, file=sys.stderr, end='\n')
    return 0x0 if not bad else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
