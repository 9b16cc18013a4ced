#!/usr/bin/env bash
# Saves a picture of the main window with FILE opened (default samples/hello.cpp), for looking
# at the colours. Usage: scripts/screenshot.sh [FILE] [OUT.png]   (default quillpad.png)
# Drawn off screen unless QT_QPA_PLATFORM says otherwise (e.g. xcb on a real display).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
file=$(realpath "${1:-$root/samples/hello.cpp}")
out=$(realpath -m "${2:-quillpad.png}")
build="$root/build"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" --target test_gui >/dev/null
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} QUILLPAD_SCREENSHOT="$out" \
  QUILLPAD_SCREENSHOT_FILE="$file" "$build/tests/test_gui" --gtest_also_run_disabled_tests \
  --gtest_filter='WindowTest.DISABLED_Screenshot' --gtest_brief=1 >&2
echo "$out"
