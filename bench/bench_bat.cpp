// Scanning throughput of the batch-file highlighter. Batch files are rare on this machine, so
// the corpus is generated: lines that use every rule (REM and "::" comments, labels, keywords
// in mixed case, "%" parameters, numbers, punctuation, blanks and bytes above 127).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "highlight/languages/HighlighterSet.h"
#include "support/ScanCorpus.h"

namespace {

using quill::bench::Corpus;

const Corpus& BatCorpus() {
  static const Corpus corpus = [] {
    static const char* const kLines[] = {
        "@echo off",
        "rem Build script for the %1 configuration",
        "REM",
        ":: set up the environment",
        "setlocal enabledelayedexpansion",
        "set OUT=%~dp0build\\out",
        "if not exist \"%OUT%\" mkdir \"%OUT%\"",
        ":start",
        "for %%f in (*.txt) do (",
        "\tcopy \"%%f\" \"%OUT%\\%%~nf.bak\" > nul",
        "\tif errorlevel 1 goto fail",
        ")",
        "Echo Copied files to %OUT% version 1.5.2",
        "call :helper %2 %3",
        "IF \"%VERBOSE%\"==\"1\" echo.",
        "title Build %DATE% %TIME%",
        "cd /d \"%~dp0\"",
        "del /q *.tmp 2>nul",
        "shift",
        "pause",
        "start \"\" notepad.exe readme.txt",
        "goto :eof",
        ":fail",
        "echo Failed with code %errorlevel% \xE9\xE8 \x7F",
        "cls & echo on",
        "  Rem\tindented comment after a tab",
        "set /a COUNT=COUNT+10",
        "exit /b 0",
        "",
    };
    Corpus c;
    // About 8 MB: the script repeated, each copy with its own label numbers.
    for (int copy = 0; c.bytes < 8'000'000; ++copy) {
      for (const char* l : kLines) {
        std::string line = l;
        if (line == ":start") line += std::to_string(copy);
        c.bytes += line.size();
        c.lines.push_back(std::move(line));
      }
    }
    std::fprintf(stderr, "Batch corpus (generated): %zu lines, %.1f MB\n", c.lines.size(),
                 static_cast<double>(c.bytes) / 1e6);
    return c;
  }();
  return corpus;
}

void BM_BatScan(benchmark::State& state) {
  const Corpus& corpus = BatCorpus();
  auto h = quill::CreateHighlighterByKey("bat");
  for (auto _ : state) {
    h->ResetState();
    int index = 0;
    for (const std::string& line : corpus.lines) {
      h->RestoreState(h->LineEndState());
      h->StartLine(line, index++);
      while (!h->AtLineEnd()) h->NextToken();
    }
    benchmark::DoNotOptimize(h->LineEndState());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(corpus.bytes));
}
BENCHMARK(BM_BatScan)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
