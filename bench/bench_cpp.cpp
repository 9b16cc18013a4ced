// C/C++ scanning throughput: StartLine and NextToken to the end of every line, no output, over
// a corpus made from the machine's C/C++ headers.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "highlight/languages/HighlighterSet.h"
#include "text/EditTextBuffer.h"

namespace {

// At least `minBytes` of the headers under /usr/include, repeated if there are fewer.
const std::string& Corpus(size_t minBytes = 32u << 20) {
  static const std::string corpus = [&] {
    std::string all;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator("/usr/include", ec);
         it != std::filesystem::recursive_directory_iterator() && all.size() < minBytes;
         it.increment(ec)) {
      if (ec) break;
      const auto& p = it->path();
      if (!it->is_regular_file(ec)) continue;
      auto ext = p.extension().string();
      if (ext != ".h" && ext != ".hpp" && ext != ".c" && ext != ".cpp" && ext != ".tcc") continue;
      std::ifstream in(p, std::ios::binary);
      std::stringstream s;
      s << in.rdbuf();
      all += s.str();
    }
    if (all.empty()) all = "int main() { return 0; } /* none */\n";
    std::string out = all;
    while (out.size() < minBytes) out += all;
    return out;
  }();
  return corpus;
}

void BM_CppScan(benchmark::State& state) {
  quill::TEditStringList lines;
  lines.LoadBuffer(Corpus());
  auto h = quill::CreateHighlighterByKey("cpp");
  size_t bytes = 0;
  for (int i = 0; i < lines.LineCount(); ++i) bytes += lines.LineView(i).size() + 1;
  for (auto _ : state) {
    h->ResetState();
    for (int i = 0; i < lines.LineCount(); ++i) {
      h->StartLine(lines.LineView(i), i);
      while (!h->AtLineEnd()) h->NextToken();
    }
    benchmark::DoNotOptimize(h->LineEndState());
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
  state.counters["lines"] = lines.LineCount();
}
BENCHMARK(BM_CppScan)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
