// What the Visual Basic and VBScript highlighters have in common: the token kinds and
// attributes, words looked up by their letter sum with the case ignored, comments after a
// single quote, strings, date literals between "#" signs, numbers and the symbols. Every
// construct ends with its line, so no state is carried from one line to the next.
//
// `Derived` provides:
//   static constexpr int kSlotCount;    the number of keyword slots
//   static constexpr int kKindCount;    how many token kinds it names
//   static constexpr int kOtherKind;    the kind of a character without a rule
//   static const TLetterTables& Tables();
//   static const TWordValues& WordSums();          the values its letter sum adds
//   static std::span<const char* const> Keywords(); its keywords, each one yields Key
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "highlight/AsciiCase.h"
#include "highlight/EditHighlighter.h"
#include "highlight/KeywordTable.h"
#include "highlight/LanguageHighlighter.h"

namespace quill {

template <class Derived>
class TBasicHighlighter : public TLanguageHighlighter<Derived> {
  using Base = TLanguageHighlighter<Derived>;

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

  const TCharSet& IdentifierChars() const override {
    static const TCharSet set = Latin1WordChars("_");
    return set;
  }
  bool AtLineEnd() const override { return fTokenID == Null; }
  THighlighterAttributes* TokenAttribute() const override {
    switch (fTokenID) {
      case Comment:
        return fCommentAttri;
      case Identifier:
        return fIdentifierAttri;
      case Key:
        return fKeyAttri;
      case Number:
        return fNumberAttri;
      case Space:
        return fSpaceAttri;
      case String:
        return fStringAttri;
      case Symbol:
        return fSymbolAttri;
      default:  // a character without a rule looks like an identifier
        return fTokenID == Derived::kOtherKind ? fIdentifierAttri : nullptr;
    }
  }
  int TokenKind() const override { return fTokenID; }
  std::string_view TokenKindName(int kind) const override {
    static constexpr std::string_view kNames[] = {
        "Comment", "Identifier", "Key", "Null", "Number", "Space", "String", "Symbol", "Unknown"};
    static_assert(Derived::kKindCount <= static_cast<int>(std::size(kNames)));
    return kind >= 0 && kind < Derived::kKindCount ? kNames[kind] : "?";
  }
  bool IsLanguageKeyword(std::string_view word) const override {
    for (const char* k : Derived::Keywords())
      if (SameIgnoringCase(k, word)) return true;
    return false;
  }
  void NextToken() override {
    fTokenPos = fRun;
    (static_cast<Derived*>(this)->*fProcTable[CharAt(fRun)])();
  }

  THighlighterAttributes* CommentAttri() const { return fCommentAttri; }
  THighlighterAttributes* IdentifierAttri() const { return fIdentifierAttri; }
  THighlighterAttributes* KeyAttri() const { return fKeyAttri; }
  THighlighterAttributes* NumberAttri() const { return fNumberAttri; }
  THighlighterAttributes* SpaceAttri() const { return fSpaceAttri; }
  THighlighterAttributes* StringAttri() const { return fStringAttri; }
  THighlighterAttributes* SymbolAttri() const { return fSymbolAttri; }

  // The word's hash as keyword recognition computes it (and its compared length, the whole
  // run of word characters).
  static int32_t KeywordHash(const char* word, int length, int& comparedLength) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(word);
    const TWordValues& values = Derived::WordSums();
    int32_t hash = 0;
    int i = 0;
    while (i < length) {
      int v = values[p[i]];
      if (v < 0) break;
      hash += v;
      ++i;
    }
    comparedLength = i;
    return hash;
  }

 protected:
  using Proc = void (Derived::*)();
  using Base::AddAttribute;
  using Base::AtEnd;
  using Base::BindAttributes;
  using Base::CharAt;
  using Base::fLine;
  using Base::fRun;
  using Base::fTokenPos;
  using Base::LineLength;
  using Base::SetAttributeRoles;

  // The attributes, the keywords and the dispatch of every character.
  TBasicHighlighter() : fKeywords(Derived::kSlotCount, Identifier) {
    fCommentAttri = AddAttribute("Comment");
    fCommentAttri->SetStyle(fsItalic);
    fIdentifierAttri = AddAttribute("Identifier");
    fKeyAttri = AddAttribute("Reserved word");
    fKeyAttri->SetStyle(fsBold);
    fNumberAttri = AddAttribute("Number");
    fSpaceAttri = AddAttribute("Space");
    fStringAttri = AddAttribute("String");
    fSymbolAttri = AddAttribute("Symbol");
    BindAttributes();
    SetAttributeRoles({.comment = fCommentAttri,
                       .identifier = fIdentifierAttri,
                       .keyword = fKeyAttri,
                       .string = fStringAttri,
                       .whitespace = fSpaceAttri,
                       .symbol = fSymbolAttri});

    for (const char* k : Derived::Keywords()) {
      std::string_view w(k);
      int len = 0;
      fKeywords.Add(KeywordHash(k, static_cast<int>(w.size()), len), w, Key);
    }

    for (int c = 0; c < 256; ++c) {
      Proc p = &TBasicHighlighter::OtherProc;  // ! $ % ? @ [ \ ] ` | ~ and 127..255
      if (c == 0)
        p = &TBasicHighlighter::NullProc;
      else if (c == 10)
        p = &TBasicHighlighter::LFProc;
      else if (c == 13)
        p = &TBasicHighlighter::CRProc;
      else if (c <= 32)
        p = &TBasicHighlighter::SpaceProc;
      else if (IsLetter(c) || c == '_')
        p = &TBasicHighlighter::IdentProc;
      else if (IsDigit(c))
        p = &TBasicHighlighter::NumberProc;
      else if (c == '"')
        p = &TBasicHighlighter::StringProc;
      else if (c == '#')
        p = &TBasicHighlighter::DateProc;
      else if (c == '\'')
        p = &TBasicHighlighter::ApostropheProc;
      else if (c == '<')
        p = &TBasicHighlighter::LowerProc;
      else if (c == '>')
        p = &TBasicHighlighter::GreaterProc;
      else if (std::string_view("&()*+,-./:;=^{}").find(static_cast<char>(c)) !=
               std::string_view::npos)
        p = &TBasicHighlighter::SymbolProc;
      fProcTable[c] = p;
    }
  }

  int KeywordKind(int wordStart) {
    fToIdent = wordStart;
    const char* word = fLine.data() + wordStart;
    int32_t h = KeywordHash(word, LineLength() - wordStart, fStringLen);
    if (h < 0 || h >= Derived::kSlotCount) return Identifier;
    const TKeywordEntry* e = fKeywords.Find(h, word, fStringLen, TKeywordCompare::Value,
                                            Derived::Tables().LetterValues.data());
    return e ? e->kind : fKeywords.DefaultKind();
  }

  void NullProc() {
    if (AtEnd(fRun)) {
      fTokenID = Null;  // the position stays
      return;
    }
    // A NUL byte inside a line is no line end: it is a character without a rule.
    OtherProc();
  }
  void SpaceProc() {
    fTokenID = Space;
    ++fRun;
    const int len = LineLength();
    while (fRun < len) {
      unsigned char c = static_cast<unsigned char>(fLine[fRun]);
      if (c == 0 || c == 10 || c == 13 || c > 32) break;
      ++fRun;
    }
  }
  void LFProc() {
    fTokenID = Space;
    ++fRun;
  }
  void CRProc() {
    fTokenID = Space;
    ++fRun;
    if (CharAt(fRun) == 10) ++fRun;
  }
  void IdentProc() {
    fTokenID = KeywordKind(fRun);
    if (fTokenID == Comment) {  // a keyword that opens a comment ("rem" in Visual Basic)
      fRun = LineLength();
      return;
    }
    fRun += fStringLen;  // the hash took the whole word
  }
  void NumberProc() {
    fTokenID = Number;
    ++fRun;
    for (;;) {
      unsigned char c = CharAt(fRun);
      if (!(IsDigit(c) || c == '.' || c == 'E' || c == 'e')) break;
      ++fRun;
    }
  }
  // A doubled quote ends one String token and starts the next one, so the text stays in the
  // string colour throughout without the scanner knowing about doubling.
  void StringProc() {
    fTokenID = String;
    if (CharAt(fRun + 1) == '"' && CharAt(fRun + 2) == '"') fRun += 2;
    for (;;) {
      unsigned char c = CharAt(fRun);
      if (AtEnd(fRun) || c == 10 || c == 13) break;
      ++fRun;
      if (CharAt(fRun) == '"' && !AtEnd(fRun)) break;
    }
    if (!AtEnd(fRun)) ++fRun;
  }
  void DateProc() {
    fTokenID = String;
    ++fRun;
    const int len = LineLength();
    while (fRun < len) {
      if (fLine[fRun++] == '#') return;
    }
  }
  void ApostropheProc() {
    fTokenID = Comment;
    fRun = LineLength();
  }
  void LowerProc() {
    fTokenID = Symbol;
    ++fRun;
    unsigned char c = CharAt(fRun);
    if (c == '=' || c == '>') ++fRun;
  }
  void GreaterProc() {
    fTokenID = Symbol;
    ++fRun;
    if (CharAt(fRun) == '=') ++fRun;
  }
  void SymbolProc() {
    fTokenID = Symbol;
    ++fRun;
  }
  void OtherProc() {
    fTokenID = Derived::kOtherKind;
    ++fRun;
  }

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

 private:
  static bool IsLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
  static bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
};

}  // namespace quill
