// Scanning throughput of the JavaScript highlighter: every line of a multi-megabyte corpus,
// from the start state, to each line's end, with no output.
//
// The corpus is, in this order: the files under $QUILL_BENCH_CORPUS (a file or a directory),
// the *.js files found under /usr/share, /usr/lib and /opt (documentation scripts, node
// modules), and, when those come to less than 2 MB, a generated text that uses every
// scanning rule.
#include <benchmark/benchmark.h>

#include "highlight/languages/HighlighterSet.h"
#include "support/LanguageBench.h"

namespace {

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

const quill::bench::FileCorpus& TheCorpus() {
  static const quill::bench::FileCorpus c = quill::bench::EnvOrMachineCorpus(
      {.roots = {"/usr/share", "/usr/lib", "/opt"}, .extensions = {".js"}}, "*.js", kGenerated);
  return c;
}

void BM_ScanJavaScript(benchmark::State& state) {
  auto h = quill::CreateHighlighterByKey("javascript");
  quill::bench::ScanCountingTokens(state, *h, TheCorpus());
}

BENCHMARK(BM_ScanJavaScript)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
