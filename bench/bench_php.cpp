// Scanning throughput of the PHP highlighter: every line of a multi-megabyte corpus, from the
// start state, to each line's end, with no output.
//
// The corpus is, in this order: the files under $QUILL_BENCH_CORPUS (a file or a directory),
// the *.php files found under /usr/share, /usr/lib, /opt and /var/www, and, when those come
// to less than 2 MB, a generated text that uses every scanning rule.
#include <benchmark/benchmark.h>

#include "highlight/languages/HighlighterSet.h"
#include "support/LanguageBench.h"

namespace {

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

const quill::bench::FileCorpus& TheCorpus() {
  static const quill::bench::FileCorpus c = quill::bench::EnvOrMachineCorpus(
      {.roots = {"/usr/share", "/usr/lib", "/opt", "/var/www"}, .extensions = {".php"}}, "*.php",
      kGenerated);
  return c;
}

void BM_ScanPHP(benchmark::State& state) {
  auto h = quill::CreateHighlighterByKey("php");
  quill::bench::ScanCountingTokens(state, *h, TheCorpus());
}

BENCHMARK(BM_ScanPHP)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
