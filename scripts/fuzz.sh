#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for its share of SECONDS (default 60,
# shared equally) on all cores, each from its seed corpus in fuzz/corpus/<target>/:
#   highlighters  the scanning protocol of every highlighter
#   text_load     the file loader and line cutter against a reference cut, and saving
#   print_layout  the print layout: every character on some page, nothing below the margin
#   editor_undo   random editing with undo and redo back to the original bytes
#   paint_writers the ANSI and HTML writers (no control byte, no mark-up from the text) and
#                 the threaded painter (the same bytes as one thread)
# Give target names after SECONDS to run only those. QUILLPAD_FUZZ_PARTS=1 makes text_load
# cut every input repeated past 2 MB, on several threads (slow: run it on its own).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(highlighters text_load print_layout editor_undo paint_writers)
fi
jobs=$(nproc)
share=$((seconds / ${#targets[@]}))
if [ "$share" -lt 1 ]; then share=1; fi
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUILLPAD_FUZZ=ON -DQUILLPAD_GUI=OFF -DQUILLPAD_TESTS=OFF >/dev/null
cmake --build build-fuzz -j"$jobs" --target "${targets[@]/#/fuzz_}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for t in "${targets[@]}"; do
  case $t in
    editor_undo) max_len=1024 ;;
    highlighters) max_len=512 ;;
    *) max_len=4096 ;;
  esac
  mkdir -p "$work/$t"
  cp -r fuzz/corpus/"$t"/. "$work/$t"/
  echo "== fuzz_$t for ${share}s"
  # A failing input is kept in build-fuzz/artifacts/ (the work copy of the corpus goes).
  mkdir -p build-fuzz/artifacts
  if ! build-fuzz/fuzz/fuzz_"$t" -max_len="$max_len" -max_total_time="$share" -fork="$jobs" \
    -ignore_crashes=0 -print_final_stats=1 -artifact_prefix=build-fuzz/artifacts/"$t"- \
    "$work/$t" 2>&1 | tail -n 5; then
    echo "fuzz_$t failed; the input is in build-fuzz/artifacts/" >&2
    exit 1
  fi
done
