// Scanning throughput of the VBScript highlighter. The only VBScript files on a Linux machine
// are empty test files, so the corpus is generated: script code that uses every rule
// (keywords, identifiers, comments, strings with doubled quotes, date literals, numbers,
// symbols, characters without a rule).
#include <benchmark/benchmark.h>

#include "highlight/languages/Languages.h"
#include "support/LanguageBench.h"

namespace {

constexpr const char* kBlock[] = {
    "Option Explicit",
    "' Reads a file and counts its words",
    "Const ForReading = 1",
    "Dim fso, file, text, words, i, count",
    "Set fso = CreateObject(\"Scripting.FileSystemObject\")",
    "Function CountWords(ByVal s, ByRef n)",
    "    Dim parts: parts = Split(Trim(s), \" \")",
    "    n = UBound(parts) + 1 ' one more than the last index",
    "    If n >= 1000 Or n <> 0 Then CountWords = True Else CountWords = False",
    "End Function",
    "Class Counter",
    "    Private mTotal",
    "    Public Property Get Total(): Total = mTotal * 1.5E3 / 2 - &H1F: End Property",
    "End Class",
    "On Error Resume Next",
    "Set file = fso.OpenTextFile(\"C:\\data\\words.txt\", ForReading)",
    "Do While Not file.AtEndOfStream",
    "    text = file.ReadLine: count = count + 1",
    "    WScript.Echo \"Line \"\"\" & count & \"\"\" read on \" & #1/1/2000#",
    "Loop",
    "Select Case count",
    "    Case 0: Rem nothing read",
    "    Case Else: ReDim Preserve words(count)",
    "End Select",
    "s = \"unterminated",
    "WScript.Quit $ % ! ? @ [x] ~ \xE9",
};

void BM_VBScriptGenerated(benchmark::State& state) {
  static const quill::bench::Corpus corpus = quill::bench::BlockCorpus(kBlock, 8u << 20);
  auto h = quill::CreateVBS();
  quill::bench::ScanLines(state, *h, corpus, quill::bench::ByteCount::WithBreaks);
}
BENCHMARK(BM_VBScriptGenerated)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
