// Cascading style sheets: property names and units (as keywords), other words, numbers and
// colour values, single-quoted strings, comments (which may span lines), white space, a few
// symbols, and single characters without a rule of their own.
#pragma once

#include <cstdint>
#include <span>

#include "highlight/EditHighlighter.h"
#include "highlight/KeywordTable.h"
#include "highlight/LanguageHighlighter.h"
#include "highlight/languages/PlainTokenKinds.h"

namespace quill {

class TCssHighlighter : public TLanguageHighlighter<TCssHighlighter> {
 public:
  using enum TPlainTokenKinds::Kind;
  enum State : uint8_t {
    InStyle = 0,
    InComment = 1,
  };

  TCssHighlighter();

  const TCharSet& IdentifierChars() const override;
  std::string LanguageName() const override { return ClassLanguageName(); }
  static std::string ClassLanguageName() { return "Cascading style sheets"; }
  bool AtLineEnd() const override { return tokenID_ == Null; }
  uint32_t LineEndState() const override { return state_; }
  THighlighterAttributes* TokenAttribute() const override;
  int TokenKind() const override { return tokenID_; }
  bool IsLanguageKeyword(std::string_view word) const override;
  void NextToken() override;
  void RestoreState(uint32_t state) override { state_ = static_cast<uint8_t>(state & 0xFF); }
  void ResetState() override { state_ = InStyle; }
  std::string_view TokenKindName(int kind) const override;

  THighlighterAttributes* CommentAttri() const { return commentAttri_; }
  THighlighterAttributes* IdentifierAttri() const { return identifierAttri_; }
  THighlighterAttributes* KeyAttri() const { return keyAttri_; }
  THighlighterAttributes* NumberAttri() const { return numberAttri_; }
  THighlighterAttributes* SpaceAttri() const { return spaceAttri_; }
  THighlighterAttributes* StringAttri() const { return stringAttri_; }
  THighlighterAttributes* SymbolAttri() const { return symbolAttri_; }

  // The property names and units, as the keyword table holds them.
  static std::span<const char* const> Keywords();
  // The per-source letter tables of the keyword scheme.
  static const TLetterTables& Tables();
  // The word's hash (which may be negative) and its compared length.
  static int32_t KeywordHash(const char* word, int limit, int& comparedLength);

 private:
  // A dispatch entry is a plain function that runs one of the member routines below: the
  // routine is inlined into it, and the call through the table needs no member-pointer step.
  using Proc = void (*)(TCssHighlighter&);
  template <class, bool (*)(unsigned char)>
  friend struct TTableBlankRoutines;
  template <void (TCssHighlighter::*Routine)()>
  static void Run(TCssHighlighter& h) {
    (h.*Routine)();
  }

  inline int KeywordKind(int wordStart);

  // Character dispatch routines.
  void NullProc();
  void WordProc();          // A..Z _ a..z
  void NumberProc();        // 0..9
  void HexProc();           // # $
  void DashProc();          // -
  void SlashProc();         // /
  void StringProc();        // '
  void RoundBracketProc();  // ( )
  void BraceProc();         // { }
  void UnknownProc();

  // State routine.
  void CommentProc();

  THighlighterAttributes* commentAttri_;
  THighlighterAttributes* identifierAttri_;
  THighlighterAttributes* keyAttri_;
  THighlighterAttributes* numberAttri_;
  THighlighterAttributes* spaceAttri_;
  THighlighterAttributes* stringAttri_;
  THighlighterAttributes* symbolAttri_;

  int tokenID_ = Null;
  uint8_t state_ = InStyle;
  // Start and length of the word under test.
  int toIdent_ = 0;
  int stringLen_ = 0;
  Proc procTable_[256];
  TKeywordTable keywords_;
};

}  // namespace quill
