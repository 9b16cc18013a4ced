#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs the scanning-protocol fuzzer for SECONDS
# (default 60) on all cores, starting from the seed corpus in fuzz/corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
jobs=$(nproc)
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUILLPAD_FUZZ=ON -DQUILLPAD_GUI=OFF -DQUILLPAD_TESTS=OFF >/dev/null
cmake --build build-fuzz -j"$jobs" --target fuzz_highlighters
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp fuzz/corpus/* "$work"/
build-fuzz/fuzz/fuzz_highlighters -max_len=512 -max_total_time="$seconds" -fork="$jobs" \
  -ignore_crashes=0 -print_final_stats=1 -artifact_prefix="$work/" "$work" 2>&1 | tail -n 5
