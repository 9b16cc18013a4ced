#include "highlight/languages/HighlighterFortran.h"

#include "highlight/languages/Languages.h"

namespace quill {

namespace {

constexpr int kSlotCount = 146;
constexpr const char* kFilter = "Fortran Files (*.for)|*.for";

// Each word in the slot of its letter sum; "stucture" is a reserved spelling too.
constexpr TFortranHighlighter::TSlotKeyword kKeywords[] = {
    {15, "if"},          {19, "do"},         {23, "end"},          {26, "data"},
    {28, "call"},        {28, "case"},       {28, "read"},         {30, "map"},
    {36, "real"},        {38, "endif"},      {41, "else"},         {42, "enddo"},
    {47, "then"},        {47, "save"},       {48, "cycle"},        {50, "open"},
    {56, "elseif"},      {57, "while"},      {58, "exit"},         {59, "logical"},
    {61, "value"},       {63, "record"},     {64, "select"},       {66, "type"},
    {68, "include"},     {69, "allocate"},   {69, "default"},      {70, "stop"},
    {73, "union"},       {73, "common"},     {73, "format"},       {75, "write"},
    {77, "character"},   {77, "print"},      {78, "integer"},      {78, "deallocate"},
    {81, "interface"},   {82, "entry"},      {84, "allocatable"},  {88, "program"},
    {96, "return"},      {97, "parameter"},  {99, "external"},     {101, "continue"},
    {102, "function"},   {102, "dimension"}, {114, "equivalence"}, {127, "stucture"},
    {144, "subroutine"}, {145, "structure"},
};

constexpr std::string_view kKindNames[] = {"Comment", "Identifier", "Key",    "Null",   "Number",
                                           "Space",   "String",     "Symbol", "Unknown"};

const TLetterTables gTables = CaseBlindWordTables();
const TWordValues gWordValues = WordValues(gTables);

const TCharSet& FortranIdentifierChars() {
  static const TCharSet set = Latin1WordChars("_");
  return set;
}

bool IsRunSpace(unsigned char c) {
  return c != 0 && c != 10 && c != 13 && c <= 32;
}

unsigned char Upper(unsigned char c) {
  return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c;
}

std::unique_ptr<TCustomHighlighter> CreateDefault() {
  return std::make_unique<TFortranHighlighter>();
}

const THighlighterClass kClass = {"TFortranHighlighter", &TFortranHighlighter::ClassLanguageName,
                                  &CreateDefault};
const bool gRegistered = (RegisterHighlighter(&kClass), true);

}  // namespace

std::span<const TFortranHighlighter::TSlotKeyword> TFortranHighlighter::Keywords() {
  return kKeywords;
}

const TLetterTables& TFortranHighlighter::Tables() {
  return gTables;
}

int32_t TFortranHighlighter::KeywordHash(const char* word, int& length) {
  return LetterSumHash(word, 1 << 30, gTables.IdentifierTable, gTables.LetterValues, length);
}

TFortranHighlighter::TFortranHighlighter() : fKeywordSlots(kSlotCount, Identifier) {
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

  for (const TSlotKeyword& k : kKeywords) fKeywordSlots.Add(k.slot, k.word, Key);
  fKeywordSlots.Finish();

  for (int c = 0; c < 256; ++c) {
    Proc p = &TFortranHighlighter::UnknownProc;
    if (c == 0)
      p = &TFortranHighlighter::NullProc;
    else if (c == 10)
      p = &TFortranHighlighter::LFProc;
    else if (c == 13)
      p = &TFortranHighlighter::CRProc;
    else if (c <= 32)
      p = &TFortranHighlighter::SpaceProc;
    else if (c == 'C')
      p = &TFortranHighlighter::CapitalCProc;
    else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_')
      p = &TFortranHighlighter::IdentProc;
    else if (c >= '0' && c <= '9')
      p = &TFortranHighlighter::NumberProc;
    else {
      switch (c) {
        case '*':
          p = &TFortranHighlighter::StarProc;
          break;
        case '!':
          p = &TFortranHighlighter::CommentProc;
          break;
        case '\'':
        case '"':
          p = &TFortranHighlighter::StringProc;
          break;
        case '.':
          p = &TFortranHighlighter::DotProc;
          break;
        case '=':
          p = &TFortranHighlighter::EqualProc;
          break;
        case '<':
          p = &TFortranHighlighter::LowerProc;
          break;
        case '>':
          p = &TFortranHighlighter::GreaterProc;
          break;
        case '%':
        case '(':
        case ')':
        case '+':
        case ',':
        case '-':
        case '/':
        case ';':
          p = &TFortranHighlighter::SymbolProc;
          break;
        default:
          break;  // # $ & : ? @ [ \ ] ^ ` { | } ~ 127..255
      }
    }
    fProcTable[c] = p;
  }
  SetDefaultFilter(kFilter);
}

const TCharSet& TFortranHighlighter::IdentifierChars() const {
  return FortranIdentifierChars();
}

std::string_view TFortranHighlighter::TokenKindName(int kind) const {
  return kind >= 0 && kind < static_cast<int>(std::size(kKindNames)) ? kKindNames[kind] : "?";
}

THighlighterAttributes* TFortranHighlighter::TokenAttribute() const {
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

void TFortranHighlighter::NextToken() {
  fTokenPos = fRun;
  // Words, one-character symbols and blanks are most tokens: calling their routines directly
  // lets them be inlined and keeps the branch predictable; the table serves every other
  // character.
  RunProc<&TFortranHighlighter::IdentProc, &TFortranHighlighter::SymbolProc,
          &TFortranHighlighter::SpaceProc>(fProcTable[CharAt(fRun)]);
}

int TFortranHighlighter::KeywordKind(int wordStart) {
  fToIdent = fLine.data() + wordStart;
  // The walk needs no bound: the line's NUL terminator ends every word.
  int32_t h = TerminatedLetterSum(fToIdent, gWordValues, fStringLen);
  if (h < 0 || h >= kSlotCount) return Identifier;
  const TKeywordEntry* e = fKeywordSlots.Find(h, fToIdent, fStringLen, TKeywordCompare::Value,
                                              gTables.LetterValues.data());
  return e ? e->kind : fKeywordSlots.DefaultKind();
}

void TFortranHighlighter::NullProc() {
  if (AtEnd(fRun)) {
    fTokenID = Null;  // the position stays
    return;
  }
  // A NUL byte inside a line is not its end; it is a character no rule claims.
  UnknownProc();
}

void TFortranHighlighter::SpaceProc() {
  fTokenID = Space;
  ++fRun;
  while (IsRunSpace(CharAt(fRun))) ++fRun;
}

void TFortranHighlighter::LFProc() {
  fTokenID = Space;
  ++fRun;
}

void TFortranHighlighter::CRProc() {
  fTokenID = Space;
  ++fRun;
  if (CharAt(fRun) == 10) ++fRun;
}

// A capital "C" in the first column marks a fixed-form comment line; anywhere else it
// starts a word like any letter.
void TFortranHighlighter::CapitalCProc() {
  if (fRun == 0) {
    fTokenID = Comment;
    fRun = LineBreakFrom(fRun);
  } else {
    IdentProc();
  }
}

void TFortranHighlighter::IdentProc() {
  fTokenID = KeywordKind(fRun);
  fRun += fStringLen;
  while (gTables.IdentifierTable[CharAt(fRun)]) ++fRun;
}

void TFortranHighlighter::StarProc() {
  if (fRun == 0) {
    fTokenID = Comment;
    fRun = LineBreakFrom(fRun);
  } else {
    SymbolProc();
  }
}

void TFortranHighlighter::CommentProc() {
  fTokenID = Comment;
  ++fRun;
  fRun = LineBreakFrom(fRun);
}

void TFortranHighlighter::NumberProc() {
  fTokenID = Number;
  ++fRun;
  for (;;) {
    unsigned char c = CharAt(fRun);
    if ((c >= '0' && c <= '9') || c == 'E' || c == 'F' || c == 'X' || c == 'e' || c == 'f' ||
        c == 'x')
      ++fRun;
    else if (c == '.' && CharAt(fRun + 1) != '.')
      ++fRun;
    else
      break;
  }
}

// A quoted string without escapes, closed by the quote that opened it; one opened by three
// double quotes runs to the first double quote after them. It never leaves its line.
void TFortranHighlighter::StringProc() {
  fTokenID = String;
  const char q = fLine[fRun];
  if (q == '"' && CharAt(fRun + 1) == '"' && CharAt(fRun + 2) == '"') fRun += 2;
  const int len = LineLength();
  while (fRun < len) {
    char c = fLine[fRun];
    if (c == 10 || c == 13) break;
    ++fRun;
    if (fRun < len && fLine[fRun] == q) break;
  }
  if (fRun < len) ++fRun;
}

bool TFortranHighlighter::DottedWordFollows(std::string_view word) const {
  int p = fRun + 1;
  for (char w : word) {
    if (Upper(CharAt(p)) != static_cast<unsigned char>(w)) return false;
    ++p;
  }
  return CharAt(p) == '.';
}

void TFortranHighlighter::DotProc() {
  fTokenID = Symbol;
  const unsigned char next = Upper(CharAt(fRun + 1));
  if (next >= 'A' && next <= 'Z') {
    // The operator words, in the order they are tried, with the token length each gives.
    static constexpr struct {
      std::string_view word;
      int length;
    } kOperators[] = {{"GE", 4}, {"GT", 4},  {"LE", 4},  {"LT", 4},   {"NE", 4},   {"EQ", 4},
                      {"OR", 4}, {"AND", 5}, {"NOT", 5}, {"TRUE", 6}, {"FALSE", 7}};
    for (const auto& op : kOperators)
      if (DottedWordFollows(op.word)) {
        fRun += op.length;
        return;
      }
  }
  ++fRun;
}

void TFortranHighlighter::EqualProc() {
  fTokenID = Symbol;
  ++fRun;
  if (CharAt(fRun) == '=') ++fRun;
}

void TFortranHighlighter::LowerProc() {
  fTokenID = Symbol;
  ++fRun;
  if (CharAt(fRun) == '<') {
    ++fRun;
    if (CharAt(fRun) == '=') ++fRun;
  } else if (CharAt(fRun) == '=') {
    ++fRun;
  }
}

// ">" takes a following "=", then a following ">" with its own "=" (so ">=>=" is one
// symbol, as is ">>=").
void TFortranHighlighter::GreaterProc() {
  fTokenID = Symbol;
  ++fRun;
  if (CharAt(fRun) == '=') ++fRun;
  if (CharAt(fRun) == '>') {
    ++fRun;
    if (CharAt(fRun) == '=') ++fRun;
  }
}

void TFortranHighlighter::SymbolProc() {
  fTokenID = Symbol;
  ++fRun;
}

void TFortranHighlighter::UnknownProc() {
  fTokenID = Unknown;
  ++fRun;
}

// ---- the main window's Fortran highlighter -----------------------------------------------

std::unique_ptr<TCustomHighlighter> CreateFT() {
  auto h = std::make_unique<TFortranHighlighter>();
  h->CommentAttri()->SetForeground(clGray);
  h->IdentifierAttri()->SetForeground(clFuchsia);
  h->SymbolAttri()->SetForeground(clGreen);
  h->SetDefaultFilter(kFilter);
  return h;
}

}  // namespace quill
