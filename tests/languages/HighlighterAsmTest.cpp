/*
 * Checks an x86 assembly highlighter by the tokens it cuts from sample lines, by its keyword list,
 * by its keyword hash and by its attributes. The scanning cases are a table handed to a shared
 * runner; the other tests drive the object themselves. StartLine already stands on the first
 * token, so TokenKind and TokenText can be read before NextToken is called. The language carries
 * nothing from line to line, which is why 0 is passed in as the state and expected back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "highlight/languages/HighlighterAsm.h"
#include "highlight/languages/HighlighterSet.h"
#include "support/AttributeChecks.h"
#include "support/ScanCases.h"

namespace quill {
namespace {

using testing::RunScanCases;
using A = TAsmHighlighter;

// Numbers begin with a digit and run on through hex letters, dots and a closing h, so 0FFh is one
// number, FFh is an identifier and 1g splits into 1 and g. A doubled quote is no escape: 'it''s'
// gives the strings 'it' and 's'. Symbols take the longest match from the left, so <<>>== becomes
// <, <>, >= and =.
TEST(AsmScanning, Cases) {
  // A line gives its text, the kind and text of the expected tokens and, in some rows, the end
  // state. Texts with a NUL byte are built with an explicit length, since a plain literal would be
  // cut at that byte and the rest would go untested.
  RunScanCases(
      "asm",
      {
          {"an instruction line",
           {{"start:  mov eax, [ebx+4]  ; load",
             {{"Identifier", "start"},
              {"Symbol", ":"},
              {"Space", "  "},
              {"Key", "mov"},
              {"Space", " "},
              {"Identifier", "eax"},
              {"Identifier", ","},
              {"Space", " "},
              {"Identifier", "["},
              {"Identifier", "ebx"},
              {"Symbol", "+"},
              {"Number", "4"},
              {"Identifier", "]"},
              {"Space", "  "},
              {"Comment", "; load"}},
             0}}},
          {"mnemonics ignore case; registers and near misses are identifiers",
           {{"MOV mov Mov movx AX fld1 cmps cm cmp _mov mov_ fld1x",
             {{"Key", "MOV"},         {"Space", " "}, {"Key", "mov"},         {"Space", " "},
              {"Key", "Mov"},         {"Space", " "}, {"Identifier", "movx"}, {"Space", " "},
              {"Identifier", "AX"},   {"Space", " "}, {"Key", "fld1"},        {"Space", " "},
              {"Key", "cmps"},        {"Space", " "}, {"Identifier", "cm"},   {"Space", " "},
              {"Key", "cmp"},         {"Space", " "}, {"Identifier", "_mov"}, {"Space", " "},
              {"Identifier", "mov_"}, {"Space", " "}, {"Identifier", "fld1x"}}}}},
          {"operand words and directives are not reserved",
           {{"PTR SEGMENT db",
             {{"Identifier", "PTR"},
              {"Space", " "},
              {"Identifier", "SEGMENT"},
              {"Space", " "},
              {"Identifier", "db"}}}}},
          {"comments",
           {{"; note", {{"Comment", "; note"}}},
            {"# note", {{"Comment", "# note"}}},
            {"// note", {{"Comment", "// note"}}},
            {"nop//x", {{"Key", "nop"}, {"Comment", "//x"}}},
            {"a / b",
             {{"Identifier", "a"},
              {"Space", " "},
              {"Symbol", "/"},
              {"Space", " "},
              {"Identifier", "b"}}},
            {"/", {{"Symbol", "/"}}},
            {"; a\rb", {{"Comment", "; a"}, {"Space", "\r"}, {"Identifier", "b"}}}}},
          {"numbers",
           {{"0FFh FFh 255 1.5 0AABBh 1.2.3 12abcdefh 1g",
             {{"Number", "0FFh"},
              {"Space", " "},
              {"Identifier", "FFh"},
              {"Space", " "},
              {"Number", "255"},
              {"Space", " "},
              {"Number", "1.5"},
              {"Space", " "},
              {"Number", "0AABBh"},
              {"Space", " "},
              {"Number", "1.2.3"},
              {"Space", " "},
              {"Number", "12abcdefh"},
              {"Space", " "},
              {"Number", "1"},
              {"Identifier", "g"}}}}},
          {"strings",
           {{"db 'it''s', \"x\"",
             {{"Identifier", "db"},
              {"Space", " "},
              {"String", "'it'"},
              {"String", "'s'"},
              {"Identifier", ","},
              {"Space", " "},
              {"String", "\"x\""}}},
            {"'open", {{"String", "'open"}}},
            {"'", {{"String", "'"}}},
            {"''", {{"String", "''"}}},
            {"\"a;b\" ;c", {{"String", "\"a;b\""}, {"Space", " "}, {"Comment", ";c"}}}}},
          {"a string opened by three quotes ends at the first quote after them",
           {{"\"\"\"a\"b\"", {{"String", "\"\"\"a\""}, {"Identifier", "b"}, {"String", "\""}}},
            {"\"\"\"\"\"", {{"String", "\"\"\"\""}, {"String", "\""}}},
            {"'''", {{"String", "'''"}}}}},
          {"symbols",
           {{"<= <> < >= > & ( ) * + - . : = ^ { }",
             {{"Symbol", "<="}, {"Space", " "}, {"Symbol", "<>"}, {"Space", " "},
              {"Symbol", "<"},  {"Space", " "}, {"Symbol", ">="}, {"Space", " "},
              {"Symbol", ">"},  {"Space", " "}, {"Symbol", "&"},  {"Space", " "},
              {"Symbol", "("},  {"Space", " "}, {"Symbol", ")"},  {"Space", " "},
              {"Symbol", "*"},  {"Space", " "}, {"Symbol", "+"},  {"Space", " "},
              {"Symbol", "-"},  {"Space", " "}, {"Symbol", "."},  {"Space", " "},
              {"Symbol", ":"},  {"Space", " "}, {"Symbol", "="},  {"Space", " "},
              {"Symbol", "^"},  {"Space", " "}, {"Symbol", "{"},  {"Space", " "},
              {"Symbol", "}"}}},
            {"<<>>==", {{"Symbol", "<"}, {"Symbol", "<>"}, {"Symbol", ">="}, {"Symbol", "="}}}}},
          {"every other byte is a one-character identifier",
           {{"!$%,?@[\\]`|~\x7F\x80\xE9\xFF",
             {{"Identifier", "!"},
              {"Identifier", "$"},
              {"Identifier", "%"},
              {"Identifier", ","},
              {"Identifier", "?"},
              {"Identifier", "@"},
              {"Identifier", "["},
              {"Identifier", "\\"},
              {"Identifier", "]"},
              {"Identifier", "`"},
              {"Identifier", "|"},
              {"Identifier", "~"},
              {"Identifier", "\x7F"},
              {"Identifier", "\x80"},
              {"Identifier", "\xE9"},
              {"Identifier", "\xFF"}}}}},
          {"blanks, control characters and line breaks",
           {{"\t \x01nop\r\n\n\rx",
             {{"Space", "\t \x01"},
              {"Key", "nop"},
              {"Space", "\r\n"},
              {"Space", "\n"},
              {"Space", "\r"},
              {"Identifier", "x"}}}}},
          {"a NUL byte inside a line is an unknown character",
           {{std::string("mov\0ax", 6),
             {{"Key", "mov"}, {"Unknown", std::string("\0", 1)}, {"Identifier", "ax"}}},
            {std::string("; a\0b", 5), {{"Comment", std::string("; a\0b", 5)}}},
            {std::string("'a\0b'", 5), {{"String", std::string("'a\0b'", 5)}}}}},
          {"a very long word hashes without trouble",
           {{std::string(300, 'z'), {{"Identifier", std::string(300, 'z')}}}}},
          {"empty line", {{"", {}, 0}}},
      });
}

std::vector<std::string> ListWords() {
  std::vector<std::string> words;
  // The temporary highlighter lives until the end of this statement, so its character set stays
  // valid while the list is walked. Words arrive as views and are copied into strings that outlive
  // the call.
  THashEntryList::ForEachKeyword(A::Key, A::KeywordList(), TAsmHighlighter().IdentifierChars(),
                                 [&](std::string_view w, int) { words.emplace_back(w); });
  return words;
}

// Tries a mnemonic as listed, in capitals and with an x appended. The first two must be reserved;
// the third is reserved just when it happens to be a listed word itself.
TEST(AsmHighlighter, EveryMnemonicIsReservedInAnyCase) {
  std::vector<std::string> words = ListWords();
  // Fatal, because front() and back() below are undefined on an empty vector.
  ASSERT_EQ(words.size(), 373u);
  EXPECT_EQ(words.front(), "aaa");
  EXPECT_NE(std::find(words.begin(), words.end(), "movs"), words.end());  // after the blank
  EXPECT_EQ(words.back(), "xor");
  // Serves twice: a set as large as the vector proves there are no duplicates, and the loop looks
  // up the appended forms in it.
  const std::set<std::string> known(words.begin(), words.end());
  EXPECT_EQ(known.size(), words.size());
  auto h = CreateHighlighterByKey("asm");
  for (const std::string& w : words) {
    std::string upper = w;
    for (char& c : upper)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    for (const std::string& form : {w, upper, w + "x"}) {
      h->StartLine(form, 0);
      int expected = known.count(form) ? A::Key : A::Identifier;
      // The set compares case, so it finds aaa but not AAA; the upper-case form is therefore
      // expected to be Key by hand.
      if (form == upper) expected = A::Key;
      EXPECT_EQ(h->TokenKind(), expected) << form;
      // The text must match too, since a word split after a few letters could still report the
      // right kind for its first piece.
      EXPECT_EQ(h->TokenText(), form);
    }
  }
}

// The hash multiplies the running value by 7, adds the letter's place in the alphabet whatever its
// case, and keeps the low ten bits. It reports the length of the word through its second argument.
TEST(AsmHighlighter, KeywordBucketsAreTheLowTenBitsOfTheSevenfoldHash) {
  int len = 0;
  EXPECT_EQ(A::KeywordHash("ab", len), 7 * 1 + 2);
  EXPECT_EQ(len, 2);
  EXPECT_EQ(A::KeywordHash("MOV", len), 764);  // ((13 * 7 + 15) * 7 + 22)
  // f, l and d give (6 * 7 + 12) * 7 + 4 = 382; times 7, plus 28 for the digit, makes 2702, whose
  // low ten bits are 654.
  EXPECT_EQ(A::KeywordHash("fld1", len), 2702 & 1023);
  // The comma ends the word, so the hash is that of mov alone and the length is 3, not 4.
  EXPECT_EQ(A::KeywordHash("mov,", len), 764);
  EXPECT_EQ(len, 3);
  // The list holds all 373 words, each in its own bucket, shortest first.
  TAsmHighlighter h;
  int entries = 0;
  for (int b = 0; b < h.Keywords().Count(); ++b) {
    // Restarts for each bucket, because the order by length holds within one chain.
    int previous = 0;
    for (const THashEntry* e = h.Keywords().BucketAt(b); e; e = e->Next()) {
      int l = 0;
      // A lookup starts from the hash of the word, so an entry filed under another index could not
      // be found.
      EXPECT_EQ(A::KeywordHash(e->Keyword().c_str(), l), b) << e->Keyword();
      EXPECT_GE(e->Length(), previous);
      previous = e->Length();
      ++entries;
    }
  }
  EXPECT_EQ(entries, 373);
  EXPECT_LE(h.Keywords().Count(), 1024);
}

TEST(AsmHighlighter, AttributesDesignValuesAndNames) {
  auto h = CreateHighlighterByKey("asm");
  // The factory result needs the cast to reach the language's own getters. The pointer is borrowed
  // from h, which must outlive its use.
  auto* a = dynamic_cast<TAsmHighlighter*>(h.get());
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->AttributeCount(), 7);
  // The attribute that colours the kind Key is displayed as "Reserved word", so attribute names
  // and kind names are not interchangeable.
  testing::ExpectAttributeNames(
      *a, {"Comment", "Identifier", "Number", "Reserved word", "Space", "String", "Symbol"});
  EXPECT_EQ(a->CommentAttri()->Foreground(), clGray);
  EXPECT_EQ(a->CommentAttri()->Style(), TFontStyles(fsItalic));
  EXPECT_EQ(a->IdentifierAttri()->Foreground(), clMaroon);
  EXPECT_EQ(a->KeyAttri()->Foreground(), clBlue);
  EXPECT_EQ(a->KeyAttri()->Style(), TFontStyles(fsBold));
  EXPECT_EQ(a->SymbolAttri()->Foreground(), clTeal);
  for (auto* at : {a->NumberAttri(), a->SpaceAttri(), a->StringAttri()}) {
    EXPECT_EQ(at->Foreground(), clNone) << at->Name();
    EXPECT_EQ(at->Background(), clNone) << at->Name();
    EXPECT_EQ(at->Style(), TFontStyles()) << at->Name();
  }
  // Built directly, without the factory, the object has no design colours for comments and
  // keywords.
  TAsmHighlighter plain;
  EXPECT_EQ(plain.CommentAttri()->Foreground(), clNone);
  EXPECT_EQ(plain.KeyAttri()->Foreground(), clNone);

  EXPECT_EQ(a->DefaultFilter(), "x86 Assembly Files (*.asm)|*.ASM");
  EXPECT_FALSE(a->DefaultFilterStored());
  plain.SetDefaultFilter("Assembler|*.s");
  EXPECT_TRUE(plain.DefaultFilterStored());
  EXPECT_EQ(a->LanguageName(), "x86 assembly language");
  testing::ExpectStandardRoles(*a);
  EXPECT_TRUE(a->IdentifierChars().Contains('7'));
  // In Latin-1, 192 is a letter and belongs to words, while 247 is the division sign and does not.
  EXPECT_TRUE(a->IdentifierChars().Contains(192));
  EXPECT_FALSE(a->IdentifierChars().Contains(247));
  testing::ExpectKindNames(*a, {"Comment", "Identifier", "Key", "Null", "Number", "Space", "String",
                                "Symbol", "Unknown"});

  std::string nul("\0", 1);
  a->StartLine(nul, 0);
  EXPECT_EQ(a->TokenKind(), A::Unknown);
  // Unknown has no attribute of its own and borrows the one for identifiers.
  EXPECT_EQ(a->TokenAttribute(), a->IdentifierAttri());
  // The line is one byte long, so a single step reaches its end, where no token is left to colour
  // and the attribute is null.
  a->NextToken();
  EXPECT_TRUE(a->AtLineEnd());
  EXPECT_EQ(a->TokenAttribute(), nullptr);
  EXPECT_EQ(a->LineEndState(), 0u);
  a->StartLine("nop", 0);
  EXPECT_EQ(a->TokenAttribute(), a->KeyAttri());
}

}  // namespace
}  // namespace quill
