/*
 * Checks the Visual Basic highlighter from single tokens up to its colours and names. Lines with
 * their expected tokens go through RunScanCases under the key vb, and the keyword list is run word
 * by word through one V object, both as scanned text and through IsLanguageKeyword. The hash test
 * looks at the sum and the character tables behind that lookup. The last test compares a
 * highlighter made by key with one built directly. The unnamed namespace keeps helpers such as
 * Scan local to this file.
 */
#include <gtest/gtest.h>

#include "highlight/languages/HighlighterVB.h"
#include "support/AttributeChecks.h"
#include "support/ScanCases.h"

namespace quill {
namespace {

using testing::RunScanCases;
using testing::ScanTokens;
using testing::Tok;
using testing::Upper;
using V = TVBHighlighter;

// Rem is handled as a comment rather than a keyword, and only when the whole word is rem: remark,
// rem1 and rem_ stay identifiers. It also starts a comment in the middle of a line, as after "x:
// ". The comment takes everything that follows, even the \r\n and the y behind it, whereas a
// string stops at a line-break byte and includes just that byte. In "ab\rcd" the last quote
// therefore opens a new String of its own.
TEST(VBScanning, Cases) {
  // Symbols take at most two characters here, so <>= gives <> and then =. A number keeps a
  // trailing dot, as in 12., but not a sign after E, and &H4C is the symbol & followed by an
  // identifier. A # without a partner takes the rest of the line, which is why "#1, x" after Print
  // is one String. A NUL byte is Unknown between tokens but an ordinary character inside a string;
  // the explicit length of 11 keeps both NULs in the test line.
  RunScanCases(
      "vb",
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
          {"rem comments in any case, and words that only start with rem",
           {{"REM note", {{"Comment", "REM note"}}},
            {"Rem note 'x\r\ny", {{"Comment", "Rem note 'x\r\ny"}}},
            {"x: rem", {{"Identifier", "x"}, {"Symbol", ":"}, {"Space", " "}, {"Comment", "rem"}}},
            {"remark rem1 rem_",
             {{"Identifier", "remark"},
              {"Space", " "},
              {"Identifier", "rem1"},
              {"Space", " "},
              {"Identifier", "rem_"}}}}},
          {"declaration",
           {{"Dim s As String",
             {{"Key", "Dim"},
              {"Space", " "},
              {"Identifier", "s"},
              {"Space", " "},
              {"Key", "As"},
              {"Space", " "},
              {"Key", "String"}}},
            {"DIM dim End With",
             {{"Key", "DIM"},
              {"Space", " "},
              {"Key", "dim"},
              {"Space", " "},
              {"Key", "End"},
              {"Space", " "},
              {"Key", "With"}}}}},
          {"words: digits and _ belong to the word; long words are identifiers",
           {{"a_1 _x Dim2 zzzzzz",
             {{"Identifier", "a_1"},
              {"Space", " "},
              {"Identifier", "_x"},
              {"Space", " "},
              {"Identifier", "Dim2"},
              {"Space", " "},
              {"Identifier", "zzzzzz"}}}}},
          {"a doubled quote splits the string into String tokens",
           {{"s = \"a\"\"b\" & \"\"\"x\" & \"\"",
             {{"Identifier", "s"},
              {"Space", " "},
              {"Symbol", "="},
              {"Space", " "},
              {"String", "\"a\""},
              {"String", "\"b\""},
              {"Space", " "},
              {"Symbol", "&"},
              {"Space", " "},
              {"String", "\"\"\"x\""},
              {"Space", " "},
              {"Symbol", "&"},
              {"Space", " "},
              {"String", "\"\""}}}}},
          {"an unterminated string runs to the line end and leaves nothing behind",
           {{"x = \"abc",
             {{"Identifier", "x"},
              {"Space", " "},
              {"Symbol", "="},
              {"Space", " "},
              {"String", "\"abc"}},
             0},
            {"y", {{"Identifier", "y"}}, 0},
            {"\"", {{"String", "\""}}, 0}}},
          {"a string takes the line-break byte it stops at",
           {{"\"ab\rcd\"", {{"String", "\"ab\r"}, {"Identifier", "cd"}, {"String", "\""}}}}},
          {"date literals",
           {{"d = #1/1/2000# + 1",
             {{"Identifier", "d"},
              {"Space", " "},
              {"Symbol", "="},
              {"Space", " "},
              {"String", "#1/1/2000#"},
              {"Space", " "},
              {"Symbol", "+"},
              {"Space", " "},
              {"Number", "1"}}},
            {"Print #1, x", {{"Key", "Print"}, {"Space", " "}, {"String", "#1, x"}}}}},
          {"numbers",
           {{"&H4C 1.5E3 1E+5 12.",
             {{"Symbol", "&"},
              {"Identifier", "H4C"},
              {"Space", " "},
              {"Number", "1.5E3"},
              {"Space", " "},
              {"Number", "1E"},
              {"Symbol", "+"},
              {"Number", "5"},
              {"Space", " "},
              {"Number", "12."}}}}},
          {"symbols",
           {{"<= <> >= <>= ( ) * , - . / : ; ^ { }",
             {{"Symbol", "<="}, {"Space", " "},  {"Symbol", "<>"}, {"Space", " "},
              {"Symbol", ">="}, {"Space", " "},  {"Symbol", "<>"}, {"Symbol", "="},
              {"Space", " "},   {"Symbol", "("}, {"Space", " "},   {"Symbol", ")"},
              {"Space", " "},   {"Symbol", "*"}, {"Space", " "},   {"Symbol", ","},
              {"Space", " "},   {"Symbol", "-"}, {"Space", " "},   {"Symbol", "."},
              {"Space", " "},   {"Symbol", "/"}, {"Space", " "},   {"Symbol", ":"},
              {"Space", " "},   {"Symbol", ";"}, {"Space", " "},   {"Symbol", "^"},
              {"Space", " "},   {"Symbol", "{"}, {"Space", " "},   {"Symbol", "}"}}}}},
          {"characters without a rule",
           {{"$%!?@[\\]`|~\x7F\xE9",
             {{"Unknown", "$"},
              {"Unknown", "%"},
              {"Unknown", "!"},
              {"Unknown", "?"},
              {"Unknown", "@"},
              {"Unknown", "["},
              {"Unknown", "\\"},
              {"Unknown", "]"},
              {"Unknown", "`"},
              {"Unknown", "|"},
              {"Unknown", "~"},
              {"Unknown", "\x7F"},
              {"Unknown", "\xE9"}}}}},
          {"blanks, line-break bytes and NUL bytes",
           {{std::string("\t a\r\nb\n\0\"\0\"", 11),
             {{"Space", "\t "},
              {"Identifier", "a"},
              {"Space", "\r\n"},
              {"Identifier", "b"},
              {"Space", "\n"},
              {"Unknown", std::string("\0", 1)},
              {"String", std::string("\"\0\"", 3)}}}}},
          {"empty line", {{"", {}, 0}}},
      });
}

// The keyword list, typed here on its own so that a slip in the highlighter's table shows.
const char* const kKeywords[] = {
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

// The highlighter is passed by reference, so the keyword test scans all its words with one object,
// and anything left over from an earlier word would show in a later result.
std::vector<Tok> Scan(V& h, const std::string& line) {
  return ScanTokens(h, line, 0);
}

TEST(VBKeywords, EveryListedWordIsAKeywordInAnyCase) {
  // Guards the list itself: a word missing from it would otherwise just go untested.
  EXPECT_EQ(std::size(kKeywords), 212u);
  V h;
  for (const char* k : kKeywords) {
    std::string cap = k;
    // Relies on each listed word starting with a lower-case letter. For abs, a is 97 and becomes
    // A, 65; a capital or a digit at the front would turn into some other character.
    cap[0] = static_cast<char>(cap[0] - 32);
    for (const std::string& w : {std::string(k), Upper(k), cap}) {
      std::vector<Tok> toks = Scan(h, w);
      // A word that is cut into pieces fails here, and an empty result ends the test before
      // toks[0] is read.
      ASSERT_EQ(toks.size(), 1u) << w;
      EXPECT_EQ(toks[0].kind, "Key") << w;
      // Digits add 0 to the hash, so dim1 and dim have the same sum. The result must still be
      // Identifier, which takes a check of the whole word and not of the hash alone.
      EXPECT_EQ(Scan(h, w + "1")[0].kind, "Identifier") << w;
    }
    // The list is in lower case and the question is put in capitals, so the lookup has to ignore
    // case here just as scanning does.
    EXPECT_TRUE(h.IsLanguageKeyword(Upper(k))) << k;
  }
  // Several of these are a keyword plus extra letters, such as printer, subs and dimm, so a match
  // on the beginning of a word would fail.
  for (const char* w : {"variable", "ends", "x", "printer", "subs", "dimm", "_", "rem"})
    EXPECT_FALSE(h.IsLanguageKeyword(w)) << w;
  // rem is left out of this second list because it scans as Comment, although IsLanguageKeyword
  // says no to it as well.
  for (const char* w : {"variable", "ends", "x", "printer", "subs", "dimm", "_"})
    EXPECT_EQ(Scan(h, w)[0].kind, "Identifier") << w;
}

TEST(VBKeywords, HashOverTheWholeWord) {
  int len = 0;
  // The sum is 9 + 19 + 13 + 9 + 19 + 19 + 9 + 14 + 7 = 118, one value per letter by its place in
  // the alphabet.
  EXPECT_EQ(V::KeywordHash("ismissing", 9, len), 118);
  EXPECT_EQ(len, 9);
  // a gives 1, _ gives 31 and the digit 0. The blank ends the word, so b is not added and len is
  // 3, not the 5 passed in.
  EXPECT_EQ(V::KeywordHash("a_1 b", 5, len), 32);
  EXPECT_EQ(len, 3);
  // Equal values for both cases are what give DIM and dim the same hash.
  EXPECT_EQ(V::Tables().LetterValues['R'], 18);
  EXPECT_EQ(V::Tables().LetterValues['r'], 18);
  // A digit has no weight but is still a word character. The two tables have to be read together,
  // since a value of 0 does not mean that the word ends.
  EXPECT_EQ(V::Tables().LetterValues['7'], 0);
  EXPECT_TRUE(V::Tables().IdentifierTable['7']);
  // Agrees with the scanning test, where the byte \xE9 is a token of its own with the kind
  // Unknown.
  EXPECT_FALSE(V::Tables().IdentifierTable[0xE9]);
}

TEST(VBHighlighter, AttributesDesignValuesAndKinds) {
  auto h = CreateHighlighterByKey("vb");
  // h owns the object and vb only points to it. A null result means that the key led to another
  // class, and the ASSERT then stops the test before vb is used.
  auto* vb = dynamic_cast<V*>(h.get());
  ASSERT_NE(vb, nullptr);
  testing::ExpectAttributeNames(
      *vb, {"Comment", "Identifier", "Number", "Reserved word", "Space", "String", "Symbol"});
  testing::ExpectLooks({{vb->CommentAttri(), clGray, TFontStyles(fsItalic)},
                        {vb->IdentifierAttri(), clPurple},
                        {vb->KeyAttri(), clBlue, TFontStyles(fsBold)},
                        {vb->NumberAttri(), clBlack},
                        {vb->SpaceAttri(), clNone},
                        {vb->StringAttri(), clNone},
                        {vb->SymbolAttri(), clBlack}});
  // The Comment colour is clNone here but clGray on the object made by key, so the colours above
  // are not set by plain construction. The filter is the same for both.
  V plain;
  EXPECT_EQ(plain.CommentAttri()->Foreground(), clNone);
  EXPECT_EQ(plain.DefaultFilter(), "Visual Basic Files (*.bas)|*.bas");
  EXPECT_EQ(vb->DefaultFilter(), "Visual Basic Files (*.bas)|*.bas");
  EXPECT_EQ(vb->LanguageName(), "Visual Basic");
  testing::ExpectStandardRoles(*vb);
  // In Latin-1, 248 is a letter and 247 the division sign, so the pair tests an edge of the set.
  EXPECT_TRUE(vb->IdentifierChars().Contains(248));
  EXPECT_FALSE(vb->IdentifierChars().Contains(247));
  // Unknown is a kind of its own here, and the last check shows that it has no attribute of its
  // own but borrows the one for identifiers.
  testing::ExpectKindNames(*vb, {"Comment", "Identifier", "Key", "Null", "Number", "Space",
                                 "String", "Symbol", "Unknown"});

  // No state; a character without a rule is drawn like an identifier.
  testing::ExpectStatelessSingleToken(*vb, 5, "$", V::Unknown, vb->IdentifierAttri());
}

}  // namespace
}  // namespace quill
