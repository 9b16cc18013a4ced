// MS-DOS batch files: the command and keyword words (in any letter case), "REM" and "::"
// comments, "%" parameters and numbers. Every line is scanned on its own.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "highlight/EditHighlighter.h"
#include "highlight/KeywordTable.h"
#include "highlight/languages/CaseBlindSlotLookup.h"

namespace quill {

class TBatHighlighter : public TCaseBlindSlotHighlighter<TBatHighlighter> {
 public:
  enum TokenKindOrdinal : int {
    Comment = 0,
    Identifier = 1,
    Key = 2,
    Null = 3,
    Number = 4,
    Space = 5,
    Unknown = 6,
    Variable = 7,
  };

  static constexpr int kSlotCount = 131;

  TBatHighlighter();

  std::string LanguageName() const override { return ClassLanguageName(); }
  static std::string ClassLanguageName() { return "MS-DOS batch language"; }
  THighlighterAttributes* TokenAttribute() const override;
  void NextToken() override;
  std::string_view TokenKindName(int kind) const override;

  THighlighterAttributes* CommentAttri() const { return commentAttri_; }
  THighlighterAttributes* IdentifierAttri() const { return identifierAttri_; }
  THighlighterAttributes* KeyAttri() const { return keyAttri_; }
  THighlighterAttributes* NumberAttri() const { return numberAttri_; }
  THighlighterAttributes* SpaceAttri() const { return spaceAttri_; }
  THighlighterAttributes* VariableAttri() const { return variableAttri_; }

  // The per-source letter tables of the keyword scheme.
  static const TLetterTables& Tables();
  // The keywords with the slot each is tested in.
  static std::span<const SlotKeyword> Keywords();

 private:
  // Character dispatch routines.
  void IdentProc();     // A..Z _ a..z
  void RemProc();       // R r
  void NumberProc();    // 0..9
  void VariableProc();  // %
  void ColonProc();     // :

  THighlighterAttributes* commentAttri_;
  THighlighterAttributes* identifierAttri_;
  THighlighterAttributes* keyAttri_;
  THighlighterAttributes* numberAttri_;
  THighlighterAttributes* spaceAttri_;
  THighlighterAttributes* variableAttri_;
};

}  // namespace quill
