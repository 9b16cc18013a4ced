/*
 * Gives the shared dotted-word scanner what it needs for FoxPro: a slotted list of reserved words
 * and abbreviations, the logical operators, and routines for the ampersand and the at sign. The
 * letter tables are built first, the word values are derived from them, and the class is then
 * registered, in that order of definition. The constructor adds dispatch entries to those of the
 * base but no colours, which CreateFOX sets for the main window.
 */
#include "highlight/languages/HighlighterFoxpro.h"

#include "highlight/languages/Languages.h"

namespace quill {

namespace {

constexpr const char* kFilter = "Foxpro Files (*.prg)|*.prg";
// Each word in the slot of its letter sum. Abbreviations ("dele", "repl", "repla" ...) are
// words of their own, so only the listed lengths are reserved.
constexpr TFoxproHighlighter::TSlotKeyword kKeywords[] = {
    {15, "if"},          {19, "do"},         {19, "and"},         {21, "at"},
    {21, "bar"},         {21, "of"},         {22, "go"},          {22, "abs"},
    {23, "bof"},         {23, "asc"},        {25, "all"},         {26, "dele"},
    {26, "eof"},         {26, "dim"},        {27, "rgb"},         {27, "off"},
    {28, "tag"},         {28, "read"},       {28, "call"},        {28, "case"},
    {29, "on"},          {29, "blan"},       {29, "chr"},         {30, "date"},
    {31, "echo"},        {31, "bell"},       {32, "get"},         {32, "again"},
    {32, "file"},        {33, "acti"},       {33, "or"},          {35, "val"},
    {35, "to"},          {36, "para"},       {36, "gath"},        {36, "rela"},
    {36, "field"},       {36, "atan"},       {37, "begin"},       {37, "scan"},
    {38, "appe"},        {38, "endif"},      {38, "cancel"},      {38, "near"},
    {38, "edit"},        {39, "fill"},       {39, "for"},         {39, "clear"},
    {39, "debug"},       {40, "table"},      {40, "blank"},       {40, "seek"},
    {41, "else"},        {41, "help"},       {41, "modi"},        {41, "box"},
    {41, "lock"},        {41, "key"},        {41, "sele"},        {42, "enddo"},
    {42, "alias"},       {43, "define"},     {43, "scat"},        {43, "local"},
    {43, "mark"},        {43, "ansi"},       {44, "set"},         {44, "clock"},
    {44, "func"},        {44, "comm"},       {44, "talk"},        {44, "space"},
    {45, "modal"},       {45, "use"},        {45, "say"},         {45, "path"},
    {46, "memo"},        {48, "blink"},      {48, "accept"},      {48, "build"},
    {48, "device"},      {48, "fixed"},      {49, "escape"},      {49, "not"},
    {49, "year"},        {49, "clos"},       {51, "top"},         {51, "repl"},
    {51, "delete"},      {51, "files"},      {51, "endcase"},     {52, "create"},
    {52, "from"},        {52, "repla"},      {52, "proc"},        {53, "wait"},
    {53, "exact"},       {53, "menu"},       {53, "scheme"},      {53, "database"},
    {54, "class"},       {54, "close"},      {55, "recno"},       {55, "deleted"},
    {55, "skip"},        {55, "fields"},     {56, "index"},       {56, "append"},
    {56, "fopen"},       {56, "this"},       {56, "locate"},      {57, "while"},
    {57, "bott"},        {57, "str"},        {58, "machelp"},     {58, "mackey"},
    {58, "brow"},        {58, "into"},       {58, "fcreate"},     {59, "view"},
    {59, "copy"},        {59, "gather"},     {60, "with"},        {60, "endscan"},
    {60, "order"},       {60, "fclose"},     {60, "replace"},     {60, "step"},
    {61, "proced"},      {61, "atline"},     {62, "endfor"},      {62, "border"},
    {62, "margin"},      {63, "color"},      {63, "array"},       {63, "command"},
    {63, "topic"},       {63, "next"},       {63, "scatt"},       {63, "public"},
    {64, "retu"},        {64, "select"},     {64, "screen"},      {64, "push"},
    {65, "carry"},       {65, "release"},    {65, "relati"},      {66, "decimals"},
    {66, "event"},       {67, "quit"},       {67, "headings"},    {68, "collate"},
    {68, "region"},      {69, "message"},    {69, "default"},     {69, "text"},
    {70, "filter"},      {72, "modify"},     {72, "schemes"},     {72, "memvar"},
    {72, "databases"},   {73, "functi"},     {73, "curdir"},      {73, "mouse"},
    {73, "format"},      {74, "between"},    {74, "point"},       {75, "endproc"},
    {76, "safety"},      {76, "xcmdfile"},   {77, "classlib"},    {77, "store"},
    {77, "delimite"},    {78, "confirm"},    {78, "caption"},     {79, "empty"},
    {79, "refresh"},     {79, "fcount"},     {79, "palette"},     {80, "capslock"},
    {80, "backcolor"},   {81, "hours"},      {81, "fwrite"},      {81, "activate"},
    {81, "regional"},    {82, "commands"},   {82, "fputs"},       {82, "nowait"},
    {82, "browse"},      {83, "console"},    {85, "library"},     {85, "bottom"},
    {85, "events"},      {85, "typeahead"},  {85, "insert"},      {85, "alltrim"},
    {86, "display"},     {86, "scatter"},    {87, "unique"},      {87, "sticky"},
    {88, "aplabout"},    {88, "keycomp"},    {88, "volume"},      {88, "window"},
    {89, "notify"},      {89, "shadows"},    {90, "readborder"},  {91, "private"},
    {94, "barcount"},    {94, "cursor"},     {94, "relation"},    {95, "odometer"},
    {95, "_screen"},     {96, "compatible"}, {96, "alternate"},   {96, "fullpath"},
    {96, "return"},      {97, "parameter"},  {98, "udfparms"},    {98, "prompt"},
    {100, "scoreboard"}, {100, "status"},    {100, "printer"},    {101, "pdsetup"},
    {102, "dimension"},  {102, "function"},  {102, "blocksize"},  {104, "autosave"},
    {104, "resource"},   {105, "procedure"}, {106, "century"},    {107, "macdesktop"},
    {107, "currency"},   {108, "thisform"},  {110, "memowidth"},  {111, "helpfilter"},
    {111, "ansitooem"},  {112, "trbetween"}, {113, "separator"},  {113, "optimize"},
    {114, "delimiters"}, {116, "sysmenu"},   {116, "parameters"}, {117, "textmerge"},
    {118, "reprocess"},  {119, "barprompt"}, {120, "brstatus"},   {120, "nocptrans"},
    {120, "exclusive"},  {122, "otherwise"}, {127, "logerrors"},  {131, "development"},
    {133, "dohistory"},  {135, "intensity"}, {135, "multilocks"}, {160, "_msysmenu"},
};

// The dotted operator words in the order they are tried.
constexpr std::string_view kDottedWords[] = {"T", "F", "AND", "NOT", "OR"};

const TLetterTables gTables = CaseBlindWordTables();
// Derived from gTables, which has to be defined above it: initialisers in one source run from top
// to bottom, and sums taken from unfilled tables would not match the slots in the list.
const TWordValues gWordValues = WordValues(gTables);

// Registration is a side effect of initialising this constant. The value itself is mentioned again
// only in the constructor, where it is discarded.
const bool gRegistered = RegisterLanguage<TFoxproHighlighter>("TFoxproHighlighter");

}  // namespace

// Slots are sums of letter values, a = 1 to z = 26. "dele" gives 4 + 5 + 12 + 5 = 26 and "delete"
// gives 51, so an abbreviation needs an entry of its own. The underscore counts 31: the letters of
// "_screen" add up to 64 and its slot is 95. Different words may share a slot, as "do" and "and"
// share 19. The highest slot is 160, one below kSlotCount, so a word with a higher sum needs a
// larger count in the header.
std::span<const TFoxproHighlighter::TSlotKeyword> TFoxproHighlighter::Keywords() {
  return kKeywords;
}

const TLetterTables& TFoxproHighlighter::Tables() {
  return gTables;
}

const TWordValues& TFoxproHighlighter::WordSums() {
  return gWordValues;
}

// The words are listed without their dots. The views point to literals, so the span stays valid
// for the whole run of the program.
std::span<const std::string_view> TFoxproHighlighter::DottedWords() {
  return kDottedWords;
}

TFoxproHighlighter::TFoxproHighlighter() {
  (void)gRegistered;
  // The constructor sets no colour and no style: the main window gives them all.

  Dispatch("&", &TFoxproHighlighter::AndProc);
  Dispatch("@", &TFoxproHighlighter::AtProc);
  // The opening brace of a date literal shares the string routine with the two quotes.
  Dispatch("'\"{", &TFoxproHighlighter::StringProc);
  Dispatch("!%()+,-/:;?[]^|~", &TFoxproHighlighter::SingleSymbolProc);
  // # $ \ ` } 127..255 are unknown.
  SetDefaultFilter(kFilter);
}

void TFoxproHighlighter::AndProc() {
  // Looks ahead before moving run_, so that a lone ampersand is still the current character when
  // the symbol routine takes over.
  if (CharAt(run_ + 1) == '&') {
    tokenID_ = Comment;
    // Starts past both ampersands: with "&&" at positions 4 and 5 the search for the line break
    // begins at 6, and the rest of the line joins the same comment token.
    run_ = LineBreakFrom(run_ + 2);
  } else {
    SingleSymbolProc();
  }
}

// The at sign of screen commands ("@ 1,1 SAY") is drawn as a reserved word.
void TFoxproHighlighter::AtProc() {
  // The kind is set directly, without a keyword lookup, as the sign is not in the word list. Only
  // the sign is taken; a following "SAY" is a separate word, listed in slot 45.
  tokenID_ = Key;
  ++run_;
}

// ---- the main window's FoxPro highlighter ------------------------------------------------

std::unique_ptr<TCustomHighlighter> CreateFOX() {
  auto h = std::make_unique<TFoxproHighlighter>();
  h->CommentAttri()->SetForeground(clGray);
  h->IdentifierAttri()->SetForeground(clBlue);
  // Reserved words get a colour but no style here or in the constructor, unlike the bold ones of
  // Fortran.
  h->KeyAttri()->SetForeground(cl3DDkShadow);
  h->NumberAttri()->SetForeground(clFuchsia);
  h->SpaceAttri()->SetForeground(clLime);
  h->SymbolAttri()->SetForeground(clTeal);
  // The constructor has already set this same text, so the filter does not change.
  h->SetDefaultFilter(kFilter);
  return h;
}

}  // namespace quill
