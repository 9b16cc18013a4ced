/*
 * Feeds short XML lines to the highlighter registered under "xml" and compares the tokens it
 * yields, kind name and text in order, with lists written out by hand. The two scanning tests pass
 * tables to RunScanCases; a case has a name and one or more lines, and a line has its text, its
 * expected tokens and, where given, the state the scanner is left in. The remaining tests make the
 * highlighter themselves and check the WantBracesParsed property, the default attributes and the
 * attribute that belongs to each kind of token. That last check uses a kind's number as an index
 * into a table, so it depends on the order of the kinds.
 */
#include <gtest/gtest.h>

#include <string>

#include "highlight/languages/HighlighterXML.h"
#include "support/ScanCases.h"

namespace quill {
namespace {

using testing::RunScanCases;
using testing::ScanCase;
using X = TXMLHighlighter;

// Tags and what stands in them. The opening quote belongs to the Equals token, while the closing
// quote is a Symbol of its own, so href='x' gives href, then =', then x, then '. Empty tokens are
// real output and must be listed: in <br/> an attribute name is looked for after br, none stands
// before the slash, and an AttributeName with no text comes out. A name containing xmlns in small
// letters switches to the Namespace kinds for its equals sign, value and entities as well;
// myxmlnsflag does so, XMLNS does not.
TEST(XmlScanning, ElementsAndAttributes) {
  // The lines of a case follow on from each other: <a b="x ends in InDoubleQuotedValue, an empty
  // line yields nothing and keeps that state, and y" c closes the value and ends in InEquals,
  // because c still awaits its equals sign. An entity splits a value into parts that may be empty,
  // so '&q;' gives an empty value, &q; and another empty value. While an equals sign is awaited,
  // other text is taken whole as Equals, which is why c> d is one token and its bracket does not
  // end the tag. In c=">" the bracket does end it, and the rest becomes Text.
  RunScanCases(
      "xml",
      {
          {"single-quoted value",
           {{"<a href='x'>",
             {{"Symbol", "<"},
              {"ElementName", "a"},
              {"Space", " "},
              {"AttributeName", "href"},
              {"Equals", "='"},
              {"SingleQuotedValue", "x"},
              {"Symbol", "'"},
              {"Symbol", ">"}},
             X::InText}}},
          {"double-quoted value",
           {{"<a href=\"x\">",
             {{"Symbol", "<"},
              {"ElementName", "a"},
              {"Space", " "},
              {"AttributeName", "href"},
              {"Equals", "=\""},
              {"DoubleQuotedValue", "x"},
              {"Symbol", "\""},
              {"Symbol", ">"}}}}},
          {"namespace attributes, wherever xmlns stands and in its own case only",
           {{"<b xmlns:p='urn' myxmlnsflag=\"1\" XMLNS='2'>",
             {{"Symbol", "<"},
              {"ElementName", "b"},
              {"Space", " "},
              {"NamespaceAttributeName", "xmlns:p"},
              {"NamespaceEquals", "='"},
              {"NamespaceSingleQuotedValue", "urn"},
              {"Symbol", "'"},
              {"Space", " "},
              {"NamespaceAttributeName", "myxmlnsflag"},
              {"NamespaceEquals", "=\""},
              {"NamespaceDoubleQuotedValue", "1"},
              {"Symbol", "\""},
              {"Space", " "},
              {"AttributeName", "XMLNS"},
              {"Equals", "='"},
              {"SingleQuotedValue", "2"},
              {"Symbol", "'"},
              {"Symbol", ">"}}}}},
          {"end tag and empty-element tag",
           {{"</a><br/>",
             {{"Symbol", "</"},
              {"ElementName", "a"},
              {"Symbol", ">"},
              {"Symbol", "<"},
              {"ElementName", "br"},
              {"AttributeName", ""},
              {"Symbol", "/"},
              {"Symbol", ">"}},
             X::InText}}},
          {"entities inside the four kinds of value",
           {{"<a b=\"x&lt;y\" c='&q;' xmlns=\"&r;\">",
             {{"Symbol", "<"},
              {"ElementName", "a"},
              {"Space", " "},
              {"AttributeName", "b"},
              {"Equals", "=\""},
              {"DoubleQuotedValue", "x"},
              {"DoubleQuotedValueEntity", "&lt;"},
              {"DoubleQuotedValue", "y"},
              {"Symbol", "\""},
              {"Space", " "},
              {"AttributeName", "c"},
              {"Equals", "='"},
              {"SingleQuotedValue", ""},
              {"SingleQuotedValueEntity", "&q;"},
              {"SingleQuotedValue", ""},
              {"Symbol", "'"},
              {"Space", " "},
              {"NamespaceAttributeName", "xmlns"},
              {"NamespaceEquals", "=\""},
              {"NamespaceDoubleQuotedValue", ""},
              {"NamespaceDoubleQuotedValueEntity", "&r;"},
              {"NamespaceDoubleQuotedValue", ""},
              {"Symbol", "\""},
              {"Symbol", ">"}},
             X::InText}}},
          {"namespace single-quoted entity",
           {{"<a xmlns='&x;'>",
             {{"Symbol", "<"},
              {"ElementName", "a"},
              {"Space", " "},
              {"NamespaceAttributeName", "xmlns"},
              {"NamespaceEquals", "='"},
              {"NamespaceSingleQuotedValue", ""},
              {"NamespaceSingleQuotedValueEntity", "&x;"},
              {"NamespaceSingleQuotedValue", ""},
              {"Symbol", "'"},
              {"Symbol", ">"}}}}},
          {"a reference ends at a blank, and a value only at its quote",
           {{"<a b='&x y>z",
             {{"Symbol", "<"},
              {"ElementName", "a"},
              {"Space", " "},
              {"AttributeName", "b"},
              {"Equals", "='"},
              {"SingleQuotedValue", ""},
              {"SingleQuotedValueEntity", "&x"},
              {"Space", " "},
              {"SingleQuotedValue", "y>z"}},
             X::InSingleQuotedValue}}},
          {"empty value",
           {{"<a b=''>",
             {{"Symbol", "<"},
              {"ElementName", "a"},
              {"Space", " "},
              {"AttributeName", "b"},
              {"Equals", "='"},
              {"SingleQuotedValue", ""},
              {"Symbol", "'"},
              {"Symbol", ">"}}}}},
          {"a value cannot begin with a space or a bracket",
           {{"<a b=' x' c=\">\">",
             {{"Symbol", "<"},
              {"ElementName", "a"},
              {"Space", " "},
              {"AttributeName", "b"},
              {"Equals", "='"},
              {"Space", " "},
              {"SingleQuotedValue", "x"},
              {"Symbol", "'"},
              {"Space", " "},
              {"AttributeName", "c"},
              {"Equals", "=\""},
              {"Symbol", ">"},
              {"Text", "\">"}},
             X::InText}}},
          {"a value continues on the next line",
           {{"<a b=\"x",
             {{"Symbol", "<"},
              {"ElementName", "a"},
              {"Space", " "},
              {"AttributeName", "b"},
              {"Equals", "=\""},
              {"DoubleQuotedValue", "x"}},
             X::InDoubleQuotedValue},
            {"", {}, X::InDoubleQuotedValue},
            {"y\" c",
             {{"DoubleQuotedValue", "y"}, {"Symbol", "\""}, {"Space", " "}, {"AttributeName", "c"}},
             X::InEquals},
            {"='1'/>",
             {{"Equals", "='"},
              {"SingleQuotedValue", "1"},
              {"Symbol", "'"},
              {"AttributeName", ""},
              {"Symbol", "/"},
              {"Symbol", ">"}},
             X::InText}}},
          {"an attribute without a value",
           {{"<a b c> d",
             {{"Symbol", "<"},
              {"ElementName", "a"},
              {"Space", " "},
              {"AttributeName", "b"},
              {"Space", " "},
              {"Equals", "c> d"}},
             X::InEquals},
            {"=\"v\">",
             {{"Equals", "=\""}, {"DoubleQuotedValue", "v"}, {"Symbol", "\""}, {"Symbol", ">"}},
             X::InText}}},
          {"no name where none stands",
           {{"<@x>",
             {{"Symbol", "<"}, {"ElementName", ""}, {"AttributeName", ""}, {"Equals", "@x>"}},
             X::InEquals}}},
          {"an element name spans lines",
           {{"<", {{"Symbol", "<"}}, X::InElementName},
            {"\t\tp:q.r-s",
             {{"Space", "\t"}, {"Space", "\t"}, {"ElementName", "p:q.r-s"}},
             X::InAttributeName}}},
      });
}

// Text between tags, and the sections that run up to their own closing mark. The marks differ in
// what they accept. The dashes of <!-- do not count towards -->, so <!--> leaves the comment open,
// but the question mark of <? does count, so <?> is complete. A bracket without a question mark
// before it, as in <?php a > b, closes nothing. CDATA already ends at a single ] followed by >, as
// a]> shows. In a DOCTYPE, a > between square brackets is passed over, and only one after the ]
// returns to InText.
TEST(XmlScanning, TextAndSections) {
  // A section left open hands its state to the next line, and an empty line changes nothing. For
  // the DOCTYPE this takes two steps: ] leads from InDocTypeBrackets to InDocType and ends a
  // token, then > leads to InText. Control characters count as whitespace and take a following
  // blank with them, but a tab begins a new token, so two tabs and a blank give a tab, then a tab
  // with the blank. The string with a zero byte is built with its length, 9, because a plain
  // literal would be cut off at that byte.
  RunScanCases(
      "xml",
      {
          {"text with an entity",
           {{"a &amp; b", {{"Text", "a "}, {"TextEntity", "&amp;"}, {"Text", " b"}}, X::InText}}},
          {"a lone ampersand",
           {{"& b", {{"Text", ""}, {"TextEntity", "&"}, {"Text", " b"}}, X::InText}}},
          {"text keeps brackets, equals and quotes", {{"x > y = 'z'", {{"Text", "x > y = 'z'"}}}}},
          {"every tab starts a whitespace token",
           {{"a\t\t b", {{"Text", "a"}, {"Space", "\t"}, {"Space", "\t "}, {"Text", "b"}}}}},
          {"line breaks and control characters",
           {{std::string("a\r\nb\x01 c\0d", 9),
             {{"Text", "a"},
              {"Space", "\r\n"},
              {"Text", "b"},
              {"Space", "\x01 "},
              {"Text", "c"},
              {"Space", std::string("\0", 1)},
              {"Text", "d"}}}}},
          {"the shortest comment",
           {{"<!---->x", {{"Symbol", "<!--"}, {"Symbol", "-->"}, {"Text", "x"}}, X::InText}}},
          {"the opener's dashes do not close a comment",
           {{"<!-->", {{"Symbol", "<!--"}, {"Comment", ">"}}, X::InComment}}},
          {"a comment across lines",
           {{"<!-- a", {{"Symbol", "<!--"}, {"Comment", " a"}}, X::InComment},
            {"", {}, X::InComment},
            {"-- >", {{"Comment", "-- >"}}, X::InComment},
            {"b -->c", {{"Comment", "b "}, {"Symbol", "-->"}, {"Text", "c"}}, X::InText}}},
          {"processing instruction",
           {{"<?xml version='1.0'?>",
             {{"ProcessingInstruction", "<?"}, {"ProcessingInstruction", "xml version='1.0'?>"}},
             X::InText}}},
          {"the shortest processing instruction",
           {{"<?>", {{"ProcessingInstruction", "<?"}, {"ProcessingInstruction", ">"}}, X::InText}}},
          {"a processing instruction across lines",
           {{"<?php a > b",
             {{"ProcessingInstruction", "<?"}, {"ProcessingInstruction", "php a > b"}},
             X::InProcessingInstruction},
            {"", {}, X::InProcessingInstruction},
            {"?>t", {{"ProcessingInstruction", "?>"}, {"Text", "t"}}, X::InText}}},
          {"doctype in small letters is an element",
           {{"<!doctype html>",
             {{"Symbol", "<!"},
              {"ElementName", "doctype"},
              {"Space", " "},
              {"AttributeName", "html"},
              {"Symbol", ">"}}}}},
          {"doctype on one line",
           {{"<!DOCTYPE a [<!ENTITY b 'c'>] >t",
             {{"DocType", "<!DOCTYPE"},
              {"DocType", " a [<!ENTITY b 'c'>]"},
              {"DocType", " >"},
              {"Text", "t"}},
             X::InText}}},
          {"doctype with its internal part across lines",
           {{"<!DOCTYPE note [",
             {{"DocType", "<!DOCTYPE"}, {"DocType", " note ["}},
             X::InDocTypeBrackets},
            {"  <!ENTITY a 'b'>", {{"DocType", "  <!ENTITY a 'b'>"}}, X::InDocTypeBrackets},
            {"", {}, X::InDocTypeBrackets},
            {"]", {{"DocType", "]"}}, X::InDocType},
            {"> <r/>",
             {{"DocType", ">"},
              {"Text", " "},
              {"Symbol", "<"},
              {"ElementName", "r"},
              {"AttributeName", ""},
              {"Symbol", "/"},
              {"Symbol", ">"}},
             X::InText}}},
          {"cdata",
           {{"<![CDATA[ a ]]>b",
             {{"CData", "<![CDATA["}, {"CData", " a ]]>"}, {"Text", "b"}},
             X::InText}}},
          {"cdata across lines, any ] before > closing it",
           {{"<![CDATA[ <x>", {{"CData", "<![CDATA["}, {"CData", " <x>"}}, X::InCData},
            {"", {}, X::InCData},
            {"a]>", {{"CData", "a]>"}}, X::InText}}},
          {"empty line", {{"", {}, X::InText}}},
      });
}

// The setting exists for the main window's design; both values scan alike.
TEST(XmlHighlighter, WantBracesParsedChangesNothing) {
  // Both cases below share this list, so the two settings are held to the same tokens. Braces and
  // square brackets never become tokens here: {x} stays one value and { [y] } one Text.
  const std::vector<testing::ScanLine> lines = {{"<a b='{x}'>{ [y] }</a>",
                                                 {{"Symbol", "<"},
                                                  {"ElementName", "a"},
                                                  {"Space", " "},
                                                  {"AttributeName", "b"},
                                                  {"Equals", "='"},
                                                  {"SingleQuotedValue", "{x}"},
                                                  {"Symbol", "'"},
                                                  {"Symbol", ">"},
                                                  {"Text", "{ [y] }"},
                                                  {"Symbol", "</"},
                                                  {"ElementName", "a"},
                                                  {"Symbol", ">"}},
                                                 X::InText}};
  // The last part of each case names the property and the value it is to be scanned with.
  RunScanCases("xml", {{"braces parsed", lines, {{"WantBracesParsed", "true"}}},
                       {"braces not parsed", lines, {{"WantBracesParsed", "false"}}}});
  auto h = CreateHighlighterByKey("xml");
  EXPECT_EQ(h->PropertyValue("WantBracesParsed"), "false");  // the main window's value
  // A highlighter constructed directly starts with true, whereas the one made by key above reports
  // false, so the two ways of making one are not interchangeable for this setting.
  EXPECT_EQ(X().PropertyValue("WantBracesParsed"), "true");
  // An empty result means the value was accepted. Capitals are allowed on the way in, but the
  // value is read back in small letters: True goes in, true comes out.
  EXPECT_EQ(h->SetProperty("WantBracesParsed", "True"), "");
  EXPECT_EQ(h->PropertyValue("WantBracesParsed"), "true");
  // A value that is neither true nor false gives a non-empty result and must leave the property as
  // it was, hence the second look at the value set just before.
  EXPECT_FALSE(h->SetProperty("WantBracesParsed", "maybe").empty());
  EXPECT_EQ(h->PropertyValue("WantBracesParsed"), "true");
  auto names = h->PropertyNames();
  // The names are searched for one at a time instead of comparing the whole list, so another
  // property can be added without touching this test.
  EXPECT_NE(std::find(names.begin(), names.end(), "WantBracesParsed"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "DefaultFilter"), names.end());
}

// Checks a highlighter as the factory delivers it. Nothing is set before the comparisons, so the
// expected colours, styles and roles are the defaults.
TEST(XmlHighlighter, AttributesAndKinds) {
  // The accessors such as CommentAttri are called on the concrete class, so the result is cast
  // down. The variable made keeps ownership; h only borrows and is valid as long as made is.
  auto made = CreateHighlighterByKey("xml");
  auto* h = dynamic_cast<X*>(made.get());
  // An ASSERT, not an EXPECT, because everything below dereferences h. It would be null if the key
  // gave an object of another class.
  ASSERT_NE(h, nullptr);
  // Positions run from 0 to 12. The two names checked at the ends agree with an order by name,
  // while the table below reaches the attributes through their accessors and does not depend on
  // position.
  EXPECT_EQ(h->AttributeCount(), 13);
  EXPECT_EQ(h->AttributeAt(0)->Name(), "Attribute Name");
  EXPECT_EQ(h->AttributeAt(12)->Name(), "Whitespace");
  struct Expect {
    THighlighterAttributes* a;
    const char* name;
    TColor fg;
    TColor bg;
    TFontStyles style;
  };
  // Thirteen rows, as many as the count checked above, so a new attribute needs a row here and a
  // higher count there. Comment is the only row with a background.
  const Expect expected[] = {
      {h->SymbolAttri(), "Symbol", clBlue, clNone, {}},
      {h->ProcessingInstructionAttri(), "Processing Instruction", clBlue, clNone, {}},
      {h->DocTypeAttri(), "DOCTYPE Section", clBlue, clNone, fsItalic},
      {h->CommentAttri(), "Comment", clGray, clSilver, fsBold | fsItalic},
      {h->ElementAttri(), "Element Name", clMaroon, clNone, fsBold},
      {h->AttributeAttri(), "Attribute Name", clMaroon, clNone, {}},
      {h->NamespaceAttributeAttri(), "Namespace Attribute Name", clRed, clNone, {}},
      {h->AttributeValueAttri(), "Attribute Value", clNavy, clNone, fsBold},
      {h->NamespaceAttributeValueAttri(), "Namespace Attribute Value", clRed, clNone, fsBold},
      {h->EntityRefAttri(), "Entity Reference", clBlue, clNone, fsBold},
      {h->CDATAAttri(), "CDATA Section", clOlive, clNone, fsItalic},
      {h->SpaceAttri(), "Whitespace", clNone, clNone, {}},
      {h->TextAttri(), "Text", clBlack, clNone, fsBold},
  };
  for (const auto& e : expected) {
    // Puts the attribute's name into any failure message, as the four checks read the same for
    // every row.
    SCOPED_TRACE(e.name);
    EXPECT_EQ(e.a->Name(), e.name);
    EXPECT_EQ(e.a->Foreground(), e.fg);
    EXPECT_EQ(e.a->Background(), e.bg);
    EXPECT_EQ(e.a->Style(), e.style);
  }
  // Compared as a whole string. An extension stands in both halves, after a comma in the
  // description and after a semicolon in the pattern, so adding one means changing both.
  EXPECT_EQ(h->DefaultFilter(),
            "XML Document (*.xml,*.xsd,*.xsl,*.xslt,*.dtd)|*.xml;*.xsd;*.xsl;*.xslt;*.dtd");
  EXPECT_EQ(X().DefaultFilter(), h->DefaultFilter());
  EXPECT_EQ(h->LanguageName(), "XML document");
  // Pointers are compared here, so the role must return the very object the accessor returns, not
  // an equal copy.
  EXPECT_EQ(h->DefaultAttribute(kRoleComment), h->CommentAttri());
  EXPECT_EQ(h->DefaultAttribute(kRoleIdentifier), h->AttributeAttri());
  EXPECT_EQ(h->DefaultAttribute(kRoleKeyword), h->ElementAttri());
  // Quoted values have attributes of their own, yet the string role has none, so code that asks
  // for a role must be ready for null.
  EXPECT_EQ(h->DefaultAttribute(kRoleString), nullptr);
  EXPECT_EQ(h->DefaultAttribute(kRoleWhitespace), h->SpaceAttri());
  EXPECT_EQ(h->DefaultAttribute(kRoleSymbol), h->SymbolAttri());
  EXPECT_TRUE(h->IdentifierChars().Contains('-'));
  EXPECT_TRUE(h->IdentifierChars().Contains('.'));
  // The colon is not in this set although the scanner reads p:q.r-s as one element name. The set
  // and the scanner's rule for names are separate, and changing one does not stand for changing
  // the other.
  EXPECT_FALSE(h->IdentifierChars().Contains(':'));
  EXPECT_FALSE(h->IdentifierChars().Contains(247));
  // Every kind's name and attribute.
  const std::pair<const char*, THighlighterAttributes*> kinds[] = {
      {"SingleQuotedValue", h->AttributeValueAttri()},
      {"SingleQuotedValueEntity", h->EntityRefAttri()},
      {"AttributeName", h->AttributeAttri()},
      {"CData", h->CDATAAttri()},
      {"Comment", h->CommentAttri()},
      {"ElementName", h->ElementAttri()},
      {"TextEntity", h->EntityRefAttri()},
      {"Equals", h->SymbolAttri()},
      {"Null", nullptr},
      {"ProcessingInstruction", h->ProcessingInstructionAttri()},
      {"DoubleQuotedValue", h->AttributeValueAttri()},
      {"DoubleQuotedValueEntity", h->EntityRefAttri()},
      {"Space", h->SpaceAttri()},
      {"Symbol", h->SymbolAttri()},
      {"Text", h->TextAttri()},
      {"NamespaceSingleQuotedValue", h->NamespaceAttributeValueAttri()},
      {"NamespaceSingleQuotedValueEntity", h->EntityRefAttri()},
      {"NamespaceAttributeName", h->NamespaceAttributeAttri()},
      {"NamespaceEquals", h->SymbolAttri()},
      {"NamespaceDoubleQuotedValue", h->NamespaceAttributeValueAttri()},
      {"NamespaceDoubleQuotedValueEntity", h->EntityRefAttri()},
      {"DocType", h->DocTypeAttri()},
  };
  // Row k must describe the kind numbered k; row 8, for instance, is Null. A kind that is added or
  // moved needs the same change in the table and in the bound 22. This runs before the scan below,
  // which relies on the same index to find the attribute.
  for (int k = 0; k < 22; ++k) EXPECT_EQ(h->TokenKindName(k), kinds[k].first);
  // Attributes as scanned: one line that yields most kinds.
  const std::string line =
      "<a b='c&d;' xmlns:e=\"f&g;\"> h &i; <!-- j --> <?k?> <![CDATA[l]]> <!DOCTYPE m>";
  // Clears any state first, since a line is scanned from the state the previous one left; this
  // line has to begin as text.
  h->ResetState();
  h->StartLine(line, 0);
  // StartLine already makes the first token current, so the body reads the token first and calls
  // NextToken last. Calling it earlier would skip the first token and read once past the end.
  while (!h->AtLineEnd()) {
    SCOPED_TRACE(h->TokenText());
    // Only kinds that occur in the line reach this check, so a kind is covered by writing it into
    // the line.
    EXPECT_EQ(h->TokenAttribute(), kinds[h->TokenKind()].second);
    h->NextToken();
  }
  // After the last token there is no attribute, in agreement with the Null row of the table.
  EXPECT_EQ(h->TokenAttribute(), nullptr);
}

}  // namespace
}  // namespace quill
