#!/usr/bin/env bash
# Times `quillpad-cli highlight --format ansi` against other terminal highlighters on the same
# 5 MB C file, whole process, output into a file on tmpfs and into a pipe. The commands run
# interleaved (one run of each in turn, RUNS rounds), so that a change in the machine's load
# touches them alike; prints min / median / max, the ratios of the medians and the output bytes.
# Installs the peers from Debian.
# Then, for each of ten languages, 5 MB of real files of that language found on this machine
# (repeated as needed; a language without files is left out) against kate-syntax-highlighter
# with the matching syntax: the same interleaved rounds, output into a file on tmpfs.
# Usage: [PIN=CPU] bench/compare-highlighters.sh [RUNS] [PEERS] [LANGUAGES]
#   PIN: run every command (ours and the peers) on that one processor (taskset), for the
#   one-thread comparison
#   PEERS: which peers to run, default "kate highlight source-highlight" (add pygmentize: slow)
#   LANGUAGES: which of the table, default all ("c python perl pascal html xml css javascript
#   sql php"); "none" skips the table
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-7}
peers=${2:-"kate highlight source-highlight"}
languages=${3:-"c python perl pascal html xml css javascript sql php"}
cli=$PWD/build/cli/quillpad-cli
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

# The corpus and the output file on tmpfs, so that the disk does not take part.
tmp=/dev/shm; [ -d "$tmp" ] && [ -w "$tmp" ] || tmp=${TMPDIR:-/tmp}
work=$(mktemp -d "$tmp/quillpad-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
file=$work/corpus.c
# 5 MB of real C: the machine's C headers, repeated as needed.
{ find /usr/include -name '*.h' -type f -print0 | xargs -0 cat 2>/dev/null | head -c 5242880 > "$file"; } || true
while [ "$(stat -c %s "$file")" -lt 5242880 ]; do
  { cat "$file" "$file" | head -c 5242880 > "$work/t"; } || true
  mv "$work/t" "$file"
done
mb=$(awk -v b="$(stat -c %s "$file")" 'BEGIN { printf "%.2f", b / 1048576 }')

on=""
[ -n "${PIN:-}" ] && on="taskset -c $PIN "
names=("quillpad-cli" "quillpad-cli --jobs 1")
cmds=("$cli highlight --format ansi $file" "$cli highlight --format ansi --jobs 1 $file")
for p in $peers; do
  case "$p" in
    kate) c="kate-syntax-highlighter -f ansi --syntax C $file" ;;  # 24-bit, as ours
    highlight) c="highlight -O truecolor --syntax=c $file" ;;
    source-highlight) c="source-highlight -f esc --src-lang=c -i $file -o STDOUT" ;;
    pygmentize) c="pygmentize -f terminal16m -l c $file" ;;
    *) echo "unknown peer $p"; continue ;;
  esac
  command -v "${c%% *}" >/dev/null || { echo "${c%% *}: not available"; continue; }
  names+=("$p"); cmds+=("$c")
done
for i in "${!cmds[@]}"; do cmds[$i]="$on${cmds[$i]}"; done

stats() { sort -n | awk '{ a[NR] = $1 } END { m = (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2; printf "%.4f %.4f %.4f\n", a[1], m, a[NR] }'; }
echo "file: $mb MB of C; $runs interleaved rounds; $(nproc) processors${PIN:+, all on processor $PIN};" \
  "$(uptime | sed 's/.*load/load/')"
for sink in file pipe; do
  declare -A times=()
  for _ in $(seq "$runs"); do
    for i in "${!cmds[@]}"; do
      s=$EPOCHREALTIME
      if [ "$sink" = file ]; then
        ${cmds[$i]} > "$work/out" 2>/dev/null || true
      else
        ${cmds[$i]} 2>/dev/null | cat > /dev/null || true
      fi
      e=$EPOCHREALTIME
      times[$i]+="$(awk -v s="$s" -v e="$e" 'BEGIN { print e - s }') "
    done
  done
  echo "-- output into a $([ "$sink" = file ] && echo "file on $tmp" || echo "pipe (| cat > /dev/null)")"
  printf '%-24s %9s %9s %9s %11s %12s\n' command min median max "MB/s(med)" "out bytes"
  declare -a med=()
  for i in "${!cmds[@]}"; do
    read -r lo m hi < <(printf '%s\n' ${times[$i]} | stats)
    med[$i]=$m
    bytes=$(${cmds[$i]} 2>/dev/null | wc -c)
    printf '%-24s %9.4f %9.4f %9.4f %11.1f %12s\n' "${names[$i]}" "$lo" "$m" "$hi" \
      "$(awk -v a="$mb" -v t="$m" 'BEGIN { print a / t }')" "$bytes"
  done
  for i in "${!cmds[@]}"; do
    [ "$i" -lt 2 ] && continue
    printf '%s / quillpad-cli: %.1fx (one thread: %.1fx)\n' "${names[$i]}" \
      "$(awk -v a="${med[$i]}" -v b="${med[0]}" 'BEGIN { print a / b }')" \
      "$(awk -v a="${med[$i]}" -v b="${med[1]}" 'BEGIN { print a / b }')"
  done
  unset times med
done

# ---- ten languages, each against kate-syntax-highlighter ----------------------------------
[ "$languages" = none ] && exit 0
command -v kate-syntax-highlighter >/dev/null || { echo "kate-syntax-highlighter: not available"; exit 0; }

# The files of a language: where they are found, the name pattern, quillpad-cli's key and
# kate's syntax.
language_files() {
  case "$1" in
    c) find /usr/include -name '*.h' ;;
    python) find /usr/lib/python3* -name '*.py' ;;
    perl) find /usr/share/perl* /usr/lib/*/perl* \( -name '*.pm' -o -name '*.pl' \) ;;
    pascal) find /usr/share/fpcsrc /usr/lib/fpc /usr/share/lazarus \( -name '*.pas' -o -name '*.pp' \) ;;
    html) find /usr/share/doc /usr/share \( -name '*.html' -o -name '*.htm' \) ;;
    xml) find /usr/share -name '*.xml' ;;
    css) find /usr/share /usr/lib -name '*.css' ;;
    javascript) find /usr/share /usr/lib -name '*.js' ;;
    sql) find /usr/share /usr/lib -name '*.sql' ;;
    php) find /usr/share /usr/lib -name '*.php' ;;
  esac 2>/dev/null
}
declare -A key=([c]=cpp [python]=python [perl]=perl [pascal]=pascal [html]=html [xml]=xml
  [css]=css [javascript]=javascript [sql]=sql [php]=php)
declare -A syntax=([c]=C [python]=Python [perl]=Perl [pascal]=Pascal [html]=HTML [xml]=XML
  [css]=CSS [javascript]=JavaScript [sql]=SQL [php]="PHP (HTML)")

echo
echo "-- ten languages: 5 MB of each (real files of this machine, repeated), $runs interleaved" \
  "rounds, output into a file on $tmp; $(uptime | sed 's/.*load/load/')"
printf '%-11s %6s %-22s %9s %9s %9s %12s %7s\n' language files command min median max \
  "out bytes" "ratio"
for lang in $languages; do
  [ -n "${key[$lang]:-}" ] || { echo "$lang: unknown language"; continue; }
  f=$work/corpus-$lang
  language_files "$lang" | grep -v -e '/\.' | LC_ALL=C sort | head -n 20000 > "$work/list" || true
  nfiles=0
  : > "$f"
  while IFS= read -r src; do
    [ -f "$src" ] && [ -r "$src" ] || continue
    cat "$src" >> "$f" 2>/dev/null || continue
    nfiles=$((nfiles + 1))
    [ "$(stat -c %s "$f")" -ge 5242880 ] && break
  done < "$work/list"
  if [ "$(stat -c %s "$f")" -eq 0 ]; then
    echo "$lang: no files found on this machine"
    continue
  fi
  while [ "$(stat -c %s "$f")" -lt 5242880 ]; do cat "$f" "$f" > "$work/t"; mv "$work/t" "$f"; done
  head -c 5242880 "$f" > "$work/t"; mv "$work/t" "$f"
  q="$cli highlight --format ansi --lang ${key[$lang]} $f"
  k=(kate-syntax-highlighter -f ansi --syntax "${syntax[$lang]}" "$f")
  tq="" tk=""
  for _ in $(seq "$runs"); do
    s=$EPOCHREALTIME; $q > "$work/out" 2>/dev/null || true; e=$EPOCHREALTIME
    tq+="$(awk -v s="$s" -v e="$e" 'BEGIN { print e - s }') "
    s=$EPOCHREALTIME; "${k[@]}" > "$work/out" 2>/dev/null || true; e=$EPOCHREALTIME
    tk+="$(awk -v s="$s" -v e="$e" 'BEGIN { print e - s }') "
  done
  read -r qlo qm qhi < <(printf '%s\n' $tq | stats)
  read -r klo km khi < <(printf '%s\n' $tk | stats)
  qb=$($q 2>/dev/null | wc -c)
  kb=$("${k[@]}" 2>/dev/null | wc -c)
  printf '%-11s %6s %-22s %9.4f %9.4f %9.4f %12s %7s\n' "$lang" "$nfiles" "quillpad-cli" \
    "$qlo" "$qm" "$qhi" "$qb" ""
  printf '%-11s %6s %-22s %9.4f %9.4f %9.4f %12s %6.1fx\n' "" "" "kate (${syntax[$lang]})" \
    "$klo" "$km" "$khi" "$kb" "$(awk -v a="$km" -v b="$qm" 'BEGIN { print a / b }')"
done
