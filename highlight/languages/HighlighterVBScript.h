// VBScript: keywords, comments after a single quote, strings, date literals between "#"
// signs, and numbers. The rules are those of Visual Basic, but "Rem" is an ordinary keyword
// and characters without a rule show as identifiers. Every construct ends with its line, so
// no state is carried from one line to the next.
#pragma once

#include <span>

#include "highlight/KeywordTable.h"
#include "highlight/languages/BasicHighlighter.h"

namespace quill {

class TVBScriptHighlighter final : public TBasicHighlighter<TVBScriptHighlighter> {
 public:
  static constexpr int kSlotCount = 134;
  static constexpr int kKindCount = 8;
  static constexpr int kOtherKind = Identifier;
  static constexpr bool kCommentKeywords = false;

  TVBScriptHighlighter();

  std::string LanguageName() const override { return ClassLanguageName(); }
  static std::string ClassLanguageName() { return "MS VBScript"; }

  // The per-source letter tables of the keyword scheme, and the values its letter sum adds.
  static const TLetterTables& Tables();
  static const TWordValues& WordSums();
  // The keywords, each of which yields Key.
  static std::span<const char* const> Keywords();
};

}  // namespace quill
