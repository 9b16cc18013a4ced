// The corpora and timed passes that several language benchmarks share on top of ScanCorpus.h:
// a corpus of the machine's files (or of $QUILL_BENCH_CORPUS) that generated lines top up,
// a corpus made of one block of lines repeated, and the timed scans over them. A benchmark
// keeps only its roots, extensions, generated lines and the highlighter it times.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "ScanCorpus.h"
#include "highlight/EditHighlighter.h"

namespace quill::bench {

// A corpus of files, with where its lines come from and how many files gave them.
struct FileCorpus : Corpus {
  std::string origin;
  int files = 0;
};

// Adds the lines (cut at `breaks`) of every file `search` finds.
inline void AddFileLines(FileCorpus& c, const FileSearch& search, LineBreaks breaks) {
  ForEachFile(search, [&](std::string text) {
    AppendLines(text, breaks, c);
    ++c.files;
    return true;
  });
}

// The files under $QUILL_BENCH_CORPUS (a file or a directory, every extension), or else those
// `machine` finds (`what` names them in the origin), cut at CrOrLf and read until 24 MB are
// in; when that comes to less than 2 MB, `generated` (one line each) is added again and again
// until the corpus holds at least 8 MB.
inline FileCorpus EnvOrMachineCorpus(const FileSearch& machine, const std::string& what,
                                     std::span<const char* const> generated) {
  constexpr size_t kEnough = 24u << 20;  // stop collecting files here
  constexpr size_t kMinimum = 2u << 20;  // below this, add the generated corpus
  FileCorpus c;
  const char* env = std::getenv("QUILL_BENCH_CORPUS");
  const FileSearch search = env ? FileSearch{.roots = {env}, .extensions = {}} : machine;
  static_cast<Corpus&>(c) = FileLines(search, kEnough, LineBreaks::CrOrLf);
  c.origin = env ? env : what + " on the machine";
  if (c.bytes < kMinimum) {
    std::string text;
    for (const char* l : generated) (text += l) += '\n';
    while (c.bytes < 4 * kMinimum) AppendLines(text, LineBreaks::CrOrLf, c);
    c.origin += " + generated";
  }
  return c;
}

// The lines of `block`, repeated until they hold at least `minBytes`.
inline Corpus BlockCorpus(std::span<const char* const> block, size_t minBytes) {
  Corpus corpus;
  for (const char* l : block) {
    corpus.lines.emplace_back(l);
    corpus.bytes += corpus.lines.back().size();
  }
  Repeat(corpus, minBytes);
  return corpus;
}

// Times scans of every line from the start state, counting the tokens, through the
// highlighter's public calls; the bytes count each line with its line break and the label
// names the corpus.
inline void ScanCountingTokens(benchmark::State& state, TCustomHighlighter& h,
                               const FileCorpus& c) {
  int64_t tokens = 0;
  for (auto _ : state) {
    h.ResetState();
    int index = 0;
    for (const std::string& line : c.lines) {
      h.StartLine(line, index++);
      while (!h.AtLineEnd()) {
        h.NextToken();
        ++tokens;
      }
    }
    benchmark::DoNotOptimize(tokens);
    benchmark::DoNotOptimize(h.LineEndState());
  }
  const int64_t fileBytes = static_cast<int64_t>(c.bytes + c.lines.size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * fileBytes);
  state.SetLabel(c.origin + ", " + std::to_string((c.bytes + c.lines.size()) >> 10) + " KiB, " +
                 std::to_string(c.lines.size()) + " lines");
}

// Times scans of every line, each started from the state the line before ended in; the bytes
// are the lines' own. A corpus without a line is an error named `noFiles`.
inline void ScanRestoringState(benchmark::State& state, TCustomHighlighter& h, const Corpus& corpus,
                               const char* noFiles) {
  if (corpus.lines.empty()) {
    state.SkipWithError(noFiles);
    return;
  }
  for (auto _ : state) {
    h.ResetState();
    int index = 0;
    for (const std::string& line : corpus.lines) {
      h.RestoreState(h.LineEndState());
      h.StartLine(line, index++);
      while (!h.AtLineEnd()) h.NextToken();
    }
    benchmark::DoNotOptimize(h.LineEndState());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(corpus.bytes));
}

}  // namespace quill::bench
