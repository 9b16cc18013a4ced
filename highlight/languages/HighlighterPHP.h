// PHP: keywords, identifiers, "$" variables, numbers, quoted strings and block comments that
// may span lines, line comments, operators, and "@". The whole file is taken as PHP code: the
// "<?php" and "?>" markers and any HTML around them are scanned as symbols and words.
#pragma once

#include <cstdint>
#include <span>

#include "highlight/EditHighlighter.h"
#include "highlight/KeywordTable.h"
#include "highlight/languages/CFamilyHighlighter.h"

namespace quill {

class TPHPHighlighter : public TCFamilyHighlighter<TPHPHighlighter> {
 public:
  enum TokenKindOrdinal : int {
    Comment = 0,
    Identifier = 1,
    InvalidSymbol = 2,
    Key = 3,
    Null = 4,
    Number = 5,
    Space = 6,
    String = 7,
    Symbol = 8,
    Unknown = 9,
    Variable = 10,
  };
  enum State : uint8_t {
    InCode = 0,
    InSingleQuotedString = 1,
    InDoubleQuotedString = 2,
    InComment = 3,
  };

  static constexpr int kSlotCount = 207;
  static constexpr TKeywordCompare kKeywordCompare = TKeywordCompare::Value;

  TPHPHighlighter();

  std::string LanguageName() const override { return ClassLanguageName(); }
  static std::string ClassLanguageName() { return "PHP"; }
  THighlighterAttributes* TokenAttribute() const override;
  void NextToken() override;
  std::string_view TokenKindName(int kind) const override;

  THighlighterAttributes* InvalidSymbolAttri() const { return invalidSymbolAttri_; }
  THighlighterAttributes* VariableAttri() const { return variableAttri_; }

  // The per-source letter tables of the keyword scheme, and the values its letter sum adds.
  static const TLetterTables& Tables();
  static const TWordValues& WordSums();
  // The keywords, in the order they are put into the keyword table.
  static std::span<const char* const> Keywords();

 private:
  // Character dispatch routines the language adds to the shared ones.
  void NumberProc();
  void VariableProc();
  void SingleQuoteProc();
  void DoubleQuoteProc();
  void HashCommentProc();  // #
  void SlashProc();
  void InvalidSymbolProc();  // @
  void MinusProc();
  void EqualProc();
  void GreaterProc();

  // Continues a string from the previous line.
  void StringContinueProc(unsigned char quote);

  void ScanString(unsigned char quote, uint8_t state);

  THighlighterAttributes* invalidSymbolAttri_;
  THighlighterAttributes* variableAttri_;
};

}  // namespace quill
