#include "highlight/languages/HighlighterSQL.h"

#include "highlight/languages/Languages.h"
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
WordTable MakeWordTable(const IdentTable& ident, const HashTable& values) {
  WordTable t{};
  for (int c = 0; c < 256; ++c) t[c] = ident[c] ? static_cast<int16_t>(values[c]) : -1;
  return t;
}
const WordTable gWordPlain = MakeWordTable(gIdentPlain, gHashPlain);
const WordTable gWordAt = MakeWordTable(gIdentAt, gHashAt);

// Bytes 1 to 9, 11, 12 and 14 to 32: a run of them is one blank token.
constexpr std::array<bool, 256> MakeBlankTable() {
  std::array<bool, 256> t{};
  for (int c = 1; c <= 32; ++c) t[c] = c != 10 && c != 13;
  return t;
}
constexpr std::array<bool, 256> kBlank = MakeBlankTable();

const TCharSet& BaseIdentifierChars() {
  static const TCharSet set = Latin1WordChars("_");
  return set;
}
const TCharSet& AtIdentifierChars() {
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

constexpr std::string_view kKindNames[] = {
    "Comment", "DataType", "DefaultPackage", "ExceptionName", "FunctionName", "Identifier",
    "Key",     "Null",     "Number",         "Space",         "PlSqlWord",    "SqlPlusCommand",
    "String",  "Symbol",   "TableName",      "Unknown",       "Variable"};

constexpr std::string_view kDialectNames[] = {"sqlStandard", "sqlInterbase6", "sqlMSSQL7",
                                              "sqlMySQL",    "sqlOracle",     "sqlSybase",
                                              "sqlIngres",   "sqlMSSQL2K"};

unsigned char Upper(unsigned char c) {
  return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c;
}

bool SameUpperCased(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Upper(static_cast<unsigned char>(a[i])) != Upper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::unique_ptr<TCustomHighlighter> CreateDefault() {
  return std::make_unique<TSQLHighlighter>();
}

const THighlighterClass kClass = {"TSQLHighlighter", &TSQLHighlighter::ClassLanguageName,
                                  &CreateDefault};
const bool gRegistered = (RegisterHighlighter(&kClass), true);

}  // namespace

TSQLHighlighter::TSQLHighlighter()
    : fIdentifiersTable(&gIdentPlain), fHashTable(&gHashPlain), fWordTable(&gWordPlain) {
  (void)gRegistered;
  fCommentAttri = AddAttribute("Comment");
  fCommentAttri->SetStyle(fsItalic);
  fDataTypeAttri = AddAttribute("Data type");
  fDataTypeAttri->SetStyle(fsBold);
  fDefaultPackageAttri = AddAttribute("Default packages");
  fDefaultPackageAttri->SetStyle(fsBold);
  fExceptionAttri = AddAttribute("Exception");
  fExceptionAttri->SetStyle(fsItalic);
  fFunctionAttri = AddAttribute("Function");
  fFunctionAttri->SetStyle(fsBold);
  fIdentifierAttri = AddAttribute("Identifier");
  fKeyAttri = AddAttribute("Reserved word");
  fKeyAttri->SetStyle(fsBold);
  fNumberAttri = AddAttribute("Number");
  fPLSQLAttri = AddAttribute("Reserved word (PL/SQL)");
  fPLSQLAttri->SetStyle(fsBold);
  fSpaceAttri = AddAttribute("Space");
  fSQLPlusAttri = AddAttribute("SQL*Plus command");
  fSQLPlusAttri->SetStyle(fsBold);
  fStringAttri = AddAttribute("String");
  fSymbolAttri = AddAttribute("Symbol");
  fTableNameAttri = AddAttribute("Table name");
  fVariableAttri = AddAttribute("Variable");
  BindAttributes();
  SetAttributeRoles({.comment = fCommentAttri,
                     .identifier = fIdentifierAttri,
                     .keyword = fKeyAttri,
                     .string = fStringAttri,
                     .whitespace = fSpaceAttri,
                     .symbol = fSymbolAttri});

  for (int c = 0; c < 256; ++c) {
    Proc p = &TSQLHighlighter::UnknownProc;  // \ ` 127..255
    if (c == 0)
      p = &TSQLHighlighter::NullProc;
    else if (c == 10)
      p = &TSQLHighlighter::LFProc;
    else if (c == 13)
      p = &TSQLHighlighter::CRProc;
    else if (c <= 32)
      p = &TSQLHighlighter::SpaceProc;
    else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_')
      p = &TSQLHighlighter::IdentProc;
    else if (c >= '0' && c <= '9')
      p = &TSQLHighlighter::NumberProc;
    else {
      switch (c) {
        case '\'':
          p = &TSQLHighlighter::AsciiCharProc;
          break;
        case '"':
          p = &TSQLHighlighter::StringProc;
          break;
        case '-':
          p = &TSQLHighlighter::MinusProc;
          break;
        case '/':
          p = &TSQLHighlighter::SlashProc;
          break;
        case ':':
        case '@':
          p = &TSQLHighlighter::VariableProc;
          break;
        case '!':
        case '%':
        case '*':
        case '^':
          p = &TSQLHighlighter::SymbolAssignProc;
          break;
        case '&':
          p = &TSQLHighlighter::AndSymbolProc;
          break;
        case '+':
          p = &TSQLHighlighter::PlusProc;
          break;
        case '|':
          p = &TSQLHighlighter::OrSymbolProc;
          break;
        case '<':
          p = &TSQLHighlighter::LowerProc;
          break;
        case '=':
        case '>':
          p = &TSQLHighlighter::EqualGreaterProc;
          break;
        case '(':
        case ')':
        case ',':
        case '.':
        case ';':
        case '?':
        case '[':
        case ']':
        case '{':
        case '}':
        case '~':
          p = &TSQLHighlighter::SymbolProc;
          break;
        case '#':
          p = &TSQLHighlighter::HashProc;
          break;
        default:
          break;
      }
    }
    fProcTable[c] = p;
  }
  SetDefaultFilter("SQL Files (*.sql)|*.sql");
  fState = InCode;
  fDialect = TSQLDialect::sqlStandard;
  SetSQLDialect(TSQLDialect::sqlSybase);
}

TSQLHighlighter::~TSQLHighlighter() = default;

void TSQLHighlighter::Assign(const TCustomHighlighter& source) {
  TCustomHighlighter::Assign(source);
  if (auto* sql = dynamic_cast<const TSQLHighlighter*>(&source)) SetSQLDialect(sql->SQLDialect());
}

// ---- published properties ----------------------------------------------------------------

void TSQLHighlighter::SetSQLDialect(TSQLDialect dialect) {
  if (dialect == fDialect) return;
  fDialect = dialect;
  RebuildKeywords();
}

void TSQLHighlighter::SetTableNames(const std::vector<std::string>& names) {
  if (names == fTableNames) return;
  fTableNames = names;
  RebuildKeywords();
}

std::string_view TSQLHighlighter::DialectName(TSQLDialect dialect) {
  auto i = static_cast<size_t>(dialect);
  return i < std::size(kDialectNames) ? kDialectNames[i] : std::string_view("?");
}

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

std::string TSQLHighlighter::PropertyValue(std::string_view name) const {
  if (name == "SQLDialect") return std::string(DialectName(fDialect));
  if (name == "TableNames") {
    std::string text;
    for (size_t i = 0; i < fTableNames.size(); ++i) {
      if (i) text += ',';
      text += fTableNames[i];
    }
    return text;
  }
  return TCustomHighlighter::PropertyValue(name);
}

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
  const IdentTable& ident = *fIdentifiersTable;
  const HashTable& values = *fHashTable;
  uint32_t h = 0;
  size_t i = 0;
  while (i < word.size() && ident[static_cast<unsigned char>(word[i])]) {
    h = (2 * h + static_cast<uint32_t>(values[static_cast<unsigned char>(word[i])])) & 0xFF;
    ++i;
  }
  length = static_cast<int>(i);
  return static_cast<int32_t>(h);
}

void TSQLHighlighter::RebuildKeywords() {
  fKeywords.Clear();
  const bool at = UsesAtSign(fDialect);
  fIdentifiersTable = at ? &gIdentAt : &gIdentPlain;
  fHashTable = at ? &gHashAt : &gHashPlain;
  fWordTable = at ? &gWordAt : &gWordPlain;
  fMySQL = fDialect == TSQLDialect::sqlMySQL;
  fAtAtIdentifier = at;
  fAtIsSymbol = fDialect == TSQLDialect::sqlMySQL || fDialect == TSQLDialect::sqlOracle;
  fColonVariable = fDialect == TSQLDialect::sqlOracle || fDialect == TSQLDialect::sqlIngres;

  auto add = [this](std::string_view word, int kind) {
    int len = 0;
    int32_t h = KeywordHash(word, len);
    fKeywords.Put(h, std::make_unique<THashEntry>(std::string(word), kind));
  };
  for (const TSqlKeywordList& list : SqlDialectKeywordLists(fDialect))
    THashEntryList::ForEachKeyword(list.kind, list.words, IdentifierChars(), add);

  for (const std::string& name : fTableNames) {
    int len = 0;
    int32_t h = KeywordHash(name, len);
    bool known = false;
    for (const THashEntry* e = fKeywords.BucketAt(h); e && !known; e = e->Next())
      known = SameUpperCased(e->Keyword(), name);
    if (!known) fKeywords.Put(h, std::make_unique<THashEntry>(name, TableName));
  }

  fFlat.clear();
  fFolded.clear();
  for (int b = 0; b < 256; ++b) {
    fFlatStart[static_cast<size_t>(b)] = static_cast<uint32_t>(fFlat.size());
    for (const THashEntry* e = fKeywords.BucketAt(b); e; e = e->Next()) {
      fFlat.push_back({e->Length(), e->Kind(), static_cast<uint32_t>(fFolded.size())});
      for (unsigned char c : e->Keyword()) fFolded += static_cast<char>(gHashPlain[c]);
    }
  }
  fFlatStart[256] = static_cast<uint32_t>(fFlat.size());
  AttributesChanged();
}

int TSQLHighlighter::IdentifierKind(int pos, int& length) const {
  // The NUL byte after the line is no identifier character, so the walk ends at the line end
  // at the latest.
  const unsigned char* p = reinterpret_cast<const unsigned char*>(fLine.data()) + pos;
  const int16_t* word = fWordTable->data();
  uint32_t h = 0;
  int n = 0;
  for (int v; (v = word[p[n]]) >= 0; ++n) h = (2 * h + static_cast<uint32_t>(v)) & 0xFF;
  length = n;
  return LookupKind(h, p, n);
}

int TSQLHighlighter::LookupKind(uint32_t hash, const unsigned char* word, int length) const {
  // Entries are ordered by length: the first longer one ends the walk.
  const FlatKeyword* e = fFlat.data() + fFlatStart[hash];
  const FlatKeyword* end = fFlat.data() + fFlatStart[hash + 1];
  for (; e != end && e->length <= length; ++e) {
    if (e->length != length) continue;
    const unsigned char* k = reinterpret_cast<const unsigned char*>(fFolded.data()) + e->offset;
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
  if (UsesAtSign(fDialect)) return AtIdentifierChars();
  if (fDialect == TSQLDialect::sqlOracle) return OracleIdentifierChars();
  return BaseIdentifierChars();
}

std::string TSQLHighlighter::SampleText() const {
  if (fDialect == TSQLDialect::sqlOracle)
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
  switch (fTokenID) {
    case Comment:
      return fCommentAttri;
    case DataType:
      return fDataTypeAttri;
    case DefaultPackage:
      return fDefaultPackageAttri;
    case ExceptionName:
      return fExceptionAttri;
    case FunctionName:
      return fFunctionAttri;
    case Identifier:
    case Unknown:
      return fIdentifierAttri;
    case Key:
      return fKeyAttri;
    case Number:
      return fNumberAttri;
    case Space:
      return fSpaceAttri;
    case PlSqlWord:
      return fPLSQLAttri;
    case SqlPlusCommand:
      return fSQLPlusAttri;
    case String:
      return fStringAttri;
    case Symbol:
      return fSymbolAttri;
    case TableName:
      return fTableNameAttri;
    case Variable:
      return fVariableAttri;
    default:
      return nullptr;
  }
}

void TSQLHighlighter::NextToken() {
  fTokenPos = fRun;
  switch (fState) {
    case InComment:
      CommentContinuation();
      break;
    case InString:
      AsciiCharProc();
      break;
    default:
      (this->*fProcTable[CharAt(fRun)])();
      break;
  }
}

// ---- character dispatch ------------------------------------------------------------------

void TSQLHighlighter::NullProc() {
  // Only the end of the line ends it; a NUL byte inside the line is a character no rule
  // claims.
  if (AtEnd(fRun)) {
    fTokenID = Null;
    return;
  }
  fTokenID = Unknown;
  ++fRun;
}

void TSQLHighlighter::SpaceProc() {
  fTokenID = Space;
  // The NUL byte after the line is not blank, so the run stops at the line end.
  const unsigned char* p = reinterpret_cast<const unsigned char*>(fLine.data());
  ++fRun;
  while (kBlank[p[fRun]]) ++fRun;
}

void TSQLHighlighter::LFProc() {
  fTokenID = Space;
  ++fRun;
}

void TSQLHighlighter::CRProc() {
  fTokenID = Space;
  ++fRun;
  if (CharAt(fRun) == 10) ++fRun;
}

void TSQLHighlighter::IdentProc() {
  int len = 0;
  fTokenID = IdentifierKind(fRun, len);
  fRun += len;
  // Oracle's remark words make the rest of the line a comment.
  if (fTokenID == Comment) ToLineStop();
}

void TSQLHighlighter::NumberProc() {
  fTokenID = Number;
  ++fRun;
  for (;;) {
    unsigned char c = CharAt(fRun);
    if (c == '.') {
      if (CharAt(fRun + 1) == '.') break;
    } else if (!((c >= '0' && c <= '9') || c == '-')) {
      break;
    }
    ++fRun;
  }
}

void TSQLHighlighter::AsciiCharProc() {
  // Reached for an opening quote and, in state InString, for a string continued from the
  // line before. A continued string whose line starts with a quote closes at once.
  if (AtEnd(fRun)) {
    fTokenID = Null;
    return;
  }
  fTokenID = String;
  const bool closesAtOnce = fRun == 0 && fState == InString && fLine[0] == '\'';
  if (!fMySQL) {
    // No escape: a doubled quote closes the string and opens a new one.
    if (!closesAtOnce) {
      fState = InString;
      do ++fRun;
      while (!IsLineStop(fRun) && fLine[fRun] != '\'');
    }
    if (CharAt(fRun) == '\'') {
      ++fRun;
      fState = InCode;
    }
    return;
  }
  // MySQL: a quote after a backslash belongs to the string.
  if (!closesAtOnce) {
    fState = InString;
    for (;;) {
      if (fLine[fRun] != '\\' && CharAt(fRun + 1) == '\'') {
        ++fRun;
        break;
      }
      ++fRun;
      if (IsLineStop(fRun)) break;
    }
  }
  if (CharAt(fRun) == '\'' && (fRun == 0 || fLine[fRun - 1] != '\\')) {
    ++fRun;
    fState = InCode;
  }
}

void TSQLHighlighter::StringProc() {
  // A double-quoted string ends with its line and leaves no state.
  fTokenID = String;
  ++fRun;
  while (!IsLineStop(fRun)) {
    char c = fLine[fRun];
    char next = static_cast<char>(CharAt(fRun + 1));
    if ((c == '\\' && next == '"') || (c == '"' && next == '"')) {
      fRun += 2;
    } else {
      ++fRun;
      if (c == '"') return;
    }
  }
}

void TSQLHighlighter::MinusProc() {
  ++fRun;
  if (CharAt(fRun) == '-') {
    fTokenID = Comment;
    ToLineStop();
  } else {
    fTokenID = Symbol;
  }
}

void TSQLHighlighter::SlashProc() {
  ++fRun;
  unsigned char c = CharAt(fRun);
  if (c == '*') {
    fTokenID = Comment;
    fState = InComment;
    ++fRun;
    while (!IsLineStop(fRun)) {
      if (fLine[fRun] == '*' && CharAt(fRun + 1) == '/') {
        fRun += 2;
        fState = InCode;
        return;
      }
      ++fRun;
    }
    return;
  }
  fTokenID = Symbol;
  if (c == '=') ++fRun;
}

void TSQLHighlighter::VariableProc() {
  const char c = fLine[fRun];
  if (c == '@' && fAtAtIdentifier && CharAt(fRun + 1) == '@') {
    IdentProc();
    return;
  }
  if ((c == '@' && fAtIsSymbol) || (c == ':' && !fColonVariable)) {
    fTokenID = Symbol;
    ++fRun;
    return;
  }
  fTokenID = Variable;
  ++fRun;
  const IdentTable& ident = *fIdentifiersTable;
  while (ident[CharAt(fRun)]) ++fRun;
}

void TSQLHighlighter::SymbolAssignProc() {
  fTokenID = Symbol;
  ++fRun;
  if (CharAt(fRun) == '=') ++fRun;
}

void TSQLHighlighter::AndSymbolProc() {
  fTokenID = Symbol;
  ++fRun;
  unsigned char c = CharAt(fRun);
  if (c == '&' || c == '=') ++fRun;
}

void TSQLHighlighter::PlusProc() {
  fTokenID = Symbol;
  ++fRun;
  unsigned char c = CharAt(fRun);
  if (c == '+' || c == '=') ++fRun;
}

void TSQLHighlighter::OrSymbolProc() {
  fTokenID = Symbol;
  ++fRun;
  unsigned char c = CharAt(fRun);
  if (c == '|' || c == '=') ++fRun;
}

void TSQLHighlighter::LowerProc() {
  // "<>" is two tokens: only "<<", "<<=" and "<=" are taken together.
  fTokenID = Symbol;
  ++fRun;
  if (CharAt(fRun) == '<') {
    ++fRun;
    if (CharAt(fRun) == '=') ++fRun;
  } else if (CharAt(fRun) == '=') {
    ++fRun;
  }
}

void TSQLHighlighter::EqualGreaterProc() {
  fTokenID = Symbol;
  ++fRun;
  unsigned char c = CharAt(fRun);
  if (c == '=' || c == '>') ++fRun;
}

void TSQLHighlighter::SymbolProc() {
  fTokenID = Symbol;
  ++fRun;
}

void TSQLHighlighter::UnknownProc() {
  fTokenID = Unknown;
  ++fRun;
}

void TSQLHighlighter::HashProc() {
  // In MySQL a "#" that starts the line starts a comment to the end of the line, taken as
  // one token; everywhere else it is a character no rule claims.
  if (fMySQL && fRun == 0) {
    fTokenID = Comment;
    ToLineStop();
    return;
  }
  UnknownProc();
}

void TSQLHighlighter::CommentContinuation() {
  if (IsLineStop(fRun)) {
    (this->*fProcTable[CharAt(fRun)])();
    return;
  }
  fTokenID = Comment;
  if (fMySQL && fLine[fRun] == '#') {
    ToLineStop();
    fState = InCode;
    return;
  }
  for (;;) {
    if (fLine[fRun] == '*' && CharAt(fRun + 1) == '/') {
      fRun += 2;
      fState = InCode;
      return;
    }
    ++fRun;
    if (IsLineStop(fRun)) return;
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
  h->SetSQLDialect(TSQLDialect::sqlStandard);
  return h;
}

}  // namespace quill
