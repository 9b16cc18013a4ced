#!/usr/bin/env bash
# Times `quillpad-cli print --pdf` against the classic source-printing pipeline, enscript's
# highlighted PostScript (`enscript -Ec --color`) turned into PDF by `ps2pdf`, on the same
# 20,000-line C file, whole processes, and prints medians, pages per second and the ratio.
# Installs enscript and ghostscript from Debian when they are missing.
# Usage: bench/compare-print.sh [RUNS]
#   (needs build/cli/quillpad-cli and build/bench/bench_print: cmake -DQUILLPAD_BENCH=ON)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
cli=build/cli/quillpad-cli
bench=build/bench/bench_print
[ -x "$cli" ] && [ -x "$bench" ] || {
  echo "build first: cmake -S . -B build -DQUILLPAD_BENCH=ON && cmake --build build"
  exit 1
}
SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
need=()
command -v enscript >/dev/null || need+=(enscript)
command -v ps2pdf >/dev/null || need+=(ghostscript)
command -v pdfinfo >/dev/null || need+=(poppler-utils)
if [ ${#need[@]} -gt 0 ]; then
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
file=$work/sample.c
"$bench" --write-sample="$file"

median() { sort -n | awk '{ a[NR] = $1 } END { m = (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2; printf "%.4f", m }'; }
timeit() {
  local t=()
  for _ in $(seq "$runs"); do
    local s e
    s=$(date +%s.%N)
    "$@" > /dev/null 2>&1
    e=$(date +%s.%N)
    t+=("$(awk -v s="$s" -v e="$e" 'BEGIN { print e - s }')")
  done
  printf '%s\n' "${t[@]}" | median
}
pages() { pdfinfo "$1" | awk '/^Pages:/ { print $2 }'; }
header='$TITLE$   $DATE$   Page $PAGENUM$ of $PAGECOUNT$'
# The peer pipeline as one command: highlighted, coloured PostScript, then PDF.
enscript_pdf() { enscript -q -Ec --color -o "$work/e.ps" "$1" && ps2pdf "$work/e.ps" "$2"; }
enscript_plain_pdf() { enscript -q -o "$work/p.ps" "$1" && ps2pdf "$work/p.ps" "$2"; }

echo "file: $(wc -l < "$file") lines of C ($(stat -c %s "$file") bytes), $runs runs each, median wall time"
qp=$(timeit "$cli" print --header "$header" --pdf "$work/q.pdf" "$file")
np=$(pages "$work/q.pdf")
qc=$(timeit "$cli" print --colors --header "$header" --pdf "$work/q.pdf" "$file")
nc=$(pages "$work/q.pdf")
ec=$(timeit enscript_pdf "$file" "$work/e.pdf")
ne=$(pages "$work/e.pdf")
ep=$(timeit enscript_plain_pdf "$file" "$work/p.pdf")
npl=$(pages "$work/p.pdf")
row() { printf '%-44s %8.3f s  %4d pages  %8.1f pages/s\n' "$1" "$2" "$3" "$(awk -v p="$3" -v t="$2" 'BEGIN { print p / t }')"; }
row "quillpad-cli print --pdf (plain)" "$qp" "$np"
row "quillpad-cli print --colors --pdf" "$qc" "$nc"
row "enscript -Ec --color | ps2pdf" "$ec" "$ne"
row "enscript | ps2pdf (plain, for reference)" "$ep" "$npl"
printf 'highlighted in colour: quillpad is %.1fx faster than enscript -Ec --color + ps2pdf (target: 3x)\n' \
  "$(awk -v a="$ec" -v b="$qc" 'BEGIN { print a / b }')"
printf 'plain: quillpad is %.1fx faster than enscript + ps2pdf\n' \
  "$(awk -v a="$ep" -v b="$qp" 'BEGIN { print a / b }')"
