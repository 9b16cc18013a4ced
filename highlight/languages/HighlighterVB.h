// Visual Basic: keywords and built-in functions, comments after a single quote or the word
// "rem", strings, date literals between "#" signs, and numbers. Every construct ends with its
// line, so no state is carried from one line to the next.
#pragma once

#include <span>

#include "highlight/KeywordTable.h"
#include "highlight/languages/BasicHighlighter.h"

namespace quill {

class TVBHighlighter final : public TBasicHighlighter<TVBHighlighter> {
 public:
  static constexpr int kSlotCount = 134;
  static constexpr int kKindCount = 9;
  static constexpr int kOtherKind = Unknown;
  static constexpr bool kCommentKeywords = true;

  TVBHighlighter();

  std::string LanguageName() const override { return ClassLanguageName(); }
  static std::string ClassLanguageName() { return "Visual Basic"; }

  // The per-source letter tables of the keyword scheme, and the values its letter sum adds.
  static const TLetterTables& Tables();
  static const TWordValues& WordSums();
  // The keywords, each of which yields Key.
  static std::span<const char* const> Keywords();
};

}  // namespace quill
