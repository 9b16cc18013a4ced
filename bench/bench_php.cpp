// Scanning throughput of the PHP highlighter: every line of a multi-megabyte corpus, from the
// start state, to each line's end, with no output.
//
// The corpus is, in this order: the files under $QUILL_BENCH_CORPUS (a file or a directory),
// the *.php files found under /usr/share, /usr/lib, /opt and /var/www, and, when those come
// to less than 2 MB, a generated text that uses every scanning rule.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "highlight/languages/HighlighterSet.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kEnough = 24u << 20;  // stop collecting files here
constexpr size_t kMinimum = 2u << 20;  // below this, add the generated corpus

struct Corpus {
  std::vector<std::string> lines;
  size_t bytes = 0;
  std::string origin;
};

void AddText(Corpus& c, const std::string& text) {
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    c.lines.emplace_back(text, start, i - start);
    c.bytes += i - start;
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) {
    c.lines.emplace_back(text, start);
    c.bytes += text.size() - start;
  }
}

void AddFile(Corpus& c, const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  AddText(c, text);
}

void AddTree(Corpus& c, const fs::path& root, const std::string& ext) {
  std::error_code ec;
  if (fs::is_regular_file(root, ec)) {
    AddFile(c, root);
    return;
  }
  fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec);
  for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (c.bytes >= kEnough) return;
    if (it->is_regular_file(ec) && (ext.empty() || it->path().extension() == ext))
      AddFile(c, it->path());
  }
}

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
  if (const char* env = std::getenv("QUILL_BENCH_CORPUS")) {
    AddTree(c, env, "");
    c.origin = env;
  } else {
    for (const char* root : {"/usr/share", "/usr/lib", "/opt", "/var/www"})
      AddTree(c, root, ".php");
    c.origin = "*.php on the machine";
  }
  if (c.bytes < kMinimum) {
    std::string text;
    for (const char* l : kGenerated) (text += l) += '\n';
    while (c.bytes < 4 * kMinimum) AddText(c, text);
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
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(c.bytes));
  state.SetLabel(c.origin + ", " + std::to_string(c.bytes >> 10) + " KiB, " +
                 std::to_string(c.lines.size()) + " lines");
}

BENCHMARK(BM_ScanPHP)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
