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
  bool AtLineEnd() const override { return tokenID_ == Null; }
  uint32_t LineEndState() const override { return state_; }
  THighlighterAttributes* TokenAttribute() const override;
  int TokenKind() const override { return tokenID_; }
  bool IsLanguageKeyword(std::string_view word) const override;
  void NextToken() override;
  void RestoreState(uint32_t state) override { state_ = static_cast<uint8_t>(state & 0xFF); }
  void ResetState() override { state_ = InCode; }
  std::string_view TokenKindName(int kind) const override;
  std::vector<std::string> PropertyNames() const override;
  std::string PropertyValue(std::string_view name) const override;
  std::string SetProperty(std::string_view name, std::string_view value) override;

  TSQLDialect SQLDialect() const { return dialect_; }
  // A different dialect rebuilds the keyword table; the current one changes nothing.
  void SetSQLDialect(TSQLDialect dialect);
  const std::vector<std::string>& TableNames() const { return tableNames_; }
  // Copies the names; a list that differs from the current one rebuilds the keyword table.
  void SetTableNames(const std::vector<std::string>& names);

  // "sqlStandard" ...; false for an unknown name.
  static std::string_view DialectName(TSQLDialect dialect);
  static bool DialectFromName(std::string_view name, TSQLDialect& dialect);

  THighlighterAttributes* CommentAttri() const { return commentAttri_; }
  THighlighterAttributes* DataTypeAttri() const { return dataTypeAttri_; }
  THighlighterAttributes* DefaultPackageAttri() const { return defaultPackageAttri_; }
  THighlighterAttributes* ExceptionAttri() const { return exceptionAttri_; }
  THighlighterAttributes* FunctionAttri() const { return functionAttri_; }
  THighlighterAttributes* IdentifierAttri() const { return identifierAttri_; }
  THighlighterAttributes* KeyAttri() const { return keyAttri_; }
  THighlighterAttributes* NumberAttri() const { return numberAttri_; }
  THighlighterAttributes* PLSQLAttri() const { return plsqlAttri_; }
  THighlighterAttributes* SpaceAttri() const { return spaceAttri_; }
  THighlighterAttributes* SQLPlusAttri() const { return sqlPlusAttri_; }
  THighlighterAttributes* StringAttri() const { return stringAttri_; }
  THighlighterAttributes* SymbolAttri() const { return symbolAttri_; }
  THighlighterAttributes* TableNameAttri() const { return tableNameAttri_; }
  THighlighterAttributes* VariableAttri() const { return variableAttri_; }

  // The keyword table of the current dialect (and table names), for inspection.
  const THashEntryList& Keywords() const { return keywords_; }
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
    char c = line_[pos];
    return c == 10 || c == 13;
  }
  void ToLineStop() {
    while (!IsLineStop(run_)) ++run_;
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

  THighlighterAttributes* commentAttri_;
  THighlighterAttributes* dataTypeAttri_;
  THighlighterAttributes* defaultPackageAttri_;
  THighlighterAttributes* exceptionAttri_;
  THighlighterAttributes* functionAttri_;
  THighlighterAttributes* identifierAttri_;
  THighlighterAttributes* keyAttri_;
  THighlighterAttributes* numberAttri_;
  THighlighterAttributes* plsqlAttri_;
  THighlighterAttributes* spaceAttri_;
  THighlighterAttributes* sqlPlusAttri_;
  THighlighterAttributes* stringAttri_;
  THighlighterAttributes* symbolAttri_;
  THighlighterAttributes* tableNameAttri_;
  THighlighterAttributes* variableAttri_;

  int tokenID_ = Null;
  uint8_t state_ = InCode;
  TSQLDialect dialect_ = TSQLDialect::sqlStandard;
  std::vector<std::string> tableNames_;
  THashEntryList keywords_;
  // The same buckets laid out flat for the scanner, rebuilt with the list: bucket h holds
  // flat_[flatStart_[h]] up to flat_[flatStart_[h + 1]], in chain order; each keyword is kept
  // as the plain hash values of its characters (so comparing ignores case as the list does).
  struct FlatKeyword {
    int32_t length;
    int32_t kind;
    uint32_t offset;  // into folded_
  };
  std::vector<FlatKeyword> flat_;
  std::array<uint32_t, 257> flatStart_{};
  std::string folded_;
  // The identifier and hash-value tables of the dialect, chosen on every rebuild.
  const std::array<bool, 256>* identifiersTable_;
  const std::array<int32_t, 256>* hashTable_;
  const std::array<int16_t, 256>* wordTable_;  // both at once, for the scanner
  // Dialect rules, fixed on every rebuild.
  bool mySQL_ = false;           // "#" comments, backslash escapes in strings
  bool atAtIdentifier_ = false;  // "@@NAME" is looked up as a word
  bool atIsSymbol_ = false;      // "@" is a plain symbol
  bool colonVariable_ = false;   // ":name" is a variable
  Proc procTable_[256];
};

}  // namespace quill
