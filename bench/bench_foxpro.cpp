// Scanning throughput of the FoxPro highlighter. The machine holds no FoxPro programs, so
// the corpus is generated: "*" comment lines and "&&" comments, commands and their
// abbreviations in both cases, "@ ... SAY/GET" screen lines, strings in both quotes, date
// literals in braces, numbers, the logical dotted operators and the symbol pairs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "highlight/languages/HighlighterSet.h"

namespace {

constexpr size_t kTargetBytes = 8u << 20;

struct Rng {
  uint64_t s = 0x853C49E6748FEA9Bull;
  uint32_t Next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return static_cast<uint32_t>(s >> 11);
  }
  template <size_t N>
  const char* Pick(const char* const (&a)[N]) {
    return a[Next() % N];
  }
};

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

std::vector<std::string> LoadCorpus() {
  namespace fs = std::filesystem;
  std::vector<std::string> lines;
  size_t bytes = 0;
  for (const char* root : {"/usr/share", "/usr/src"}) {
    std::error_code ec;
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator() && bytes < kTargetBytes;
         it.increment(ec)) {
      std::error_code fe;
      if (!it->is_regular_file(fe) || it->is_symlink(fe)) continue;
      std::string ext = it->path().extension().string();
      if (ext != ".prg" && ext != ".PRG") continue;
      std::ifstream in(it->path(), std::ios::binary);
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      SplitLines(text, lines, bytes);
    }
  }
  static const char* const kCommands[] = {
      "USE",   "SELECT", "REPLACE", "repl",  "SCAN",      "ENDSCAN",  "IF",     "ELSE",
      "ENDIF", "DO",     "WHILE",   "ENDDO", "STORE",     "LOCAL",    "PUBLIC", "RETURN",
      "SEEK",  "SKIP",   "APPEND",  "BLANK", "PROCEDURE", "FUNCTION", "set",    "close",
      "dele",  "modi",   "browse",  "index", "locate",    "for",      "endfor", "wait"};
  static const char* const kNames[] = {"customers", "orders",  "lnTotal", "lcName",  "m.qty",
                                       "thisform",  "_screen", "nCount",  "cust_id", "x1",
                                       "price",     "balance", "lDone",   "tcFile"};
  static const char* const kOps[] = {
      ".AND.", ".OR.", ".NOT.", "==", "<=", ">=", "<>", "!=", "#", "$"};
  Rng r;
  std::string text;
  while (bytes + text.size() < kTargetBytes) {
    char buf[256];
    switch (r.Next() % 10) {
      case 0:
        std::snprintf(buf, sizeof buf, "* %s the %s table", r.Pick(kCommands), r.Pick(kNames));
        break;
      case 1:
        std::snprintf(buf, sizeof buf, "%s %s  && %s", r.Pick(kCommands), r.Pick(kNames),
                      r.Pick(kNames));
        break;
      case 2:
        std::snprintf(buf, sizeof buf, "@ %u,%u SAY \"%s:\" GET %s PICTURE '999.99'", r.Next() % 25,
                      r.Next() % 80, r.Pick(kNames), r.Pick(kNames));
        break;
      case 3:
        std::snprintf(buf, sizeof buf, "\tIF %s %s %u.%uE%u %s .T.", r.Pick(kNames), r.Pick(kOps),
                      r.Next() % 100, r.Next() % 100, r.Next() % 5, r.Pick(kOps));
        break;
      case 4:
        std::snprintf(buf, sizeof buf, "   %s = {%02u/%02u/20%02u} + %u", r.Pick(kNames),
                      r.Next() % 12 + 1, r.Next() % 28 + 1, r.Next() % 30, r.Next() % 365);
        break;
      case 5:
        std::snprintf(buf, sizeof buf, "   %s = (%s * %u + %s) / %u", r.Pick(kNames),
                      r.Pick(kNames), r.Next() % 1000, r.Pick(kNames), r.Next() % 9 + 1);
        break;
      case 6:
        std::snprintf(buf, sizeof buf, "   REPLACE %s WITH ALLTRIM(%s) FOR %s = .F.",
                      r.Pick(kNames), r.Pick(kNames), r.Pick(kNames));
        break;
      case 7:
        std::snprintf(buf, sizeof buf, "   ? \"%s\" + STR(%s, 10, 2) + '%s'", r.Pick(kNames),
                      r.Pick(kNames), r.Pick(kCommands));
        break;
      default:
        std::snprintf(buf, sizeof buf, "   %s %s", r.Pick(kCommands), r.Pick(kNames));
        break;
    }
    text += buf;
    text += '\n';
  }
  SplitLines(text, lines, bytes);
  return lines;
}

void BM_ScanFoxpro(benchmark::State& state) {
  static const std::vector<std::string> lines = LoadCorpus();
  static const size_t total = [] {
    size_t n = 0;
    for (const auto& l : lines) n += l.size() + 1;  // and its line break, as in the file
    return n;
  }();
  auto h = quill::CreateHighlighterByKey("foxpro");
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
}
BENCHMARK(BM_ScanFoxpro)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
