// Scanning throughput of the XML highlighter over the XML documents found on this machine
// (catalogues, MIME data, schemas and images under /usr/share), every line scanned to its end with
// the state carried from line to line, as the editor scans a document.
#include <benchmark/benchmark.h>

#include "highlight/languages/HighlighterSet.h"
#include "support/ScanCorpus.h"

namespace {

void BM_ScanXml(benchmark::State& state) {
  static const quill::bench::Corpus corpus = quill::bench::RepeatedFileLines(
      {.roots = {"/usr/share/xml", "/usr/share/mime", "/usr/share"},
       .extensions = {".xml", ".xsd", ".xsl", ".xslt", ".dtd", ".svg"}},
      8u << 20);
  if (corpus.lines.empty()) {
    state.SkipWithError("no XML files found under /usr/share");
    return;
  }
  auto h = quill::CreateHighlighterByKey("xml");
  quill::bench::ScanLines(state, *h, corpus);
}
BENCHMARK(BM_ScanXml)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
