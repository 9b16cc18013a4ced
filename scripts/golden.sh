#!/usr/bin/env bash
# Rewrites the token dumps of the golden samples (tests/golden/<language>/<file>.tokens) with
# what `quillpad-cli tokens --lang <language>` prints today (with --set NAME=VALUE for each
# line of <file>.settings, if there is one), then shows, field by field, how they differ from
# the committed ones. Commit the dumps when the change is the one you meant.
# Usage: scripts/golden.sh [BUILD_DIR]   (default build/, configured if it is not yet)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" --target quillpad-cli >/dev/null
cli="$build/cli/quillpad-cli"
count=0
for dir in tests/golden/*/; do
  lang=$(basename "$dir")
  for f in "$dir"*; do
    [ -f "$f" ] || continue
    case "$f" in *.tokens | *.settings) continue ;; esac
    sets=()
    if [ -f "$f.settings" ]; then
      while IFS= read -r line; do
        [ -n "$line" ] && sets+=(--set "$line")
      done <"$f.settings"
    fi
    "$cli" tokens --lang "$lang" "${sets[@]}" "$f" >"$f.tokens"
    count=$((count + 1))
  done
done
echo "$count dumps written"
# A token is [START,KIND,"NAME","TEXT"]: split words at brackets and commas, so that a changed
# kind shows as [0,{-3-}{+4+},"{-Identifier-}{+Key+}","int"].
if git diff --quiet -- tests/golden; then
  echo "no committed dump changed"
else
  git --no-pager diff --stat -- tests/golden
  git --no-pager diff --word-diff=plain --word-diff-regex='[^],[]+' -- tests/golden
fi
git status --short --untracked-files=all -- tests/golden | grep '^??' || true
