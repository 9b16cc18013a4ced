#include "highlight/languages/HighlighterIni.h"

#include <array>

#include "highlight/languages/Languages.h"

namespace quill {

namespace {

constexpr const char* kFilter = "INI Files (*.ini)|*.ini";

constexpr std::string_view kKindNames[] = {"Comment", "Text",  "Section", "KeyName", "Null",
                                           "Number",  "Space", "String",  "Symbol",  "Unknown"};

const TCharSet& IniIdentifierChars() {
  static const TCharSet set = Latin1WordChars("_");
  return set;
}

// The blanks and control characters that form one Space run (line breaks stand alone).
bool IsRunSpace(unsigned char c) {
  return c != 0 && c != 10 && c != 13 && c <= 32;
}

// The bytes that make a one-character Text token anywhere but in the first column.
const std::array<bool, 256> gPlainText = [] {
  std::array<bool, 256> t{};
  for (int c = 33; c < 256; ++c)
    t[c] = !(c >= '0' && c <= '9') && c != '[' && c != ';' && c != '=' && c != '"' && c != '\'';
  return t;
}();

std::unique_ptr<TCustomHighlighter> CreateDefault() {
  return std::make_unique<TIniHighlighter>();
}

const THighlighterClass kClass = {"TIniHighlighter", &TIniHighlighter::ClassLanguageName,
                                  &CreateDefault};
const bool gRegistered = (RegisterHighlighter(&kClass), true);

}  // namespace

TIniHighlighter::TIniHighlighter() {
  (void)gRegistered;
  fCommentAttri = AddAttribute("Comment");
  fCommentAttri->SetForeground(clGreen);
  fCommentAttri->SetStyle(fsItalic);
  fTextAttri = AddAttribute("Text");
  fSectionAttri = AddAttribute("Section");
  fSectionAttri->SetStyle(fsBold);
  fKeyAttri = AddAttribute("Key");
  fNumberAttri = AddAttribute("Number");
  fSpaceAttri = AddAttribute("Space");
  fStringAttri = AddAttribute("String");
  fSymbolAttri = AddAttribute("Symbol");
  BindAttributes();
  // no identifier role: INI files have no words of their own
  SetAttributeRoles({.comment = fCommentAttri,
                     .keyword = fKeyAttri,
                     .string = fStringAttri,
                     .whitespace = fSpaceAttri,
                     .symbol = fSymbolAttri});

  for (int c = 0; c < 256; ++c) {
    Proc p = &TIniHighlighter::TextProc;
    if (c == 0)
      p = &TIniHighlighter::NullProc;
    else if (c == 10)
      p = &TIniHighlighter::LFProc;
    else if (c == 13)
      p = &TIniHighlighter::CRProc;
    else if (c <= 32)
      p = &TIniHighlighter::SpaceProc;
    else if (c >= '0' && c <= '9')
      p = &TIniHighlighter::NumberProc;
    else if (c == '[')
      p = &TIniHighlighter::SectionOpenProc;
    else if (c == ';')
      p = &TIniHighlighter::SemiColonProc;
    else if (c == '=')
      p = &TIniHighlighter::EqualProc;
    else if (c == '"' || c == '\'')
      p = &TIniHighlighter::StringProc;
    fProcTable[c] = p;
  }
  SetDefaultFilter(kFilter);
}

const TCharSet& TIniHighlighter::IdentifierChars() const {
  return IniIdentifierChars();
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
  switch (fTokenID) {
    case Comment:
      return fCommentAttri;
    case Text:
    case Unknown:
      return fTextAttri;
    case Section:
      return fSectionAttri;
    case KeyName:
      return fKeyAttri;
    case Number:
      return fNumberAttri;
    case Space:
      return fSpaceAttri;
    case String:
      return fStringAttri;
    case Symbol:
      return fSymbolAttri;
    default:
      return nullptr;
  }
}

void TIniHighlighter::NextToken() {
  fTokenPos = fRun;
  // The line's terminator is a readable NUL, so the byte at the scan position can be read
  // directly. Most tokens after the first column are one-character texts: take them without
  // the dispatch call.
  const unsigned char c = static_cast<unsigned char>(fLine.data()[fRun]);
  if (fRun != 0 && gPlainText[c]) {
    fTokenID = Text;
    ++fRun;
    return;
  }
  (this->*fProcTable[c])();
}

void TIniHighlighter::NullProc() {
  if (AtEnd(fRun)) {
    fTokenID = Null;  // the position stays
    return;
  }
  // A NUL byte inside a line is not its end; it is a character no rule claims.
  fTokenID = Unknown;
  ++fRun;
}

void TIniHighlighter::SpaceProc() {
  fTokenID = Space;
  ++fRun;
  while (IsRunSpace(CharAt(fRun))) ++fRun;
}

void TIniHighlighter::LFProc() {
  fTokenID = Space;
  ++fRun;
}

void TIniHighlighter::CRProc() {
  fTokenID = Space;
  ++fRun;
  if (CharAt(fRun) == 10) ++fRun;
}

void TIniHighlighter::SectionOpenProc() {
  if (fRun != 0) {
    TextProc();
    return;
  }
  fTokenID = Section;
  ++fRun;
  const int len = LineLength();
  while (fRun < len) {
    char c = fLine[fRun];
    if (c == 10 || c == 13) return;
    ++fRun;
    if (c == ']') return;
  }
}

void TIniHighlighter::SemiColonProc() {
  if (fRun != 0) {
    TextProc();
    return;
  }
  fTokenID = Comment;
  ++fRun;
  fRun = LineBreakFrom(fRun);
}

void TIniHighlighter::EqualProc() {
  fTokenID = Symbol;
  ++fRun;
}

void TIniHighlighter::NumberProc() {
  if (fRun == 0) {
    KeyNameProc();
    return;
  }
  fTokenID = Number;
  ++fRun;
  for (;;) {
    unsigned char c = CharAt(fRun);
    if ((c >= '0' && c <= '9') || c == '.' || c == 'E' || c == 'e')
      ++fRun;
    else
      break;
  }
}

// A quoted value; the quote that opens it closes it, and a string opened by three quotes
// runs to the first quote after them. It never leaves its line.
void TIniHighlighter::StringProc() {
  fTokenID = String;
  const char q = fLine[fRun];
  if (CharAt(fRun + 1) == static_cast<unsigned char>(q) &&
      CharAt(fRun + 2) == static_cast<unsigned char>(q))
    fRun += 2;
  const int len = LineLength();
  while (fRun < len) {
    char c = fLine[fRun];
    if (c == 10 || c == 13) break;
    ++fRun;
    if (fRun < len && fLine[fRun] == q) break;
  }
  if (fRun < len) ++fRun;
}

void TIniHighlighter::KeyNameProc() {
  fTokenID = KeyName;
  ++fRun;
  const int len = LineLength();
  while (fRun < len) {
    char c = fLine[fRun];
    if (c == '=' || c == 10 || c == 13) break;
    ++fRun;
  }
}

void TIniHighlighter::TextProc() {
  if (fRun == 0) {
    KeyNameProc();
    return;
  }
  fTokenID = Text;
  ++fRun;
}

// ---- the main window's INI highlighter ---------------------------------------------------

std::unique_ptr<TCustomHighlighter> CreateINI() {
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
