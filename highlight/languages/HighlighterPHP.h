// PHP: keywords, identifiers, "$" variables, numbers, quoted strings and block comments that
// may span lines, line comments, operators, and "@". The whole file is taken as PHP code: the
// "<?php" and "?>" markers and any HTML around them are scanned as symbols and words.
#pragma once

#include <cstdint>
#include <span>

#include "highlight/EditHighlighter.h"
#include "highlight/KeywordTable.h"
#include "highlight/LanguageHighlighter.h"

namespace quill {

class TPHPHighlighter : public TLanguageHighlighter<TPHPHighlighter> {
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

  TPHPHighlighter();

  const TCharSet& IdentifierChars() const override;
  std::string LanguageName() const override { return ClassLanguageName(); }
  static std::string ClassLanguageName() { return "PHP"; }
  bool AtLineEnd() const override { return tokenID_ == Null; }
  uint32_t LineEndState() const override { return state_; }
  THighlighterAttributes* TokenAttribute() const override;
  int TokenKind() const override { return tokenID_; }
  void NextToken() override;
  void RestoreState(uint32_t state) override { state_ = static_cast<uint8_t>(state & 0xFF); }
  void ResetState() override { state_ = InCode; }
  std::string_view TokenKindName(int kind) const override;

  THighlighterAttributes* CommentAttri() const { return commentAttri_; }
  THighlighterAttributes* IdentifierAttri() const { return identifierAttri_; }
  THighlighterAttributes* InvalidSymbolAttri() const { return invalidSymbolAttri_; }
  THighlighterAttributes* KeyAttri() const { return keyAttri_; }
  THighlighterAttributes* NumberAttri() const { return numberAttri_; }
  THighlighterAttributes* SpaceAttri() const { return spaceAttri_; }
  THighlighterAttributes* StringAttri() const { return stringAttri_; }
  THighlighterAttributes* SymbolAttri() const { return symbolAttri_; }
  THighlighterAttributes* VariableAttri() const { return variableAttri_; }

  // The per-source letter tables of the keyword scheme.
  static const TLetterTables& Tables();
  // The word's hash as keyword recognition computes it (and its compared length).
  static int32_t KeywordHash(const char* word, int& comparedLength);
  // The keywords, in the order they are put into the keyword table.
  static std::span<const char* const> Keywords();

 private:
  using Proc = void (TPHPHighlighter::*)();

  int KeywordKind(int wordStart);

  // Character dispatch routines.
  void NullProc();
  void LFProc();
  void CRProc();
  void SpaceProc();
  void IdentProc();
  void NumberProc();
  void VariableProc();
  void SingleQuoteProc();
  void DoubleQuoteProc();
  void HashCommentProc();  // #
  void SlashProc();
  void InvalidSymbolProc();  // @
  void UnknownProc();
  void SymbolEqualProc();  // ! % * ^
  void AndProc();
  void PlusProc();
  void MinusProc();
  void OrProc();
  void EqualProc();
  void GreaterProc();
  void LowerProc();
  void SingleSymbolProc();

  // Continue a string or a block comment from the previous line.
  void StringContinueProc(unsigned char quote);
  void CommentContinueProc();

  void ScanString(unsigned char quote, uint8_t state);
  // Consumes comment characters up to and including "*/" (back to code) or up to the line end.
  void ScanCommentBody();
  // Consumes everything up to the line end (a line comment).
  void ScanToLineBreak();
  // Consumes the current character plus one following character out of `seconds`.
  void SymbolWithSecond(std::string_view seconds);

  THighlighterAttributes* commentAttri_;
  THighlighterAttributes* identifierAttri_;
  THighlighterAttributes* invalidSymbolAttri_;
  THighlighterAttributes* keyAttri_;
  THighlighterAttributes* numberAttri_;
  THighlighterAttributes* spaceAttri_;
  THighlighterAttributes* stringAttri_;
  THighlighterAttributes* symbolAttri_;
  THighlighterAttributes* variableAttri_;

  int tokenID_ = Null;
  uint8_t state_ = InCode;
  int toIdent_ = 0;
  int stringLen_ = 0;
  Proc procTable_[256];
  TKeywordTable keywords_;
};

}  // namespace quill
