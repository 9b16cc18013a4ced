// Scanning throughput of the FoxPro highlighter. The machine holds no FoxPro programs, so
// the corpus is generated: "*" comment lines and "&&" comments, commands and their
// abbreviations in both cases, "@ ... SAY/GET" screen lines, strings in both quotes, date
// literals in braces, numbers, the logical dotted operators and the symbol pairs.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "highlight/languages/HighlighterSet.h"
#include "support/ScanCorpus.h"

namespace {

// Scans FoxPro program lines with the highlighter for the key "foxpro" and times it. Any program
// files that FileLines finds come first in the corpus; TopUp then extends it through a callback
// that picks one of nine line shapes and fills it from the tables below. The corpus is built once
// and reused by each call of the benchmark function.
constexpr size_t kTargetBytes = 8u << 20;

quill::bench::Corpus LoadCorpus() {
  quill::bench::Corpus corpus = quill::bench::FileLines(
      {.roots = {"/usr/share", "/usr/src"}, .extensions = {".prg", ".PRG"}, .skipLinks = true},
      kTargetBytes);
  // Holds four-letter short forms such as "repl", "dele" and "modi" beside full commands, since
  // FoxPro accepts both.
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
  quill::bench::Rng r{0x853C49E6748FEA9Bull};
  quill::bench::TopUp(corpus, kTargetBytes, [&](quill::bench::LineBuffer& buf) {
    switch (r.Next() % 10) {
      case 0:
        std::snprintf(buf, sizeof buf, "* %s the %s table", r.Pick(kCommands), r.Pick(kNames));
        break;
      case 1:
        std::snprintf(buf, sizeof buf, "%s %s  && %s", r.Pick(kCommands), r.Pick(kNames),
                      r.Pick(kNames));
        break;
      case 2:
        // Row and column stay within a 25 by 80 text screen: 0 to 24 and 0 to 79.
        std::snprintf(buf, sizeof buf, "@ %u,%u SAY \"%s:\" GET %s PICTURE '999.99'", r.Next() % 25,
                      r.Next() % 80, r.Pick(kNames), r.Pick(kNames));
        break;
      case 3:
        // Two operators are picked independently around the number, as in "IF nCount <= 12.34E2
        // .AND. .T.", so dotted operators, a decimal point and a dotted constant can meet in one
        // line.
        std::snprintf(buf, sizeof buf, "\tIF %s %s %u.%uE%u %s .T.", r.Pick(kNames), r.Pick(kOps),
                      r.Next() % 100, r.Next() % 100, r.Next() % 5, r.Pick(kOps));
        break;
      case 4:
        // Month is 1 to 12 and year 2000 to 2029; the day stops at 28, so the date exists in every
        // month. Remainders 1, 4 and 7 give {02/05/2007}.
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
      // Takes remainders 8 and 9, so a bare command with a name gets two of the ten values.
      default:
        std::snprintf(buf, sizeof buf, "   %s %s", r.Pick(kCommands), r.Pick(kNames));
        break;
    }
  });
  return corpus;
}

void BM_ScanFoxpro(benchmark::State& state) {
  // Initialized on the first call and kept, so repeated calls scan identical lines without
  // searching the disk again.
  static const quill::bench::Corpus corpus = LoadCorpus();
  auto h = quill::CreateHighlighterByKey("foxpro");
  quill::bench::ScanLinesFromStoredState(state, *h, corpus);
}
BENCHMARK(BM_ScanFoxpro)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
