/*
 * Supplies the Fortran part of a scanner whose shared routines live in the dotted-word base:
 * reserved words, dotted operators, letter tables and two routines for comments. The tables are
 * filled while the program's globals are initialised, and the static accessors hand out those same
 * tables rather than copies. The constructor adds its own dispatch entries to the base's, and
 * CreateFT builds an instance with the main window's colours.
 */
#include "highlight/languages/HighlighterFortran.h"

#include "highlight/languages/Languages.h"

namespace quill {

namespace {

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

// The dotted operator words in the order they are tried.
constexpr std::string_view kDottedWords[] = {"GE", "GT",  "LE",  "LT",   "NE",   "EQ",
                                             "OR", "AND", "NOT", "TRUE", "FALSE"};

const TLetterTables gTables = CaseBlindWordTables();
// Reads gTables, so it must stay below it: globals of one source are initialised in the order they
// are defined.
const TWordValues gWordValues = WordValues(gTables);

const bool gRegistered = RegisterLanguage<TFortranHighlighter>("TFortranHighlighter");

}  // namespace

// A slot is the sum of letter values, a = 1 to z = 26: "if" is 9 + 6 = 15. The highest is 145, for
// "structure", so kSlotCount in the header is 146 and must grow with any higher sum.
std::span<const TFortranHighlighter::TSlotKeyword> TFortranHighlighter::Keywords() {
  return kKeywords;
}

const TLetterTables& TFortranHighlighter::Tables() {
  return gTables;
}

const TWordValues& TFortranHighlighter::WordSums() {
  return gWordValues;
}

std::span<const std::string_view> TFortranHighlighter::DottedWords() {
  return kDottedWords;
}

TFortranHighlighter::TFortranHighlighter() {
  (void)gRegistered;
  commentAttri_->SetStyle(fsItalic);
  keyAttri_->SetStyle(fsBold);

  Dispatch("C", &TFortranHighlighter::CapitalCProc);
  Dispatch("!", &TFortranHighlighter::CommentProc);
  Dispatch("'\"", &TFortranHighlighter::StringProc);
  Dispatch("%()+,-/;", &TFortranHighlighter::SingleSymbolProc);
  // # $ & : ? @ [ \ ] ^ ` { | } ~ 127..255 are unknown.
  SetDefaultFilter(kFilter);
}

// A capital "C" in the first column marks a fixed-form comment line; anywhere else it
// starts a word like any letter.
void TFortranHighlighter::CapitalCProc() {
  // Only position 0 counts: "CALL X" there is a comment up to the line break, while " CALL X" gets
  // here with run_ at 1 and is read as a word.
  if (run_ == 0) {
    tokenID_ = Comment;
    run_ = LineBreakFrom(run_);
  } else {
    IdentProc();
  }
}

void TFortranHighlighter::CommentProc() {
  tokenID_ = Comment;
  run_ = LineBreakFrom(run_ + 1);
}

// ---- the main window's Fortran highlighter -----------------------------------------------

std::unique_ptr<TCustomHighlighter> CreateFT() {
  auto h = std::make_unique<TFortranHighlighter>();
  // Sets colours only; the italic comments and bold reserved words come from the constructor.
  h->CommentAttri()->SetForeground(clGray);
  h->IdentifierAttri()->SetForeground(clFuchsia);
  h->SymbolAttri()->SetForeground(clGreen);
  h->SetDefaultFilter(kFilter);
  return h;
}

}  // namespace quill
