// JavaScript as written for web browsers: reserved words, the predefined objects, properties,
// methods and constants of the browser object model (non-reserved keywords), event-handler
// names, comments, strings and numbers.
#pragma once

#include <cstdint>
#include <span>

#include "highlight/EditHighlighter.h"
#include "highlight/KeywordTable.h"
#include "highlight/LanguageHighlighter.h"

namespace quill {

class TJScriptHighlighter final : public TLanguageHighlighter<TJScriptHighlighter> {
 public:
  enum TokenKindOrdinal : int {
    Comment = 0,
    Identifier = 1,
    Key = 2,
    Null = 3,
    Number = 4,
    Space = 5,
    String = 6,
    Symbol = 7,
    Unknown = 8,
    NonReservedKey = 9,
    Event = 10,
  };
  enum State : uint8_t {
    InCode = 0,
    InComment = 1,
  };

  TJScriptHighlighter();

  const TCharSet& IdentifierChars() const override;
  std::string LanguageName() const override { return ClassLanguageName(); }
  static std::string ClassLanguageName() { return "Javascript"; }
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
  THighlighterAttributes* KeyAttri() const { return keyAttri_; }
  THighlighterAttributes* NonReservedKeyAttri() const { return nonReservedKeyAttri_; }
  THighlighterAttributes* EventAttri() const { return eventAttri_; }
  THighlighterAttributes* NumberAttri() const { return numberAttri_; }
  THighlighterAttributes* SpaceAttri() const { return spaceAttri_; }
  THighlighterAttributes* StringAttri() const { return stringAttri_; }
  THighlighterAttributes* SymbolAttri() const { return symbolAttri_; }

  // The per-source letter tables of the keyword scheme.
  static const TLetterTables& Tables();
  // The word's hash as keyword recognition computes it (and its compared length).
  static int32_t KeywordHash(const char* word, int& comparedLength);
  // The three word lists, in the order they are put into the keyword table.
  static std::span<const char* const> KeyWords();
  static std::span<const char* const> NonReservedKeyWords();
  static std::span<const char* const> EventWords();

 private:
  using Proc = void (TJScriptHighlighter::*)();
  void Dispatch();

  int KeywordKind(int wordStart);

  // Character dispatch routines.
  void NullProc();
  void LFProc();
  void CRProc();
  void SpaceProc();
  void IdentProc();
  void NumberProc();
  void StringProc();
  void SlashProc();
  void AndProc();
  void OrProc();
  void PlusProc();
  void MinusProc();
  void SymbolEqualProc();  // * %
  void PointProc();
  void SingleSymbolProc();
  void UnknownProc();

  // Continues a block comment from the previous line.
  void CommentContinueProc();

  // Consumes comment characters up to and including "*/" (back to code) or up to the line end.
  void ScanCommentBody();
  // Consumes the current character plus one following character out of `seconds`.
  void SymbolWithSecond(std::string_view seconds);

  THighlighterAttributes* commentAttri_;
  THighlighterAttributes* identifierAttri_;
  THighlighterAttributes* keyAttri_;
  THighlighterAttributes* nonReservedKeyAttri_;
  THighlighterAttributes* eventAttri_;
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
