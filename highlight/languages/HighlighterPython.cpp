#include "highlight/languages/HighlighterPython.h"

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

constexpr std::string_view kKindNames[] = {
    "Comment", "Identifier", "Key", "Null", "Number", "Space", "String", "Symbol", "Unknown",
};

const TLetterTables gTables = CaseBlindWordTables();

// Character classes of the scanner, filled once with the letter tables.
struct TPythonClasses {
  std::array<bool, 256> Blank{};       // 1..9, 11, 12, 14..32
  std::array<bool, 256> LineBreak{};   // NUL, LF, CR
  std::array<bool, 256> NumberTail{};  // 0..9, E, e, "."
  std::array<bool, 256> HexDigit{};
};

TPythonClasses MakeClasses() {
  TPythonClasses k;
  for (int c = 0; c < 256; ++c) {
    k.Blank[c] = c >= 1 && c <= 32 && c != 10 && c != 13;
    k.LineBreak[c] = c == 0 || c == 10 || c == 13;
    k.NumberTail[c] = (c >= '0' && c <= '9') || c == 'E' || c == 'e' || c == '.';
    k.HexDigit[c] = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
  }
  return k;
}

const TPythonClasses gClasses = MakeClasses();

const TCharSet& PythonIdentifierChars() {
  static const TCharSet set = Latin1WordChars("_");
  return set;
}

std::unique_ptr<TCustomHighlighter> CreateDefault() {
  return std::make_unique<TPythonHighlighter>();
}

const THighlighterClass kClass = {"TPythonHighlighter", &TPythonHighlighter::ClassLanguageName,
                                  &CreateDefault};
const bool gRegistered = (RegisterHighlighter(&kClass), true);

}  // namespace

const TLetterTables& TPythonHighlighter::Tables() {
  return gTables;
}

std::span<const TPythonHighlighter::SlotKeyword> TPythonHighlighter::Keywords() {
  return kKeywords;
}

int32_t TPythonHighlighter::KeywordHash(const char* word, int limit, int& comparedLength) {
  // A 64-bit sum cannot overflow for any line length; past the last slot the word cannot be
  // a keyword.
  const unsigned char* p = reinterpret_cast<const unsigned char*>(word);
  int64_t hash = 0;
  int i = 0;
  while (i < limit && gTables.IdentifierTable[p[i]]) hash += gTables.LetterValues[p[i++]];
  comparedLength = i;
  return hash < kSlotCount ? static_cast<int32_t>(hash) : kSlotCount;
}

TPythonHighlighter::TPythonHighlighter() : fKeywords(kSlotCount, Identifier) {
  (void)gRegistered;
  fCommentAttri = AddAttribute("Comment");
  fCommentAttri->SetForeground(clTeal);
  fCommentAttri->SetStyle(fsItalic);
  fIdentifierAttri = AddAttribute("Identifier");
  fKeyAttri = AddAttribute("Reserved word");
  fKeyAttri->SetStyle(fsBold);
  fNumberAttri = AddAttribute("Number");
  fNumberAttri->SetForeground(clBlue);
  fSpaceAttri = AddAttribute("Space");
  fStringAttri = AddAttribute("String");
  fStringAttri->SetForeground(clBlue);
  fSymbolAttri = AddAttribute("Symbol");
  BindAttributes();
  // Python gives no attribute for the identifier and string roles.
  SetAttributeRoles({.comment = fCommentAttri,
                     .keyword = fKeyAttri,
                     .whitespace = fSpaceAttri,
                     .symbol = fSymbolAttri});

  for (const SlotKeyword& k : kKeywords) fKeywords.Add(k.slot, k.word, Key);
  fKeywords.Finish();

  for (int c = 0; c < 256; ++c) {
    Proc p = &Y::UnknownProc;  // ! % ? \ ` | ~ 127..255
    if (c == 0)
      p = &Y::NullProc;
    else if (c == 10)
      p = &Y::LineFeedProc;
    else if (c == 13)
      p = &Y::CarriageReturnProc;
    else if (c <= 32)
      p = &Y::SpaceProc;
    else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_')
      p = &Y::IdentProc;
    else if (c >= '0' && c <= '9')
      p = &Y::NumberProc;
    else {
      switch (c) {
        case '#':
          p = &Y::CommentProc;
          break;
        case '$':
          p = &Y::HexProc;
          break;
        case '"':
          p = &Y::DoubleQuoteProc;
          break;
        case '\'':
          p = &Y::SingleQuoteProc;
          break;
        case '.':
          p = &Y::PointProc;
          break;
        case '<':
          p = &Y::LowerProc;
          break;
        case '>':
          p = &Y::GreaterProc;
          break;
        case '&':
        case '(':
        case ')':
        case '*':
        case '+':
        case ',':
        case '-':
        case '/':
        case ':':
        case ';':
        case '=':
        case '@':
        case '[':
        case ']':
        case '^':
        case '{':
        case '}':
          p = &Y::SingleSymbolProc;
          break;
        default:
          break;
      }
    }
    fProcTable[c] = p;
  }
  fState = InCode;
  SetDefaultFilter("Python Files (*.py)|*.py");
}

const TCharSet& TPythonHighlighter::IdentifierChars() const {
  return PythonIdentifierChars();
}

std::string_view TPythonHighlighter::TokenKindName(int kind) const {
  return kind >= 0 && kind < static_cast<int>(std::size(kKindNames)) ? kKindNames[kind] : "?";
}

bool TPythonHighlighter::IsLanguageKeyword(std::string_view word) const {
  int len = 0;
  int32_t h = KeywordHash(word.data(), static_cast<int>(word.size()), len);
  if (len != static_cast<int>(word.size())) return false;
  return fKeywords.Find(h, word.data(), len, TKeywordCompare::Value, gTables.LetterValues.data()) !=
         nullptr;
}

THighlighterAttributes* TPythonHighlighter::TokenAttribute() const {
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
    case Unknown:
      return fSymbolAttri;
    default:
      return nullptr;
  }
}

void TPythonHighlighter::NextToken() {
  fTokenPos = fRun;
  switch (fState) {
    case InTripleSingleQuoted:
      TripleStringEndProc('\'');
      break;
    case InTripleDoubleQuoted:
      TripleStringEndProc('"');
      break;
    default: {
      // The most frequent routines are called directly, so that they are inlined here.
      RunProc<&Y::IdentProc, &Y::SpaceProc, &Y::SingleSymbolProc>(fProcTable[CharAt(fRun)]);
      break;
    }
  }
}

int TPythonHighlighter::KeywordKind(int wordStart) {
  fToIdent = wordStart;
  // The line ends in a NUL byte, which no word takes: the walk needs no length bound.
  const unsigned char* p = At(wordStart);
  const unsigned char* q = p;
  int64_t hash = 0;
  while (gTables.IdentifierTable[*q]) hash += gTables.LetterValues[*q++];
  fStringLen = static_cast<int>(q - p);
  if (hash >= kSlotCount) return Identifier;
  const TKeywordEntry* e =
      fKeywords.Find(static_cast<int>(hash), fLine.data() + wordStart, fStringLen,
                     TKeywordCompare::Value, gTables.LetterValues.data());
  return e ? e->kind : Identifier;
}

// ---- character dispatch ------------------------------------------------------------------

void TPythonHighlighter::NullProc() {
  if (AtEnd(fRun)) {
    fTokenID = Null;  // the position stays
    return;
  }
  // A NUL byte inside a line is no line end: it is an unknown character like any other.
  fTokenID = Unknown;
  ++fRun;
}

void TPythonHighlighter::LineFeedProc() {
  fTokenID = Space;
  ++fRun;
}

void TPythonHighlighter::CarriageReturnProc() {
  fTokenID = Space;
  ++fRun;
  if (CharAt(fRun) == 10) ++fRun;
}

void TPythonHighlighter::SpaceProc() {
  fTokenID = Space;
  const unsigned char* p = At(fRun + 1);
  while (gClasses.Blank[*p]) ++p;  // the line's final NUL is no blank
  fRun = PosOf(p);
}

void TPythonHighlighter::UnknownProc() {
  fTokenID = Unknown;
  ++fRun;
}

void TPythonHighlighter::SingleSymbolProc() {
  fTokenID = Symbol;
  ++fRun;
}

void TPythonHighlighter::IdentProc() {
  fTokenID = KeywordKind(fRun);
  fRun += fStringLen;
  while (gTables.IdentifierTable[CharAt(fRun)]) ++fRun;
}

void TPythonHighlighter::NumberProc() {
  fTokenID = Number;
  const unsigned char* p = At(fRun + 1);
  // Digits, exponent letters and every "." that does not start "..": 1..2 is a range.
  while (gClasses.NumberTail[*p] && !(p[0] == '.' && p[1] == '.')) ++p;
  fRun = PosOf(p);
}

void TPythonHighlighter::HexProc() {
  fTokenID = Number;
  const unsigned char* p = At(fRun + 1);
  while (gClasses.HexDigit[*p]) ++p;
  fRun = PosOf(p);
}

void TPythonHighlighter::CommentProc() {
  fTokenID = Comment;
  fRun = LineBreakFrom(fRun + 1);
}

void TPythonHighlighter::PointProc() {
  fTokenID = Symbol;
  ++fRun;
  unsigned char c = CharAt(fRun);
  if (c == ')' || c == '.') ++fRun;
}

void TPythonHighlighter::LowerProc() {
  fTokenID = Symbol;
  ++fRun;
  unsigned char c = CharAt(fRun);
  if (c == '=' || c == '>') ++fRun;
}

void TPythonHighlighter::GreaterProc() {
  fTokenID = Symbol;
  ++fRun;
  if (CharAt(fRun) == '=') ++fRun;
}

void TPythonHighlighter::DoubleQuoteProc() {
  StringProc('"');
}

void TPythonHighlighter::SingleQuoteProc() {
  StringProc('\'');
}

void TPythonHighlighter::StringProc(unsigned char quote) {
  fTokenID = String;
  if (CharAt(fRun + 1) == quote && CharAt(fRun + 2) == quote) {
    fRun += 3;
    fState = quote == '"' ? InTripleDoubleQuoted : InTripleSingleQuoted;
    for (;;) {
      if (AtLineBreak(fRun)) return;  // continues on the next line
      if (TripleAt(fRun, quote)) {
        fRun += 3;
        fState = InCode;
        return;
      }
      ++fRun;
    }
  }
  // An ordinary string: no escapes, and it ends with its line.
  ++fRun;
  while (!AtLineBreak(fRun) && CharAt(fRun) != quote) ++fRun;
  if (!AtEnd(fRun)) ++fRun;  // the closing quote, or the LF or CR that ended the string
}

void TPythonHighlighter::TripleStringEndProc(unsigned char quote) {
  if (AtLineBreak(fRun)) {
    // The line end, or a line break: the token the dispatch gives; the string goes on.
    (this->*fProcTable[CharAt(fRun)])();
    return;
  }
  fTokenID = String;
  for (;;) {
    if (TripleAt(fRun, quote)) {
      fRun += 3;
      fState = InCode;
      return;
    }
    ++fRun;
    if (AtLineBreak(fRun)) return;
  }
}

// ---- the main window's Python highlighter ------------------------------------------------

std::unique_ptr<TCustomHighlighter> CreatePYTH() {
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
