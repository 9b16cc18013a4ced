// INI files: "[section]" headers, "key=value" lines, ";" comment lines, quoted strings and
// numbers. Section headers, comments and key names count only in the first column; nothing
// carries over from one line to the next.
#pragma once

#include "highlight/EditHighlighter.h"
#include "highlight/languages/ScanRoutines.h"

namespace quill {

class TIniHighlighter : public TScanRoutines<TIniHighlighter> {
 public:
  enum TokenKindOrdinal : int {
    Comment = 0,
    Text = 1,
    Section = 2,
    KeyName = 3,
    Null = 4,
    Number = 5,
    Space = 6,
    String = 7,
    Symbol = 8,
    Unknown = 9,
  };

  TIniHighlighter();

  std::string SampleText() const override;
  std::string LanguageName() const override { return ClassLanguageName(); }
  static std::string ClassLanguageName() { return "INI file"; }
  THighlighterAttributes* TokenAttribute() const override;
  void NextToken() override;
  std::string_view TokenKindName(int kind) const override;

  THighlighterAttributes* CommentAttri() const { return commentAttri_; }
  THighlighterAttributes* TextAttri() const { return textAttri_; }
  THighlighterAttributes* SectionAttri() const { return sectionAttri_; }
  THighlighterAttributes* KeyAttri() const { return keyAttri_; }
  THighlighterAttributes* NumberAttri() const { return numberAttri_; }
  THighlighterAttributes* SpaceAttri() const { return spaceAttri_; }
  THighlighterAttributes* StringAttri() const { return stringAttri_; }
  THighlighterAttributes* SymbolAttri() const { return symbolAttri_; }

 private:
  // Character dispatch routines.
  void SectionOpenProc();  // [
  void SemiColonProc();    // ;
  void EqualProc();        // =
  void NumberProc();       // 0..9
  void TextProc();         // everything else

  void KeyNameProc();

  THighlighterAttributes* commentAttri_;
  THighlighterAttributes* textAttri_;
  THighlighterAttributes* sectionAttri_;
  THighlighterAttributes* keyAttri_;
  THighlighterAttributes* numberAttri_;
  THighlighterAttributes* spaceAttri_;
  THighlighterAttributes* stringAttri_;
  THighlighterAttributes* symbolAttri_;
};

}  // namespace quill
