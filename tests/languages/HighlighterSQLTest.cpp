/*
 * Tests the SQL highlighter, whose keywords, identifier characters and some scanning rules change
 * with the chosen dialect. Scan cases list lines with their expected tokens and end state, carry
 * the state from row to row, and may name properties to set first. Other tests call the object
 * directly and check that a new dialect or table-name list rebuilds the keyword table, that
 * properties convert to and from text, and that the words of each dialect's lists scan as their
 * list's kind. Random lines finally check the scanning protocol from several start states.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "highlight/languages/HighlighterSQL.h"
#include "highlight/languages/HighlighterSet.h"
#include "highlight/languages/SqlDialectKeywords.h"
#include "support/AttributeChecks.h"
#include "support/Protocol.h"
#include "support/ScanCases.h"

namespace quill {
namespace {

using testing::RunScanCases;
using testing::ScanCase;
using S = TSQLHighlighter;
using D = TSQLDialect;

// Must follow the order of the enumeration: the Properties test compares an element's position
// here with the numeric value of its dialect.
constexpr D kAllDialects[] = {D::sqlStandard, D::sqlInterbase6, D::sqlMSSQL7, D::sqlMySQL,
                              D::sqlOracle,   D::sqlSybase,     D::sqlIngres, D::sqlMSSQL2K};

// Property name and value pairs for the last part of a scan case. Cases without one expect the
// rules of the standard dialect.
const std::pair<std::string, std::string> kMySQL = {"SQLDialect", "sqlMySQL"};
const std::pair<std::string, std::string> kOracle = {"SQLDialect", "sqlOracle"};
const std::pair<std::string, std::string> kMSSQL7 = {"SQLDialect", "sqlMSSQL7"};

TEST(SqlScanning, StandardDialect) {
  // The two quote kinds behave differently. A single-quoted string carries over to the next line
  // as InString, and a doubled quote splits it: 'a''b' gives 'a' and 'b'. A double-quoted string
  // ends with its line, and neither a doubled quote nor a backslash before a quote splits it.
  // Line-break bytes inside a line act like its end: an open block comment resumes after the \r, a
  // double-quoted string stops there, and a single-quoted one continues with a token that includes
  // the \r.
  RunScanCases(
      "sql",
      {
          {"keywords ignore case, whole words only",
           {{"SELECT Select select selects select1",
             {{"Key", "SELECT"},
              {"Space", " "},
              {"Key", "Select"},
              {"Space", " "},
              {"Key", "select"},
              {"Space", " "},
              {"Identifier", "selects"},
              {"Space", " "},
              {"Identifier", "select1"}}}}},
          {"hash and dollar continue an identifier but do not start one",
           {{"x#1 a$b #temp",
             {{"Identifier", "x#1"},
              {"Space", " "},
              {"Identifier", "a$b"},
              {"Space", " "},
              {"Unknown", "#"},
              {"Identifier", "temp"}}}}},
          {"variables",
           {{"@total :param @",
             {{"Variable", "@total"},
              {"Space", " "},
              {"Symbol", ":"},
              {"Identifier", "param"},
              {"Space", " "},
              {"Variable", "@"}}}}},
          {"line comment, minus and numbers",
           {{"a-b 1-2 2001-12-31 3.14 1..5 12.5.6 7- -- note",
             {{"Identifier", "a"},      {"Symbol", "-"},       {"Identifier", "b"},
              {"Space", " "},           {"Number", "1-2"},     {"Space", " "},
              {"Number", "2001-12-31"}, {"Space", " "},        {"Number", "3.14"},
              {"Space", " "},           {"Number", "1"},       {"Symbol", "."},
              {"Symbol", "."},          {"Number", "5"},       {"Space", " "},
              {"Number", "12.5.6"},     {"Space", " "},        {"Number", "7-"},
              {"Space", " "},           {"Comment", "-- note"}},
             S::InCode}}},
          {"a number swallows a following line comment's dashes",
           {{"1--x", {{"Number", "1--"}, {"Identifier", "x"}}}}},
          {"block comment across lines",
           {{"a /* b", {{"Identifier", "a"}, {"Space", " "}, {"Comment", "/* b"}}, S::InComment},
            {"", {}, S::InComment},
            {"*/ x", {{"Comment", "*/"}, {"Space", " "}, {"Identifier", "x"}}, S::InCode}}},
          {"block comment on one line; its opening star cannot close it",
           {{"/* c */d", {{"Comment", "/* c */"}, {"Identifier", "d"}}, S::InCode},
            {"/*/ x", {{"Comment", "/*/ x"}}, S::InComment},
            {"a */", {{"Comment", "a */"}}, S::InCode}}},
          {"single-quoted string continued",
           {{"x = 'abc",
             {{"Identifier", "x"},
              {"Space", " "},
              {"Symbol", "="},
              {"Space", " "},
              {"String", "'abc"}},
             S::InString},
            {"", {}, S::InString},
            {"def' y", {{"String", "def'"}, {"Space", " "}, {"Identifier", "y"}}, S::InCode}}},
          {"a continued string whose line starts with a quote closes at once",
           {{"'open", {{"String", "'open"}}, S::InString},
            {"'' z", {{"String", "'"}, {"String", "' z"}}, S::InString}}},
          {"a doubled quote closes the string and opens a new one",
           {{"'a''b'", {{"String", "'a'"}, {"String", "'b'"}}, S::InCode},
            {"''", {{"String", "''"}}, S::InCode}}},
          {"a backslash does not escape a quote",
           {{"'a\\'b' x",
             {{"String", "'a\\'"}, {"Identifier", "b"}, {"String", "' x"}},
             S::InString}}},
          {"double-quoted strings end with their line",
           {{"\"a\"\"b\\\"c\" \"open",
             {{"String", "\"a\"\"b\\\"c\""}, {"Space", " "}, {"String", "\"open"}},
             S::InCode},
            {"x", {{"Identifier", "x"}}, S::InCode}}},
          {"symbols",
           {{"<> <<= << <= == => >> != %= *= ^= && &= ++ += || |= /= / (),.;?[]{}~",
             {{"Symbol", "<"}, {"Symbol", ">"},  {"Space", " "},  {"Symbol", "<<="},
              {"Space", " "},  {"Symbol", "<<"}, {"Space", " "},  {"Symbol", "<="},
              {"Space", " "},  {"Symbol", "=="}, {"Space", " "},  {"Symbol", "=>"},
              {"Space", " "},  {"Symbol", ">>"}, {"Space", " "},  {"Symbol", "!="},
              {"Space", " "},  {"Symbol", "%="}, {"Space", " "},  {"Symbol", "*="},
              {"Space", " "},  {"Symbol", "^="}, {"Space", " "},  {"Symbol", "&&"},
              {"Space", " "},  {"Symbol", "&="}, {"Space", " "},  {"Symbol", "++"},
              {"Space", " "},  {"Symbol", "+="}, {"Space", " "},  {"Symbol", "||"},
              {"Space", " "},  {"Symbol", "|="}, {"Space", " "},  {"Symbol", "/="},
              {"Space", " "},  {"Symbol", "/"},  {"Space", " "},  {"Symbol", "("},
              {"Symbol", ")"}, {"Symbol", ","},  {"Symbol", "."}, {"Symbol", ";"},
              {"Symbol", "?"}, {"Symbol", "["},  {"Symbol", "]"}, {"Symbol", "{"},
              {"Symbol", "}"}, {"Symbol", "~"}}}}},
          {"characters no rule claims",
           {{"\\`\x7F\xE9$#",
             {{"Unknown", "\\"},
              {"Unknown", "`"},
              {"Unknown", "\x7F"},
              {"Unknown", "\xE9"},
              {"Unknown", "$"},
              {"Unknown", "#"}}}}},
          {"a NUL byte inside a line is an unknown character, and comments swallow it",
           {{std::string("a\0b -- c\0d", 10),
             {{"Identifier", "a"},
              {"Unknown", std::string("\0", 1)},
              {"Identifier", "b"},
              {"Space", " "},
              {"Comment", std::string("-- c\0d", 6)}}}}},
          {"blanks, tabs and line-break bytes",
           {{"\tselect\t\t x\x01\x0B\x0C",
             {{"Space", "\t"},
              {"Key", "select"},
              {"Space", "\t\t "},
              {"Identifier", "x"},
              {"Space", "\x01\x0B\x0C"}}},
            {"a\r\nb\n\nc\rd",
             {{"Identifier", "a"},
              {"Space", "\r\n"},
              {"Identifier", "b"},
              {"Space", "\n"},
              {"Space", "\n"},
              {"Identifier", "c"},
              {"Space", "\r"},
              {"Identifier", "d"}}}}},
          {"line-break bytes end comments and strings like the line end",
           {{"-- x\ry", {{"Comment", "-- x"}, {"Space", "\r"}, {"Identifier", "y"}}},
            {"/* a\r*/ b",
             {{"Comment", "/* a"},
              {"Space", "\r"},
              {"Comment", "*/"},
              {"Space", " "},
              {"Identifier", "b"}},
             S::InCode},
            {"\"a\rb", {{"String", "\"a"}, {"Space", "\r"}, {"Identifier", "b"}}, S::InCode}}},
          {"a string continued past a line-break byte takes that byte with it",
           {{"'a\rb' c",
             {{"String", "'a"}, {"String", "\rb'"}, {"Space", " "}, {"Identifier", "c"}},
             S::InCode}}},
          {"an empty line keeps the state", {{"", {}, S::InCode}}},
      });
}

// The at sign and the colon change meaning by dialect. MySQL and Oracle make @ a Symbol; Oracle
// and Ingres let a colon start a Variable, which is why Oracle's x:=1 yields a lone ":" Variable
// before the "=". For SQL Server @ is also a word character: @@ERROR is looked up as a word,
// @@nothing falls back to Identifier, a@b is one Identifier, and a single leading @ makes a
// Variable.
TEST(SqlScanning, DialectRules) {
  RunScanCases(
      "sql",
      {
          {"MySQL: the at sign is a symbol",
           {{"@total", {{"Symbol", "@"}, {"Identifier", "total"}}}},
           {kMySQL}},
          {"Oracle: the at sign is a symbol, the colon starts a variable",
           {{"@x :param x:=1",
             {{"Symbol", "@"},
              {"Identifier", "x"},
              {"Space", " "},
              {"Variable", ":param"},
              {"Space", " "},
              {"Identifier", "x"},
              {"Variable", ":"},
              {"Symbol", "="},
              {"Number", "1"}}}},
           {kOracle}},
          {"Ingres: the colon starts a variable",
           {{":host @v", {{"Variable", ":host"}, {"Space", " "}, {"Variable", "@v"}}}},
           {{"SQLDialect", "sqlIngres"}}},
          {"SQL Server: two at signs make a word, one a variable",
           {{"@@ERROR @@error @x@y @@nothing a@b :p",
             {{"FunctionName", "@@ERROR"},
              {"Space", " "},
              {"FunctionName", "@@error"},
              {"Space", " "},
              {"Variable", "@x@y"},
              {"Space", " "},
              {"Identifier", "@@nothing"},
              {"Space", " "},
              {"Identifier", "a@b"},
              {"Space", " "},
              {"Symbol", ":"},
              {"Identifier", "p"}}}},
           {kMSSQL7}},
          {"SQL Server 2000 as well",
           {{"@@VERSION @v", {{"FunctionName", "@@VERSION"}, {"Space", " "}, {"Variable", "@v"}}}},
           {{"SQLDialect", "sqlMSSQL2K"}}},
          {"MySQL: a backslash keeps a quote inside the string",
           {{"'a\\'b' x", {{"String", "'a\\'b'"}, {"Space", " "}, {"Identifier", "x"}}, S::InCode},
            {"'it\\'s", {{"String", "'it\\'s"}}, S::InString},
            {"\\' still' y",
             {{"String", "\\' still'"}, {"Space", " "}, {"Identifier", "y"}},
             S::InCode},
            {"'' ''", {{"String", "''"}, {"Space", " "}, {"String", "''"}}, S::InCode}},
           {kMySQL}},
          {"MySQL: a continued string whose line starts with a quote closes at once",
           {{"'open", {{"String", "'open"}}, S::InString},
            {"' x", {{"String", "'"}, {"Space", " "}, {"Identifier", "x"}}, S::InCode}},
           {kMySQL}},
          {"MySQL: '#' at the line start is one comment token to the end of the line",
           {{"# note 'x' /*", {{"Comment", "# note 'x' /*"}}, S::InCode},
            {"#", {{"Comment", "#"}}, S::InCode},
            {"a # b",
             {{"Identifier", "a"},
              {"Space", " "},
              {"Unknown", "#"},
              {"Space", " "},
              {"Identifier", "b"}}},
            {" # b", {{"Space", " "}, {"Unknown", "#"}, {"Space", " "}, {"Identifier", "b"}}}},
           {kMySQL}},
          {"MySQL: a continued block comment ends at a '#' that starts a token",
           {{"/* a", {{"Comment", "/* a"}}, S::InComment},
            {"# b */ c", {{"Comment", "# b */ c"}}, S::InCode}},
           {kMySQL}},
          {"other dialects: '#' at the line start is unknown",
           {{"# b", {{"Unknown", "#"}, {"Space", " "}, {"Identifier", "b"}}}}},
          {"Oracle: remark words comment out the rest of the line",
           {{"x REM note */ 'q",
             {{"Identifier", "x"}, {"Space", " "}, {"Comment", "REM note */ 'q"}},
             S::InCode},
            {"remark\ry", {{"Comment", "remark"}, {"Space", "\r"}, {"Identifier", "y"}}},
            {"remarks", {{"Identifier", "remarks"}}}},
           {kOracle}},
          {"Oracle: packages, exceptions, PL/SQL and SQL*Plus words",
           {{"DBMS_OUTPUT.PUT_LINE NO_DATA_FOUND elsif spool NVARCHAR2 decode",
             {{"DefaultPackage", "DBMS_OUTPUT"},
              {"Symbol", "."},
              {"Identifier", "PUT_LINE"},
              {"Space", " "},
              {"ExceptionName", "NO_DATA_FOUND"},
              {"Space", " "},
              {"PlSqlWord", "elsif"},
              {"Space", " "},
              {"SqlPlusCommand", "spool"},
              {"Space", " "},
              {"DataType", "NVARCHAR2"},
              {"Space", " "},
              {"FunctionName", "decode"}}}},
           {kOracle}},
          {"MySQL keywords; digits compare equal, so INT5 matches INT1",
           {{"TINYINT BENCHMARK select INT5",
             {{"DataType", "TINYINT"},
              {"Space", " "},
              {"FunctionName", "BENCHMARK"},
              {"Space", " "},
              {"Key", "select"},
              {"Space", " "},
              {"Key", "INT5"}}}},
           {kMySQL}},
          {"the standard dialect knows none of them",
           {{"TINYINT BENCHMARK absolute",
             {{"Identifier", "TINYINT"},
              {"Space", " "},
              {"Identifier", "BENCHMARK"},
              {"Space", " "},
              {"Identifier", "absolute"}}}}},
          {"table names are coloured, keywords stay keywords",
           {{"Customers select orders",
             {{"TableName", "Customers"},
              {"Space", " "},
              {"Key", "select"},
              {"Space", " "},
              {"Identifier", "orders"}}}},
           {{"TableNames", "customers,select"}}},
      });
}

// Counts the highlighter's attribute-change notifications (each keyword-table rebuild sends
// one).
struct ChangeCounter : TAttributeChangeSubscriber {
  int count = 0;
  void HighlighterAttributesChanged(TCustomHighlighter&) override { ++count; }
};

// The notification count stands in for the number of table rebuilds: a changed dialect or name
// list adds one, and setting the same value again adds none.
TEST(SqlHighlighter, DialectAndTableNamesRebuildOnlyOnChange) {
  auto h = CreateHighlighterByKey("sql");
  auto* sql = dynamic_cast<S*>(h.get());
  ASSERT_NE(sql, nullptr);
  ChangeCounter counter;
  sql->HookAttributeChange(&counter);
  EXPECT_FALSE(sql->IsLanguageKeyword("absolute"));
  sql->SetSQLDialect(D::sqlSybase);
  EXPECT_EQ(counter.count, 1);
  EXPECT_TRUE(sql->IsLanguageKeyword("absolute"));
  sql->SetSQLDialect(D::sqlSybase);
  EXPECT_EQ(counter.count, 1);

  // Four names leave two entries: ORDERS repeats Orders when case is ignored, and select is
  // already a keyword, so Orders and lines remain.
  sql->SetTableNames({"Orders", "ORDERS", "select", "lines"});
  EXPECT_EQ(counter.count, 2);
  sql->SetTableNames({"Orders", "ORDERS", "select", "lines"});
  EXPECT_EQ(counter.count, 2);
  // A repeated name and a keyword are skipped: no duplicate-keyword error, one entry.
  int tableEntries = 0;
  // Entries that share a bucket are chained through Next, so counting takes a walk over the
  // buckets and along each chain.
  for (int b = 0; b < sql->Keywords().Count(); ++b)
    for (const THashEntry* e = sql->Keywords().BucketAt(b); e; e = e->Next())
      if (e->Kind() == S::TableName) ++tableEntries;
  EXPECT_EQ(tableEntries, 2);
  EXPECT_FALSE(sql->IsLanguageKeyword("orders"));  // table names are not language keywords

  // Table names survive a change of dialect.
  sql->SetSQLDialect(D::sqlOracle);
  // Start from a known state, so that the word is scanned as code and looked up in the rebuilt
  // table.
  sql->ResetState();
  sql->StartLine("orders", 0);
  EXPECT_EQ(sql->TokenKind(), S::TableName);
  // The counter is declared after the highlighter and therefore destroyed first; without this call
  // the highlighter would be left holding a pointer to a dead object.
  sql->UnhookAttributeChange(&counter);
}

// SetProperty returns an empty string on success and a message on failure. A rejected value, here
// "oracle" in place of "sqlOracle", leaves the previous setting untouched.
TEST(SqlHighlighter, Properties) {
  auto h = CreateHighlighterByKey("sql");
  std::vector<std::string> names = h->PropertyNames();
  // Stops the test before size() - 2 could wrap around on a shorter list.
  ASSERT_GE(names.size(), 2u);
  EXPECT_EQ(names[names.size() - 2], "TableNames");
  EXPECT_EQ(names.back(), "SQLDialect");
  EXPECT_EQ(h->PropertyValue("SQLDialect"), "sqlStandard");
  EXPECT_EQ(h->PropertyValue("TableNames"), "");

  EXPECT_EQ(h->SetProperty("SQLDialect", "sqlOracle"), "");
  EXPECT_EQ(h->PropertyValue("SQLDialect"), "sqlOracle");
  EXPECT_NE(h->SetProperty("SQLDialect", "oracle"), "");
  EXPECT_EQ(h->PropertyValue("SQLDialect"), "sqlOracle");

  // Blanks around a name are trimmed and the empty item between the two commas is dropped, so
  // reading the property back gives a,b,c.
  EXPECT_EQ(h->SetProperty("TableNames", "a, b,,c "), "");
  EXPECT_EQ(h->PropertyValue("TableNames"), "a,b,c");
  EXPECT_EQ(h->SetProperty("TableNames", ""), "");
  EXPECT_EQ(h->PropertyValue("TableNames"), "");
  EXPECT_EQ(h->SetProperty("Enabled", "false"), "");
  EXPECT_FALSE(h->Enabled());

  for (size_t i = 0; i < std::size(kAllDialects); ++i) {
    std::string_view name = S::DialectName(kAllDialects[i]);
    // Preset so that a name that fails to convert shows up as a wrong dialect. For the first
    // element the preset is already the expected value, so there the returned bool is the real
    // check.
    D back = D::sqlStandard;
    ASSERT_TRUE(S::DialectFromName(name, back));
    EXPECT_EQ(back, kAllDialects[i]);
    EXPECT_EQ(static_cast<size_t>(back), i);
  }
}

// The constructor starts in the Sybase dialect, whereas CreateHighlighterByKey gives the standard
// one along with its own colours and styles. Code that needs a certain dialect should therefore
// set it explicitly.
TEST(SqlHighlighter, ConstructorAndMainWindowValues) {
  S plain;
  EXPECT_EQ(plain.SQLDialect(), D::sqlSybase);
  EXPECT_EQ(plain.LineEndState(), S::InCode);
  EXPECT_EQ(plain.DefaultFilter(), "SQL Files (*.sql)|*.sql");
  EXPECT_TRUE(plain.IsLanguageKeyword("absolute"));
  EXPECT_EQ(plain.KeyAttri()->Foreground(), clNone);

  auto h = CreateHighlighterByKey("sql");
  auto* sql = dynamic_cast<S*>(h.get());
  ASSERT_NE(sql, nullptr);
  EXPECT_EQ(sql->SQLDialect(), D::sqlStandard);
  EXPECT_EQ(sql->LanguageName(), "SQL");
  EXPECT_EQ(sql->DefaultFilter(), "SQL Files (*.sql)|*.sql");
  EXPECT_TRUE(sql->TableNames().empty());

  struct Row {
    THighlighterAttributes* attr;
    const char* name;
    TFontStyles style;
    TColor foreground;
  };
  const Row rows[] = {
      {sql->CommentAttri(), "Comment", fsItalic, clGray},
      {sql->DataTypeAttri(), "Data type", fsBold, clPurple},
      {sql->DefaultPackageAttri(), "Default packages", fsBold, clTeal},
      {sql->ExceptionAttri(), "Exception", fsItalic, clNone},
      {sql->FunctionAttri(), "Function", fsBold, clBlue},
      {sql->IdentifierAttri(), "Identifier", {}, clMaroon},
      {sql->KeyAttri(), "Reserved word", fsBold, clTeal},
      {sql->NumberAttri(), "Number", {}, clNone},
      {sql->PLSQLAttri(), "Reserved word (PL/SQL)", fsBold, clNone},
      {sql->SpaceAttri(), "Space", {}, clMenu},
      {sql->SQLPlusAttri(), "SQL*Plus command", fsBold, clNone},
      {sql->StringAttri(), "String", {}, clNone},
      {sql->SymbolAttri(), "Symbol", {}, clMenuHighlight},
      {sql->TableNameAttri(), "Table name", {}, clGradientInactiveCaption},
      {sql->VariableAttri(), "Variable", {}, clFuchsia},
  };
  // There are 15 attributes for the 17 token kinds named further down; Null and Unknown have none
  // of their own.
  EXPECT_EQ(sql->AttributeCount(), 15);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ASSERT_NE(r.attr, nullptr);
    EXPECT_EQ(r.attr->Name(), r.name);
    EXPECT_EQ(r.attr->Style(), r.style);
    EXPECT_EQ(r.attr->Foreground(), r.foreground);
    EXPECT_EQ(r.attr->Background(), clNone);
  }
  // Sorted by display name, case ignored.
  EXPECT_EQ(sql->AttributeAt(0)->Name(), "Comment");
  // Ignoring case decides these two places: p sorts before q, while by byte value the capital Q
  // would put "SQL*Plus command" ahead of "Space".
  EXPECT_EQ(sql->AttributeAt(9)->Name(), "Space");
  EXPECT_EQ(sql->AttributeAt(10)->Name(), "SQL*Plus command");
  EXPECT_EQ(sql->AttributeAt(14)->Name(), "Variable");

  testing::ExpectStandardRoles(*sql);

  const char* const kinds[] = {
      "Comment", "DataType", "DefaultPackage", "ExceptionName", "FunctionName", "Identifier",
      "Key",     "Null",     "Number",         "Space",         "PlSqlWord",    "SqlPlusCommand",
      "String",  "Symbol",   "TableName",      "Unknown",       "Variable"};
  // The index is the numeric value of the kind, so this pins the order of the enumeration too.
  for (int k = 0; k < static_cast<int>(std::size(kinds)); ++k)
    EXPECT_EQ(sql->TokenKindName(k), kinds[k]);

  // Unknown characters are drawn as identifiers; the end of the line has no attribute.
  sql->ResetState();
  sql->StartLine("$", 0);
  EXPECT_EQ(sql->TokenKind(), S::Unknown);
  EXPECT_EQ(sql->TokenAttribute(), sql->IdentifierAttri());
  sql->NextToken();
  EXPECT_TRUE(sql->AtLineEnd());
  EXPECT_EQ(sql->TokenAttribute(), nullptr);

  // Identifier characters follow the dialect.
  EXPECT_TRUE(sql->IdentifierChars().Contains(233));
  EXPECT_FALSE(sql->IdentifierChars().Contains(215));
  EXPECT_FALSE(sql->IdentifierChars().Contains('@'));
  // This set is narrower than the scanner's own rule: in the standard dialect x#1 is still scanned
  // as one Identifier.
  EXPECT_FALSE(sql->IdentifierChars().Contains('#'));
  sql->SetSQLDialect(D::sqlMSSQL2K);
  EXPECT_TRUE(sql->IdentifierChars().Contains('@'));
  sql->SetSQLDialect(D::sqlOracle);
  EXPECT_TRUE(sql->IdentifierChars().Contains('#'));
  EXPECT_TRUE(sql->IdentifierChars().Contains('$'));
  EXPECT_FALSE(sql->IdentifierChars().Contains('@'));
}

// The target begins as Sybase with no table names, so Ingres can only have come from the source,
// and the empty list shows that the source's "orders" was left behind. The attribute colours are
// copied as well.
TEST(SqlHighlighter, AssignCopiesTheDialectButNotTableNames) {
  S target;
  auto source = CreateHighlighterByKey("sql");
  auto* src = dynamic_cast<S*>(source.get());
  ASSERT_NE(src, nullptr);
  src->SetSQLDialect(D::sqlIngres);
  src->SetTableNames({"orders"});
  target.Assign(*src);
  EXPECT_EQ(target.SQLDialect(), D::sqlIngres);
  EXPECT_TRUE(target.TableNames().empty());
  EXPECT_EQ(target.CommentAttri()->Foreground(), clGray);
}

// The hash doubles the running value and adds the next character's value, with _ as 1, a as 2 and
// so on up to z as 27, ignoring case. It stops at the first character outside the identifier rule,
// and len receives the number of characters read.
TEST(SqlHighlighter, KeywordHash) {
  S sql;
  // The constructor's Sybase dialect is replaced first, since the dialect decides which characters
  // the hash reads.
  sql.SetSQLDialect(D::sqlStandard);
  int len = 0;
  EXPECT_EQ(sql.KeywordHash("_", len), 1);
  EXPECT_EQ(sql.KeywordHash("ab", len), 2 * 2 + 3);
  EXPECT_EQ(sql.KeywordHash("AB", len), 7);
  // A character worth nothing still doubles the value: a gives 2, then # makes it 4 and 9 makes it
  // 8.
  EXPECT_EQ(sql.KeywordHash("a#9", len), 8);  // "#" and digits add nothing
  EXPECT_EQ(len, 3);
  // Ten times z gives 27 * (2^10 - 1) = 27621, which leaves 229 after the modulo.
  EXPECT_EQ(sql.KeywordHash("zzzzzzzzzz", len), 27 * 1023 % 256);  // kept modulo 256
  EXPECT_EQ(sql.KeywordHash("ab-c", len), 7);
  EXPECT_EQ(len, 2);
  EXPECT_EQ(sql.KeywordHash("@@", len), 0);
  EXPECT_EQ(len, 0);
  sql.SetSQLDialect(D::sqlMSSQL7);
  // In this dialect @ is a word character worth 28, so the pair hashes to 84, whereas the standard
  // dialect stops before the first one with length 0.
  EXPECT_EQ(sql.KeywordHash("@@", len), 2 * 28 + 28);
  EXPECT_EQ(len, 2);
}

TEST(SqlHighlighter, IsLanguageKeyword) {
  S sql;
  sql.SetSQLDialect(D::sqlOracle);
  EXPECT_TRUE(sql.IsLanguageKeyword("select"));
  EXPECT_TRUE(sql.IsLanguageKeyword("VARCHAR2"));
  EXPECT_TRUE(sql.IsLanguageKeyword("dbms_output"));
  EXPECT_TRUE(sql.IsLanguageKeyword("ZERO_DIVIDE"));
  EXPECT_TRUE(sql.IsLanguageKeyword("elsif"));
  EXPECT_FALSE(sql.IsLanguageKeyword("REM"));    // remark words are comments
  EXPECT_FALSE(sql.IsLanguageKeyword("SPOOL"));  // SQL*Plus commands are not language words
  EXPECT_FALSE(sql.IsLanguageKeyword("selects"));
  // The entire text has to be the keyword; a matching front part followed by another character is
  // not enough.
  EXPECT_FALSE(sql.IsLanguageKeyword("select!"));
  EXPECT_FALSE(sql.IsLanguageKeyword(""));
}

// Every dialect builds its table without the duplicate-keyword error, every list holds the
// number of words it should, and every word of every list is scanned as one token of the
// list's kind.
TEST(SqlHighlighter, EveryListWordGetsItsKind) {
  for (D d : kAllDialects) {
    SCOPED_TRACE(std::string(S::DialectName(d)));
    S sql;
    // Setting the dialect already in use does nothing, and a new object starts as Sybase. Moving
    // to a different dialect first makes sure the next call really builds the table for d.
    ASSERT_NO_THROW(sql.SetSQLDialect(d == D::sqlSybase ? D::sqlStandard : D::sqlSybase));
    ASSERT_NO_THROW(sql.SetSQLDialect(d));
    int total = 0;
    for (const TSqlKeywordList& list : SqlDialectKeywordLists(d)) {
      SCOPED_TRACE(std::string(list.title));
      std::vector<std::string> words;
      // Splits the comma-separated list using the identifier characters of the current dialect, so
      // the dialect must be set before this point. The words are copied into strings because the
      // callback receives only views.
      THashEntryList::ForEachKeyword(list.kind, list.words, sql.IdentifierChars(),
                                     [&](std::string_view w, int) { words.emplace_back(w); });
      EXPECT_EQ(static_cast<int>(words.size()), list.wordCount);
      total += static_cast<int>(words.size());
      for (const std::string& w : words) {
        std::string lower = w;
        for (char& c : lower)
          if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        for (const std::string& form : {w, lower}) {
          sql.ResetState();
          sql.StartLine(form, 0);
          // Comparing kind names rather than numbers gives the same check with a readable failure
          // message.
          EXPECT_EQ(sql.TokenKindName(sql.TokenKind()), sql.TokenKindName(list.kind)) << form;
          EXPECT_EQ(sql.TokenText(), form);
          // One step must reach the end of the line; a word broken into several tokens would fail
          // here.
          sql.NextToken();
          EXPECT_TRUE(sql.AtLineEnd()) << form;
        }
      }
    }
    // No table names are set, so the table should hold exactly the words of the lists. A smaller
    // number would mean that a word was lost while loading.
    int entries = 0;
    for (int b = 0; b < sql.Keywords().Count(); ++b)
      for (const THashEntry* e = sql.Keywords().BucketAt(b); e; e = e->Next()) ++entries;
    EXPECT_EQ(entries, total);
  }
}

TEST(SqlHighlighter, DialectWordCounts) {
  // Words per list, in load order.
  const std::vector<std::pair<D, std::vector<int>>> expected = {
      {D::sqlStandard, {126}},
      {D::sqlInterbase6, {13, 8, 251}},
      {D::sqlMSSQL7, {197, 24, 139}},
      {D::sqlMySQL, {161, 27, 143}},
      {D::sqlOracle, {378, 31, 20, 151, 4, 116, 124, 62}},
      {D::sqlSybase, {373}},
      {D::sqlIngres, {23, 315, 102}},
      {D::sqlMSSQL2K, {171, 29, 168}},
  };
  for (const auto& [d, counts] : expected) {
    SCOPED_TRACE(std::string(S::DialectName(d)));
    auto lists = SqlDialectKeywordLists(d);
    // The sizes must agree before the loop indexes both vectors with the same i.
    ASSERT_EQ(lists.size(), counts.size());
    for (size_t i = 0; i < counts.size(); ++i) EXPECT_EQ(lists[i].wordCount, counts[i]);
  }
  // Hand-picked words with their kinds.
  const auto& oracle = SqlDialectKeywordLists(D::sqlOracle);
  EXPECT_EQ(oracle[0].kind, S::Key);
  // Remark words are stored as a keyword list of kind Comment. Its four spellings match the 4 at
  // the same position in the counts above.
  EXPECT_EQ(oracle[4].kind, S::Comment);
  EXPECT_EQ(oracle[4].words, "REM,REMA,REMAR,REMARK");
  EXPECT_EQ(oracle[7].kind, S::SqlPlusCommand);
  EXPECT_EQ(SqlDialectKeywordLists(D::sqlIngres)[0].kind, S::DataType);
  EXPECT_EQ(SqlDialectKeywordLists(D::sqlInterbase6)[1].words,
            "AVG,CAST,COUNT,GEN_ID,MAX,MIN,SUM,UPPER");
}

// Random lines over the characters the rules care about, in every dialect and from every
// state: tokens cover the line, scanning ends, and tab expansion leaves the end state alone.
TEST(SqlHighlighter, RandomLinesKeepTheScanningProtocol) {
  // The NUL is appended with an explicit length of 2, since a plain literal would end at it. The
  // letters include R, E and M, so Oracle lines can contain the remark word REM.
  const std::string alphabet =
      "'\"\\#@:-/*=<>!&|+.$`_ \t\r\n0123456789aRzEM;" + std::string("\0\xE9", 2);
  // A fixed seed repeats the same lines on each run. The generator is not reseeded per dialect, so
  // the dialects are tested on different lines.
  std::mt19937 rng(20011231);
  for (D d : kAllDialects) {
    SCOPED_TRACE(std::string(S::DialectName(d)));
    S sql;
    sql.SetSQLDialect(d);
    sql.SetTableNames({"orders"});
    for (int i = 0; i < 3000; ++i) {
      std::string line;
      // Lengths run from 0 to 23, so empty lines occur too.
      int n = static_cast<int>(rng() % 24);
      for (int k = 0; k < n; ++k) line += alphabet[rng() % alphabet.size()];
      for (uint32_t state : {0u, 1u, 2u}) {
        protocol::LineResult r = protocol::CheckLine(sql, line, state);
        ASSERT_TRUE(r.ok) << r.problem << " on: " << testing::Printable(line);
        // The end state is fed into the following line in real use, so it has to stay within the
        // range of values the scanner is started with here.
        ASSERT_LE(r.endState, 2u);
      }
    }
  }
}

}  // namespace
}  // namespace quill
