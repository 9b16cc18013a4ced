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
  bool AtLineEnd() const override { return fTokenID == Null; }
  uint32_t LineEndState() const override { return fState; }
  THighlighterAttributes* TokenAttribute() const override;
  int TokenKind() const override { return fTokenID; }
  void NextToken() override;
  void RestoreState(uint32_t state) override { fState = static_cast<uint8_t>(state & 0xFF); }
  void ResetState() override { fState = InCode; }
  std::string_view TokenKindName(int kind) const override;

  THighlighterAttributes* CommentAttri() const { return fCommentAttri; }
  THighlighterAttributes* IdentifierAttri() const { return fIdentifierAttri; }
  THighlighterAttributes* InvalidSymbolAttri() const { return fInvalidSymbolAttri; }
  THighlighterAttributes* KeyAttri() const { return fKeyAttri; }
  THighlighterAttributes* NumberAttri() const { return fNumberAttri; }
  THighlighterAttributes* SpaceAttri() const { return fSpaceAttri; }
  THighlighterAttributes* StringAttri() const { return fStringAttri; }
  THighlighterAttributes* SymbolAttri() const { return fSymbolAttri; }
  THighlighterAttributes* VariableAttri() const { return fVariableAttri; }

  // The per-source letter tables of the keyword scheme.
  static const TLetterTables& Tables();
  // The word's hash as keyword recognition computes it (and its compared length).
  static int32_t KeywordHash(const char* word, int& comparedLength);
  // The keywords, in the order they are put into the keyword table.
  static std::span<const char* const> Keywords();

 private:
  using Proc = void (TPHPHighlighter::*)();

  int KeywordKind(int wordStart);
  // The character at the scan position without a bounds check: the position never passes
  // the line's end, and the byte there is the line's NUL terminator.
  unsigned char RunChar() const { return static_cast<unsigned char>(fLine.data()[fRun]); }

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

  THighlighterAttributes* fCommentAttri;
  THighlighterAttributes* fIdentifierAttri;
  THighlighterAttributes* fInvalidSymbolAttri;
  THighlighterAttributes* fKeyAttri;
  THighlighterAttributes* fNumberAttri;
  THighlighterAttributes* fSpaceAttri;
  THighlighterAttributes* fStringAttri;
  THighlighterAttributes* fSymbolAttri;
  THighlighterAttributes* fVariableAttri;

  int fTokenID = Null;
  uint8_t fState = InCode;
  int fToIdent = 0;
  int fStringLen = 0;
  Proc fProcTable[256];
  TKeywordTable fKeywords;
};

}  // namespace quill
