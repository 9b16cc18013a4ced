// x86 assembly: instruction mnemonics (x87, MMX and 3DNow! included) as reserved words, ";",
// "#" and "//" comments, quoted strings and numbers with hexadecimal digits and an "h" suffix.
// Registers, directives and operand words are plain identifiers. Nothing carries over from one
// line to the next.
#pragma once

#include <cstdint>
#include <string_view>

#include "highlight/EditHighlighter.h"
#include "highlight/HighlighterHashEntries.h"
#include "highlight/languages/PlainTokenKinds.h"
#include "highlight/languages/ScanRoutines.h"

namespace quill {

class TAsmHighlighter : public TScanRoutines<TAsmHighlighter> {
 public:
  using enum TPlainTokenKinds::Kind;

  TAsmHighlighter();
  ~TAsmHighlighter() override;

  const TCharSet& IdentifierChars() const override;
  std::string SampleText() const override;
  bool DefaultFilterStored() const override;
  std::string LanguageName() const override { return ClassLanguageName(); }
  static std::string ClassLanguageName() { return "x86 assembly language"; }
  THighlighterAttributes* TokenAttribute() const override;
  void NextToken() override;
  std::string_view TokenKindName(int kind) const override;

  THighlighterAttributes* CommentAttri() const { return commentAttri_; }
  THighlighterAttributes* IdentifierAttri() const { return identifierAttri_; }
  THighlighterAttributes* KeyAttri() const { return keyAttri_; }
  THighlighterAttributes* NumberAttri() const { return numberAttri_; }
  THighlighterAttributes* SpaceAttri() const { return spaceAttri_; }
  THighlighterAttributes* StringAttri() const { return stringAttri_; }
  THighlighterAttributes* SymbolAttri() const { return symbolAttri_; }

  // The mnemonics, one comma-separated string as the keyword list is loaded from.
  static std::string_view KeywordList();
  // The bucket of the word at `word` (h = 7 h + value over its identifier characters, low
  // 10 bits) and the number of characters it took.
  static int KeywordHash(const char* word, int& length);
  const THashEntryList& Keywords() const { return keywords_; }

 private:
  void AddKeyword(std::string_view word, int kind);

  // Character dispatch routines.
  void IdentProc();      // A..Z a..z _
  void NumberProc();     // 0..9
  void CommentProc();    // ; #
  void SlashProc();      // /
  void LowerProc();      // <
  void GreaterProc();    // >
  void SymbolProc();     // & ( ) * + - . : = ^ { }
  void IdentCharProc();  // every other byte: a one-character identifier

  THashEntryList keywords_;
  THighlighterAttributes* commentAttri_;
  THighlighterAttributes* identifierAttri_;
  THighlighterAttributes* keyAttri_;
  THighlighterAttributes* numberAttri_;
  THighlighterAttributes* spaceAttri_;
  THighlighterAttributes* stringAttri_;
  THighlighterAttributes* symbolAttri_;

  const char* toIdent_ = nullptr;  // and its first character
};

}  // namespace quill
