/*
 * Splits a line into alternating runs of blanks and other characters. StartLine rewinds and reads
 * the first token at once; each NextToken call then takes one more run until the kind becomes
 * Null, which AtLineEnd reports.
 */
#include "highlight/PlainHighlighter.h"

namespace quill {

TPlainHighlighter::TPlainHighlighter(std::string languageName, std::string filter)
    : languageName_(std::move(languageName)) {
  spaceAttri_ = AddAttribute("Space");
  textAttri_ = AddAttribute("Text");
  BindAttributes();
  SetDefaultFilter(std::move(filter));
}

THighlighterAttributes* TPlainHighlighter::DefaultAttribute(int role) const {
  switch (role) {
    case kRoleIdentifier:
      return textAttri_;
    case kRoleWhitespace:
      return spaceAttri_;
    default:
      return nullptr;
  }
}

THighlighterAttributes* TPlainHighlighter::TokenAttribute() const {
  switch (kind_) {
    case Identifier:
      return textAttri_;
    case Space:
      return spaceAttri_;
    default:
      return nullptr;
  }
}

void TPlainHighlighter::StartLine(std::string_view line, int lineIndex) {
  fLine = line;
  fLineIndex = lineIndex;
  fRun = 0;
  NextToken();
}

void TPlainHighlighter::NextToken() {
  fTokenPos = fRun;
  if (AtEnd(fRun)) {
    kind_ = Null;
    return;
  }
  // Tabs and other control characters count as blanks, but 0 does not and joins the text.
  auto blank = [](unsigned char c) { return c >= 1 && c <= 32; };
  // The first character fixes the kind, and the run lasts while blank() gives the same answer: "ab
  // c" yields Identifier, Space, Identifier.
  bool space = blank(CharAt(fRun));
  kind_ = space ? Space : Identifier;
  while (!AtEnd(fRun) && blank(CharAt(fRun)) == space) ++fRun;
}

std::string_view TPlainHighlighter::TokenKindName(int kind) const {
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
