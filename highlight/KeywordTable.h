// The letter-sum keyword scheme: a word's letters are summed through a 256-entry table of
// letter values, and the sum selects one slot of a keyword table; the slot holds the few
// keywords whose letters add up to that value, tested in a fixed order.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace quill {

// The two per-language tables, filled once when the language's source is initialised.
struct TLetterTables {
  std::array<bool, 256> IdentifierTable{};  // characters that continue a word
  std::array<int32_t, 256> LetterValues{};  // each character's contribution to the hash
};

// The tables most languages share: a word continues over 0-9, A-Z, "_" and a-z; letters
// count 1 to 26 in either case, "_" 31, everything else 0.
TLetterTables CaseBlindWordTables();

// The letter value of each word character and -1 for every byte that ends a word (a line's
// NUL terminator among them): word loops then need one load per character and no bound.
using TWordValues = std::array<int16_t, 256>;
TWordValues WordValues(const TLetterTables& tables);

// The letter sum of the word at `word`, which the first byte valued -1 ends (the NUL after a
// line does), and the word's length.
inline int32_t TerminatedLetterSum(const char* word, const TWordValues& values, int& length) {
  const unsigned char* w = reinterpret_cast<const unsigned char*>(word);
  int32_t sum = 0;
  int n = 0;
  for (int v; (v = values[w[n]]) >= 0; ++n) sum += v;
  length = n;
  return sum;
}

enum class TKeywordCompare : uint8_t { Exact, Value };

// One keyword of a slot. `tag` is the language's own marker for keywords whose test does more
// than return a kind (a state change, a condition); 0 for plain keywords.
struct TKeywordEntry {
  const char* word;
  int32_t length;
  int32_t kind;
  int32_t tag;
};

// N slots of keyword tests, built once by a highlighter's constructor.
class TKeywordTable {
 public:
  TKeywordTable(int slotCount, int defaultKind)
      : slotCount_(slotCount), defaultKind_(defaultKind) {}

  // Adds a keyword to the end of slot `slot`'s test (so the order of calls is the test's
  // order). `word` must outlive the table (string literals).
  void Add(int slot, std::string_view word, int kind, int tag = 0);
  // Packs the slots; call once after the last Add.
  void Finish();

  int SlotCount() const { return slotCount_; }
  // The slots' fallback kind (the language's no-keyword kind).
  int DefaultKind() const { return defaultKind_; }
  std::span<const TKeywordEntry> Slot(int hash) const {
    if (hash < 0 || hash >= slotCount_) return {};
    return {entries_.data() + offsets_[hash], entries_.data() + offsets_[hash + 1]};
  }

  // Whether `keyword` matches the word at `word` whose compared length is `length`: lengths
  // equal and every character equal (Exact) or of equal letter value (Value).
  static bool Matches(const TKeywordEntry& keyword, const char* word, int length,
                      TKeywordCompare mode, const int32_t* letterValues) {
    if (keyword.length != length) return false;
    const unsigned char* k = reinterpret_cast<const unsigned char*>(keyword.word);
    const unsigned char* w = reinterpret_cast<const unsigned char*>(word);
    if (mode == TKeywordCompare::Exact) {
      for (int i = 0; i < length; ++i)
        if (k[i] != w[i]) return false;
    } else {
      for (int i = 0; i < length; ++i)
        if (letterValues[k[i]] != letterValues[w[i]]) return false;
    }
    return true;
  }

  // The first keyword of slot `hash` that matches, or nullptr (also for a hash outside the
  // table, which never indexes it).
  const TKeywordEntry* Find(int hash, const char* word, int length, TKeywordCompare mode,
                            const int32_t* letterValues) const {
    if (hash < 0 || hash >= slotCount_) return nullptr;
    const TKeywordEntry* e = entries_.data() + offsets_[hash];
    const TKeywordEntry* end = entries_.data() + offsets_[hash + 1];
    for (; e != end; ++e)
      if (Matches(*e, word, length, mode, letterValues)) return e;
    return nullptr;
  }

 private:
  struct Pending {
    int slot;
    TKeywordEntry entry;
  };
  int slotCount_;
  int defaultKind_;
  std::vector<Pending> pending_;
  std::vector<TKeywordEntry> entries_;
  std::vector<int32_t> offsets_;
};

// The common hash: sums LetterValues over the run of characters for which `take` is true,
// starting at `word`; stores the compared length. `word` must be NUL-terminated past the line
// end and `take[0]` false, or `limit` bounds the walk.
inline int32_t LetterSumHash(const char* word, int limit, const std::array<bool, 256>& take,
                             const std::array<int32_t, 256>& values, int& comparedLength) {
  int32_t hash = 0;
  int i = 0;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(word);
  while (i < limit && take[p[i]]) {
    hash += values[p[i]];
    ++i;
  }
  comparedLength = i;
  return hash;
}

}  // namespace quill
