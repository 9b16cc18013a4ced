/*
 * Checks how TPasHighlighter cuts Pascal lines into tokens, which state it carries to the next
 * line, and how dialect settings change its keywords. The scanning tests are tables handed to
 * RunScanCases: a case lists consecutive lines with their expected tokens and end state, plus
 * property settings where the dialect matters. The keyword tests instead drive one highlighter
 * object word by word, so they must reset its state and set its dialect in the right order between
 * checks. The last tests cover the properties that affect each other, the attributes, and stepping
 * through a line by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "highlight/languages/HighlighterPas.h"
#include "support/AttributeChecks.h"
#include "support/ScanCases.h"

namespace quill {
namespace {

using testing::RunScanCases;
using testing::ScanCase;
using testing::ScanTokens;
using testing::Tok;
using testing::Upper;
using P = TPasHighlighter;

// Comment state is what crosses lines here. An open brace or paren comment leaves InBraceComment
// or InParenComment, an empty line passes that state on unchanged, and the closing mark returns
// the scanner to InCode in the middle of the line.
TEST(PascalScanning, CommentsAndDirectives) {
  // A brace piece is judged by its second character. In "{$R+}" that is the character after the
  // brace, but on a continued line it is simply the line's second one, so "x$y}" counts as a
  // directive while a lone "}" ending an open "{$IFDEF X" is a plain comment. "(*)" opens a
  // comment because its star is used up by the opener; on the following line the same three
  // characters contain "*)" and close it. Texts holding a NUL pass their length, 7 for the first
  // one, since a std::string built from a bare literal would stop at the NUL.
  RunScanCases(
      "pascal",
      {
          {"directive and comment",
           {{"{$R+} { note }",
             {{"Directive", "{$R+}"}, {"Space", " "}, {"Comment", "{ note }"}},
             P::InCode}}},
          {"brace comment across lines",
           {{"x := 1; { open",
             {{"Identifier", "x"},
              {"Space", " "},
              {"Symbol", ":="},
              {"Space", " "},
              {"Number", "1"},
              {"Symbol", ";"},
              {"Space", " "},
              {"Comment", "{ open"}},
             P::InBraceComment},
            {"", {}, P::InBraceComment},
            {"still } y",
             {{"Comment", "still }"}, {"Space", " "}, {"Identifier", "y"}},
             P::InCode}}},
          {"a continued brace comment is a directive when its second character is $",
           {{"{ a", {{"Comment", "{ a"}}, P::InBraceComment},
            {"x$y} z", {{"Directive", "x$y}"}, {"Space", " "}, {"Identifier", "z"}}, P::InCode}}},
          {"unclosed directive",
           {{"{$IFDEF X", {{"Directive", "{$IFDEF X"}}, P::InBraceComment},
            {"}", {{"Comment", "}"}}, P::InCode}}},
          {"paren comment at the line end",
           {{"x (*", {{"Identifier", "x"}, {"Space", " "}, {"Comment", "(*"}}, P::InParenComment},
            {"still", {{"Comment", "still"}}, P::InParenComment},
            {"*) x", {{"Comment", "*)"}, {"Space", " "}, {"Identifier", "x"}}, P::InCode}}},
          {"(*) opens a comment without closing it",
           {{"(*) x", {{"Comment", "(*) x"}}, P::InParenComment},
            {"(*)", {{"Comment", "(*)"}}, P::InCode}}},
          {"paren comment on one line",
           {{"(* a *)(.x.)",
             {{"Comment", "(* a *)"}, {"Symbol", "(."}, {"Identifier", "x"}, {"Symbol", ".)"}},
             P::InCode}}},
          {"line comment from Delphi 2 on",
           {{"a // b { c",
             {{"Identifier", "a"}, {"Space", " "}, {"Comment", "// b { c"}},
             P::InCode}}},
          {"line comment is two symbols in Delphi 1",
           {{"a // b",
             {{"Identifier", "a"},
              {"Space", " "},
              {"Symbol", "/"},
              {"Symbol", "/"},
              {"Space", " "},
              {"Identifier", "b"}},
             P::InCode}},
           {{"DelphiVersion", "dvDelphi1"}}},
          {"line-break bytes inside a line end a comment's piece",
           {{"{ a\r\nb } // c\rd",
             {{"Comment", "{ a"},
              {"Space", "\r\n"},
              {"Comment", "b }"},
              {"Space", " "},
              {"Comment", "// c"},
              {"Space", "\r"},
              {"Identifier", "d"}},
             P::InCode},
            {"(*\n*)", {{"Comment", "(*"}, {"Space", "\n"}, {"Comment", "*)"}}, P::InCode}}},
          {"a NUL byte is a character: unknown in code, part of a comment",
           {{std::string("a\0b {\0}", 7),
             {{"Identifier", "a"},
              {"Unknown", std::string("\0", 1)},
              {"Identifier", "b"},
              {"Space", " "},
              {"Comment", std::string("{\0}", 3)}},
             P::InCode}}},
      });
}

// Literals leave no state behind. A string still open at the line end is a String token up to
// there, and the line ends InCode, so the "x" that follows is an ordinary identifier.
TEST(PascalScanning, LiteralsAndSymbols) {
  // A doubled quote continues a string, so four quotes in a row are one token, and 'a'' is still
  // open at the line end. A number takes a sign just after its exponent letter: "1e+5+2" gives
  // "1e+5", "+", "2", while "12-3" splits in three. It also stops before two dots, which keeps
  // "1..5" a range, yet "7." is a Float. "#13#10" is two Char tokens, and a "$" with no digits is
  // still Hex. Control bytes such as \x01 count as blanks, but \x7F is Unknown.
  RunScanCases(
      "pascal",
      {
          {"strings",
           {{"s := 'It''s' + 'abc",
             {{"Identifier", "s"},
              {"Space", " "},
              {"Symbol", ":="},
              {"Space", " "},
              {"String", "'It''s'"},
              {"Space", " "},
              {"Symbol", "+"},
              {"Space", " "},
              {"String", "'abc"}},
             P::InCode},
            {"x", {{"Identifier", "x"}}, P::InCode}}},
          {"a string ends before a line-break byte; empty and doubled-only strings",
           {{"'ab\rcd", {{"String", "'ab"}, {"Space", "\r"}, {"Identifier", "cd"}}},
            {"'' '''' 'a''",
             {{"String", "''"},
              {"Space", " "},
              {"String", "''''"},
              {"Space", " "},
              {"String", "'a''"}},
             P::InCode}}},
          {"numbers",
           {{"1..5 1.5e-3 2E5 12-3 12AB 1e+5+2 7.",
             {{"Number", "1"},     {"Symbol", ".."},     {"Number", "5"},  {"Space", " "},
              {"Float", "1.5e-3"}, {"Space", " "},       {"Float", "2E5"}, {"Space", " "},
              {"Number", "12"},    {"Symbol", "-"},      {"Number", "3"},  {"Space", " "},
              {"Number", "12"},    {"Identifier", "AB"}, {"Space", " "},   {"Float", "1e+5"},
              {"Symbol", "+"},     {"Number", "2"},      {"Space", " "},   {"Float", "7."}}}}},
          {"hex and character codes",
           {{"$1F #13#10 #$0D $",
             {{"Hex", "$1F"},
              {"Space", " "},
              {"Char", "#13"},
              {"Char", "#10"},
              {"Space", " "},
              {"Char", "#$0D"},
              {"Space", " "},
              {"Hex", "$"}}}}},
          {"symbols take their second character",
           {{":= >= <= <> <> @@ @x .. .) ^ = [ ]",
             {{"Symbol", ":="}, {"Space", " "},      {"Symbol", ">="}, {"Space", " "},
              {"Symbol", "<="}, {"Space", " "},      {"Symbol", "<>"}, {"Space", " "},
              {"Symbol", "<>"}, {"Space", " "},      {"Symbol", "@@"}, {"Space", " "},
              {"Symbol", "@"},  {"Identifier", "x"}, {"Space", " "},   {"Symbol", ".."},
              {"Space", " "},   {"Symbol", ".)"},    {"Space", " "},   {"Symbol", "^"},
              {"Space", " "},   {"Symbol", "="},     {"Space", " "},   {"Symbol", "["},
              {"Space", " "},   {"Symbol", "]"}}}}},
          {"unknown bytes",
           {{"|\x7F\xE9\"}",
             {{"Unknown", "|"},
              {"Unknown", "\x7F"},
              {"Unknown", "\xE9"},
              {"Symbol", "\""},
              {"Symbol", "}"}}}}},
          {"blanks and tabs",
           {{"\tbegin\t\t end\x01",
             {{"Space", "\t"},
              {"Key", "begin"},
              {"Space", "\t\t "},
              {"Key", "end"},
              {"Space", "\x01"}},
             P::InCode}}},
          {"empty line keeps the start state", {{"", {}, P::InCode}}},
      });
}

// Some words are keywords only in a context. "property" and "exports" open one that runs until the
// semicolon, across lines if need be, and "asm" opens one that runs until "end".
TEST(PascalScanning, KeywordsAndStates) {
  // In a property declaration "read" is a Key; after the semicolon it is an Identifier again. A
  // comment also drops the context, so "read" after "{c}" is an Identifier. The contexts do not
  // share words: "name" belongs to exports and stays an Identifier after "property". In assembler
  // text, words, numbers and commas all become Asm, while blanks, comments and "end" keep their
  // kinds. A directive closed on its line is reported as Asm there, but an unclosed one as
  // Directive. The states ending in Asm remember to return to InAsm once the comment closes.
  RunScanCases(
      "pascal",
      {
          {"case is ignored; a digit or _ after the letters makes an identifier",
           {{"BEGIN begin Begin Begin2 End1 end_x _end zzzzzzzz",
             {{"Key", "BEGIN"},
              {"Space", " "},
              {"Key", "begin"},
              {"Space", " "},
              {"Key", "Begin"},
              {"Space", " "},
              {"Identifier", "Begin2"},
              {"Space", " "},
              {"Identifier", "End1"},
              {"Space", " "},
              {"Identifier", "end_x"},
              {"Space", " "},
              {"Identifier", "_end"},
              {"Space", " "},
              {"Identifier", "zzzzzzzz"}}}}},
          {"property declaration",
           {{"property Size: Integer read FSize write SetSize;",
             {{"Key", "property"},
              {"Space", " "},
              {"Identifier", "Size"},
              {"Symbol", ":"},
              {"Space", " "},
              {"Identifier", "Integer"},
              {"Space", " "},
              {"Key", "read"},
              {"Space", " "},
              {"Identifier", "FSize"},
              {"Space", " "},
              {"Key", "write"},
              {"Space", " "},
              {"Identifier", "SetSize"},
              {"Symbol", ";"}},
             P::InCode},
            {"read", {{"Identifier", "read"}}, P::InCode}}},
          {"a property declaration continues on the next line",
           {{"property P: T",
             {{"Key", "property"},
              {"Space", " "},
              {"Identifier", "P"},
              {"Symbol", ":"},
              {"Space", " "},
              {"Identifier", "T"}},
             P::InProperty},
            {"  stored nodefault index 2;",
             {{"Space", "  "},
              {"Key", "stored"},
              {"Space", " "},
              {"Key", "nodefault"},
              {"Space", " "},
              {"Key", "index"},
              {"Space", " "},
              {"Number", "2"},
              {"Symbol", ";"}},
             P::InCode}}},
          {"a comment inside a property declaration ends it",
           {{"property X {c} read",
             {{"Key", "property"},
              {"Space", " "},
              {"Identifier", "X"},
              {"Space", " "},
              {"Comment", "{c}"},
              {"Space", " "},
              {"Identifier", "read"}},
             P::InCode}}},
          {"readonly needs Delphi 3, implements Delphi 4",
           {{"property readonly writeonly implements",
             {{"Key", "property"},
              {"Space", " "},
              {"Key", "readonly"},
              {"Space", " "},
              {"Key", "writeonly"},
              {"Space", " "},
              {"Identifier", "implements"}},
             P::InProperty}},
           {{"DelphiVersion", "dvDelphi3"}}},
          {"exports clause",
           {{"exports Foo index 1 name 'Bar';",
             {{"Key", "exports"},
              {"Space", " "},
              {"Identifier", "Foo"},
              {"Space", " "},
              {"Key", "index"},
              {"Space", " "},
              {"Number", "1"},
              {"Space", " "},
              {"Key", "name"},
              {"Space", " "},
              {"String", "'Bar'"},
              {"Symbol", ";"}},
             P::InCode},
            {"name index", {{"Identifier", "name"}, {"Space", " "}, {"Identifier", "index"}}}}},
          {"name is no keyword in a property declaration",
           {{"property name", {{"Key", "property"}, {"Space", " "}, {"Identifier", "name"}}}}},
          {"assembler statement on one line",
           {{"asm mov eax, 1 end",
             {{"Key", "asm"},
              {"Space", " "},
              {"Asm", "mov"},
              {"Space", " "},
              {"Asm", "eax"},
              {"Asm", ","},
              {"Space", " "},
              {"Asm", "1"},
              {"Space", " "},
              {"Key", "end"}},
             P::InCode}}},
          {"assembler block with directives and comments",
           {{"asm", {{"Key", "asm"}}, P::InAsm},
            {"{$I x} { c } (* d",
             {{"Asm", "{$I x}"},
              {"Space", " "},
              {"Comment", "{ c }"},
              {"Space", " "},
              {"Comment", "(* d"}},
             P::InParenCommentAsm},
            {"*) nop // x",
             {{"Comment", "*)"},
              {"Space", " "},
              {"Asm", "nop"},
              {"Space", " "},
              {"Comment", "// x"}},
             P::InAsm},
            {"{$X+", {{"Directive", "{$X+"}}, P::InBraceCommentAsm},
            {"} End;",
             {{"Comment", "}"}, {"Space", " "}, {"Key", "End"}, {"Symbol", ";"}},
             P::InCode}}},
      });
}

// A word unknown to the chosen dialect falls back to Identifier, so old sources may use it as a
// name.
TEST(PascalScanning, DialectKeywords) {
  // The first case sets no property and so relies on the defaults, Delphi 6 with package keywords
  // on. The last case keeps that dialect and turns off PackageSource alone, which shows that the
  // three package words depend on the switch as well as on the version.
  RunScanCases("pascal", {
                             {"Delphi 6 defaults",
                              {{"deprecated platform package",
                                {{"Key", "deprecated"},
                                 {"Space", " "},
                                 {"Key", "platform"},
                                 {"Space", " "},
                                 {"Key", "package"}}}}},
                             {"Delphi 5 has no deprecated or platform",
                              {{"deprecated platform overload",
                                {{"Identifier", "deprecated"},
                                 {"Space", " "},
                                 {"Identifier", "platform"},
                                 {"Space", " "},
                                 {"Key", "overload"}}}},
                              {{"DelphiVersion", "dvDelphi5"}}},
                             {"Delphi 1 knows only the plain keywords",
                              {{"cdecl automated overload contains",
                                {{"Identifier", "cdecl"},
                                 {"Space", " "},
                                 {"Identifier", "automated"},
                                 {"Space", " "},
                                 {"Identifier", "overload"},
                                 {"Space", " "},
                                 {"Identifier", "contains"}}}},
                              {{"DelphiVersion", "dvDelphi1"}}},
                             {"package keywords switched off",
                              {{"package contains requires",
                                {{"Identifier", "package"},
                                 {"Space", " "},
                                 {"Identifier", "contains"},
                                 {"Space", " "},
                                 {"Identifier", "requires"}}}},
                              {{"PackageSource", "false"}}},
                         });
}

// The keyword lists, typed here on their own so that a slip in the highlighter's table shows.
const char* const kPlainKeywords[] = {
    "Absolute",  "Abstract",   "And",
    "Array",     "As",         "Asm",
    "Assembler", "Begin",      "Case",
    "Class",     "Const",      "Constructor",
    "Default",   "Destructor", "Div",
    "Do",        "Downto",     "Dynamic",
    "Else",      "End",        "Except",
    "Export",    "Exports",    "External",
    "Far",       "File",       "Finally",
    "For",       "Forward",    "Function",
    "Goto",      "If",         "Implementation",
    "In",        "Inherited",  "Initialization",
    "Inline",    "Interface",  "Is",
    "Label",     "Library",    "Message",
    "Mod",       "Near",       "Nil",
    "Not",       "Object",     "Of",
    "on",        "Or",         "Out",
    "Override",  "Packed",     "Pascal",
    "Private",   "Procedure",  "Program",
    "Property",  "Protected",  "Public",
    "Published", "Raise",      "Record",
    "Register",  "Repeat",     "Set",
    "Shl",       "Shr",        "String",
    "Then",      "To",         "Try",
    "Type",      "Unit",       "Until",
    "Uses",      "Var",        "Virtual",
    "While",     "With",       "Xor",
};

// One row of the table below: a word that is a keyword only under a condition, with the context
// and the dialects needed to test both sides of that condition.
struct Conditional {
  const char* word;
  const char* prefix;  // text before the word that puts the scanner in the needed state
  const char* holds;   // lowest dialect in which the condition holds (with that prefix)
  const char* fails;   // a dialect (with that prefix) in which it does not, or nullptr
};

// For rows with two dialects the pair is adjacent, so a threshold that is off by one version fails
// the test. Rows with nullptr hold from dvDelphi1 on and depend on the context alone. "Index" has
// two rows because both a property declaration and an exports clause make it a keyword.
const Conditional kConditionalKeywords[] = {
    {"Cdecl", "", "dvDelphi2", "dvDelphi1"},
    {"Finalization", "", "dvDelphi2", "dvDelphi1"},
    {"Stdcall", "", "dvDelphi2", "dvDelphi1"},
    {"Automated", "", "dvDelphi3", "dvDelphi2"},
    {"Dispid", "", "dvDelphi3", "dvDelphi2"},
    {"Dispinterface", "", "dvDelphi3", "dvDelphi2"},
    {"Resourcestring", "", "dvDelphi3", "dvDelphi2"},
    {"Safecall", "", "dvDelphi3", "dvDelphi2"},
    {"Stringresource", "", "dvDelphi3", "dvDelphi2"},
    {"Threadvar", "", "dvDelphi3", "dvDelphi2"},
    {"overload", "", "dvDelphi4", "dvDelphi3"},
    {"Reintroduce", "", "dvDelphi4", "dvDelphi3"},
    {"deprecated", "", "dvDelphi6", "dvDelphi5"},
    {"platform", "", "dvDelphi6", "dvDelphi5"},
    {"contains", "", "dvDelphi3", "dvDelphi2"},
    {"package", "", "dvDelphi3", "dvDelphi2"},
    {"requires", "", "dvDelphi3", "dvDelphi2"},
    {"Nodefault", "property ", "dvDelphi1", nullptr},
    {"Read", "property ", "dvDelphi1", nullptr},
    {"Stored", "property ", "dvDelphi1", nullptr},
    {"Write", "property ", "dvDelphi1", nullptr},
    {"Readonly", "property ", "dvDelphi3", "dvDelphi2"},
    {"Writeonly", "property ", "dvDelphi3", "dvDelphi2"},
    {"Implements", "property ", "dvDelphi4", "dvDelphi3"},
    {"Index", "property ", "dvDelphi1", nullptr},
    {"Index", "exports ", "dvDelphi1", nullptr},
    {"name", "exports ", "dvDelphi1", nullptr},
};

// Changes only the ASCII letters A to Z, by adding 32: 'B' is 66 and becomes 'b', 98. Digits, '_'
// and bytes above 127 pass through, and the locale plays no part. The argument is taken by value,
// so the caller's string stays as it was.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return s;
}

// The kind of the last token of `line`, scanned from the start state.
std::string LastKind(P& h, const std::string& line) {
  // The callers reuse one highlighter, and a scan can end in a context. After "asm" the next word
  // would be scanned as assembler text, and after "property Read" a lone "Read" would still be a
  // Key, so each call has to start from the reset state.
  h.ResetState();
  std::vector<Tok> toks = ScanTokens(h, line, 0);
  // back() on an empty vector is undefined, so a line without tokens gives an empty string, which
  // matches no kind name the tests ask for.
  return toks.empty() ? "" : toks.back().kind;
}

// Runs both lists through one highlighter. Plain words are tried with the default settings;
// conditional words are tried in the lowest dialect that knows them, in one that does not, and
// without their prefix.
TEST(PascalKeywords, EveryListedWordIsAKeywordInAnyCase) {
  // The counts catch a row lost or added by accident, which the loops below would not notice,
  // since they test just the rows that are there.
  EXPECT_EQ(std::size(kPlainKeywords), 81u);
  EXPECT_EQ(std::size(kConditionalKeywords), 27u);  // 26 words, "Index" in two contexts
  P h;
  for (const char* k : kPlainKeywords) {
    // Upper and lower case are both tried beside the listed spelling because the table's own
    // spelling is mixed, as in "Begin" and "on".
    for (const std::string& w : {std::string(k), Upper(k), Lower(k)}) {
      EXPECT_EQ(LastKind(h, w), "Key") << w;
      // A digit adds nothing to the hash but does count in the length. "Begin1" hashes to 37 just
      // like "Begin", yet its length is 6 instead of 5, so it must not be taken for the keyword.
      EXPECT_EQ(LastKind(h, w + "1"), "Identifier") << w;
    }
  }
  for (const Conditional& c : kConditionalKeywords) {
    SCOPED_TRACE(std::string(c.prefix) + c.word);
    // This has to come before the dialect is chosen. A round that ended below Delphi 3 has turned
    // the switch off, so it must be turned on again for the package words. Done after choosing
    // dvDelphi2, it would raise the dialect to dvDelphi3 and the row would be tested in the wrong
    // one.
    h.SetPackageSource(true);
    // SetProperty returns an empty string on success. ASSERT ends the test if the name is refused,
    // since the checks below would otherwise run in whatever dialect was left over.
    ASSERT_TRUE(h.SetProperty("DelphiVersion", c.holds).empty());
    EXPECT_EQ(LastKind(h, std::string(c.prefix) + c.word), "Key");
    EXPECT_EQ(LastKind(h, std::string(c.prefix) + Upper(c.word)), "Key");
    // The failing dialect is set without touching PackageSource. For "contains", "package" and
    // "requires", going down to dvDelphi2 switches it off by itself, and that makes them
    // identifiers.
    if (c.fails) {
      ASSERT_TRUE(h.SetProperty("DelphiVersion", c.fails).empty());
      EXPECT_EQ(LastKind(h, std::string(c.prefix) + c.word), "Identifier");
    }
    // Outside a property declaration or an exports clause the word is an identifier;
    // package keywords also go with PackageSource.
    h.SetDelphiVersion(TDelphiVersion::dvDelphi6);
    // An empty prefix marks a word that needs no context. Such a word may well be a keyword on its
    // own in Delphi 6, so the check is limited to rows with a prefix.
    if (*c.prefix) {
      EXPECT_EQ(LastKind(h, c.word), "Identifier");
    }
  }
  // Delphi 6 knows the package words, so with the dialect fixed here a result of Identifier can
  // come only from the switch.
  h.SetDelphiVersion(TDelphiVersion::dvDelphi6);
  h.SetPackageSource(false);
  for (const char* w : {"contains", "package", "requires"}) EXPECT_EQ(LastKind(h, w), "Identifier");
  // Hand-picked words around the lists.
  h.SetPackageSource(true);
  // Near misses: most are a keyword with one letter added, such as "nill" and "unitx", so a
  // comparison that stopped at the keyword's length would accept them. "integer" is a type name
  // and is not in the lists.
  for (const char* w : {"integer", "begins", "programs", "ends", "unitx", "Asmx", "nill"})
    EXPECT_EQ(LastKind(h, w), "Identifier") << w;
  // The direct query ignores case just as the scanner does.
  EXPECT_TRUE(h.IsLanguageKeyword("IMPLEMENTATION"));
  EXPECT_FALSE(h.IsLanguageKeyword("Integer"));
}

// The hash adds up letter values, a = 1 to z = 26, without regard to case. The walk stops at the
// first character that is not a letter; if that is a digit or '_', the reported length includes it
// but the sum does not.
TEST(PascalKeywords, HashTakesTheLettersAndOneMore) {
  int len = 0;
  // "String" gives 19+20+18+9+14+7 = 87 and "resource" gives 104, together 191. The text ends with
  // its last letter, so there is no extra character and the length is 14.
  EXPECT_EQ(P::KeywordHash("Stringresource", 14, len), 191);
  EXPECT_EQ(len, 14);
  // 2+5+7+9+14 = 37 for "Begin". The '2' brings the length to 6, and the 'x' after it is not
  // reached.
  EXPECT_EQ(P::KeywordHash("Begin2x", 7, len), 37);
  EXPECT_EQ(len, 6);
  // 5+14+4 = 23. The '_' counts in the length, 4, but its table value of 31 is not added.
  EXPECT_EQ(P::KeywordHash("end_x", 5, len), 23);
  EXPECT_EQ(len, 4);
  // With no leading letter the sum is 0, and the one extra character alone makes the length 1.
  EXPECT_EQ(P::KeywordHash("_a", 2, len), 0);
  EXPECT_EQ(len, 1);
  EXPECT_EQ(P::KeywordHash("ab", 1, len), 1);  // the length bounds the walk
  EXPECT_EQ(len, 1);
  // '_' has a value of its own in the table even though the sums above leave it out. Digits have
  // 0, and both cases of a letter share one value.
  EXPECT_EQ(P::Tables().LetterValues['_'], 31);
  EXPECT_EQ(P::Tables().LetterValues['z'], 26);
  EXPECT_EQ(P::Tables().LetterValues['Z'], 26);
  EXPECT_EQ(P::Tables().LetterValues['5'], 0);
}

// The dialect and PackageSource act on each other, and D4syntax follows the dialect. The steps
// build on one another, so their order matters.
TEST(PascalHighlighter, DialectPropertiesInteract) {
  P h;
  EXPECT_EQ(h.DelphiVersion(), TDelphiVersion::dvDelphi6);
  EXPECT_TRUE(h.PackageSource());
  EXPECT_TRUE(h.D4syntax());

  // D4syntax turns on at Delphi 4. PackageSource survives the step down to Delphi 3, the lowest
  // dialect that has the package words.
  h.SetDelphiVersion(TDelphiVersion::dvDelphi3);
  EXPECT_FALSE(h.D4syntax());
  EXPECT_TRUE(h.PackageSource());
  h.SetDelphiVersion(TDelphiVersion::dvDelphi4);
  EXPECT_TRUE(h.D4syntax());

  // Going below Delphi 3 clears PackageSource. Setting it again works the other way round: the
  // dialect is raised to dvDelphi3, just far enough for the package words to exist.
  h.SetDelphiVersion(TDelphiVersion::dvDelphi1);
  EXPECT_FALSE(h.PackageSource());
  EXPECT_FALSE(h.D4syntax());
  h.SetPackageSource(true);
  EXPECT_EQ(h.DelphiVersion(), TDelphiVersion::dvDelphi3);
  EXPECT_FALSE(h.D4syntax());  // raising the dialect this way leaves it alone
  h.SetDelphiVersion(TDelphiVersion::dvDelphi2);
  EXPECT_FALSE(h.PackageSource());
  EXPECT_FALSE(h.D4syntax());
  // Turning the switch off places no demand on the dialect, so dvDelphi2 stays.
  h.SetPackageSource(false);
  EXPECT_EQ(h.DelphiVersion(), TDelphiVersion::dvDelphi2);

  h.SetD4syntax(true);  // changes nothing
  EXPECT_FALSE(h.D4syntax());

  // The same through the published-property interface.
  EXPECT_EQ(h.SetProperty("DelphiVersion", "dvDelphi5"), "");
  EXPECT_EQ(h.PropertyValue("DelphiVersion"), "dvDelphi5");
  EXPECT_EQ(h.PropertyValue("D4syntax"), "true");
  EXPECT_EQ(h.SetProperty("PackageSource", "false"), "");
  EXPECT_EQ(h.PropertyValue("PackageSource"), "false");
  // The write is accepted, as the empty result shows, but the value read back is still the one
  // that follows from dvDelphi5.
  EXPECT_EQ(h.SetProperty("D4syntax", "false"), "");
  EXPECT_EQ(h.PropertyValue("D4syntax"), "true");
  // A non-empty result means the value was refused. The check on DelphiVersion after these two
  // calls shows that a refused value leaves the old one in place.
  EXPECT_NE(h.SetProperty("DelphiVersion", "dvDelphi7"), "");
  EXPECT_NE(h.SetProperty("PackageSource", "maybe"), "");
  EXPECT_EQ(h.PropertyValue("DelphiVersion"), "dvDelphi5");
  EXPECT_EQ(h.SetProperty("Enabled", "false"), "");  // the base's properties still work
  EXPECT_FALSE(h.Enabled());
  auto names = h.PropertyNames();
  for (const char* n : {"DelphiVersion", "PackageSource", "D4syntax", "DefaultFilter"})
    EXPECT_NE(std::find(names.begin(), names.end(), n), names.end()) << n;
}

// Compares the highlighter made by key, which carries the design colours, with one built directly,
// then checks the names, the character set and the attribute drawn for selected tokens.
TEST(PascalHighlighter, AttributesDesignValuesAndKinds) {
  auto h = CreateHighlighterByKey("pascal");
  auto* pas = dynamic_cast<P*>(h.get());
  // ASSERT rather than EXPECT, because every check that follows goes through this pointer.
  ASSERT_NE(pas, nullptr);
  // The names are expected in alphabetical order. There are 12 attributes for 14 token kinds: Null
  // has no attribute, and Unknown borrows the one for symbols.
  testing::ExpectAttributeNames(
      *pas, {"Assembler", "Character", "Comment", "Float", "Hexadecimal", "Identifier", "Number",
             "Preprocessor", "Reserved word", "Space", "String", "Symbol"});

  EXPECT_EQ(pas->AsmAttri()->Foreground(), clBlue);
  EXPECT_EQ(pas->AsmAttri()->Style(), TFontStyles(fsBold));
  EXPECT_EQ(pas->CommentAttri()->Foreground(), clBtnShadow);
  EXPECT_EQ(pas->CommentAttri()->Style(), TFontStyles(fsItalic));
  EXPECT_EQ(pas->DirectiveAttri()->Foreground(), clGreen);
  EXPECT_EQ(pas->DirectiveAttri()->Style(), TFontStyles(fsItalic));
  EXPECT_EQ(pas->IdentifierAttri()->Foreground(), clNavy);
  EXPECT_EQ(pas->KeyAttri()->Foreground(), clBlack);
  EXPECT_EQ(pas->KeyAttri()->Style(), TFontStyles(fsBold));
  EXPECT_EQ(pas->NumberAttri()->Foreground(), 16776176u);
  EXPECT_EQ(pas->FloatAttri()->Foreground(), clGradientInactiveCaption);
  EXPECT_EQ(pas->HexAttri()->Foreground(), clTeal);
  EXPECT_EQ(pas->SpaceAttri()->Foreground(), clNone);
  EXPECT_EQ(pas->StringAttri()->Foreground(), clNone);
  EXPECT_EQ(pas->CharAttri()->Foreground(), clMenuBar);
  EXPECT_EQ(pas->SymbolAttri()->Foreground(), clBlack);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(pas->AttributeAt(i)->Background(), clNone);

  // The constructor alone sets only the styles.
  P plain;
  EXPECT_EQ(plain.AsmAttri()->Style(), TFontStyles());
  EXPECT_EQ(plain.KeyAttri()->Foreground(), clNone);

  EXPECT_EQ(pas->LanguageName(), "ObjectPascal");
  EXPECT_EQ(pas->DefaultFilter(), "Pascal Files (*.pas,*.dpr,*.dpk,*.inc)|*.pas;*.dpr;*.dpk;*.inc");
  EXPECT_EQ(plain.DefaultFilter(), pas->DefaultFilter());
  testing::ExpectStandardRoles(*pas);
  // In Latin-1 the codes 215 and 247 are the multiplication and division signs, which sit among
  // the accented letters, so a plain range starting at 192 would wrongly include them.
  EXPECT_TRUE(pas->IdentifierChars().Contains('_'));
  EXPECT_TRUE(pas->IdentifierChars().Contains(192));
  EXPECT_FALSE(pas->IdentifierChars().Contains(215));
  EXPECT_FALSE(pas->IdentifierChars().Contains(247));
  EXPECT_FALSE(pas->IdentifierChars().Contains('$'));

  testing::ExpectKindNames(
      *pas, {"Asm", "Comment", "Identifier", "Key", "Null", "Number", "Space", "String", "Symbol",
             "Unknown", "Float", "Hex", "Directive", "Char"});
  // These tie the enum values to the order of the names above, counting from 0: "Null" is entry 4
  // and "Char" is entry 13, the last.
  EXPECT_EQ(P::Null, 4);
  EXPECT_EQ(P::Char, 13);

  // The reported kind decides the attribute: unknown bytes look like symbols, assembler
  // text like assembler, and the line end has none.
  pas->ResetState();
  EXPECT_EQ(pas->LineEndState(), 8u);
  // StartLine already stands on the first token, so the kind is read before any NextToken. The
  // tokens start at 0 for "|", 1 for "asm", 4 for the blank and 5 for "x".
  pas->StartLine("|asm x", 0);
  EXPECT_EQ(pas->TokenKind(), P::Unknown);
  EXPECT_EQ(pas->TokenAttribute(), pas->SymbolAttri());
  pas->NextToken();
  EXPECT_EQ(pas->TokenAttribute(), pas->KeyAttri());
  pas->NextToken();
  EXPECT_EQ(pas->TokenAttribute(), pas->SpaceAttri());
  pas->NextToken();
  EXPECT_EQ(pas->TokenKind(), P::Asm);
  EXPECT_EQ(pas->TokenAttribute(), pas->AsmAttri());
  EXPECT_EQ(pas->TokenStart(), 5);
  pas->NextToken();
  // At the end of the line the token start equals the line's length, 6, and the attribute is null,
  // so drawing code has to test for the end first.
  EXPECT_TRUE(pas->AtLineEnd());
  EXPECT_EQ(pas->TokenAttribute(), nullptr);
  EXPECT_EQ(pas->TokenStart(), 6);
}

}  // namespace
}  // namespace quill
