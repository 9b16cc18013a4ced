/*
 * Splits SQL into coloured tokens, one line at a time, for a choice of dialects. The constructor
 * fills a table that maps each character to a scanning routine, and NextToken runs the one for the
 * character at run_, which sets tokenID_ and moves run_ forward. Changing the dialect or the table
 * names goes through RebuildKeywords, which picks the character tables, sets the dialect flags and
 * packs the words into the flat arrays that the scanner searches. Block comments and single-quoted
 * strings may run over several lines, and state_ carries them from one line to the next.
 */
#include "highlight/languages/HighlighterSQL.h"

#include "highlight/AsciiCase.h"
#include "highlight/languages/Languages.h"
#include "highlight/languages/ScanRoutines.h"
#include "highlight/languages/SqlDialectKeywords.h"

namespace quill {

namespace {

using IdentTable = std::array<bool, 256>;
using HashTable = std::array<int32_t, 256>;

// The characters an identifier is scanned over; the SQL Server dialects add the at sign, so
// that "@@ERROR" and "@name" are single words there.
IdentTable MakeIdentTable(bool withAt) {
  IdentTable t{};
  for (int c = 0; c < 256; ++c)
    t[c] = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '#' || c == '$' || (withAt && c == '@');
  return t;
}

// Each character's share of a word's hash: "_" 1, letters 2..27 in either case, the at sign
// 28 in the SQL Server dialects, everything else 0. Keywords are compared through the plain
// table, so case is ignored and all characters of value 0 compare equal.
HashTable MakeHashTable(bool withAt) {
  HashTable t{};
  for (int c = 0; c < 256; ++c) {
    if (c == '_')
      t[c] = 1;
    else if (c >= 'A' && c <= 'Z')
      t[c] = c - 'A' + 2;
    else if (c >= 'a' && c <= 'z')
      t[c] = c - 'a' + 2;
    else if (withAt && c == '@')
      t[c] = 28;
  }
  return t;
}

const IdentTable gIdentPlain = MakeIdentTable(false);
const IdentTable gIdentAt = MakeIdentTable(true);
const HashTable gHashPlain = MakeHashTable(false);
const HashTable gHashAt = MakeHashTable(true);

// Both tables of a variant in one, for the scanner's identifier walk: the hash value of an
// identifier character, -1 for every other byte (the line's terminating NUL included).
using WordTable = std::array<int16_t, 256>;
// Joining the two tables lets the walk decide with one read per character whether the word goes on
// and what to add to its hash. A plain 0 could not mark the end, because digits are identifier
// characters of value 0.
WordTable MakeWordTable(const IdentTable& ident, const HashTable& values) {
  WordTable t{};
  for (int c = 0; c < 256; ++c) t[c] = ident[c] ? static_cast<int16_t>(values[c]) : -1;
  return t;
}
// These copy from the four tables above while the program starts, so they have to stay below them:
// variables at namespace scope in one file are set up in the order they are defined.
const WordTable gWordPlain = MakeWordTable(gIdentPlain, gHashPlain);
const WordTable gWordAt = MakeWordTable(gIdentAt, gHashAt);

// Bytes 1 to 9, 11, 12 and 14 to 32: a run of them is one blank token.
constexpr std::array<bool, 256> MakeBlankTable() {
  std::array<bool, 256> t{};
  // Bytes 10 and 13 are left out because LFProc and CRProc make tokens of their own from them.
  for (int c = 1; c <= 32; ++c) t[c] = c != 10 && c != 13;
  return t;
}
constexpr std::array<bool, 256> kBlank = MakeBlankTable();

const TCharSet& BaseIdentifierChars() {
  static const TCharSet set = Latin1WordChars("_");
  return set;
}
const TCharSet& AtIdentifierChars() {
  // Works on a copy, since the base set is shared by the other dialects and must not gain the at
  // sign.
  static const TCharSet set = TCharSet(BaseIdentifierChars()).Add("@");
  return set;
}
const TCharSet& OracleIdentifierChars() {
  static const TCharSet set = TCharSet(BaseIdentifierChars()).Add("#$");
  return set;
}

bool UsesAtSign(TSQLDialect d) {
  return d == TSQLDialect::sqlMSSQL7 || d == TSQLDialect::sqlMSSQL2K;
}

// Indexed by token kind, so the order has to match the kinds' numeric values.
constexpr std::string_view kKindNames[] = {
    "Comment", "DataType", "DefaultPackage", "ExceptionName", "FunctionName", "Identifier",
    "Key",     "Null",     "Number",         "Space",         "PlSqlWord",    "SqlPlusCommand",
    "String",  "Symbol",   "TableName",      "Unknown",       "Variable"};

// Indexed by the dialect's numeric value and searched the other way by DialectFromName, so the
// order has to match the dialect type.
constexpr std::string_view kDialectNames[] = {"sqlStandard", "sqlInterbase6", "sqlMSSQL7",
                                              "sqlMySQL",    "sqlOracle",     "sqlSybase",
                                              "sqlIngres",   "sqlMSSQL2K"};

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

const bool gRegistered = RegisterLanguage<TSQLHighlighter>("TSQLHighlighter");

}  // namespace

TSQLHighlighter::TSQLHighlighter()
    : identifiersTable_(&gIdentPlain), hashTable_(&gHashPlain), wordTable_(&gWordPlain) {
  (void)gRegistered;
  commentAttri_ = AddAttribute("Comment");
  commentAttri_->SetStyle(fsItalic);
  dataTypeAttri_ = AddAttribute("Data type");
  dataTypeAttri_->SetStyle(fsBold);
  defaultPackageAttri_ = AddAttribute("Default packages");
  defaultPackageAttri_->SetStyle(fsBold);
  exceptionAttri_ = AddAttribute("Exception");
  exceptionAttri_->SetStyle(fsItalic);
  functionAttri_ = AddAttribute("Function");
  functionAttri_->SetStyle(fsBold);
  identifierAttri_ = AddAttribute("Identifier");
  keyAttri_ = AddAttribute("Reserved word");
  keyAttri_->SetStyle(fsBold);
  numberAttri_ = AddAttribute("Number");
  plsqlAttri_ = AddAttribute("Reserved word (PL/SQL)");
  plsqlAttri_->SetStyle(fsBold);
  spaceAttri_ = AddAttribute("Space");
  sqlPlusAttri_ = AddAttribute("SQL*Plus command");
  sqlPlusAttri_->SetStyle(fsBold);
  stringAttri_ = AddAttribute("String");
  symbolAttri_ = AddAttribute("Symbol");
  tableNameAttri_ = AddAttribute("Table name");
  variableAttri_ = AddAttribute("Variable");
  BindAttributes();
  SetAttributeRoles({.comment = commentAttri_,
                     .identifier = identifierAttri_,
                     .keyword = keyAttri_,
                     .string = stringAttri_,
                     .whitespace = spaceAttri_,
                     .symbol = symbolAttri_});

  using Q = TSQLHighlighter;
  // The fallback goes in first; the calls after it replace the entries of the characters that have
  // a rule.
  FillLineDispatch<Proc>(procTable_, &Q::UnknownProc, &Q::NullProc, &Q::LFProc, &Q::CRProc,
                         &Q::SpaceProc);  // \ ` 127..255 stay without a rule
  DispatchChars<Proc>(procTable_, kAsciiLetters, &Q::IdentProc);
  DispatchChars<Proc>(procTable_, "_", &Q::IdentProc);
  DispatchChars<Proc>(procTable_, kAsciiDigits, &Q::NumberProc);
  DispatchChars<Proc>(procTable_, "'", &Q::AsciiCharProc);
  DispatchChars<Proc>(procTable_, "\"", &Q::StringProc);
  DispatchChars<Proc>(procTable_, "-", &Q::MinusProc);
  DispatchChars<Proc>(procTable_, "/", &Q::SlashProc);
  DispatchChars<Proc>(procTable_, ":@", &Q::VariableProc);
  DispatchChars<Proc>(procTable_, "!%*^", &Q::SymbolAssignProc);
  DispatchChars<Proc>(procTable_, "&", &Q::AndSymbolProc);
  DispatchChars<Proc>(procTable_, "+", &Q::PlusProc);
  DispatchChars<Proc>(procTable_, "|", &Q::OrSymbolProc);
  DispatchChars<Proc>(procTable_, "<", &Q::LowerProc);
  DispatchChars<Proc>(procTable_, "=>", &Q::EqualGreaterProc);
  DispatchChars<Proc>(procTable_, "(),.;?[]{}~", &Q::SymbolProc);
  DispatchChars<Proc>(procTable_, "#", &Q::HashProc);
  SetDefaultFilter("SQL Files (*.sql)|*.sql");
  state_ = InCode;
  // SetSQLDialect does nothing when the dialect stays the same. Starting from a different one
  // makes the next line build the keyword arrays, without which no word could be looked up.
  dialect_ = TSQLDialect::sqlStandard;
  SetSQLDialect(TSQLDialect::sqlSybase);
}

TSQLHighlighter::~TSQLHighlighter() = default;

void TSQLHighlighter::Assign(const TCustomHighlighter& source) {
  TCustomHighlighter::Assign(source);
  // A source of another highlighter class has no dialect to give, so the current one stays.
  if (auto* sql = dynamic_cast<const TSQLHighlighter*>(&source)) SetSQLDialect(sql->SQLDialect());
}

// ---- published properties ----------------------------------------------------------------

void TSQLHighlighter::SetSQLDialect(TSQLDialect dialect) {
  // A rebuild hashes every keyword again, so it is skipped when nothing changes.
  if (dialect == dialect_) return;
  dialect_ = dialect;
  RebuildKeywords();
}

void TSQLHighlighter::SetTableNames(const std::vector<std::string>& names) {
  // The comparison includes order and case: the same names in another order still cause a rebuild.
  if (names == tableNames_) return;
  tableNames_ = names;
  RebuildKeywords();
}

std::string_view TSQLHighlighter::DialectName(TSQLDialect dialect) {
  auto i = static_cast<size_t>(dialect);
  return i < std::size(kDialectNames) ? kDialectNames[i] : std::string_view("?");
}

// The match is exact, including case. When no name fits, the result is false and the dialect
// argument is left untouched.
bool TSQLHighlighter::DialectFromName(std::string_view name, TSQLDialect& dialect) {
  for (size_t i = 0; i < std::size(kDialectNames); ++i) {
    if (kDialectNames[i] == name) {
      dialect = static_cast<TSQLDialect>(i);
      return true;
    }
  }
  return false;
}

std::vector<std::string> TSQLHighlighter::PropertyNames() const {
  std::vector<std::string> names = TCustomHighlighter::PropertyNames();
  names.emplace_back("TableNames");
  names.emplace_back("SQLDialect");
  return names;
}

// The table names are joined with bare commas, the form SetProperty takes apart again, so a name
// that itself holds a comma would come back as two.
std::string TSQLHighlighter::PropertyValue(std::string_view name) const {
  if (name == "SQLDialect") return std::string(DialectName(dialect_));
  if (name == "TableNames") {
    std::string text;
    for (size_t i = 0; i < tableNames_.size(); ++i) {
      if (i) text += ',';
      text += tableNames_[i];
    }
    return text;
  }
  return TCustomHighlighter::PropertyValue(name);
}

// An empty result means the value was accepted; otherwise the text says what was wrong and the
// property keeps its old value.
std::string TSQLHighlighter::SetProperty(std::string_view name, std::string_view value) {
  if (name == "SQLDialect") {
    TSQLDialect d;
    if (!DialectFromName(value, d)) {
      std::string err = "SQLDialect takes one of ";
      for (size_t i = 0; i < std::size(kDialectNames); ++i) {
        if (i) err += ", ";
        err += kDialectNames[i];
      }
      return err + "; not \"" + std::string(value) + "\"";
    }
    SetSQLDialect(d);
    return {};
  }
  if (name == "TableNames") {
    // Comma-separated; blanks around a name are not part of it, and empty items are dropped.
    std::vector<std::string> names;
    while (!value.empty()) {
      size_t comma = value.find(',');
      // Without a further comma, substr takes all that is left. The value " orders , ,items" gives
      // orders and items, which read back as "orders,items".
      std::string_view item = TrimBlanks(value.substr(0, comma));
      if (!item.empty()) names.emplace_back(item);
      if (comma == std::string_view::npos) break;
      value.remove_prefix(comma + 1);
    }
    SetTableNames(names);
    return {};
  }
  return TCustomHighlighter::SetProperty(name, value);
}

// ---- keyword table -----------------------------------------------------------------------

int32_t TSQLHighlighter::KeywordHash(std::string_view word, int& length) const {
  const IdentTable& ident = *identifiersTable_;
  const HashTable& values = *hashTable_;
  uint32_t h = 0;
  size_t i = 0;
  while (i < word.size() && ident[static_cast<unsigned char>(word[i])]) {
    // Each step doubles the sum, adds the character's value and keeps the low eight bits. SELECT,
    // with the values 20, 6, 13, 6, 4 and 21, runs 20, 46, 105, 216, 180 (436 - 256) and 125 (381
    // - 256). A character with eight or more others after it no longer affects the result.
    h = (2 * h + static_cast<uint32_t>(values[static_cast<unsigned char>(word[i])])) & 0xFF;
    ++i;
  }
  length = static_cast<int>(i);
  return static_cast<int32_t>(h);
}

void TSQLHighlighter::RebuildKeywords() {
  keywords_.Clear();
  const bool at = UsesAtSign(dialect_);
  // The tables are switched before any word is hashed, because KeywordHash reads them through
  // these pointers.
  identifiersTable_ = at ? &gIdentAt : &gIdentPlain;
  hashTable_ = at ? &gHashAt : &gHashPlain;
  wordTable_ = at ? &gWordAt : &gWordPlain;
  mySQL_ = dialect_ == TSQLDialect::sqlMySQL;
  atAtIdentifier_ = at;
  // These two flags steer VariableProc: whether an at sign stands alone as a symbol, and whether a
  // colon starts a variable.
  atIsSymbol_ = dialect_ == TSQLDialect::sqlMySQL || dialect_ == TSQLDialect::sqlOracle;
  colonVariable_ = dialect_ == TSQLDialect::sqlOracle || dialect_ == TSQLDialect::sqlIngres;

  auto add = [this](std::string_view word, int kind) {
    int len = 0;
    int32_t h = KeywordHash(word, len);
    keywords_.Put(h, std::make_unique<THashEntry>(std::string(word), kind));
  };
  for (const TSqlKeywordList& list : SqlDialectKeywordLists(dialect_))
    THashEntryList::ForEachKeyword(list.kind, list.words, IdentifierChars(), add);

  for (const std::string& name : tableNames_) {
    int len = 0;
    int32_t h = KeywordHash(name, len);
    // A table name that is already a keyword, or that repeats an earlier name in other letter
    // case, is dropped, so the dialect's own kind wins. Only bucket h needs searching, since case
    // does not change the hash.
    bool known = false;
    for (const THashEntry* e = keywords_.BucketAt(h); e && !known; e = e->Next())
      known = SameIgnoringCase(e->Keyword(), name);
    if (!known) keywords_.Put(h, std::make_unique<THashEntry>(name, TableName));
  }

  flat_.clear();
  folded_.clear();
  for (int b = 0; b < 256; ++b) {
    // The words of bucket b occupy flat_ from flatStart_[b] up to, but not including, flatStart_[b
    // + 1]; an empty bucket has two equal starts.
    flatStart_[static_cast<size_t>(b)] = static_cast<uint32_t>(flat_.size());
    for (const THashEntry* e = keywords_.BucketAt(b); e; e = e->Next()) {
      flat_.push_back({e->Length(), e->Kind(), static_cast<uint32_t>(folded_.size())});
      // Stores the hash values of the characters instead of the characters, so that LookupKind can
      // compare a word without folding its stored side again.
      for (unsigned char c : e->Keyword()) folded_ += static_cast<char>(gHashPlain[c]);
    }
  }
  // The extra entry closes bucket 255, so a lookup can read hash + 1 for every hash.
  flatStart_[256] = static_cast<uint32_t>(flat_.size());
  AttributesChanged();
}

// Finds the word's length and hash in one pass over the line, then looks up its kind. A position
// that holds no identifier character gives length 0.
int TSQLHighlighter::IdentifierKind(int pos, int& length) const {
  // The NUL byte after the line is no identifier character, so the walk ends at the line end
  // at the latest.
  const unsigned char* p = reinterpret_cast<const unsigned char*>(line_.data()) + pos;
  const int16_t* word = wordTable_->data();
  uint32_t h = 0;
  int n = 0;
  for (int v; (v = word[p[n]]) >= 0; ++n) h = (2 * h + static_cast<uint32_t>(v)) & 0xFF;
  length = n;
  return LookupKind(h, p, n);
}

// The hash has to lie in 0 to 255, as both callers ensure by masking. A word that matches nothing
// in its bucket is a plain identifier.
int TSQLHighlighter::LookupKind(uint32_t hash, const unsigned char* word, int length) const {
  // Entries are ordered by length: the first longer one ends the walk.
  const FlatKeyword* e = flat_.data() + flatStart_[hash];
  const FlatKeyword* end = flat_.data() + flatStart_[hash + 1];
  for (; e != end && e->length <= length; ++e) {
    if (e->length != length) continue;
    const unsigned char* k = reinterpret_cast<const unsigned char*>(folded_.data()) + e->offset;
    int i = 0;
    while (i < length && gHashPlain[word[i]] == k[i]) ++i;
    if (i == length) return e->kind;
  }
  return Identifier;
}

bool TSQLHighlighter::IsLanguageKeyword(std::string_view word) const {
  int len = 0;
  int32_t h = KeywordHash(word, len);
  // Only a whole word can be a keyword: "select!" is not one.
  if (len == 0 || len != static_cast<int>(word.size())) return false;
  // Table names, SQL*Plus commands and remark words are found by the lookup too, but they do not
  // count as language keywords here.
  switch (LookupKind(static_cast<uint32_t>(h), reinterpret_cast<const unsigned char*>(word.data()),
                     len)) {
    case DataType:
    case DefaultPackage:
    case ExceptionName:
    case FunctionName:
    case Key:
    case PlSqlWord:
      return true;
    default:
      return false;
  }
}

// ---- base operations ---------------------------------------------------------------------

const TCharSet& TSQLHighlighter::IdentifierChars() const {
  if (UsesAtSign(dialect_)) return AtIdentifierChars();
  if (dialect_ == TSQLDialect::sqlOracle) return OracleIdentifierChars();
  return BaseIdentifierChars();
}

std::string TSQLHighlighter::SampleText() const {
  // Each sample uses the variable form its dialect knows: a colon name for Oracle, an at-sign name
  // otherwise.
  if (dialect_ == TSQLDialect::sqlOracle)
    return "REM Totals per region\n"
           "SELECT region, SUM(amount) FROM sales WHERE day > :since GROUP BY region;\n"
           "BEGIN DBMS_OUTPUT.PUT_LINE('done'); END;\n";
  return "/* Orders of one customer */\n"
         "SELECT o.id, o.total FROM orders o\n"
         "WHERE o.customer = @customer AND o.placed >= 2001-12-31; -- newest first\n";
}

std::string_view TSQLHighlighter::TokenKindName(int kind) const {
  return kind >= 0 && kind < static_cast<int>(std::size(kKindNames)) ? kKindNames[kind] : "?";
}

THighlighterAttributes* TSQLHighlighter::TokenAttribute() const {
  switch (tokenID_) {
    case Comment:
      return commentAttri_;
    case DataType:
      return dataTypeAttri_;
    case DefaultPackage:
      return defaultPackageAttri_;
    case ExceptionName:
      return exceptionAttri_;
    case FunctionName:
      return functionAttri_;
    case Identifier:
    case Unknown:
      return identifierAttri_;
    case Key:
      return keyAttri_;
    case Number:
      return numberAttri_;
    case Space:
      return spaceAttri_;
    case PlSqlWord:
      return plsqlAttri_;
    case SqlPlusCommand:
      return sqlPlusAttri_;
    case String:
      return stringAttri_;
    case Symbol:
      return symbolAttri_;
    case TableName:
      return tableNameAttri_;
    case Variable:
      return variableAttri_;
    // The Null kind ends up here: the end of a line has no attribute, so callers have to expect a
    // null pointer.
    default:
      return nullptr;
  }
}

void TSQLHighlighter::NextToken() {
  tokenPos_ = run_;
  switch (state_) {
    case InComment:
      CommentContinuation();
      break;
    // A string continued from the line before goes through the same routine as an opening quote,
    // which tells the two apart by state_ and run_.
    case InString:
      AsciiCharProc();
      break;
    default:
      (this->*procTable_[CharAt(run_)])();
      break;
  }
}

// ---- character dispatch ------------------------------------------------------------------

void TSQLHighlighter::NullProc() {
  // Only the end of the line ends it; a NUL byte inside the line is a character no rule
  // claims.
  if (AtEnd(run_)) {
    // run_ stays where it is, so further calls at the end of the line keep giving Null.
    tokenID_ = Null;
    return;
  }
  tokenID_ = Unknown;
  ++run_;
}

void TSQLHighlighter::SpaceProc() {
  tokenID_ = Space;
  // The NUL byte after the line is not blank, so the run stops at the line end.
  const unsigned char* p = reinterpret_cast<const unsigned char*>(line_.data());
  ++run_;
  while (kBlank[p[run_]]) ++run_;
}

void TSQLHighlighter::LFProc() {
  tokenID_ = Space;
  ++run_;
}

void TSQLHighlighter::CRProc() {
  tokenID_ = Space;
  ++run_;
  // A CR and the LF after it form one token.
  if (CharAt(run_) == 10) ++run_;
}

void TSQLHighlighter::IdentProc() {
  int len = 0;
  // The character at run_ has to be an identifier character, otherwise the length is 0 and the
  // scan would not move. The dispatch ensures this for letters and the underscore, and
  // VariableProc for a double at sign.
  tokenID_ = IdentifierKind(run_, len);
  run_ += len;
  // Oracle's remark words make the rest of the line a comment.
  if (tokenID_ == Comment) ToLineStop();
}

void TSQLHighlighter::NumberProc() {
  tokenID_ = Number;
  ++run_;
  for (;;) {
    unsigned char c = CharAt(run_);
    if (c == '.') {
      // Two dots end the number, so 1..5 gives 1, two single dots and 5. One dot or a minus sign
      // is taken in, which keeps a date such as 2001-12-31 in one token.
      if (CharAt(run_ + 1) == '.') break;
    } else if (!((c >= '0' && c <= '9') || c == '-')) {
      break;
    }
    ++run_;
  }
}

void TSQLHighlighter::AsciiCharProc() {
  // Reached for an opening quote and, in state InString, for a string continued from the
  // line before. A continued string whose line starts with a quote closes at once.
  if (AtEnd(run_)) {
    tokenID_ = Null;
    return;
  }
  tokenID_ = String;
  // The loops below step over the character at run_ before they look for a quote. That suits an
  // opening quote, but would miss a closing one at the start of a continued line.
  const bool closesAtOnce = run_ == 0 && state_ == InString && line_[0] == '\'';
  if (!mySQL_) {
    // No escape: a doubled quote closes the string and opens a new one.
    if (!closesAtOnce) {
      // The string counts as open until a closing quote is found, so reaching the line's end
      // leaves it open for the next line. In 'it''s' the first token is 'it' and the second is
      // 's'.
      state_ = InString;
      do ++run_;
      while (!IsLineStop(run_) && line_[run_] != '\'');
    }
    if (CharAt(run_) == '\'') {
      ++run_;
      state_ = InCode;
    }
    return;
  }
  // MySQL: a quote after a backslash belongs to the string.
  if (!closesAtOnce) {
    state_ = InString;
    for (;;) {
      // Looks one character ahead, so the character before the quote is still at hand. In 'a\'b'
      // the backslash keeps the second quote inside the string, and the quote after b ends it.
      if (line_[run_] != '\\' && CharAt(run_ + 1) == '\'') {
        ++run_;
        break;
      }
      ++run_;
      if (IsLineStop(run_)) break;
    }
  }
  // The test for run_ == 0 comes first, so the character before the start of the line is never
  // read.
  if (CharAt(run_) == '\'' && (run_ == 0 || line_[run_ - 1] != '\\')) {
    ++run_;
    state_ = InCode;
  }
}

void TSQLHighlighter::StringProc() {
  // A double-quoted string ends with its line and leaves no state.
  tokenID_ = String;
  ++run_;
  while (!IsLineStop(run_)) {
    char c = line_[run_];
    char next = static_cast<char>(CharAt(run_ + 1));
    // Both pairs are stepped over whole, so "a""b" is one token. A quote with no second quote
    // after it closes the string.
    if ((c == '\\' && next == '"') || (c == '"' && next == '"')) {
      run_ += 2;
    } else {
      ++run_;
      if (c == '"') return;
    }
  }
}

void TSQLHighlighter::MinusProc() {
  ++run_;
  if (CharAt(run_) == '-') {
    tokenID_ = Comment;
    ToLineStop();
  } else {
    tokenID_ = Symbol;
  }
}

void TSQLHighlighter::SlashProc() {
  ++run_;
  unsigned char c = CharAt(run_);
  if (c == '*') {
    tokenID_ = Comment;
    state_ = InComment;
    ++run_;
    while (!IsLineStop(run_)) {
      if (line_[run_] == '*' && CharAt(run_ + 1) == '/') {
        run_ += 2;
        state_ = InCode;
        return;
      }
      ++run_;
    }
    return;
  }
  tokenID_ = Symbol;
  if (c == '=') ++run_;
}

void TSQLHighlighter::VariableProc() {
  const char c = line_[run_];
  // In the SQL Server dialects a double at sign begins a word that is looked up like any other, so
  // @@ERROR can be a keyword there.
  if (c == '@' && atAtIdentifier_ && CharAt(run_ + 1) == '@') {
    IdentProc();
    return;
  }
  // In MySQL @name becomes a symbol and then a word, while in Sybase it is one variable. A colon
  // starts a variable only in Oracle and Ingres.
  if ((c == '@' && atIsSymbol_) || (c == ':' && !colonVariable_)) {
    tokenID_ = Symbol;
    ++run_;
    return;
  }
  tokenID_ = Variable;
  ++run_;
  const IdentTable& ident = *identifiersTable_;
  while (ident[CharAt(run_)]) ++run_;
}

void TSQLHighlighter::SymbolAssignProc() {
  tokenID_ = Symbol;
  ++run_;
  if (CharAt(run_) == '=') ++run_;
}

void TSQLHighlighter::AndSymbolProc() {
  tokenID_ = Symbol;
  ++run_;
  unsigned char c = CharAt(run_);
  // Takes at most one more character: && and &= are single tokens, and &&= is && followed by =.
  if (c == '&' || c == '=') ++run_;
}

void TSQLHighlighter::PlusProc() {
  tokenID_ = Symbol;
  ++run_;
  unsigned char c = CharAt(run_);
  if (c == '+' || c == '=') ++run_;
}

void TSQLHighlighter::OrSymbolProc() {
  tokenID_ = Symbol;
  ++run_;
  unsigned char c = CharAt(run_);
  if (c == '|' || c == '=') ++run_;
}

void TSQLHighlighter::LowerProc() {
  // "<>" is two tokens: only "<<", "<<=" and "<=" are taken together.
  tokenID_ = Symbol;
  ++run_;
  if (CharAt(run_) == '<') {
    ++run_;
    if (CharAt(run_) == '=') ++run_;
  } else if (CharAt(run_) == '=') {
    ++run_;
  }
}

void TSQLHighlighter::EqualGreaterProc() {
  tokenID_ = Symbol;
  ++run_;
  unsigned char c = CharAt(run_);
  // Covers ==, =>, >= and >> as single tokens; >>= is split into >> and =.
  if (c == '=' || c == '>') ++run_;
}

void TSQLHighlighter::SymbolProc() {
  tokenID_ = Symbol;
  ++run_;
}

void TSQLHighlighter::UnknownProc() {
  tokenID_ = Unknown;
  ++run_;
}

void TSQLHighlighter::HashProc() {
  // In MySQL a "#" that starts the line starts a comment to the end of the line, taken as
  // one token; everywhere else it is a character no rule claims.
  if (mySQL_ && run_ == 0) {
    tokenID_ = Comment;
    ToLineStop();
    return;
  }
  // A # inside a word does not come here, because the identifier tables already include it.
  UnknownProc();
}

void TSQLHighlighter::CommentContinuation() {
  // At the end of the line the normal routine for that character makes the token, and state_ stays
  // InComment, so blank lines do not end the comment.
  if (IsLineStop(run_)) {
    (this->*procTable_[CharAt(run_)])();
    return;
  }
  tokenID_ = Comment;
  if (mySQL_ && line_[run_] == '#') {
    ToLineStop();
    state_ = InCode;
    return;
  }
  // The closing mark is tested before each step, so a line that begins with it ends the comment in
  // a token of two characters.
  for (;;) {
    if (line_[run_] == '*' && CharAt(run_ + 1) == '/') {
      run_ += 2;
      state_ = InCode;
      return;
    }
    ++run_;
    if (IsLineStop(run_)) return;
  }
}

// ---- the main window's SQL highlighter ---------------------------------------------------

std::unique_ptr<TCustomHighlighter> CreateSQL() {
  auto h = std::make_unique<TSQLHighlighter>();
  h->CommentAttri()->SetForeground(clGray);
  h->DataTypeAttri()->SetForeground(clPurple);
  h->DefaultPackageAttri()->SetForeground(clTeal);
  h->FunctionAttri()->SetForeground(clBlue);
  h->IdentifierAttri()->SetForeground(clMaroon);
  h->KeyAttri()->SetForeground(clTeal);
  h->SpaceAttri()->SetForeground(clMenu);
  h->SymbolAttri()->SetForeground(clMenuHighlight);
  h->TableNameAttri()->SetForeground(clGradientInactiveCaption);
  h->VariableAttri()->SetForeground(clFuchsia);
  h->SetDefaultFilter("SQL Files (*.sql)|*.sql");
  // The constructor leaves the dialect at Sybase, so this call rebuilds the keywords for standard
  // SQL.
  h->SetSQLDialect(TSQLDialect::sqlStandard);
  return h;
}

}  // namespace quill
