// Scanning throughput of the PHP highlighter: every line of a multi-megabyte corpus, from the
// start state, to each line's end, with no output.
//
// The corpus is, in this order: the files under $QUILL_BENCH_CORPUS (a file or a directory),
// the *.php files found under /usr/share, /usr/lib, /opt and /var/www, and, when those come
// to less than 2 MB, a generated text that uses every scanning rule.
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

// Every rule at least once: the markers, keywords in any case, variables, numbers, strings
// of both kinds across lines with escapes, block comments across lines, both line comments,
// every operator, "@", unknown characters and tabs.
const char* const kGenerated[] = {
    "<?php",
    "/* Order page helpers.",
    "\tThey run on every request. */",
    "function check($form, &$errors) { // validates before saving",
    "\tGLOBAL $db; $n = 0x1F + 1.5e3 + 10L - 3-2; $a = array(1..5, .5, 12abc);",
    "\tif ($form['name'] === '' || !isset($form[\"mail\"]) && $n >= 2) { $errors[] = 'Name?'; }",
    "\t$s = \"quote \\\" and backslash \\\\\" . 'it\\'s' . \"$n\";",
    "\tfor ($i = 0; $i < 10; $i++) { $n += $i; $n -= 1; $n *= 2; $n /= 3; $n %= 4; $n .= 'x'; }",
    "\t$n &= 1; $n |= 2; $n ^= 3; $n = $n << 1 >> 2; $m = $n <=> $n; $o->p; $$v; @file($f);",
    "\t$sql = 'SELECT *",
    "\t\tFROM orders",
    "\t\tWHERE id = 1';",
    "\t# shell-style comment ?> not an end",
    "\tEcho highlight_string(__FILE__); return $n ? TRUE : false; \\ ` \x7F \xE9 ~$n;",
    "}",
    "?>",
    "",
};

Corpus LoadCorpus() {
  Corpus c;
  const char* env = std::getenv("QUILL_BENCH_CORPUS");
  const quill::bench::FileSearch search =
      env ? quill::bench::FileSearch{.roots = {env}, .extensions = {}}
          : quill::bench::FileSearch{.roots = {"/usr/share", "/usr/lib", "/opt", "/var/www"},
                                     .extensions = {".php"}};
  static_cast<quill::bench::Corpus&>(c) =
      quill::bench::FileLines(search, kEnough, quill::bench::LineBreaks::CrOrLf);
  c.origin = env ? env : "*.php on the machine";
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

void BM_ScanPHP(benchmark::State& state) {
  const Corpus& c = TheCorpus();
  auto h = quill::CreateHighlighterByKey("php");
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

BENCHMARK(BM_ScanPHP)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
