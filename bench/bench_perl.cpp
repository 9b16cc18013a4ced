// Scanning throughput of the Perl highlighter over the Perl modules installed on the machine
// (found at run time; nothing of them is kept in the tree).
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

const FileCorpus& PerlCorpus() {
  static const FileCorpus corpus = [] {
    FileCorpus c;
    std::vector<std::string> roots = {"/usr/share/perl", "/usr/share/perl5"};
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/usr/lib/x86_64-linux-gnu", ec))
      if (e.path().filename().string().rfind("perl", 0) == 0 && e.is_directory())
        roots.push_back(e.path().string());
    quill::bench::AddFileLines(c, {.roots = roots, .extensions = {".pm", ".pl"}},
                               quill::bench::LineBreaks::NewlineNoEmptyTail);
    std::fprintf(stderr, "Perl corpus: %d files, %zu lines, %.1f MB\n", c.files, c.lines.size(),
                 static_cast<double>(c.bytes) / 1e6);
    return c;
  }();
  return corpus;
}

void BM_PerlScan(benchmark::State& state) {
  auto h = quill::CreateHighlighterByKey("perl");
  quill::bench::ScanRestoringState(state, *h, PerlCorpus(), "no Perl files found");
}
BENCHMARK(BM_PerlScan)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
