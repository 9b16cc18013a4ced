/*
 * Checks the HTML highlighter, whose scanner carries a state from line to line: in text, in a tag
 * name, a tag body, an attribute value, a comment, an ASP section or before an entity. The first
 * three tests give lines with expected tokens and end states to RunScanCases, and a line in a case
 * starts in the state the previous one left. The later tests drive a highlighter directly and go
 * through the tag names, the entities, the attributes and the restoring of a state. A reused
 * highlighter needs ResetState or RestoreState before an unrelated line, or it goes on from where
 * it stopped. Tokens may be empty, so an empty text does not mean the end of the line.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "highlight/languages/HighlighterHtml.h"
#include "support/AttributeChecks.h"
#include "support/ScanCases.h"

namespace quill {
namespace {

using testing::RunScanCases;
using testing::ScanCase;
using H = THTMLHighlighter;

// The slash or exclamation mark belongs to the name token, not to the bracket: </Legend> gives <,
// /Legend and >. After the name, a word is an Identifier unless an equals sign came before it,
// which makes it a Value; blanks around the sign do not change that.
TEST(HtmlScanning, TagsAndAttributes) {
  // Where no name can start, an empty UndefKey token stands in its place, as between < and ? in
  // <?xml?>. In the case that spans lines, < leaves InTagName, so p on the next line is still
  // looked up as a tag name, and the lone = leaves InAttributeValue, so x becomes a Value. An
  // unclosed quoted value falls back to InTagBody at its line end, which is why def on the next
  // line is an Identifier and its quote opens a new String.
  RunScanCases(
      "html",
      {
          {"known tag names in any case",
           {{"<H1><h1></Legend>",
             {{"Symbol", "<"},
              {"Key", "H1"},
              {"Symbol", ">"},
              {"Symbol", "<"},
              {"Key", "h1"},
              {"Symbol", ">"},
              {"Symbol", "<"},
              {"Key", "/Legend"},
              {"Symbol", ">"}},
             H::InText}}},
          {"unknown tag names and a hash past the table",
           {{"<h7></BR></blockquotes>",
             {{"Symbol", "<"},
              {"UndefKey", "h7"},
              {"Symbol", ">"},
              {"Symbol", "<"},
              {"UndefKey", "/BR"},
              {"Symbol", ">"},
              {"Symbol", "<"},
              {"Identifier", "/blockquotes"},
              {"Symbol", ">"}}}}},
          {"doctype",
           {{"<!DOCTYPE html>",
             {{"Symbol", "<"},
              {"Key", "!DOCTYPE"},
              {"Space", " "},
              {"Identifier", "html"},
              {"Symbol", ">"}}}}},
          {"no tag name at a question mark",
           {{"<?xml?>",
             {{"Symbol", "<"}, {"UndefKey", ""}, {"Identifier", "?xml?"}, {"Symbol", ">"}}}}},
          // The tag name is exactly the run the hash takes: letters, then digits.
          {"the tag name is the compared length",
           {{"<a:b><h1x>",
             {{"Symbol", "<"},
              {"Key", "a"},
              {"Identifier", ":b"},
              {"Symbol", ">"},
              {"Symbol", "<"},
              {"Key", "h1"},
              {"Identifier", "x"},
              {"Symbol", ">"}}}}},
          // Digits only count after a letter, "!" or "/": a name cannot begin with one.
          {"digits alone are no tag name",
           {{"<1>", {{"Symbol", "<"}, {"UndefKey", ""}, {"Identifier", "1"}, {"Symbol", ">"}}}}},
          {"unquoted value",
           {{"<a href=foo>",
             {{"Symbol", "<"},
              {"Key", "a"},
              {"Space", " "},
              {"Identifier", "href"},
              {"Symbol", "="},
              {"Value", "foo"},
              {"Symbol", ">"}},
             H::InText}}},
          {"spaces around the equals sign",
           {{"<a href = foo>",
             {{"Symbol", "<"},
              {"Key", "a"},
              {"Space", " "},
              {"Identifier", "href"},
              {"Space", " "},
              {"Symbol", "="},
              {"Space", " "},
              {"Value", "foo"},
              {"Symbol", ">"}}}}},
          {"quoted value and a quoted string without equals",
           {{"<p \"x\" id=\"a b\">",
             {{"Symbol", "<"},
              {"Key", "p"},
              {"Space", " "},
              {"String", "\"x\""},
              {"Space", " "},
              {"Identifier", "id"},
              {"Symbol", "="},
              {"Value", "\"a b\""},
              {"Symbol", ">"}}}}},
          {"value and attribute words stop at their own characters",
           {{"<a x=y\"z b<c>",
             {{"Symbol", "<"},
              {"Key", "a"},
              {"Space", " "},
              {"Identifier", "x"},
              {"Symbol", "="},
              {"Value", "y\"z"},
              {"Space", " "},
              {"Identifier", "b<c"},
              {"Symbol", ">"}}}}},
          {"a < inside a tag opens a new one",
           {{"<a <b>",
             {{"Symbol", "<"},
              {"Key", "a"},
              {"Space", " "},
              {"Symbol", "<"},
              {"Key", "b"},
              {"Symbol", ">"}}}}},
          {"a tag spans lines",
           {{"<", {{"Symbol", "<"}}, H::InTagName},
            {"p class", {{"Key", "p"}, {"Space", " "}, {"Identifier", "class"}}, H::InTagBody},
            {"", {}, H::InTagBody},
            {"=", {{"Symbol", "="}}, H::InAttributeValue},
            {"x>t", {{"Value", "x"}, {"Symbol", ">"}, {"Text", "t"}}, H::InText}}},
          {"an unclosed string ends with its line",
           {{"<a title=\"abc",
             {{"Symbol", "<"},
              {"Key", "a"},
              {"Space", " "},
              {"Identifier", "title"},
              {"Symbol", "="},
              {"Value", "\"abc"}},
             H::InTagBody},
            {"def\">", {{"Identifier", "def"}, {"String", "\">"}}, H::InTagBody}}},
      });
}

// Covers what happens outside tags, where a > or a quote is plain text and just blanks starting
// with a tab or control character, line breaks and recognised entities interrupt a run. It also
// covers entities met inside a tag.
TEST(HtmlScanning, TextAndEntities) {
  // The text rule finds an entity and stops in front of it, and the next token takes it. When
  // nothing lies before the entity, that stop is an empty Text token, as at the start of &amp; or
  // between &sigmaf; and &sigma;. A named entity inside a tag costs two empty tokens, one to leave
  // the tag and one to stop before the entity. A numeric reference without its semicolon stays
  // text but splits the run: after &#169 a new Text token begins.
  RunScanCases(
      "html",
      {
          {"text is one token", {{"hello > world = \"x\"", {{"Text", "hello > world = \"x\""}}}}},
          {"every tab starts a whitespace token",
           {{"a\tb\t\t c",
             {{"Text", "a"},
              {"Space", "\t"},
              {"Text", "b"},
              {"Space", "\t"},
              {"Space", "\t "},
              {"Text", "c"}},
             H::InText}}},
          {"entities",
           {{"&amp; &AMP; &#169;",
             {{"Text", ""},
              {"Ampersand", "&amp;"},
              {"Text", " "},
              {"Ampersand", "&AMP;"},
              {"Text", " "},
              {"Ampersand", "&#169;"}},
             H::InText}}},
          {"what is not an entity stays text",
           {{"&foo; &#169 &#x41;",
             {{"Text", "&foo; &#169"}, {"Text", " &#"}, {"Text", "x41;"}},
             H::InText}}},
          {"an entity needs its semicolon", {{"a &amp b", {{"Text", "a &amp b"}}}}},
          {"entities side by side",
           {{"x&sigmaf;&sigma;",
             {{"Text", "x"}, {"Ampersand", "&sigmaf;"}, {"Text", ""}, {"Ampersand", "&sigma;"}}}}},
          {"an entity ends a tag",
           {{"<b &nbsp;>",
             {{"Symbol", "<"},
              {"Key", "b"},
              {"Space", " "},
              {"Text", ""},  // the tag ends here; no character is consumed
              {"Text", ""},
              {"Ampersand", "&nbsp;"},
              {"Text", ">"}},
             H::InText}}},
          {"numeric references inside a tag",
           {{"<b &#12;><i &#3 x>",
             {{"Symbol", "<"},
              {"Key", "b"},
              {"Space", " "},
              {"Ampersand", "&#12;"},
              {"Text", ">"},
              {"Symbol", "<"},
              {"Key", "i"},
              {"Space", " "},
              {"Text", "&#3"},
              {"Text", " x>"}},
             H::InText}}},
          {"line breaks and control characters",
           {{std::string("a\r\nb\rc\x01\x02 d\0e", 12),
             {{"Text", "a"},
              {"Space", "\r\n"},
              {"Text", "b"},
              {"Space", "\r"},
              {"Text", "c"},
              {"Space", "\x01\x02 "},
              {"Text", "d"},
              {"Space", std::string("\0", 1)},
              {"Text", "e"}}}}},
          {"empty line", {{"", {}, H::InText}}},
      });
}

// Comments and ASP sections give their opener as a token of its own, and the rest of the line up
// to the closer as another. After the closer the state is InText, even when the comment was opened
// inside a tag.
TEST(HtmlScanning, CommentsAndAsp) {
  // A closer must stand whole on one line: after a line ending in --, neither -> nor > on later
  // lines ends the comment, and a % at a line end does not pair with the > that begins the next.
  // Within a line the opener's own characters do count, so <!--> and <%> are already closed. Empty
  // lines yield no token and keep the state.
  RunScanCases(
      "html", {
                  {"the opener's dashes close the comment",
                   {{"<!-->x", {{"Comment", "<!--"}, {"Comment", ">"}, {"Text", "x"}}, H::InText}}},
                  {"whole asp section", {{"<%>", {{"Asp", "<%"}, {"Asp", ">"}}, H::InText}}},
                  {"a comment across lines",
                   {{"a <!-- b --",
                     {{"Text", "a "}, {"Comment", "<!--"}, {"Comment", " b --"}},
                     H::InComment},
                    {"", {}, H::InComment},
                    {"->", {{"Comment", "->"}}, H::InComment},
                    {">", {{"Comment", ">"}}, H::InComment},
                    {"-- > x --\t>", {{"Comment", "-- > x --\t>"}}, H::InComment},
                    {"\tc --> <p>",
                     {{"Comment", "\tc -->"},
                      {"Text", " "},
                      {"Symbol", "<"},
                      {"Key", "p"},
                      {"Symbol", ">"}},
                     H::InText}}},
                  {"asp across lines",
                   {{"<% x = 1", {{"Asp", "<%"}, {"Asp", " x = 1"}}, H::InAsp},
                    {"", {}, H::InAsp},
                    {"%", {{"Asp", "%"}}, H::InAsp},
                    {">y %> z", {{"Asp", ">y %>"}, {"Text", " z"}}, H::InText}}},
                  {"comment opened inside a tag",
                   {{"<a <!-- x -->",
                     {{"Symbol", "<"},
                      {"Key", "a"},
                      {"Space", " "},
                      {"Comment", "<!--"},
                      {"Comment", " x -->"}},
                     H::InText}}},
              });
}

// Takes its argument by value, so the caller's string stays as it was and a C string from the tag
// table can be passed directly.
std::string Upper(std::string s) {
  // The cast to unsigned char is needed because toupper is undefined for negative values other
  // than EOF, which a signed char above 127 would give.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
std::string Lower(std::string s) {
  // Needs the same cast as Upper, since tolower has the same precondition.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Takes the names from the highlighter's own table and checks each as written, in upper case and
// in lower case, both by scanning and by IsLanguageKeyword.
TEST(HtmlHighlighter, EveryTagNameIsAKeywordInAnyCase) {
  auto names = H::TagNames();
  ASSERT_EQ(names.size(), 198u);
  // One object serves all names, so the loop also shows that nothing of one name leaks into the
  // next.
  H h;
  for (const char* name : names) {
    for (const std::string& n : {std::string(name), Upper(name), Lower(name)}) {
      SCOPED_TRACE(n);
      std::string line = "<" + n + ">";
      // Scanning stops at the name and never reaches the >, so the highlighter is still inside a
      // tag. Without the reset the next line would start from there instead of in text.
      h.ResetState();
      h.StartLine(line, 0);
      // StartLine stops on the <, so one step leads to the name.
      h.NextToken();
      EXPECT_EQ(h.TokenKind(), H::Key);
      EXPECT_EQ(h.TokenText(), n);
      EXPECT_TRUE(h.IsLanguageKeyword(n));
    }
  }
  // Hand-picked, since the list is what is being checked.
  for (const char* n : {"LEGEND", "/OBJECT", "Var", "/textarea", "!doctype", "h6", "XMP"})
    EXPECT_TRUE(h.IsLanguageKeyword(n)) << n;
  // An end tag is not a keyword just because its start tag is one, and a known name with something
  // added, such as blockquotes or span2, must not match by its beginning.
  for (const char* n : {"/BR", "/IMG", "/PLAINTEXT", "h7", "blockquotes", "span2"})
    EXPECT_FALSE(h.IsLanguageKeyword(n)) << n;
  int len = 0;
  // The added s is worth 19, which takes the sum from 243 for /BLOCKQUOTE to 262. The scanning
  // cases expect this name as Identifier and not as UndefKey.
  EXPECT_EQ(H::KeywordHash("/blockquotes", 12, len), 262);
  EXPECT_EQ(H::KeywordHash("/BLOCKQUOTE", 11, len), 243);
  // Digits after the letters add their own value here: H is 8, so the sum is 8 + 1 + 2 = 11. The x
  // after the digits ends the run, which leaves a length of 3 out of the 4 characters passed.
  EXPECT_EQ(H::KeywordHash("H12x", 4, len), 11);
  EXPECT_EQ(len, 3);
}

TEST(HtmlHighlighter, EveryEntityIsRecognisedInOrder) {
  auto entities = H::Entities();
  ASSERT_EQ(entities.size(), 249u);
  // Checks both ends of the table, which together with the size catches an entry lost or moved
  // there. STREQ compares the characters; a plain EQ would compare pointers.
  EXPECT_STREQ(entities[0], "&Alpha;");
  EXPECT_STREQ(entities[248], "&circ;");
  H h;
  for (const char* e : entities) {
    SCOPED_TRACE(e);
    // The x keeps the first token from being empty, and the y shows that the entity ends right at
    // its semicolon.
    std::string line = std::string("x") + e + "y";
    h.ResetState();
    h.StartLine(line, 0);
    EXPECT_EQ(h.TokenText(), "x");
    h.NextToken();
    EXPECT_EQ(h.TokenKind(), H::Ampersand);
    // Comparing the full text matters where one name begins another, as &sigma; and &sigmaf; do up
    // to the last letter.
    EXPECT_EQ(h.TokenText(), e);
    h.NextToken();
    EXPECT_EQ(h.TokenText(), "y");
    EXPECT_EQ(h.LineEndState(), H::InText);
  }
}

TEST(HtmlHighlighter, AttributesAndDesignValues) {
  auto made = CreateHighlighterByKey("html");
  // The object stays owned by made; h is just a typed view of it and is null if the key gives
  // another class.
  auto* h = dynamic_cast<H*>(made.get());
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->AttributeCount(), 10);
  EXPECT_EQ(h->AttributeAt(0)->Name(), "Asp");
  EXPECT_EQ(h->AttributeAt(1)->Name(), "Comment");
  EXPECT_EQ(h->AttributeAt(2)->Name(), "Escape ampersand");
  // The last of the ten positions; reordering or adding an attribute shows up here or in the
  // count.
  EXPECT_EQ(h->AttributeAt(9)->Name(), "Value");
  EXPECT_EQ(h->ASPAttri()->Foreground(), clBlack);
  EXPECT_EQ(h->ASPAttri()->Background(), clYellow);
  EXPECT_EQ(h->CommentAttri()->Foreground(), clAppWorkSpace);
  EXPECT_EQ(h->CommentAttri()->Style(), TFontStyles());
  EXPECT_EQ(h->IdentifierAttri()->Foreground(), clPurple);
  EXPECT_EQ(h->IdentifierAttri()->Style(), TFontStyles(fsBold));
  EXPECT_EQ(h->KeyAttri()->Name(), "Reserved word");
  EXPECT_EQ(h->KeyAttri()->Foreground(), 0xFF0080u);
  EXPECT_EQ(h->KeyAttri()->Style(), TFontStyles(fsBold));
  EXPECT_EQ(h->SpaceAttri()->Foreground(), cl3DDkShadow);
  EXPECT_EQ(h->SymbolAttri()->Foreground(), clTeal);
  EXPECT_EQ(h->SymbolAttri()->Style(), TFontStyles(fsBold));
  EXPECT_EQ(h->TextAttri()->Foreground(), clNone);
  EXPECT_EQ(h->UndefKeyAttri()->Name(), "Unknown word");
  EXPECT_EQ(h->UndefKeyAttri()->Foreground(), clRed);
  EXPECT_EQ(h->ValueAttri()->Foreground(), 0xFF8000u);
  EXPECT_EQ(h->ValueAttri()->Background(), clNone);
  EXPECT_EQ(h->AndAttri()->Foreground(), clLime);
  EXPECT_EQ(h->AndAttri()->Style(), TFontStyles(fsBold));
  EXPECT_EQ(h->DefaultFilter(), "HTML Document (*.htm,*.html)|*.htm;*.html");
  // The filter is the same with and without the factory, so it does not depend on the design
  // values.
  EXPECT_EQ(H().DefaultFilter(), h->DefaultFilter());
  EXPECT_EQ(H().CommentAttri()->Foreground(), clNone);  // the constructor sets no colour
  EXPECT_EQ(h->LanguageName(), "HTML document");
  EXPECT_EQ(h->DefaultAttribute(kRoleComment), h->CommentAttri());
  EXPECT_EQ(h->DefaultAttribute(kRoleIdentifier), h->IdentifierAttri());
  EXPECT_EQ(h->DefaultAttribute(kRoleKeyword), h->KeyAttri());
  // Strings are coloured through the value attribute, but no attribute is offered for the string
  // role, so a caller has to cope with null.
  EXPECT_EQ(h->DefaultAttribute(kRoleString), nullptr);
  EXPECT_EQ(h->DefaultAttribute(kRoleWhitespace), h->SpaceAttri());
  EXPECT_EQ(h->DefaultAttribute(kRoleSymbol), h->SymbolAttri());
  EXPECT_TRUE(h->IdentifierChars().Contains('_'));
  EXPECT_TRUE(h->IdentifierChars().Contains(192));
  // The set has a gap here, so it is not simply every character from 192 upwards.
  EXPECT_FALSE(h->IdentifierChars().Contains(215));
  EXPECT_FALSE(h->IdentifierChars().Contains('-'));
  testing::ExpectKindNames(*h, {"Ampersand", "Asp", "Comment", "Identifier", "Key", "Null", "Space",
                                "String", "Symbol", "Text", "UndefKey", "Value"});
  // Strings and values share the value attribute; the line end has none.
  h->ResetState();
  EXPECT_EQ(h->LineEndState(), H::InText);
  h->StartLine("<a \"s\" b=\"v\">", 0);
  // StartLine stands on <, and three steps pass the name and the blank to reach "s". With no
  // equals sign before it, this is a String.
  for (int i = 0; i < 3; ++i) h->NextToken();
  EXPECT_EQ(h->TokenKind(), H::String);
  EXPECT_EQ(h->TokenAttribute(), h->ValueAttri());
  // Four more steps pass the blank, b and = to reach "v", which is a Value because of the equals
  // sign.
  for (int i = 0; i < 4; ++i) h->NextToken();
  EXPECT_EQ(h->TokenKind(), H::Value);
  EXPECT_EQ(h->TokenAttribute(), h->ValueAttri());
  // The first step takes the > and the second goes past the end.
  h->NextToken();
  h->NextToken();
  EXPECT_TRUE(h->AtLineEnd());
  EXPECT_EQ(h->TokenAttribute(), nullptr);
}

// A caller may stop scanning a line early (bracket matching does); the entity the text rule
// had found must not carry over to the next line.
TEST(HtmlHighlighter, AnEntityFoundOnOneLineIsNotUsedOnTheNext) {
  H h;
  h.ResetState();
  h.StartLine("&hellip;", 0);  // the empty text token before the entity
  // Asked in the middle of a line, LineEndState gives the state at the current token. The entity
  // has been found here but not yet taken.
  EXPECT_EQ(h.LineEndState(), H::InAmpersand);
  // Puts the scanner in a tag without scanning one, as a caller does when it jumps to a line with
  // a stored state.
  h.RestoreState(H::InTagBody);
  h.StartLine("&", 1);
  // The & ends the tag without using up a character, so this token is empty.
  EXPECT_EQ(h.TokenText(), "");
  h.NextToken();
  // A bare & is not an entity. Had the length of &hellip; been kept, this token would be taken as
  // an Ampersand reaching beyond the one-character line.
  EXPECT_EQ(h.TokenKind(), H::Text);
  EXPECT_EQ(h.TokenText(), "&");
  h.NextToken();
  EXPECT_TRUE(h.AtLineEnd());
}

}  // namespace
}  // namespace quill
