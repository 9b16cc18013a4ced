// FoxPro programs: reserved words and their abbreviations (case ignored), "*" comment lines,
// "&&" comments, strings in quotes and date literals in braces, numbers, the logical dotted
// operators (".T.", ".AND." ...) and the at sign of screen commands. Nothing carries over
// from one line to the next.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "highlight/KeywordTable.h"
#include "highlight/languages/DottedWordHighlighter.h"

namespace quill {

class TFoxproHighlighter final : public TDottedWordHighlighter<TFoxproHighlighter> {
 public:
  static constexpr int kSlotCount = 161;

  TFoxproHighlighter();

  std::string LanguageName() const override { return ClassLanguageName(); }
  static std::string ClassLanguageName() { return "Foxpro"; }

  // The reserved words in the order each slot tests them.
  static std::span<const TSlotKeyword> Keywords();
  // The per-source letter tables of the keyword scheme, and the values its letter sum adds.
  static const TLetterTables& Tables();
  static const TWordValues& WordSums();
  // The dotted operator words, in the order they are tried.
  static std::span<const std::string_view> DottedWords();

 private:
  friend class TDottedWordHighlighter<TFoxproHighlighter>;

  // Character dispatch routines of its own (the shared ones are in the base).
  void AndProc();  // &
  void AtProc();   // @
};

}  // namespace quill
