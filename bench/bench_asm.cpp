// Scanning throughput of the assembler highlighter. The machine holds no assembler sources,
// so the corpus is generated: labels, mnemonics of every family with register, memory and
// immediate operands, decimal and hexadecimal numbers, strings of both quotes (three-quote
// ones too), ";", "#" and "//" comments, directives and symbol pairs.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "highlight/languages/HighlighterSet.h"
#include "support/ScanCorpus.h"

namespace {

// Times the highlighter for the key "asm" over one corpus of assembler lines. LoadCorpus takes
// what FileLines finds on the machine, then passes the corpus to TopUp with a callback that writes
// one made-up line per call from the word tables. BM_ScanAsm holds the result for the life of the
// process and scans it. Both filling steps get the same target, 8u << 20 or 8,388,608 bytes.
constexpr size_t kTargetBytes = 8u << 20;

quill::bench::Corpus LoadCorpus() {
  // Real sources first, where the machine has any.
  quill::bench::Corpus corpus =
      quill::bench::FileLines({.roots = {"/usr/share", "/usr/include", "/usr/lib", "/usr/src"},
                               .extensions = {".s", ".S", ".asm"},
                               .skipLinks = true},
                              kTargetBytes);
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
  // The constant seed starts the generator at the same point in every run. The callback captures r
  // and label by reference, so both carry on from one generated line to the next.
  quill::bench::Rng r{0x9E3779B97F4A7C15ull};
  int label = 0;
  quill::bench::TopUp(corpus, kTargetBytes, [&](quill::bench::LineBuffer& buf) {
    switch (r.Next() % 10) {
      case 0:
        std::snprintf(buf, sizeof buf, "label_%d:", label++);
        break;
      case 1:
        std::snprintf(buf, sizeof buf, "%s", r.Pick(kComments));
        break;
      case 2:
        // Adding 2 skips the comment sign: "; copy the block" is quoted as "copy the block". Each
        // entry of kComments therefore needs at least two characters.
        std::snprintf(buf, sizeof buf, "msg%d    %s    '%s', 0Dh, 0Ah, \"x\"\"y\", 0", label,
                      r.Pick(kDirectives), r.Pick(kComments) + 2);
        break;
      case 3:
        std::snprintf(buf, sizeof buf, "\t%s\t%s, [%s+%u*4-%uh]\t%s", r.Pick(kOps), r.Pick(kRegs),
                      r.Pick(kRegs), r.Next() % 8, r.Next() % 4096, r.Pick(kComments));
        break;
      case 4:
        // The leading 0 makes the number start with a digit even when its hex form starts with a
        // letter: 255 becomes 0FFH.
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
      // Remainders 7, 8 and 9 all land here, giving plain two-operand instructions three of the
      // ten values.
      default:
        std::snprintf(buf, sizeof buf, "        %s     %s, %s", r.Pick(kOps), r.Pick(kRegs),
                      r.Pick(kRegs));
        break;
    }
  });
  return corpus;
}

void BM_ScanAsm(benchmark::State& state) {
  // Google Benchmark may call this function several times while it settles the iteration count;
  // being static, the corpus is built in the first call only.
  static const quill::bench::Corpus corpus = LoadCorpus();
  auto h = quill::CreateHighlighterByKey("asm");
  quill::bench::ScanLinesFromStoredState(state, *h, corpus);
}
BENCHMARK(BM_ScanAsm)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
