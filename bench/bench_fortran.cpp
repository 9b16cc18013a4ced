// Scanning throughput of the Fortran highlighter. The corpus starts with the Fortran sources
// found on this machine at run time (*.f, *.for, *.f90 ... under /usr/share, /usr/lib,
// /usr/include; the compiler's include files among them) and is topped up with generated
// fixed- and free-form code that uses every rule: "C", "*" and "!" comments, reserved words
// in both cases, numbers with exponents and kind letters, both quotes, dotted operators and
// the symbol pairs.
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
  uint64_t s = 0x2545F4914F6CDD1Dull;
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

bool IsFortranFile(const std::string& ext) {
  for (const char* e : {".f", ".F", ".for", ".FOR", ".f77", ".f90", ".F90", ".f95", ".f03"})
    if (ext == e) return true;
  return false;
}

std::vector<std::string> LoadCorpus(size_t& realBytes) {
  namespace fs = std::filesystem;
  std::vector<std::string> lines;
  size_t bytes = 0;
  for (const char* root : {"/usr/share", "/usr/lib", "/usr/include", "/usr/src"}) {
    std::error_code ec;
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator() && bytes < kTargetBytes;
         it.increment(ec)) {
      std::error_code fe;
      if (!it->is_regular_file(fe) || it->is_symlink(fe)) continue;
      if (!IsFortranFile(it->path().extension().string())) continue;
      std::ifstream in(it->path(), std::ios::binary);
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      SplitLines(text, lines, bytes);
    }
  }
  realBytes = bytes;
  static const char* const kWords[] = {
      "if",       "then",       "else",      "endif",     "do",        "enddo",   "call",
      "return",   "integer",    "real",      "logical",   "character", "program", "end",
      "function", "subroutine", "dimension", "parameter", "common",    "data",    "format",
      "write",    "read",       "print",     "continue",  "select",    "case",    "allocate",
      "IF",       "THEN",       "DO",        "CALL",      "Integer",   "WRITE"};
  static const char* const kNames[] = {"i",    "j",     "n",       "x",    "ytab",  "alpha",
                                       "beta", "ncols", "work_a",  "buf2", "ISTAT", "Rsum",
                                       "k",    "lda",   "matrix1", "coef", "ierr",  "tol"};
  static const char* const kOps[] = {".eq.",  ".NE.", ".lt.", ".GE.", ".and.", ".OR.",
                                     ".not.", "==",   "<=",   ">=",   "/=",    "*"};
  Rng r;
  std::string text;
  while (bytes + text.size() < kTargetBytes) {
    char buf[256];
    switch (r.Next() % 10) {
      case 0:
        std::snprintf(buf, sizeof buf, "C     %s the %s array", r.Pick(kWords), r.Pick(kNames));
        break;
      case 1:
        std::snprintf(buf, sizeof buf, "* ---- %s ----", r.Pick(kNames));
        break;
      case 2:
        std::snprintf(buf, sizeof buf, "      %s %s, %s(%u), %s", r.Pick(kWords), r.Pick(kNames),
                      r.Pick(kNames), r.Next() % 100, r.Pick(kNames));
        break;
      case 3:
        std::snprintf(buf, sizeof buf, "      if (%s %s %u.%uE-%u) then  ! check", r.Pick(kNames),
                      r.Pick(kOps), r.Next() % 10, r.Next() % 100, r.Next() % 9);
        break;
      case 4:
        std::snprintf(buf, sizeof buf, "  write(*,'(A,I5)') \"%s =\", %s", r.Pick(kNames),
                      r.Pick(kNames));
        break;
      case 5:
        std::snprintf(buf, sizeof buf, "      %s = %s + %s*%u.0d0 - %s/%u", r.Pick(kNames),
                      r.Pick(kNames), r.Pick(kNames), r.Next() % 1000, r.Pick(kNames),
                      r.Next() % 7 + 1);
        break;
      case 6:
        std::snprintf(buf, sizeof buf,
                      "    flag = .TRUE. .and. .not. (%s .gt. 2X) ; done = .false.",
                      r.Pick(kNames));
        break;
      case 7:
        std::snprintf(buf, sizeof buf, "      do %u %s = 1, %s", r.Next() % 900 + 10,
                      r.Pick(kNames), r.Pick(kNames));
        break;
      case 8:
        std::snprintf(buf, sizeof buf, "\tcall %s(%s, %s) ! %s", r.Pick(kNames), r.Pick(kNames),
                      r.Pick(kNames), r.Pick(kWords));
        break;
      default:
        std::snprintf(buf, sizeof buf, "      %s %s", r.Pick(kWords), r.Pick(kNames));
        break;
    }
    text += buf;
    text += '\n';
  }
  SplitLines(text, lines, bytes);
  return lines;
}

void BM_ScanFortran(benchmark::State& state) {
  static size_t realBytes = 0;
  static const std::vector<std::string> lines = LoadCorpus(realBytes);
  static const size_t total = [] {
    size_t n = 0;
    for (const auto& l : lines) n += l.size() + 1;  // and its line break, as in the file
    return n;
  }();
  auto h = quill::CreateHighlighterByKey("fortran");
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
  state.counters["found_KB"] = static_cast<double>(realBytes) / 1024;
  state.counters["tokens"] = static_cast<double>(tokens) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ScanFortran)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
