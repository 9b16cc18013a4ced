// Property fuzzer of the scanning protocol over every highlighter of the set.
//
// The input is cut into lines at LF; every highlighter scans them in order, carrying the state
// from line to line as the editor does, and for each line the tokens must cover it in order
// without gap or overlap, scanning must end (only a few empty tokens in a row), and the end
// state must not depend on whether tabs are expanded.
//
// Build:  cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DQUILLPAD_FUZZ=ON \
//           -DQUILLPAD_GUI=OFF -DQUILLPAD_TESTS=OFF
//         cmake --build build-fuzz --target fuzz_highlighters
// Run:    build-fuzz/fuzz/fuzz_highlighters -max_len=512 fuzz/corpus
// One language only: QUILLPAD_FUZZ_LANG=pascal build-fuzz/fuzz/fuzz_highlighters ...
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "../tests/support/Protocol.h"
#include "highlight/languages/HighlighterSet.h"

namespace {

std::vector<quill::THighlighterSetEntry>& Set() {
  static std::vector<quill::THighlighterSetEntry> set = [] {
    auto all = quill::CreateHighlighterSet();
    const char* only = std::getenv("QUILLPAD_FUZZ_LANG");
    if (!only) return all;
    std::vector<quill::THighlighterSetEntry> one;
    for (auto& e : all)
      if (std::string_view(e.key) == only) one.push_back(std::move(e));
    if (one.empty()) {
      std::fprintf(stderr, "unknown language %s\n", only);
      std::abort();
    }
    return one;
  }();
  return set;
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
  return 0;
}
