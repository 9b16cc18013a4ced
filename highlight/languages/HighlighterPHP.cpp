#include "highlight/languages/HighlighterPHP.h"

#include <array>

#include "highlight/languages/Languages.h"

namespace quill {

namespace {

constexpr int kSlotCount = 207;

// The keywords; letter case is ignored when a word is compared with them.
// clang-format off
constexpr const char* kKeywords[] = {
    "__FILE__", "__LINE__", "and", "array", "break", "case", "cfunction", "class", "const",
    "continue", "default", "die", "do", "double", "echo", "else", "elseif", "empty", "endfor",
    "endif", "endswitch", "endwhile", "eval", "exit", "extends", "false", "float", "for",
    "function", "global", "highlight_file", "highlight_string", "if", "include", "int", "integer",
    "isset", "list", "new", "object", "old_function", "or", "print", "real", "require", "return",
    "show_source", "static", "string", "switch", "true", "unset", "var", "while", "xor",
};
// clang-format on

const TLetterTables gTables = CaseBlindWordTables();

const TWordValues gWordValues = WordValues(gTables);

// The characters a number runs on with after its first digit.
std::array<bool, 256> MakeNumberChars() {
  std::array<bool, 256> t{};
  for (unsigned char c : std::string_view("0123456789.-ABCDEFabcdefLlXx")) t[c] = true;
  return t;
}

const std::array<bool, 256> gNumberChars = MakeNumberChars();

const TCharSet& PHPIdentifierChars() {
  static const TCharSet set = Latin1WordChars("_");
  return set;
}

constexpr std::string_view kKindNames[] = {"Comment", "Identifier", "InvalidSymbol", "Key",
                                           "Null",    "Number",     "Space",         "String",
                                           "Symbol",  "Unknown",    "Variable"};

// The blanks a space run is made of: every control character and the space, except the
// line breaks and NUL.
bool IsBlank(unsigned char c) {
  return c >= 1 && c <= 32 && c != 10 && c != 13;
}

std::unique_ptr<TCustomHighlighter> CreateDefault() {
  return std::make_unique<TPHPHighlighter>();
}

const THighlighterClass kClass = {"TPHPHighlighter", &TPHPHighlighter::ClassLanguageName,
                                  &CreateDefault};
const bool gRegistered = (RegisterHighlighter(&kClass), true);

}  // namespace

const TLetterTables& TPHPHighlighter::Tables() {
  return gTables;
}

int32_t TPHPHighlighter::KeywordHash(const char* word, int& comparedLength) {
  return LetterSumHash(word, 1 << 30, gTables.IdentifierTable, gTables.LetterValues,
                       comparedLength);
}

std::span<const char* const> TPHPHighlighter::Keywords() {
  return kKeywords;
}

TPHPHighlighter::TPHPHighlighter() : fKeywords(kSlotCount, Identifier) {
  (void)gRegistered;
  fCommentAttri = AddAttribute("Comment");
  fCommentAttri->SetStyle(fsItalic);
  fIdentifierAttri = AddAttribute("Identifier");
  fInvalidSymbolAttri = AddAttribute("Invalid symbol");
  fKeyAttri = AddAttribute("Reserved word");
  fKeyAttri->SetStyle(fsBold);
  fNumberAttri = AddAttribute("Number");
  fSpaceAttri = AddAttribute("Space");
  fStringAttri = AddAttribute("String");
  fSymbolAttri = AddAttribute("Symbol");
  fVariableAttri = AddAttribute("Variable");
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
    Proc p = &TPHPHighlighter::UnknownProc;  // \ ` 127..255
    if (c == 0)
      p = &TPHPHighlighter::NullProc;
    else if (c == 10)
      p = &TPHPHighlighter::LFProc;
    else if (c == 13)
      p = &TPHPHighlighter::CRProc;
    else if (c <= 32)
      p = &TPHPHighlighter::SpaceProc;
    else if ((c >= 'A' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z'))
      p = &TPHPHighlighter::IdentProc;
    else if (c >= '0' && c <= '9')
      p = &TPHPHighlighter::NumberProc;
    else {
      switch (c) {
        case '$':
          p = &TPHPHighlighter::VariableProc;
          break;
        case '\'':
          p = &TPHPHighlighter::SingleQuoteProc;
          break;
        case '"':
          p = &TPHPHighlighter::DoubleQuoteProc;
          break;
        case '#':
          p = &TPHPHighlighter::HashCommentProc;
          break;
        case '/':
          p = &TPHPHighlighter::SlashProc;
          break;
        case '@':
          p = &TPHPHighlighter::InvalidSymbolProc;
          break;
        case '!':
        case '%':
        case '*':
        case '^':
          p = &TPHPHighlighter::SymbolEqualProc;
          break;
        case '&':
          p = &TPHPHighlighter::AndProc;
          break;
        case '+':
          p = &TPHPHighlighter::PlusProc;
          break;
        case '-':
          p = &TPHPHighlighter::MinusProc;
          break;
        case '|':
          p = &TPHPHighlighter::OrProc;
          break;
        case '=':
          p = &TPHPHighlighter::EqualProc;
          break;
        case '>':
          p = &TPHPHighlighter::GreaterProc;
          break;
        case '<':
          p = &TPHPHighlighter::LowerProc;
          break;
        case '(':
        case ')':
        case '[':
        case ']':
        case '{':
        case '}':
        case ',':
        case '.':
        case ':':
        case ';':
        case '?':
        case '~':
          p = &TPHPHighlighter::SingleSymbolProc;
          break;
        default:
          break;
      }
    }
    fProcTable[c] = p;
  }
  fState = InCode;
  SetDefaultFilter("PHP Files (*.php,*.php3,*.phtml,*.inc)|*.php;*.php3;*.phtml;*.inc");
}

const TCharSet& TPHPHighlighter::IdentifierChars() const {
  return PHPIdentifierChars();
}

std::string_view TPHPHighlighter::TokenKindName(int kind) const {
  return kind >= 0 && kind < static_cast<int>(std::size(kKindNames)) ? kKindNames[kind] : "?";
}

THighlighterAttributes* TPHPHighlighter::TokenAttribute() const {
  switch (fTokenID) {
    case Comment:
      return fCommentAttri;
    case Identifier:
    case Unknown:
      return fIdentifierAttri;
    case InvalidSymbol:
      return fInvalidSymbolAttri;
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
    case Variable:
      return fVariableAttri;
    default:
      return nullptr;
  }
}

void TPHPHighlighter::NextToken() {
  fTokenPos = fRun;
  switch (fState) {
    case InSingleQuotedString:
      StringContinueProc('\'');
      break;
    case InDoubleQuotedString:
      StringContinueProc('"');
      break;
    case InComment:
      CommentContinueProc();
      break;
    default:
      fState = InCode;
      (this->*fProcTable[RunChar()])();
      break;
  }
}

int TPHPHighlighter::KeywordKind(int wordStart) {
  fToIdent = wordStart;
  // The walk needs no bound: the line's NUL terminator ends every word.
  int32_t h = TerminatedLetterSum(fLine.data() + wordStart, gWordValues, fStringLen);
  if (h < 0 || h >= kSlotCount) return Identifier;
  const TKeywordEntry* e = fKeywords.Find(h, fLine.data() + wordStart, fStringLen,
                                          TKeywordCompare::Value, gTables.LetterValues.data());
  return e ? e->kind : fKeywords.DefaultKind();
}

// ---- character dispatch ------------------------------------------------------------------

void TPHPHighlighter::NullProc() {
  if (AtEnd(fRun)) {
    fTokenID = Null;  // the position stays
    return;
  }
  // A NUL byte inside a line is no line end but a character without a rule.
  fTokenID = Unknown;
  ++fRun;
}

void TPHPHighlighter::LFProc() {
  fTokenID = Space;
  ++fRun;
}

void TPHPHighlighter::CRProc() {
  fTokenID = Space;
  ++fRun;
  if (CharAt(fRun) == 10) ++fRun;
}

void TPHPHighlighter::SpaceProc() {
  fTokenID = Space;
  ++fRun;
  while (IsBlank(RunChar())) ++fRun;
}

void TPHPHighlighter::IdentProc() {
  fTokenID = KeywordKind(fRun);
  fRun += fStringLen;
  while (gTables.IdentifierTable[RunChar()]) ++fRun;
}

// Digits, dots, hexadecimal letters, "L", "x" and even a minus run on, so "3-2" and "12abc"
// are one number each; ".." ends a number.
void TPHPHighlighter::NumberProc() {
  fTokenID = Number;
  ++fRun;
  for (;;) {
    unsigned char c = RunChar();
    if (!gNumberChars[c]) return;
    if (c == '.' && CharAt(fRun + 1) == '.') return;
    ++fRun;
  }
}

// "$" and the name after it; a "$" without a name is a variable on its own ("$$a" is "$" and
// "$a").
void TPHPHighlighter::VariableProc() {
  fTokenID = Variable;
  ++fRun;
  while (gTables.IdentifierTable[RunChar()]) ++fRun;
}

void TPHPHighlighter::SingleQuoteProc() {
  ScanString('\'', InSingleQuotedString);
}

void TPHPHighlighter::DoubleQuoteProc() {
  ScanString('"', InDoubleQuotedString);
}

// A string runs to its closing quote, over any number of lines; "\" before the quote or
// before another "\" makes a pair that does not end it.
void TPHPHighlighter::ScanString(unsigned char quote, uint8_t state) {
  fTokenID = String;
  fState = state;
  for (;;) {
    if (AtEnd(fRun)) break;
    unsigned char c = static_cast<unsigned char>(fLine[fRun]);
    if (c == 10 || c == 13) break;
    unsigned char next = CharAt(fRun + 1);
    if (c == '\\' && (next == quote || next == '\\'))
      fRun += 2;
    else
      ++fRun;
    if (CharAt(fRun) == quote) break;
  }
  if (!AtEnd(fRun) && static_cast<unsigned char>(fLine[fRun]) == quote) {
    fState = InCode;
    ++fRun;
  }
}

void TPHPHighlighter::StringContinueProc(unsigned char quote) {
  if (AtEnd(fRun)) {
    fTokenID = Null;
    return;
  }
  unsigned char c = static_cast<unsigned char>(fLine[fRun]);
  if (c == 10 || c == 13) {
    // A line break inside the string is white space; the string goes on after it.
    if (c == 10)
      LFProc();
    else
      CRProc();
    return;
  }
  fTokenID = String;
  while (!AtEnd(fRun)) {
    c = static_cast<unsigned char>(fLine[fRun]);
    if (c == 10 || c == 13) return;
    if (c == '\\') {
      unsigned char next = CharAt(fRun + 1);
      if (next == quote || next == '\\') {
        fRun += 2;
        continue;
      }
    }
    ++fRun;
    if (c == quote) {
      fState = InCode;
      return;
    }
  }
}

void TPHPHighlighter::ScanToLineBreak() {
  fRun = LineBreakFrom(fRun);
}

void TPHPHighlighter::HashCommentProc() {
  fTokenID = Comment;
  ++fRun;
  ScanToLineBreak();
}

void TPHPHighlighter::ScanCommentBody() {
  if (SkipBlockCommentBody()) fState = InCode;
}

void TPHPHighlighter::SlashProc() {
  unsigned char next = CharAt(fRun + 1);
  if (next == '*') {
    // The search for "*/" starts after "/*", so "/*/" stays open.
    fTokenID = Comment;
    fState = InComment;
    fRun += 2;
    ScanCommentBody();
  } else if (next == '/') {
    fTokenID = Comment;
    fRun += 2;
    ScanToLineBreak();
  } else {
    SymbolWithSecond("=");
  }
}

void TPHPHighlighter::CommentContinueProc() {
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
  fTokenID = Comment;
  ScanCommentBody();
}

void TPHPHighlighter::InvalidSymbolProc() {
  fTokenID = InvalidSymbol;
  ++fRun;
}

void TPHPHighlighter::UnknownProc() {
  fTokenID = Unknown;
  ++fRun;
}

void TPHPHighlighter::SymbolWithSecond(std::string_view seconds) {
  fTokenID = Symbol;
  ++fRun;
  unsigned char c = CharAt(fRun);
  if (c != 0 && seconds.find(static_cast<char>(c)) != std::string_view::npos) ++fRun;
}

void TPHPHighlighter::SymbolEqualProc() {
  SymbolWithSecond("=");
}
void TPHPHighlighter::AndProc() {
  SymbolWithSecond("&=");
}
void TPHPHighlighter::PlusProc() {
  SymbolWithSecond("+=");
}
void TPHPHighlighter::MinusProc() {
  SymbolWithSecond("-=>");
}
void TPHPHighlighter::OrProc() {
  SymbolWithSecond("|=");
}
void TPHPHighlighter::EqualProc() {
  SymbolWithSecond("=>");
}
void TPHPHighlighter::GreaterProc() {
  SymbolWithSecond("=>");
}

void TPHPHighlighter::LowerProc() {
  fTokenID = Symbol;
  if (CharAt(fRun + 1) == '<' && CharAt(fRun + 2) == '=')
    fRun += 3;
  else if (CharAt(fRun + 1) == '<' || CharAt(fRun + 1) == '=')
    fRun += 2;
  else
    ++fRun;
}

void TPHPHighlighter::SingleSymbolProc() {
  fTokenID = Symbol;
  ++fRun;
}

// ---- the main window's PHP highlighter ---------------------------------------------------

std::unique_ptr<TCustomHighlighter> CreatePHP() {
  auto h = std::make_unique<TPHPHighlighter>();
  h->CommentAttri()->SetForeground(clGray);
  h->IdentifierAttri()->SetForeground(clNavy);
  h->KeyAttri()->SetForeground(clPurple);
  h->SymbolAttri()->SetForeground(clTeal);
  h->VariableAttri()->SetForeground(clBlue);
  h->SetDefaultFilter("PHP Files (*.php,*.php3,*.phtml,*.inc)|*.php;*.php3;*.phtml;*.inc");
  return h;
}

}  // namespace quill
