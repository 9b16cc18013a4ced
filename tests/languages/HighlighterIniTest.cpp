/*
 * Checks the INI highlighter, which decides by column: a section, a key name or a comment is
 * recognised at the first character of a line, and what follows is split into numbers, strings,
 * blanks, symbols and single characters of text. The scanning test compares tables of lines with
 * expected tokens through RunScanCases. The second test compares a highlighter made by key with
 * one built directly, to tell design values from constructor defaults, and then steps through two
 * short lines by hand. Expected end states are 0, so a line does not depend on the one before.
 */
#include <gtest/gtest.h>

#include "highlight/languages/HighlighterIni.h"
#include "highlight/languages/HighlighterSet.h"
#include "support/AttributeChecks.h"
#include "support/ScanCases.h"

namespace quill {
namespace {

using testing::RunScanCases;
using I = TIniHighlighter;

// A key name runs to the equals sign or a line break and may hold blanks, digits and high
// characters; without an equals sign the whole line is the key. Once past the first column a
// letter is a Text token by itself, so John after the sign gives four tokens. A line break inside
// the line does not bring the first-column rules back: in a=b, break, c, the c is Text.
TEST(IniScanning, Cases) {
  // The number rule collects characters without checking their form, so 1.5e3E. is one Number and
  // stops at the x. Three equal quotes open a string that ends at the next one, so of five single
  // quotes the first four form a String and the fifth opens an unclosed one. Two quotes are simply
  // an empty string. The line's length decides where it ends, not a zero byte, so a NUL in the
  // middle is a token of its own or part of a comment or key.
  RunScanCases(
      "ini",
      {
          {"section header",
           {{"[General]", {{"Section", "[General]"}}, 0},
            {"[a]b", {{"Section", "[a]"}, {"Text", "b"}}},
            {"[open", {{"Section", "[open"}}}}},
          {"indented header is text",
           {{"  [General]",
             {{"Space", "  "},
              {"Text", "["},
              {"Text", "G"},
              {"Text", "e"},
              {"Text", "n"},
              {"Text", "e"},
              {"Text", "r"},
              {"Text", "a"},
              {"Text", "l"},
              {"Text", "]"}}}}},
          {"key and text value",
           {{"Name=John Smith",
             {{"KeyName", "Name"},
              {"Symbol", "="},
              {"Text", "J"},
              {"Text", "o"},
              {"Text", "h"},
              {"Text", "n"},
              {"Space", " "},
              {"Text", "S"},
              {"Text", "m"},
              {"Text", "i"},
              {"Text", "t"},
              {"Text", "h"}}}}},
          {"numbers after the key",
           {{"Size=12", {{"KeyName", "Size"}, {"Symbol", "="}, {"Number", "12"}}},
            {"v=1.5e3E.x",
             {{"KeyName", "v"}, {"Symbol", "="}, {"Number", "1.5e3E."}, {"Text", "x"}}},
            {"a=b2", {{"KeyName", "a"}, {"Symbol", "="}, {"Text", "b"}, {"Number", "2"}}}}},
          {"key names",
           {{"Key with blanks=1",
             {{"KeyName", "Key with blanks"}, {"Symbol", "="}, {"Number", "1"}}},
            {"1stKey=x", {{"KeyName", "1stKey"}, {"Symbol", "="}, {"Text", "x"}}},
            {"no equals sign here", {{"KeyName", "no equals sign here"}}},
            {"==", {{"Symbol", "="}, {"Symbol", "="}}},
            {"k==", {{"KeyName", "k"}, {"Symbol", "="}, {"Symbol", "="}}},
            {"\xE9t\xE9=1", {{"KeyName", "\xE9t\xE9"}, {"Symbol", "="}, {"Number", "1"}}}}},
          {"comments only in the first column",
           {{"; comment", {{"Comment", "; comment"}}},
            {"a=b ; c",
             {{"KeyName", "a"},
              {"Symbol", "="},
              {"Text", "b"},
              {"Space", " "},
              {"Text", ";"},
              {"Space", " "},
              {"Text", "c"}}},
            {" ; x", {{"Space", " "}, {"Text", ";"}, {"Space", " "}, {"Text", "x"}}}}},
          {"strings",
           {{"Font=\"Arial\"", {{"KeyName", "Font"}, {"Symbol", "="}, {"String", "\"Arial\""}}},
            {"a='x\"y' \"\"",
             {{"KeyName", "a"},
              {"Symbol", "="},
              {"String", "'x\"y'"},
              {"Space", " "},
              {"String", "\"\""}}},
            {"a=\"open", {{"KeyName", "a"}, {"Symbol", "="}, {"String", "\"open"}}},
            {"a=\"", {{"KeyName", "a"}, {"Symbol", "="}, {"String", "\""}}}}},
          {"a string opened by three quotes ends at the next quote",
           {{"a=\"\"\"x\"y\"",
             {{"KeyName", "a"},
              {"Symbol", "="},
              {"String", "\"\"\"x\""},
              {"Text", "y"},
              {"String", "\""}}},
            {"a='''''", {{"KeyName", "a"}, {"Symbol", "="}, {"String", "''''"}, {"String", "'"}}}}},
          {"a quote in the first column is a string, not a key",
           {{"\"k\"=1", {{"String", "\"k\""}, {"Symbol", "="}, {"Number", "1"}}}}},
          {"line breaks inside a line",
           {{"a=b\r\nc",
             {{"KeyName", "a"}, {"Symbol", "="}, {"Text", "b"}, {"Space", "\r\n"}, {"Text", "c"}}},
            {"k\n=\r\r",
             {{"KeyName", "k"},
              {"Space", "\n"},
              {"Symbol", "="},
              {"Space", "\r"},
              {"Space", "\r"}}},
            {";c\rd", {{"Comment", ";c"}, {"Space", "\r"}, {"Text", "d"}}},
            {"[s\r]", {{"Section", "[s"}, {"Space", "\r"}, {"Text", "]"}}},
            // The string rule takes the break that stops it (it is normally the closing quote).
            {"a='x\ry", {{"KeyName", "a"}, {"Symbol", "="}, {"String", "'x\r"}, {"Text", "y"}}}}},
          {"tabs and blanks form one space run",
           {{"k=\t \x01x",
             {{"KeyName", "k"}, {"Symbol", "="}, {"Space", "\t \x01"}, {"Text", "x"}}},
            {"\tk", {{"Space", "\t"}, {"Text", "k"}}}}},
          {"a NUL byte inside a line is an unknown character",
           {{std::string("\0k", 2), {{"Unknown", std::string("\0", 1)}, {"Text", "k"}}},
            {std::string("a=\0", 3),
             {{"KeyName", "a"}, {"Symbol", "="}, {"Unknown", std::string("\0", 1)}}},
            // Rules that run to the line end keep going over it.
            {std::string("; a\0b", 5), {{"Comment", std::string("; a\0b", 5)}}},
            {std::string("k\0y=1", 5),
             {{"KeyName", std::string("k\0y", 3)}, {"Symbol", "="}, {"Number", "1"}}}}},
          {"empty line", {{"", {}, 0}}},
      });
}

// Attributes come from two layers, the constructor and the design values set on top, and both are
// checked so that a change in one is not hidden by the other.
TEST(IniHighlighter, AttributesDesignValuesAndNames) {
  auto h = CreateHighlighterByKey("ini");
  // Null means that the key leads to a different class; the assertion then stops the test before
  // the pointer is used. The object belongs to h.
  auto* ini = dynamic_cast<TIniHighlighter*>(h.get());
  ASSERT_NE(ini, nullptr);
  ASSERT_EQ(ini->AttributeCount(), 8);
  testing::ExpectAttributeNames(
      *ini, {"Comment", "Key", "Number", "Section", "Space", "String", "Symbol", "Text"});

  EXPECT_EQ(ini->CommentAttri()->Foreground(), clGray);
  EXPECT_EQ(ini->CommentAttri()->Style(), TFontStyles(fsItalic));
  EXPECT_EQ(ini->TextAttri()->Style(), TFontStyles(fsBold));
  EXPECT_EQ(ini->TextAttri()->Foreground(), clNone);
  EXPECT_EQ(ini->SectionAttri()->Foreground(), clBlue);
  EXPECT_EQ(ini->SectionAttri()->Style(), TFontStyles(fsBold));
  EXPECT_EQ(ini->KeyAttri()->Foreground(), clNavy);
  EXPECT_EQ(ini->SymbolAttri()->Foreground(), clFuchsia);
  // These three get no design values, so all their parts must still be at the defaults. The name
  // is printed because the loop would otherwise not tell which one failed.
  for (auto* a : {ini->NumberAttri(), ini->SpaceAttri(), ini->StringAttri()}) {
    EXPECT_EQ(a->Foreground(), clNone) << a->Name();
    EXPECT_EQ(a->Background(), clNone) << a->Name();
    EXPECT_EQ(a->Style(), TFontStyles()) << a->Name();
  }

  // The constructor's own values, before the main window's.
  TIniHighlighter plain;
  // Comments are green from the constructor and turn gray when made by key, so the design value
  // replaces a colour that was already set.
  EXPECT_EQ(plain.CommentAttri()->Foreground(), clGreen);
  EXPECT_EQ(plain.TextAttri()->Style(), TFontStyles());
  // The section colour, unlike the comment's, exists just in the design values.
  EXPECT_EQ(plain.SectionAttri()->Foreground(), clNone);

  EXPECT_EQ(ini->DefaultFilter(), "INI Files (*.ini)|*.ini");
  EXPECT_EQ(plain.DefaultFilter(), "INI Files (*.ini)|*.ini");
  EXPECT_EQ(ini->LanguageName(), "INI file");
  EXPECT_EQ(ini->DefaultAttribute(kRoleComment), ini->CommentAttri());
  // The language has no identifier attribute, so this role gives null and callers must allow for
  // it.
  EXPECT_EQ(ini->DefaultAttribute(kRoleIdentifier), nullptr);
  EXPECT_EQ(ini->DefaultAttribute(kRoleKeyword), ini->KeyAttri());
  EXPECT_EQ(ini->DefaultAttribute(kRoleString), ini->StringAttri());
  EXPECT_EQ(ini->DefaultAttribute(kRoleWhitespace), ini->SpaceAttri());
  EXPECT_EQ(ini->DefaultAttribute(kRoleSymbol), ini->SymbolAttri());
  // A number that matches none of the roles gives null instead of some fallback attribute.
  EXPECT_EQ(ini->DefaultAttribute(6), nullptr);
  EXPECT_TRUE(ini->IdentifierChars().Contains('_'));
  EXPECT_TRUE(ini->IdentifierChars().Contains(248));
  // The upper range has a gap at 215, although 248 belongs to the set.
  EXPECT_FALSE(ini->IdentifierChars().Contains(215));
  // The equals sign stays outside the set, in line with its role as the separator after a key.
  EXPECT_FALSE(ini->IdentifierChars().Contains('='));

  testing::ExpectKindNames(*ini, {"Comment", "Text", "Section", "KeyName", "Null", "Number",
                                  "Space", "String", "Symbol", "Unknown"});

  // Kinds map to their attributes; the end of the line has none.
  ini->StartLine(std::string_view("[s]", 3), 0);
  // A section fills the whole line here, so the first token is also the last one.
  EXPECT_EQ(ini->TokenKind(), I::Section);
  EXPECT_EQ(ini->TokenAttribute(), ini->SectionAttri());
  ini->NextToken();
  EXPECT_TRUE(ini->AtLineEnd());
  // Null marks the end of the line and nothing else; a NUL byte within the line is scanned as
  // Unknown.
  EXPECT_EQ(ini->TokenKind(), I::Null);
  EXPECT_EQ(ini->TokenAttribute(), nullptr);
  // At the end the start offset equals the line's length, 3 for [s], one past the last character.
  EXPECT_EQ(ini->TokenStart(), 3);
  EXPECT_EQ(ini->LineEndState(), 0u);
  // Starting a new line clears the end reached on the previous one, and no reset is needed between
  // them.
  ini->StartLine(std::string_view("a=x", 3), 1);
  // Two steps pass the key a and the equals sign and stop on x, which is past the first column and
  // therefore Text, not a key name.
  ini->NextToken();
  ini->NextToken();
  EXPECT_EQ(ini->TokenKind(), I::Text);
  EXPECT_EQ(ini->TokenAttribute(), ini->TextAttri());
}

}  // namespace
}  // namespace quill
