// Scanning throughput of the Java highlighter: every line of a multi-megabyte corpus, from the
// start state, to each line's end, with no output.
//
// The corpus is, in this order: the files under $QUILL_BENCH_CORPUS (a file or a directory),
// the *.java files found under /usr/lib/jvm, /usr/share, /usr/lib and /opt, and, when those
// come to less than 2 MB, a generated text that uses every scanning rule. The JDK ships its
// sources only as src.zip; bench/extract_java_corpus.sh unpacks them for a run:
//   bench/extract_java_corpus.sh /tmp/java-corpus
//   QUILL_BENCH_CORPUS=/tmp/java-corpus ./build/bench/bench_java
#include <benchmark/benchmark.h>

#include "highlight/languages/HighlighterSet.h"
#include "support/LanguageBench.h"

namespace {

// Every rule at least once: documentation, block and line comments across lines, literals
// with escapes, each number form, every operator, invalid and unknown characters, Latin-1
// words and tabs.
const char* const kGenerated[] = {
    "/**",
    " * Returns the sum of {@code a} and {@code b}, or throws.",
    " *\t@param a the first",
    " */",
    "package org.example.util;",
    "",
    "import java.util.*; // everything",
    "@Deprecated public final class Caf\xE9 extends Object implements Runnable {",
    "\tprivate static final long MASK = 0xFFFF_0000L, SHIFT = 100L;",
    "\tprotected volatile double rate = 1.5e3, low = .5, tiny = 2e-5, f = 3.0f;",
    "\t/* a block comment",
    "\t   that goes on */ int $count = 0, _x1 = 1..2;",
    "\tpublic synchronized int sum(int a, int b) throws Exception {",
    "\t\tString s = \"quote \\\" and backslash \\\\\" + '\\'' + 'x' + \"\"\"x\";",
    "\t\tif (a >>>= 2 && b <<= 1 || a != b) { a += b; b -= a; a *= 2; b /= 3; a %= 4; }",
    "\t\ta ^= b; a |= b; a &= b; a = a >> 1 >>> 2 << 3; boolean t = a <= b && a >= b;",
    "\t\tfor (int i = 0; i < 10; i++, --b) x = y ? z : w; a = ~a; a = !t ? 1 : -1;",
    "\t\tchar c = '#'; Object o = null; return a.b.c[1] + \"unterminated",
    "\t\t# \\ ` \x7F \xD7 \xF7 \xA0 goto strictfp instanceof transient assert",
    "\t}",
    "}",
};

const quill::bench::FileCorpus& TheCorpus() {
  static const quill::bench::FileCorpus c = quill::bench::EnvOrMachineCorpus(
      {.roots = {"/usr/lib/jvm", "/usr/share", "/usr/lib", "/opt"}, .extensions = {".java"}},
      "*.java", kGenerated);
  return c;
}

void BM_ScanJava(benchmark::State& state) {
  auto h = quill::CreateHighlighterByKey("java");
  quill::bench::ScanCountingTokens(state, *h, TheCorpus());
}

BENCHMARK(BM_ScanJava)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
