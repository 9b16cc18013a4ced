// Scanning throughput of the Visual Basic highlighter. No Visual Basic sources are installed
// on a Linux machine, so the corpus is generated: module code that uses every rule (keywords
// and built-in names, identifiers, quote and "rem" comments, strings with doubled quotes,
// date literals, numbers, symbols, characters without a rule).
#include <benchmark/benchmark.h>

#include "highlight/languages/Languages.h"
#include "support/LanguageBench.h"

namespace {

constexpr const char* kBlock[] = {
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

void BM_VBGenerated(benchmark::State& state) {
  static const quill::bench::Corpus corpus = quill::bench::BlockCorpus(kBlock, 8u << 20);
  auto h = quill::CreateVB();
  quill::bench::ScanLines(state, *h, corpus, quill::bench::ByteCount::WithBreaks);
}
BENCHMARK(BM_VBGenerated)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
