// Scanning throughput of the Python highlighter over the Python standard library installed on
// the machine (found at run time; nothing of it is kept in the tree).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "highlight/languages/HighlighterSet.h"
#include "support/ScanCorpus.h"

namespace {

namespace fs = std::filesystem;

struct Corpus : quill::bench::Corpus {
  int files = 0;
};

// Adds the lines of every file `search` finds.
void AddFiles(Corpus& c, const quill::bench::FileSearch& search) {
  quill::bench::ForEachFile(search, [&](std::string text) {
    quill::bench::AppendLines(text, quill::bench::LineBreaks::NewlineNoEmptyTail, c);
    ++c.files;
    return true;
  });
}

const Corpus& PythonCorpus() {
  static const Corpus corpus = [] {
    Corpus c;
    // The newest python3.N directory of /usr/lib.
    fs::path root;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/usr/lib", ec)) {
      const std::string name = e.path().filename().string();
      if (name.rfind("python3.", 0) == 0 && e.is_directory() &&
          (root.empty() || name > root.filename().string()))
        root = e.path();
    }
    if (!root.empty()) AddFiles(c, {.roots = {root.string()}, .extensions = {".py"}});
    std::fprintf(stderr, "Python corpus (%s): %d files, %zu lines, %.1f MB\n",
                 root.string().c_str(), c.files, c.lines.size(),
                 static_cast<double>(c.bytes) / 1e6);
    return c;
  }();
  return corpus;
}

void BM_PythonScan(benchmark::State& state) {
  const Corpus& corpus = PythonCorpus();
  if (corpus.lines.empty()) {
    state.SkipWithError("no Python files found");
    return;
  }
  auto h = quill::CreateHighlighterByKey("python");
  for (auto _ : state) {
    h->ResetState();
    int index = 0;
    for (const std::string& line : corpus.lines) {
      h->RestoreState(h->LineEndState());
      h->StartLine(line, index++);
      while (!h->AtLineEnd()) h->NextToken();
    }
    benchmark::DoNotOptimize(h->LineEndState());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(corpus.bytes));
}
BENCHMARK(BM_PythonScan)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
