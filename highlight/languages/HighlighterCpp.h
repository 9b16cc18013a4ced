// C and C++: comments, preprocessor lines, strings and characters, five kinds of numbers,
// keywords (with the compiler-specific ones), symbols, and inline assembler sections.
#pragma once

#include <array>
#include <cstdint>

#include "highlight/EditHighlighter.h"
#include "highlight/KeywordTable.h"
#include "highlight/LanguageHighlighter.h"

namespace quill {

class TCppHighlighter final : public TLanguageHighlighter<TCppHighlighter> {
 public:
  enum TokenKindOrdinal : int {
    Asm = 0,
    Comment = 1,
    Directive = 2,
    Identifier = 3,
    Key = 4,
    Null = 5,
    Number = 6,
    Space = 7,
    String = 8,
    Symbol = 9,
    Unknown = 10,
    Char = 11,
    Float = 12,
    Hex = 13,
    Octal = 14,
  };
  static constexpr int kKindCount = 15;
  enum State : uint8_t {
    InCode = 0,
    InComment = 1,
    InAsmComment = 2,
    InAsmBlockComment = 3,
    InAsm = 4,
    InAsmBlock = 5,
    InDirectiveComment = 7,
    InMultiLineString = 10,
    InMultiLineDirective = 11,
  };

  TCppHighlighter();

  const TCharSet& IdentifierChars() const override;
  std::string LanguageName() const override { return ClassLanguageName(); }
  static std::string ClassLanguageName() { return "C++"; }
  bool AtLineEnd() const override { return fTokenID == Null; }
  uint32_t LineEndState() const override { return fState; }
  THighlighterAttributes* TokenAttribute() const override;
  int TokenKind() const override;
  bool IsLanguageKeyword(std::string_view word) const override;
  void NextToken() override;
  void RestoreState(uint32_t state) override { fState = static_cast<uint8_t>(state & 0xFF); }
  void ResetState() override { fState = InCode; }
  std::string_view TokenKindName(int kind) const override;

  THighlighterAttributes* AsmAttri() const { return fAsmAttri; }
  THighlighterAttributes* CommentAttri() const { return fCommentAttri; }
  THighlighterAttributes* DirecAttri() const { return fDirecAttri; }
  THighlighterAttributes* IdentifierAttri() const { return fIdentifierAttri; }
  THighlighterAttributes* InvalidAttri() const { return fInvalidAttri; }
  THighlighterAttributes* KeyAttri() const { return fKeyAttri; }
  THighlighterAttributes* NumberAttri() const { return fNumberAttri; }
  THighlighterAttributes* FloatAttri() const { return fFloatAttri; }
  THighlighterAttributes* HexAttri() const { return fHexAttri; }
  THighlighterAttributes* OctalAttri() const { return fOctalAttri; }
  THighlighterAttributes* SpaceAttri() const { return fSpaceAttri; }
  THighlighterAttributes* StringAttri() const { return fStringAttri; }
  THighlighterAttributes* CharAttri() const { return fCharAttri; }
  THighlighterAttributes* SymbolAttri() const { return fSymbolAttri; }

  // The per-source letter tables of the keyword scheme.
  static const TLetterTables& Tables();
  // The word's hash as keyword recognition computes it (and its compared length).
  static int32_t KeywordHash(const char* word, int& comparedLength);

 private:
  using Proc = void (TCppHighlighter::*)();

  int KeywordKind(int wordStart);
  int RawAttributeKind() const;

  // Character dispatch routines.
  void NullProc();
  void LineBreakProc();
  void SpaceProc();
  void UnknownProc();
  void SingleSymbolProc();
  void NotSymbolProc();   // !
  void StringProc();      // "
  void DirectiveProc();   // #
  void ModSymbolProc();   // %
  void AndSymbolProc();   // &
  void CharProc();        // '
  void StarProc();        // *
  void PlusProc();        // +
  void MinusProc();       // -
  void PointProc();       // .
  void SlashProc();       // /
  void NumberProc();      // 0..9
  void ColonProc();       // :
  void SemiColonProc();   // ;
  void LowerProc();       // <
  void EqualProc();       // =
  void GreaterProc();     // >
  void IdentProc();       // A..Z _ a..z
  void XorProc();         // ^
  void BraceOpenProc();   // {
  void OrProc();          // |
  void BraceCloseProc();  // }

  // State routines.
  void BlockCommentProc();
  void StringEndProc();
  void DirectiveEndProc();

  void ScanNumber(int first);
  void ScanDirectiveBody();
  int FindCommentEnd(int from) const;
  void ScanStringBody();
  // Consumes "c" plus the longest of the `seconds` that follows (each a single character).
  void SymbolWithSecond(std::string_view seconds);

  THighlighterAttributes* fAsmAttri;
  THighlighterAttributes* fCommentAttri;
  THighlighterAttributes* fIdentifierAttri;
  THighlighterAttributes* fInvalidAttri;
  THighlighterAttributes* fKeyAttri;
  THighlighterAttributes* fNumberAttri;
  THighlighterAttributes* fCharAttri;
  THighlighterAttributes* fFloatAttri;
  THighlighterAttributes* fHexAttri;
  THighlighterAttributes* fOctalAttri;
  std::array<THighlighterAttributes*, kKindCount> fKindAttri{};
  THighlighterAttributes* fSpaceAttri;
  THighlighterAttributes* fStringAttri;
  THighlighterAttributes* fSymbolAttri;
  THighlighterAttributes* fDirecAttri;

  int fTokenID = Null;
  uint8_t fState = InCode;
  bool fAsmStart = false;
  int fToIdent = 0;
  int fStringLen = 0;
  Proc fProcTable[256];
  TKeywordTable fKeywords;
};

}  // namespace quill
