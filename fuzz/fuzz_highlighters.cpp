// Property fuzzer of the scanning protocol over every highlighter of the set.
//
// The input is cut into lines at LF; every highlighter scans them in order, carrying the state
// from line to line as the editor does, and for each line the tokens must cover it in order
// without gap or overlap, scanning must end (only a few empty tokens in a row), and the end
// state must not depend on whether tabs are expanded. Then one highlighter (chosen by the
// input) is put into a line store's scanner, the store is edited at random (replace, insert,
// add, remove lines, with lines of the input), and after every edit the stored states must be
// exactly those a full scan of the edited document gives.
//
// Build:  cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DQUILLPAD_FUZZ=ON \
//           -DQUILLPAD_GUI=OFF -DQUILLPAD_TESTS=OFF
//         cmake --build build-fuzz --target fuzz_highlighters
// Run:    build-fuzz/fuzz/fuzz_highlighters -max_len=512 fuzz/corpus/highlighters
// One language only: QUILLPAD_FUZZ_LANG=pascal build-fuzz/fuzz/fuzz_highlighters ...
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "editor/model/HighlightScanner.h"
#include "fuzz/FuzzLanguages.h"
#include "highlight/languages/HighlighterSet.h"
#include "support/Protocol.h"
#include "text/EditStringList.h"

namespace {

std::vector<quill::THighlighterSetEntry>& Set() {
  return quill::fuzz::FuzzedLanguages();
}

// A small deterministic generator seeded by the input.
struct Rng {
  uint64_t s;
  uint32_t Next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return static_cast<uint32_t>(s >> 16);
  }
  int Below(int n) { return n <= 0 ? 0 : static_cast<int>(Next() % static_cast<uint32_t>(n)); }
};

void CheckRescanning(quill::THighlighterSetEntry& entry, const std::vector<std::string_view>& pool,
                     uint64_t seed) {
  quill::TCustomHighlighter& h = *entry.highlighter;
  quill::TEditStringList lines;
  for (auto l : pool) lines.AddLine(l);
  quill::THighlightScanner scanner(lines);
  scanner.AttachToLines();
  scanner.SetHighlighter(&h);
  Rng rng{seed | 1};
  auto pick = [&] { return pool[static_cast<size_t>(rng.Below(static_cast<int>(pool.size())))]; };
  for (int step = 0; step < 12; ++step) {
    int n = lines.LineCount();
    switch (rng.Below(6)) {
      case 0:
        if (n > 0) lines.ReplaceLine(rng.Below(n), pick());
        break;
      case 1:
        lines.InsertLineAt(rng.Below(n + 1), pick());
        break;
      case 2:
        lines.AddLine(pick());
        break;
      case 3:
        if (n > 0) lines.RemoveLine(rng.Below(n));
        break;
      case 4:
        if (n > 0) lines.RemoveLines(rng.Below(n), 1 + rng.Below(3));
        break;
      default:
        lines.ReplaceLine(n, pick());
        break;  // appends
    }
    // What a full scan of the document as it now stands gives.
    h.ResetState();
    for (int i = 0; i < lines.LineCount(); ++i) {
      if (lines.GetLineState(i) != h.LineEndState()) {
        std::fprintf(stderr, "%s: after edit %d line %d has state %u, a full scan gives %u\n",
                     entry.key, step, i, lines.GetLineState(i), h.LineEndState());
        std::abort();
      }
      h.StartLine(lines.LineView(i), i);
      h.ScanToLineEnd();
    }
  }
  scanner.SetHighlighter(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i <= input.size(); ++i) {
    if (i == input.size() || input[i] == '\n') {
      lines.push_back(input.substr(start, i - start));
      start = i + 1;
    }
  }
  for (auto& entry : Set()) {
    quill::TCustomHighlighter& h = *entry.highlighter;
    h.ResetState();
    uint32_t state = h.LineEndState();
    for (std::string_view line : lines) {
      quill::protocol::LineResult r = quill::protocol::CheckLine(h, line, state);
      if (!r.ok) {
        std::fprintf(stderr, "%s: %s\n", entry.key, r.problem.c_str());
        std::abort();
      }
      state = r.endState;
    }
  }
  uint64_t seed = 1469598103934665603ull;
  for (unsigned char c : input) seed = (seed ^ c) * 1099511628211ull;
  auto& set = Set();
  CheckRescanning(set[seed % set.size()], lines, seed);
  return 0;
}
