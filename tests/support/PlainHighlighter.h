// A highlighter without rules: blanks and everything else. The framework's tests exercise the
// base class through it.
#pragma once

#include "highlight/EditHighlighter.h"

namespace quill {

// StartLine loads the first token and NextToken each following one; the queries only read what
// that step left in kind_, so a caller alternates them with NextToken until AtLineEnd.
class TPlainHighlighter : public TCustomHighlighter {
 public:
  enum Kind { Identifier = 0, Null = 1, Space = 2 };
  TPlainHighlighter(std::string languageName, std::string filter);

  THighlighterAttributes* DefaultAttribute(int role) const override;
  std::string LanguageName() const override { return languageName_; }
  bool AtLineEnd() const override { return kind_ == Null; }
  THighlighterAttributes* TokenAttribute() const override;
  int TokenKind() const override { return kind_; }
  void NextToken() override;
  void StartLine(std::string_view line, int lineIndex) override;
  std::string_view TokenKindName(int kind) const override;

 private:
  std::string languageName_;
  THighlighterAttributes* spaceAttri_;
  THighlighterAttributes* textAttri_;
  // Null from the start, so AtLineEnd holds before the first StartLine.
  int kind_ = Null;
};

inline TPlainHighlighter::TPlainHighlighter(std::string languageName, std::string filter)
    : languageName_(std::move(languageName)) {
  spaceAttri_ = AddAttribute("Space");
  textAttri_ = AddAttribute("Text");
  BindAttributes();
  SetDefaultFilter(std::move(filter));
}

inline THighlighterAttributes* TPlainHighlighter::DefaultAttribute(int role) const {
  switch (role) {
    case kRoleIdentifier:
      return textAttri_;
    case kRoleWhitespace:
      return spaceAttri_;
    default:
      return nullptr;
  }
}

inline THighlighterAttributes* TPlainHighlighter::TokenAttribute() const {
  switch (kind_) {
    case Identifier:
      return textAttri_;
    case Space:
      return spaceAttri_;
    default:
      return nullptr;
  }
}

// run_ must be 0 before NextToken, which takes it as the start of the first token; an empty line
// is thus at its end at once.
inline void TPlainHighlighter::StartLine(std::string_view line, int lineIndex) {
  line_ = line;
  lineIndex_ = lineIndex;
  run_ = 0;
  NextToken();
}

// Takes the longest run of blanks or of non-blanks. "ab  c" gives text 0 to 2, blanks 2 to 4, text
// 4 to 5, then Null with tokenPos_ 5.
inline void TPlainHighlighter::NextToken() {
  tokenPos_ = run_;
  if (AtEnd(run_)) {
    kind_ = Null;
    return;
  }
  auto blank = [](unsigned char c) { return c >= 1 && c <= 32; };
  bool space = blank(CharAt(run_));
  // The kind comes from the same byte the loop tests first, so a token takes at least one byte and
  // the walk moves on.
  kind_ = space ? Space : Identifier;
  while (!AtEnd(run_) && blank(CharAt(run_)) == space) ++run_;
}

inline std::string_view TPlainHighlighter::TokenKindName(int kind) const {
  switch (kind) {
    case Identifier:
      return "Identifier";
    case Null:
      return "Null";
    case Space:
      return "Space";
    default:
      return "?";
  }
}

}  // namespace quill
