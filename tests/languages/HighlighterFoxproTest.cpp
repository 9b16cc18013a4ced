/*
 * Checks the Foxpro highlighter from three sides: how lines split into tokens, how reserved words
 * are found through a hash, and which attributes, names and character sets it reports. The
 * scanning test hands tables of lines and expected tokens to RunScanCases. The other two drive a
 * highlighter by hand: StartLine puts it on the first token, NextToken moves on, and kind, text
 * and attribute are read at each stop. Where an end state is expected for this language it is 0,
 * so nothing is carried from one line to the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "highlight/languages/HighlighterFoxpro.h"
#include "highlight/languages/HighlighterSet.h"
#include "support/AttributeChecks.h"
#include "support/ScanCases.h"

namespace quill {
namespace {

using testing::RunScanCases;
using testing::Upper;
using X = TFoxproHighlighter;

// A case is a name with a list of lines, and a line is its text, its tokens as kind and text in
// order, and in places the end state. Joined together, the token texts give back the whole line,
// so a rule that drops or repeats a character breaks a case. Lines holding a NUL byte are built
// with an explicit length, because a plain C string would end at that byte.
TEST(FoxproScanning, Cases) {
  // Quotes need care when a string rule changes. Three double quotes open one string that runs to
  // the next quote, so """a"b gives """a" and then the identifier b. Three single quotes have no
  // such rule: ''' gives the empty string '' and then an unclosed '. A dotted operator needs both
  // dots and a known word, so .T. is one symbol while .x. falls apart into three tokens.
  RunScanCases(
      "foxpro",
      {
          {"star comments only at the line start",
           {{"* note", {{"Comment", "* note"}}, 0},
            {"x = 2 * 3",
             {{"Identifier", "x"},
              {"Space", " "},
              {"Symbol", "="},
              {"Space", " "},
              {"Number", "2"},
              {"Space", " "},
              {"Symbol", "*"},
              {"Space", " "},
              {"Number", "3"}}},
            {" * x", {{"Space", " "}, {"Symbol", "*"}, {"Space", " "}, {"Identifier", "x"}}}}},
          {"double ampersand comments",
           {{"USE customers && open the table",
             {{"Key", "USE"},
              {"Space", " "},
              {"Identifier", "customers"},
              {"Space", " "},
              {"Comment", "&& open the table"}}},
            {"&&", {{"Comment", "&&"}}},
            {"a & b&&c\rd",
             {{"Identifier", "a"},
              {"Space", " "},
              {"Symbol", "&"},
              {"Space", " "},
              {"Identifier", "b"},
              {"Comment", "&&c"},
              {"Space", "\r"},
              {"Identifier", "d"}}}}},
          {"abbreviations are separate words",
           {{"REPLACE repl repla repli replac Repl",
             {{"Key", "REPLACE"},
              {"Space", " "},
              {"Key", "repl"},
              {"Space", " "},
              {"Key", "repla"},
              {"Space", " "},
              {"Identifier", "repli"},
              {"Space", " "},
              {"Identifier", "replac"},
              {"Space", " "},
              {"Key", "Repl"}}},
            {"_screen _screenx _MSYSMENU thisform1",
             {{"Key", "_screen"},
              {"Space", " "},
              {"Identifier", "_screenx"},
              {"Space", " "},
              {"Key", "_MSYSMENU"},
              {"Space", " "},
              {"Identifier", "thisform1"}}}}},
          {"the at sign of screen commands",
           {{"@ 1,1 SAY",
             {{"Key", "@"},
              {"Space", " "},
              {"Number", "1"},
              {"Symbol", ","},
              {"Number", "1"},
              {"Space", " "},
              {"Key", "SAY"}}}}},
          {"strings and dates",
           {{"{01/01/2000} 'a\"b' \"x\" {a'b}",
             {{"String", "{01/01/2000}"},
              {"Space", " "},
              {"String", "'a\"b'"},
              {"Space", " "},
              {"String", "\"x\""},
              {"Space", " "},
              {"String", "{a'b}"}}},
            {"{open", {{"String", "{open"}}},
            {"'", {{"String", "'"}}},
            {"{}", {{"String", "{}"}}},
            {"\"\"\"a\"b", {{"String", "\"\"\"a\""}, {"Identifier", "b"}}},
            {"'''", {{"String", "''"}, {"String", "'"}}},
            {"{{}", {{"String", "{{}"}}}}},
          {"dotted operators",
           {{".T. .f. .AND. .not. .Or. .x. .TRUE.",
             {{"Symbol", ".T."},
              {"Space", " "},
              {"Symbol", ".f."},
              {"Space", " "},
              {"Symbol", ".AND."},
              {"Space", " "},
              {"Symbol", ".not."},
              {"Space", " "},
              {"Symbol", ".Or."},
              {"Space", " "},
              {"Symbol", "."},
              {"Identifier", "x"},
              {"Symbol", "."},
              {"Space", " "},
              {"Symbol", "."},
              {"Identifier", "TRUE"},
              {"Symbol", "."}}},
            {"a.and.b .T",
             {{"Identifier", "a"},
              {"Symbol", ".and."},
              {"Identifier", "b"},
              {"Space", " "},
              {"Symbol", "."},
              {"Identifier", "T"}}}}},
          {"numbers",
           {{"1.5E3 2x 1..2 7f",
             {{"Number", "1.5E3"},
              {"Space", " "},
              {"Number", "2x"},
              {"Space", " "},
              {"Number", "1"},
              {"Symbol", "."},
              {"Symbol", "."},
              {"Number", "2"},
              {"Space", " "},
              {"Number", "7f"}}}}},
          {"symbols",
           {{"== = <<= << <= < >= >>= >> > >=>=",
             {{"Symbol", "=="},  {"Space", " "}, {"Symbol", "="},   {"Space", " "},
              {"Symbol", "<<="}, {"Space", " "}, {"Symbol", "<<"},  {"Space", " "},
              {"Symbol", "<="},  {"Space", " "}, {"Symbol", "<"},   {"Space", " "},
              {"Symbol", ">="},  {"Space", " "}, {"Symbol", ">>="}, {"Space", " "},
              {"Symbol", ">>"},  {"Space", " "}, {"Symbol", ">"},   {"Space", " "},
              {"Symbol", ">=>="}}},
            {"!%()+,-/:;?[]^|~",
             {{"Symbol", "!"},
              {"Symbol", "%"},
              {"Symbol", "("},
              {"Symbol", ")"},
              {"Symbol", "+"},
              {"Symbol", ","},
              {"Symbol", "-"},
              {"Symbol", "/"},
              {"Symbol", ":"},
              {"Symbol", ";"},
              {"Symbol", "?"},
              {"Symbol", "["},
              {"Symbol", "]"},
              {"Symbol", "^"},
              {"Symbol", "|"},
              {"Symbol", "~"}}}}},
          {"unknown characters",
           {{"$#\\`}\x7F\x80\xFF",
             {{"Unknown", "$"},
              {"Unknown", "#"},
              {"Unknown", "\\"},
              {"Unknown", "`"},
              {"Unknown", "}"},
              {"Unknown", "\x7F"},
              {"Unknown", "\x80"},
              {"Unknown", "\xFF"}}}}},
          {"blanks and line breaks",
           {{"\t \x02use\r\n\n\rx",
             {{"Space", "\t \x02"},
              {"Key", "use"},
              {"Space", "\r\n"},
              {"Space", "\n"},
              {"Space", "\r"},
              {"Identifier", "x"}}}}},
          {"a NUL byte inside a line is an unknown character",
           {{std::string("use\0x", 5),
             {{"Key", "use"}, {"Unknown", std::string("\0", 1)}, {"Identifier", "x"}}},
            {std::string("* \0x", 4), {{"Comment", std::string("* \0x", 4)}}},
            {std::string("{\0}", 3), {{"String", std::string("{\0}", 3)}}}}},
          {"empty line", {{"", {}, 0}}},
      });
}

// Runs each table entry through the hash and then through the scanner, so a wrong slot number and
// a word the scanner misses both show up, with the word printed in the failure message.
TEST(FoxproHighlighter, EveryReservedWordYieldsKeyInAnyCase) {
  ASSERT_EQ(X::Keywords().size(), 256u);
  // A set drops duplicates, so a size equal to the table's proves that no word is listed twice.
  // The loop below uses it again to look up lengthened words.
  std::set<std::string> words;
  for (const auto& k : X::Keywords()) words.insert(k.word);
  EXPECT_EQ(words.size(), 256u);
  auto h = CreateHighlighterByKey("foxpro");
  size_t fullest = 0;
  for (const auto& k : X::Keywords()) {
    std::string w = k.word;
    // The hash reports the length it took through this argument. It starts at 0, so the length
    // check fails if the hash leaves it unset.
    int len = 0;
    EXPECT_EQ(X::KeywordHash(k.word, len), k.slot) << w;
    EXPECT_EQ(len, static_cast<int>(w.size()));
    // Counts the entries sharing this slot, the word itself included, so the result is at least 1.
    // Comparing all pairs is cheap at 256 words.
    size_t inSlot = 0;
    for (const auto& o : X::Keywords()) inSlot += o.slot == k.slot;
    fullest = std::max(fullest, inSlot);
    // The added q tests that the whole word is compared and not just its beginning.
    for (const std::string& form : {w, Upper(w), w + "q"}) {
      // The first token is ready as soon as StartLine returns, so no NextToken is needed before
      // reading it.
      h->StartLine(form, 0);
      // A lengthened word is an identifier unless the table happens to hold that longer word too.
      // The condition covers both tests joined by &&, so the plain and upper-case forms always
      // expect Key.
      int expected = form == w + "q" && !words.count(form) ? X::Identifier : X::Key;
      EXPECT_EQ(h->TokenKind(), expected) << form;
      EXPECT_EQ(h->TokenText(), form);
    }
  }
  // The highest count must be exactly 7, so adding or removing a word in the fullest slot changes
  // this number.
  EXPECT_EQ(fullest, 7u);  // slot 41
  int len = 0;
  // Letters count by their place in the alphabet, whatever their case: i is 9 and f is 6, which
  // makes 15. The letters of _screen add up to 64 and those of _MSYSMENU to 129, and the
  // underscore brings 31 to each.
  EXPECT_EQ(X::KeywordHash("if", len), 15);
  EXPECT_EQ(X::KeywordHash("_screen", len), 95);
  EXPECT_EQ(X::KeywordHash("_MSYSMENU", len), 160);
  // The digit adds nothing to the sum, 21 + 19 + 5 = 45, yet it belongs to the word and so counts
  // in the length of 4. Without that, use2 could pass for the keyword use.
  EXPECT_EQ(X::KeywordHash("use2", len), 45);
  EXPECT_EQ(len, 4);
}

TEST(FoxproHighlighter, AttributesDesignValuesAndNames) {
  auto h = CreateHighlighterByKey("foxpro");
  // The cast gives null if the key leads to another class, and the assertion then ends the test
  // before x is used. The object still belongs to h, so x must not outlive it.
  auto* x = dynamic_cast<TFoxproHighlighter*>(h.get());
  ASSERT_NE(x, nullptr);
  ASSERT_EQ(x->AttributeCount(), 7);
  testing::ExpectAttributeNames(
      *x, {"Comment", "Identifier", "Number", "Reserved word", "Space", "String", "Symbol"});
  EXPECT_EQ(x->CommentAttri()->Foreground(), clGray);
  EXPECT_EQ(x->IdentifierAttri()->Foreground(), clBlue);
  EXPECT_EQ(x->KeyAttri()->Foreground(), cl3DDkShadow);
  EXPECT_EQ(x->NumberAttri()->Foreground(), clFuchsia);
  EXPECT_EQ(x->SpaceAttri()->Foreground(), clLime);
  EXPECT_EQ(x->StringAttri()->Foreground(), clNone);
  EXPECT_EQ(x->SymbolAttri()->Foreground(), clTeal);
  // The design values touch the foreground alone; backgrounds and font styles stay at their
  // defaults.
  for (int i = 0; i < x->AttributeCount(); ++i) {
    EXPECT_EQ(x->AttributeAt(i)->Background(), clNone);
    EXPECT_EQ(x->AttributeAt(i)->Style(), TFontStyles());
  }
  // Built directly instead of by key, the highlighter has no colours, which shows that those above
  // are not set by its constructor.
  TFoxproHighlighter plain;
  for (int i = 0; i < plain.AttributeCount(); ++i)
    EXPECT_EQ(plain.AttributeAt(i)->Foreground(), clNone) << plain.AttributeAt(i)->Name();
  EXPECT_EQ(x->DefaultFilter(), "Foxpro Files (*.prg)|*.prg");
  EXPECT_EQ(plain.DefaultFilter(), "Foxpro Files (*.prg)|*.prg");
  EXPECT_EQ(x->LanguageName(), "Foxpro");
  testing::ExpectStandardRoles(*x);
  EXPECT_TRUE(x->IdentifierChars().Contains('Z'));
  // This set is not the scanner's own rule: character 255 belongs to it, although the scanning
  // cases expect the byte \xFF as Unknown.
  EXPECT_TRUE(x->IdentifierChars().Contains(255));
  EXPECT_FALSE(x->IdentifierChars().Contains('@'));
  testing::ExpectKindNames(*x, {"Comment", "Identifier", "Key", "Null", "Number", "Space", "String",
                                "Symbol", "Unknown"});
  // The at sign is scanned as a reserved word even though the identifier set leaves it out.
  x->StartLine("@$", 0);
  EXPECT_EQ(x->TokenAttribute(), x->KeyAttri());
  x->NextToken();
  EXPECT_EQ(x->TokenKind(), X::Unknown);
  // Unknown has no attribute of its own and borrows the identifier's.
  EXPECT_EQ(x->TokenAttribute(), x->IdentifierAttri());
  x->NextToken();
  EXPECT_TRUE(x->AtLineEnd());
  // Past the last token there is no attribute, so a caller has to test for the line end or for
  // null before using it.
  EXPECT_EQ(x->TokenAttribute(), nullptr);
  EXPECT_EQ(x->LineEndState(), 0u);
}

}  // namespace
}  // namespace quill
