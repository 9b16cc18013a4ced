// VBScript: keywords, comments after a single quote, strings, date literals between "#"
// signs, and numbers. The rules are those of Visual Basic, but "Rem" is an ordinary keyword
// and characters without a rule show as identifiers. Every construct ends with its line, so
// no state is carried from one line to the next.
#pragma once

#include <cstdint>

#include "highlight/EditHighlighter.h"
#include "highlight/KeywordTable.h"
#include "highlight/LanguageHighlighter.h"

namespace quill {

class TVBScriptHighlighter : public TLanguageHighlighter<TVBScriptHighlighter> {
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
  };

  TVBScriptHighlighter();

  const TCharSet& IdentifierChars() const override;
  std::string LanguageName() const override { return ClassLanguageName(); }
  static std::string ClassLanguageName() { return "MS VBScript"; }
  bool AtLineEnd() const override { return fTokenID == Null; }
  THighlighterAttributes* TokenAttribute() const override;
  int TokenKind() const override { return fTokenID; }
  bool IsLanguageKeyword(std::string_view word) const override;
  void NextToken() override;
  std::string_view TokenKindName(int kind) const override;

  THighlighterAttributes* CommentAttri() const { return fCommentAttri; }
  THighlighterAttributes* IdentifierAttri() const { return fIdentifierAttri; }
  THighlighterAttributes* KeyAttri() const { return fKeyAttri; }
  THighlighterAttributes* NumberAttri() const { return fNumberAttri; }
  THighlighterAttributes* SpaceAttri() const { return fSpaceAttri; }
  THighlighterAttributes* StringAttri() const { return fStringAttri; }
  THighlighterAttributes* SymbolAttri() const { return fSymbolAttri; }

  // The per-source letter tables of the keyword scheme.
  static const TLetterTables& Tables();
  // The word's hash as keyword recognition computes it (and its compared length, the whole
  // run of word characters).
  static int32_t KeywordHash(const char* word, int length, int& comparedLength);

 private:
  using Proc = void (TVBScriptHighlighter::*)();

  int KeywordKind(int wordStart);

  // Character dispatch routines.
  void NullProc();
  void SpaceProc();
  void LFProc();
  void CRProc();
  void IdentProc();       // A..Z _ a..z
  void NumberProc();      // 0..9
  void StringProc();      // "
  void DateProc();        // #
  void ApostropheProc();  // '
  void LowerProc();       // <
  void GreaterProc();     // >
  void SymbolProc();
  void OtherProc();  // characters without a rule

  THighlighterAttributes* fCommentAttri;
  THighlighterAttributes* fIdentifierAttri;
  THighlighterAttributes* fKeyAttri;
  THighlighterAttributes* fNumberAttri;
  THighlighterAttributes* fSpaceAttri;
  THighlighterAttributes* fStringAttri;
  THighlighterAttributes* fSymbolAttri;

  int fTokenID = Null;
  int fToIdent = 0;
  int fStringLen = 0;
  Proc fProcTable[256];
  TKeywordTable fKeywords;
};

}  // namespace quill
