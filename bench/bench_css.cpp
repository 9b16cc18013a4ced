// Scanning throughput of the CSS highlighter over the style sheets found on this machine
// (documentation and themes under /usr/share and /usr/lib; a small find is repeated up to the
// corpus size), every line scanned to its end with the state carried from line to line, as
// the editor scans a document.
#include <benchmark/benchmark.h>

#include "highlight/languages/HighlighterSet.h"
#include "support/ScanCorpus.h"

namespace {

void BM_ScanCss(benchmark::State& state) {
  static const quill::bench::Corpus corpus = quill::bench::RepeatedFileLines(
      {.roots = {"/usr/share", "/usr/lib"}, .extensions = {".css"}}, 8u << 20);
  if (corpus.lines.empty()) {
    state.SkipWithError("no CSS files found under /usr/share");
    return;
  }
  auto h = quill::CreateHighlighterByKey("css");
  quill::bench::ScanLines(state, *h, corpus);
}
BENCHMARK(BM_ScanCss)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
