// Scanning throughput of the Perl highlighter over the Perl modules installed on the machine
// (found at run time; nothing of them is kept in the tree).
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

const Corpus& PerlCorpus() {
  static const Corpus corpus = [] {
    Corpus c;
    std::vector<fs::path> roots = {"/usr/share/perl", "/usr/share/perl5"};
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/usr/lib/x86_64-linux-gnu", ec))
      if (e.path().filename().string().rfind("perl", 0) == 0 && e.is_directory())
        roots.push_back(e.path());
    for (const auto& root : roots) {
      if (!fs::is_directory(root, ec)) continue;
      for (auto it = fs::recursive_directory_iterator(
               root, fs::directory_options::skip_permission_denied, ec);
           it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) break;
        const auto ext = it->path().extension();
        if ((ext == ".pm" || ext == ".pl") && it->is_regular_file(ec)) AddFile(c, it->path());
      }
    }
    std::fprintf(stderr, "Perl corpus: %d files, %zu lines, %.1f MB\n", c.files, c.lines.size(),
                 static_cast<double>(c.bytes) / 1e6);
    return c;
  }();
  return corpus;
}

void BM_PerlScan(benchmark::State& state) {
  const Corpus& corpus = PerlCorpus();
  if (corpus.lines.empty()) {
    state.SkipWithError("no Perl files found");
    return;
  }
  auto h = quill::CreateHighlighterByKey("perl");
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
BENCHMARK(BM_PerlScan)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
