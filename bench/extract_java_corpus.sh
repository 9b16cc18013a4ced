#!/bin/sh
# Unpacks the *.java sources of an installed JDK (src.zip) into a directory, as the corpus of
# bench_java: bench/extract_java_corpus.sh DIR && QUILL_BENCH_CORPUS=DIR build/bench/bench_java
set -eu
dest=${1:?usage: $0 DIR}
zip=$(find /usr/lib/jvm -name src.zip -type f 2>/dev/null | head -n 1)
if [ -z "$zip" ]; then
  echo "no JDK src.zip under /usr/lib/jvm; bench_java will use its generated corpus" >&2
  exit 1
fi
mkdir -p -- "$dest"
unzip -q -o -- "$zip" 'java.base/java/*.java' -d "$dest"
du -sh -- "$dest"
