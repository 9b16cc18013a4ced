#!/usr/bin/env bash
# Checks every tracked C++ source against the root .clang-format without changing it; lists
# the files that differ and fails if there are any. The golden samples are data, not
# Quillpad's code, and stay as written.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.hpp' '*.cc' ':!:tests/golden/**')
failed=()
for f in "${files[@]}"; do
  clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || failed+=("$f")
done
if [ ${#failed[@]} -ne 0 ]; then
  echo "not formatted (clang-format -i FILE):"
  printf '  %s\n' "${failed[@]}"
  exit 1
fi
echo "${#files[@]} files formatted"
