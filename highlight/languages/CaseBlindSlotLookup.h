// The keyword lookup Bat and Python share: a word's slot is the 64-bit sum of its letter
// values (so no line is long enough to overflow it), and a sum past the last slot is no
// keyword; words are compared with the keywords by letter value, so case is ignored.
#pragma once

#include <cstdint>

#include "highlight/KeywordTable.h"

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

}  // namespace quill
