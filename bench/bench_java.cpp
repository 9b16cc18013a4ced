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

#include <cstdlib>
#include <string>

#include "highlight/languages/HighlighterSet.h"
#include "support/ScanCorpus.h"

namespace {

constexpr size_t kEnough = 24u << 20;  // stop collecting files here
constexpr size_t kMinimum = 2u << 20;  // below this, add the generated corpus

struct Corpus : quill::bench::Corpus {
  std::string origin;
};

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

Corpus LoadCorpus() {
  Corpus c;
  const char* env = std::getenv("QUILL_BENCH_CORPUS");
  const quill::bench::FileSearch search =
      env ? quill::bench::FileSearch{.roots = {env}, .extensions = {}}
          : quill::bench::FileSearch{.roots = {"/usr/lib/jvm", "/usr/share", "/usr/lib", "/opt"},
                                     .extensions = {".java"}};
  static_cast<quill::bench::Corpus&>(c) =
      quill::bench::FileLines(search, kEnough, quill::bench::LineBreaks::CrOrLf);
  c.origin = env ? env : "*.java on the machine";
  if (c.bytes < kMinimum) {
    std::string text;
    for (const char* l : kGenerated) (text += l) += '\n';
    while (c.bytes < 4 * kMinimum)
      quill::bench::AppendLines(text, quill::bench::LineBreaks::CrOrLf, c);
    c.origin += " + generated";
  }
  return c;
}

const Corpus& TheCorpus() {
  static const Corpus c = LoadCorpus();
  return c;
}

void BM_ScanJava(benchmark::State& state) {
  const Corpus& c = TheCorpus();
  auto h = quill::CreateHighlighterByKey("java");
  int64_t tokens = 0;
  for (auto _ : state) {
    h->ResetState();
    int index = 0;
    for (const std::string& line : c.lines) {
      h->StartLine(line, index++);
      while (!h->AtLineEnd()) {
        h->NextToken();
        ++tokens;
      }
    }
    benchmark::DoNotOptimize(tokens);
    benchmark::DoNotOptimize(h->LineEndState());
  }
  // The file bytes: each line with its line break, as the other scanning benchmarks count.
  const int64_t fileBytes = static_cast<int64_t>(c.bytes + c.lines.size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * fileBytes);
  state.SetLabel(c.origin + ", " + std::to_string((c.bytes + c.lines.size()) >> 10) + " KiB, " +
                 std::to_string(c.lines.size()) + " lines");
}

BENCHMARK(BM_ScanJava)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
