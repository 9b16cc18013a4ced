#!/usr/bin/env bash
# Times whole trees and many small files, whole process, median of runs:
#  1. /usr/include to HTML pages: `quillpad-cli highlight --output-dir` against the peer with a
#     batch mode, `highlight -B '*.h' -O html -d OUT` (run inside /usr/include);
#  2. 1,000 headers, one process each (a shell loop), against `highlight` and
#     kate-syntax-highlighter: the start-up cost per file.
# Installs the peers from Debian. Output goes to a temporary directory (pages) and /dev/null
# (the loop).
# Usage: bench/compare-tree.sh [RUNS] [TREE] [PART]   (PART 1 or 2: only that one; needs a
# built build/cli/quillpad-cli)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
tree=${2:-/usr/include}
part=${3:-all}
cli=$PWD/build/cli/quillpad-cli
[ -x "$cli" ] || { echo "build quillpad-cli first (bash scripts/test.sh)"; exit 1; }
SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
need=()
command -v kate-syntax-highlighter >/dev/null || need+=(libkf5syntaxhighlighting-tools)
command -v highlight >/dev/null || need+=(highlight)
if [ ${#need[@]} -gt 0 ]; then
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

median() { sort -n | awk '{ a[NR] = $1 } END { m = (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2; printf "%.4f", m }'; }
# timeit CMD...: the median wall time of RUNS runs, each into a fresh output directory.
timeit() {
  local t=()
  for _ in $(seq "$runs"); do
    rm -rf "$work/out" && mkdir "$work/out"
    local s e
    s=$EPOCHREALTIME
    "$@" > /dev/null 2>&1 || true
    e=$EPOCHREALTIME
    t+=("$(awk -v s="$s" -v e="$e" 'BEGIN { print e - s }')")
  done
  printf '%s\n' "${t[@]}" | median
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a / b }'; }

if [ "$part" != 2 ]; then
headers=$(find "$tree" -name '*.h' -type f | wc -l)
mb=$(find "$tree" -name '*.h' -type f -print0 | du -cm --files0-from=- 2>/dev/null | tail -1 | cut -f1)
echo "1. $tree to HTML pages ($headers .h files, about $mb MB), $runs runs each, median wall time"
q=$(timeit "$cli" highlight --output-dir "$work/out" "$tree")
pages=$(find "$work/out" -name '*.html' | wc -l)
printf '%-32s %8.4f s  (%s pages, %s threads)\n' "quillpad-cli --output-dir" "$q" "$pages" "$(nproc)"
q1=$(timeit "$cli" highlight --output-dir "$work/out" --jobs 1 "$tree")
printf '%-32s %8.4f s\n' "quillpad-cli --output-dir --jobs 1" "$q1"
if command -v highlight >/dev/null; then
  h=$(cd "$tree" && timeit highlight -B '*.h' -O html -d "$work/out")
  pages=$(find "$work/out" -name '*.html' | wc -l)
  printf '%-32s %8.4f s  (%s pages)  quillpad is %sx faster (one thread: %sx)\n' \
    "highlight -B '*.h' -O html -d" "$h" "$pages" "$(ratio "$h" "$q")" "$(ratio "$h" "$q1")"
fi

fi

[ "$part" = 1 ] && exit 0
list=$work/headers
{ find "$tree" -name '*.h' -type f -size -64k | sort | head -n 1000 > "$list"; } || true
n=$(wc -l < "$list")
echo "2. $n small headers, one process each (a shell loop, output to /dev/null), $runs runs each"
loop() { while IFS= read -r f; do "$@" "$f" > /dev/null 2>&1 || true; done < "$list"; }
q=$(timeit loop "$cli" highlight)
printf '%-32s %8.4f s  %7.3f ms per file\n' "quillpad-cli highlight" "$q" \
  "$(awk -v t="$q" -v n="$n" 'BEGIN { print t * 1000 / n }')"
for peer in "highlight -O ansi --syntax=c" "kate-syntax-highlighter -f ansi256Colors --syntax C"; do
  cmd=${peer%% *}
  command -v "$cmd" >/dev/null || { echo "$cmd: not available"; continue; }
  # shellcheck disable=SC2086
  t=$(timeit loop $peer)
  printf '%-32s %8.4f s  %7.3f ms per file  quillpad is %sx faster\n' "$cmd" "$t" \
    "$(awk -v t="$t" -v n="$n" 'BEGIN { print t * 1000 / n }')" "$(ratio "$t" "$q")"
done
