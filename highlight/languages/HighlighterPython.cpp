/*
 * Splits Python source into coloured tokens, one line at a time. The constructor creates the
 * attributes and fills a table that maps a character to a scanning routine; NextToken runs the
 * routine for the character at run_, which sets tokenID_ and moves run_ past the token. Words are
 * looked up in a keyword table that ignores case. Only a triple-quoted string outlives its line:
 * state_ remembers which quote opened it, and the scan of the next line resumes from that state,
 * so lines have to be scanned in order or with the right state restored first.
 */
#include "highlight/languages/HighlighterPython.h"

#include "highlight/languages/CaseBlindSlotLookup.h"
#include "highlight/languages/Languages.h"

namespace quill {

namespace {

using Y = TPythonHighlighter;

// Each keyword in the slot its letters sum to; they compare without regard to case.
constexpr Y::SlotKeyword kKeywords[] = {
    {15, "Def"},   {15, "If"},      {21, "Del"},    {23, "In"},     {31, "Len"},
    {32, "Elif"},  {33, "Lambda"},  {37, "Break"},  {37, "Exec"},   {39, "For"},
    {41, "Else"},  {45, "Range"},   {49, "Global"}, {52, "Raise"},  {52, "From"},
    {54, "Class"}, {55, "Pass"},    {57, "While"},  {63, "Try"},    {73, "Except"},
    {77, "Print"}, {79, "Finally"}, {91, "Import"}, {96, "Return"}, {101, "Continue"},
};

const TLetterTables gTables = CaseBlindWordTables();

// Character classes of the scanner, filled once with the letter tables.
struct TPythonClasses {
  std::array<bool, 256> NumberTail{};  // 0..9, E, e, "."
  std::array<bool, 256> HexDigit{};
};

TPythonClasses MakeClasses() {
  TPythonClasses k;
  for (int c = 0; c < 256; ++c) {
    // A sign is not in this set, so 1.5e3 is one number while 1e-5 becomes three tokens: 1e, - and
    // 5.
    k.NumberTail[c] = (c >= '0' && c <= '9') || c == 'E' || c == 'e' || c == '.';
    k.HexDigit[c] = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
  }
  return k;
}

// Neither table accepts the NUL byte after the line, so loops that test only these tables still
// stop at the line end.
const TPythonClasses gClasses = MakeClasses();

const bool gRegistered = RegisterLanguage<TPythonHighlighter>("TPythonHighlighter");

}  // namespace

const TLetterTables& TPythonHighlighter::Tables() {
  return gTables;
}

// A slot is the sum of a word's letters with a as 1, b as 2 and so on: Def is 4 + 5 + 6 = 15 and
// shares its slot with If, 9 + 6. A new keyword needs its own sum as its slot, and kSlotCount has
// to stay above the largest, now 101 for Continue.
std::span<const TPythonHighlighter::SlotKeyword> TPythonHighlighter::Keywords() {
  return kKeywords;
}

TPythonHighlighter::TPythonHighlighter() {
  (void)gRegistered;
  commentAttri_ = AddAttribute("Comment");
  commentAttri_->SetForeground(clTeal);
  commentAttri_->SetStyle(fsItalic);
  identifierAttri_ = AddAttribute("Identifier");
  keyAttri_ = AddAttribute("Reserved word");
  keyAttri_->SetStyle(fsBold);
  numberAttri_ = AddAttribute("Number");
  numberAttri_->SetForeground(clBlue);
  spaceAttri_ = AddAttribute("Space");
  stringAttri_ = AddAttribute("String");
  stringAttri_->SetForeground(clBlue);
  symbolAttri_ = AddAttribute("Symbol");
  BindAttributes();
  // Python gives no attribute for the identifier and string roles.
  SetAttributeRoles({.comment = commentAttri_,
                     .keyword = keyAttri_,
                     .whitespace = spaceAttri_,
                     .symbol = symbolAttri_});

  // This comes first because it sets the fallback routine; the calls below replace it for the
  // characters that have a rule.
  DispatchLineChars(&Y::UnknownProc);  // ! % ? \ ` | ~ 127..255
  Dispatch("#", &Y::CommentProc);
  Dispatch("$", &Y::HexProc);
  Dispatch("\"", &Y::DoubleQuoteProc);
  Dispatch("'", &Y::SingleQuoteProc);
  Dispatch(".", &Y::PointProc);
  Dispatch("<", &Y::LowerProc);
  Dispatch(">", &Y::GreaterProc);
  Dispatch("&()*+,-/:;=@[]^{}", &Y::SingleSymbolProc);
  DispatchIf([](int c) { return c >= '0' && c <= '9'; }, &Y::NumberProc);
  DispatchIf([](int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; },
             &Y::IdentProc);
  state_ = InCode;
  SetDefaultFilter("Python Files (*.py)|*.py");
}

std::string_view TPythonHighlighter::TokenKindName(int kind) const {
  return PlainTokenKindName(kind);
}

THighlighterAttributes* TPythonHighlighter::TokenAttribute() const {
  return PlainTokenAttribute(*this, tokenID_, TUnknownLooks::LikeSymbol);
}

void TPythonHighlighter::NextToken() {
  tokenPos_ = run_;
  switch (state_) {
    case InTripleSingleQuoted:
      TripleStringEndProc('\'');
      break;
    case InTripleDoubleQuoted:
      TripleStringEndProc('"');
      break;
    default: {
      // The most frequent routines are called directly, so that they are inlined here.
      RunProc<&Y::IdentProc, &Y::SpaceProc, &Y::SingleSymbolProc>(procTable_[CharAt(run_)]);
      break;
    }
  }
}

// ---- character dispatch ------------------------------------------------------------------

void TPythonHighlighter::IdentProc() {
  // The lookup needs run_ on the word's first character, so it comes before run_ moves. The loop
  // then takes any identifier characters left after stringLen_.
  tokenID_ = KeywordKind(run_);
  run_ += stringLen_;
  while (gTables.IdentifierTable[CharAt(run_)]) ++run_;
}

void TPythonHighlighter::NumberProc() {
  tokenID_ = Number;
  // The dispatch has already checked the first digit. In 1..2 the walk stops at the first dot, so
  // the tokens are 1, then .. from PointProc, then 2.
  const unsigned char* p = At(run_ + 1);
  // Digits, exponent letters and every "." that does not start "..": 1..2 is a range.
  while (gClasses.NumberTail[*p] && !(p[0] == '.' && p[1] == '.')) ++p;
  run_ = PosOf(p);
}

void TPythonHighlighter::HexProc() {
  tokenID_ = Number;
  // A $ with no hexadecimal digit after it is still a number token, one character long.
  const unsigned char* p = At(run_ + 1);
  while (gClasses.HexDigit[*p]) ++p;
  run_ = PosOf(p);
}

void TPythonHighlighter::CommentProc() {
  tokenID_ = Comment;
  run_ = LineBreakFrom(run_ + 1);
}

void TPythonHighlighter::PointProc() {
  tokenID_ = Symbol;
  ++run_;
  unsigned char c = CharAt(run_);
  // Takes .. and .) as one symbol; a third dot starts a new token.
  if (c == ')' || c == '.') ++run_;
}

void TPythonHighlighter::LowerProc() {
  tokenID_ = Symbol;
  ++run_;
  unsigned char c = CharAt(run_);
  if (c == '=' || c == '>') ++run_;
}

void TPythonHighlighter::GreaterProc() {
  tokenID_ = Symbol;
  ++run_;
  if (CharAt(run_) == '=') ++run_;
}

void TPythonHighlighter::DoubleQuoteProc() {
  StringProc('"');
}

void TPythonHighlighter::SingleQuoteProc() {
  StringProc('\'');
}

void TPythonHighlighter::StringProc(unsigned char quote) {
  tokenID_ = String;
  // An empty string has no third quote, so it fails this test and is closed by the ordinary path
  // below.
  if (CharAt(run_ + 1) == quote && CharAt(run_ + 2) == quote) {
    run_ += 3;
    // Set before the text is scanned, so that the return at a line break leaves the string open
    // for the next line.
    state_ = quote == '"' ? InTripleDoubleQuoted : InTripleSingleQuoted;
    for (;;) {
      if (AtLineBreak(run_)) return;  // continues on the next line
      if (TripleAt(run_, quote)) {
        run_ += 3;
        state_ = InCode;
        return;
      }
      ++run_;
    }
  }
  // An ordinary string: no escapes, and it ends with its line.
  ++run_;
  while (!AtLineBreak(run_) && CharAt(run_) != quote) ++run_;
  if (!AtEnd(run_)) ++run_;  // the closing quote, or the LF or CR that ended the string
}

void TPythonHighlighter::TripleStringEndProc(unsigned char quote) {
  if (AtLineBreak(run_)) {
    // The line end, or a line break: the token the dispatch gives; the string goes on.
    (this->*procTable_[CharAt(run_)])();
    return;
  }
  // The character at run_ is known not to be a line break, so the loop looks for the closing
  // quotes first and tests for the line's end only after each step. A line that starts with the
  // three quotes therefore closes the string at once.
  tokenID_ = String;
  for (;;) {
    if (TripleAt(run_, quote)) {
      run_ += 3;
      state_ = InCode;
      return;
    }
    ++run_;
    if (AtLineBreak(run_)) return;
  }
}

// ---- the main window's Python highlighter ------------------------------------------------

std::unique_ptr<TCustomHighlighter> CreatePYTH() {
  // Only the colours change here: comments stay italic and reserved words stay bold, as the
  // constructor set them.
  auto h = std::make_unique<TPythonHighlighter>();
  h->CommentAttri()->SetForeground(clGray);
  h->IdentifierAttri()->SetForeground(clTeal);
  h->KeyAttri()->SetForeground(clBlue);
  h->NumberAttri()->SetForeground(clBlack);
  h->StringAttri()->SetForeground(clBlack);
  h->SymbolAttri()->SetForeground(clPurple);
  h->SetDefaultFilter("Python Files (*.py)|*.py");
  return h;
}

}  // namespace quill
