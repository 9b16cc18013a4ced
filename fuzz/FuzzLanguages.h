// The languages a fuzz target runs through: all eighteen, or the one named by
// QUILLPAD_FUZZ_LANG (its key), so that a single scanner can be fuzzed on its own.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "highlight/languages/HighlighterSet.h"

namespace quill::fuzz {

inline std::vector<THighlighterSetEntry>& FuzzedLanguages() {
  static std::vector<THighlighterSetEntry> set = [] {
    auto all = CreateHighlighterSet();
    const char* only = std::getenv("QUILLPAD_FUZZ_LANG");
    if (!only) return all;
    std::vector<THighlighterSetEntry> one;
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

}  // namespace quill::fuzz
