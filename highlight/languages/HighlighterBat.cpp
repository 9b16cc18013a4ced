#include "highlight/languages/HighlighterBat.h"

#include "highlight/languages/CaseBlindSlotLookup.h"
#include "highlight/languages/Languages.h"

namespace quill {

namespace {

using B = TBatHighlighter;

// Each keyword in the slot its letters sum to; they compare without regard to case.
constexpr B::SlotKeyword kKeywords[] = {
    {7, "cd"},     {15, "if"},    {19, "do"},          {21, "del"},   {23, "in"},    {27, "off"},
    {28, "call"},  {29, "on"},    {31, "echo"},        {34, "cls"},   {39, "for"},   {44, "set"},
    {49, "not"},   {57, "goto"},  {59, "copy"},        {62, "shift"}, {62, "pause"}, {66, "title"},
    {77, "exist"}, {78, "start"}, {130, "errorlevel"},
};

constexpr std::string_view kKindNames[] = {
    "Comment", "Identifier", "Key", "Null", "Number", "Space", "Unknown", "Variable",
};

const TLetterTables gTables = CaseBlindWordTables();

// Character classes of the scanner, filled once with the letter tables.
struct TBatClasses {
  std::array<bool, 256> NumberTail{};  // 0..9 and "."
  std::array<bool, 256> Digit{};
};

TBatClasses MakeClasses() {
  TBatClasses k;
  for (int c = 0; c < 256; ++c) {
    k.Digit[c] = c >= '0' && c <= '9';
    k.NumberTail[c] = k.Digit[c] || c == '.';
  }
  return k;
}

const TBatClasses gClasses = MakeClasses();

const bool gRegistered = RegisterLanguage<TBatHighlighter>("TBatHighlighter");

}  // namespace

const TLetterTables& TBatHighlighter::Tables() {
  return gTables;
}

std::span<const TBatHighlighter::SlotKeyword> TBatHighlighter::Keywords() {
  return kKeywords;
}

TBatHighlighter::TBatHighlighter() {
  (void)gRegistered;
  commentAttri_ = AddAttribute("Comment");
  commentAttri_->SetForeground(clNavy);
  commentAttri_->SetStyle(fsItalic);
  identifierAttri_ = AddAttribute("Identifier");
  keyAttri_ = AddAttribute("Key");
  keyAttri_->SetStyle(fsBold);
  numberAttri_ = AddAttribute("Number");
  numberAttri_->SetForeground(clBlue);
  spaceAttri_ = AddAttribute("Space");
  variableAttri_ = AddAttribute("Variable");
  variableAttri_->SetForeground(clGreen);
  BindAttributes();
  // Batch files have no strings and no symbols.
  SetAttributeRoles({.comment = commentAttri_,
                     .identifier = identifierAttri_,
                     .keyword = keyAttri_,
                     .whitespace = spaceAttri_});

  DispatchLineChars(&B::UnknownProc);  // punctuation, 127..255
  Dispatch(":", &B::ColonProc);
  Dispatch("%", &B::VariableProc);
  DispatchIf([](int c) { return c >= '0' && c <= '9'; }, &B::NumberProc);
  DispatchIf([](int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; },
             &B::IdentProc);
  DispatchIf([](int c) { return c == 'R' || c == 'r'; }, &B::RemProc);
  SetDefaultFilter("MS-DOS Batch Files (*.bat;*.cmd)|*.bat;*.cmd");
}

std::string_view TBatHighlighter::TokenKindName(int kind) const {
  return kind >= 0 && kind < static_cast<int>(std::size(kKindNames)) ? kKindNames[kind] : "?";
}

THighlighterAttributes* TBatHighlighter::TokenAttribute() const {
  switch (tokenID_) {
    case Comment:
      return commentAttri_;
    case Identifier:
    case Unknown:
      return identifierAttri_;
    case Key:
      return keyAttri_;
    case Number:
      return numberAttri_;
    case Space:
      return spaceAttri_;
    case Variable:
      return variableAttri_;
    default:
      return nullptr;
  }
}

void TBatHighlighter::NextToken() {
  tokenPos_ = run_;
  // The most frequent routines are called directly, so that they are inlined here.
  RunProc<&B::UnknownProc, &B::SpaceProc, &B::IdentProc>(procTable_[CharAt(run_)]);
}

// ---- character dispatch ------------------------------------------------------------------

void TBatHighlighter::IdentProc() {
  tokenID_ = KeywordKind(run_);
  run_ += stringLen_;
}

void TBatHighlighter::RemProc() {
  // "REM" in any case, followed by a blank, a control character or the line's end.
  const unsigned char e = CharAt(run_ + 1);
  const unsigned char m = CharAt(run_ + 2);
  if ((e == 'E' || e == 'e') && (m == 'M' || m == 'm') && CharAt(run_ + 3) < 33) {
    tokenID_ = Comment;
    run_ = LineBreakFrom(run_ + 3);
    return;
  }
  IdentProc();
}

void TBatHighlighter::NumberProc() {
  tokenID_ = Number;
  const unsigned char* p = At(run_ + 1);
  while (gClasses.NumberTail[*p]) ++p;
  run_ = PosOf(p);
}

void TBatHighlighter::VariableProc() {
  tokenID_ = Variable;  // %1; each "%" of %PATH% or %%a on its own
  const unsigned char* p = At(run_ + 1);
  while (gClasses.Digit[*p]) ++p;
  run_ = PosOf(p);
}

void TBatHighlighter::ColonProc() {
  ++run_;
  if (CharAt(run_) == ':') {
    tokenID_ = Comment;
    run_ = LineBreakFrom(run_ + 1);
    return;
  }
  tokenID_ = Identifier;  // the ":" of a label; the label's name is a word of its own
}

// ---- the main window's batch-file highlighter --------------------------------------------

std::unique_ptr<TCustomHighlighter> CreateBAT() {
  auto h = std::make_unique<TBatHighlighter>();
  h->CommentAttri()->SetForeground(clGray);
  h->IdentifierAttri()->SetForeground(clBlue);
  h->KeyAttri()->SetForeground(clPurple);
  h->NumberAttri()->SetForeground(clBlack);
  h->SetDefaultFilter("MS-DOS Batch Files (*.bat;*.cmd)|*.bat;*.cmd");
  return h;
}

}  // namespace quill
