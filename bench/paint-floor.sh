#!/usr/bin/env bash
# Times `quillpad-cli highlight --format ansi` on large C files (the machine's C headers,
# repeated to 100 MB and 500 MB) against the floor its own output sets: `cat` of the bytes it
# wrote, into the same sink. Sinks: /dev/null, a pipe (| cat > /dev/null) and a file on tmpfs.
# Default threads and --jobs 1; interleaved rounds (one run of each command in turn), so that
# a change in the machine's load touches them alike; min / median / max and the ratios of the
# medians to the floor.
# Usage: bench/paint-floor.sh [RUNS] [SIZES_MB]   (defaults: 5, "100 500")
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
sizes=${2:-"100 500"}
cli=$PWD/build/cli/quillpad-cli
[ -x "$cli" ] || { echo "build quillpad-cli first (bash scripts/test.sh)"; exit 1; }
tmp=/dev/shm; [ -d "$tmp" ] && [ -w "$tmp" ] || tmp=${TMPDIR:-/tmp}
work=$(mktemp -d "$tmp/quillpad-floor.XXXXXX")
trap 'rm -rf "$work"' EXIT

seed=$work/seed.c
{ find /usr/include -name '*.h' -type f -print0 | xargs -0 cat 2>/dev/null | head -c 5242880 > "$seed"; } || true
[ -s "$seed" ] || { echo "no C headers under /usr/include"; exit 1; }

stats() { sort -n | awk '{ a[NR] = $1 } END { m = (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2; printf "%.4f %.4f %.4f\n", a[1], m, a[NR] }'; }
elapsed() { awk -v s="$1" -v e="$2" 'BEGIN { print e - s }'; }

echo "$runs interleaved rounds; $(nproc) processors; $(uptime | sed 's/.*load/load/')"
for mb in $sizes; do
  file=$work/corpus.c
  : > "$file"
  while [ "$(stat -c %s "$file")" -lt $((mb << 20)) ]; do cat "$seed" >> "$file"; done
  truncate -s $((mb << 20)) "$file"
  out=$work/own.ansi
  "$cli" highlight --format ansi "$file" > "$out"
  echo "-- $mb MB of C in, $(stat -c %s "$out") bytes out"
  names=("quillpad-cli" "quillpad-cli --jobs 1" "floor: cat of the output")
  cmds=("$cli highlight --format ansi $file" "$cli highlight --format ansi --jobs 1 $file"
    "cat $out")
  for sink in null pipe file; do
    declare -A times=()
    for _ in $(seq "$runs"); do
      for i in "${!cmds[@]}"; do
        s=$EPOCHREALTIME
        case $sink in
          null) ${cmds[$i]} > /dev/null ;;
          pipe) ${cmds[$i]} | cat > /dev/null ;;
          file) ${cmds[$i]} > "$work/sink" ;;
        esac
        e=$EPOCHREALTIME
        times[$i]+="$(elapsed "$s" "$e") "
        rm -f "$work/sink"
      done
    done
    case $sink in
      null) echo "   into /dev/null" ;; pipe) echo "   into a pipe (| cat > /dev/null)" ;;
      file) echo "   into a file on $tmp" ;;
    esac
    declare -a med=()
    for i in "${!cmds[@]}"; do
      read -r lo m hi < <(printf '%s\n' ${times[$i]} | stats)
      med[$i]=$m
      printf '   %-26s %9.4f %9.4f %9.4f\n' "${names[$i]}" "$lo" "$m" "$hi"
    done
    printf '   default / floor %.2fx, --jobs 1 / floor %.2fx, default / --jobs 1 %.2fx\n' \
      "$(awk -v a="${med[0]}" -v b="${med[2]}" 'BEGIN { print a / b }')" \
      "$(awk -v a="${med[1]}" -v b="${med[2]}" 'BEGIN { print a / b }')" \
      "$(awk -v a="${med[0]}" -v b="${med[1]}" 'BEGIN { print a / b }')"
    unset times med
  done
  rm -f "$file" "$out"
done
