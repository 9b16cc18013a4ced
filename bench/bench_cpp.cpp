// C/C++ scanning throughput: StartLine and NextToken to the end of every line, no output, over
// a corpus made from the machine's C/C++ headers.
#include <benchmark/benchmark.h>

#include <string>

#include "highlight/languages/HighlighterSet.h"
#include "support/ScanCorpus.h"
#include "text/EditStringList.h"

namespace {

// At least `minBytes` of the headers under /usr/include, repeated if there are fewer.
const std::string& Corpus(size_t minBytes = 32u << 20) {
  static const std::string corpus = [&] {
    std::string all = quill::bench::ReadFiles(
        {.roots = {"/usr/include"}, .extensions = {".h", ".hpp", ".c", ".cpp", ".tcc"}}, minBytes);
    if (all.empty()) all = "int main() { return 0; } /* none */\n";
    return quill::bench::Repeated(all, minBytes);
  }();
  return corpus;
}

void BM_CppScan(benchmark::State& state) {
  quill::TEditStringList lines;
  lines.LoadBuffer(Corpus());
  auto h = quill::CreateHighlighterByKey("cpp");
  quill::bench::ScanLineList(state, *h, lines);
}
BENCHMARK(BM_CppScan)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
