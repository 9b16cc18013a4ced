/*
 * Checks that TJavaHighlighter cuts Java lines into the expected tokens and passes the right state
 * from line to line. Besides code there are two comment states, kept apart so that a continued
 * line gets the kind its opener had. Further tests restore state numbers foreign to the language,
 * run each reserved word through hash and scanner, and read the attributes. In scans driven by
 * hand, ResetState or RestoreState sets the state from which StartLine reads; StartLine stands on
 * the first token and NextToken moves on.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "highlight/languages/HighlighterJava.h"
#include "support/AttributeChecks.h"
#include "support/ScanCases.h"

namespace quill {
namespace {

using testing::RunScanCases;
using testing::ScanCase;
using J = TJavaHighlighter;

TEST(JavaScanning, Cases) {
  // Operators take the longest form, ">>>=" before ">>>", but "->" is not one of them and gives
  // "-" and ">". A number absorbs letters and a minus, so "1-2" and "2e-5" are single tokens,
  // while "1e+5" stops at the plus. In "1..2" the number ends before the two dots; the first dot
  // is a Symbol as no digit follows it, and the second starts the Number ".2". Byte 0xC0 can begin
  // a word, 0xD7 cannot. The NUL row passes its length, 11, because the constructor would
  // otherwise stop at the first NUL.
  RunScanCases(
      "java",
      {
          {"documentation comment then code",
           {{"/** Doc */ int x;",
             {{"Documentation", "/** Doc */"},
              {"Space", " "},
              {"Key", "int"},
              {"Space", " "},
              {"Identifier", "x"},
              {"Symbol", ";"}},
             J::InCode}}},
          {"empty comments close at once",
           {{"/**/ /***/ a",
             {{"Documentation", "/**/"},
              {"Space", " "},
              {"Documentation", "/***/"},
              {"Space", " "},
              {"Identifier", "a"}},
             J::InCode},
            {"b", {{"Identifier", "b"}}, J::InCode}}},
          {"documentation comment across lines",
           {{"int a; /** starts",
             {{"Key", "int"},
              {"Space", " "},
              {"Identifier", "a"},
              {"Symbol", ";"},
              {"Space", " "},
              {"Documentation", "/** starts"}},
             J::InDocComment},
            {"", {}, J::InDocComment},
            {" * @param x", {{"Documentation", " * @param x"}}, J::InDocComment},
            {" */ b", {{"Documentation", " */"}, {"Space", " "}, {"Identifier", "b"}}, J::InCode}}},
          {"block comment across lines",
           {{"/* one", {{"Comment", "/* one"}}, J::InComment},
            {"*/x", {{"Comment", "*/"}, {"Identifier", "x"}}, J::InCode}}},
          {"slash star slash does not close", {{"/*/", {{"Comment", "/*/"}}, J::InComment}}},
          {"line comment keeps the state",
           {{"// note", {{"Comment", "// note"}}, J::InCode},
            {"x // a /* b",
             {{"Identifier", "x"}, {"Space", " "}, {"Comment", "// a /* b"}},
             J::InCode}}},
          {"slash forms",
           {{"a/=b/c",
             {{"Identifier", "a"},
              {"Symbol", "/="},
              {"Identifier", "b"},
              {"Symbol", "/"},
              {"Identifier", "c"}}}}},
          {"strings and character literals",
           {{"\"a\\\"b\" '\\'' \"c\\\\\" 'x'",
             {{"String", "\"a\\\"b\""},
              {"Space", " "},
              {"String", "'\\''"},
              {"Space", " "},
              {"String", "\"c\\\\\""},
              {"Space", " "},
              {"String", "'x'"}}}}},
          {"empty string and three quotes",
           {{"\"\" \"\"\"a\" b",
             {{"String", "\"\""},
              {"Space", " "},
              {"String", "\"\"\"a\""},
              {"Space", " "},
              {"Identifier", "b"}}}}},
          {"unterminated literals end with the line",
           {{"s = \"open",
             {{"Identifier", "s"},
              {"Space", " "},
              {"Symbol", "="},
              {"Space", " "},
              {"String", "\"open"}},
             J::InCode},
            {"'x", {{"String", "'x"}}, J::InCode},
            {"\"ends in a backslash\\", {{"String", "\"ends in a backslash\\"}}, J::InCode}}},
          {"shift and compound operators",
           {{"x >>>= 2; a<<=b; i++ >>> >>= >> >= <= << < >",
             {{"Identifier", "x"}, {"Space", " "},      {"Symbol", ">>>="}, {"Space", " "},
              {"Number", "2"},     {"Symbol", ";"},     {"Space", " "},     {"Identifier", "a"},
              {"Symbol", "<<="},   {"Identifier", "b"}, {"Symbol", ";"},    {"Space", " "},
              {"Identifier", "i"}, {"Symbol", "++"},    {"Space", " "},     {"Symbol", ">>>"},
              {"Space", " "},      {"Symbol", ">>="},   {"Space", " "},     {"Symbol", ">>"},
              {"Space", " "},      {"Symbol", ">="},    {"Space", " "},     {"Symbol", "<="},
              {"Space", " "},      {"Symbol", "<<"},    {"Space", " "},     {"Symbol", "<"},
              {"Space", " "},      {"Symbol", ">"}}}}},
          {"two-character operators",
           {{"!= %= *= == ^= && &= || |= += -- -= ->",
             {{"Symbol", "!="}, {"Space", " "}, {"Symbol", "%="}, {"Space", " "},
              {"Symbol", "*="}, {"Space", " "}, {"Symbol", "=="}, {"Space", " "},
              {"Symbol", "^="}, {"Space", " "}, {"Symbol", "&&"}, {"Space", " "},
              {"Symbol", "&="}, {"Space", " "}, {"Symbol", "||"}, {"Space", " "},
              {"Symbol", "|="}, {"Space", " "}, {"Symbol", "+="}, {"Space", " "},
              {"Symbol", "--"}, {"Space", " "}, {"Symbol", "-="}, {"Space", " "},
              {"Symbol", "-"},  {"Symbol", ">"}}}}},
          {"single symbols",
           {{"(),:;?[]{}~",
             {{"Symbol", "("},
              {"Symbol", ")"},
              {"Symbol", ","},
              {"Symbol", ":"},
              {"Symbol", ";"},
              {"Symbol", "?"},
              {"Symbol", "["},
              {"Symbol", "]"},
              {"Symbol", "{"},
              {"Symbol", "}"},
              {"Symbol", "~"}}}}},
          {"numbers",
           {{".5 0x1F 100L 1.5e3 3.0f 1-2 2e-5",
             {{"Number", ".5"},
              {"Space", " "},
              {"Number", "0x1F"},
              {"Space", " "},
              {"Number", "100L"},
              {"Space", " "},
              {"Number", "1.5e3"},
              {"Space", " "},
              {"Number", "3.0f"},
              {"Space", " "},
              {"Number", "1-2"},
              {"Space", " "},
              {"Number", "2e-5"}}}}},
          {"numbers stop at a plus and before two dots",
           {{"1e+5 1..2 1.",
             {{"Number", "1e"},
              {"Symbol", "+"},
              {"Number", "5"},
              {"Space", " "},
              {"Number", "1"},
              {"Symbol", "."},
              {"Number", ".2"},
              {"Space", " "},
              {"Number", "1."}}}}},
          {"member access", {{"a.b", {{"Identifier", "a"}, {"Symbol", "."}, {"Identifier", "b"}}}}},
          {"reserved words are case-sensitive",
           {{"String null Null NULL synchronized",
             {{"Identifier", "String"},
              {"Space", " "},
              {"Key", "null"},
              {"Space", " "},
              {"Identifier", "Null"},
              {"Space", " "},
              {"Identifier", "NULL"},
              {"Space", " "},
              {"Key", "synchronized"}}}}},
          {"dollar, underscore, digits and Latin-1 letters make words",
           {{"$name _x1 caf\xE9 \xC0int \xD7",
             {{"Identifier", "$name"},
              {"Space", " "},
              {"Identifier", "_x1"},
              {"Space", " "},
              {"Identifier", "caf\xE9"},
              {"Space", " "},
              {"Identifier", "\xC0int"},
              {"Space", " "},
              {"Unknown", "\xD7"}}}}},
          {"long words hash past the table",
           {{"synchronizedd zzzzzzz",
             {{"Identifier", "synchronizedd"}, {"Space", " "}, {"Identifier", "zzzzzzz"}}}}},
          {"invalid and unknown characters",
           {{"#@\\`\x7F\xBF\xF7",
             {{"Invalid", "#"},
              {"Invalid", "@"},
              {"Unknown", "\\"},
              {"Unknown", "`"},
              {"Unknown", "\x7F"},
              {"Unknown", "\xBF"},
              {"Unknown", "\xF7"}}}}},
          {"space runs take every blank, tabs included",
           {{"\t \x01\x0B\x0Cx", {{"Space", "\t \x01\x0B\x0C"}, {"Identifier", "x"}}}}},
          {"a NUL byte inside a line is a character, inside a comment a comment character",
           {{std::string("a\0b /* \0 */", 11),
             {{"Identifier", "a"},
              {"Unknown", std::string("\0", 1)},
              {"Identifier", "b"},
              {"Space", " "},
              {"Comment", std::string("/* \0 */", 7)}},
             J::InCode}}},
          {"a line break inside a comment is white space",
           {{"/* a\r\nb */",
             {{"Comment", "/* a"}, {"Space", "\r\n"}, {"Comment", "b */"}},
             J::InCode}}},
          {"empty line keeps the state", {{"", {}, J::InCode}}},
      });
}

// A restored number that matches none of the language's own states counts as code, so a stale or
// foreign value cannot leave the scanner stuck in a comment.
TEST(JavaScanning, ForeignStatesFallBackToCode) {
  auto h = CreateHighlighterByKey("java");
  for (uint32_t s : {0u, 4u, 200u}) {
    h->RestoreState(s);
    // An empty line has no token that could change the state, so the InCode read below comes from
    // how the number itself was taken. A genuine InDocComment would still be reported here, as the
    // scan table shows for the empty line inside a comment.
    h->StartLine("", 0);
    EXPECT_TRUE(h->AtLineEnd());
    EXPECT_EQ(h->LineEndState(), J::InCode);
  }
}

TEST(JavaHighlighter, EveryReservedWordIsKey) {
  auto h = CreateHighlighterByKey("java");
  std::set<std::string> seen;
  // The count has to move with the list. It includes "null", which the scan table also expects as
  // Key.
  EXPECT_EQ(J::Keywords().size(), 52u);
  for (const char* k : J::Keywords()) {
    SCOPED_TRACE(k);
    EXPECT_TRUE(seen.insert(k).second) << "listed twice";
    int len = 0;
    // Valid hashes run from 0 to 172, and "synchronized" reaches the top of that range.
    EXPECT_LT(J::KeywordHash(k, len), 173);
    std::string line = k;
    h->ResetState();
    h->StartLine(line, 0);
    EXPECT_EQ(h->TokenKind(), J::Key);
    EXPECT_EQ(h->TokenText(), line);
    // The same word in another case is no reserved word.
    std::string upper = line;
    // Subtracting 32 turns an ASCII lower-case letter into its capital, "if" (105) into "If" (73).
    // This relies on each reserved word starting with such a letter; any other first character
    // would become something else than its own capital.
    upper[0] = static_cast<char>(upper[0] - 32);
    // No second reset is needed: the keyword line before it opened no comment, so scanning still
    // starts in code.
    h->StartLine(upper, 0);
    EXPECT_EQ(h->TokenKind(), J::Identifier);
  }
  // Asks for a few words by name, since the count alone would not notice one word being swapped
  // for another.
  for (const char* k : {"instanceof", "strictfp", "assert", "goto", "transient"})
    EXPECT_TRUE(seen.count(k)) << k;
  int len = 0;
  // The twelve letters count as their character code less 95, "s" as 20 and "d" as 5, and sum to
  // 172. "synchronizedd" in the scan table therefore hashes to 177, past the limit, and has to
  // come out as an Identifier.
  EXPECT_EQ(J::KeywordHash("synchronized", len), 172);
  // Case changes the hash here. The 16 is 73 - 64 = 9 for the capital plus 102 - 95 = 7 for "f";
  // the reserved word "if" gives 10 + 7 = 17.
  EXPECT_EQ(J::KeywordHash("If", len), 16);
  // The byte has to be read as unsigned 233, also where plain char is signed. The result, 138,
  // lies inside the range, so being in range does not by itself make a reserved word.
  EXPECT_EQ(J::KeywordHash("\xE9", len), 233 - 95);
  // Dollar, underscore and digit add nothing to the sum, yet they belong to the word, which is why
  // the length below is 3. With a sum of 0, a word made of such characters can still be measured
  // to its end.
  EXPECT_EQ(J::KeywordHash("$_9", len), 0);
  EXPECT_EQ(len, 3);
}

TEST(JavaHighlighter, AttributesAndDesignValues) {
  auto h = CreateHighlighterByKey("java");
  // The borrowed pointer stays valid as long as h does. The cast is needed for getters that belong
  // to this language, such as DocumentAttri and InvalidAttri.
  auto* j = dynamic_cast<TJavaHighlighter*>(h.get());
  ASSERT_NE(j, nullptr);
  EXPECT_EQ(j->AttributeCount(), 9);
  EXPECT_EQ(j->AttributeAt(0)->Name(), "Comment");
  // Indices follow the attribute names in sorted order as far as they are checked, from "Comment"
  // at 0 to "Symbol" at 8, so a new attribute can shift those behind it.
  EXPECT_EQ(j->AttributeAt(1)->Name(), "Documentation");
  EXPECT_EQ(j->AttributeAt(3)->Name(), "Invalid symbol");
  EXPECT_EQ(j->AttributeAt(8)->Name(), "Symbol");
  EXPECT_EQ(j->CommentAttri()->Foreground(), clGray);
  EXPECT_EQ(j->CommentAttri()->Style(), TFontStyles(fsItalic));
  // Both comment kinds are italic, but gray is set for the ordinary one alone; documentation has
  // no foreground of its own.
  EXPECT_EQ(j->DocumentAttri()->Style(), TFontStyles(fsItalic));
  EXPECT_EQ(j->DocumentAttri()->Foreground(), clNone);
  EXPECT_EQ(j->IdentifierAttri()->Foreground(), clPurple);
  EXPECT_EQ(j->InvalidAttri()->Foreground(), clRed);
  EXPECT_EQ(j->KeyAttri()->Style(), TFontStyles(fsBold));
  EXPECT_EQ(j->KeyAttri()->Foreground(), clNone);
  EXPECT_EQ(j->SpaceAttri()->Foreground(), clWindow);
  EXPECT_EQ(j->SpaceAttri()->Background(), clNone);
  EXPECT_EQ(j->SymbolAttri()->Foreground(), clTeal);
  EXPECT_EQ(j->NumberAttri()->Foreground(), clNone);
  EXPECT_EQ(j->StringAttri()->Foreground(), clNone);
  EXPECT_EQ(j->LanguageName(), "Java");
  EXPECT_EQ(j->DefaultFilter(), "Java Files (*.java)|*.java");
  EXPECT_EQ(TJavaHighlighter().DefaultFilter(), "Java Files (*.java)|*.java");
  // An object made without the key has no purple identifiers, so the design colours come with
  // CreateHighlighterByKey and not from the constructor.
  EXPECT_EQ(TJavaHighlighter().IdentifierAttri()->Foreground(), clNone);
  testing::ExpectStandardRoles(*j);
  // Unlike an operator character, the dollar sign is part of a word here, matching "$name" in the
  // scan table. The edges 191, 215 and 247 are left out, and the same bytes scan as Unknown.
  const TCharSet& ids = j->IdentifierChars();
  for (int c : std::initializer_list<int>{'$', '0', '9', 'A', 'Z', '_', 'a', 'z', 192, 214, 216,
                                          246, 248, 255})
    EXPECT_TRUE(ids.Contains(static_cast<unsigned char>(c))) << c;
  for (int c : std::initializer_list<int>{'#', '@', '-', 191, 215, 247})
    EXPECT_FALSE(ids.Contains(static_cast<unsigned char>(c))) << c;
  testing::ExpectKindNames(*j, {"Comment", "Documentation", "Identifier", "Invalid", "Key", "Null",
                                "Number", "Space", "String", "Symbol", "Unknown"});

  // Unknown characters share the invalid attribute; the line end has none.
  j->ResetState();
  EXPECT_EQ(j->LineEndState(), J::InCode);
  j->StartLine("\\#/**/", 0);
  EXPECT_EQ(j->TokenAttribute(), j->InvalidAttri());
  j->NextToken();
  EXPECT_EQ(j->TokenAttribute(), j->InvalidAttri());
  j->NextToken();
  EXPECT_EQ(j->TokenAttribute(), j->DocumentAttri());
  j->NextToken();
  EXPECT_TRUE(j->AtLineEnd());
  EXPECT_EQ(j->TokenAttribute(), nullptr);
}

}  // namespace
}  // namespace quill
