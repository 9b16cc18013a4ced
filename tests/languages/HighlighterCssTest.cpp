/*
 * Checks how the CSS highlighter cuts lines into tokens, which words it takes as keywords and
 * which attributes and names it reports. The scanning tests are tables: a case has a title and its
 * lines, and a line has its text, the expected tokens and, where given, the state at its end.
 * Lines of a case depend on their order, because an open comment carries over into the next line.
 * The other tests drive a highlighter by hand: StartLine already stands on the first token,
 * NextToken moves on, and AtLineEnd tells when the tokens are used up.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "highlight/languages/HighlighterCss.h"
#include "support/AttributeChecks.h"
#include "support/ScanCases.h"

namespace quill {
namespace {

using testing::RunScanCases;
using testing::ScanCase;
using C = TCssHighlighter;

// The kind of a dash depends on both neighbours. Inside a word it belongs to the word, as in
// font-size. After a blank and before a digit it is a Number token of its own, so " -5px" gives
// "-", "5" and "px"; " -.5em" keeps the point with the dash and gives "-.", "5" and "em". With a
// tab or nothing before it, or a blank or the line end after it, it is an Identifier.
TEST(CssScanning, WordsNumbersAndDashes) {
  // A unit is a keyword that starts where the number stops, so the letter e needs care: "3e2" is
  // one number, but "2ex" and "1.5em" stop before the e. A capital E is taken regardless, which
  // turns "1.5EM" into "1.5E" and "M". A second point ends a number before the first, so "1..2"
  // gives four tokens. Words whose letter sum falls outside the keyword table, such as eleven z's
  // (11 * 26 = 286), must still come out as identifiers.
  RunScanCases("css", {
                          {"a declaration",
                           {{"font-size: 12pt;",
                             {{"Key", "font-size"},
                              {"Unknown", ":"},
                              {"Space", " "},
                              {"Number", "12"},
                              {"Key", "pt"},
                              {"Unknown", ";"}},
                             C::InStyle}}},
                          {"keywords ignore case, and any digit matches any digit",
                           {{"FONT-SIZE Font-Size panose-2 panose-x",
                             {{"Key", "FONT-SIZE"},
                              {"Space", " "},
                              {"Key", "Font-Size"},
                              {"Space", " "},
                              {"Key", "panose-2"},
                              {"Space", " "},
                              {"Identifier", "panose-x"}}}}},
                          {"hashes below zero and past the table",
                           {{"a-b zzzzzzzzzzz _x",
                             {{"Identifier", "a-b"},
                              {"Space", " "},
                              {"Identifier", "zzzzzzzzzzz"},
                              {"Space", " "},
                              {"Identifier", "_x"}}}}},
                          {"a dash without a blank before it",
                           {{"-moz-box x-height",
                             {{"Identifier", "-"},
                              {"Identifier", "moz-box"},
                              {"Space", " "},
                              {"Key", "x-height"}}}}},
                          {"negative numbers after a blank",
                           {{"margin: -5px -.5em -a",
                             {{"Key", "margin"},
                              {"Unknown", ":"},
                              {"Space", " "},
                              {"Number", "-"},
                              {"Number", "5"},
                              {"Key", "px"},
                              {"Space", " "},
                              {"Number", "-."},
                              {"Number", "5"},
                              {"Key", "em"},
                              {"Space", " "},
                              {"Number", "-"},
                              {"Identifier", "a"}}}}},
                          // The rule names no kind for a dash after a blank that begins no number;
                          // it is shown like every other dash that is not a number.
                          {"a lone dash after a blank",
                           {{"a - b -. c -",
                             {{"Identifier", "a"},
                              {"Space", " "},
                              {"Identifier", "-"},
                              {"Space", " "},
                              {"Identifier", "b"},
                              {"Space", " "},
                              {"Identifier", "-"},
                              {"Unknown", "."},
                              {"Space", " "},
                              {"Identifier", "c"},
                              {"Space", " "},
                              {"Identifier", "-"}}}}},
                          {"only a blank counts before a dash",
                           {{"\t-5", {{"Space", "\t"}, {"Identifier", "-"}, {"Number", "5"}}}}},
                          {"numbers and units",
                           {{"1.5em 3e2 1..2 2ex 1.5EM 4E",
                             {{"Number", "1.5"},
                              {"Key", "em"},
                              {"Space", " "},
                              {"Number", "3e2"},
                              {"Space", " "},
                              {"Number", "1"},
                              {"Unknown", "."},
                              {"Unknown", "."},
                              {"Number", "2"},
                              {"Space", " "},
                              {"Number", "2"},
                              {"Key", "ex"},
                              {"Space", " "},
                              {"Number", "1.5E"},
                              {"Identifier", "M"},
                              {"Space", " "},
                              {"Number", "4E"}}}}},
                          {"colour values",
                           {{"color: #FF0000 #header $1f",
                             {{"Key", "color"},
                              {"Unknown", ":"},
                              {"Space", " "},
                              {"Number", "#FF0000"},
                              {"Space", " "},
                              {"Number", "#"},
                              {"Identifier", "header"},
                              {"Space", " "},
                              {"Number", "$1f"}}}}},
                      });
}

// Only the single quote opens a string. A backslash does not protect the quote after it, so 'a\'b
// ends at the second quote and leaves b as a word. An unclosed string runs to the end of the line
// and leaves the state at InStyle, so it does not spill into the next line. Two quotes are an
// empty string, while three are taken together as the opening and need one more to close.
TEST(CssScanning, StringsSymbolsAndComments) {
  RunScanCases(
      "css", {
                 {"double quotes have no rule",
                  {{"\"Arial Black\" 'Arial'",
                    {{"Unknown", "\""},
                     {"Identifier", "Arial"},
                     {"Space", " "},
                     {"Identifier", "Black"},
                     {"Unknown", "\""},
                     {"Space", " "},
                     {"String", "'Arial'"}}}}},
                 {"strings: no escapes, empty, unclosed",
                  {{"'a\\'b '' 'open",
                    {{"String", "'a\\'"},
                     {"Identifier", "b"},
                     {"Space", " "},
                     {"String", "''"},
                     {"Space", " "},
                     {"String", "'open"}},
                    C::InStyle}}},
                 {"a string opened by three quotes",
                  {{"'''x' y", {{"String", "'''x'"}, {"Space", " "}, {"Identifier", "y"}}}}},
                 {"braces take the string kind",
                  {{"body {", {{"Identifier", "body"}, {"Space", " "}, {"String", "{"}}},
                   {"}2 {", {{"String", "}2"}, {"Space", " "}, {"String", "{"}}}}},
                 {"class selector", {{".main", {{"Unknown", "."}, {"Identifier", "main"}}}}},
                 {"symbols and unknown characters",
                  {{"(a)/*!%>+=[]@,\xE9",
                    {{"Symbol", "("},
                     {"Identifier", "a"},
                     {"Symbol", ")"},
                     {"Comment", "/*!%>+=[]@,\xE9"}},
                    C::InComment}}},
                 {"characters without a rule",
                  {{"*!%>+=[]@,\xE9\x7F / x",
                    {{"Unknown", "*"},
                     {"Unknown", "!"},
                     {"Unknown", "%"},
                     {"Unknown", ">"},
                     {"Unknown", "+"},
                     {"Unknown", "="},
                     {"Unknown", "["},
                     {"Unknown", "]"},
                     {"Unknown", "@"},
                     {"Unknown", ","},
                     {"Unknown", "\xE9"},
                     {"Unknown", "\x7F"},
                     {"Space", " "},
                     {"Symbol", "/"},
                     {"Space", " "},
                     {"Identifier", "x"}}}}},
                 {"closed comments",
                  {{"a /* b */ c /**/",
                    {{"Identifier", "a"},
                     {"Space", " "},
                     {"Comment", "/* b */"},
                     {"Space", " "},
                     {"Identifier", "c"},
                     {"Space", " "},
                     {"Comment", "/**/"}},
                    C::InStyle}}},
                 {"a comment across lines",
                  {{"/*/", {{"Comment", "/*/"}}, C::InComment},
                   {"", {}, C::InComment},
                   {"\ta", {{"Comment", "\ta"}}, C::InComment},
                   {"*/ p", {{"Comment", "*/"}, {"Space", " "}, {"Identifier", "p"}}, C::InStyle}}},
                 {"a comment opened at the end of a line",
                  {{"x/*", {{"Identifier", "x"}, {"Comment", "/*"}}, C::InComment}}},
                 // A comment token stops before a line break inside the line; the next one begins
                 // with it.
                 {"line breaks inside a comment",
                  {{"/* a\nb\r\n*/x",
                    {{"Comment", "/* a"},
                     {"Comment", "\nb"},
                     {"Comment", "\r"},
                     {"Comment", "\n*/"},
                     {"Identifier", "x"}},
                    C::InStyle}}},
                 {"control characters",
                  {{std::string("a\t\t b\r\nc\0d", 10),
                    {{"Identifier", "a"},
                     {"Space", "\t\t "},
                     {"Identifier", "b"},
                     {"Space", "\r\n"},
                     {"Identifier", "c"},
                     {"Unknown", std::string("\0", 1)},
                     {"Identifier", "d"}}}}},
                 {"empty line", {{"", {}, C::InStyle}}},
             });
}

// Runs the whole keyword list through both the scanner and IsLanguageKeyword, so the two cannot
// drift apart unnoticed, then checks the hash that sorts the words into slots.
TEST(CssHighlighter, EveryKeywordIsAKeyInAnyCase) {
  auto words = C::Keywords();
  // A keyword added to or removed from the list changes this count, and possibly the slot count at
  // the end of the test.
  ASSERT_EQ(words.size(), 186u);
  C h;
  for (const char* w : words) {
    std::string upper(w), lower(w);
    // The cast to unsigned char is needed because toupper and tolower are undefined for negative
    // values other than EOF.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const std::string& word : {std::string(w), upper, lower}) {
      SCOPED_TRACE(word);
      // The semicolon gives the word something to stop at, so a token that runs too far fails the
      // text check.
      const std::string line = word + ";";
      // The highlighter is shared by all words, and its state outlives a line; resetting makes
      // each word start outside a comment.
      h.ResetState();
      h.StartLine(line, 0);
      EXPECT_EQ(h.TokenKind(), C::Key);
      EXPECT_EQ(h.TokenText(), word);
      EXPECT_TRUE(h.IsLanguageKeyword(word));
    }
  }
  for (const char* w : {"kHz", "Hz", "s", "z-index", "scrollbar-3d-light-color", "B-BOX"})
    EXPECT_TRUE(h.IsLanguageKeyword(w)) << w;
  // Near misses: a known word with a letter or a dash too many, another spelling, a lone dash, and
  // a word whose hash is negative.
  for (const char* w : {"fonts", "colour", "-", "a-b", "margin-", "body"})
    EXPECT_FALSE(h.IsLanguageKeyword(w)) << w;
  int len = 0;
  // A letter counts by its place in the alphabet and a dash counts as 45 - 64 = -19, so this is 1
  // - 19 + 2 = -16. A lookup has to reject such a value before using it as an index.
  EXPECT_EQ(C::KeywordHash("a-b", 3, len), -16);
  // The sum stops at the colon although ten characters are offered: font gives 55, the dash -19
  // and size 59, together 95. The length reports the nine characters used.
  EXPECT_EQ(C::KeywordHash("font-size:", 10, len), 95);
  EXPECT_EQ(len, 9);
  // The fullest slot: seven names.
  int inSlot62 = 0;
  for (const char* w : words)
    if (C::KeywordHash(w, 64, len) == 62) ++inSlot62;
  // One of them is margin: 13 + 1 + 18 + 7 + 9 + 14 = 62. Words with equal sums are told apart by
  // comparing their text.
  EXPECT_EQ(inSlot62, 7);
}

// The highlighter made by key carries the design colours and styles, while one built directly has
// only what its constructor sets. Comparing the two shows where a value comes from.
TEST(CssHighlighter, AttributesAndDesignValues) {
  auto made = CreateHighlighterByKey("css");
  // The factory's result is cast down to reach the CSS attribute getters; the assertion below ends
  // the test before a null pointer could be used.
  auto* h = dynamic_cast<C*>(made.get());
  ASSERT_NE(h, nullptr);
  testing::ExpectAttributeNames(
      *h, {"Comment", "Identifier", "Key", "Number", "Space", "String", "Symbol"});
  EXPECT_EQ(h->CommentAttri()->Style(), TFontStyles(fsItalic));
  EXPECT_EQ(h->CommentAttri()->Foreground(), clGray);
  EXPECT_EQ(h->IdentifierAttri()->Foreground(), clFuchsia);
  EXPECT_EQ(h->KeyAttri()->Style(), TFontStyles(fsBold));
  EXPECT_EQ(h->KeyAttri()->Foreground(), clNone);
  EXPECT_EQ(h->NumberAttri()->Foreground(), clNone);
  EXPECT_EQ(h->SymbolAttri()->Foreground(), clNavy);
  EXPECT_EQ(C().SymbolAttri()->Foreground(), clNone);  // the constructor sets no colour
  EXPECT_EQ(h->DefaultFilter(), "Cascading Stylesheets (*.css)|*.css");
  EXPECT_EQ(C().DefaultFilter(), h->DefaultFilter());
  EXPECT_EQ(h->LanguageName(), "Cascading style sheets");
  testing::ExpectStandardRoles(*h);
  // The scanner does not go by this set alone: the dash is absent from it, yet font-size is
  // scanned as one word.
  EXPECT_FALSE(h->IdentifierChars().Contains('-'));
  EXPECT_TRUE(h->IdentifierChars().Contains('_'));
  EXPECT_TRUE(h->IdentifierChars().Contains(255));
  testing::ExpectKindNames(*h, {"Comment", "Identifier", "Key", "Null", "Number", "Space", "String",
                                "Symbol", "Unknown"});
  // Unknown characters share the identifier attribute.
  h->ResetState();
  h->StartLine(":", 0);
  EXPECT_EQ(h->TokenKind(), C::Unknown);
  EXPECT_EQ(h->TokenAttribute(), h->IdentifierAttri());
  h->NextToken();
  EXPECT_TRUE(h->AtLineEnd());
  // Past the last token there is no attribute at all, so a caller has to test for null before
  // reading a colour.
  EXPECT_EQ(h->TokenAttribute(), nullptr);
}

}  // namespace
}  // namespace quill
