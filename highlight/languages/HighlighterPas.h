// Pascal in the Delphi dialects: reserved words (some only in a given dialect, in package
// sources, or inside property declarations and exports clauses), brace and "(*" comments,
// compiler directives, strings, character codes, decimal, floating-point and hexadecimal
// numbers, and the text of inline assembler blocks.
#pragma once

#include <cstdint>

#include "highlight/EditHighlighter.h"
#include "highlight/KeywordTable.h"
#include "highlight/LanguageHighlighter.h"

namespace quill {

// The Delphi dialects, oldest first.
enum class TDelphiVersion : uint8_t {
  dvDelphi1,
  dvDelphi2,
  dvDelphi3,
  dvDelphi4,
  dvDelphi5,
  dvDelphi6,
};

class TPasHighlighter : public TLanguageHighlighter<TPasHighlighter> {
 public:
  enum TokenKindOrdinal : int {
    Asm = 0,
    Comment = 1,
    Identifier = 2,
    Key = 3,
    Null = 4,
    Number = 5,
    Space = 6,
    String = 7,
    Symbol = 8,
    Unknown = 9,
    Float = 10,
    Hex = 11,
    Directive = 12,
    Char = 13,
  };
  // Kept in one byte; 0 is never used, and ordinary code is InCode.
  enum State : uint8_t {
    InParenComment = 1,
    InParenCommentAsm = 2,
    InAsm = 3,
    InBraceComment = 4,
    InBraceCommentAsm = 5,
    InProperty = 6,
    InExports = 7,
    InCode = 8,
  };

  TPasHighlighter();

  const TCharSet& IdentifierChars() const override;
  std::string LanguageName() const override { return ClassLanguageName(); }
  static std::string ClassLanguageName() { return "ObjectPascal"; }
  bool AtLineEnd() const override { return tokenID_ == Null; }
  uint32_t LineEndState() const override { return state_; }
  THighlighterAttributes* TokenAttribute() const override;
  int TokenKind() const override;
  bool IsLanguageKeyword(std::string_view word) const override;
  void NextToken() override;
  void RestoreState(uint32_t state) override { state_ = static_cast<uint8_t>(state & 0xFF); }
  void ResetState() override { state_ = InCode; }
  std::string_view TokenKindName(int kind) const override;
  std::vector<std::string> PropertyNames() const override;
  std::string PropertyValue(std::string_view name) const override;
  std::string SetProperty(std::string_view name, std::string_view value) override;

  // Which dialect-dependent keywords are recognised and whether "//" opens a comment (from
  // dvDelphi2 on). Also maintains D4syntax, and switches package keywords off below
  // dvDelphi3, where packages do not exist.
  TDelphiVersion DelphiVersion() const { return delphiVersion_; }
  void SetDelphiVersion(TDelphiVersion version);
  // While true, "package", "contains" and "requires" are keywords. Asking for them below
  // dvDelphi3 raises the dialect to dvDelphi3.
  bool PackageSource() const { return packageSource_; }
  void SetPackageSource(bool value);
  // Whether the dialect is dvDelphi4 or later, as SetDelphiVersion last recorded it. Writing
  // it changes nothing; it plays no part in scanning.
  bool D4syntax() const { return d4syntax_; }
  void SetD4syntax(bool) {}

  THighlighterAttributes* AsmAttri() const { return asmAttri_; }
  THighlighterAttributes* CommentAttri() const { return commentAttri_; }
  THighlighterAttributes* DirectiveAttri() const { return directiveAttri_; }
  THighlighterAttributes* IdentifierAttri() const { return identifierAttri_; }
  THighlighterAttributes* KeyAttri() const { return keyAttri_; }
  THighlighterAttributes* NumberAttri() const { return numberAttri_; }
  THighlighterAttributes* FloatAttri() const { return floatAttri_; }
  THighlighterAttributes* HexAttri() const { return hexAttri_; }
  THighlighterAttributes* SpaceAttri() const { return spaceAttri_; }
  THighlighterAttributes* StringAttri() const { return stringAttri_; }
  THighlighterAttributes* CharAttri() const { return charAttri_; }
  THighlighterAttributes* SymbolAttri() const { return symbolAttri_; }

  // The per-source letter tables of the keyword scheme.
  static const TLetterTables& Tables();
  // The word's hash as keyword recognition computes it: the sum over its leading letters;
  // the compared length is that run, plus one when a digit or "_" follows it.
  static int32_t KeywordHash(const char* word, int length, int& comparedLength);

 private:
  using Proc = void (TPasHighlighter::*)();

  int KeywordKind(int wordStart);
  bool ConditionHolds(int condition) const;

  // Character dispatch routines.
  void NullProc();
  void SpaceProc();
  void LFProc();
  void CRProc();
  void IdentProc();
  void NumberProc();
  void HexProc();           // $
  void CharCodeProc();      // #
  void StringProc();        // '
  void BraceOpenProc();     // {
  void RoundOpenProc();     // (
  void SlashProc();         // /
  void PointProc();         // .
  void EqualFollowsProc();  // : >
  void LowerProc();         // <
  void AddressOpProc();     // @
  void SemicolonProc();     // ;
  void SymbolProc();
  void UnknownProc();

  // State routines, also entered from "{" and "(*".
  void BraceCommentProc();
  void ParenCommentProc();
  void ParenCommentBody();
  // True when the scan position is at the line end or at a line-break byte, which a comment
  // leaves to the character dispatch.
  bool AtBreak() const {
    unsigned char c = CharAt(run_);
    return AtEnd(run_) || c == 10 || c == 13;
  }

  THighlighterAttributes* asmAttri_;
  THighlighterAttributes* commentAttri_;
  THighlighterAttributes* directiveAttri_;
  THighlighterAttributes* identifierAttri_;
  THighlighterAttributes* keyAttri_;
  THighlighterAttributes* numberAttri_;
  THighlighterAttributes* floatAttri_;
  THighlighterAttributes* hexAttri_;
  THighlighterAttributes* spaceAttri_;
  THighlighterAttributes* stringAttri_;
  THighlighterAttributes* charAttri_;
  THighlighterAttributes* symbolAttri_;

  int tokenID_ = Null;
  uint8_t state_ = InCode;
  bool asmStart_ = false;
  bool d4syntax_ = true;
  TDelphiVersion delphiVersion_ = TDelphiVersion::dvDelphi6;
  bool packageSource_ = true;
  int toIdent_ = 0;
  int stringLen_ = 0;
  Proc procTable_[256];
  TKeywordTable keywords_;
};

}  // namespace quill
