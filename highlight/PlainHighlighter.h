// A highlighter without rules: blanks and everything else. It stands in the selector for a
// language whose scanner is not there yet.
#pragma once

#include "highlight/EditHighlighter.h"

namespace quill {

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
  int kind_ = Null;
};

}  // namespace quill
