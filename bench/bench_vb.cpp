// Scanning throughput of the Visual Basic highlighter. No Visual Basic sources are installed
// on a Linux machine, so the corpus is generated: module code that uses every rule (keywords
// and built-in names, identifiers, quote and "rem" comments, strings with doubled quotes,
// date literals, numbers, symbols, characters without a rule).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "highlight/languages/Languages.h"

namespace {

std::vector<std::string> GeneratedCorpus() {
  const char* const block[] = {
      "Attribute VB_Name = \"Module1\"",
      "Option Explicit",
      "' Sums the values of a range and reports them",
      "Private Const MAX_ITEMS As Integer = 100",
      "Public Function SumRange(ByVal first As Long, ByVal last As Long) As Double",
      "    Dim i As Long, total As Double",
      "    total = 0.5E3 + 1E+5 - &H4C ' hexadecimal is a symbol and a word",
      "    For i = first To last Step 1",
      "        total = total + Sqr(i) * 2.5 / (i Mod 7)",
      "        If total >= 1000# Or total <> 0 Then Exit For",
      "    Next i",
      "    REM an old-style comment",
      "    MsgBox \"Total is \"\"\" & Format$(total, \"0.00\") & \"\"\"\", vbOKOnly",
      "    Print #1, \"done\"; Tab(10); Now",
      "    d = #1/1/2000#: s = \"unterminated",
      "    SumRange = total",
      "End Function",
      "",
      "Sub Main()",
      "    On Error GoTo Failed",
      "    Select Case LCase(Left(Command, 3))",
      "        Case \"abc\": Call SumRange(1, MAX_ITEMS)",
      "        Case Else: Beep",
      "    End Select",
      "    While Not EOF(1): Line Input #1, s: Wend",
      "Failed:",
      "    Debug.Print Err.Number, Err.Source ! ? @ [x] ~ \xE9",
      "End Sub",
  };
  std::vector<std::string> lines;
  size_t bytes = 0;
  while (bytes < (8u << 20)) {
    for (const char* l : block) {
      lines.emplace_back(l);
      bytes += lines.back().size();
    }
  }
  return lines;
}

void BM_VBGenerated(benchmark::State& state) {
  static const std::vector<std::string> lines = GeneratedCorpus();
  size_t total = 0;
  for (const auto& l : lines) total += l.size() + 1;  // count the line break too
  auto h = quill::CreateVB();
  for (auto _ : state) {
    h->ResetState();
    int i = 0;
    for (const auto& l : lines) {
      h->StartLine(l, i++);
      while (!h->AtLineEnd()) h->NextToken();
    }
    benchmark::DoNotOptimize(h->LineEndState());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(total));
  state.counters["lines"] = static_cast<double>(lines.size());
}
BENCHMARK(BM_VBGenerated)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
