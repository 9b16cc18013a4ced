/*
 * Checks TPHPHighlighter: the tokens of a line, the state it leaves behind, the case-blind keyword
 * lookup and the attributes. Strings as well as block comments may run over several lines here,
 * and the two quote characters have separate states so that a continued line knows which one ends
 * it. The scan table passes lines in order and compares that state, while the keyword test resets
 * it before each word. The attribute test compares a highlighter created by key, with its design
 * colours, against a plainly constructed one.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include "highlight/languages/HighlighterPHP.h"
#include "support/AttributeChecks.h"
#include "support/ScanCases.h"

namespace quill {
namespace {

using testing::RunScanCases;
using testing::ScanCase;
using P = TPHPHighlighter;

// Under InDoubleQuotedString the single quotes of a continued line are plain text, and a double
// quote at the start of the next line closes the string. A backslash takes the character after it
// along: the quote in "it\'s" is escaped, but in "end\\'" the backslashes pair up and the quote
// closes. A lone backslash at the line end leaves the string open. After a break byte within a
// line, strings and block comments resume, whereas a "#" comment is over, so "f" after the "\n" is
// an Identifier.
TEST(PHPScanning, Cases) {
  // Not each operator has a token of its own: "===" gives "==" and "=", and ">>=" gives ">>" and
  // "=", though "<<=" stays whole. Each dollar sign starts a new Variable, so "$$a" splits into
  // "$" and "$a". Numbers absorb letters and a minus, as in "12abc" and "3-2", but do not begin
  // with a dot. No mode depends on the markers: "<?php" is two symbols and a word, and "?>" does
  // not end a line comment. The NUL row passes its length, 7, to get past the embedded zero.
  RunScanCases(
      "php",
      {
          {"keywords ignore case",
           {{"IF Echo __file__ iff elseif",
             {{"Key", "IF"},
              {"Space", " "},
              {"Key", "Echo"},
              {"Space", " "},
              {"Key", "__file__"},
              {"Space", " "},
              {"Identifier", "iff"},
              {"Space", " "},
              {"Key", "elseif"}}}}},
          {"long words hash past the table",
           {{"highlight_string highlight_strings",
             {{"Key", "highlight_string"}, {"Space", " "}, {"Identifier", "highlight_strings"}}}}},
          {"variables",
           {{"$$a $ $x_1+$",
             {{"Variable", "$"},
              {"Variable", "$a"},
              {"Space", " "},
              {"Variable", "$"},
              {"Space", " "},
              {"Variable", "$x_1"},
              {"Symbol", "+"},
              {"Variable", "$"}}}}},
          {"numbers",
           {{"0x1F 1.5e3 12abc 3-2 10L 1..5 .5",
             {{"Number", "0x1F"},
              {"Space", " "},
              {"Number", "1.5e3"},
              {"Space", " "},
              {"Number", "12abc"},
              {"Space", " "},
              {"Number", "3-2"},
              {"Space", " "},
              {"Number", "10L"},
              {"Space", " "},
              {"Number", "1"},
              {"Symbol", "."},
              {"Symbol", "."},
              {"Number", "5"},
              {"Space", " "},
              {"Symbol", "."},
              {"Number", "5"}}}}},
          {"operators take at most their listed forms",
           {{"=== !== .= <<< >>= => -> <<= <= >= >> == != %= *= ^= && &= || |= ++ += -- -=",
             {{"Symbol", "=="}, {"Symbol", "="},  {"Space", " "},  {"Symbol", "!="},
              {"Symbol", "="},  {"Space", " "},   {"Symbol", "."}, {"Symbol", "="},
              {"Space", " "},   {"Symbol", "<<"}, {"Symbol", "<"}, {"Space", " "},
              {"Symbol", ">>"}, {"Symbol", "="},  {"Space", " "},  {"Symbol", "=>"},
              {"Space", " "},   {"Symbol", "->"}, {"Space", " "},  {"Symbol", "<<="},
              {"Space", " "},   {"Symbol", "<="}, {"Space", " "},  {"Symbol", ">="},
              {"Space", " "},   {"Symbol", ">>"}, {"Space", " "},  {"Symbol", "=="},
              {"Space", " "},   {"Symbol", "!="}, {"Space", " "},  {"Symbol", "%="},
              {"Space", " "},   {"Symbol", "*="}, {"Space", " "},  {"Symbol", "^="},
              {"Space", " "},   {"Symbol", "&&"}, {"Space", " "},  {"Symbol", "&="},
              {"Space", " "},   {"Symbol", "||"}, {"Space", " "},  {"Symbol", "|="},
              {"Space", " "},   {"Symbol", "++"}, {"Space", " "},  {"Symbol", "+="},
              {"Space", " "},   {"Symbol", "--"}, {"Space", " "},  {"Symbol", "-="}}}}},
          {"single symbols",
           {{"()[]{},.:;?~",
             {{"Symbol", "("},
              {"Symbol", ")"},
              {"Symbol", "["},
              {"Symbol", "]"},
              {"Symbol", "{"},
              {"Symbol", "}"},
              {"Symbol", ","},
              {"Symbol", "."},
              {"Symbol", ":"},
              {"Symbol", ";"},
              {"Symbol", "?"},
              {"Symbol", "~"}}}}},
          {"the markers are ordinary symbols and words",
           {{"<?php echo $x; ?>",
             {{"Symbol", "<"},
              {"Symbol", "?"},
              {"Identifier", "php"},
              {"Space", " "},
              {"Key", "echo"},
              {"Space", " "},
              {"Variable", "$x"},
              {"Symbol", ";"},
              {"Space", " "},
              {"Symbol", "?"},
              {"Symbol", ">"}}}}},
          {"line comments run to the end of the line and keep the state",
           {{"// a ?> b", {{"Comment", "// a ?> b"}}, P::InCode},
            {"x # y /* z",
             {{"Identifier", "x"}, {"Space", " "}, {"Comment", "# y /* z"}},
             P::InCode}}},
          {"slash forms",
           {{"a/=b/c",
             {{"Identifier", "a"},
              {"Symbol", "/="},
              {"Identifier", "b"},
              {"Symbol", "/"},
              {"Identifier", "c"}}}}},
          {"an empty block comment closes, slash star slash does not",
           {{"/**/ a", {{"Comment", "/**/"}, {"Space", " "}, {"Identifier", "a"}}, P::InCode},
            {"/*/", {{"Comment", "/*/"}}, P::InComment},
            {"", {}, P::InComment},
            {"still */x", {{"Comment", "still */"}, {"Identifier", "x"}}, P::InCode}}},
          {"strings on one line",
           {{"'a\\'b' \"c\\\"d\" 'e\\\\' \"\" ''",
             {{"String", "'a\\'b'"},
              {"Space", " "},
              {"String", "\"c\\\"d\""},
              {"Space", " "},
              {"String", "'e\\\\'"},
              {"Space", " "},
              {"String", "\"\""},
              {"Space", " "},
              {"String", "''"}},
             P::InCode}}},
          {"the other quote does not end a string",
           {{"'say \"hi\"' x",
             {{"String", "'say \"hi\"'"}, {"Space", " "}, {"Identifier", "x"}},
             P::InCode}}},
          {"a single-quoted string over four lines",
           {{"$s = 'one",
             {{"Variable", "$s"},
              {"Space", " "},
              {"Symbol", "="},
              {"Space", " "},
              {"String", "'one"}},
             P::InSingleQuotedString},
            {"it\\'s", {{"String", "it\\'s"}}, P::InSingleQuotedString},
            {"", {}, P::InSingleQuotedString},
            {"end\\\\' . \"x\"",
             {{"String", "end\\\\'"},
              {"Space", " "},
              {"Symbol", "."},
              {"Space", " "},
              {"String", "\"x\""}},
             P::InCode}}},
          {"a double-quoted string continued, closed at the start of a line",
           {{"\"open \\\"", {{"String", "\"open \\\""}}, P::InDoubleQuotedString},
            {"'still' \\\\", {{"String", "'still' \\\\"}}, P::InDoubleQuotedString},
            {"\";", {{"String", "\""}, {"Symbol", ";"}}, P::InCode}}},
          {"a string ending in a lone backslash goes on",
           {{"'a\\", {{"String", "'a\\"}}, P::InSingleQuotedString}}},
          {"invalid and unknown characters",
           {{"@\\`\x7F\xE9\xFF",
             {{"InvalidSymbol", "@"},
              {"Unknown", "\\"},
              {"Unknown", "`"},
              {"Unknown", "\x7F"},
              {"Unknown", "\xE9"},
              {"Unknown", "\xFF"}}}}},
          {"space runs take every blank, tabs included",
           {{"\t \x01\x1F;", {{"Space", "\t \x01\x1F"}, {"Symbol", ";"}}}}},
          {"a NUL byte inside a line is an unknown character, inside a string a string one",
           {{std::string("a\0b '\0'", 7),
             {{"Identifier", "a"},
              {"Unknown", std::string("\0", 1)},
              {"Identifier", "b"},
              {"Space", " "},
              {"String", std::string("'\0'", 3)}},
             P::InCode}}},
          // Line break bytes inside a line end strings and comments for the moment; they are
          // white space, and the construct goes on after them.
          {"line break bytes inside strings and comments",
           {{"'a\r\nb' /* c\rd */ # e\nf",
             {{"String", "'a"},
              {"Space", "\r\n"},
              {"String", "b'"},
              {"Space", " "},
              {"Comment", "/* c"},
              {"Space", "\r"},
              {"Comment", "d */"},
              {"Space", " "},
              {"Comment", "# e"},
              {"Space", "\n"},
              {"Identifier", "f"}},
             P::InCode}}},
          {"empty line keeps the state", {{"", {}, P::InCode}}},
      });
}

TEST(PHPHighlighter, EveryKeywordIsKeyInAnyCase) {
  auto h = CreateHighlighterByKey("php");
  // The count has to move with the list; the loop below finds repeated words, but not missing
  // ones.
  EXPECT_EQ(P::Keywords().size(), 55u);
  std::set<std::string> seen;
  for (const char* k : P::Keywords()) {
    SCOPED_TRACE(k);
    std::string lower = k;
    // The cast to unsigned char is required by std::tolower, which is undefined for negative
    // values other than EOF, and plain char may be signed.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The set holds lower-case spellings, so two entries that differ just in case count as a
    // repeat, in line with a lookup that ignores case.
    EXPECT_TRUE(seen.insert(lower).second) << "listed twice";
    int len = 0;
    // Valid hashes run from 0 to 206. One check per keyword covers the other spellings too,
    // because case does not change the hash.
    EXPECT_LT(P::KeywordHash(k, len), 207);
    std::string upper = k;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Tries the spelling from the list as well as both uniform cases, so the lookup cannot depend
    // on how the list happens to be written.
    for (const std::string& word : {std::string(k), lower, upper}) {
      h->ResetState();
      h->StartLine(word, 0);
      EXPECT_EQ(h->TokenKind(), P::Key) << word;
      // The token keeps the case of the input: the lookup may fold letters, but the text handed
      // back is the original.
      EXPECT_EQ(h->TokenText(), word);
    }
  }
  // These have to be given in lower case, as that is how the loop stored them. They cover words
  // that would not be missed if another took their place in the count.
  for (const char* k : {"cfunction", "old_function", "show_source", "xor", "__line__"})
    EXPECT_TRUE(seen.count(k)) << k;
  int len = 0;
  // The top of the range: 88 for "highlight", 31 for the underscore and 87 for "string", each
  // letter counting as its place in the alphabet. Adding an "s" gives 225, past the limit, so
  // "highlight_strings" in the scan table must be an Identifier.
  EXPECT_EQ(P::KeywordHash("highlight_string", len), 206);
  // Both sum to 9 + 6 = 15, so the text comparison that follows a hash match has to ignore case as
  // well.
  EXPECT_EQ(P::KeywordHash("IF", len), P::KeywordHash("if", len));
  // The underscore adds 31 and the digit nothing, but both count towards the length, which is 2.
  EXPECT_EQ(P::KeywordHash("_9", len), 31);
  EXPECT_EQ(len, 2);
}

TEST(PHPHighlighter, AttributesAndDesignValues) {
  auto h = CreateHighlighterByKey("php");
  // Getters such as VariableAttri need the concrete class. The assertion ends the test if the key
  // built something else, before the pointer, which h keeps alive, is used.
  auto* php = dynamic_cast<TPHPHighlighter*>(h.get());
  ASSERT_NE(php, nullptr);
  EXPECT_EQ(php->AttributeCount(), 9);
  // The indices checked agree with sorted names, which puts "Variable" last at 8; an attribute
  // added in front would shift them.
  EXPECT_EQ(php->AttributeAt(2)->Name(), "Invalid symbol");
  EXPECT_EQ(php->AttributeAt(4)->Name(), "Reserved word");
  EXPECT_EQ(php->AttributeAt(8)->Name(), "Variable");
  EXPECT_EQ(php->CommentAttri()->Foreground(), clGray);
  EXPECT_EQ(php->CommentAttri()->Style(), TFontStyles(fsItalic));
  EXPECT_EQ(php->IdentifierAttri()->Foreground(), clNavy);
  EXPECT_EQ(php->KeyAttri()->Foreground(), clPurple);
  EXPECT_EQ(php->KeyAttri()->Style(), TFontStyles(fsBold));
  EXPECT_EQ(php->SymbolAttri()->Foreground(), clTeal);
  EXPECT_EQ(php->VariableAttri()->Foreground(), clBlue);
  EXPECT_EQ(php->InvalidSymbolAttri()->Foreground(), clNone);
  EXPECT_EQ(php->SpaceAttri()->Foreground(), clNone);
  EXPECT_EQ(php->StringAttri()->Style(), TFontStyles());
  EXPECT_EQ(php->LanguageName(), "PHP");
  // The part before the bar is the label, with commas; the part after it holds the patterns, split
  // by semicolons. An extension added to one has to be added to the other.
  const char* filter = "PHP Files (*.php,*.php3,*.phtml,*.inc)|*.php;*.php3;*.phtml;*.inc";
  EXPECT_EQ(php->DefaultFilter(), filter);
  TPHPHighlighter plain;
  EXPECT_EQ(plain.DefaultFilter(), filter);
  // Without the key there is no blue for variables, so the design colours are applied on creation
  // by key, while the filter above is the same in both objects.
  EXPECT_EQ(plain.VariableAttri()->Foreground(), clNone);
  EXPECT_EQ(plain.LineEndState(), P::InCode);
  testing::ExpectStandardRoles(*php);
  // The dollar sign is not in the set although it begins a Variable token. The accented bytes are
  // in it, yet 0xE9 and 0xFF scan as Unknown, so this set does not describe how the scanner splits
  // words.
  const TCharSet& ids = php->IdentifierChars();
  for (int c : std::initializer_list<int>{'0', 'Z', '_', 'a', 192, 214, 216, 246, 248, 255})
    EXPECT_TRUE(ids.Contains(static_cast<unsigned char>(c))) << c;
  for (int c : std::initializer_list<int>{'$', '@', 191, 215, 247})
    EXPECT_FALSE(ids.Contains(static_cast<unsigned char>(c))) << c;
  testing::ExpectKindNames(*php, {"Comment", "Identifier", "InvalidSymbol", "Key", "Null", "Number",
                                  "Space", "String", "Symbol", "Unknown", "Variable"});

  // Unknown characters are drawn as identifiers; "@" with its own attribute.
  php->ResetState();
  // The literal holds two characters, a backslash and "@", which come out as two tokens with
  // different attributes. After the second, NextToken reaches the line end, where there is no
  // attribute to return.
  php->StartLine("\\@", 0);
  EXPECT_EQ(php->TokenKind(), P::Unknown);
  EXPECT_EQ(php->TokenAttribute(), php->IdentifierAttri());
  php->NextToken();
  EXPECT_EQ(php->TokenAttribute(), php->InvalidSymbolAttri());
  php->NextToken();
  EXPECT_TRUE(php->AtLineEnd());
  EXPECT_EQ(php->TokenAttribute(), nullptr);
}

}  // namespace
}  // namespace quill
