/*
 * Checks a batch-file highlighter through sample lines, its keyword table and its colours, names
 * and character set. The scanning cases go to a shared runner, while the other tests start a line
 * and read its first token directly. The keyword test ties three things together: the slot stored
 * with a word, the hash that must lead to that slot, and the kind the scanner reports. No state
 * passes between lines, so a line can be tested alone and in any order.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "highlight/languages/HighlighterBat.h"
#include "support/ScanCases.h"

namespace quill {
namespace {

using testing::RunScanCases;
using testing::ScanCase;
using B = TBatHighlighter;

// REM opens a comment wherever a word may start, provided that no word character follows:
// "rem\x01" is a comment, but rem1 and rem_ are identifiers. Two colons do the same, while a
// single colon is a one-character identifier before a label. A percent sign takes the digits after
// it and nothing else, so %12x gives %12 and x, and %PATH% gives three tokens. Comments stop at a
// line break but run across a NUL byte.
TEST(BatScanning, Cases) {
  RunScanCases(
      "bat",
      {
          {"REM comments",
           {{"rem note", {{"Comment", "rem note"}}, 0},
            {"REM", {{"Comment", "REM"}}},
            {"Rem\tx", {{"Comment", "Rem\tx"}}},
            {"rEm\x01", {{"Comment", "rEm\x01"}}}}},
          {"words that only begin like REM",
           {{"remark rem1 re rem_ xrem",
             {{"Identifier", "remark"},
              {"Space", " "},
              {"Identifier", "rem1"},
              {"Space", " "},
              {"Identifier", "re"},
              {"Space", " "},
              {"Identifier", "rem_"},
              {"Space", " "},
              {"Identifier", "xrem"}}}}},
          {"REM anywhere on a line",
           {{"echo rem x", {{"Key", "echo"}, {"Space", " "}, {"Comment", "rem x"}}},
            {"echo.rem x", {{"Key", "echo"}, {"Unknown", "."}, {"Comment", "rem x"}}}}},
          {"double-colon comment and labels",
           {{":: note", {{"Comment", ":: note"}}},
            {":end", {{"Identifier", ":"}, {"Identifier", "end"}}},
            {":start", {{"Identifier", ":"}, {"Key", "start"}}},
            {"x ::", {{"Identifier", "x"}, {"Space", " "}, {"Comment", "::"}}}}},
          {"keywords in any case",
           {{"ECHO Echo echo echo.",
             {{"Key", "ECHO"},
              {"Space", " "},
              {"Key", "Echo"},
              {"Space", " "},
              {"Key", "echo"},
              {"Space", " "},
              {"Key", "echo"},
              {"Unknown", "."}}}}},
          {"echo off",
           {{"@echo off", {{"Unknown", "@"}, {"Key", "echo"}, {"Space", " "}, {"Key", "off"}}}}},
          {"variables",
           {{"%1 %%a %PATH% %12x",
             {{"Variable", "%1"},
              {"Space", " "},
              {"Variable", "%"},
              {"Variable", "%"},
              {"Identifier", "a"},
              {"Space", " "},
              {"Variable", "%"},
              {"Identifier", "PATH"},
              {"Variable", "%"},
              {"Space", " "},
              {"Variable", "%12"},
              {"Identifier", "x"}}}}},
          {"numbers",
           {{"1.5 10.0.1 7a",
             {{"Number", "1.5"},
              {"Space", " "},
              {"Number", "10.0.1"},
              {"Space", " "},
              {"Number", "7"},
              {"Identifier", "a"}}}}},
          {"an if statement",
           {{"if errorlevel 1 goto end",
             {{"Key", "if"},
              {"Space", " "},
              {"Key", "errorlevel"},
              {"Space", " "},
              {"Number", "1"},
              {"Space", " "},
              {"Key", "goto"},
              {"Space", " "},
              {"Identifier", "end"}}}}},
          {"punctuation and high bytes are unknown",
           {{"\"=>\\.\x7F\xE9",
             {{"Unknown", "\""},
              {"Unknown", "="},
              {"Unknown", ">"},
              {"Unknown", "\\"},
              {"Unknown", "."},
              {"Unknown", "\x7F"},
              {"Unknown", "\xE9"}}}}},
          {"blanks and line breaks",
           {{"\t x\r\ny\nrem a\rb",
             {{"Space", "\t "},
              {"Identifier", "x"},
              {"Space", "\r\n"},
              {"Identifier", "y"},
              {"Space", "\n"},
              {"Comment", "rem a"},
              {"Space", "\r"},
              {"Identifier", "b"}}}}},
          {"a NUL byte inside a line",
           {{std::string("a\0b", 3),
             {{"Identifier", "a"}, {"Unknown", std::string("\0", 1)}, {"Identifier", "b"}}},
            {std::string("rem\0x", 5), {{"Comment", std::string("rem\0x", 5)}}}}},
          {"empty line", {{"", {}, 0}}},
      });
}

// Walks the table itself, so a word added there is tested at once. Its slot, its scanning in small
// and capital letters and the answer of IsLanguageKeyword must agree.
TEST(BatKeywords, EveryListedWordYieldsKeyInAnyCase) {
  auto h = CreateHighlighterByKey("bat");
  std::set<std::string> seen;
  int count = 0;
  for (const B::SlotKeyword& k : B::Keywords()) {
    std::string w = k.word;
    SCOPED_TRACE(w);
    // The insertion reports false for a word already present, which exposes a duplicate in the
    // table.
    EXPECT_TRUE(seen.insert(w).second);
    int len = 0;
    // The stored slot has to equal the computed hash, or a lookup by hash would miss the word.
    EXPECT_EQ(B::KeywordHash(k.word, static_cast<int>(w.size()), len), k.slot);
    std::string upper;
    for (char c : w) upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    for (const std::string& form : {w, upper}) {
      h->StartLine(form, 0);
      EXPECT_EQ(h->TokenKind(), B::Key) << form;
      EXPECT_EQ(h->TokenText(), form);
      EXPECT_TRUE(h->IsLanguageKeyword(form));
    }
    ++count;
  }
  // The loop would pass on a shortened table, even an empty one; the fixed total catches lost
  // words.
  EXPECT_EQ(count, 21);
  // The first three are real batch commands that the table leaves out. The others sit next to
  // listed words: one letter short, one letter long, and a digit that continues the word instead
  // of starting a number.
  for (const char* word : {"exit", "choice", "setlocal", "ech", "echos", "errorlevel1"}) {
    h->StartLine(word, 0);
    EXPECT_EQ(h->TokenKind(), B::Identifier) << word;
  }
  h->StartLine("PAUSE", 0);
  EXPECT_EQ(h->TokenKind(), B::Key);
  // The loop tried words in one case throughout; this one mixes both.
  h->StartLine("ErrorLevel", 0);
  EXPECT_EQ(h->TokenKind(), B::Key);
}

TEST(BatHighlighter, AttributesDesignValuesAndNames) {
  auto h = CreateHighlighterByKey("bat");
  auto* bat = dynamic_cast<TBatHighlighter*>(h.get());
  ASSERT_NE(bat, nullptr);
  // Fatal, because the next loop reads six attributes by index. They come in alphabetical order of
  // their names.
  ASSERT_EQ(bat->AttributeCount(), 6);
  const char* names[] = {"Comment", "Identifier", "Key", "Number", "Space", "Variable"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(bat->AttributeAt(i)->Name(), names[i]);
  struct Want {
    THighlighterAttributes* attr;
    TColor fg;
    TFontStyles style;
  };
  // Filled only after the null check above, since its rows call getters on the object.
  const Want wants[] = {
      {bat->CommentAttri(), clGray, fsItalic}, {bat->IdentifierAttri(), clBlue, {}},
      {bat->KeyAttri(), clPurple, fsBold},     {bat->NumberAttri(), clBlack, {}},
      {bat->SpaceAttri(), clNone, {}},         {bat->VariableAttri(), clGreen, {}},
  };
  for (const auto& w : wants) {
    SCOPED_TRACE(w.attr->Name());
    EXPECT_EQ(w.attr->Foreground(), w.fg);
    EXPECT_EQ(w.attr->Background(), clNone);
    EXPECT_EQ(w.attr->Style(), w.style);
  }
  // The constructor's own colours differ from the design values: comments are navy instead of
  // gray, numbers blue instead of black, and identifiers have no colour instead of blue.
  TBatHighlighter plain;
  EXPECT_EQ(plain.CommentAttri()->Foreground(), clNavy);
  EXPECT_EQ(plain.NumberAttri()->Foreground(), clBlue);
  EXPECT_EQ(plain.IdentifierAttri()->Foreground(), clNone);
  EXPECT_EQ(plain.DefaultFilter(), "MS-DOS Batch Files (*.bat;*.cmd)|*.bat;*.cmd");

  EXPECT_EQ(bat->DefaultFilter(), "MS-DOS Batch Files (*.bat;*.cmd)|*.bat;*.cmd");
  EXPECT_EQ(bat->LanguageName(), "MS-DOS batch language");
  EXPECT_EQ(bat->DefaultAttribute(kRoleComment), bat->CommentAttri());
  EXPECT_EQ(bat->DefaultAttribute(kRoleIdentifier), bat->IdentifierAttri());
  EXPECT_EQ(bat->DefaultAttribute(kRoleKeyword), bat->KeyAttri());
  // Strings and symbols have no attribute in this language, so these roles give null, as does the
  // role number 6 below.
  EXPECT_EQ(bat->DefaultAttribute(kRoleString), nullptr);
  EXPECT_EQ(bat->DefaultAttribute(kRoleWhitespace), bat->SpaceAttri());
  EXPECT_EQ(bat->DefaultAttribute(kRoleSymbol), nullptr);
  EXPECT_EQ(bat->DefaultAttribute(6), nullptr);

  const TCharSet& ident = bat->IdentifierChars();
  // The loop variable is unsigned so that high bytes arrive as 192 to 255 and not as negative
  // numbers. The samples stand at the edges of the ranges, on both sides of the gaps at 0xD7 and
  // 0xF7, the Latin-1 multiplication and division signs.
  for (unsigned char c : std::string_view("_09AZaz\xC0\xD6\xD8\xF6\xF8\xFF"))
    EXPECT_TRUE(ident.Contains(c)) << int(c);
  for (unsigned char c : std::string_view("%:.\xD7\xF7\xBF "))
    EXPECT_FALSE(ident.Contains(c)) << int(c);

  // The position in this array is the numeric value of the kind, so the order matters.
  const char* kinds[] = {"Comment", "Identifier", "Key",     "Null",
                         "Number",  "Space",      "Unknown", "Variable"};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(bat->TokenKindName(k), kinds[k]);

  // The at sign scans as Unknown, which is drawn with the identifier attribute.
  const std::pair<const char*, THighlighterAttributes*> draws[] = {
      {"::", bat->CommentAttri()},  {"a", bat->IdentifierAttri()}, {"cd", bat->KeyAttri()},
      {"1", bat->NumberAttri()},    {" ", bat->SpaceAttri()},      {"@", bat->IdentifierAttri()},
      {"%1", bat->VariableAttri()},
  };
  for (const auto& [text, attr] : draws) {
    bat->StartLine(text, 0);
    EXPECT_EQ(bat->TokenAttribute(), attr) << text;
  }
  bat->StartLine("", 0);
  EXPECT_TRUE(bat->AtLineEnd());
  EXPECT_EQ(bat->TokenAttribute(), nullptr);
  // A state handed in from outside is dropped: after 5 the end state is still 0.
  bat->RestoreState(5);
  EXPECT_EQ(bat->LineEndState(), 0u);
}

}  // namespace
}  // namespace quill
