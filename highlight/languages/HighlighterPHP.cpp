#include "highlight/languages/HighlighterPHP.h"

#include "highlight/languages/Languages.h"

namespace quill {

namespace {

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

// Computed from gTables, which therefore has to be defined above it.
const TWordValues gWordValues = WordValues(gTables);

// The order has to follow TokenKindOrdinal, because TokenKindName uses the kind as the index.
constexpr std::string_view kKindNames[] = {"Comment", "Identifier", "InvalidSymbol", "Key",
                                           "Null",    "Number",     "Space",         "String",
                                           "Symbol",  "Unknown",    "Variable"};

// Initializing this constant registers the class under the given name; the value itself is not
// used further.
const bool gRegistered = RegisterLanguage<TPHPHighlighter>("TPHPHighlighter");

}  // namespace

const TLetterTables& TPHPHighlighter::Tables() {
  return gTables;
}

const TWordValues& TPHPHighlighter::WordSums() {
  return gWordValues;
}

std::span<const char* const> TPHPHighlighter::Keywords() {
  return kKeywords;
}

TPHPHighlighter::TPHPHighlighter() {
  (void)gRegistered;
  invalidSymbolAttri_ = AddAttribute("Invalid symbol");
  variableAttri_ = AddAttribute("Variable");
  BindWithRoles();

  AddKeywords(kKeywords, Key);
  keywords_.Finish();

  // Has to come before the other dispatch calls, which overwrite its entries. Bytes from 127 up
  // get no other routine, so they are Unknown and do not start an identifier.
  DispatchLineChars(&TPHPHighlighter::UnknownProc);  // \ ` 127..255
  Dispatch("$", &TPHPHighlighter::VariableProc);
  Dispatch("'", &TPHPHighlighter::SingleQuoteProc);
  Dispatch("\"", &TPHPHighlighter::DoubleQuoteProc);
  Dispatch("#", &TPHPHighlighter::HashCommentProc);
  Dispatch("/", &TPHPHighlighter::SlashProc);
  Dispatch("@", &TPHPHighlighter::InvalidSymbolProc);
  Dispatch("!%*^", &TPHPHighlighter::SymbolEqualProc);
  Dispatch("&", &TPHPHighlighter::AndProc);
  Dispatch("+", &TPHPHighlighter::PlusProc);
  Dispatch("-", &TPHPHighlighter::MinusProc);
  Dispatch("|", &TPHPHighlighter::OrProc);
  Dispatch("=", &TPHPHighlighter::EqualProc);
  Dispatch(">", &TPHPHighlighter::GreaterProc);
  Dispatch("<", &TPHPHighlighter::ShiftLowerProc);
  Dispatch("()[]{},.:;?~", &TPHPHighlighter::SingleSymbolProc);
  DispatchIf([](int c) { return c >= '0' && c <= '9'; }, &TPHPHighlighter::NumberProc);
  DispatchIf([](int c) { return (c >= 'A' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z'); },
             &TPHPHighlighter::IdentProc);
  SetDefaultFilter("PHP Files (*.php,*.php3,*.phtml,*.inc)|*.php;*.php3;*.phtml;*.inc");
}

// The lower bound is tested too, since a negative kind would index before the table.
std::string_view TPHPHighlighter::TokenKindName(int kind) const {
  return kind >= 0 && kind < static_cast<int>(std::size(kKindNames)) ? kKindNames[kind] : "?";
}

// Unknown characters are drawn like identifiers, while "@" has an attribute of its own. Null falls
// to the default and has none.
THighlighterAttributes* TPHPHighlighter::TokenAttribute() const {
  switch (tokenID_) {
    case Comment:
      return commentAttri_;
    case Identifier:
    case Unknown:
      return identifierAttri_;
    case InvalidSymbol:
      return invalidSymbolAttri_;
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
    case Variable:
      return variableAttri_;
    default:
      return nullptr;
  }
}

// A string or comment left open has to be continued before the table is consulted; otherwise its
// text would be scanned as code.
void TPHPHighlighter::NextToken() {
  tokenPos_ = run_;
  switch (state_) {
    case InSingleQuotedString:
      StringContinueProc('\'');
      break;
    case InDoubleQuotedString:
      StringContinueProc('"');
      break;
    case InComment:
      CommentContinue(Comment);
      break;
    default:
      state_ = InCode;
      (this->*procTable_[RunChar()])();
      break;
  }
}

// ---- character dispatch ------------------------------------------------------------------

void TPHPHighlighter::NumberProc() {
  tokenID_ = Number;
  ++run_;
  NumberTail();
}

// "$" and the name after it; a "$" without a name is a variable on its own ("$$a" is "$" and
// "$a").
void TPHPHighlighter::VariableProc() {
  // The name is not looked up among the keywords, so "$class" is one variable although "class" is
  // a keyword.
  tokenID_ = Variable;
  ++run_;
  while (gTables.IdentifierTable[RunChar()]) ++run_;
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
  // The state is set before the scan, so that leaving the loop at a line end or at the end of the
  // text keeps the string open for the next call.
  tokenID_ = String;
  state_ = state;
  // The first pass steps over the opening quote, and the test for the closing one comes after each
  // step. In '' the second quote is thus found at once, and in '\\' the pair is skipped as a
  // whole, so the last quote closes the string.
  for (;;) {
    if (AtEnd(run_)) break;
    unsigned char c = static_cast<unsigned char>(line_[run_]);
    if (c == 10 || c == 13) break;
    unsigned char next = CharAt(run_ + 1);
    if (c == '\\' && (next == quote || next == '\\'))
      run_ += 2;
    else
      ++run_;
    if (CharAt(run_) == quote) break;
  }
  // The loop also stops at line ends, so the quote is tested again before the string is closed.
  if (!AtEnd(run_) && static_cast<unsigned char>(line_[run_]) == quote) {
    state_ = InCode;
    ++run_;
  }
}

// Unlike ScanString, this starts inside the string: a quote as the first character closes it. The
// line end is handled first, as a token apart from the string's text.
void TPHPHighlighter::StringContinueProc(unsigned char quote) {
  if (TookLineEndInConstruct()) return;
  tokenID_ = String;
  while (!AtEnd(run_)) {
    unsigned char c = static_cast<unsigned char>(line_[run_]);
    if (c == 10 || c == 13) return;
    if (c == '\\') {
      unsigned char next = CharAt(run_ + 1);
      if (next == quote || next == '\\') {
        run_ += 2;
        continue;
      }
    }
    // Steps before the test, so the closing quote belongs to the string token. A "\" that starts
    // no pair is passed here as an ordinary character.
    ++run_;
    if (c == quote) {
      state_ = InCode;
      return;
    }
  }
}

// The marker is one character long here, against two for "//".
void TPHPHighlighter::HashCommentProc() {
  LineCommentFrom(1);
}

void TPHPHighlighter::SlashProc() {
  unsigned char next = CharAt(run_ + 1);
  if (next == '*') {
    // The search for "*/" starts after "/*", so "/*/" stays open.
    tokenID_ = Comment;
    state_ = InComment;
    run_ += 2;
    ScanCommentBody();
  } else if (next == '/') {
    LineCommentFrom(2);
  } else {
    SymbolWithSecond("=");
  }
}

void TPHPHighlighter::InvalidSymbolProc() {
  tokenID_ = InvalidSymbol;
  ++run_;
}

// The argument lists the second characters that may join the first: "--", "-=" and "->".
void TPHPHighlighter::MinusProc() {
  SymbolWithSecond("-=>");
}
// Joins "==" and the array arrow "=>".
void TPHPHighlighter::EqualProc() {
  SymbolWithSecond("=>");
}
// Joins ">=" and ">>".
void TPHPHighlighter::GreaterProc() {
  SymbolWithSecond("=>");
}

// ---- the main window's PHP highlighter ---------------------------------------------------

std::unique_ptr<TCustomHighlighter> CreatePHP() {
  // Sets the colours of five attributes; the others, such as those for strings and numbers, stay
  // as constructed.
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
