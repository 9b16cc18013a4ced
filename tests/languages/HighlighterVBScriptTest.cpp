/*
 * Checks how the VBScript highlighter cuts lines into tokens, recognises keywords and presents its
 * attributes. The scanning test hands a table of lines and expected tokens to RunScanCases under
 * the key vbscript. The keyword test drives a V object directly and asks about words in two ways,
 * by scanning them and through IsLanguageKeyword. The hash test needs no object, and the last test
 * sets a highlighter made by key beside one built directly.
 */
#include <gtest/gtest.h>

#include "highlight/languages/HighlighterVBScript.h"
#include "support/AttributeChecks.h"
#include "support/ScanCases.h"

namespace quill {
namespace {

using testing::RunScanCases;
using testing::ScanTokens;
using testing::Tok;
using testing::Upper;
using V = TVBScriptHighlighter;

// Expected tokens are listed in order with their exact text, blanks included. Rem is no comment
// here: it scans as Key and the word after it is scanned as usual. ByVal2 shows that a digit
// continues a word, so a keyword at its start does not count. The NUL row gives std::string its
// length of 11, because a plain literal would be cut at the NUL.
TEST(VBScriptScanning, Cases) {
  // Several rows fix where a token ends. A # runs to the next # or, without one, to the end of the
  // line, so "a # b" ends in the String "# b". A plus sign ends a number, which makes 1E+5 three
  // tokens. A doubled quote after text closes one String and opens the next, yet three quotes at
  // the start stay in one token.
  RunScanCases(
      "vbscript",
      {
          {"comment after a quote",
           {{"x = 1 ' note",
             {{"Identifier", "x"},
              {"Space", " "},
              {"Symbol", "="},
              {"Space", " "},
              {"Number", "1"},
              {"Space", " "},
              {"Comment", "' note"}},
             0}}},
          {"Rem is an ordinary keyword",
           {{"Rem note", {{"Key", "Rem"}, {"Space", " "}, {"Identifier", "note"}}},
            {"REM remark", {{"Key", "REM"}, {"Space", " "}, {"Identifier", "remark"}}}}},
          {"keywords in any case",
           {{"Dim x", {{"Key", "Dim"}, {"Space", " "}, {"Identifier", "x"}}},
            {"DIM x", {{"Key", "DIM"}, {"Space", " "}, {"Identifier", "x"}}},
            {"property Property PROPERTY",
             {{"Key", "property"},
              {"Space", " "},
              {"Key", "Property"},
              {"Space", " "},
              {"Key", "PROPERTY"}}},
            {"Print ByVal2 _x zzzzzz",
             {{"Identifier", "Print"},
              {"Space", " "},
              {"Identifier", "ByVal2"},
              {"Space", " "},
              {"Identifier", "_x"},
              {"Space", " "},
              {"Identifier", "zzzzzz"}}}}},
          {"date literals",
           {{"d = #1/1/2000#",
             {{"Identifier", "d"},
              {"Space", " "},
              {"Symbol", "="},
              {"Space", " "},
              {"String", "#1/1/2000#"}}},
            {"a # b", {{"Identifier", "a"}, {"Space", " "}, {"String", "# b"}}}}},
          {"a doubled quote splits the string into String tokens",
           {{"\"a\"\"b\"\"c\" \"\"\"x\" \"open",
             {{"String", "\"a\""},
              {"String", "\"b\""},
              {"String", "\"c\""},
              {"Space", " "},
              {"String", "\"\"\"x\""},
              {"Space", " "},
              {"String", "\"open"}},
             0},
            {"y", {{"Identifier", "y"}}, 0}}},
          {"a string takes the line-break byte it stops at",
           {{"\"ab\rcd\"", {{"String", "\"ab\r"}, {"Identifier", "cd"}, {"String", "\""}}}}},
          {"numbers",
           {{"&H1F 1.5E3 1E+5",
             {{"Symbol", "&"},
              {"Identifier", "H1F"},
              {"Space", " "},
              {"Number", "1.5E3"},
              {"Space", " "},
              {"Number", "1E"},
              {"Symbol", "+"},
              {"Number", "5"}}}}},
          {"symbols",
           {{"<= <> >= ( ) * , - . / : ; ^ { } =",
             {{"Symbol", "<="}, {"Space", " "}, {"Symbol", "<>"}, {"Space", " "},
              {"Symbol", ">="}, {"Space", " "}, {"Symbol", "("},  {"Space", " "},
              {"Symbol", ")"},  {"Space", " "}, {"Symbol", "*"},  {"Space", " "},
              {"Symbol", ","},  {"Space", " "}, {"Symbol", "-"},  {"Space", " "},
              {"Symbol", "."},  {"Space", " "}, {"Symbol", "/"},  {"Space", " "},
              {"Symbol", ":"},  {"Space", " "}, {"Symbol", ";"},  {"Space", " "},
              {"Symbol", "^"},  {"Space", " "}, {"Symbol", "{"},  {"Space", " "},
              {"Symbol", "}"},  {"Space", " "}, {"Symbol", "="}}}}},
          {"characters without a rule are one-byte identifiers",
           {{"$%!?@[\\]`|~\x7F\xE9",
             {{"Identifier", "$"},
              {"Identifier", "%"},
              {"Identifier", "!"},
              {"Identifier", "?"},
              {"Identifier", "@"},
              {"Identifier", "["},
              {"Identifier", "\\"},
              {"Identifier", "]"},
              {"Identifier", "`"},
              {"Identifier", "|"},
              {"Identifier", "~"},
              {"Identifier", "\x7F"},
              {"Identifier", "\xE9"}}}}},
          {"blanks, line-break bytes and NUL bytes",
           {{std::string("\t a\r\nb\n\0' c", 11),
             {{"Space", "\t "},
              {"Identifier", "a"},
              {"Space", "\r\n"},
              {"Identifier", "b"},
              {"Space", "\n"},
              {"Identifier", std::string("\0", 1)},
              {"Comment", "' c"}}}}},
          {"empty line", {{"", {}, 0}}},
      });
}

// The keyword list, typed here on its own so that a slip in the highlighter's table shows.
const char* const kKeywords[] = {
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

// Works on its own copy, so the caller's string is unchanged. Only A to Z move, by the ASCII
// distance of 32: D is 68 and becomes d, 100.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return s;
}

std::vector<Tok> Scan(V& h, const std::string& line) {
  return ScanTokens(h, line, 0);
}

TEST(VBScriptKeywords, EveryListedWordIsAKeywordInAnyCase) {
  // The loop can only test words that are in the list, so the count catches an entry lost from it.
  EXPECT_EQ(std::size(kKeywords), 84u);
  V h;
  for (const char* k : kKeywords) {
    for (const std::string& w : {std::string(k), Upper(k), Lower(k)}) {
      std::vector<Tok> toks = Scan(h, w);
      // Ends the test before toks[0] is read from an empty result.
      ASSERT_EQ(toks.size(), 1u) << w;
      EXPECT_EQ(toks[0].kind, "Key") << w;
      // The digit belongs to the word but adds 0 to the hash, so Dim1 has the same hash as Dim and
      // only a comparison of the word itself can turn it down.
      EXPECT_EQ(Scan(h, w + "1")[0].kind, "Identifier") << w;
    }
    EXPECT_TRUE(h.IsLanguageKeyword(Lower(k))) << k;
  }
  // Visual Basic's built-in names are not VBScript keywords.
  for (const char* w : {"MsgBox", "Print", "Attribute", "Ubound", "ends", "x", "_"}) {
    EXPECT_EQ(Scan(h, w)[0].kind, "Identifier") << w;
    EXPECT_FALSE(h.IsLanguageKeyword(w)) << w;
  }
}

TEST(VBScriptKeywords, HashOverTheWholeWord) {
  int len = 0;
  // Letters count by their place in the alphabet: 16 + 18 + 15 + 16 + 5 + 18 + 20 + 25 = 133.
  EXPECT_EQ(V::KeywordHash("property", 8, len), 133);  // the last slot
  EXPECT_EQ(len, 8);
  // x gives 24, _ gives 31 and 9 gives 0, which makes 55. The bracket is no word character and
  // ends the word, so len is 3 although 4 bytes were passed.
  EXPECT_EQ(V::KeywordHash("x_9(", 4, len), 55);
  EXPECT_EQ(len, 3);
  EXPECT_EQ(V::Tables().LetterValues['_'], 31);
  EXPECT_EQ(V::Tables().LetterValues['P'], 16);
}

TEST(VBScriptHighlighter, AttributesDesignValuesAndKinds) {
  auto h = CreateHighlighterByKey("vbscript");
  // The cast gives null if the key leads to another class. vbs points into the object that h owns,
  // so h has to stay alive as long as vbs is used.
  auto* vbs = dynamic_cast<V*>(h.get());
  ASSERT_NE(vbs, nullptr);
  testing::ExpectAttributeNames(
      *vbs, {"Comment", "Identifier", "Number", "Reserved word", "Space", "String", "Symbol"});
  testing::ExpectLooks({{vbs->CommentAttri(), clGray, TFontStyles(fsItalic)},
                        {vbs->IdentifierAttri(), clTeal},
                        {vbs->KeyAttri(), clBlue, TFontStyles(fsBold)},
                        {vbs->NumberAttri(), clNone},
                        {vbs->SpaceAttri(), clNone},
                        {vbs->StringAttri(), clNone},
                        {vbs->SymbolAttri(), clPurple}});
  // Built directly, the object has no Symbol colour, while the one made by key has clPurple. The
  // filter does not depend on the way of creation.
  V plain;
  EXPECT_EQ(plain.SymbolAttri()->Foreground(), clNone);
  EXPECT_EQ(plain.DefaultFilter(), "VBScript Files (*.vbs)|*.vbs");
  EXPECT_EQ(vbs->DefaultFilter(), "VBScript Files (*.vbs)|*.vbs");
  EXPECT_EQ(vbs->LanguageName(), "MS VBScript");
  testing::ExpectStandardRoles(*vbs);
  EXPECT_TRUE(vbs->IdentifierChars().Contains(214));
  EXPECT_FALSE(vbs->IdentifierChars().Contains(215));
  // Unknown is absent because bytes without a rule come out as Identifier. Null is not what a NUL
  // byte inside the text yields; that is an Identifier too.
  testing::ExpectKindNames(
      *vbs, {"Comment", "Identifier", "Key", "Null", "Number", "Space", "String", "Symbol"});

  // No state; a character without a rule is drawn like an identifier.
  testing::ExpectStatelessSingleToken(*vbs, 3, "~", V::Identifier, vbs->IdentifierAttri());
}

}  // namespace
}  // namespace quill
