// SQL in eight dialects: the dialect picks the keyword lists (reserved words, data types,
// functions, and Oracle's exceptions, packages, PL/SQL and SQL*Plus words), the characters of
// an identifier, and a few scanning rules (variables, "#" comments, backslash escapes). Table
// names given by the user are coloured as table names.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "highlight/EditHighlighter.h"
#include "highlight/HighlighterHashEntries.h"
#include "highlight/LanguageHighlighter.h"

namespace quill {

enum class TSQLDialect : uint8_t {
  sqlStandard,
  sqlInterbase6,
  sqlMSSQL7,
  sqlMySQL,
  sqlOracle,
  sqlSybase,
  sqlIngres,
  sqlMSSQL2K,
};

class TSQLHighlighter : public TLanguageHighlighter<TSQLHighlighter> {
 public:
  enum TokenKindOrdinal : int {
    Comment = 0,
    DataType = 1,
    DefaultPackage = 2,
    ExceptionName = 3,
    FunctionName = 4,
    Identifier = 5,
    Key = 6,
    Null = 7,
    Number = 8,
    Space = 9,
    PlSqlWord = 10,
    SqlPlusCommand = 11,
    String = 12,
    Symbol = 13,
    TableName = 14,
    Unknown = 15,
    Variable = 16,
  };
  enum State : uint8_t {
    InCode = 0,
    InComment = 1,
    InString = 2,
  };

  TSQLHighlighter();
  ~TSQLHighlighter() override;

  // The base copy, then the source's dialect when it is an SQL highlighter too (its table
  // names are not copied).
  void Assign(const TCustomHighlighter& source);

  const TCharSet& IdentifierChars() const override;
  std::string SampleText() const override;
  std::string LanguageName() const override { return ClassLanguageName(); }
  static std::string ClassLanguageName() { return "SQL"; }
  bool AtLineEnd() const override { return fTokenID == Null; }
  uint32_t LineEndState() const override { return fState; }
  THighlighterAttributes* TokenAttribute() const override;
  int TokenKind() const override { return fTokenID; }
  bool IsLanguageKeyword(std::string_view word) const override;
  void NextToken() override;
  void RestoreState(uint32_t state) override { fState = static_cast<uint8_t>(state & 0xFF); }
  void ResetState() override { fState = InCode; }
  std::string_view TokenKindName(int kind) const override;
  std::vector<std::string> PropertyNames() const override;
  std::string PropertyValue(std::string_view name) const override;
  std::string SetProperty(std::string_view name, std::string_view value) override;

  TSQLDialect SQLDialect() const { return fDialect; }
  // A different dialect rebuilds the keyword table; the current one changes nothing.
  void SetSQLDialect(TSQLDialect dialect);
  const std::vector<std::string>& TableNames() const { return fTableNames; }
  // Copies the names; a list that differs from the current one rebuilds the keyword table.
  void SetTableNames(const std::vector<std::string>& names);

  // "sqlStandard" ...; false for an unknown name.
  static std::string_view DialectName(TSQLDialect dialect);
  static bool DialectFromName(std::string_view name, TSQLDialect& dialect);

  THighlighterAttributes* CommentAttri() const { return fCommentAttri; }
  THighlighterAttributes* DataTypeAttri() const { return fDataTypeAttri; }
  THighlighterAttributes* DefaultPackageAttri() const { return fDefaultPackageAttri; }
  THighlighterAttributes* ExceptionAttri() const { return fExceptionAttri; }
  THighlighterAttributes* FunctionAttri() const { return fFunctionAttri; }
  THighlighterAttributes* IdentifierAttri() const { return fIdentifierAttri; }
  THighlighterAttributes* KeyAttri() const { return fKeyAttri; }
  THighlighterAttributes* NumberAttri() const { return fNumberAttri; }
  THighlighterAttributes* PLSQLAttri() const { return fPLSQLAttri; }
  THighlighterAttributes* SpaceAttri() const { return fSpaceAttri; }
  THighlighterAttributes* SQLPlusAttri() const { return fSQLPlusAttri; }
  THighlighterAttributes* StringAttri() const { return fStringAttri; }
  THighlighterAttributes* SymbolAttri() const { return fSymbolAttri; }
  THighlighterAttributes* TableNameAttri() const { return fTableNameAttri; }
  THighlighterAttributes* VariableAttri() const { return fVariableAttri; }

  // The keyword table of the current dialect (and table names), for inspection.
  const THashEntryList& Keywords() const { return fKeywords; }
  // A word's hash as the current dialect computes it; `length` gets the number of characters
  // of `word` that belong to the identifier.
  int32_t KeywordHash(std::string_view word, int& length) const;

 private:
  using Proc = void (TSQLHighlighter::*)();

  void RebuildKeywords();
  // Looks up the identifier that starts at `pos`; `length` gets its length.
  int IdentifierKind(int pos, int& length) const;
  // The kind of the word of `length` characters at `word` whose hash is `hash`.
  int LookupKind(uint32_t hash, const unsigned char* word, int length) const;
  bool IsLineStop(int pos) const {
    if (AtEnd(pos)) return true;
    char c = fLine[pos];
    return c == 10 || c == 13;
  }
  void ToLineStop() {
    while (!IsLineStop(fRun)) ++fRun;
  }

  // Character dispatch routines.
  void NullProc();
  void SpaceProc();
  void LFProc();
  void CRProc();
  void IdentProc();
  void NumberProc();
  void AsciiCharProc();  // ' (and the continued string)
  void StringProc();     // "
  void MinusProc();
  void SlashProc();
  void VariableProc();  // : @
  void SymbolAssignProc();
  void AndSymbolProc();
  void PlusProc();
  void OrSymbolProc();
  void LowerProc();
  void EqualGreaterProc();
  void SymbolProc();
  void UnknownProc();
  void HashProc();  // #

  // State routine.
  void CommentContinuation();

  THighlighterAttributes* fCommentAttri;
  THighlighterAttributes* fDataTypeAttri;
  THighlighterAttributes* fDefaultPackageAttri;
  THighlighterAttributes* fExceptionAttri;
  THighlighterAttributes* fFunctionAttri;
  THighlighterAttributes* fIdentifierAttri;
  THighlighterAttributes* fKeyAttri;
  THighlighterAttributes* fNumberAttri;
  THighlighterAttributes* fPLSQLAttri;
  THighlighterAttributes* fSpaceAttri;
  THighlighterAttributes* fSQLPlusAttri;
  THighlighterAttributes* fStringAttri;
  THighlighterAttributes* fSymbolAttri;
  THighlighterAttributes* fTableNameAttri;
  THighlighterAttributes* fVariableAttri;

  int fTokenID = Null;
  uint8_t fState = InCode;
  TSQLDialect fDialect = TSQLDialect::sqlStandard;
  std::vector<std::string> fTableNames;
  THashEntryList fKeywords;
  // The same buckets laid out flat for the scanner, rebuilt with the list: bucket h holds
  // fFlat[fFlatStart[h]] up to fFlat[fFlatStart[h + 1]], in chain order; each keyword is kept
  // as the plain hash values of its characters (so comparing ignores case as the list does).
  struct FlatKeyword {
    int32_t length;
    int32_t kind;
    uint32_t offset;  // into fFolded
  };
  std::vector<FlatKeyword> fFlat;
  std::array<uint32_t, 257> fFlatStart{};
  std::string fFolded;
  // The identifier and hash-value tables of the dialect, chosen on every rebuild.
  const std::array<bool, 256>* fIdentifiersTable;
  const std::array<int32_t, 256>* fHashTable;
  const std::array<int16_t, 256>* fWordTable;  // both at once, for the scanner
  // Dialect rules, fixed on every rebuild.
  bool fMySQL = false;           // "#" comments, backslash escapes in strings
  bool fAtAtIdentifier = false;  // "@@NAME" is looked up as a word
  bool fAtIsSymbol = false;      // "@" is a plain symbol
  bool fColonVariable = false;   // ":name" is a variable
  Proc fProcTable[256];
};

}  // namespace quill
