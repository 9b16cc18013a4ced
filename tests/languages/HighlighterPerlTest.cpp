/*
 * Checks how TPerlHighlighter cuts single Perl lines into tokens, and that its keyword lists, hash
 * and attributes agree with the scanner. The scanning tests hand tables of lines and expected
 * tokens to RunScanCases, while the keyword tests walk the highlighter's own lists and scan each
 * word alone. No state passes from line to line, so a line's result depends on its text only. Many
 * cases therefore turn on what follows a character, above all whether the line ends there.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "highlight/languages/HighlighterPerl.h"
#include "support/AttributeChecks.h"
#include "support/ScanCases.h"

namespace quill {
namespace {

using testing::RunScanCases;
using testing::ScanCase;
using P = TPerlHighlighter;

// Words are matched with their letter case and with their sigil, so "if" is a Key while "IF" is an
// Identifier, and "%INC" is listed while "%ENV" is not.
TEST(PerlScanning, WordsAndKeywords) {
  // Sigils and digits are word characters, so "$a$b" and "m2" are single identifiers. A "$" with a
  // listed punctuation character is a variable of two characters whatever comes next: "$_foo"
  // gives "$_" and "foo", and "$10" gives "$1" and the number 0. "$^W" is taken whole, but "$^Z"
  // breaks into "$", "^" and "Z", though "$^" at the line end is a Variable. "%" and "x" are
  // Symbols before "=" or at the line end, and Identifiers before a blank.
  RunScanCases("perl",
               {
                   {"keywords keep letter case",
                    {{"if IF If",
                      {{"Key", "if"},
                       {"Space", " "},
                       {"Identifier", "IF"},
                       {"Space", " "},
                       {"Identifier", "If"}}}}},
                   {"pragma",
                    {{"use strict;",
                      {{"Key", "use"}, {"Space", " "}, {"Pragma", "strict"}, {"Symbol", ";"}}}}},
                   {"word operator between variables",
                    {{"$a eq $b",
                      {{"Identifier", "$a"},
                       {"Space", " "},
                       {"Operator", "eq"},
                       {"Space", " "},
                       {"Identifier", "$b"}}}}},
                   {"predefined variables and sigils inside words",
                    {{"$ARGV @ARGV %ENV %INC $a$b @$ref",
                      {{"Variable", "$ARGV"},
                       {"Space", " "},
                       {"Variable", "@ARGV"},
                       {"Space", " "},
                       {"Identifier", "%ENV"},
                       {"Space", " "},
                       {"Variable", "%INC"},
                       {"Space", " "},
                       {"Identifier", "$a$b"},
                       {"Space", " "},
                       {"Identifier", "@$ref"}}}}},
                   {"the longest keyword fills the last slot",
                    {{"$FORMAT_LINE_BREAK_CHARACTERS $FORMAT_LINE_BREAK_CHARACTERSX",
                      {{"Variable", "$FORMAT_LINE_BREAK_CHARACTERS"},
                       {"Space", " "},
                       {"Identifier", "$FORMAT_LINE_BREAK_CHARACTERSX"}}}}},
                   {"keyword followed by digits is one identifier",
                    {{"m2 q_ qq9",
                      {{"Identifier", "m2"},
                       {"Space", " "},
                       {"Identifier", "q_"},
                       {"Space", " "},
                       {"Identifier", "qq9"}}}}},
                   {"punctuation variables",
                    {{"$_ $_foo $10 $#list $@ $$",
                      {{"Variable", "$_"},
                       {"Space", " "},
                       {"Variable", "$_"},
                       {"Identifier", "foo"},
                       {"Space", " "},
                       {"Variable", "$1"},
                       {"Number", "0"},
                       {"Space", " "},
                       {"Variable", "$#"},
                       {"Identifier", "list"},
                       {"Space", " "},
                       {"Variable", "$@"},
                       {"Space", " "},
                       {"Variable", "$$"}}}}},
                   {"dollar before characters outside the punctuation list",
                    {{"${x} $, $^",
                      {{"Identifier", "$"},
                       {"Symbol", "{"},
                       {"Identifier", "x"},
                       {"Symbol", "}"},
                       {"Space", " "},
                       {"Identifier", "$"},
                       {"Symbol", ","},
                       {"Space", " "},
                       {"Variable", "$^"}}}}},
                   {"control variables",
                    {{"$^W $^Z",
                      {{"Variable", "$^W"},
                       {"Space", " "},
                       {"Identifier", "$"},
                       {"Symbol", "^"},
                       {"Identifier", "Z"}}}}},
                   {"percent and x as operators",
                    {{"% 2 %= x= x 3 x",
                      {{"Identifier", "%"},
                       {"Space", " "},
                       {"Number", "2"},
                       {"Space", " "},
                       {"Symbol", "%="},
                       {"Space", " "},
                       {"Symbol", "x="},
                       {"Space", " "},
                       {"Identifier", "x"},
                       {"Space", " "},
                       {"Number", "3"},
                       {"Space", " "},
                       {"Symbol", "x"}}},
                     {"%", {{"Symbol", "%"}}},
                     {"xor", {{"Operator", "xor"}}}}},
                   {"here-document and POD are ordinary tokens",
                    {{"<<EOF", {{"Symbol", "<<"}, {"Identifier", "EOF"}}},
                     {"=pod", {{"Symbol", "="}, {"Identifier", "pod"}}}}},
               });
}

// Digits, dots, signs and letters can all belong to a number, so the cases show where a number
// stops and when a dot starts something else.
TEST(PerlScanning, NumbersAndDots) {
  // A lone dot is a Number before a blank or "$", but a Symbol before a letter or "_", as in
  // "$s.abc". Letters that are hex digits, and "x", stay in a number: "12abc" is one token, while
  // "12xyz" stops after "12x". A minus is taken only right after an exponent letter, so "1e-5" is
  // whole and "10-5" is three tokens. Two dots end a number, which makes "1..10" a range.
  RunScanCases("perl",
               {
                   {"range", {{"1..10", {{"Number", "1"}, {"Symbol", ".."}, {"Number", "10"}}}}},
                   {"three dots", {{"...", {{"Symbol", "..."}}}}},
                   {"concatenation",
                    {{"$a . $b",
                      {{"Identifier", "$a"},
                       {"Space", " "},
                       {"Number", "."},
                       {"Space", " "},
                       {"Identifier", "$b"}}},
                     {"$a.$b", {{"Identifier", "$a"}, {"Number", "."}, {"Identifier", "$b"}}},
                     {"$s.abc .= ._",
                      {{"Identifier", "$s"},
                       {"Symbol", "."},
                       {"Identifier", "abc"},
                       {"Space", " "},
                       {"Symbol", ".="},
                       {"Space", " "},
                       {"Symbol", "."},
                       {"Identifier", "_"}}}}},
                   {"number forms",
                    {{"0x1F 1_000 1.5e-3 12abc .5 1e-5",
                      {{"Number", "0x1F"},
                       {"Space", " "},
                       {"Number", "1_000"},
                       {"Space", " "},
                       {"Number", "1.5e-3"},
                       {"Space", " "},
                       {"Number", "12abc"},
                       {"Space", " "},
                       {"Number", ".5"},
                       {"Space", " "},
                       {"Number", "1e-5"}}}}},
                   {"minus ends a number unless after an exponent",
                    {{"10-5 1.-2",
                      {{"Number", "10"},
                       {"Symbol", "-"},
                       {"Number", "5"},
                       {"Space", " "},
                       {"Number", "1."},
                       {"Symbol", "-"},
                       {"Number", "2"}}}}},
                   {"number stops at non-number characters",
                    {{"12xyz", {{"Number", "12x"}, {"Identifier", "yz"}}}}},
               });
}

// Strings and comments stop at the line end, closed or not, and the end state stays 0. A word
// after an unclosed string on the next line is therefore scanned as code.
TEST(PerlScanning, StringsAndComments) {
  // In a run of four double quotes the middle two do not close the string and the fourth does;
  // with three, no quote is left to close it, so it runs on. The backslash test looks one
  // character back: after two backslashes the quote still counts as escaped and the string goes on
  // to the line end. In single quotes a backslash is plain text. A lone "x" last on the line is a
  // Symbol, also when a line-break byte follows it, which explains its kind in several cases.
  RunScanCases(
      "perl",
      {
          {"double-quoted with escaped quote",
           {{"\"a\\\"b\" x", {{"String", "\"a\\\"b\""}, {"Space", " "}, {"Symbol", "x"}}}}},
          {"empty strings", {{"\"\" ''", {{"String", "\"\""}, {"Space", " "}, {"String", "''"}}}}},
          {"four double quotes are one string", {{"\"\"\"\"", {{"String", "\"\"\"\""}}}}},
          {"three double quotes run to the line end", {{"\"\"\" a", {{"String", "\"\"\" a"}}}}},
          {"unclosed strings end at the line end; the next line starts afresh",
           {{"print \"abc", {{"Key", "print"}, {"Space", " "}, {"String", "\"abc"}}, 0},
            {"'x # y", {{"String", "'x # y"}}, 0},
            {"if", {{"Key", "if"}}, 0}}},
          {"a backslash escapes only a double quote",
           {{"\"a\\\\\" b", {{"String", "\"a\\\\\" b"}}}}},
          {"single quotes know no escape",
           {{"'a\\' b", {{"String", "'a\\'"}, {"Space", " "}, {"Identifier", "b"}}}}},
          {"comment",
           {{"$x; # note \"q\"",
             {{"Identifier", "$x"},
              {"Symbol", ";"},
              {"Space", " "},
              {"Comment", "# note \"q\""}}}}},
          // Lines from the line store hold no breaks; a raw LF or CR inside a line ends a
          // string or comment and is a blank of its own.
          {"line breaks inside a line",
           {{"# a\r\n\"b\nc",
             {{"Comment", "# a"},
              {"Space", "\r\n"},
              {"String", "\"b"},
              {"Space", "\n"},
              {"Identifier", "c"}}},
            {"'a\rb", {{"String", "'a"}, {"Space", "\r"}, {"Identifier", "b"}}},
            {"$^\n", {{"Variable", "$^"}, {"Space", "\n"}}},
            {"x\r", {{"Symbol", "x"}, {"Space", "\r"}}}}},
      });
}

// Operators are matched longest first, and bytes that start no token are reported one at a time as
// Unknown.
TEST(PerlScanning, SymbolsBlanksAndIllegalCharacters) {
  // "&&=" must win over "&&" and "&=", so the long forms come with their shorter ones beside them.
  // In the row of single symbols "<=>" is one token because its characters are adjacent. A NUL
  // does not end the line: "x" before it is an Identifier, not the Symbol it would be at the end,
  // and inside a string or comment it is ordinary text. Those texts give their length explicitly,
  // because a bare literal would be cut at the NUL.
  RunScanCases(
      "perl",
      {
          {"longest symbol forms",
           {{"!= !~ &&= && &= **= ** *= ++ += -- -= -> /= :: <<= << <=> <= == => =~ >>= >> "
             ">= ^= ||= || |=",
             {{"Symbol", "!="},  {"Space", " "}, {"Symbol", "!~"},  {"Space", " "},
              {"Symbol", "&&="}, {"Space", " "}, {"Symbol", "&&"},  {"Space", " "},
              {"Symbol", "&="},  {"Space", " "}, {"Symbol", "**="}, {"Space", " "},
              {"Symbol", "**"},  {"Space", " "}, {"Symbol", "*="},  {"Space", " "},
              {"Symbol", "++"},  {"Space", " "}, {"Symbol", "+="},  {"Space", " "},
              {"Symbol", "--"},  {"Space", " "}, {"Symbol", "-="},  {"Space", " "},
              {"Symbol", "->"},  {"Space", " "}, {"Symbol", "/="},  {"Space", " "},
              {"Symbol", "::"},  {"Space", " "}, {"Symbol", "<<="}, {"Space", " "},
              {"Symbol", "<<"},  {"Space", " "}, {"Symbol", "<=>"}, {"Space", " "},
              {"Symbol", "<="},  {"Space", " "}, {"Symbol", "=="},  {"Space", " "},
              {"Symbol", "=>"},  {"Space", " "}, {"Symbol", "=~"},  {"Space", " "},
              {"Symbol", ">>="}, {"Space", " "}, {"Symbol", ">>"},  {"Space", " "},
              {"Symbol", ">="},  {"Space", " "}, {"Symbol", "^="},  {"Space", " "},
              {"Symbol", "||="}, {"Space", " "}, {"Symbol", "||"},  {"Space", " "},
              {"Symbol", "|="}}}}},
          {"single symbols",
           {{"!&*+-/:<=>^|()[]{},;?\\~",
             {{"Symbol", "!"}, {"Symbol", "&"}, {"Symbol", "*"}, {"Symbol", "+"},
              {"Symbol", "-"}, {"Symbol", "/"}, {"Symbol", ":"}, {"Symbol", "<=>"},
              {"Symbol", "^"}, {"Symbol", "|"}, {"Symbol", "("}, {"Symbol", ")"},
              {"Symbol", "["}, {"Symbol", "]"}, {"Symbol", "{"}, {"Symbol", "}"},
              {"Symbol", ","}, {"Symbol", ";"}, {"Symbol", "?"}, {"Symbol", "\\"},
              {"Symbol", "~"}}}}},
          {"blank runs take tabs and control characters",
           {{" \t\x01\x0B\x0C\x1F x", {{"Space", " \t\x01\x0B\x0C\x1F "}, {"Symbol", "x"}}}}},
          {"illegal characters",
           {{"`\x7F\x80\xFF\xE9",
             {{"Unknown", "`"},
              {"Unknown", "\x7F"},
              {"Unknown", "\x80"},
              {"Unknown", "\xFF"},
              {"Unknown", "\xE9"}}}}},
          {"a NUL byte inside a line is an illegal character",
           {{std::string("a\0b", 3),
             {{"Identifier", "a"}, {"Unknown", std::string("\0", 1)}, {"Identifier", "b"}}},
            {std::string("x\0", 2), {{"Identifier", "x"}, {"Unknown", std::string("\0", 1)}}},
            {std::string("\"a\0b\"", 5), {{"String", std::string("\"a\0b\"", 5)}}},
            {std::string("# a\0b", 5), {{"Comment", std::string("# a\0b", 5)}}}}},
          {"empty line", {{"", {}, 0}}},
      });
}

// Takes the words from the highlighter's own lists, so a word that the lookup cannot find again
// shows up at once. The fixed counts and the hand-picked words guard the lists themselves, which
// the loop cannot do.
TEST(PerlKeywords, EveryListedWordYieldsItsKind) {
  auto h = CreateHighlighterByKey("perl");
  int listCount = 0;
  const P::KeywordList* lists = P::KeywordLists(listCount);
  // ASSERT because the loop indexes sizes[], which has four entries, by list number.
  ASSERT_EQ(listCount, 4);
  // Expected kind and word count of each list, in list order. They add up to 208 + 11 + 9 + 54 =
  // 282, the total checked after the loop.
  const std::pair<int, int> sizes[] = {
      {P::Key, 208}, {P::Operator, 11}, {P::Pragma, 9}, {P::Variable, 54}};
  // Shared by all four lists, so a word that appears in two of them is caught too; the scanner can
  // report only one kind for it.
  std::set<std::string> seen;
  int total = 0;
  for (int l = 0; l < listCount; ++l) {
    EXPECT_EQ(lists[l].kind, sizes[l].first);
    EXPECT_EQ(lists[l].count, sizes[l].second);
    for (int i = 0; i < lists[l].count; ++i) {
      std::string w = lists[l].words[i];
      SCOPED_TRACE(w);
      // insert() returns false in second when the word is already in the set.
      EXPECT_TRUE(seen.insert(w).second) << "listed twice";
      h->StartLine(w, 0);
      EXPECT_EQ(h->TokenKind(), lists[l].kind);
      // The kind alone would not be enough: a word could be cut short and its first part still
      // have the right kind, as "$_" does in "$_foo". The text and the line end after one step
      // prove that the whole word was one token.
      EXPECT_EQ(h->TokenText(), w);
      h->NextToken();
      EXPECT_TRUE(h->AtLineEnd());
      EXPECT_TRUE(h->IsLanguageKeyword(w));
      ++total;
    }
  }
  EXPECT_EQ(total, 282);
  // Hand-picked words, including ones a typo in the lists would lose.
  const std::pair<const char*, int> picks[] = {
      {"getprotobynumber", P::Key},
      {"wantarray", P::Key},
      {"atan2", P::Key},
      {"m", P::Key},
      {"cmp", P::Operator},
      {"diagnostics", P::Pragma},
      {"$SYSTEM_FD_MAX", P::Variable},
      {"$PERLDB", P::Variable},
      {"@INC", P::Variable},
      {"$INC", P::Identifier},
      {"ARGV", P::Identifier},
      {"Print", P::Identifier},
      {"elseif", P::Identifier},
      {"$ENVX", P::Identifier},
  };
  // The sigil is part of the listed word, so "@INC" is a Variable but "$INC" and a bare "ARGV" are
  // not. "Print" fails on its case, and "$ENVX" on its extra letter.
  for (const auto& [word, kind] : picks) {
    SCOPED_TRACE(word);
    h->StartLine(word, 0);
    EXPECT_EQ(h->TokenKind(), kind);
    EXPECT_EQ(h->TokenText(), word);
  }
  // The query needs the exact word: a trailing blank is not trimmed, and empty text is no keyword.
  EXPECT_FALSE(h->IsLanguageKeyword("if "));
  EXPECT_FALSE(h->IsLanguageKeyword(""));
}

// Unlike a sum of letter values, this hash keeps upper and lower case apart, as Perl's keywords
// require.
TEST(PerlKeywords, HashIsTheSumOfCharacterCodes) {
  int len = 0;
  // A single character hashes to its own code, 109 for 'm'. "$NR" gives 36 + 78 + 82 = 196, so the
  // sigil counts as well.
  EXPECT_EQ(P::KeywordHash("m", 1, len), 109);
  EXPECT_EQ(P::KeywordHash("$NR", 3, len), 196);
  // The longest keyword: its 29 character codes add up to 2167, and that sum must still fall below
  // the limit at which the hash saturates.
  EXPECT_EQ(P::KeywordHash("$FORMAT_LINE_BREAK_CHARACTERS", 29, len), 2167);
  EXPECT_EQ(len, 29);
  // The word stops at the first character outside "$%@0-9A-Z_a-z".
  EXPECT_EQ(P::KeywordHash("ab-c", 4, len), 'a' + 'b');
  // The '-' is neither summed nor counted, so the length is that of the word alone and the scanner
  // can go on from there.
  EXPECT_EQ(len, 2);
  // A long word saturates past the table instead of growing without bound.
  std::string longWord(100000, 'z');
  // Unlimited, the sum would be 100000 * 122 = 12,200,000. It is held at kSlotCount, one past the
  // last valid slot, so the caller can tell that no keyword matches. The length must still be the
  // full 100000, or the token would end inside the word.
  EXPECT_EQ(P::KeywordHash(longWord.c_str(), 100000, len), P::kSlotCount);
  EXPECT_EQ(len, 100000);
}

// Compares the design values of the highlighter made by key with those the constructor sets, then
// checks names, word characters and the attribute for each kind.
TEST(PerlHighlighter, AttributesDesignValuesAndNames) {
  auto h = CreateHighlighterByKey("perl");
  auto* perl = dynamic_cast<TPerlHighlighter*>(h.get());
  // The typed pointer is needed for the attribute getters, so the test cannot go on without it.
  ASSERT_NE(perl, nullptr);
  ASSERT_EQ(perl->AttributeCount(), 11);
  // Kept sorted by display name.
  const char* names[] = {"Comment",  "Identifier", "Illegal char",  "Number",
                         "Operator", "Pragma",     "Reserved word", "Space",
                         "String",   "Symbol",     "Variable"};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(perl->AttributeAt(i)->Name(), names[i]);

  // One expected row: the attribute with its foreground and style. The background is left out
  // because it is clNone for all of them.
  struct Want {
    THighlighterAttributes* attr;
    TColor fg;
    TFontStyles style;
  };
  const Want wants[] = {
      {perl->CommentAttri(), clGray, fsItalic},
      {perl->IdentifierAttri(), clPurple, {}},
      {perl->InvalidAttri(), clRed, {}},
      {perl->KeyAttri(), clBlue, fsBold},
      {perl->NumberAttri(), clGreen, {}},
      {perl->OperatorAttri(), clNavy, {}},
      {perl->PragmaAttri(), clMenuHighlight, fsBold},
      {perl->SpaceAttri(), clWindow, {}},
      {perl->StringAttri(), clNone, {}},
      {perl->SymbolAttri(), clMaroon, {}},
      {perl->VariableAttri(), clTeal, fsBold},
  };
  // Goes through the attribute objects themselves, so the order of the rows does not matter; the
  // trace names the one that failed.
  for (const auto& w : wants) {
    SCOPED_TRACE(w.attr->Name());
    EXPECT_EQ(w.attr->Foreground(), w.fg);
    EXPECT_EQ(w.attr->Background(), clNone);
    EXPECT_EQ(w.attr->Style(), w.style);
  }
  // The constructor's own values, before the main window's.
  TPerlHighlighter plain;
  EXPECT_EQ(plain.CommentAttri()->Foreground(), clNone);
  EXPECT_EQ(plain.SpaceAttri()->Foreground(), clWindow);
  EXPECT_EQ(plain.PragmaAttri()->Style(), TFontStyles(fsBold));
  EXPECT_EQ(plain.DefaultFilter(), "Perl Files (*.pl,*.pm,*.cgi)|*.pl;*.pm;*.cgi");

  EXPECT_EQ(perl->DefaultFilter(), "Perl Files (*.pl,*.pm,*.cgi)|*.pl;*.pm;*.cgi");
  EXPECT_EQ(perl->LanguageName(), "Perl");
  testing::ExpectStandardRoles(*perl);

  // The characters tested are the edges of the ranges: C0 to D6, D8 to F6 and F8 to FF, with D7
  // and F7, the Latin-1 multiplication and division signs, left out. This set is wider than what
  // the scanner joins into words: FF is a member here, yet it scans as Unknown.
  const TCharSet& ident = perl->IdentifierChars();
  // unsigned char keeps bytes from 80 up positive; a signed char would turn FF into -1.
  for (unsigned char c : std::string_view("$%@_09AZaz\xC0\xD6\xD8\xF6\xF8\xFF"))
    EXPECT_TRUE(ident.Contains(c)) << int(c);
  for (unsigned char c : std::string_view("#&.-\xD7\xF7\xBF "))
    EXPECT_FALSE(ident.Contains(c)) << int(c);

  const char* kinds[] = {"Comment", "Identifier", "Key",    "Null",   "Number",  "Operator",
                         "Pragma",  "Space",      "String", "Symbol", "Unknown", "Variable"};
  // There are twelve kinds for eleven attributes, since Null, the line end, has none.
  for (int k = 0; k < 12; ++k) EXPECT_EQ(perl->TokenKindName(k), kinds[k]);

  // Each kind is drawn with its attribute; the line end has none.
  const std::pair<const char*, THighlighterAttributes*> draws[] = {
      {"#", perl->CommentAttri()}, {"a", perl->IdentifierAttri()}, {"do", perl->KeyAttri()},
      {"1", perl->NumberAttri()},  {"ne", perl->OperatorAttri()},  {"vars", perl->PragmaAttri()},
      {" ", perl->SpaceAttri()},   {"''", perl->StringAttri()},    {";", perl->SymbolAttri()},
      {"`", perl->InvalidAttri()}, {"$0", perl->VariableAttri()},
  };
  // The texts are short samples that scan as one token of the wanted kind. Unknown bytes have an
  // attribute of their own here, the one returned by InvalidAttri.
  for (const auto& [text, attr] : draws) {
    perl->StartLine(text, 0);
    EXPECT_EQ(perl->TokenAttribute(), attr) << text;
  }
  // An empty line is at its end right after StartLine, so the kind is Null and there is no
  // attribute to draw with.
  perl->StartLine("", 0);
  EXPECT_TRUE(perl->AtLineEnd());
  EXPECT_EQ(perl->TokenKind(), P::Null);
  EXPECT_EQ(perl->TokenAttribute(), nullptr);
}

// Tries both ways in which state could leak into the next line: a value restored from outside and
// a string left open.
TEST(PerlHighlighter, KeepsNoStateBetweenLines) {
  auto h = CreateHighlighterByKey("perl");
  // Any non-zero value would do. It must not survive the scan, so the end state has to come out as
  // 0 rather than 7.
  h->RestoreState(7);
  h->StartLine("\"open", 0);
  h->ScanToLineEnd();
  EXPECT_EQ(h->LineEndState(), 0u);
}

}  // namespace
}  // namespace quill
