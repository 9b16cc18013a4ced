/*
 * Checks a C++ highlighter that, unlike a purely line-based scanner, carries state over line ends
 * for block comments, directives, strings and inline assembler. The scanning cases feed
 * consecutive lines and name the state expected after them, so the order of lines within a case
 * matters. The keyword tests first pin down the hash and then compare the scanner with
 * IsLanguageKeyword over thousands of words, resetting the state before each one. The last test
 * covers colours, names and the attribute chosen for a token.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "highlight/languages/HighlighterCpp.h"
#include "support/ScanCases.h"

namespace quill {
namespace {

using testing::RunScanCases;
using testing::ScanCase;
using C = TCppHighlighter;

TEST(CppScanning, Cases) {
  // A trailing backslash keeps a directive or string open, and an empty line does not close it. A
  // comment inside a directive or assembler has its own state, so that scanning returns to the
  // right place after it. An assembler statement ends at its semicolon, but within braces the
  // semicolon is plain Asm and the closing brace ends the section. A continued directive that
  // resumes with a comment first yields an empty Directive token, which a caller must accept.
  RunScanCases(
      "cpp",
      {
          {"declaration with hex",
           {{"int x = 0x1F;",
             {{"Key", "int"},
              {"Space", " "},
              {"Identifier", "x"},
              {"Space", " "},
              {"Symbol", "="},
              {"Space", " "},
              {"Hex", "0x1F"},
              {"Symbol", ";"}},
             C::InCode}}},
          {"numbers",
           {{"017 019 0.5f .5 1e10 10UL",
             {{"Octal", "017"},
              {"Space", " "},
              {"Unknown", "019"},
              {"Space", " "},
              {"Float", "0.5f"},
              {"Space", " "},
              {"Float", ".5"},
              {"Space", " "},
              {"Float", "1e10"},
              {"Space", " "},
              {"Number", "10UL"}}}}},
          {"malformed numbers",
           {{"1e 10LL 1.5fL",
             {{"Unknown", "1"},
              {"Identifier", "e"},
              {"Space", " "},
              {"Unknown", "10L"},
              {"Identifier", "L"},
              {"Space", " "},
              {"Unknown", "1.5f"},
              {"Identifier", "L"}}}}},
          {"more numbers",
           {{"0x 1.e5 1e+5 1e+ 0xAB.5 1..2 0L 12u",
             {{"Unknown", "0x"},
              {"Space", " "},
              {"Unknown", "1."},
              {"Identifier", "e5"},
              {"Space", " "},
              {"Float", "1e+5"},
              {"Space", " "},
              {"Unknown", "1e+"},
              {"Space", " "},
              {"Unknown", "0xAB"},
              {"Float", ".5"},
              {"Space", " "},
              {"Number", "1"},
              {"Symbol", "."},
              {"Float", ".2"},
              {"Space", " "},
              {"Number", "0L"},
              {"Space", " "},
              {"Number", "12u"}}}}},
          {"block comment across lines",
           {{"a = b /* c",
             {{"Identifier", "a"},
              {"Space", " "},
              {"Symbol", "="},
              {"Space", " "},
              {"Identifier", "b"},
              {"Space", " "},
              {"Comment", "/* c"}},
             C::InComment},
            {"", {}, C::InComment},
            {"still */ x",
             {{"Comment", "still */"}, {"Space", " "}, {"Identifier", "x"}},
             C::InCode}}},
          {"slash star slash does not close",
           {{"/*/ x", {{"Comment", "/*/ x"}}, C::InComment},
            {"*/", {{"Comment", "*/"}}, C::InCode}}},
          {"directive then line comment",
           {{"#define X 1 // one",
             {{"Directive", "#define X 1 "}, {"Comment", "// one"}},
             C::InCode}}},
          {"directive continued",
           {{"#define M(a) \\", {{"Directive", "#define M(a) \\"}}, C::InMultiLineDirective},
            {"", {}, C::InMultiLineDirective},
            {"  a + 1", {{"Directive", "  a + 1"}}, C::InCode}}},
          {"directive with block comment",
           {{"#define X /* c */ 2",
             {{"Directive", "#define X "}, {"Comment", "/* c */"}, {"Directive", " 2"}},
             C::InCode}}},
          {"directive comment ending the line",
           {{"#if 1 /* c */", {{"Directive", "#if 1 "}, {"Comment", "/* c */"}}, C::InCode}}},
          {"directive comment across lines",
           {{"#if A /* c", {{"Directive", "#if A "}, {"Comment", "/* c"}}, C::InDirectiveComment},
            {"*/ B // x",
             {{"Comment", "*/"}, {"Directive", " B "}, {"Comment", "// x"}},
             C::InCode}}},
          {"continued directive resumed with a comment",
           {{"#define A \\", {{"Directive", "#define A \\"}}, C::InMultiLineDirective},
            {"/* c */ 1",
             {{"Directive", ""}, {"Comment", "/* c */"}, {"Directive", " 1"}},
             C::InCode}}},
          {"hash not first",
           {{"x = 1; # y",
             {{"Identifier", "x"},
              {"Space", " "},
              {"Symbol", "="},
              {"Space", " "},
              {"Number", "1"},
              {"Symbol", ";"},
              {"Space", " "},
              {"Unknown", "#"},
              {"Space", " "},
              {"Identifier", "y"}}},
            {"\t  #include <a>", {{"Space", "\t  "}, {"Directive", "#include <a>"}}}}},
          {"strings",
           {{"s = \"a\\\"b\" \"c\\\\\" \"open",
             {{"Identifier", "s"},
              {"Space", " "},
              {"Symbol", "="},
              {"Space", " "},
              {"String", "\"a\\\"b\""},
              {"Space", " "},
              {"String", "\"c\\\\\""},
              {"Space", " "},
              {"String", "\"open"}},
             C::InCode}}},
          {"string continued",
           {{"\"abc\\", {{"String", "\"abc\\"}}, C::InMultiLineString},
            {"", {}, C::InMultiLineString},
            {"def\" x", {{"String", "def\""}, {"Space", " "}, {"Identifier", "x"}}, C::InCode}}},
          {"characters",
           {{"'a' '\\'' 'ab",
             {{"Char", "'a'"},
              {"Space", " "},
              {"Char", "'\\''"},
              {"Space", " "},
              {"Char", "'ab"}}}}},
          {"asm block",
           {{"asm", {{"Key", "asm"}}, C::InAsm},
            {"{", {{"Symbol", "{"}}, C::InAsmBlock},
            {"mov ax, 1; /* c */",
             {{"Asm", "mov"},
              {"Space", " "},
              {"Asm", "ax"},
              {"Asm", ","},
              {"Space", " "},
              {"Asm", "1"},
              {"Asm", ";"},
              {"Space", " "},
              {"Comment", "/* c */"}},
             C::InAsmBlock},
            {"}", {{"Symbol", "}"}}, C::InCode}}},
          {"asm statement",
           {{"__asm mov eax, 1; x = 2;",
             {{"Key", "__asm"},
              {"Space", " "},
              {"Asm", "mov"},
              {"Space", " "},
              {"Asm", "eax"},
              {"Asm", ","},
              {"Space", " "},
              {"Asm", "1"},
              {"Symbol", ";"},
              {"Space", " "},
              {"Identifier", "x"},
              {"Space", " "},
              {"Symbol", "="},
              {"Space", " "},
              {"Number", "2"},
              {"Symbol", ";"}},
             C::InCode}}},
          {"asm comment keeps the asm state",
           {{"_asm /* a", {{"Key", "_asm"}, {"Space", " "}, {"Comment", "/* a"}}, C::InAsmComment},
            {"b */ nop", {{"Comment", "b */"}, {"Space", " "}, {"Asm", "nop"}}, C::InAsm}}},
          {"keywords are exact",
           {{"Int IF __int64 reinterpret_cast __int8 int",
             {{"Identifier", "Int"},
              {"Space", " "},
              {"Identifier", "IF"},
              {"Space", " "},
              {"Key", "__int64"},
              {"Space", " "},
              {"Key", "reinterpret_cast"},
              {"Space", " "},
              {"Key", "__int8"},
              {"Space", " "},
              {"Key", "int"}}}}},
          {"a word ends before any byte that is not ASCII",
           {{"int\xE9 x\xC3\xA9",
             {{"Key", "int"},
              {"Unknown", "\xE9"},
              {"Space", " "},
              {"Identifier", "x"},
              {"Unknown", "\xC3"},
              {"Unknown", "\xA9"}}}}},
          {"long words hash past the table",
           {{"zzzzzzzzzz_zzzzzzzzzzz", {{"Identifier", "zzzzzzzzzz_zzzzzzzzzzz"}}}}},
          {"symbols take the longest form",
           {{"<<= >>= -> ... :: || |= && ++ -- != %= ^= ~",
             {{"Symbol", "<<="}, {"Space", " "}, {"Symbol", ">>="}, {"Space", " "},
              {"Symbol", "->"},  {"Space", " "}, {"Symbol", "..."}, {"Space", " "},
              {"Symbol", "::"},  {"Space", " "}, {"Symbol", "||"},  {"Space", " "},
              {"Symbol", "|="},  {"Space", " "}, {"Symbol", "&&"},  {"Space", " "},
              {"Symbol", "++"},  {"Space", " "}, {"Symbol", "--"},  {"Space", " "},
              {"Symbol", "!="},  {"Space", " "}, {"Symbol", "%="},  {"Space", " "},
              {"Symbol", "^="},  {"Space", " "}, {"Symbol", "~"}}}}},
          {"unknown characters",
           {{"$\\@`\xE9\x7F",
             {{"Unknown", "$"},
              {"Unknown", "\\"},
              {"Unknown", "@"},
              {"Unknown", "`"},
              {"Unknown", "\xE9"},
              {"Unknown", "\x7F"}}}}},
          {"a NUL byte inside a line is an illegal character",
           {{std::string("a\0b", 3),
             {{"Identifier", "a"}, {"Unknown", std::string("\0", 1)}, {"Identifier", "b"}}}}},
          {"empty line keeps the state", {{"", {}, C::InCode}}},
      });
}

// The hash is a sum over letters in which small letters count one more than their place in the
// alphabet and capitals exactly their place; underscores and digits add nothing. Thus "if" is 10 +
// 7 = 17. Long words can exceed the largest keyword sum, as eight z's already make 216, and must
// still scan as identifiers.
TEST(CppHighlighter, KeywordSlotsFollowTheLetterSums) {
  int len = 0;
  EXPECT_EQ(C::KeywordHash("if", len), 17);
  // Only i, n and t count: 10 + 15 + 21 = 46. The words __int8, __int16 and __int32 share this
  // sum, so the hash alone cannot tell them apart.
  EXPECT_EQ(C::KeywordHash("__int64", len), 46);
  // Underscores and digits are part of the length although they add nothing to the sum.
  EXPECT_EQ(len, 7);
  EXPECT_EQ(C::KeywordHash("reinterpret_cast", len), 206);
  // A capital lowers the sum by one, so If and IF land in other slots than the keyword.
  EXPECT_EQ(C::KeywordHash("If", len), 16);
  EXPECT_EQ(C::KeywordHash("IF", len), 15);
}

// Whether the scanner takes `word`, alone on a line, as one keyword token.
bool ScansAsKeyword(TCppHighlighter& h, const std::string& word) {
  // Needed between words: "asm" leaves the scanner in an assembler section, where the next word
  // would be reported as Asm and not as Key.
  h.ResetState();
  h.StartLine(word, 0);
  // Read before NextToken moves on. Comparing the text rejects a keyword that is merely the
  // beginning of the word.
  const bool key = h.TokenKind() == C::Key && h.TokenView() == word;
  h.NextToken();
  return key && h.AtLineEnd();
}

// Compares two independent answers, the scanner's and that of IsLanguageKeyword, on words chosen
// to lie close to keywords. Exactness is tested from both sides: no neighbour may be accepted and
// no listed keyword lost.
TEST(CppHighlighter, TheScannerTakesExactlyTheKeywordsAsKeywords) {
  TCppHighlighter h;
  // Every word of one to three characters of [_a-z], and some with capitals or digits.
  const std::string letters = "_abcdefghijklmnopqrstuvwxyz";
  std::vector<std::string> words;
  // The three loops produce 27 + 729 + 19683 = 20439 words, the complete set for this alphabet up
  // to length three.
  for (char a : letters) {
    words.push_back({a});
    for (char b : letters) {
      words.push_back({a, b});
      for (char c : letters) words.push_back({a, b, c});
    }
  }
  // Longer keywords and the words next to them: one character less or more, another case,
  // another digit, and words that share a keyword's length and its first and last bytes.
  const std::vector<std::string> near = {
      "reinterpret_cast", "__published", "dynamic_cast", "static_cast", "const_cast",
      "__declspec",       "__fastcall",  "_fastcall",    "__int8",      "__int16",
      "__int32",          "__int64",     "__export",     "__import",    "_export",
      "_import",          "wchar_t",     "unsigned",     "volatile",    "continue",
      "namespace",        "__asm",       "_asm",         "__try",       "__thread"};
  // A variant may itself be a keyword: dropping the first character of __asm gives _asm, and
  // adding an underscore to _asm gives __asm. The expected answer is therefore looked up and not
  // assumed to be no.
  for (const std::string& w : near) {
    words.push_back(w);
    words.push_back(w.substr(0, w.size() - 1));
    words.push_back(w.substr(1));
    words.push_back(w + "x");
    words.push_back("_" + w);
    std::string upper = w;
    // A final digit has no capital, so __int8 is simply added again; the repetition does no harm
    // because the results are gathered in a set.
    upper[upper.size() - 1] = static_cast<char>(std::toupper(upper.back()));
    words.push_back(upper);
    std::string middle = w;
    // A q in the middle is replaced by z, so the variant differs from the word in every case. From
    // __int8 comes __iqt8, with the same length and the same ends.
    middle[middle.size() / 2] = middle[middle.size() / 2] == 'q' ? 'z' : 'q';
    words.push_back(middle);
  }
  words.insert(words.end(), {"__int128", "__int6", "__int644", "reinterpret_casts", "iF", "Do",
                             "int8", "for1", "cdecl_", "thi_s", "tryx"});
  std::set<std::string> keys;
  for (const std::string& w : words) {
    const bool key = ScansAsKeyword(h, w);
    // Agreement is not enough by itself, since both could miss the same keyword; the count at the
    // end covers that.
    EXPECT_EQ(key, h.IsLanguageKeyword(w)) << w;
    if (key) keys.insert(w);
  }
  // The keywords listed above and the short ones among the generated words: asm do for if int
  // new try.
  EXPECT_EQ(keys.size(), near.size() + 7);
}

TEST(CppHighlighter, AttributesAndDesignValues) {
  auto h = CreateHighlighterByKey("cpp");
  auto* cpp = dynamic_cast<TCppHighlighter*>(h.get());
  // Stops the test before a failed cast is used. The pointer belongs to h and is valid as long as
  // h lives.
  ASSERT_NE(cpp, nullptr);
  EXPECT_EQ(cpp->AttributeCount(), 14);
  // Kept sorted by display name.
  EXPECT_EQ(cpp->AttributeAt(0)->Name(), "Assembler");
  EXPECT_EQ(cpp->AttributeAt(1)->Name(), "Character");
  EXPECT_EQ(cpp->AttributeAt(13)->Name(), "Symbol");
  EXPECT_EQ(cpp->CommentAttri()->Foreground(), clGray);
  EXPECT_EQ(cpp->CommentAttri()->Style(), TFontStyles(fsItalic));
  EXPECT_EQ(cpp->KeyAttri()->Style(), TFontStyles(fsBold));
  EXPECT_EQ(cpp->KeyAttri()->Foreground(), clPurple);
  EXPECT_EQ(cpp->SpaceAttri()->Foreground(), clWindow);
  EXPECT_EQ(cpp->DirecAttri()->Style(), TFontStyles(fsBold));
  EXPECT_EQ(cpp->NumberAttri()->Foreground(), clNone);
  EXPECT_EQ(cpp->LanguageName(), "C++");
  EXPECT_EQ(cpp->DefaultFilter(), "C++ Files (*.c,*.cpp,*.h,*.hpp)|*.c;*.cpp;*.h;*.hpp");
  EXPECT_EQ(cpp->DefaultAttribute(kRoleWhitespace), cpp->SpaceAttri());
  EXPECT_EQ(cpp->DefaultAttribute(6), nullptr);
  // 233 is the byte 0xE9, which counts as an identifier character here although the scanner ends a
  // word before it and reports it as Unknown. The set is thus wider than what the scanner takes
  // into a word.
  EXPECT_TRUE(cpp->IdentifierChars().Contains(233));
  EXPECT_FALSE(cpp->IdentifierChars().Contains(215));
  // The reported kind decides the attribute: Asm inside sections, none at the line end.
  cpp->ResetState();
  // The line has three tokens: asm, a blank and nop. Two steps are needed to pass the blank, and
  // nop gets the assembler attribute because the keyword before it opened a section; in plain code
  // it would be an identifier.
  cpp->StartLine("asm nop", 0);
  EXPECT_EQ(cpp->TokenAttribute(), cpp->KeyAttri());
  cpp->NextToken();
  cpp->NextToken();
  EXPECT_EQ(cpp->TokenAttribute(), cpp->AsmAttri());
  cpp->NextToken();
  EXPECT_TRUE(cpp->AtLineEnd());
  EXPECT_EQ(cpp->TokenAttribute(), nullptr);
}

}  // namespace
}  // namespace quill
