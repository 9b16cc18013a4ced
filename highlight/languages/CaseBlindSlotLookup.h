// The keyword lookup Bat and Python share: a word's slot is the 64-bit sum of its letter
// values (so no line is long enough to overflow it), and a sum past the last slot is no
// keyword; words are compared with the keywords by letter value, so case is ignored.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "highlight/KeywordTable.h"
#include "highlight/languages/ScanRoutines.h"

namespace quill {

// The slot of the first `limit` or fewer word characters of `word` (`slotCount` for a sum
// past the last slot), and in `comparedLength` how many characters that took.
inline int32_t CappedLetterSum(const char* word, int limit, const TLetterTables& tables,
                               int slotCount, int& comparedLength) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(word);
  int64_t hash = 0;
  int i = 0;
  while (i < limit && tables.IdentifierTable[p[i]]) hash += tables.LetterValues[p[i++]];
  comparedLength = i;
  return hash < slotCount ? static_cast<int32_t>(hash) : slotCount;
}

// The kind of the word at `word` (the line's NUL terminator ends every word, so the walk
// needs no bound): the kind of the keyword it spells or `otherKind`; `length` is set to the
// word's length.
inline int CaseBlindSlotKind(const char* word, const TLetterTables& tables,
                             const TKeywordTable& keywords, int otherKind, int& length) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(word);
  const unsigned char* q = p;
  int64_t hash = 0;
  while (tables.IdentifierTable[*q]) hash += tables.LetterValues[*q++];
  length = static_cast<int>(q - p);
  if (hash >= keywords.SlotCount()) return otherKind;
  const TKeywordEntry* e = keywords.Find(static_cast<int>(hash), word, length,
                                         TKeywordCompare::Value, tables.LetterValues.data());
  return e ? e->kind : otherKind;
}

// The frame of a scanner whose keywords sit in the slots their letters sum to: the keyword
// table, the lookup of a word and the test of a single word.
//
// `Derived` provides the kinds Identifier and Key, and
//   static constexpr int kSlotCount;                  the number of slots
//   static const TLetterTables& Tables();             the letter tables of the sums
//   static std::span<const SlotKeyword> Keywords();   the keywords with their slots
template <class Derived>
class TCaseBlindSlotHighlighter : public TScanRoutines<Derived> {
  using Base = TScanRoutines<Derived>;

 public:
  // The keywords with the slot each is tested in.
  struct SlotKeyword {
    int slot;
    const char* word;
  };

  // The letter sum of the word at `word` (at most `limit` characters) and its length; sums
  // past the last slot are reported as kSlotCount.
  static int32_t KeywordHash(const char* word, int limit, int& comparedLength) {
    return CappedLetterSum(word, limit, Derived::Tables(), Derived::kSlotCount, comparedLength);
  }

  bool IsLanguageKeyword(std::string_view word) const override {
    int len = 0;
    int32_t h = KeywordHash(word.data(), static_cast<int>(word.size()), len);
    if (len != static_cast<int>(word.size())) return false;
    return keywords_.Find(h, word.data(), len, TKeywordCompare::Value,
                          Derived::Tables().LetterValues.data()) != nullptr;
  }

 protected:
  TCaseBlindSlotHighlighter() : keywords_(Derived::kSlotCount, Derived::Identifier) {
    for (const SlotKeyword& k : Derived::Keywords()) keywords_.Add(k.slot, k.word, Derived::Key);
    keywords_.Finish();
  }

  // The kind of the word that starts at `wordStart`; its length goes to stringLen_.
  int KeywordKind(int wordStart) {
    return CaseBlindSlotKind(this->line_.data() + wordStart, Derived::Tables(), keywords_,
                             Derived::Identifier, this->stringLen_);
  }

  TKeywordTable keywords_;
};

}  // namespace quill
