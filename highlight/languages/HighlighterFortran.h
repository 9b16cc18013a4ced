// Fortran: reserved words (case ignored), comment lines marked by "C" or "*" in the first
// column and "!" comments anywhere, quoted strings, numbers with exponent and kind letters,
// and the dotted operators such as ".EQ." and ".TRUE.". Nothing carries over from one line
// to the next.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "highlight/KeywordTable.h"
#include "highlight/languages/DottedWordHighlighter.h"

namespace quill {

class TFortranHighlighter final : public TDottedWordHighlighter<TFortranHighlighter> {
 public:
  static constexpr int kSlotCount = 146;

  TFortranHighlighter();

  std::string LanguageName() const override { return ClassLanguageName(); }
  static std::string ClassLanguageName() { return "Fortran"; }

  // The reserved words in the order each slot tests them.
  static std::span<const TSlotKeyword> Keywords();
  // The per-source letter tables of the keyword scheme, and the values its letter sum adds.
  static const TLetterTables& Tables();
  static const TWordValues& WordSums();
  // The dotted operator words, in the order they are tried.
  static std::span<const std::string_view> DottedWords();

 private:
  friend class TDottedWordHighlighter<TFortranHighlighter>;

  // Character dispatch routines of its own (the shared ones are in the base).
  void CapitalCProc();  // C
  void CommentProc();   // !
};

}  // namespace quill
