// What the Fortran and FoxPro highlighters have in common: the same token kinds and
// attributes, words looked up by their letter sum with the case ignored, "*" comment lines,
// quoted strings that never leave their line, numbers, the dotted operator words (".EQ.",
// ".T." ...) and the comparison symbols. Nothing carries over from one line to the next.
//
// `Derived` provides, besides its own dispatch routines:
//   static constexpr int kSlotCount;                        the number of keyword slots
//   static const TLetterTables& Tables();                   its letter tables
//   static const TWordValues& WordSums();                   the values its letter sum adds
//   static std::span<const std::string_view> DottedWords(); the operator words, in the order
//                                                           they are tried, in upper case
#pragma once

#include <span>
#include <string_view>

#include "highlight/EditHighlighter.h"
#include "highlight/KeywordTable.h"
#include "highlight/LanguageHighlighter.h"

namespace quill {

template <class Derived>
class TDottedWordHighlighter : public TLanguageHighlighter<Derived> {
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
    Unknown = 8,
  };

  // One reserved word and the keyword slot it is tested in.
  struct TSlotKeyword {
    int slot;
    const char* word;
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
      case Unknown:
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
      default:
        return nullptr;
    }
  }
  int TokenKind() const override { return fTokenID; }
  std::string_view TokenKindName(int kind) const override {
    static constexpr std::string_view kNames[] = {
        "Comment", "Identifier", "Key", "Null", "Number", "Space", "String", "Symbol", "Unknown"};
    return kind >= 0 && kind < static_cast<int>(std::size(kNames)) ? kNames[kind] : "?";
  }
  void NextToken() override {
    fTokenPos = fRun;
    // Words, one-character symbols and blanks are most tokens.
    this->template RunProc<&TDottedWordHighlighter::IdentProc, &TDottedWordHighlighter::SymbolProc,
                           &TDottedWordHighlighter::SpaceProc>(fProcTable[CharAt(fRun)]);
  }

  THighlighterAttributes* CommentAttri() const { return fCommentAttri; }
  THighlighterAttributes* IdentifierAttri() const { return fIdentifierAttri; }
  THighlighterAttributes* KeyAttri() const { return fKeyAttri; }
  THighlighterAttributes* NumberAttri() const { return fNumberAttri; }
  THighlighterAttributes* SpaceAttri() const { return fSpaceAttri; }
  THighlighterAttributes* StringAttri() const { return fStringAttri; }
  THighlighterAttributes* SymbolAttri() const { return fSymbolAttri; }

 protected:
  using Proc = void (Derived::*)();
  using Base::AddAttribute;
  using Base::BindAttributes;
  using Base::CharAt;
  using Base::fLine;
  using Base::fRun;
  using Base::fTokenPos;
  using Base::LineBreakFrom;
  using Base::LineLength;
  using Base::SetAttributeRoles;

  // The attributes, the keyword slots and the dispatch of the characters both languages
  // read alike; the language then adds its keywords and its own characters.
  TDottedWordHighlighter() : fKeywordSlots(Derived::kSlotCount, Identifier) {
    fCommentAttri = AddAttribute("Comment");
    fIdentifierAttri = AddAttribute("Identifier");
    fKeyAttri = AddAttribute("Reserved word");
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

    for (int c = 0; c < 256; ++c) {
      Proc p = &TDottedWordHighlighter::UnknownProc;
      if (c == 0)
        p = &TDottedWordHighlighter::NullProc;
      else if (c == 10)
        p = &TDottedWordHighlighter::LFProc;
      else if (c == 13)
        p = &TDottedWordHighlighter::CRProc;
      else if (c <= 32)
        p = &TDottedWordHighlighter::SpaceProc;
      else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_')
        p = &TDottedWordHighlighter::IdentProc;
      else if (c >= '0' && c <= '9')
        p = &TDottedWordHighlighter::NumberProc;
      fProcTable[c] = p;
    }
    Dispatch("*", &TDottedWordHighlighter::StarProc);
    Dispatch(".", &TDottedWordHighlighter::DotProc);
    Dispatch("=", &TDottedWordHighlighter::EqualProc);
    Dispatch("<", &TDottedWordHighlighter::LowerProc);
    Dispatch(">", &TDottedWordHighlighter::GreaterProc);
  }

  // Every character of `chars` goes to `p`.
  void Dispatch(std::string_view chars, Proc p) {
    for (unsigned char c : chars) fProcTable[c] = p;
  }

  int KeywordKind(int wordStart) {
    fToIdent = fLine.data() + wordStart;
    // The walk needs no bound: the line's NUL terminator ends every word.
    int32_t h = TerminatedLetterSum(fToIdent, Derived::WordSums(), fStringLen);
    if (h < 0 || h >= Derived::kSlotCount) return Identifier;
    const TKeywordEntry* e = fKeywordSlots.Find(h, fToIdent, fStringLen, TKeywordCompare::Value,
                                                Derived::Tables().LetterValues.data());
    return e ? e->kind : fKeywordSlots.DefaultKind();
  }

  void NullProc() {
    if (this->AtEnd(fRun)) {
      fTokenID = Null;  // the position stays
      return;
    }
    // A NUL byte inside a line is not its end; it is a character no rule claims.
    UnknownProc();
  }
  void SpaceProc() {
    fTokenID = Space;
    ++fRun;
    while (IsRunSpace(CharAt(fRun))) ++fRun;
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
    fRun += fStringLen;
    while (Derived::Tables().IdentifierTable[CharAt(fRun)]) ++fRun;
  }
  // "*" starts a comment line only as the line's very first character.
  void StarProc() {
    if (fRun == 0) {
      fTokenID = Comment;
      fRun = LineBreakFrom(fRun);
    } else {
      SymbolProc();
    }
  }
  void NumberProc() {
    fTokenID = Number;
    ++fRun;
    for (;;) {
      unsigned char c = CharAt(fRun);
      if ((c >= '0' && c <= '9') || c == 'E' || c == 'F' || c == 'X' || c == 'e' || c == 'f' ||
          c == 'x')
        ++fRun;
      else if (c == '.' && CharAt(fRun + 1) != '.')
        ++fRun;
      else
        break;
    }
  }
  // A string without escapes, closed by the quote that opened it (a "{" by "}"); one opened by
  // three double quotes runs to the first double quote after them. It never leaves its line.
  void StringProc() {
    fTokenID = String;
    const char open = fLine[fRun];
    const char close = open == '{' ? '}' : open;
    if (open == '"' && CharAt(fRun + 1) == '"' && CharAt(fRun + 2) == '"') fRun += 2;
    const int len = LineLength();
    while (fRun < len) {
      char c = fLine[fRun];
      if (c == 10 || c == 13) break;
      ++fRun;
      if (fRun < len && fLine[fRun] == close) break;
    }
    if (fRun < len) ++fRun;
  }
  // A "." followed by one of the language's operator words and another "." is one symbol.
  void DotProc() {
    fTokenID = Symbol;
    const unsigned char next = Upper(CharAt(fRun + 1));
    if (next >= 'A' && next <= 'Z') {
      for (std::string_view word : Derived::DottedWords())
        if (DottedWordFollows(word)) {
          fRun += static_cast<int>(word.size()) + 2;
          return;
        }
    }
    ++fRun;
  }
  void EqualProc() {
    fTokenID = Symbol;
    ++fRun;
    if (CharAt(fRun) == '=') ++fRun;
  }
  void LowerProc() {
    fTokenID = Symbol;
    ++fRun;
    if (CharAt(fRun) == '<') {
      ++fRun;
      if (CharAt(fRun) == '=') ++fRun;
    } else if (CharAt(fRun) == '=') {
      ++fRun;
    }
  }
  // ">" takes a following "=", then a following ">" with its own "=" (so ">=>=" is one
  // symbol, as is ">>=").
  void GreaterProc() {
    fTokenID = Symbol;
    ++fRun;
    if (CharAt(fRun) == '=') ++fRun;
    if (CharAt(fRun) == '>') {
      ++fRun;
      if (CharAt(fRun) == '=') ++fRun;
    }
  }
  void SymbolProc() {
    fTokenID = Symbol;
    ++fRun;
  }
  void UnknownProc() {
    fTokenID = Unknown;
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
  int fStringLen = 0;              // compared length of the word being looked up
  const char* fToIdent = nullptr;  // and its first character
  Proc fProcTable[256];
  TKeywordTable fKeywordSlots;

 private:
  // A blank that continues a run of blanks (line breaks and NUL stand alone).
  static bool IsRunSpace(unsigned char c) { return c != 0 && c != 10 && c != 13 && c <= 32; }
  static unsigned char Upper(unsigned char c) {
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c;
  }
  // Whether the characters after the "." at the scan position spell `word` (upper case,
  // letter case ignored) followed by another ".".
  bool DottedWordFollows(std::string_view word) const {
    int p = fRun + 1;
    for (char w : word) {
      if (Upper(CharAt(p)) != static_cast<unsigned char>(w)) return false;
      ++p;
    }
    return CharAt(p) == '.';
  }
};

}  // namespace quill
