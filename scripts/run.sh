#!/usr/bin/env bash
# Builds everything (set-up included) and starts the editor; arguments go to the program.
# Where the editor cannot start (no display), the command-line companion colours a sample.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)"
if [ -x build/app/quillpad ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ] || [ -n "${QT_QPA_PLATFORM:-}" ]; }; then
  exec build/app/quillpad "$@"
fi
exec build/cli/quillpad-cli highlight samples/hello.cpp
