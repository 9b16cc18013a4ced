// Cascading style sheets: property names and units (as keywords), other words, numbers and
// colour values, single-quoted strings, comments (which may span lines), white space, a few
// symbols, and single characters without a rule of their own.
#pragma once

#include <cstdint>
#include <span>

#include "highlight/EditHighlighter.h"
#include "highlight/KeywordTable.h"
#include "highlight/LanguageHighlighter.h"

namespace quill {

class TCssHighlighter : public TLanguageHighlighter<TCssHighlighter> {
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
  };
  enum State : uint8_t {
    InStyle = 0,
    InComment = 1,
  };

  TCssHighlighter();

  const TCharSet& IdentifierChars() const override;
  std::string LanguageName() const override { return ClassLanguageName(); }
  static std::string ClassLanguageName() { return "Cascading style sheets"; }
  bool AtLineEnd() const override { return fTokenID == Null; }
  uint32_t LineEndState() const override { return fState; }
  THighlighterAttributes* TokenAttribute() const override;
  int TokenKind() const override { return fTokenID; }
  bool IsLanguageKeyword(std::string_view word) const override;
  void NextToken() override;
  void RestoreState(uint32_t state) override { fState = static_cast<uint8_t>(state & 0xFF); }
  void ResetState() override { fState = InStyle; }
  std::string_view TokenKindName(int kind) const override;

  THighlighterAttributes* CommentAttri() const { return fCommentAttri; }
  THighlighterAttributes* IdentifierAttri() const { return fIdentifierAttri; }
  THighlighterAttributes* KeyAttri() const { return fKeyAttri; }
  THighlighterAttributes* NumberAttri() const { return fNumberAttri; }
  THighlighterAttributes* SpaceAttri() const { return fSpaceAttri; }
  THighlighterAttributes* StringAttri() const { return fStringAttri; }
  THighlighterAttributes* SymbolAttri() const { return fSymbolAttri; }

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
  template <void (TCssHighlighter::*Routine)()>
  static void Run(TCssHighlighter& h) {
    (h.*Routine)();
  }

  inline int KeywordKind(int wordStart);

  // Character dispatch routines.
  void NullProc();
  void LineFeedProc();
  void CarriageReturnProc();
  void SpaceProc();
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

  THighlighterAttributes* fCommentAttri;
  THighlighterAttributes* fIdentifierAttri;
  THighlighterAttributes* fKeyAttri;
  THighlighterAttributes* fNumberAttri;
  THighlighterAttributes* fSpaceAttri;
  THighlighterAttributes* fStringAttri;
  THighlighterAttributes* fSymbolAttri;

  int fTokenID = Null;
  uint8_t fState = InStyle;
  // Start and length of the word under test.
  int fToIdent = 0;
  int fStringLen = 0;
  Proc fProcTable[256];
  TKeywordTable fKeywords;
};

}  // namespace quill
