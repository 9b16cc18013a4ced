// Fortran: reserved words (case ignored), comment lines marked by "C" or "*" in the first
// column and "!" comments anywhere, quoted strings, numbers with exponent and kind letters,
// and the dotted operators such as ".EQ." and ".TRUE.". Nothing carries over from one line
// to the next.
#pragma once

#include <cstdint>
#include <span>

#include "highlight/EditHighlighter.h"
#include "highlight/KeywordTable.h"
#include "highlight/LanguageHighlighter.h"

namespace quill {

class TFortranHighlighter final : public TLanguageHighlighter<TFortranHighlighter> {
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

  // One reserved word and the keyword slot it is tested in.
  struct TSlotKeyword {
    int slot;
    const char* word;
  };

  TFortranHighlighter();

  const TCharSet& IdentifierChars() const override;
  std::string LanguageName() const override { return ClassLanguageName(); }
  static std::string ClassLanguageName() { return "Fortran"; }
  bool AtLineEnd() const override { return fTokenID == Null; }
  THighlighterAttributes* TokenAttribute() const override;
  int TokenKind() const override { return fTokenID; }
  void NextToken() override;
  std::string_view TokenKindName(int kind) const override;

  THighlighterAttributes* CommentAttri() const { return fCommentAttri; }
  THighlighterAttributes* IdentifierAttri() const { return fIdentifierAttri; }
  THighlighterAttributes* KeyAttri() const { return fKeyAttri; }
  THighlighterAttributes* NumberAttri() const { return fNumberAttri; }
  THighlighterAttributes* SpaceAttri() const { return fSpaceAttri; }
  THighlighterAttributes* StringAttri() const { return fStringAttri; }
  THighlighterAttributes* SymbolAttri() const { return fSymbolAttri; }

  // The reserved words in the order each slot tests them.
  static std::span<const TSlotKeyword> Keywords();
  // The per-source letter tables of the keyword scheme.
  static const TLetterTables& Tables();
  // The word's letter sum and the number of characters it took.
  static int32_t KeywordHash(const char* word, int& length);

 private:
  using Proc = void (TFortranHighlighter::*)();

  int KeywordKind(int wordStart);

  // Character dispatch routines.
  void NullProc();
  void SpaceProc();
  void LFProc();
  void CRProc();
  void CapitalCProc();  // C
  void IdentProc();     // other letters, _
  void StarProc();      // *
  void CommentProc();   // !
  void NumberProc();    // 0..9
  void StringProc();    // ' "
  void DotProc();       // .
  void EqualProc();     // =
  void LowerProc();     // <
  void GreaterProc();   // >
  void SymbolProc();    // % ( ) + , - / ;
  void UnknownProc();   // every other byte
  // Whether the characters after the "." at the scan position spell `word` (upper case,
  // letter case ignored) followed by another ".".
  bool DottedWordFollows(std::string_view word) const;

  THighlighterAttributes* fCommentAttri;
  THighlighterAttributes* fIdentifierAttri;
  THighlighterAttributes* fKeyAttri;
  THighlighterAttributes* fNumberAttri;
  THighlighterAttributes* fSpaceAttri;
  THighlighterAttributes* fStringAttri;
  THighlighterAttributes* fSymbolAttri;

  int fTokenID = Null;
  int fStringLen = 0;              // compared length of the word being looked up
  const char* fToIdent = nullptr;  // and its first character
  Proc fProcTable[256];
  TKeywordTable fKeywordSlots;
};

}  // namespace quill
