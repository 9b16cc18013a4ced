// Scanning throughput of the HTML highlighter over the HTML pages found on this machine
// (documentation under /usr/share), every line scanned to its end with the state carried
// from line to line, as the editor scans a document.
#include <benchmark/benchmark.h>

#include "highlight/languages/HighlighterSet.h"
#include "support/ScanCorpus.h"

namespace {

void BM_ScanHtml(benchmark::State& state) {
  static const quill::bench::Corpus corpus = quill::bench::RepeatedFileLines(
      {.roots = {"/usr/share/doc", "/usr/share"}, .extensions = {".html", ".htm"}}, 8u << 20);
  if (corpus.lines.empty()) {
    state.SkipWithError("no HTML files found under /usr/share");
    return;
  }
  auto h = quill::CreateHighlighterByKey("html");
  quill::bench::ScanLines(state, *h, corpus);
}
BENCHMARK(BM_ScanHtml)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
