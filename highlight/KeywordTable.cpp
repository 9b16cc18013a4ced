/*
 * Builds the tables for letter-sum lookup. WordValues folds a language's two tables into one,
 * while TKeywordTable collects keywords in pending_ until Finish packs them into one array with
 * slot offsets. Slot and Find read those offsets, so Finish must run before them.
 */
#include "highlight/KeywordTable.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace quill {

TLetterTables CaseBlindWordTables() {
  TLetterTables t;
  for (int c = 0; c < 256; ++c) {
    bool upper = c >= 'A' && c <= 'Z', lower = c >= 'a' && c <= 'z';
    t.IdentifierTable[c] = upper || lower || (c >= '0' && c <= '9') || c == '_';
    t.LetterValues[c] = upper ? c - 'A' + 1 : lower ? c - 'a' + 1 : c == '_' ? 31 : 0;
  }
  return t;
}

TWordValues WordValues(const TLetterTables& tables) {
  TWordValues v{};
  for (int c = 0; c < 256; ++c) {
    const int32_t value = tables.LetterValues[c];
    // A negative value would read as the end of a word, and a larger one would not fit int16_t.
    if (tables.IdentifierTable[c] && (value < 0 || value > INT16_MAX))
      throw std::logic_error("letter value out of the word table's range");
    v[c] = tables.IdentifierTable[c] ? static_cast<int16_t>(value) : int16_t{-1};
  }
  return v;
}

void TKeywordTable::Add(int slot, std::string_view word, int kind, int tag) {
  if (slot < 0 || slot >= slotCount_) throw std::logic_error("keyword slot out of range");
  pending_.push_back({slot, {word.data(), static_cast<int32_t>(word.size()), kind, tag}});
}

void TKeywordTable::Finish() {
  // Stable: within a slot the keywords keep the order in which they were added.
  std::stable_sort(pending_.begin(), pending_.end(),
                   [](const Pending& a, const Pending& b) { return a.slot < b.slot; });
  entries_.clear();
  offsets_.assign(static_cast<size_t>(slotCount_) + 1, 0);
  for (const auto& p : pending_) {
    // Counting one place up lets the running sum below turn counts into starts: with 3 slots and
    // keywords in 0, 2, 2, offsets_ goes from 0,1,0,2 to 0,1,1,3, and slot 1 is empty.
    ++offsets_[static_cast<size_t>(p.slot) + 1];
    entries_.push_back(p.entry);
  }
  for (int i = 0; i < slotCount_; ++i) offsets_[i + 1] += offsets_[i];
  pending_.clear();
  pending_.shrink_to_fit();
}

}  // namespace quill
