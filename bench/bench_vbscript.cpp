// Scanning throughput of the VBScript highlighter. The only VBScript files on a Linux machine
// are empty test files, so the corpus is generated: script code that uses every rule
// (keywords, identifiers, comments, strings with doubled quotes, date literals, numbers,
// symbols, characters without a rule).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "highlight/languages/Languages.h"

namespace {

std::vector<std::string> GeneratedCorpus() {
  const char* const block[] = {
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

void BM_VBScriptGenerated(benchmark::State& state) {
  static const std::vector<std::string> lines = GeneratedCorpus();
  size_t total = 0;
  for (const auto& l : lines) total += l.size() + 1;  // count the line break too
  auto h = quill::CreateVBS();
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
BENCHMARK(BM_VBScriptGenerated)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
