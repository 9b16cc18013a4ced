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

const bool gRegistered = RegisterLanguage<TJavaHighlighter>("TJavaHighlighter");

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

TJavaHighlighter::TJavaHighlighter() : keywords_(kSlotCount, Identifier) {
  (void)gRegistered;
  commentAttri_ = AddAttribute("Comment");
  commentAttri_->SetStyle(fsItalic);
  documentAttri_ = AddAttribute("Documentation");
  documentAttri_->SetStyle(fsItalic);
  identifierAttri_ = AddAttribute("Identifier");
  invalidAttri_ = AddAttribute("Invalid symbol");
  keyAttri_ = AddAttribute("Reserved word");
  keyAttri_->SetStyle(fsBold);
  numberAttri_ = AddAttribute("Number");
  spaceAttri_ = AddAttribute("Space");
  spaceAttri_->SetForeground(clWindow);
  stringAttri_ = AddAttribute("String");
  symbolAttri_ = AddAttribute("Symbol");
  state_ = InCode;
  BindAttributes();
  SetAttributeRoles({.comment = commentAttri_,
                     .identifier = identifierAttri_,
                     .keyword = keyAttri_,
                     .string = stringAttri_,
                     .whitespace = spaceAttri_,
                     .symbol = symbolAttri_});

  for (const char* k : kKeywords) {
    int len = 0;
    keywords_.Add(KeywordHash(k, len), k, Key);
  }
  keywords_.Finish();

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
    procTable_[c] = p;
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
  switch (tokenID_) {
    case Comment:
      return commentAttri_;
    case Documentation:
      return documentAttri_;
    case Identifier:
      return identifierAttri_;
    case Invalid:
    case Unknown:
      return invalidAttri_;
    case Key:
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

void TJavaHighlighter::NextToken() {
  tokenPos_ = run_;
  if (state_ == InComment || state_ == InDocComment) {
    CommentContinueProc();
    return;
  }
  state_ = InCode;
  Dispatch();
}

// Words and blanks are most tokens: calling their routines directly lets them be inlined and
// keeps the branch predictable; the table serves every other character.
inline void TJavaHighlighter::Dispatch() {
  RunProc<&TJavaHighlighter::IdentProc, &TJavaHighlighter::SpaceProc>(procTable_[RunChar()]);
}

int TJavaHighlighter::KeywordKind(int wordStart) {
  toIdent_ = wordStart;
  // The walk needs no bound: the line's NUL terminator ends every word.
  int32_t h = TerminatedLetterSum(line_.data() + wordStart, gWordValues, stringLen_);
  if (h < 0 || h >= kSlotCount) return Identifier;
  const TKeywordEntry* e = keywords_.Find(h, line_.data() + wordStart, stringLen_,
                                          TKeywordCompare::Exact, gTables.LetterValues.data());
  return e ? e->kind : keywords_.DefaultKind();
}

// ---- character dispatch ------------------------------------------------------------------

void TJavaHighlighter::NullProc() {
  if (AtEnd(run_)) {
    tokenID_ = Null;  // the position stays
    return;
  }
  // A NUL byte inside a line is no line end but a character Java has no use for.
  tokenID_ = Unknown;
  ++run_;
}

void TJavaHighlighter::LFProc() {
  tokenID_ = Space;
  ++run_;
}

void TJavaHighlighter::CRProc() {
  tokenID_ = Space;
  ++run_;
  if (CharAt(run_) == 10) ++run_;
}

void TJavaHighlighter::SpaceProc() {
  tokenID_ = Space;
  ++run_;
  while (IsBlank(RunChar())) ++run_;
}

void TJavaHighlighter::IdentProc() {
  tokenID_ = KeywordKind(run_);
  run_ += stringLen_;
  while (gTables.IdentifierTable[RunChar()]) ++run_;
}

void TJavaHighlighter::NumberProc() {
  tokenID_ = Number;
  ++run_;
  ScanNumberTail();
}

void TJavaHighlighter::PointProc() {
  if (IsDigit(CharAt(run_ + 1))) {
    tokenID_ = Number;
    run_ += 2;
    ScanNumberTail();
    return;
  }
  tokenID_ = Symbol;
  ++run_;
}

// Hexadecimal digits, suffixes, exponents and even a minus run on; a ".." (a range in other
// languages, never part of a Java number) ends the number.
void TJavaHighlighter::ScanNumberTail() {
  for (;;) {
    unsigned char c = CharAt(run_);
    if (!gNumberChars[c]) return;
    if (c == '.' && CharAt(run_ + 1) == '.') return;
    ++run_;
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
  tokenID_ = String;
  if (tripleOpens && CharAt(run_ + 1) == quote && CharAt(run_ + 2) == quote) run_ += 2;
  for (;;) {
    if (AtEnd(run_)) break;
    unsigned char c = static_cast<unsigned char>(line_[run_]);
    if (c == 10 || c == 13) break;
    if (c == '\\') ++run_;
    if (!AtEnd(run_)) ++run_;
    if (CharAt(run_) == quote) break;
  }
  if (!AtEnd(run_)) ++run_;
}

void TJavaHighlighter::ScanCommentBody() {
  if (SkipBlockCommentBody()) state_ = InCode;
}

void TJavaHighlighter::SlashProc() {
  unsigned char next = CharAt(run_ + 1);
  if (next == '*') {
    // "/**" opens a documentation comment; its second "*" may already close it ("/**/").
    if (CharAt(run_ + 2) == '*') {
      tokenID_ = Documentation;
      state_ = InDocComment;
    } else {
      tokenID_ = Comment;
      state_ = InComment;
    }
    run_ += 2;
    ScanCommentBody();
    return;
  }
  if (next == '/') {
    tokenID_ = Comment;
    run_ = LineBreakFrom(run_ + 2);
    return;
  }
  SymbolWithSecond("=");
}

void TJavaHighlighter::CommentContinueProc() {
  if (AtEnd(run_)) {
    tokenID_ = Null;
    return;
  }
  unsigned char c = static_cast<unsigned char>(line_[run_]);
  if (c == 10 || c == 13) {
    // A line break inside the comment is white space; the comment goes on after it.
    if (c == 10)
      LFProc();
    else
      CRProc();
    return;
  }
  tokenID_ = state_ == InComment ? Comment : Documentation;
  ScanCommentBody();
}

void TJavaHighlighter::SymbolWithSecond(std::string_view seconds) {
  tokenID_ = Symbol;
  ++run_;
  unsigned char c = CharAt(run_);
  if (c != 0 && seconds.find(static_cast<char>(c)) != std::string_view::npos) ++run_;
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
  tokenID_ = Symbol;
  if (CharAt(run_ + 1) == '<' && CharAt(run_ + 2) == '=')
    run_ += 3;
  else if (CharAt(run_ + 1) == '<' || CharAt(run_ + 1) == '=')
    run_ += 2;
  else
    ++run_;
}

void TJavaHighlighter::GreaterProc() {
  tokenID_ = Symbol;
  unsigned char c1 = CharAt(run_ + 1);
  unsigned char c2 = CharAt(run_ + 2);
  if (c1 == '>' && c2 == '>' && CharAt(run_ + 3) == '=')
    run_ += 4;
  else if (c1 == '>' && (c2 == '>' || c2 == '='))
    run_ += 3;
  else if (c1 == '>' || c1 == '=')
    run_ += 2;
  else
    ++run_;
}

void TJavaHighlighter::SingleSymbolProc() {
  tokenID_ = Symbol;
  ++run_;
}

void TJavaHighlighter::InvalidProc() {
  tokenID_ = Invalid;
  ++run_;
}

void TJavaHighlighter::UnknownProc() {
  tokenID_ = Unknown;
  ++run_;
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
