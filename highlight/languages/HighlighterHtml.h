// HTML documents: text, tags (brackets, tag names known or unknown, attribute names, values
// and quoted strings), character entity references, comments and ASP sections. Comments, ASP
// sections and tags may span lines; the scanner state carries them across line ends.
#pragma once

#include <cstdint>
#include <span>

#include "highlight/EditHighlighter.h"
#include "highlight/KeywordTable.h"
#include "highlight/LanguageHighlighter.h"

namespace quill {

class THTMLHighlighter : public TLanguageHighlighter<THTMLHighlighter> {
 public:
  enum TokenKindOrdinal : int {
    Ampersand = 0,
    Asp = 1,
    Comment = 2,
    Identifier = 3,
    Key = 4,
    Null = 5,
    Space = 6,
    String = 7,
    Symbol = 8,
    Text = 9,
    UndefKey = 10,
    Value = 11,
  };
  enum State : uint8_t {
    InAmpersand = 0,
    InAsp = 1,
    InComment = 2,
    InTagName = 3,
    InTagBody = 4,
    InText = 5,
    InAttributeValue = 6,
  };

  THTMLHighlighter();

  const TCharSet& IdentifierChars() const override;
  std::string LanguageName() const override { return ClassLanguageName(); }
  static std::string ClassLanguageName() { return "HTML document"; }
  bool AtLineEnd() const override { return tokenID_ == Null; }
  uint32_t LineEndState() const override { return state_; }
  // The entity the text rule stopped on, for the token that follows.
  uint32_t ScanExtra() const override { return static_cast<uint32_t>(matchedEntity_ + 1); }
  void RestoreScanExtra(uint32_t extra) override { matchedEntity_ = static_cast<int>(extra) - 1; }
  THighlighterAttributes* TokenAttribute() const override;
  int TokenKind() const override { return tokenID_; }
  bool IsLanguageKeyword(std::string_view word) const override;
  void NextToken() override;
  void StartLine(std::string_view line, int lineIndex) override;
  void RestoreState(uint32_t state) override;
  void ResetState() override;
  std::string_view TokenKindName(int kind) const override;

  THighlighterAttributes* ASPAttri() const { return aspAttri_; }
  THighlighterAttributes* CommentAttri() const { return commentAttri_; }
  THighlighterAttributes* IdentifierAttri() const { return identifierAttri_; }
  THighlighterAttributes* KeyAttri() const { return keyAttri_; }
  THighlighterAttributes* SpaceAttri() const { return spaceAttri_; }
  THighlighterAttributes* SymbolAttri() const { return symbolAttri_; }
  THighlighterAttributes* TextAttri() const { return textAttri_; }
  THighlighterAttributes* UndefKeyAttri() const { return undefKeyAttri_; }
  THighlighterAttributes* ValueAttri() const { return valueAttri_; }
  THighlighterAttributes* AndAttri() const { return andAttri_; }

  // The known tag names (opening, closing, and "!DOCTYPE"), as the keyword table holds them.
  static std::span<const char* const> TagNames();
  // The character entities, in the order in which text is matched against them.
  static std::span<const char* const> Entities();
  // The per-source letter values of the tag-name hash.
  static const std::array<int32_t, 256>& LetterValues();
  // The hash of the tag name at `word` (at most `limit` characters) and its length.
  static int32_t KeywordHash(const char* word, int limit, int& comparedLength);

 private:
  // A dispatch entry is a plain function that runs one of the member routines below: the
  // routine is inlined into it, and the call through the table needs no member-pointer step.
  using Proc = void (*)(THTMLHighlighter&);
  template <class, bool (*)(unsigned char)>
  friend struct TTableBlankRoutines;
  template <void (THTMLHighlighter::*Routine)()>
  static void Run(THTMLHighlighter& h) {
    (h.*Routine)();
  }

  int KeywordKind(int wordStart);
  int MatchEntity(int pos) const;
  void Dispatch() { procTable_[CharAt(run_)](*this); }

  // Character dispatch routines.
  void NullProc();
  void StringProc();     // "
  void AmpersandProc();  // &
  void TagOpenProc();    // <
  void EqualsProc();     // =
  void TagCloseProc();   // >
  void WordProc();       // everything else

  // State routines.
  void TextProc();
  void CommentProc();
  void AspProc();
  // Runs to the end of the line, or through a ">" whose `markCount` preceding characters on
  // the line are all `mark` (the end of a comment or an ASP section).
  void SectionProc(int kind, char mark, int markCount);

  THighlighterAttributes* aspAttri_;
  THighlighterAttributes* commentAttri_;
  THighlighterAttributes* identifierAttri_;
  THighlighterAttributes* keyAttri_;
  THighlighterAttributes* spaceAttri_;
  THighlighterAttributes* symbolAttri_;
  THighlighterAttributes* textAttri_;
  THighlighterAttributes* undefKeyAttri_;
  THighlighterAttributes* valueAttri_;
  THighlighterAttributes* andAttri_;

  int tokenID_ = Null;
  uint8_t state_ = InText;
  // The entity the text rule found at the "&" it stopped on; used up by the next step.
  int matchedEntity_ = -1;
  // Start and length of the tag name under test.
  int toIdent_ = 0;
  int stringLen_ = 0;
  Proc procTable_[256];
  TKeywordTable keywords_;
};

}  // namespace quill
