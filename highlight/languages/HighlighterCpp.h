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
  bool AtLineEnd() const override { return tokenID_ == Null; }
  uint32_t LineEndState() const override { return state_; }
  THighlighterAttributes* TokenAttribute() const override;
  // AttributeNumber(TokenAttribute()) from a table by kind, for ScanLine.
  int TokenAttributeNumber() const;
  int TokenKind() const override;
  bool IsLanguageKeyword(std::string_view word) const override;
  void NextToken() override;
  void RestoreState(uint32_t state) override { state_ = static_cast<uint8_t>(state & 0xFF); }
  void ResetState() override { state_ = InCode; }
  std::string_view TokenKindName(int kind) const override;

  THighlighterAttributes* AsmAttri() const { return asmAttri_; }
  THighlighterAttributes* CommentAttri() const { return commentAttri_; }
  THighlighterAttributes* DirecAttri() const { return direcAttri_; }
  THighlighterAttributes* IdentifierAttri() const { return identifierAttri_; }
  THighlighterAttributes* InvalidAttri() const { return invalidAttri_; }
  THighlighterAttributes* KeyAttri() const { return keyAttri_; }
  THighlighterAttributes* NumberAttri() const { return numberAttri_; }
  THighlighterAttributes* FloatAttri() const { return floatAttri_; }
  THighlighterAttributes* HexAttri() const { return hexAttri_; }
  THighlighterAttributes* OctalAttri() const { return octalAttri_; }
  THighlighterAttributes* SpaceAttri() const { return spaceAttri_; }
  THighlighterAttributes* StringAttri() const { return stringAttri_; }
  THighlighterAttributes* CharAttri() const { return charAttri_; }
  THighlighterAttributes* SymbolAttri() const { return symbolAttri_; }

  // The letter tables of the letter-sum scheme: word characters and letter values.
  static const TLetterTables& Tables();
  // The word's letter sum in that scheme (and its compared length). The scanner itself tells
  // keywords by a table keyed on a word's length and bytes, which needs no sum.
  static int32_t KeywordHash(const char* word, int& comparedLength);

 private:
  // The token that starts at the scan position in code, chosen by its first character.
  void CodeToken();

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

  THighlighterAttributes* asmAttri_;
  THighlighterAttributes* commentAttri_;
  THighlighterAttributes* identifierAttri_;
  THighlighterAttributes* invalidAttri_;
  THighlighterAttributes* keyAttri_;
  THighlighterAttributes* numberAttri_;
  THighlighterAttributes* charAttri_;
  THighlighterAttributes* floatAttri_;
  THighlighterAttributes* hexAttri_;
  THighlighterAttributes* octalAttri_;
  std::array<THighlighterAttributes*, kKindCount> kindAttri_{};
  std::array<int, kKindCount> kindNumber_{};  // the numbers of kindAttri_ (all added by then)
  THighlighterAttributes* spaceAttri_;
  THighlighterAttributes* stringAttri_;
  THighlighterAttributes* symbolAttri_;
  THighlighterAttributes* direcAttri_;

  int tokenID_ = Null;
  uint8_t state_ = InCode;
  bool asmStart_ = false;
};

}  // namespace quill
