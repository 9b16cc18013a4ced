// Scanning throughput of the assembler highlighter. The machine holds no assembler sources,
// so the corpus is generated: labels, mnemonics of every family with register, memory and
// immediate operands, decimal and hexadecimal numbers, strings of both quotes (three-quote
// ones too), ";", "#" and "//" comments, directives and symbol pairs.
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
  uint64_t s = 0x9E3779B97F4A7C15ull;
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
  // Real sources first, where the machine has any.
  for (const char* root : {"/usr/share", "/usr/include", "/usr/lib", "/usr/src"}) {
    std::error_code ec;
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator() && bytes < kTargetBytes;
         it.increment(ec)) {
      std::error_code fe;
      if (!it->is_regular_file(fe) || it->is_symlink(fe)) continue;
      std::string ext = it->path().extension().string();
      if (ext != ".s" && ext != ".S" && ext != ".asm") continue;
      std::ifstream in(it->path(), std::ios::binary);
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      SplitLines(text, lines, bytes);
    }
  }
  static const char* const kOps[] = {
      "mov",   "add",    "sub",     "cmp",   "jmp",       "jne",   "call",  "ret",   "push",
      "pop",   "lea",    "xor",     "and",   "or",        "test",  "inc",   "dec",   "imul",
      "shl",   "shr",    "movzx",   "movsx", "fld",       "fstp",  "fadd",  "fmulp", "fxch",
      "paddb", "pmullw", "pxor",    "movq",  "punpcklbw", "pfadd", "femms", "rep",   "movsb",
      "loop",  "setnz",  "cmpxchg", "bswap", "fld1",      "nop",   "int",   "MOV",   "Push"};
  static const char* const kRegs[] = {
      "eax", "ebx", "ecx",   "edx", "esi", "edi", "ebp", "esp", "ax",  "al",
      "bl",  "cl",  "st(0)", "mm0", "mm1", "mm7", "ds",  "es",  "EAX", "dword ptr [esi]"};
  static const char* const kComments[] = {"; copy the block", "# restore the frame",
                                          "// next element",  ";;; loop head",
                                          "; result in eax",  "; 3DNow! path"};
  static const char* const kDirectives[] = {"segment", "ends", "proc", "endp", "db",
                                            "dw",      "dd",   "equ",  "org",  "align"};
  Rng r;
  std::string text;
  int label = 0;
  while (bytes + text.size() < kTargetBytes) {
    char buf[256];
    switch (r.Next() % 10) {
      case 0:
        std::snprintf(buf, sizeof buf, "label_%d:", label++);
        break;
      case 1:
        std::snprintf(buf, sizeof buf, "%s", r.Pick(kComments));
        break;
      case 2:
        std::snprintf(buf, sizeof buf, "msg%d    %s    '%s', 0Dh, 0Ah, \"x\"\"y\", 0", label,
                      r.Pick(kDirectives), r.Pick(kComments) + 2);
        break;
      case 3:
        std::snprintf(buf, sizeof buf, "\t%s\t%s, [%s+%u*4-%uh]\t%s", r.Pick(kOps), r.Pick(kRegs),
                      r.Pick(kRegs), r.Next() % 8, r.Next() % 4096, r.Pick(kComments));
        break;
      case 4:
        std::snprintf(buf, sizeof buf, "        %s     %s, 0%XH", r.Pick(kOps), r.Pick(kRegs),
                      r.Next() % 65536);
        break;
      case 5:
        std::snprintf(buf, sizeof buf, "  if (x >= %u) & (y <= 1.5) | z <> {a} ^ b / c ! d ? e",
                      r.Next() % 1000);
        break;
      case 6:
        std::snprintf(buf, sizeof buf, "        db \"\"\"quoted\" , 'unclosed");
        break;
      default:
        std::snprintf(buf, sizeof buf, "        %s     %s, %s", r.Pick(kOps), r.Pick(kRegs),
                      r.Pick(kRegs));
        break;
    }
    text += buf;
    text += '\n';
  }
  SplitLines(text, lines, bytes);
  return lines;
}

void BM_ScanAsm(benchmark::State& state) {
  static const std::vector<std::string> lines = LoadCorpus();
  static const size_t total = [] {
    size_t n = 0;
    for (const auto& l : lines) n += l.size() + 1;  // and its line break, as in the file
    return n;
  }();
  auto h = quill::CreateHighlighterByKey("asm");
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
BENCHMARK(BM_ScanAsm)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
