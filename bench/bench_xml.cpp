// Scanning throughput of the XML highlighter over the XML documents found on this machine
// (catalogues, MIME data, schemas and images under /usr/share), every line scanned to its end with
// the state carried from line to line, as the editor scans a document.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "highlight/languages/HighlighterSet.h"

namespace {

struct Corpus {
  std::vector<std::string> lines;
  size_t bytes = 0;
};

// Reads files with one of `extensions` under `roots` until about `want` bytes are in; a
// smaller find is repeated up to that size.
Corpus LoadCorpus(const std::vector<std::string>& roots, const std::vector<std::string>& extensions,
                  size_t want) {
  namespace fs = std::filesystem;
  std::vector<std::string> texts;
  size_t found = 0;
  for (const auto& root : roots) {
    std::error_code ec;
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec),
        end;
    for (; !ec && it != end && found < want; it.increment(ec)) {
      if (!it->is_regular_file(ec)) continue;
      std::string ext = it->path().extension().string();
      bool match = false;
      for (const auto& e : extensions) match = match || ext == e;
      if (!match) continue;
      std::ifstream in(it->path(), std::ios::binary);
      std::ostringstream s;
      s << in.rdbuf();
      texts.push_back(s.str());
      found += texts.back().size();
    }
    if (found >= want) break;
  }
  Corpus c;
  if (found == 0) return c;
  while (c.bytes < want) {
    for (const auto& t : texts) {
      size_t start = 0;
      while (start <= t.size()) {
        size_t nl = t.find('\n', start);
        size_t stop = nl == std::string::npos ? t.size() : nl;
        size_t len = stop - start;
        if (len > 0 && t[start + len - 1] == '\r') --len;
        c.lines.emplace_back(t, start, len);
        c.bytes += len;
        if (nl == std::string::npos) break;
        start = nl + 1;
      }
    }
  }
  return c;
}

void BM_ScanXml(benchmark::State& state) {
  static const Corpus corpus =
      LoadCorpus({"/usr/share/xml", "/usr/share/mime", "/usr/share"},
                 {".xml", ".xsd", ".xsl", ".xslt", ".dtd", ".svg"}, 8u << 20);
  if (corpus.lines.empty()) {
    state.SkipWithError("no XML files found under /usr/share");
    return;
  }
  auto h = quill::CreateHighlighterByKey("xml");
  for (auto _ : state) {
    h->ResetState();
    int index = 0;
    for (const auto& line : corpus.lines) {
      h->StartLine(line, index++);
      while (!h->AtLineEnd()) h->NextToken();
    }
    benchmark::DoNotOptimize(h->LineEndState());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(corpus.bytes));
  state.counters["lines"] = static_cast<double>(corpus.lines.size());
}
BENCHMARK(BM_ScanXml)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
