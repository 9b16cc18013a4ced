#include "highlight/languages/HighlighterJava.h"

#include <array>

#include "highlight/languages/Languages.h"

namespace quill {

namespace {

constexpr int kSlotCount = 173;

// The reserved words; case matters.
constexpr const char* kKeywords[] = {
    "abstract",     "assert",   "boolean",    "break",    "byte",       "case",    "catch",
    "char",         "class",    "const",      "continue", "default",    "do",      "double",
    "else",         "extends",  "false",      "final",    "finally",    "float",   "for",
    "goto",         "if",       "implements", "import",   "instanceof", "int",     "interface",
    "long",         "native",   "new",        "null",     "package",    "private", "protected",
    "public",       "return",   "short",      "static",   "strictfp",   "super",   "switch",
    "synchronized", "this",     "throw",      "throws",   "transient",  "true",    "try",
    "void",         "volatile", "while",
};

// Java letters: ASCII letters, "$", "_" and the Latin-1 letters (everything from 192 up but
// the multiplication and division signs).
bool IsJavaLetter(int c) {
  return c == '$' || c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         (c >= 192 && c <= 214) || (c >= 216 && c <= 246) || (c >= 248 && c <= 255);
}

TLetterTables MakeTables() {
  TLetterTables t;
  for (int c = 0; c < 256; ++c) {
    t.IdentifierTable[c] = IsJavaLetter(c) || (c >= '0' && c <= '9');
    if (c >= 'A' && c <= 'Z')
      t.LetterValues[c] = c - 64;
    else if (c != '$' && c != '_' && IsJavaLetter(c))
      t.LetterValues[c] = c - 95;  // lower case and Latin-1 letters: 2..27 and 97..160
    else
      t.LetterValues[c] = 0;
  }
  return t;
}

const TLetterTables gTables = MakeTables();

const TWordValues gWordValues = WordValues(gTables);

// The characters a number runs on with after its first one.
std::array<bool, 256> MakeNumberChars() {
  std::array<bool, 256> t{};
  for (unsigned char c : std::string_view("-.0123456789ABCDEFabcdefLlXx")) t[c] = true;
  return t;
}

const std::array<bool, 256> gNumberChars = MakeNumberChars();

const TCharSet& JavaIdentifierChars() {
  static const TCharSet set = Latin1WordChars("$_");
  return set;
}

constexpr std::string_view kKindNames[] = {"Comment", "Documentation", "Identifier", "Invalid",
                                           "Key",     "Null",          "Number",     "Space",
                                           "String",  "Symbol",        "Unknown"};

bool IsDigit(unsigned char c) {
  return c >= '0' && c <= '9';
}
// The blanks a space run is made of: every control character and the space, except the
// line breaks and NUL.
bool IsBlank(unsigned char c) {
  return c >= 1 && c <= 32 && c != 10 && c != 13;
}

std::unique_ptr<TCustomHighlighter> CreateDefault() {
  return std::make_unique<TJavaHighlighter>();
}

const THighlighterClass kClass = {"TJavaHighlighter", &TJavaHighlighter::ClassLanguageName,
                                  &CreateDefault};
const bool gRegistered = (RegisterHighlighter(&kClass), true);

}  // namespace

const TLetterTables& TJavaHighlighter::Tables() {
  return gTables;
}

int32_t TJavaHighlighter::KeywordHash(const char* word, int& comparedLength) {
  return LetterSumHash(word, 1 << 30, gTables.IdentifierTable, gTables.LetterValues,
                       comparedLength);
}

std::span<const char* const> TJavaHighlighter::Keywords() {
  return kKeywords;
}

TJavaHighlighter::TJavaHighlighter() : fKeywords(kSlotCount, Identifier) {
  (void)gRegistered;
  fCommentAttri = AddAttribute("Comment");
  fCommentAttri->SetStyle(fsItalic);
  fDocumentAttri = AddAttribute("Documentation");
  fDocumentAttri->SetStyle(fsItalic);
  fIdentifierAttri = AddAttribute("Identifier");
  fInvalidAttri = AddAttribute("Invalid symbol");
  fKeyAttri = AddAttribute("Reserved word");
  fKeyAttri->SetStyle(fsBold);
  fNumberAttri = AddAttribute("Number");
  fSpaceAttri = AddAttribute("Space");
  fSpaceAttri->SetForeground(clWindow);
  fStringAttri = AddAttribute("String");
  fSymbolAttri = AddAttribute("Symbol");
  fState = InCode;
  BindAttributes();
  SetAttributeRoles({.comment = fCommentAttri,
                     .identifier = fIdentifierAttri,
                     .keyword = fKeyAttri,
                     .string = fStringAttri,
                     .whitespace = fSpaceAttri,
                     .symbol = fSymbolAttri});

  for (const char* k : kKeywords) {
    int len = 0;
    fKeywords.Add(KeywordHash(k, len), k, Key);
  }
  fKeywords.Finish();

  for (int c = 0; c < 256; ++c) {
    Proc p = &TJavaHighlighter::UnknownProc;  // \ ` 127..191 215 247
    if (c == 0)
      p = &TJavaHighlighter::NullProc;
    else if (c == 10)
      p = &TJavaHighlighter::LFProc;
    else if (c == 13)
      p = &TJavaHighlighter::CRProc;
    else if (c <= 32)
      p = &TJavaHighlighter::SpaceProc;
    else if (IsJavaLetter(c))
      p = &TJavaHighlighter::IdentProc;
    else if (IsDigit(static_cast<unsigned char>(c)))
      p = &TJavaHighlighter::NumberProc;
    else {
      switch (c) {
        case '.':
          p = &TJavaHighlighter::PointProc;
          break;
        case '"':
          p = &TJavaHighlighter::StringProc;
          break;
        case '\'':
          p = &TJavaHighlighter::CharProc;
          break;
        case '/':
          p = &TJavaHighlighter::SlashProc;
          break;
        case '!':
        case '%':
        case '*':
        case '=':
        case '^':
          p = &TJavaHighlighter::SymbolEqualProc;
          break;
        case '&':
          p = &TJavaHighlighter::AndProc;
          break;
        case '|':
          p = &TJavaHighlighter::OrProc;
          break;
        case '+':
          p = &TJavaHighlighter::PlusProc;
          break;
        case '-':
          p = &TJavaHighlighter::MinusProc;
          break;
        case '<':
          p = &TJavaHighlighter::LowerProc;
          break;
        case '>':
          p = &TJavaHighlighter::GreaterProc;
          break;
        case '(':
        case ')':
        case ',':
        case ':':
        case ';':
        case '?':
        case '[':
        case ']':
        case '{':
        case '}':
        case '~':
          p = &TJavaHighlighter::SingleSymbolProc;
          break;
        case '#':
        case '@':
          p = &TJavaHighlighter::InvalidProc;
          break;
        default:
          break;
      }
    }
    fProcTable[c] = p;
  }
  SetDefaultFilter("Java Files (*.java)|*.java");
}

const TCharSet& TJavaHighlighter::IdentifierChars() const {
  return JavaIdentifierChars();
}

std::string_view TJavaHighlighter::TokenKindName(int kind) const {
  return kind >= 0 && kind < static_cast<int>(std::size(kKindNames)) ? kKindNames[kind] : "?";
}

THighlighterAttributes* TJavaHighlighter::TokenAttribute() const {
  switch (fTokenID) {
    case Comment:
      return fCommentAttri;
    case Documentation:
      return fDocumentAttri;
    case Identifier:
      return fIdentifierAttri;
    case Invalid:
    case Unknown:
      return fInvalidAttri;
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

void TJavaHighlighter::NextToken() {
  fTokenPos = fRun;
  if (fState == InComment || fState == InDocComment) {
    CommentContinueProc();
    return;
  }
  fState = InCode;
  Dispatch();
}

// Words and blanks are most tokens: calling their routines directly lets them be inlined and
// keeps the branch predictable; the table serves every other character.
inline void TJavaHighlighter::Dispatch() {
  Proc p = fProcTable[RunChar()];
  if (p == &TJavaHighlighter::IdentProc)
    IdentProc();
  else if (p == &TJavaHighlighter::SpaceProc)
    SpaceProc();
  else
    (this->*p)();
}

int TJavaHighlighter::KeywordKind(int wordStart) {
  fToIdent = wordStart;
  // The walk needs no bound: the line's NUL terminator ends every word.
  int32_t h = TerminatedLetterSum(fLine.data() + wordStart, gWordValues, fStringLen);
  if (h < 0 || h >= kSlotCount) return Identifier;
  const TKeywordEntry* e = fKeywords.Find(h, fLine.data() + wordStart, fStringLen,
                                          TKeywordCompare::Exact, gTables.LetterValues.data());
  return e ? e->kind : fKeywords.DefaultKind();
}

// ---- character dispatch ------------------------------------------------------------------

void TJavaHighlighter::NullProc() {
  if (AtEnd(fRun)) {
    fTokenID = Null;  // the position stays
    return;
  }
  // A NUL byte inside a line is no line end but a character Java has no use for.
  fTokenID = Unknown;
  ++fRun;
}

void TJavaHighlighter::LFProc() {
  fTokenID = Space;
  ++fRun;
}

void TJavaHighlighter::CRProc() {
  fTokenID = Space;
  ++fRun;
  if (CharAt(fRun) == 10) ++fRun;
}

void TJavaHighlighter::SpaceProc() {
  fTokenID = Space;
  ++fRun;
  while (IsBlank(RunChar())) ++fRun;
}

void TJavaHighlighter::IdentProc() {
  fTokenID = KeywordKind(fRun);
  fRun += fStringLen;
  while (gTables.IdentifierTable[RunChar()]) ++fRun;
}

void TJavaHighlighter::NumberProc() {
  fTokenID = Number;
  ++fRun;
  ScanNumberTail();
}

void TJavaHighlighter::PointProc() {
  if (IsDigit(CharAt(fRun + 1))) {
    fTokenID = Number;
    fRun += 2;
    ScanNumberTail();
    return;
  }
  fTokenID = Symbol;
  ++fRun;
}

// Hexadecimal digits, suffixes, exponents and even a minus run on; a ".." (a range in other
// languages, never part of a Java number) ends the number.
void TJavaHighlighter::ScanNumberTail() {
  for (;;) {
    unsigned char c = CharAt(fRun);
    if (!gNumberChars[c]) return;
    if (c == '.' && CharAt(fRun + 1) == '.') return;
    ++fRun;
  }
}

void TJavaHighlighter::StringProc() {
  ScanLiteral('"', true);
}

void TJavaHighlighter::CharProc() {
  ScanLiteral('\'', false);
}

// A literal ends at its closing quote or at the line break; a backslash escapes the character
// after it. An opening of three double quotes is taken as one quote.
void TJavaHighlighter::ScanLiteral(unsigned char quote, bool tripleOpens) {
  fTokenID = String;
  if (tripleOpens && CharAt(fRun + 1) == quote && CharAt(fRun + 2) == quote) fRun += 2;
  for (;;) {
    if (AtEnd(fRun)) break;
    unsigned char c = static_cast<unsigned char>(fLine[fRun]);
    if (c == 10 || c == 13) break;
    if (c == '\\') ++fRun;
    if (!AtEnd(fRun)) ++fRun;
    if (CharAt(fRun) == quote) break;
  }
  if (!AtEnd(fRun)) ++fRun;
}

void TJavaHighlighter::ScanCommentBody() {
  if (SkipBlockCommentBody()) fState = InCode;
}

void TJavaHighlighter::SlashProc() {
  unsigned char next = CharAt(fRun + 1);
  if (next == '*') {
    // "/**" opens a documentation comment; its second "*" may already close it ("/**/").
    if (CharAt(fRun + 2) == '*') {
      fTokenID = Documentation;
      fState = InDocComment;
    } else {
      fTokenID = Comment;
      fState = InComment;
    }
    fRun += 2;
    ScanCommentBody();
    return;
  }
  if (next == '/') {
    fTokenID = Comment;
    fRun = LineBreakFrom(fRun + 2);
    return;
  }
  SymbolWithSecond("=");
}

void TJavaHighlighter::CommentContinueProc() {
  if (AtEnd(fRun)) {
    fTokenID = Null;
    return;
  }
  unsigned char c = static_cast<unsigned char>(fLine[fRun]);
  if (c == 10 || c == 13) {
    // A line break inside the comment is white space; the comment goes on after it.
    if (c == 10)
      LFProc();
    else
      CRProc();
    return;
  }
  fTokenID = fState == InComment ? Comment : Documentation;
  ScanCommentBody();
}

void TJavaHighlighter::SymbolWithSecond(std::string_view seconds) {
  fTokenID = Symbol;
  ++fRun;
  unsigned char c = CharAt(fRun);
  if (c != 0 && seconds.find(static_cast<char>(c)) != std::string_view::npos) ++fRun;
}

void TJavaHighlighter::SymbolEqualProc() {
  SymbolWithSecond("=");
}
void TJavaHighlighter::AndProc() {
  SymbolWithSecond("&=");
}
void TJavaHighlighter::OrProc() {
  SymbolWithSecond("|=");
}
void TJavaHighlighter::PlusProc() {
  SymbolWithSecond("+=");
}
void TJavaHighlighter::MinusProc() {
  SymbolWithSecond("-=");
}

void TJavaHighlighter::LowerProc() {
  fTokenID = Symbol;
  if (CharAt(fRun + 1) == '<' && CharAt(fRun + 2) == '=')
    fRun += 3;
  else if (CharAt(fRun + 1) == '<' || CharAt(fRun + 1) == '=')
    fRun += 2;
  else
    ++fRun;
}

void TJavaHighlighter::GreaterProc() {
  fTokenID = Symbol;
  unsigned char c1 = CharAt(fRun + 1);
  unsigned char c2 = CharAt(fRun + 2);
  if (c1 == '>' && c2 == '>' && CharAt(fRun + 3) == '=')
    fRun += 4;
  else if (c1 == '>' && (c2 == '>' || c2 == '='))
    fRun += 3;
  else if (c1 == '>' || c1 == '=')
    fRun += 2;
  else
    ++fRun;
}

void TJavaHighlighter::SingleSymbolProc() {
  fTokenID = Symbol;
  ++fRun;
}

void TJavaHighlighter::InvalidProc() {
  fTokenID = Invalid;
  ++fRun;
}

void TJavaHighlighter::UnknownProc() {
  fTokenID = Unknown;
  ++fRun;
}

// ---- the main window's Java highlighter --------------------------------------------------

std::unique_ptr<TCustomHighlighter> CreateJAVA() {
  auto h = std::make_unique<TJavaHighlighter>();
  h->CommentAttri()->SetForeground(clGray);
  h->IdentifierAttri()->SetForeground(clPurple);
  h->InvalidAttri()->SetForeground(clRed);
  h->SymbolAttri()->SetForeground(clTeal);
  h->SetDefaultFilter("Java Files (*.java)|*.java");
  return h;
}

}  // namespace quill
