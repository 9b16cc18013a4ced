/*
 * Checks how TJScriptHighlighter splits JavaScript lines into tokens, which kind and attribute a
 * token gets, and what state a line leaves for the next one. The scan table feeds its lines in
 * order, so a comment opened in one row goes on in the next through the line-end state. A second
 * test sends the three word lists through the scanner and pins the word hash. The last works on a
 * highlighter from CreateHighlighterByKey, which carries design colours that a directly
 * constructed one lacks. In scans driven by hand, StartLine stands on the first token and
 * NextToken moves on.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "highlight/languages/HighlighterJScript.h"
#include "support/AttributeChecks.h"
#include "support/ScanCases.h"

namespace quill {
namespace {

using testing::RunScanCases;
using testing::ScanCase;
using JS = TJScriptHighlighter;

TEST(JavaScriptScanning, Cases) {
  // The prefix "0x" needs a hexadecimal digit after it, so "0xZ" gives Number "0" and Identifier
  // "xZ"; there are no exponents, so "1e5" gives "1" and "e5". A dot joins a number unless a
  // second dot follows: "1.5" is one token, "1..2" is four. "==" comes out as two symbols, while
  // "+=" and "&&" stay whole. Three quotes open one string, not an empty one and another, which
  // makes '''a' a single token. The NUL row passes its length, 3, because the constructor would
  // otherwise stop after "a".
  RunScanCases(
      "javascript",
      {
          {"block comment across lines",
           {{"x = 1; /* a",
             {{"Identifier", "x"},
              {"Space", " "},
              {"Symbol", "="},
              {"Space", " "},
              {"Number", "1"},
              {"Symbol", ";"},
              {"Space", " "},
              {"Comment", "/* a"}},
             JS::InComment},
            {"", {}, JS::InComment},
            {"b */ c", {{"Comment", "b */"}, {"Space", " "}, {"Identifier", "c"}}, JS::InCode}}},
          {"a continuation line starting with the close",
           {{"/*", {{"Comment", "/*"}}, JS::InComment}, {"*/", {{"Comment", "*/"}}, JS::InCode}}},
          {"slash star slash stays open, an empty comment closes",
           {{"/*/", {{"Comment", "/*/"}}, JS::InComment},
            {"*/ /**/ a",
             {{"Comment", "*/"},
              {"Space", " "},
              {"Comment", "/**/"},
              {"Space", " "},
              {"Identifier", "a"}},
             JS::InCode}}},
          {"slash forms",
           {{"x /= 2 / y",
             {{"Identifier", "x"},
              {"Space", " "},
              {"Symbol", "/="},
              {"Space", " "},
              {"Number", "2"},
              {"Space", " "},
              {"Symbol", "/"},
              {"Space", " "},
              {"Identifier", "y"}}},
            {"a // b /* c",
             {{"Identifier", "a"}, {"Space", " "}, {"Comment", "// b /* c"}},
             JS::InCode}}},
          {"strings",
           {{"'it\\'s' \"a\\\"b\" \"c\\\\\" 'd\\\\'",
             {{"String", "'it\\'s'"},
              {"Space", " "},
              {"String", "\"a\\\"b\""},
              {"Space", " "},
              {"String", "\"c\\\\\""},
              {"Space", " "},
              {"String", "'d\\\\'"}}}}},
          {"empty strings and three quotes",
           {{"'' \"\" '''a' b",
             {{"String", "''"},
              {"Space", " "},
              {"String", "\"\""},
              {"Space", " "},
              {"String", "'''a'"},
              {"Space", " "},
              {"Identifier", "b"}}}}},
          {"an unterminated string ends with its line",
           {{"s = \"open",
             {{"Identifier", "s"},
              {"Space", " "},
              {"Symbol", "="},
              {"Space", " "},
              {"String", "\"open"}},
             JS::InCode},
            {"tail'", {{"Identifier", "tail"}, {"String", "'"}}, JS::InCode}}},
          {"hexadecimal numbers",
           {{"0x1F 0X1f 0xZ 10x5",
             {{"Number", "0x1F"},
              {"Space", " "},
              {"Number", "0X1f"},
              {"Space", " "},
              {"Number", "0"},
              {"Identifier", "xZ"},
              {"Space", " "},
              {"Number", "10"},
              {"Identifier", "x5"}}}}},
          {"decimal numbers and dots",
           {{"1.5 1..2 .5 1e5 a...b",
             {{"Number", "1.5"},
              {"Space", " "},
              {"Number", "1"},
              {"Symbol", "."},
              {"Symbol", "."},
              {"Number", "2"},
              {"Space", " "},
              {"Symbol", "."},
              {"Number", "5"},
              {"Space", " "},
              {"Number", "1"},
              {"Identifier", "e5"},
              {"Space", " "},
              {"Identifier", "a"},
              {"Symbol", "..."},
              {"Identifier", "b"}}}}},
          {"the three word lists are case-sensitive",
           {{"null Null NULL onClick onclick Math function",
             {{"Key", "null"},
              {"Space", " "},
              {"NonReservedKey", "Null"},
              {"Space", " "},
              {"Identifier", "NULL"},
              {"Space", " "},
              {"Event", "onClick"},
              {"Space", " "},
              {"Identifier", "onclick"},
              {"Space", " "},
              {"NonReservedKey", "Math"},
              {"Space", " "},
              {"Key", "function"}}}}},
          {"long words hash past the table",
           {{"POSITIVE_INFINITY POSITIVE_INFINITYz",
             {{"NonReservedKey", "POSITIVE_INFINITY"},
              {"Space", " "},
              {"Identifier", "POSITIVE_INFINITYz"}}}}},
          {"comparisons are single symbols, the rest pair up",
           {{"== <= ++ -- -> && || += -= *= %= &= |= !",
             {{"Symbol", "="},  {"Symbol", "="}, {"Space", " "},   {"Symbol", "<"},
              {"Symbol", "="},  {"Space", " "},  {"Symbol", "++"}, {"Space", " "},
              {"Symbol", "--"}, {"Space", " "},  {"Symbol", "->"}, {"Space", " "},
              {"Symbol", "&&"}, {"Space", " "},  {"Symbol", "||"}, {"Space", " "},
              {"Symbol", "+="}, {"Space", " "},  {"Symbol", "-="}, {"Space", " "},
              {"Symbol", "*="}, {"Space", " "},  {"Symbol", "%="}, {"Space", " "},
              {"Symbol", "&="}, {"Space", " "},  {"Symbol", "|="}, {"Space", " "},
              {"Symbol", "!"}}}}},
          {"single symbols",
           {{"(),:;>?[]{}~",
             {{"Symbol", "("},
              {"Symbol", ")"},
              {"Symbol", ","},
              {"Symbol", ":"},
              {"Symbol", ";"},
              {"Symbol", ">"},
              {"Symbol", "?"},
              {"Symbol", "["},
              {"Symbol", "]"},
              {"Symbol", "{"},
              {"Symbol", "}"},
              {"Symbol", "~"}}}}},
          {"unknown characters",
           {{"$#@\\^`\x7F\xE9\xFF",
             {{"Unknown", "$"},
              {"Unknown", "#"},
              {"Unknown", "@"},
              {"Unknown", "\\"},
              {"Unknown", "^"},
              {"Unknown", "`"},
              {"Unknown", "\x7F"},
              {"Unknown", "\xE9"},
              {"Unknown", "\xFF"}}}}},
          {"space runs take every blank, tabs included",
           {{"\t \x01\x1F;", {{"Space", "\t \x01\x1F"}, {"Symbol", ";"}}}}},
          {"a NUL byte inside a line is an unknown character",
           {{std::string("a\0b", 3),
             {{"Identifier", "a"}, {"Unknown", std::string("\0", 1)}, {"Identifier", "b"}}}}},
          // A comment that reaches a line break byte inside a line: the break is white space
          // and the comment goes on after it.
          {"a line break inside a comment",
           {{"/* a\rb */ c",
             {{"Comment", "/* a"},
              {"Space", "\r"},
              {"Comment", "b */"},
              {"Space", " "},
              {"Identifier", "c"}},
             JS::InCode}}},
          {"empty line keeps the state", {{"", {}, JS::InCode}}},
      });
}

TEST(JavaScriptHighlighter, EveryListedWordHasItsKind) {
  auto h = CreateHighlighterByKey("javascript");
  EXPECT_EQ(JS::KeyWords().size(), 63u);
  EXPECT_EQ(JS::NonReservedKeyWords().size(), 316u);
  EXPECT_EQ(JS::EventWords().size(), 20u);
  // One set serves all three lists, so a word listed under two kinds fails just like one repeated
  // within a list. It compares exact spelling: "null" and "Null" are two entries.
  std::set<std::string> seen;
  auto check = [&](std::span<const char* const> words, int kind) {
    for (const char* w : words) {
      SCOPED_TRACE(w);
      EXPECT_TRUE(seen.insert(w).second) << "listed twice";
      int len = 0;
      // Valid hashes run from 0 to 252; a listed word beyond that would fall outside the range the
      // lookup covers.
      EXPECT_LT(JS::KeywordHash(w, len), 253);
      std::string line = w;
      h->ResetState();
      h->StartLine(line, 0);
      EXPECT_EQ(h->TokenKind(), kind);
      // The token has to span the whole word, digits and underscores included, so "SQRT1_2" must
      // not break apart at the "1".
      EXPECT_EQ(h->TokenText(), line);
    }
  };
  check(JS::KeyWords(), JS::Key);
  check(JS::NonReservedKeyWords(), JS::NonReservedKey);
  check(JS::EventWords(), JS::Event);
  // The counts above would not notice one word replaced by another, so a few are asked for by
  // name. This has to follow the three check calls, which fill the set.
  for (const char* w : {"typeof", "debugger", "getUTCMilliseconds", "SQRT1_2", "LN10",
                        "NEGATIVE_INFINITY", "onDblClick", "zIndex", "E"})
    EXPECT_TRUE(seen.count(w)) << w;
  int len = 0;
  // The largest hash in the lists: the letters add their place in the alphabet, 115 for "POSITIVE"
  // and 106 for "INFINITY", and the underscore adds 31. One more "z" would give 278, past the
  // limit.
  EXPECT_EQ(JS::KeywordHash("POSITIVE_INFINITY", len), 252);
  // The hash ignores case although the words do not. Both spellings land on the same value, and
  // comparing the text has to tell Key "null" from NonReservedKey "Null".
  EXPECT_EQ(JS::KeywordHash("Null", len), JS::KeywordHash("null", len));
  // Digits add nothing: 1 for "a", 31 for the underscore, 0 for "1".
  EXPECT_EQ(JS::KeywordHash("a_1", len), 32);
}

TEST(JavaScriptHighlighter, AttributesAndDesignValues) {
  auto h = CreateHighlighterByKey("javascript");
  // The cast gives access to getters such as EventAttri and confirms which class the key built.
  // The pointer borrows the object that h owns, and the assertion stops the test before a null
  // could be used.
  auto* js = dynamic_cast<TJScriptHighlighter*>(h.get());
  ASSERT_NE(js, nullptr);
  EXPECT_EQ(js->AttributeCount(), 9);
  EXPECT_EQ(js->AttributeAt(0)->Name(), "Comment");
  EXPECT_EQ(js->AttributeAt(1)->Name(), "Event");
  EXPECT_EQ(js->AttributeAt(3)->Name(), "Non-reserved keyword");
  EXPECT_EQ(js->AttributeAt(5)->Name(), "Reserved word");
  EXPECT_EQ(js->CommentAttri()->Foreground(), clGray);
  EXPECT_EQ(js->CommentAttri()->Style(), TFontStyles(fsItalic));
  EXPECT_EQ(js->IdentifierAttri()->Foreground(), clMaroon);
  EXPECT_EQ(js->IdentifierAttri()->Style(), TFontStyles(fsBold));
  EXPECT_EQ(js->KeyAttri()->Foreground(), clRed);
  EXPECT_EQ(js->KeyAttri()->Style(), TFontStyles(fsBold));
  EXPECT_EQ(js->EventAttri()->Foreground(), clBlue);
  EXPECT_EQ(js->SymbolAttri()->Foreground(), clNavy);
  EXPECT_EQ(js->NonReservedKeyAttri()->Foreground(), clNone);
  EXPECT_EQ(js->NonReservedKeyAttri()->Style(), TFontStyles());
  EXPECT_EQ(js->SpaceAttri()->Foreground(), clNone);
  EXPECT_EQ(js->SpaceAttri()->Background(), clNone);
  EXPECT_EQ(js->LanguageName(), "Javascript");
  EXPECT_EQ(js->DefaultFilter(), "Javascript Files (*.js)|*.js");
  // Built without the key, the object has the same file filter but no bold identifiers, so that
  // style comes with creation by key and not from the constructor.
  TJScriptHighlighter plain;
  EXPECT_EQ(plain.DefaultFilter(), "Javascript Files (*.js)|*.js");
  EXPECT_EQ(plain.IdentifierAttri()->Style(), TFontStyles());
  EXPECT_EQ(plain.LineEndState(), JS::InCode);
  testing::ExpectStandardRoles(*js);
  // The accented range has two gaps, 215 and 247, the multiplication and division signs, hence the
  // checks on both sides of each. This set is separate from what the scanner takes as a word: 255
  // belongs to it, yet the scan table expects that byte as Unknown.
  const TCharSet& ids = js->IdentifierChars();
  for (int c : std::initializer_list<int>{'0', 'Z', '_', 'a', 192, 214, 216, 246, 248, 255})
    EXPECT_TRUE(ids.Contains(static_cast<unsigned char>(c))) << c;
  for (int c : std::initializer_list<int>{'$', '-', 191, 215, 247})
    EXPECT_FALSE(ids.Contains(static_cast<unsigned char>(c))) << c;
  testing::ExpectKindNames(*js, {"Comment", "Identifier", "Key", "Null", "Number", "Space",
                                 "String", "Symbol", "Unknown", "NonReservedKey", "Event"});

  // Unknown characters are drawn in the editor's own colours.
  js->ResetState();
  // The dollar sign is a token of its own, so "onLoad" after it is still recognised as an event. A
  // null attribute occurs both for Unknown and at the line end; AtLineEnd tells the two apart.
  js->StartLine("$onLoad", 0);
  EXPECT_EQ(js->TokenKind(), JS::Unknown);
  EXPECT_EQ(js->TokenAttribute(), nullptr);
  js->NextToken();
  EXPECT_EQ(js->TokenAttribute(), js->EventAttri());
  js->NextToken();
  EXPECT_TRUE(js->AtLineEnd());
  EXPECT_EQ(js->TokenAttribute(), nullptr);
}

}  // namespace
}  // namespace quill
