// Java: reserved words, documentation comments apart from block and line comments, strings
// and character literals with escapes, numbers, operators, and characters Java does not allow.
#pragma once

#include <cstdint>
#include <span>

#include "highlight/EditHighlighter.h"
#include "highlight/KeywordTable.h"
#include "highlight/LanguageHighlighter.h"

namespace quill {

class TJavaHighlighter : public TLanguageHighlighter<TJavaHighlighter> {
 public:
  enum TokenKindOrdinal : int {
    Comment = 0,
    Documentation = 1,
    Identifier = 2,
    Invalid = 3,
    Key = 4,
    Null = 5,
    Number = 6,
    Space = 7,
    String = 8,
    Symbol = 9,
    Unknown = 10,
  };
  // 0 is not used: a document starts in code.
  enum State : uint8_t {
    InComment = 1,
    InDocComment = 2,
    InCode = 3,
  };

  TJavaHighlighter();

  const TCharSet& IdentifierChars() const override;
  std::string LanguageName() const override { return ClassLanguageName(); }
  static std::string ClassLanguageName() { return "Java"; }
  bool AtLineEnd() const override { return tokenID_ == Null; }
  uint32_t LineEndState() const override { return state_; }
  THighlighterAttributes* TokenAttribute() const override;
  int TokenKind() const override { return tokenID_; }
  void NextToken() override;
  void RestoreState(uint32_t state) override { state_ = static_cast<uint8_t>(state & 0xFF); }
  void ResetState() override { state_ = InCode; }
  std::string_view TokenKindName(int kind) const override;

  THighlighterAttributes* CommentAttri() const { return commentAttri_; }
  THighlighterAttributes* DocumentAttri() const { return documentAttri_; }
  THighlighterAttributes* IdentifierAttri() const { return identifierAttri_; }
  THighlighterAttributes* InvalidAttri() const { return invalidAttri_; }
  THighlighterAttributes* KeyAttri() const { return keyAttri_; }
  THighlighterAttributes* NumberAttri() const { return numberAttri_; }
  THighlighterAttributes* SpaceAttri() const { return spaceAttri_; }
  THighlighterAttributes* StringAttri() const { return stringAttri_; }
  THighlighterAttributes* SymbolAttri() const { return symbolAttri_; }

  // The per-source letter tables of the keyword scheme.
  static const TLetterTables& Tables();
  // The word's hash as keyword recognition computes it (and its compared length).
  static int32_t KeywordHash(const char* word, int& comparedLength);
  // The reserved words, in the order they are put into the keyword table.
  static std::span<const char* const> Keywords();

 private:
  using Proc = void (TJavaHighlighter::*)();
  void Dispatch();

  int KeywordKind(int wordStart);

  // Character dispatch routines.
  void NullProc();
  void LFProc();
  void CRProc();
  void SpaceProc();
  void IdentProc();
  void NumberProc();
  void PointProc();
  void StringProc();
  void CharProc();
  void SlashProc();
  void SymbolEqualProc();  // ! % * = ^
  void AndProc();
  void OrProc();
  void PlusProc();
  void MinusProc();
  void LowerProc();
  void GreaterProc();
  void SingleSymbolProc();
  void InvalidProc();  // # @
  void UnknownProc();

  // Continues a block or documentation comment from the previous line.
  void CommentContinueProc();

  void ScanNumberTail();
  void ScanLiteral(unsigned char quote, bool tripleOpens);
  // Consumes comment characters up to and including "*/" (back to code) or up to the line end.
  void ScanCommentBody();
  // Consumes the current character plus one following character out of `seconds`.
  void SymbolWithSecond(std::string_view seconds);

  THighlighterAttributes* commentAttri_;
  THighlighterAttributes* documentAttri_;
  THighlighterAttributes* identifierAttri_;
  THighlighterAttributes* invalidAttri_;
  THighlighterAttributes* keyAttri_;
  THighlighterAttributes* numberAttri_;
  THighlighterAttributes* spaceAttri_;
  THighlighterAttributes* stringAttri_;
  THighlighterAttributes* symbolAttri_;

  int tokenID_ = Null;
  uint8_t state_ = InCode;
  int toIdent_ = 0;
  int stringLen_ = 0;
  Proc procTable_[256];
  TKeywordTable keywords_;
};

}  // namespace quill
