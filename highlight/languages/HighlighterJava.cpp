/*
 * Splits Java source into tokens, each with a kind and, apart from the end of the line, a drawing
 * attribute. The constructor fills the keyword table and a table that maps a character to the
 * routine that scans it. NextToken marks the token start in tokenPos_ and runs the routine for the
 * character at run_, which sets tokenID_ and moves run_ past the token. state_ keeps an open block
 * or documentation comment from one call to the next, so its continuation is handled before any
 * character is dispatched. TokenAttribute reads the tokenID_ of the last scan.
 */
#include "highlight/languages/HighlighterJava.h"

#include "highlight/languages/Languages.h"

namespace quill {

namespace {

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

// Digits, "$" and "_" belong to identifiers but have the value 0, so they add nothing to a letter
// sum. The ranges overlap ("B" and "a" are both 2), so equal sums do not prove equal words.
TLetterTables MakeTables() {
  TLetterTables t;
  for (int c = 0; c < 256; ++c) {
    t.IdentifierTable[c] = IsJavaLetter(c) || (c >= '0' && c <= '9');
    // The letters of "synchronized" add up to 172 (20 + 26 + 15 + 4 + 9 + 19 + 16 + 15 + 10 + 27 +
    // 6 + 5), one below kSlotCount; new keywords or other letter values have to be checked against
    // that number.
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

// Reads gTables and so has to stay below it: these constants are initialized from top to bottom.
const TWordValues gWordValues = WordValues(gTables);

// The set is built on the first call and kept, so the returned reference stays valid.
const TCharSet& JavaIdentifierChars() {
  static const TCharSet set = Latin1WordChars("$_");
  return set;
}

// Indexed by TokenKindOrdinal, so the order has to follow that enum: kind 3 must find "Invalid".
constexpr std::string_view kKindNames[] = {"Comment", "Documentation", "Identifier", "Invalid",
                                           "Key",     "Null",          "Number",     "Space",
                                           "String",  "Symbol",        "Unknown"};

bool IsDigit(unsigned char c) {
  return c >= '0' && c <= '9';
}

// Registration is the side effect of initializing this constant, before any explicit call.
const bool gRegistered = RegisterLanguage<TJavaHighlighter>("TJavaHighlighter");

}  // namespace

const TLetterTables& TJavaHighlighter::Tables() {
  return gTables;
}

const TWordValues& TJavaHighlighter::WordSums() {
  return gWordValues;
}

std::span<const char* const> TJavaHighlighter::Keywords() {
  return kKeywords;
}

TJavaHighlighter::TJavaHighlighter() {
  (void)gRegistered;
  documentAttri_ = AddAttribute("Documentation");
  documentAttri_->SetStyle(fsItalic);
  invalidAttri_ = AddAttribute("Invalid symbol");
  spaceAttri_->SetForeground(clWindow);
  BindWithRoles();

  AddKeywords(kKeywords, Key);
  keywords_.Finish();

  // Sets the base routine first; the calls below replace it for the characters they name, so this
  // line cannot move below them.
  DispatchLineChars(&TJavaHighlighter::UnknownProc);  // \ ` 127..191 215 247
  Dispatch(".", &TJavaHighlighter::PointProc);
  Dispatch("\"", &TJavaHighlighter::StringProc);
  Dispatch("'", &TJavaHighlighter::CharProc);
  Dispatch("/", &TJavaHighlighter::SlashProc);
  Dispatch("!%*=^", &TJavaHighlighter::SymbolEqualProc);
  Dispatch("&", &TJavaHighlighter::AndProc);
  Dispatch("|", &TJavaHighlighter::OrProc);
  Dispatch("+", &TJavaHighlighter::PlusProc);
  Dispatch("-", &TJavaHighlighter::MinusProc);
  Dispatch("<", &TJavaHighlighter::ShiftLowerProc);
  Dispatch(">", &TJavaHighlighter::GreaterProc);
  Dispatch("(),:;?[]{}~", &TJavaHighlighter::SingleSymbolProc);
  Dispatch("#@", &TJavaHighlighter::InvalidProc);
  DispatchIf([](int c) { return IsDigit(static_cast<unsigned char>(c)); },
             &TJavaHighlighter::NumberProc);
  DispatchIf([](int c) { return IsJavaLetter(c); }, &TJavaHighlighter::IdentProc);
  SetDefaultFilter("Java Files (*.java)|*.java");
}

const TCharSet& TJavaHighlighter::IdentifierChars() const {
  return JavaIdentifierChars();
}

// A kind outside the table, negative ones included, gives "?".
std::string_view TJavaHighlighter::TokenKindName(int kind) const {
  return kind >= 0 && kind < static_cast<int>(std::size(kKindNames)) ? kKindNames[kind] : "?";
}

// Null has no case and gives no attribute; Unknown is drawn like an invalid character.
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
    CommentContinue(state_ == InComment ? Comment : Documentation);
    return;
  }
  // Any state but the two comment states, 0 included, becomes InCode here.
  state_ = InCode;
  DispatchCode();
}

// Words and blanks are most tokens: calling their routines directly lets them be inlined and
// keeps the branch predictable; the table serves every other character.
inline void TJavaHighlighter::DispatchCode() {
  RunProc<&TJavaHighlighter::IdentProc, &TJavaHighlighter::SpaceProc>(procTable_[RunChar()]);
}

// ---- character dispatch ------------------------------------------------------------------

void TJavaHighlighter::NumberProc() {
  tokenID_ = Number;
  ++run_;
  NumberTail();
}

// ".5" is a number from its point on, so both characters are taken before the tail. In "..." no
// digit follows, and each point is a symbol of its own.
void TJavaHighlighter::PointProc() {
  if (IsDigit(CharAt(run_ + 1))) {
    tokenID_ = Number;
    run_ += 2;
    NumberTail();
    return;
  }
  tokenID_ = Symbol;
  ++run_;
}

void TJavaHighlighter::StringProc() {
  EscapedLiteral('"', true);
}

void TJavaHighlighter::CharProc() {
  EscapedLiteral('\'', false);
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
    LineCommentFrom(2);
    return;
  }
  SymbolWithSecond("=");
}

void TJavaHighlighter::MinusProc() {
  SymbolWithSecond("-=");
}

// The longest operator is tested first: ">>>=" takes 4 characters, ">>>" and ">>=" 3, ">>" and
// ">=" 2. Two closing brackets of nested generics, as in "List<List<String>>", therefore form one
// symbol.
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

// Takes a single character, so a word after "@" is scanned as a token of its own.
void TJavaHighlighter::InvalidProc() {
  tokenID_ = Invalid;
  ++run_;
}

// ---- the main window's Java highlighter --------------------------------------------------

std::unique_ptr<TCustomHighlighter> CreateJAVA() {
  // Attributes not named here keep what the constructor gave them; the caller owns the result.
  auto h = std::make_unique<TJavaHighlighter>();
  h->CommentAttri()->SetForeground(clGray);
  h->IdentifierAttri()->SetForeground(clPurple);
  h->InvalidAttri()->SetForeground(clRed);
  h->SymbolAttri()->SetForeground(clTeal);
  h->SetDefaultFilter("Java Files (*.java)|*.java");
  return h;
}

}  // namespace quill
