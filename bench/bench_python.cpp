// Scanning throughput of the Python highlighter over the Python standard library installed on
// the machine (found at run time; nothing of it is kept in the tree).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "highlight/languages/HighlighterSet.h"
#include "support/LanguageBench.h"

namespace {

namespace fs = std::filesystem;

using quill::bench::FileCorpus;

const FileCorpus& PythonCorpus() {
  static const FileCorpus corpus = [] {
    FileCorpus c;
    // The newest python3.N directory of /usr/lib.
    fs::path root;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/usr/lib", ec)) {
      const std::string name = e.path().filename().string();
      if (name.rfind("python3.", 0) == 0 && e.is_directory() &&
          (root.empty() || name > root.filename().string()))
        root = e.path();
    }
    if (!root.empty())
      quill::bench::AddFileLines(c, {.roots = {root.string()}, .extensions = {".py"}},
                                 quill::bench::LineBreaks::NewlineNoEmptyTail);
    std::fprintf(stderr, "Python corpus (%s): %d files, %zu lines, %.1f MB\n",
                 root.string().c_str(), c.files, c.lines.size(),
                 static_cast<double>(c.bytes) / 1e6);
    return c;
  }();
  return corpus;
}

void BM_PythonScan(benchmark::State& state) {
  auto h = quill::CreateHighlighterByKey("python");
  quill::bench::ScanRestoringState(state, *h, PythonCorpus(), "no Python files found");
}
BENCHMARK(BM_PythonScan)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
