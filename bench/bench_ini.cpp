// Scanning throughput of the INI highlighter over the configuration files of this machine
// (*.ini, *.conf, *.desktop under /usr/share and /etc, found at run time), repeated until the
// corpus holds several megabytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "highlight/languages/HighlighterSet.h"

namespace {

constexpr size_t kTargetBytes = 8u << 20;

void SplitLines(const std::string& text, std::vector<std::string>& lines, size_t& bytes) {
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\n' || c == '\r' || c == '\0') {
      lines.emplace_back(text, start, i - start);
      bytes += i - start;
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  if (start < text.size()) {
    lines.emplace_back(text, start);
    bytes += text.size() - start;
  }
}

std::vector<std::string> LoadCorpus(size_t& bytes) {
  namespace fs = std::filesystem;
  std::vector<std::string> found;
  bytes = 0;
  for (const char* root : {"/usr/share", "/etc"}) {
    std::error_code ec;
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      std::error_code fe;
      if (!it->is_regular_file(fe) || it->is_symlink(fe)) continue;
      std::string ext = it->path().extension().string();
      if (ext != ".ini" && ext != ".conf" && ext != ".desktop") continue;
      if (it->file_size(fe) > (1u << 20)) continue;
      std::ifstream in(it->path(), std::ios::binary);
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      SplitLines(text, found, bytes);
    }
  }
  if (found.empty()) {
    // No configuration files here: a small file that uses every rule stands in.
    std::string text =
        "; generated\n[Section]\nName=John Smith\nSize=12\nRatio=1.5e3\nFont=\"Arial\"\n"
        "Key with blanks='x y'\n  [indented]\n1stKey=\"\"\"t\"\na=b ; c\nnoequals\n";
    SplitLines(text, found, bytes);
  }
  std::vector<std::string> lines = found;
  size_t unit = bytes;
  while (bytes < kTargetBytes && unit > 0) {
    lines.insert(lines.end(), found.begin(), found.end());
    bytes += unit;
  }
  return lines;
}

void BM_ScanIni(benchmark::State& state) {
  size_t bytes = 0;
  static const std::vector<std::string> lines = LoadCorpus(bytes);
  static const size_t total = [] {
    size_t n = 0;
    for (const auto& l : lines) n += l.size() + 1;  // and its line break, as in the file
    return n;
  }();
  auto h = quill::CreateHighlighterByKey("ini");
  long tokens = 0;
  for (auto _ : state) {
    h->ResetState();
    int index = 0;
    for (const auto& line : lines) {
      h->RestoreState(h->LineEndState());
      h->StartLine(line, index++);
      while (!h->AtLineEnd()) {
        ++tokens;
        h->NextToken();
      }
    }
    benchmark::DoNotOptimize(tokens);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(total));
  state.counters["corpus_MB"] = static_cast<double>(total) / (1 << 20);
  state.counters["tokens"] = static_cast<double>(tokens) / static_cast<double>(state.iterations());
  state.counters["lines"] = static_cast<double>(lines.size());
}
BENCHMARK(BM_ScanIni)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
