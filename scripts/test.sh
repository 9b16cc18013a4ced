#!/usr/bin/env bash
# Builds everything and runs every test (set-up included). Options: --asan for the
# AddressSanitizer + UndefinedBehaviorSanitizer build (in build-asan/); --tsan for the
# ThreadSanitizer build of everything but the GUI (in build-tsan/); --clang for a build with
# clang++ (in build-clang/). With CI=true every compiler warning is an error.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
dir=build
flags=(-DCMAKE_BUILD_TYPE=Release)
if [ "${1:-}" = "--asan" ]; then
  dir=build-asan
  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLPAD_SANITIZE=ON)
elif [ "${1:-}" = "--tsan" ]; then
  dir=build-tsan
  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLPAD_TSAN=ON -DQUILLPAD_GUI=OFF)
elif [ "${1:-}" = "--clang" ]; then
  dir=build-clang
  flags=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++)
fi
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
flags+=(-DCMAKE_COMPILE_WARNING_AS_ERROR=$werror)
# One compile job per core, but no more than one per 3 GB of memory: sanitized builds of the
# large keyword tables need over 2 GB each.
jobs=$(nproc)
mem_jobs=$(( $(awk '/MemTotal/ { print int($2 / 1048576) }' /proc/meminfo) / 3 ))
[ "$mem_jobs" -lt 1 ] && mem_jobs=1
[ "$jobs" -gt "$mem_jobs" ] && jobs=$mem_jobs
cmake -S . -B "$dir" -G Ninja "${flags[@]}"
cmake --build "$dir" -j"$jobs"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1}
ctest --test-dir "$dir" --output-on-failure -j"$jobs"
