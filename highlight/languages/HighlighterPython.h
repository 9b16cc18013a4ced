// Python: the reserved words (and a few built-in names), "#" comments, strings in single and
// double quotes, triple-quoted strings that run over several lines, numbers, "$" hexadecimal
// numbers and the operator symbols.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "highlight/EditHighlighter.h"
#include "highlight/KeywordTable.h"
#include "highlight/languages/CaseBlindSlotLookup.h"
#include "highlight/languages/PlainTokenKinds.h"

namespace quill {

class TPythonHighlighter : public TCaseBlindSlotHighlighter<TPythonHighlighter> {
 public:
  using enum TPlainTokenKinds::Kind;
  // 0 and 1 are never produced and are scanned like InCode.
  enum State : uint8_t {
    InCode = 2,
    InTripleSingleQuoted = 3,
    InTripleDoubleQuoted = 4,
  };

  static constexpr int kSlotCount = 102;

  TPythonHighlighter();

  std::string LanguageName() const override { return ClassLanguageName(); }
  static std::string ClassLanguageName() { return "Python"; }
  uint32_t LineEndState() const override { return state_; }
  THighlighterAttributes* TokenAttribute() const override;
  void NextToken() override;
  void RestoreState(uint32_t state) override { state_ = static_cast<uint8_t>(state & 0xFF); }
  void ResetState() override { state_ = InCode; }
  std::string_view TokenKindName(int kind) const override;

  THighlighterAttributes* CommentAttri() const { return commentAttri_; }
  THighlighterAttributes* IdentifierAttri() const { return identifierAttri_; }
  THighlighterAttributes* KeyAttri() const { return keyAttri_; }
  THighlighterAttributes* NumberAttri() const { return numberAttri_; }
  THighlighterAttributes* SpaceAttri() const { return spaceAttri_; }
  THighlighterAttributes* StringAttri() const { return stringAttri_; }
  THighlighterAttributes* SymbolAttri() const { return symbolAttri_; }

  // The per-source letter tables of the keyword scheme.
  static const TLetterTables& Tables();
  // The keywords with the slot each is tested in.
  static std::span<const SlotKeyword> Keywords();

 private:
  // Character dispatch routines.
  void IdentProc();        // A..Z _ a..z
  void NumberProc();       // 0..9
  void HexProc();          // $
  void CommentProc();      // #
  void DoubleQuoteProc();  // "
  void SingleQuoteProc();  // '
  void PointProc();        // .
  void LowerProc();        // <
  void GreaterProc();      // >

  void StringProc(unsigned char quote);
  // The rest of a triple-quoted string that began on an earlier line.
  void TripleStringEndProc(unsigned char quote);
  bool TripleAt(int pos, unsigned char quote) const {
    return CharAt(pos) == quote && CharAt(pos + 1) == quote && CharAt(pos + 2) == quote;
  }
  bool AtLineBreak(int pos) const {
    unsigned char c = CharAt(pos);
    return c == 10 || c == 13 || AtEnd(pos);
  }

  THighlighterAttributes* commentAttri_;
  THighlighterAttributes* identifierAttri_;
  THighlighterAttributes* keyAttri_;
  THighlighterAttributes* numberAttri_;
  THighlighterAttributes* spaceAttri_;
  THighlighterAttributes* stringAttri_;
  THighlighterAttributes* symbolAttri_;

  uint8_t state_ = InCode;
};

}  // namespace quill
