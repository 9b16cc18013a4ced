// Scanning throughput of the Perl highlighter over the Perl modules installed on the machine
// (found at run time; nothing of them is kept in the tree).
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

const Corpus& PerlCorpus() {
  static const Corpus corpus = [] {
    Corpus c;
    std::vector<std::string> roots = {"/usr/share/perl", "/usr/share/perl5"};
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/usr/lib/x86_64-linux-gnu", ec))
      if (e.path().filename().string().rfind("perl", 0) == 0 && e.is_directory())
        roots.push_back(e.path().string());
    AddFiles(c, {.roots = roots, .extensions = {".pm", ".pl"}});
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
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(corpus.bytes));
}
BENCHMARK(BM_PerlScan)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
