#include "highlight/languages/HighlighterVB.h"

#include <array>

#include "highlight/languages/Languages.h"

namespace quill {

namespace {

constexpr int kSlotCount = 134;
constexpr int kTagRem = 1;

// Keywords and built-in names; every one yields Key.
constexpr const char* kKeywords[] = {
    "abs",        "and",       "appactivate", "array",        "as",       "asc",
    "atn",        "attribute", "base",        "beep",         "begin",    "boolean",
    "byte",       "call",      "case",        "cbool",        "cbyte",    "ccur",
    "cdate",      "cdbl",      "chdir",       "chdrive",      "chr",      "cint",
    "circle",     "class",     "clear",       "clng",         "close",    "command",
    "compare",    "const",     "cos",         "createobject", "csng",     "cstr",
    "curdir",     "currency",  "cvar",        "cverr",        "date",     "dateadd",
    "datediff",   "datepart",  "dateserial",  "datevalue",    "ddb",      "deftype",
    "dim",        "dir",       "do",          "doevents",     "double",   "each",
    "else",       "elseif",    "empty",       "end",          "environ",  "eof",
    "eqv",        "erase",     "err",         "error",        "exit",     "exp",
    "explicit",   "fileattr",  "filecopy",    "filedatetime", "filelen",  "fix",
    "for",        "form",      "format",      "freefile",     "function", "fv",
    "get",        "getattr",   "getobject",   "gosub",        "goto",     "hex",
    "hour",       "if",        "iif",         "imp",          "input",    "instr",
    "int",        "integer",   "ipmt",        "irr",          "is",       "isarray",
    "isdate",     "isempty",   "iserror",     "ismissing",    "isnull",   "isnumeric",
    "isobject",   "kill",      "lbound",      "lcase",        "left",     "len",
    "let",        "line",      "loc",         "lock",         "lof",      "log",
    "long",       "loop",      "lset",        "ltrim",        "me",       "mid",
    "minute",     "mirr",      "mkdir",       "mod",          "module",   "month",
    "msgbox",     "name",      "new",         "next",         "not",      "nothing",
    "now",        "nper",      "npv",         "object",       "oct",      "on",
    "open",       "option",    "or",          "pmt",          "ppmt",     "print",
    "private",    "pset",      "public",      "put",          "pv",       "qbcolor",
    "raise",      "randomize", "rate",        "redim",        "reset",    "resume",
    "return",     "rgb",       "right",       "rmdir",        "rnd",      "rset",
    "rtrim",      "second",    "seek",        "select",       "sendkeys", "set",
    "setattr",    "sgn",       "shell",       "sin",          "single",   "sln",
    "space",      "spc",       "sqr",         "static",       "stop",     "str",
    "strcomp",    "strconv",   "string",      "sub",          "switch",   "syd",
    "system",     "tab",       "tan",         "then",         "time",     "timer",
    "timeserial", "timevalue", "to",          "trim",         "typename", "ubound",
    "ucase",      "unlock",    "until",       "val",          "variant",  "vartype",
    "version",    "weekday",   "wend",        "while",        "width",    "with",
    "write",      "xor",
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

const TCharSet& VBIdentifierChars() {
  static const TCharSet set = Latin1WordChars("_");
  return set;
}

constexpr std::string_view kKindNames[] = {"Comment", "Identifier", "Key",    "Null",   "Number",
                                           "Space",   "String",     "Symbol", "Unknown"};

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
  return std::make_unique<TVBHighlighter>();
}

const THighlighterClass kClass = {"TVBHighlighter", &TVBHighlighter::ClassLanguageName,
                                  &CreateDefault};
const bool gRegistered = (RegisterHighlighter(&kClass), true);

}  // namespace

const TLetterTables& TVBHighlighter::Tables() {
  return gTables;
}

int32_t TVBHighlighter::KeywordHash(const char* word, int length, int& comparedLength) {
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

TVBHighlighter::TVBHighlighter() : fKeywords(kSlotCount, Identifier) {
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

  for (const char* k : kKeywords) {
    std::string_view w(k);
    int len = 0;
    fKeywords.Add(KeywordHash(k, static_cast<int>(w.size()), len), w, Key);
  }
  // "rem" starts a comment that runs to the end of the line.
  {
    int len = 0;
    fKeywords.Add(KeywordHash("rem", 3, len), "rem", Comment, kTagRem);
  }
  fKeywords.Finish();

  for (int c = 0; c < 256; ++c) {
    Proc p = &TVBHighlighter::UnknownProc;  // ! $ % ? @ [ \ ] ` | ~ and 127..255
    if (c == 0)
      p = &TVBHighlighter::NullProc;
    else if (c == 10)
      p = &TVBHighlighter::LFProc;
    else if (c == 13)
      p = &TVBHighlighter::CRProc;
    else if (c <= 32)
      p = &TVBHighlighter::SpaceProc;
    else if (IsLetter(c) || c == '_')
      p = &TVBHighlighter::IdentProc;
    else if (IsDigit(c))
      p = &TVBHighlighter::NumberProc;
    else {
      switch (c) {
        case '"':
          p = &TVBHighlighter::StringProc;
          break;
        case '#':
          p = &TVBHighlighter::DateProc;
          break;
        case '\'':
          p = &TVBHighlighter::ApostropheProc;
          break;
        case '<':
          p = &TVBHighlighter::LowerProc;
          break;
        case '>':
          p = &TVBHighlighter::GreaterProc;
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
          p = &TVBHighlighter::SymbolProc;
          break;
        default:
          break;
      }
    }
    fProcTable[c] = p;
  }
  SetDefaultFilter("Visual Basic Files (*.bas)|*.bas");
}

const TCharSet& TVBHighlighter::IdentifierChars() const {
  return VBIdentifierChars();
}

std::string_view TVBHighlighter::TokenKindName(int kind) const {
  return kind >= 0 && kind < static_cast<int>(std::size(kKindNames)) ? kKindNames[kind] : "?";
}

bool TVBHighlighter::IsLanguageKeyword(std::string_view word) const {
  for (const char* k : kKeywords)
    if (SameIgnoringCase(k, word)) return true;
  return false;
}

THighlighterAttributes* TVBHighlighter::TokenAttribute() const {
  switch (fTokenID) {
    case Comment:
      return fCommentAttri;
    case Identifier:
    case Unknown:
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

void TVBHighlighter::NextToken() {
  fTokenPos = fRun;
  (this->*fProcTable[CharAt(fRun)])();
}

int TVBHighlighter::KeywordKind(int wordStart) {
  fToIdent = wordStart;
  const char* word = fLine.data() + wordStart;
  int32_t h = KeywordHash(word, LineLength() - wordStart, fStringLen);
  if (h < 0 || h >= kSlotCount) return Identifier;
  const TKeywordEntry* e =
      fKeywords.Find(h, word, fStringLen, TKeywordCompare::Value, gTables.LetterValues.data());
  return e ? e->kind : fKeywords.DefaultKind();
}

// ---- character dispatch ------------------------------------------------------------------

void TVBHighlighter::NullProc() {
  if (AtEnd(fRun)) {
    fTokenID = Null;  // the position stays
    return;
  }
  // A NUL byte inside a line is no line end: it is a character without a rule.
  fTokenID = Unknown;
  ++fRun;
}

void TVBHighlighter::SpaceProc() {
  fTokenID = Space;
  ++fRun;
  const int len = LineLength();
  while (fRun < len) {
    unsigned char c = static_cast<unsigned char>(fLine[fRun]);
    if (c == 0 || c == 10 || c == 13 || c > 32) break;
    ++fRun;
  }
}

void TVBHighlighter::LFProc() {
  fTokenID = Space;
  ++fRun;
}

void TVBHighlighter::CRProc() {
  fTokenID = Space;
  ++fRun;
  if (CharAt(fRun) == 10) ++fRun;
}

void TVBHighlighter::IdentProc() {
  fTokenID = KeywordKind(fRun);
  if (fTokenID == Comment) {  // "rem"
    fRun = LineLength();
    return;
  }
  fRun += fStringLen;  // the hash took the whole word
}

void TVBHighlighter::NumberProc() {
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
void TVBHighlighter::StringProc() {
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

void TVBHighlighter::DateProc() {
  fTokenID = String;
  ++fRun;
  const int len = LineLength();
  while (fRun < len) {
    if (fLine[fRun++] == '#') return;
  }
}

void TVBHighlighter::ApostropheProc() {
  fTokenID = Comment;
  fRun = LineLength();
}

void TVBHighlighter::LowerProc() {
  fTokenID = Symbol;
  ++fRun;
  unsigned char c = CharAt(fRun);
  if (c == '=' || c == '>') ++fRun;
}

void TVBHighlighter::GreaterProc() {
  fTokenID = Symbol;
  ++fRun;
  if (CharAt(fRun) == '=') ++fRun;
}

void TVBHighlighter::SymbolProc() {
  fTokenID = Symbol;
  ++fRun;
}

void TVBHighlighter::UnknownProc() {
  fTokenID = Unknown;
  ++fRun;
}

// ---- the main window's Visual Basic highlighter ------------------------------------------

std::unique_ptr<TCustomHighlighter> CreateVB() {
  auto h = std::make_unique<TVBHighlighter>();
  h->CommentAttri()->SetForeground(clGray);
  h->IdentifierAttri()->SetForeground(clPurple);
  h->KeyAttri()->SetForeground(clBlue);
  h->NumberAttri()->SetForeground(clBlack);
  h->SymbolAttri()->SetForeground(clBlack);
  h->SetDefaultFilter("Visual Basic Files (*.bas)|*.bas");
  return h;
}

}  // namespace quill
