/*
 * Checks how the Fortran highlighter splits lines into tokens, finds reserved words by a
 * letter-sum hash and reports its attributes and names. The scanning cases pair a line with its
 * expected tokens and, in places, an end state of 0. The reserved-word test takes the
 * highlighter's own keyword table and checks its stored slots against the hash, then scans the
 * words in several forms. The last test compares a highlighter made by key with one built
 * directly, to separate design values from constructor values.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "highlight/languages/HighlighterFortran.h"
#include "highlight/languages/HighlighterSet.h"
#include "support/AttributeChecks.h"
#include "support/ScanCases.h"

namespace quill {
namespace {

using testing::RunScanCases;
using testing::Upper;
using F = TFortranHighlighter;

// Column one decides first: a capital C or a star there makes the line a comment, so even "CALL
// FOO" is one, while a small c or a C behind a blank is an ordinary word. An exclamation mark
// starts a comment at any column, but not inside a string, and that comment ends before a line
// break. A dotted operator is one symbol only when complete with its closing point; ".eq" without
// it falls back to "." and the word eq.
TEST(FortranScanning, Cases) {
  // Numbers absorb some letters but no sign, so "1.0E-5" becomes "1.0E", "-" and "5", while "12q"
  // stops before the q. A doubled quote does not continue a string: 'it''s' is two strings side by
  // side. Symbols take the longest match, which keeps ">=>=" whole instead of giving ">=" twice.
  // Blanks and tabs gather into one Space token, but each line break is its own, with "\r\n"
  // counted as one. The literal after \x1F is split because the following a would otherwise be
  // read as another hex digit.
  RunScanCases(
      "fortran",
      {
          {"comment lines by the first column",
           {{"C     comment", {{"Comment", "C     comment"}}, 0},
            {"* comment", {{"Comment", "* comment"}}},
            {"CALL FOO", {{"Comment", "CALL FOO"}}},
            {"C", {{"Comment", "C"}}},
            {"c = 1",
             {{"Identifier", "c"},
              {"Space", " "},
              {"Symbol", "="},
              {"Space", " "},
              {"Number", "1"}}},
            {" C = 1",
             {{"Space", " "},
              {"Identifier", "C"},
              {"Space", " "},
              {"Symbol", "="},
              {"Space", " "},
              {"Number", "1"}}},
            {"call foo(a*b)",
             {{"Key", "call"},
              {"Space", " "},
              {"Identifier", "foo"},
              {"Symbol", "("},
              {"Identifier", "a"},
              {"Symbol", "*"},
              {"Identifier", "b"},
              {"Symbol", ")"}}},
            {"\tC x",
             {{"Space", "\t"}, {"Identifier", "C"}, {"Space", " "}, {"Identifier", "x"}}}}},
          {"bang comments anywhere",
           {{"x = 1 ! note",
             {{"Identifier", "x"},
              {"Space", " "},
              {"Symbol", "="},
              {"Space", " "},
              {"Number", "1"},
              {"Space", " "},
              {"Comment", "! note"}}},
            {"!", {{"Comment", "!"}}},
            {"a! b\rc",
             {{"Identifier", "a"}, {"Comment", "! b"}, {"Space", "\r"}, {"Identifier", "c"}}}}},
          {"reserved words ignore case",
           {{"IF If if ENDIF END structure stucture Subroutine",
             {{"Key", "IF"},
              {"Space", " "},
              {"Key", "If"},
              {"Space", " "},
              {"Key", "if"},
              {"Space", " "},
              {"Key", "ENDIF"},
              {"Space", " "},
              {"Key", "END"},
              {"Space", " "},
              {"Key", "structure"},
              {"Space", " "},
              {"Key", "stucture"},
              {"Space", " "},
              {"Key", "Subroutine"}}},
            {"do1 end_ ifx zzzzzzzz _if",
             {{"Identifier", "do1"},
              {"Space", " "},
              {"Identifier", "end_"},
              {"Space", " "},
              {"Identifier", "ifx"},
              {"Space", " "},
              {"Identifier", "zzzzzzzz"},
              {"Space", " "},
              {"Identifier", "_if"}}}}},
          {"dotted operators",
           {{".eq. .EQ. .true. .x. .False. .and. .NOT. .ge. .or.",
             {{"Symbol", ".eq."},
              {"Space", " "},
              {"Symbol", ".EQ."},
              {"Space", " "},
              {"Symbol", ".true."},
              {"Space", " "},
              {"Symbol", "."},
              {"Identifier", "x"},
              {"Symbol", "."},
              {"Space", " "},
              {"Symbol", ".False."},
              {"Space", " "},
              {"Symbol", ".and."},
              {"Space", " "},
              {"Symbol", ".NOT."},
              {"Space", " "},
              {"Symbol", ".ge."},
              {"Space", " "},
              {"Symbol", ".or."}}},
            {"a.gt.b.lt.c.le.d.ne.e",
             {{"Identifier", "a"},
              {"Symbol", ".gt."},
              {"Identifier", "b"},
              {"Symbol", ".lt."},
              {"Identifier", "c"},
              {"Symbol", ".le."},
              {"Identifier", "d"},
              {"Symbol", ".ne."},
              {"Identifier", "e"}}},
            {".tru. .eq",
             {{"Symbol", "."},
              {"Identifier", "tru"},
              {"Symbol", "."},
              {"Space", " "},
              {"Symbol", "."},
              {"Identifier", "eq"}}}}},
          {"numbers",
           {{"1.0E-5", {{"Number", "1.0E"}, {"Symbol", "-"}, {"Number", "5"}}},
            {"1.5E3 2X 3.0f 0xff 12q",
             {{"Number", "1.5E3"},
              {"Space", " "},
              {"Number", "2X"},
              {"Space", " "},
              {"Number", "3.0f"},
              {"Space", " "},
              {"Number", "0xff"},
              {"Space", " "},
              {"Number", "12"},
              {"Identifier", "q"}}},
            {"1..2", {{"Number", "1"}, {"Symbol", "."}, {"Symbol", "."}, {"Number", "2"}}},
            // "e" is an exponent letter, so the number takes the start of the operator.
            {"1.eq.2",
             {{"Number", "1.e"}, {"Identifier", "q"}, {"Symbol", "."}, {"Number", "2"}}}}},
          {"strings",
           {{"'abc' \"a'b\" 'it''s'",
             {{"String", "'abc'"},
              {"Space", " "},
              {"String", "\"a'b\""},
              {"Space", " "},
              {"String", "'it'"},
              {"String", "'s'"}}},
            {"'open ! no comment", {{"String", "'open ! no comment"}}},
            {"'", {{"String", "'"}}},
            // Only the double quote opens a three-quote string.
            {"\"\"\"x\"y", {{"String", "\"\"\"x\""}, {"Identifier", "y"}}},
            {"'''", {{"String", "''"}, {"String", "'"}}}}},
          {"symbols",
           {{"== = <<= << <= < >= >>= >> > >=>= >=>",
             {{"Symbol", "=="},   {"Space", " "}, {"Symbol", "="},   {"Space", " "},
              {"Symbol", "<<="},  {"Space", " "}, {"Symbol", "<<"},  {"Space", " "},
              {"Symbol", "<="},   {"Space", " "}, {"Symbol", "<"},   {"Space", " "},
              {"Symbol", ">="},   {"Space", " "}, {"Symbol", ">>="}, {"Space", " "},
              {"Symbol", ">>"},   {"Space", " "}, {"Symbol", ">"},   {"Space", " "},
              {"Symbol", ">=>="}, {"Space", " "}, {"Symbol", ">=>"}}},
            {"%()+,-/;",
             {{"Symbol", "%"},
              {"Symbol", "("},
              {"Symbol", ")"},
              {"Symbol", "+"},
              {"Symbol", ","},
              {"Symbol", "-"},
              {"Symbol", "/"},
              {"Symbol", ";"}}}}},
          {"unknown characters",
           {{"#$&:?@[\\]^`{|}~\x7F\x80\xFF",
             {{"Unknown", "#"},
              {"Unknown", "$"},
              {"Unknown", "&"},
              {"Unknown", ":"},
              {"Unknown", "?"},
              {"Unknown", "@"},
              {"Unknown", "["},
              {"Unknown", "\\"},
              {"Unknown", "]"},
              {"Unknown", "^"},
              {"Unknown", "`"},
              {"Unknown", "{"},
              {"Unknown", "|"},
              {"Unknown", "}"},
              {"Unknown", "~"},
              {"Unknown", "\x7F"},
              {"Unknown", "\x80"},
              {"Unknown", "\xFF"}}}}},
          {"blanks and line breaks",
           {{"\t \x1F"
             "a\r\n\n\rb",
             {{"Space", "\t \x1F"},
              {"Identifier", "a"},
              {"Space", "\r\n"},
              {"Space", "\n"},
              {"Space", "\r"},
              {"Identifier", "b"}}}}},
          {"a NUL byte inside a line is an unknown character",
           {{std::string("if\0x", 4),
             {{"Key", "if"}, {"Unknown", std::string("\0", 1)}, {"Identifier", "x"}}},
            {std::string("C \0x", 4), {{"Comment", std::string("C \0x", 4)}}},
            {std::string("'\0'", 3), {{"String", std::string("'\0'", 3)}}}}},
          {"empty line", {{"", {}, 0}}},
      });
}

// Guards the table from both sides: the stored slots must agree with the hash, and the scanner
// must find the words through them, whether in the stored spelling, in capitals or with a letter
// added.
TEST(FortranHighlighter, EveryReservedWordYieldsKeyInAnyCase) {
  ASSERT_EQ(F::Keywords().size(), 50u);
  std::set<std::string> words;
  for (const auto& k : F::Keywords()) words.insert(k.word);
  // A set drops duplicates, so an equal size proves that no word is listed twice.
  EXPECT_EQ(words.size(), 50u);
  auto h = CreateHighlighterByKey("fortran");
  for (const auto& k : F::Keywords()) {
    std::string w = k.word;
    int len = 0;
    // The slot is stored beside the word rather than computed, so a changed spelling needs a new
    // slot, and this check tells which word is out of step.
    EXPECT_EQ(F::KeywordHash(k.word, len), k.slot) << w;
    // The hash gets no length and has to stop at the terminator by itself, having counted every
    // character of the word.
    EXPECT_EQ(len, static_cast<int>(w.size()));
    // Behind a blank, so that a capital "C" is not taken for a comment line.
    for (const std::string& form : {w, Upper(w), w + "q"}) {
      std::string line = " " + form;
      h->StartLine(line, 0);
      // StartLine stands on the leading blank; this step moves to the word under test.
      h->NextToken();
      // A word with q added should be a plain identifier, unless the longer form is itself
      // reserved, which the set decides. The comparison and the set test bind before the question
      // mark, so the stored and capital forms always expect Key.
      int expected = form == w + "q" && !words.count(form) ? F::Identifier : F::Key;
      EXPECT_EQ(h->TokenKind(), expected) << form;
      // The text must match in full: a keyword cut off before the added q would leave a shorter
      // token.
      EXPECT_EQ(h->TokenText(), form);
    }
  }
  // Hand-picked: the slots the letter sums give.
  int len = 0;
  // Letters count by their place in the alphabet: i is 9 and f is 6.
  EXPECT_EQ(F::KeywordHash("if", len), 15);
  // Capitals give the same sum as small letters, which is what lets the lookup ignore case.
  EXPECT_EQ(F::KeywordHash("STRUCTURE", len), 145);
  // The letters e, n and d give 5 + 14 + 4 = 23, and the underscore adds 95 - 64 = 31. It counts
  // as part of the word, so end_ is not mistaken for end.
  EXPECT_EQ(F::KeywordHash("end_", len), 23 + 31);
  // A digit adds nothing to the sum, 4 + 15 = 19, so do1 lands in the same slot as do.
  EXPECT_EQ(F::KeywordHash("do1", len), 19);
  // The digit still counts towards the length, which helps to keep words in a shared slot apart.
  EXPECT_EQ(len, 3);
}

// Reads the values through the concrete type, since the per-kind attribute getters are used on it
// here, and sets them against those of a directly built highlighter.
TEST(FortranHighlighter, AttributesDesignValuesAndNames) {
  auto h = CreateHighlighterByKey("fortran");
  auto* f = dynamic_cast<TFortranHighlighter*>(h.get());
  ASSERT_NE(f, nullptr);
  // An assertion, so a wrong number of attributes stops the test before the names and colours are
  // compared.
  ASSERT_EQ(f->AttributeCount(), 7);
  testing::ExpectAttributeNames(
      *f, {"Comment", "Identifier", "Number", "Reserved word", "Space", "String", "Symbol"});
  EXPECT_EQ(f->CommentAttri()->Foreground(), clGray);
  EXPECT_EQ(f->CommentAttri()->Style(), TFontStyles(fsItalic));
  EXPECT_EQ(f->IdentifierAttri()->Foreground(), clFuchsia);
  EXPECT_EQ(f->KeyAttri()->Foreground(), clNone);
  EXPECT_EQ(f->KeyAttri()->Style(), TFontStyles(fsBold));
  EXPECT_EQ(f->SymbolAttri()->Foreground(), clGreen);
  // These three carry no design values, even in a highlighter made by key. The name is added to
  // the message because the loop would otherwise hide which attribute failed.
  for (auto* a : {f->NumberAttri(), f->SpaceAttri(), f->StringAttri()}) {
    EXPECT_EQ(a->Foreground(), clNone) << a->Name();
    EXPECT_EQ(a->Background(), clNone) << a->Name();
    EXPECT_EQ(a->Style(), TFontStyles()) << a->Name();
  }
  TFortranHighlighter plain;
  // Without the factory the comment and identifier colours stay unset, so the grey and fuchsia
  // above are design values, whereas the file filter below is already there after construction.
  EXPECT_EQ(plain.CommentAttri()->Foreground(), clNone);
  EXPECT_EQ(plain.IdentifierAttri()->Foreground(), clNone);
  EXPECT_EQ(f->DefaultFilter(), "Fortran Files (*.for)|*.for");
  EXPECT_EQ(plain.DefaultFilter(), "Fortran Files (*.for)|*.for");
  EXPECT_EQ(f->LanguageName(), "Fortran");
  testing::ExpectStandardRoles(*f);
  EXPECT_TRUE(f->IdentifierChars().Contains('_'));
  EXPECT_TRUE(f->IdentifierChars().Contains(216));
  EXPECT_FALSE(f->IdentifierChars().Contains('.'));
  // There are nine kinds but only seven attributes: Null and Unknown have none named after them.
  testing::ExpectKindNames(*f, {"Comment", "Identifier", "Key", "Null", "Number", "Space", "String",
                                "Symbol", "Unknown"});
  f->StartLine("#", 0);
  EXPECT_EQ(f->TokenKind(), F::Unknown);
  // Unknown characters borrow the identifier attribute, so they are drawn like plain words
  // although their kind differs.
  EXPECT_EQ(f->TokenAttribute(), f->IdentifierAttri());
  f->NextToken();
  EXPECT_TRUE(f->AtLineEnd());
  // With the only token consumed there is nothing to draw, and the attribute is null rather than a
  // default.
  EXPECT_EQ(f->TokenAttribute(), nullptr);
  // The end state is read after the tokens have run out; here it is 0.
  EXPECT_EQ(f->LineEndState(), 0u);
}

}  // namespace
}  // namespace quill
