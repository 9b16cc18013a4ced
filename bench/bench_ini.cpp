// Scanning throughput of the INI highlighter over the configuration files of this machine
// (*.ini, *.conf, *.desktop under /usr/share and /etc, found at run time), repeated until the
// corpus holds several megabytes.
#include <benchmark/benchmark.h>

#include "highlight/languages/HighlighterSet.h"
#include "support/ScanCorpus.h"

namespace {

constexpr size_t kTargetBytes = 8u << 20;

quill::bench::Corpus LoadCorpus() {
  quill::bench::Corpus corpus =
      quill::bench::FileLines({.roots = {"/usr/share", "/etc"},
                               .extensions = {".ini", ".conf", ".desktop"},
                               .skipLinks = true,
                               .maxFileSize = 1u << 20},
                              quill::bench::kAllFiles);
  if (corpus.lines.empty()) {
    // No configuration files here: a small file that uses every rule stands in.
    const char* text =
        "; generated\n[Section]\nName=John Smith\nSize=12\nRatio=1.5e3\nFont=\"Arial\"\n"
        "Key with blanks='x y'\n  [indented]\n1stKey=\"\"\"t\"\na=b ; c\nnoequals\n";
    quill::bench::AppendLines(text, quill::bench::LineBreaks::Any, corpus);
  }
  quill::bench::Repeat(corpus, kTargetBytes);
  return corpus;
}

void BM_ScanIni(benchmark::State& state) {
  static const quill::bench::Corpus corpus = LoadCorpus();
  auto h = quill::CreateHighlighterByKey("ini");
  quill::bench::ScanLinesFromStoredState(state, *h, corpus);
  state.counters["lines"] = static_cast<double>(corpus.lines.size());
}
BENCHMARK(BM_ScanIni)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
