/*
 * Scans INI text one token per NextToken call: the byte at run_ selects a routine from procTable_,
 * or a shortcut for plain text, which sets tokenID_ and moves run_ past the token. TokenAttribute
 * then turns tokenID_ into a style. The routines share one piece of context, whether run_ is at
 * column zero: there text and digits start a key name, while further along they are tokens of
 * their own. The constructor fills the table and the attributes, and CreateINI recolours a
 * finished highlighter.
 */
#include "highlight/languages/HighlighterIni.h"

#include <array>

#include "highlight/languages/Languages.h"

namespace quill {

namespace {

constexpr const char* kFilter = "INI Files (*.ini)|*.ini";

constexpr std::string_view kKindNames[] = {"Comment", "Text",  "Section", "KeyName", "Null",
                                           "Number",  "Space", "String",  "Symbol",  "Unknown"};

// The bytes that make a one-character Text token anywhere but in the first column.
const std::array<bool, 256> gPlainText = [] {
  std::array<bool, 256> t{};
  // Bytes up to 32 stay false, so the NUL and blanks still go through the table. The characters
  // left out are those the constructor gives a routine of their own; one that gains a routine
  // there must be left out here too, or NextToken will bypass that routine after column zero.
  for (int c = 33; c < 256; ++c)
    t[c] = !(c >= '0' && c <= '9') && c != '[' && c != ';' && c != '=' && c != '"' && c != '\'';
  return t;
}();

const bool gRegistered = RegisterLanguage<TIniHighlighter>("TIniHighlighter");

}  // namespace

TIniHighlighter::TIniHighlighter() {
  (void)gRegistered;
  commentAttri_ = AddAttribute("Comment");
  commentAttri_->SetForeground(clGreen);
  commentAttri_->SetStyle(fsItalic);
  textAttri_ = AddAttribute("Text");
  sectionAttri_ = AddAttribute("Section");
  sectionAttri_->SetStyle(fsBold);
  keyAttri_ = AddAttribute("Key");
  numberAttri_ = AddAttribute("Number");
  spaceAttri_ = AddAttribute("Space");
  stringAttri_ = AddAttribute("String");
  symbolAttri_ = AddAttribute("Symbol");
  BindAttributes();
  // no identifier role: INI files have no words of their own
  SetAttributeRoles({.comment = commentAttri_,
                     .keyword = keyAttri_,
                     .string = stringAttri_,
                     .whitespace = spaceAttri_,
                     .symbol = symbolAttri_});

  // The broad entry goes first, because the calls below replace it for single characters; placed
  // last, it would wipe them out.
  DispatchLineChars(&TIniHighlighter::TextProc);
  DispatchIf([](int c) { return c == '"' || c == '\''; }, &TIniHighlighter::LineStringProc);
  Dispatch("=", &TIniHighlighter::EqualProc);
  Dispatch(";", &TIniHighlighter::SemiColonProc);
  Dispatch("[", &TIniHighlighter::SectionOpenProc);
  DispatchIf([](int c) { return c >= '0' && c <= '9'; }, &TIniHighlighter::NumberProc);
  SetDefaultFilter(kFilter);
}

std::string TIniHighlighter::SampleText() const {
  return "; Quillpad settings\n"
         "[Editor]\n"
         "Font=\"Courier New\"\n"
         "Size=10\n";
}

std::string_view TIniHighlighter::TokenKindName(int kind) const {
  return kind >= 0 && kind < static_cast<int>(std::size(kKindNames)) ? kKindNames[kind] : "?";
}

THighlighterAttributes* TIniHighlighter::TokenAttribute() const {
  switch (tokenID_) {
    case Comment:
      return commentAttri_;
    case Text:
    case Unknown:
      return textAttri_;
    case Section:
      return sectionAttri_;
    case KeyName:
      return keyAttri_;
    case Number:
      return numberAttri_;
    case Space:
      return spaceAttri_;
    case String:
      return stringAttri_;
    case Symbol:
      return symbolAttri_;
    default:
      return nullptr;
  }
}

void TIniHighlighter::NextToken() {
  tokenPos_ = run_;
  // The line's terminator is a readable NUL, so the byte at the scan position can be read
  // directly. Most tokens after the first column are one-character texts: take them without
  // the dispatch call.
  const unsigned char c = static_cast<unsigned char>(line_.data()[run_]);
  // At column zero the same byte would start a key name, so it has to reach TextProc through the
  // table.
  if (run_ != 0 && gPlainText[c]) {
    tokenID_ = Text;
    ++run_;
    return;
  }
  RunProc<>(procTable_[c]);
}

// In "[Editor]" run_ ends at 8, past the "]". Without a "]" the rest of the line belongs to the
// section token.
void TIniHighlighter::SectionOpenProc() {
  if (run_ != 0) {
    TextProc();
    return;
  }
  tokenID_ = Section;
  ++run_;
  const int len = LineLength();
  while (run_ < len) {
    char c = line_[run_];
    if (c == 10 || c == 13) return;
    ++run_;
    if (c == ']') return;
  }
}

void TIniHighlighter::SemiColonProc() {
  if (run_ != 0) {
    TextProc();
    return;
  }
  tokenID_ = Comment;
  ++run_;
  run_ = LineBreakFrom(run_);
}

void TIniHighlighter::EqualProc() {
  tokenID_ = Symbol;
  ++run_;
}

// "1.5e3" is one number, but "1e-5" gives "1e", a text "-" and "5", since signs are not accepted.
void TIniHighlighter::NumberProc() {
  if (run_ == 0) {
    KeyNameProc();
    return;
  }
  tokenID_ = Number;
  ++run_;
  for (;;) {
    unsigned char c = CharAt(run_);
    if ((c >= '0' && c <= '9') || c == '.' || c == 'E' || c == 'e')
      ++run_;
    else
      break;
  }
}

// In "Size=10" the loop stops with run_ at 4 and leaves the "=" to EqualProc. A line without "="
// is one key name to its end, including blanks and semicolons.
void TIniHighlighter::KeyNameProc() {
  tokenID_ = KeyName;
  ++run_;
  const int len = LineLength();
  while (run_ < len) {
    char c = line_[run_];
    if (c == '=' || c == 10 || c == 13) break;
    ++run_;
  }
}

void TIniHighlighter::TextProc() {
  if (run_ == 0) {
    KeyNameProc();
    return;
  }
  tokenID_ = Text;
  ++run_;
}

// ---- the main window's INI highlighter ---------------------------------------------------

std::unique_ptr<TCustomHighlighter> CreateINI() {
  // Styles not set here stay as the constructor left them, so comments remain italic and section
  // headers bold.
  auto h = std::make_unique<TIniHighlighter>();
  h->CommentAttri()->SetForeground(clGray);
  h->TextAttri()->SetStyle(fsBold);
  h->SectionAttri()->SetForeground(clBlue);
  h->KeyAttri()->SetForeground(clNavy);
  h->SymbolAttri()->SetForeground(clFuchsia);
  h->SetDefaultFilter(kFilter);
  return h;
}

}  // namespace quill
