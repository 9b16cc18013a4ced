/*
 * Supplies the VBScript word list, letter tables and derived values to the highlighter class,
 * registers that class, and builds the instance with the main window's colours. The constants are
 * shared by all instances, while colours are set on each highlighter that CreateVBS() makes.
 */
#include "highlight/languages/HighlighterVBScript.h"

#include "highlight/languages/Languages.h"

namespace quill {

namespace {

// The keywords, spelled as stored; every one yields Key, "Rem" included.
constexpr const char* kKeywords[] = {
    "And",        "As",      "Boolean",  "ByRef",    "Byte",       "ByVal",     "Call",
    "Case",       "Class",   "Const",    "Currency", "Debug",      "Dim",       "Do",
    "Double",     "Each",    "Else",     "ElseIf",   "Empty",      "End",       "EndIf",
    "Enum",       "Eqv",     "Erase",    "Error",    "Event",      "Exit",      "Explicit",
    "False",      "For",     "Function", "Get",      "GoTo",       "If",        "Imp",
    "Implements", "In",      "Integer",  "Is",       "Let",        "Like",      "Long",
    "Loop",       "LSet",    "Me",       "Mod",      "New",        "Next",      "Not",
    "Nothing",    "Null",    "On",       "Option",   "Optional",   "Or",        "ParamArray",
    "Preserve",   "Private", "property", "Public",   "RaiseEvent", "Randomize", "ReDim",
    "Rem",        "Resume",  "RSet",     "Select",   "Set",        "Shared",    "Single",
    "Static",     "Stop",    "Sub",      "Then",     "To",         "True",      "Type",
    "TypeOf",     "Until",   "Variant",  "Wend",     "While",      "With",      "Xor",
};

// gWordValues is computed from this table, so the two must keep their order.
const TLetterTables gTables = CaseBlindWordTables();
const TWordValues gWordValues = WordValues(gTables);

const bool gRegistered = RegisterLanguage<TVBScriptHighlighter>("TVBScriptHighlighter");

}  // namespace

const TLetterTables& TVBScriptHighlighter::Tables() {
  return gTables;
}

const TWordValues& TVBScriptHighlighter::WordSums() {
  return gWordValues;
}

// The length comes from the array itself, so editing kKeywords is enough to change what callers
// see.
std::span<const char* const> TVBScriptHighlighter::Keywords() {
  return kKeywords;
}

TVBScriptHighlighter::TVBScriptHighlighter() {
  (void)gRegistered;
  // No word is added by hand before this call, so "Rem" stays an ordinary keyword here, whereas
  // TVBHighlighter enters it as a comment word.
  keywords_.Finish();
  SetDefaultFilter("VBScript Files (*.vbs)|*.vbs");
}

// ---- the main window's VBScript highlighter ------------------------------------------

std::unique_ptr<TCustomHighlighter> CreateVBS() {
  // Only four attributes get a colour here; the others, numbers among them, keep the constructor's
  // settings, unlike in CreateVB().
  auto h = std::make_unique<TVBScriptHighlighter>();
  h->CommentAttri()->SetForeground(clGray);
  h->IdentifierAttri()->SetForeground(clTeal);
  h->KeyAttri()->SetForeground(clBlue);
  h->SymbolAttri()->SetForeground(clPurple);
  h->SetDefaultFilter("VBScript Files (*.vbs)|*.vbs");
  return h;
}

}  // namespace quill
