#include "highlight/languages/HighlighterVBScript.h"

#include <array>

#include "highlight/languages/Languages.h"

namespace quill {

namespace {

constexpr int kSlotCount = 134;

// The keywords, spelled as stored; every one yields Key, "Rem" included.
constexpr const char* kKeywords[] = {
    "And",        "As",      "Boolean",  "ByRef",    "Byte",       "ByVal",     "Call",
    "Case",       "Class",   "Const",    "Currency", "Debug",      "Dim",       "Do",
    "Double",     "Each",    "Else",     "ElseIf",   "Empty",      "End",       "EndIf",
    "Enum",       "Eqv",     "Erase",    "Error",    "Event",      "Exit",      "Explicit",
    "False",      "For",     "Function", "Get",      "GoTo",       "If",        "Imp",
    "Implements", "In",      "Integer",  "Is",       "Let",        "Like",      "Long",
    "Loop",       "LSet",    "Me",       "Mod",      "New",        "Next",      "Not",
    "Nothing",    "Null",    "On",       "Option",   "Optional",   "Or",        "ParamArray",
    "Preserve",   "Private", "property", "Public",   "RaiseEvent", "Randomize", "ReDim",
    "Rem",        "Resume",  "RSet",     "Select",   "Set",        "Shared",    "Single",
    "Static",     "Stop",    "Sub",      "Then",     "To",         "True",      "Type",
    "TypeOf",     "Until",   "Variant",  "Wend",     "While",      "With",      "Xor",
};

bool IsLetter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsDigit(unsigned char c) {
  return c >= '0' && c <= '9';
}

const TLetterTables gTables = CaseBlindWordTables();

// The letter value of each word character, -1 for characters that end a word: one load per
// character when a word is hashed.
const std::array<int16_t, 256> gWordValues = [] {
  std::array<int16_t, 256> v{};
  for (int c = 0; c < 256; ++c)
    v[c] = gTables.IdentifierTable[c] ? static_cast<int16_t>(gTables.LetterValues[c]) : -1;
  return v;
}();

const TCharSet& VBScriptIdentifierChars() {
  static const TCharSet set = Latin1WordChars("_");
  return set;
}

constexpr std::string_view kKindNames[] = {"Comment", "Identifier", "Key",    "Null",
                                           "Number",  "Space",      "String", "Symbol"};

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

std::unique_ptr<TCustomHighlighter> CreateDefault() {
  return std::make_unique<TVBScriptHighlighter>();
}

const THighlighterClass kClass = {"TVBScriptHighlighter", &TVBScriptHighlighter::ClassLanguageName,
                                  &CreateDefault};
const bool gRegistered = (RegisterHighlighter(&kClass), true);

}  // namespace

const TLetterTables& TVBScriptHighlighter::Tables() {
  return gTables;
}

int32_t TVBScriptHighlighter::KeywordHash(const char* word, int length, int& comparedLength) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(word);
  int32_t hash = 0;
  int i = 0;
  while (i < length) {
    int v = gWordValues[p[i]];
    if (v < 0) break;
    hash += v;
    ++i;
  }
  comparedLength = i;
  return hash;
}

TVBScriptHighlighter::TVBScriptHighlighter() : fKeywords(kSlotCount, Identifier) {
  (void)gRegistered;
  fCommentAttri = AddAttribute("Comment");
  fCommentAttri->SetStyle(fsItalic);
  fIdentifierAttri = AddAttribute("Identifier");
  fKeyAttri = AddAttribute("Reserved word");
  fKeyAttri->SetStyle(fsBold);
  fNumberAttri = AddAttribute("Number");
  fSpaceAttri = AddAttribute("Space");
  fStringAttri = AddAttribute("String");
  fSymbolAttri = AddAttribute("Symbol");
  BindAttributes();
  SetAttributeRoles({.comment = fCommentAttri,
                     .identifier = fIdentifierAttri,
                     .keyword = fKeyAttri,
                     .string = fStringAttri,
                     .whitespace = fSpaceAttri,
                     .symbol = fSymbolAttri});
  SetDefaultFilter("VBScript Files (*.vbs)|*.vbs");

  for (const char* k : kKeywords) {
    std::string_view w(k);
    int len = 0;
    fKeywords.Add(KeywordHash(k, static_cast<int>(w.size()), len), w, Key);
  }
  fKeywords.Finish();

  for (int c = 0; c < 256; ++c) {
    Proc p = &TVBScriptHighlighter::OtherProc;  // ! $ % ? @ [ \ ] ` | ~ and 127..255
    if (c == 0)
      p = &TVBScriptHighlighter::NullProc;
    else if (c == 10)
      p = &TVBScriptHighlighter::LFProc;
    else if (c == 13)
      p = &TVBScriptHighlighter::CRProc;
    else if (c <= 32)
      p = &TVBScriptHighlighter::SpaceProc;
    else if (IsLetter(c) || c == '_')
      p = &TVBScriptHighlighter::IdentProc;
    else if (IsDigit(c))
      p = &TVBScriptHighlighter::NumberProc;
    else {
      switch (c) {
        case '"':
          p = &TVBScriptHighlighter::StringProc;
          break;
        case '#':
          p = &TVBScriptHighlighter::DateProc;
          break;
        case '\'':
          p = &TVBScriptHighlighter::ApostropheProc;
          break;
        case '<':
          p = &TVBScriptHighlighter::LowerProc;
          break;
        case '>':
          p = &TVBScriptHighlighter::GreaterProc;
          break;
        case '&':
        case '(':
        case ')':
        case '*':
        case '+':
        case ',':
        case '-':
        case '.':
        case '/':
        case ':':
        case ';':
        case '=':
        case '^':
        case '{':
        case '}':
          p = &TVBScriptHighlighter::SymbolProc;
          break;
        default:
          break;
      }
    }
    fProcTable[c] = p;
  }
}

const TCharSet& TVBScriptHighlighter::IdentifierChars() const {
  return VBScriptIdentifierChars();
}

std::string_view TVBScriptHighlighter::TokenKindName(int kind) const {
  return kind >= 0 && kind < static_cast<int>(std::size(kKindNames)) ? kKindNames[kind] : "?";
}

bool TVBScriptHighlighter::IsLanguageKeyword(std::string_view word) const {
  for (const char* k : kKeywords)
    if (SameIgnoringCase(k, word)) return true;
  return false;
}

THighlighterAttributes* TVBScriptHighlighter::TokenAttribute() const {
  switch (fTokenID) {
    case Comment:
      return fCommentAttri;
    case Identifier:
      return fIdentifierAttri;
    case Key:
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

void TVBScriptHighlighter::NextToken() {
  fTokenPos = fRun;
  (this->*fProcTable[CharAt(fRun)])();
}

int TVBScriptHighlighter::KeywordKind(int wordStart) {
  fToIdent = wordStart;
  const char* word = fLine.data() + wordStart;
  int32_t h = KeywordHash(word, LineLength() - wordStart, fStringLen);
  if (h < 0 || h >= kSlotCount) return Identifier;
  const TKeywordEntry* e =
      fKeywords.Find(h, word, fStringLen, TKeywordCompare::Value, gTables.LetterValues.data());
  return e ? e->kind : fKeywords.DefaultKind();
}

// ---- character dispatch ------------------------------------------------------------------

void TVBScriptHighlighter::NullProc() {
  if (AtEnd(fRun)) {
    fTokenID = Null;  // the position stays
    return;
  }
  // A NUL byte inside a line is no line end: it is a character without a rule.
  OtherProc();
}

void TVBScriptHighlighter::SpaceProc() {
  fTokenID = Space;
  ++fRun;
  const int len = LineLength();
  while (fRun < len) {
    unsigned char c = static_cast<unsigned char>(fLine[fRun]);
    if (c == 0 || c == 10 || c == 13 || c > 32) break;
    ++fRun;
  }
}

void TVBScriptHighlighter::LFProc() {
  fTokenID = Space;
  ++fRun;
}

void TVBScriptHighlighter::CRProc() {
  fTokenID = Space;
  ++fRun;
  if (CharAt(fRun) == 10) ++fRun;
}

void TVBScriptHighlighter::IdentProc() {
  fTokenID = KeywordKind(fRun);
  fRun += fStringLen;  // the hash took the whole word
}

void TVBScriptHighlighter::NumberProc() {
  fTokenID = Number;
  ++fRun;
  for (;;) {
    unsigned char c = CharAt(fRun);
    if (!(IsDigit(c) || c == '.' || c == 'E' || c == 'e')) break;
    ++fRun;
  }
}

// A doubled quote ends one String token and starts the next one, so the text stays in the
// string colour throughout without the scanner knowing about doubling.
void TVBScriptHighlighter::StringProc() {
  fTokenID = String;
  if (CharAt(fRun + 1) == '"' && CharAt(fRun + 2) == '"') fRun += 2;
  for (;;) {
    unsigned char c = CharAt(fRun);
    if (AtEnd(fRun) || c == 10 || c == 13) break;
    ++fRun;
    if (CharAt(fRun) == '"' && !AtEnd(fRun)) break;
  }
  if (!AtEnd(fRun)) ++fRun;
}

void TVBScriptHighlighter::DateProc() {
  fTokenID = String;
  ++fRun;
  const int len = LineLength();
  while (fRun < len) {
    if (fLine[fRun++] == '#') return;
  }
}

void TVBScriptHighlighter::ApostropheProc() {
  fTokenID = Comment;
  fRun = LineLength();
}

void TVBScriptHighlighter::LowerProc() {
  fTokenID = Symbol;
  ++fRun;
  unsigned char c = CharAt(fRun);
  if (c == '=' || c == '>') ++fRun;
}

void TVBScriptHighlighter::GreaterProc() {
  fTokenID = Symbol;
  ++fRun;
  if (CharAt(fRun) == '=') ++fRun;
}

void TVBScriptHighlighter::SymbolProc() {
  fTokenID = Symbol;
  ++fRun;
}

void TVBScriptHighlighter::OtherProc() {
  fTokenID = Identifier;
  ++fRun;
}

// ---- the main window's VBScript highlighter ------------------------------------------

std::unique_ptr<TCustomHighlighter> CreateVBS() {
  auto h = std::make_unique<TVBScriptHighlighter>();
  h->CommentAttri()->SetForeground(clGray);
  h->IdentifierAttri()->SetForeground(clTeal);
  h->KeyAttri()->SetForeground(clBlue);
  h->SymbolAttri()->SetForeground(clPurple);
  h->SetDefaultFilter("VBScript Files (*.vbs)|*.vbs");
  return h;
}

}  // namespace quill
