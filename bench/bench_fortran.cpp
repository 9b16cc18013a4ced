// Scanning throughput of the Fortran highlighter. The corpus starts with the Fortran sources
// found on this machine at run time (*.f, *.for, *.f90 ... under /usr/share, /usr/lib,
// /usr/include; the compiler's include files among them) and is topped up with generated
// fixed- and free-form code that uses every rule: "C", "*" and "!" comments, reserved words
// in both cases, numbers with exponents and kind letters, both quotes, dotted operators and
// the symbol pairs.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "highlight/languages/HighlighterSet.h"
#include "support/ScanCorpus.h"

namespace {

// Measures how fast the highlighter for the key "fortran" scans a corpus that is part found, part
// generated. LoadCorpus collects source files first, notes their size, and only then lets TopUp
// add lines, which the callback builds from the word, name and operator tables. BM_ScanFortran
// scans the whole and reports the noted size beside the timing, so a reader can tell how much of
// the text was real.
constexpr size_t kTargetBytes = 8u << 20;

quill::bench::Corpus LoadCorpus(size_t& realBytes) {
  quill::bench::Corpus corpus = quill::bench::FileLines(
      {.roots = {"/usr/share", "/usr/lib", "/usr/include", "/usr/src"},
       .extensions = {".f", ".F", ".for", ".FOR", ".f77", ".f90", ".F90", ".f95", ".f03"},
       .skipLinks = true},
      kTargetBytes);
  // This has to be read before TopUp runs: afterwards corpus.bytes would count the generated lines
  // as well.
  realBytes = corpus.bytes;
  // The callback also puts these words into comments (cases 0 and 8), so reserved words turn up
  // both as code and as comment text.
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
  quill::bench::Rng r{0x2545F4914F6CDD1Dull};
  quill::bench::TopUp(corpus, kTargetBytes, [&](quill::bench::LineBuffer& buf) {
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
        // Digits, fraction and exponent are drawn separately, giving for example "if (tol .lt.
        // 3.14E-2) then  ! check". The lines are only scanned, so an operator that makes no valid
        // Fortran here does no harm.
        std::snprintf(buf, sizeof buf, "      if (%s %s %u.%uE-%u) then  ! check", r.Pick(kNames),
                      r.Pick(kOps), r.Next() % 10, r.Next() % 100, r.Next() % 9);
        break;
      case 4:
        std::snprintf(buf, sizeof buf, "  write(*,'(A,I5)') \"%s =\", %s", r.Pick(kNames),
                      r.Pick(kNames));
        break;
      case 5:
        // The + 1 keeps the divisor between 1 and 7, never 0.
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
        // The statement label runs from 10 (remainder 0) to 909 (remainder 899).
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
  });
  return corpus;
}

void BM_ScanFortran(benchmark::State& state) {
  // Static like the corpus below: LoadCorpus runs in the first call only, so an ordinary local
  // would be 0 in every later call and found_KB would be lost.
  static size_t realBytes = 0;
  static const quill::bench::Corpus corpus = LoadCorpus(realBytes);
  auto h = quill::CreateHighlighterByKey("fortran");
  quill::bench::ScanLinesFromStoredState(state, *h, corpus);
  // In units of 1024 bytes: 524,288 bytes found show as 512, and 0 means that the whole corpus was
  // generated.
  state.counters["found_KB"] = static_cast<double>(realBytes) / 1024;
}
BENCHMARK(BM_ScanFortran)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
