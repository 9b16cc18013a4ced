// Scanning throughput of the Python highlighter over the Python standard library installed on
// the machine (found at run time; nothing of it is kept in the tree).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "highlight/languages/HighlighterSet.h"

namespace {

namespace fs = std::filesystem;

struct Corpus {
  std::vector<std::string> lines;
  int64_t bytes = 0;
  int files = 0;
};

void AddFile(Corpus& c, const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    size_t stop = end > start && text[end - 1] == '\r' ? end - 1 : end;
    c.lines.emplace_back(text, start, stop - start);
    c.bytes += static_cast<int64_t>(stop - start);
    start = end + 1;
  }
  ++c.files;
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
    if (!root.empty()) {
      for (auto it = fs::recursive_directory_iterator(
               root, fs::directory_options::skip_permission_denied, ec);
           it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) break;
        if (it->path().extension() == ".py" && it->is_regular_file(ec)) AddFile(c, it->path());
      }
    }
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
  state.SetBytesProcessed(state.iterations() * corpus.bytes);
}
BENCHMARK(BM_PythonScan)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
