/*
 * Supplies the Visual Basic parts that the TBasicHighlighter base works with: the word list, the
 * letter tables and the values derived from them. These are constants of the source file, shared
 * by all instances and set up along with the registration of the class. The constructor completes
 * the keyword table with "rem" as a comment word, and CreateVB() then puts the main window's
 * colours on a finished highlighter.
 */
#include "highlight/languages/HighlighterVB.h"

#include "highlight/languages/Languages.h"

namespace quill {

namespace {

// Handed to keywords_ with the "rem" entry, the one word the constructor adds by itself.
constexpr int kTagRem = 1;

// Keywords and built-in names; every one yields Key.
constexpr const char* kKeywords[] = {
    "abs",        "and",       "appactivate", "array",        "as",       "asc",
    "atn",        "attribute", "base",        "beep",         "begin",    "boolean",
    "byte",       "call",      "case",        "cbool",        "cbyte",    "ccur",
    "cdate",      "cdbl",      "chdir",       "chdrive",      "chr",      "cint",
    "circle",     "class",     "clear",       "clng",         "close",    "command",
    "compare",    "const",     "cos",         "createobject", "csng",     "cstr",
    "curdir",     "currency",  "cvar",        "cverr",        "date",     "dateadd",
    "datediff",   "datepart",  "dateserial",  "datevalue",    "ddb",      "deftype",
    "dim",        "dir",       "do",          "doevents",     "double",   "each",
    "else",       "elseif",    "empty",       "end",          "environ",  "eof",
    "eqv",        "erase",     "err",         "error",        "exit",     "exp",
    "explicit",   "fileattr",  "filecopy",    "filedatetime", "filelen",  "fix",
    "for",        "form",      "format",      "freefile",     "function", "fv",
    "get",        "getattr",   "getobject",   "gosub",        "goto",     "hex",
    "hour",       "if",        "iif",         "imp",          "input",    "instr",
    "int",        "integer",   "ipmt",        "irr",          "is",       "isarray",
    "isdate",     "isempty",   "iserror",     "ismissing",    "isnull",   "isnumeric",
    "isobject",   "kill",      "lbound",      "lcase",        "left",     "len",
    "let",        "line",      "loc",         "lock",         "lof",      "log",
    "long",       "loop",      "lset",        "ltrim",        "me",       "mid",
    "minute",     "mirr",      "mkdir",       "mod",          "module",   "month",
    "msgbox",     "name",      "new",         "next",         "not",      "nothing",
    "now",        "nper",      "npv",         "object",       "oct",      "on",
    "open",       "option",    "or",          "pmt",          "ppmt",     "print",
    "private",    "pset",      "public",      "put",          "pv",       "qbcolor",
    "raise",      "randomize", "rate",        "redim",        "reset",    "resume",
    "return",     "rgb",       "right",       "rmdir",        "rnd",      "rset",
    "rtrim",      "second",    "seek",        "select",       "sendkeys", "set",
    "setattr",    "sgn",       "shell",       "sin",          "single",   "sln",
    "space",      "spc",       "sqr",         "static",       "stop",     "str",
    "strcomp",    "strconv",   "string",      "sub",          "switch",   "syd",
    "system",     "tab",       "tan",         "then",         "time",     "timer",
    "timeserial", "timevalue", "to",          "trim",         "typename", "ubound",
    "ucase",      "unlock",    "until",       "val",          "variant",  "vartype",
    "version",    "weekday",   "wend",        "while",        "width",    "with",
    "write",      "xor",
};

// Must stay above gWordValues, which is computed from it. Constants like these are initialised in
// the order they are written, so after a swap the values could be computed from tables not yet
// filled.
const TLetterTables gTables = CaseBlindWordTables();
const TWordValues gWordValues = WordValues(gTables);

// The class is registered as a side effect of initialising this constant; the constructor mentions
// the constant but does not act on its value.
const bool gRegistered = RegisterLanguage<TVBHighlighter>("TVBHighlighter");

}  // namespace

const TLetterTables& TVBHighlighter::Tables() {
  return gTables;
}

const TWordValues& TVBHighlighter::WordSums() {
  return gWordValues;
}

// The span takes its length from the array, so a word added to kKeywords needs no count changed
// here. The array lives as long as the program, and so the span stays valid.
std::span<const char* const> TVBHighlighter::Keywords() {
  return kKeywords;
}

TVBHighlighter::TVBHighlighter() {
  (void)gRegistered;
  // "rem" starts a comment that runs to the end of the line.
  {
    int len = 0;
    // "rem" is absent from kKeywords, where it would yield Key; this separate entry gives it the
    // kind Comment. It goes in before Finish() closes the setup of the table.
    keywords_.Add(KeywordHash("rem", 3, len), "rem", Comment, kTagRem);
  }
  keywords_.Finish();
  // A description and its pattern joined by "|", the same pairing that FilterText() produces for
  // each entry.
  SetDefaultFilter("Visual Basic Files (*.bas)|*.bas");
}

// ---- the main window's Visual Basic highlighter ------------------------------------------

std::unique_ptr<TCustomHighlighter> CreateVB() {
  // Colours are set after construction, so they replace the constructor's; attributes not named
  // below keep what they had.
  auto h = std::make_unique<TVBHighlighter>();
  h->CommentAttri()->SetForeground(clGray);
  h->IdentifierAttri()->SetForeground(clPurple);
  h->KeyAttri()->SetForeground(clBlue);
  h->NumberAttri()->SetForeground(clBlack);
  h->SymbolAttri()->SetForeground(clBlack);
  h->SetDefaultFilter("Visual Basic Files (*.bas)|*.bas");
  // Ownership moves to the caller as the pointer converts to the base type; the highlighter itself
  // is not copied.
  return h;
}

}  // namespace quill
