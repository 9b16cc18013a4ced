// Scanning throughput of the JavaScript highlighter: every line of a multi-megabyte corpus,
// from the start state, to each line's end, with no output.
//
// The corpus is, in this order: the files under $QUILL_BENCH_CORPUS (a file or a directory),
// the *.js files found under /usr/share, /usr/lib and /opt (documentation scripts, node
// modules), and, when those come to less than 2 MB, a generated text that uses every
// scanning rule.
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

// Every rule at least once: block and line comments across lines, strings with escapes,
// decimal and hexadecimal numbers, dots, every operator, the three word lists, unknown
// characters and tabs.
const char* const kGenerated[] = {
    "/* Form helpers for the order page.",
    "\tThey run in every browser. */",
    "function check(form) { // validates before submit",
    "\tvar name = form.elements[0].value, n = 0x1F + 0X1f + 1.5 + 10 - .5, e = 1e5;",
    "\tif (name == null || name.length <= 0 && n >= 2) { alert('Name, please'); return false; }",
    "\tdocument.write(\"<b>\" + escape(name) + \"</b>\\n\" + 'it\\'s' + \"\\\\\");",
    "\tfor (var i = 0; i < 10; i++) { n += i; n -= 1; n *= 2; n /= 3; n %= 4; n &= 1; n |= 2; }",
    "\twindow.onLoad = onClick; self.focus(); Math.max(1..2, a...b); x->y; --n; !n; ~n;",
    "\tvar s = \"unterminated",
    "\treturn typeof NaN != 'undefined' ? Null : NULL; /* inline */ $ # @ \\ ^ ` \x7F \xE9",
    "}",
    "",
};

Corpus LoadCorpus() {
  Corpus c;
  const char* env = std::getenv("QUILL_BENCH_CORPUS");
  const quill::bench::FileSearch search =
      env ? quill::bench::FileSearch{.roots = {env}, .extensions = {}}
          : quill::bench::FileSearch{.roots = {"/usr/share", "/usr/lib", "/opt"},
                                     .extensions = {".js"}};
  static_cast<quill::bench::Corpus&>(c) =
      quill::bench::FileLines(search, kEnough, quill::bench::LineBreaks::CrOrLf);
  c.origin = env ? env : "*.js on the machine";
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

void BM_ScanJavaScript(benchmark::State& state) {
  const Corpus& c = TheCorpus();
  auto h = quill::CreateHighlighterByKey("javascript");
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

BENCHMARK(BM_ScanJavaScript)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
