#!/usr/bin/env bash
# Times `quillpad-cli highlight --format ansi` against other terminal highlighters on the same
# 5 MB C file, whole process, and prints medians and ratios. Installs the peers from Debian.
# Usage: bench/compare-highlighters.sh [RUNS]   (needs a built build/cli/quillpad-cli)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
cli=build/cli/quillpad-cli
[ -x "$cli" ] || { echo "build quillpad-cli first (bash scripts/test.sh)"; exit 1; }
SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
need=()
command -v kate-syntax-highlighter >/dev/null || need+=(libkf5syntaxhighlighting-tools)
command -v highlight >/dev/null || need+=(highlight)
command -v source-highlight >/dev/null || need+=(source-highlight)
command -v pygmentize >/dev/null || need+=(python3-pygments)
if [ ${#need[@]} -gt 0 ]; then
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
file=$work/corpus.c
# 5 MB of real C: the machine's C headers, repeated as needed.
{ find /usr/include -name '*.h' -type f -print0 | xargs -0 cat 2>/dev/null | head -c 5242880 > "$file"; } || true
while [ "$(stat -c %s "$file")" -lt 5242880 ]; do
  { cat "$file" "$file" | head -c 5242880 > "$work/t"; } || true
  mv "$work/t" "$file"
done
mb=$(awk -v b="$(stat -c %s "$file")" 'BEGIN { printf "%.2f", b / 1048576 }')

median() { sort -n | awk '{ a[NR] = $1 } END { m = (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2; printf "%.4f", m }'; }
timeit() {
  local t=()
  for _ in $(seq "$runs"); do
    local s e
    s=$EPOCHREALTIME
    "$@" > /dev/null 2>&1 || true
    e=$EPOCHREALTIME
    t+=("$(awk -v s="$s" -v e="$e" 'BEGIN { print e - s }')")
  done
  printf '%s\n' "${t[@]}" | median
}

echo "file: $mb MB of C, $runs runs each, median wall time"
q=$(timeit "$cli" highlight --format ansi "$file")
printf '%-28s %8.4f s  %8.1f MB/s  (%s threads)\n' "quillpad-cli" "$q" \
  "$(awk -v m="$mb" -v t="$q" 'BEGIN { print m / t }')" "$(nproc)"
# The peers use one thread each; for the record, the same work on one thread.
q1=$(timeit "$cli" highlight --format ansi --jobs 1 "$file")
printf '%-28s %8.4f s  %8.1f MB/s\n' "quillpad-cli --jobs 1" "$q1" \
  "$(awk -v m="$mb" -v t="$q1" 'BEGIN { print m / t }')"
best=""
for peer in "kate-syntax-highlighter -f ansi256Colors --syntax C" "highlight -O ansi --syntax=c" \
            "source-highlight -f esc --src-lang=c" "pygmentize -f terminal256 -l c"; do
  cmd=${peer%% *}
  command -v "$cmd" >/dev/null || { echo "$cmd: not available"; continue; }
  # shellcheck disable=SC2086
  case "$cmd" in
    source-highlight) t=$(timeit $peer -i "$file" -o STDOUT) ;;
    *) t=$(timeit $peer "$file") ;;
  esac
  printf '%-28s %8.4f s  %8.1f MB/s  quillpad is %6.1fx faster\n' "$cmd" "$t" \
    "$(awk -v m="$mb" -v t="$t" 'BEGIN { print m / t }')" "$(awk -v a="$t" -v b="$q" 'BEGIN { print a / b }')"
  if [ -z "$best" ] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$t; fi
done
[ -n "$best" ] && printf 'fastest peer / quillpad: %.1fx (one thread: %.1fx)\n' \
  "$(awk -v a="$best" -v b="$q" 'BEGIN { print a / b }')" "$(awk -v a="$best" -v b="$q1" 'BEGIN { print a / b }')"
