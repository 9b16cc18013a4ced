/*
 * Tests the Python highlighter as a line scanner, a keyword table and a set of display attributes.
 * The scanning tests give RunScanCases tables of lines, with the tokens each must split into and,
 * in many rows, the state it must leave behind. Rows of one case run in order and share that
 * state, so a triple quote opened in one row is still open in the next. The remaining tests drive
 * a highlighter directly: StartLine makes the first token ready at once, and ScanToLineEnd then
 * brings the state up to date for LineEndState.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "highlight/languages/HighlighterPython.h"
#include "support/ScanCases.h"

namespace quill {
namespace {

using testing::RunScanCases;
using testing::ScanCase;
using Y = TPythonHighlighter;

// Keywords ignore case, and the table holds len and range but not and or None. A dot belongs to a
// number unless a second dot follows, so 1..2 becomes 1, .. and 2, while 3.x becomes 3. and x. An
// exponent takes no sign: 1e+5 yields 1e, + and 5. A dollar sign counts as a number even when
// alone. There is no paired rule for !=, which gives an Unknown ! and a Symbol =.
TEST(PythonScanning, WordsNumbersAndSymbols) {
  // Rows with a NUL byte pass an explicit length, because a string built from the bare literal
  // would stop at the NUL; "a\0b" needs the 3 to keep its b. In code that byte is an Unknown
  // token, but a comment runs straight over it. Unknown characters come out one per token, whereas
  // a run of blanks and control bytes merges into a single Space.
  RunScanCases(
      "python",
      {
          {"keywords ignore case",
           {{"def DEF Def define def2 len range and None",
             {{"Key", "def"},
              {"Space", " "},
              {"Key", "DEF"},
              {"Space", " "},
              {"Key", "Def"},
              {"Space", " "},
              {"Identifier", "define"},
              {"Space", " "},
              {"Identifier", "def2"},
              {"Space", " "},
              {"Key", "len"},
              {"Space", " "},
              {"Key", "range"},
              {"Space", " "},
              {"Identifier", "and"},
              {"Space", " "},
              {"Identifier", "None"}},
             Y::InCode}}},
          {"long identifiers hash past the table",
           {{"continue_with_a_very_long_name",
             {{"Identifier", "continue_with_a_very_long_name"}}}}},
          {"comment to the line end",
           {{"x = 1  # note 'q'",
             {{"Identifier", "x"},
              {"Space", " "},
              {"Symbol", "="},
              {"Space", " "},
              {"Number", "1"},
              {"Space", "  "},
              {"Comment", "# note 'q'"}}}}},
          {"numbers",
           {{"1.5e3 10 1..2 $1F $ 1e+5 3.x",
             {{"Number", "1.5e3"},
              {"Space", " "},
              {"Number", "10"},
              {"Space", " "},
              {"Number", "1"},
              {"Symbol", ".."},
              {"Number", "2"},
              {"Space", " "},
              {"Number", "$1F"},
              {"Space", " "},
              {"Number", "$"},
              {"Space", " "},
              {"Number", "1e"},
              {"Symbol", "+"},
              {"Number", "5"},
              {"Space", " "},
              {"Number", "3."},
              {"Identifier", "x"}}}}},
          {"paired symbols",
           {{"<> <= >= .. .) < > . !=",
             {{"Symbol", "<>"},
              {"Space", " "},
              {"Symbol", "<="},
              {"Space", " "},
              {"Symbol", ">="},
              {"Space", " "},
              {"Symbol", ".."},
              {"Space", " "},
              {"Symbol", ".)"},
              {"Space", " "},
              {"Symbol", "<"},
              {"Space", " "},
              {"Symbol", ">"},
              {"Space", " "},
              {"Symbol", "."},
              {"Space", " "},
              {"Unknown", "!"},
              {"Symbol", "="}}}}},
          {"single symbols",
           {{"&()*+,-/:;=@[]^{}",
             {{"Symbol", "&"},
              {"Symbol", "("},
              {"Symbol", ")"},
              {"Symbol", "*"},
              {"Symbol", "+"},
              {"Symbol", ","},
              {"Symbol", "-"},
              {"Symbol", "/"},
              {"Symbol", ":"},
              {"Symbol", ";"},
              {"Symbol", "="},
              {"Symbol", "@"},
              {"Symbol", "["},
              {"Symbol", "]"},
              {"Symbol", "^"},
              {"Symbol", "{"},
              {"Symbol", "}"}}}}},
          {"unknown characters",
           {{"!%?\\`|~\x7F\x80\xE9",
             {{"Unknown", "!"},
              {"Unknown", "%"},
              {"Unknown", "?"},
              {"Unknown", "\\"},
              {"Unknown", "`"},
              {"Unknown", "|"},
              {"Unknown", "~"},
              {"Unknown", "\x7F"},
              {"Unknown", "\x80"},
              {"Unknown", "\xE9"}}}}},
          {"blanks",
           {{"\t \x01\x1F x\r\ny\nz",
             {{"Space", "\t \x01\x1F "},
              {"Identifier", "x"},
              {"Space", "\r\n"},
              {"Identifier", "y"},
              {"Space", "\n"},
              {"Identifier", "z"}}}}},
          {"a NUL byte inside a line is an unknown character",
           {{std::string("a\0b", 3),
             {{"Identifier", "a"}, {"Unknown", std::string("\0", 1)}, {"Identifier", "b"}}},
            {std::string("# a\0b", 5), {{"Comment", std::string("# a\0b", 5)}}}}},
          {"empty line", {{"", {}, Y::InCode}}},
      });
}

// An ordinary string ends at its own quote, at a line-break byte or at the line end, and the state
// stays InCode. With no escapes, 'a\'b' closes right after the backslash, leaving b as an
// Identifier. The string takes just one line-break byte with it: in 'a\r\n the \r is part of the
// string and the \n is a Space.
TEST(PythonScanning, Strings) {
  // The meaning of a run of quotes depends on the state at the line start. In code, six quotes
  // open and close one string within a single token. Inside a triple-quoted string the first three
  // close it and the next three open another, so two tokens come out and the line still ends
  // inside a string. Only the matching kind of quote closes, so ''' within a """ string is plain
  // text. Line breaks there become Space tokens and leave the state alone.
  RunScanCases(
      "python",
      {
          {"ordinary strings have no escape",
           {{"'a\\'b' \"c\"",
             {{"String", "'a\\'"}, {"Identifier", "b"}, {"String", "' \"c\""}},
             Y::InCode}}},
          {"an unclosed string ends with its line",
           {{"s = \"abc",
             {{"Identifier", "s"},
              {"Space", " "},
              {"Symbol", "="},
              {"Space", " "},
              {"String", "\"abc"}},
             Y::InCode},
            {"x", {{"Identifier", "x"}}, Y::InCode}}},
          {"an ordinary string takes the line break that ends it",
           {{"'a\nb", {{"String", "'a\n"}, {"Identifier", "b"}}, Y::InCode},
            {"'a\r\n", {{"String", "'a\r"}, {"Space", "\n"}}, Y::InCode}}},
          {"empty strings", {{"'' \"\"", {{"String", "''"}, {"Space", " "}, {"String", "\"\""}}}}},
          {"triple double quotes across lines",
           {{"\"\"\"", {{"String", "\"\"\""}}, Y::InTripleDoubleQuoted},
            {"", {}, Y::InTripleDoubleQuoted},
            {"  text '''", {{"String", "  text '''"}}, Y::InTripleDoubleQuoted},
            {"end\"\"\" x",
             {{"String", "end\"\"\""}, {"Space", " "}, {"Identifier", "x"}},
             Y::InCode}}},
          {"triple single quotes across lines",
           {{"doc = '''first",
             {{"Identifier", "doc"},
              {"Space", " "},
              {"Symbol", "="},
              {"Space", " "},
              {"String", "'''first"}},
             Y::InTripleSingleQuoted},
            {"\"\"\" inside", {{"String", "\"\"\" inside"}}, Y::InTripleSingleQuoted},
            {"'''", {{"String", "'''"}}, Y::InCode}}},
          {"a triple-quoted string closed on its line",
           {{"x = \"\"\"a\"b\"\"\" + 1",
             {{"Identifier", "x"},
              {"Space", " "},
              {"Symbol", "="},
              {"Space", " "},
              {"String", "\"\"\"a\"b\"\"\""},
              {"Space", " "},
              {"Symbol", "+"},
              {"Space", " "},
              {"Number", "1"}},
             Y::InCode}}},
          {"four and six quotes",
           {{"''''", {{"String", "''''"}}, Y::InTripleSingleQuoted},
            {"''''''", {{"String", "'''"}, {"String", "'''"}}, Y::InTripleSingleQuoted},
            {"'''''' #", {{"String", "'''"}, {"String", "''' #"}}, Y::InTripleSingleQuoted}}},
          {"six quotes in code open and close at once",
           {{"\"\"\"\"\"\" #",
             {{"String", "\"\"\"\"\"\""}, {"Space", " "}, {"Comment", "#"}},
             Y::InCode}}},
          {"line breaks inside a continued string",
           {{"'''", {{"String", "'''"}}, Y::InTripleSingleQuoted},
            {"a\r\nb'''", {{"String", "a"}, {"Space", "\r\n"}, {"String", "b'''"}}, Y::InCode},
            {"'''a\nb",
             {{"String", "'''a"}, {"Space", "\n"}, {"String", "b"}},
             Y::InTripleSingleQuoted}}},
          {"a NUL byte inside a continued string belongs to it",
           {{"\"\"\"", {{"String", "\"\"\""}}, Y::InTripleDoubleQuoted},
            {std::string("\0a", 2), {{"String", std::string("\0a", 2)}}, Y::InTripleDoubleQuoted}}},
      });
}

// States 0 and 1 have no string rule of their own, so lines starting in them are scanned as code.
// A triple quote still moves the state on, but a line that opens nothing must hand back the exact
// value restored, not InCode in its place.
TEST(PythonScanning, UnusedStatesScanLikeCode) {
  for (uint32_t state : {0u, 1u}) {
    auto h = CreateHighlighterByKey("python");
    h->RestoreState(state);
    h->StartLine("x \"\"\"", 0);
    EXPECT_EQ(h->TokenKind(), Y::Identifier);
    h->ScanToLineEnd();
    EXPECT_EQ(h->LineEndState(), Y::InTripleDoubleQuoted);
    h->RestoreState(state);
    h->StartLine("x", 0);
    h->ScanToLineEnd();
    EXPECT_EQ(h->LineEndState(), state);  // no rule touched the state
  }
}

// Checks the keyword table against itself: a word may appear once, must hash to the slot stored
// beside it, and must be recognised as written, in lower case and in upper case. An edit to the
// table has to keep word and slot in step.
TEST(PythonKeywords, EveryListedWordYieldsKeyInAnyCase) {
  auto h = CreateHighlighterByKey("python");
  std::set<std::string> seen;
  int count = 0;
  for (const Y::SlotKeyword& k : Y::Keywords()) {
    std::string w = k.word;
    SCOPED_TRACE(w);
    EXPECT_TRUE(seen.insert(w).second);
    int len = 0;
    EXPECT_EQ(Y::KeywordHash(k.word, static_cast<int>(w.size()), len), k.slot);
    std::string lower, upper;
    for (char c : w) {
      lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
      upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    }
    for (const std::string& form : {w, lower, upper}) {
      h->StartLine(form, 0);
      EXPECT_EQ(h->TokenKind(), Y::Key) << form;
      // Comparing the text as well as the kind proves that the token spans the entire word.
      EXPECT_EQ(h->TokenText(), form);
      EXPECT_TRUE(h->IsLanguageKeyword(form));
    }
    ++count;
  }
  EXPECT_EQ(count, 25);
  // Python's own is, not, or, True, yield and with are absent from this table and have to stay
  // identifiers, as do near misses such as lambd and Import_.
  for (const char* word :
       {"is", "not", "or", "True", "yield", "with", "elsif", "Import_", "continues", "lambd"}) {
    h->StartLine(word, 0);
    EXPECT_EQ(h->TokenKind(), Y::Identifier) << word;
    EXPECT_FALSE(h->IsLanguageKeyword(word));
  }
  h->StartLine("while", 0);
  EXPECT_EQ(h->TokenKind(), Y::Key);
  h->StartLine("FINALLY", 0);
  EXPECT_EQ(h->TokenKind(), Y::Key);
}

TEST(PythonKeywords, LetterValues) {
  const TLetterTables& t = Y::Tables();
  EXPECT_EQ(t.LetterValues['A'], 1);
  EXPECT_EQ(t.LetterValues['z'], 26);
  EXPECT_EQ(t.LetterValues['_'], 31);
  // A digit is worth 0 yet is an identifier character, so it lengthens a word without changing its
  // hash; the hash alone cannot tell such words apart.
  EXPECT_EQ(t.LetterValues['5'], 0);
  EXPECT_TRUE(t.IdentifierTable['5']);
  EXPECT_FALSE(t.IdentifierTable['$']);
  int len = 0;
  // The letter values add up: 3+15+14+20+9+14+21+5 = 101, with the capital C counting as 3 like a
  // small one.
  EXPECT_EQ(Y::KeywordHash("Continue", 8, len), 101);
  // At 31 per underscore the sum is 3,100,000. The result is then kSlotCount instead of a slot,
  // while len still reports the full length of the word.
  std::string longWord(100000, '_');
  EXPECT_EQ(Y::KeywordHash(longWord.c_str(), 100000, len), Y::kSlotCount);
  EXPECT_EQ(len, 100000);
}

TEST(PythonHighlighter, AttributesDesignValuesAndNames) {
  auto h = CreateHighlighterByKey("python");
  auto* py = dynamic_cast<TPythonHighlighter*>(h.get());
  ASSERT_NE(py, nullptr);
  ASSERT_EQ(py->AttributeCount(), 7);
  const char* names[] = {"Comment", "Identifier", "Number", "Reserved word",
                         "Space",   "String",     "Symbol"};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(py->AttributeAt(i)->Name(), names[i]);
  struct Want {
    THighlighterAttributes* attr;
    TColor fg;
    TFontStyles style;
  };
  const Want wants[] = {
      {py->CommentAttri(), clGray, fsItalic}, {py->IdentifierAttri(), clTeal, {}},
      {py->KeyAttri(), clBlue, fsBold},       {py->NumberAttri(), clBlack, {}},
      {py->SpaceAttri(), clNone, {}},         {py->StringAttri(), clBlack, {}},
      {py->SymbolAttri(), clPurple, {}},
  };
  for (const auto& w : wants) {
    SCOPED_TRACE(w.attr->Name());
    EXPECT_EQ(w.attr->Foreground(), w.fg);
    EXPECT_EQ(w.attr->Background(), clNone);
    EXPECT_EQ(w.attr->Style(), w.style);
  }
  // A directly constructed highlighter has other colours than one from CreateHighlighterByKey:
  // comments teal rather than gray, numbers and strings blue rather than black, identifiers
  // without a colour rather than teal.
  TPythonHighlighter plain;
  EXPECT_EQ(plain.CommentAttri()->Foreground(), clTeal);
  EXPECT_EQ(plain.NumberAttri()->Foreground(), clBlue);
  EXPECT_EQ(plain.StringAttri()->Foreground(), clBlue);
  EXPECT_EQ(plain.IdentifierAttri()->Foreground(), clNone);
  EXPECT_EQ(plain.LineEndState(), Y::InCode);
  EXPECT_EQ(plain.DefaultFilter(), "Python Files (*.py)|*.py");

  EXPECT_EQ(py->DefaultFilter(), "Python Files (*.py)|*.py");
  EXPECT_EQ(py->LanguageName(), "Python");
  EXPECT_EQ(py->DefaultAttribute(kRoleComment), py->CommentAttri());
  // The identifier and string roles give null even though both attributes exist, so a caller of
  // DefaultAttribute must be ready for null.
  EXPECT_EQ(py->DefaultAttribute(kRoleIdentifier), nullptr);
  EXPECT_EQ(py->DefaultAttribute(kRoleKeyword), py->KeyAttri());
  EXPECT_EQ(py->DefaultAttribute(kRoleString), nullptr);
  EXPECT_EQ(py->DefaultAttribute(kRoleWhitespace), py->SpaceAttri());
  EXPECT_EQ(py->DefaultAttribute(kRoleSymbol), py->SymbolAttri());
  EXPECT_EQ(py->DefaultAttribute(6), nullptr);

  const TCharSet& ident = py->IdentifierChars();
  // Reading the bytes as unsigned char keeps those above 0x7F positive. C0, D6, D8, F6, F8 and FF
  // are the edges of the Latin-1 letter ranges; the multiply and divide signs, D7 and F7, sit in
  // the gaps and are expected to be outside.
  for (unsigned char c : std::string_view("_09AZaz\xC0\xD6\xD8\xF6\xF8\xFF"))
    EXPECT_TRUE(ident.Contains(c)) << int(c);
  for (unsigned char c : std::string_view("$.\xD7\xF7\xBF "))
    EXPECT_FALSE(ident.Contains(c)) << int(c);

  const char* kinds[] = {"Comment", "Identifier", "Key",    "Null",   "Number",
                         "Space",   "String",     "Symbol", "Unknown"};
  // The loop passes plain numbers, so it fixes the order of the token kinds as well as their
  // names.
  for (int k = 0; k < 9; ++k) EXPECT_EQ(py->TokenKindName(k), kinds[k]);

  // Unknown has no attribute among the seven, so the "?" sample expects the symbol attribute.
  const std::pair<const char*, THighlighterAttributes*> draws[] = {
      {"#", py->CommentAttri()}, {"a", py->IdentifierAttri()}, {"if", py->KeyAttri()},
      {"1", py->NumberAttri()},  {" ", py->SpaceAttri()},      {"''", py->StringAttri()},
      {";", py->SymbolAttri()},  {"?", py->SymbolAttri()},
  };
  for (const auto& [text, attr] : draws) {
    py->ResetState();
    py->StartLine(text, 0);
    EXPECT_EQ(py->TokenAttribute(), attr) << text;
  }
  py->StartLine("", 0);
  EXPECT_TRUE(py->AtLineEnd());
  EXPECT_EQ(py->TokenAttribute(), nullptr);
}

}  // namespace
}  // namespace quill
