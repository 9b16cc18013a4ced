// INI files: "[section]" headers, "key=value" lines, ";" comment lines, quoted strings and
// numbers. Section headers, comments and key names count only in the first column; nothing
// carries over from one line to the next.
#pragma once

#include "highlight/EditHighlighter.h"
#include "highlight/LanguageHighlighter.h"

namespace quill {

class TIniHighlighter : public TLanguageHighlighter<TIniHighlighter> {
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

  const TCharSet& IdentifierChars() const override;
  std::string SampleText() const override;
  std::string LanguageName() const override { return ClassLanguageName(); }
  static std::string ClassLanguageName() { return "INI file"; }
  bool AtLineEnd() const override { return fTokenID == Null; }
  THighlighterAttributes* TokenAttribute() const override;
  int TokenKind() const override { return fTokenID; }
  void NextToken() override;
  std::string_view TokenKindName(int kind) const override;

  THighlighterAttributes* CommentAttri() const { return fCommentAttri; }
  THighlighterAttributes* TextAttri() const { return fTextAttri; }
  THighlighterAttributes* SectionAttri() const { return fSectionAttri; }
  THighlighterAttributes* KeyAttri() const { return fKeyAttri; }
  THighlighterAttributes* NumberAttri() const { return fNumberAttri; }
  THighlighterAttributes* SpaceAttri() const { return fSpaceAttri; }
  THighlighterAttributes* StringAttri() const { return fStringAttri; }
  THighlighterAttributes* SymbolAttri() const { return fSymbolAttri; }

 private:
  using Proc = void (TIniHighlighter::*)();

  // Character dispatch routines.
  void NullProc();
  void SpaceProc();
  void LFProc();
  void CRProc();
  void SectionOpenProc();  // [
  void SemiColonProc();    // ;
  void EqualProc();        // =
  void NumberProc();       // 0..9
  void StringProc();       // " '
  void TextProc();         // everything else

  void KeyNameProc();

  THighlighterAttributes* fCommentAttri;
  THighlighterAttributes* fTextAttri;
  THighlighterAttributes* fSectionAttri;
  THighlighterAttributes* fKeyAttri;
  THighlighterAttributes* fNumberAttri;
  THighlighterAttributes* fSpaceAttri;
  THighlighterAttributes* fStringAttri;
  THighlighterAttributes* fSymbolAttri;

  int fTokenID = Null;
  Proc fProcTable[256];
};

}  // namespace quill
