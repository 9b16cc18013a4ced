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

#include "highlight/AsciiCase.h"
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
  bool AtLineEnd() const override { return tokenID_ == Null; }
  THighlighterAttributes* TokenAttribute() const override {
    switch (tokenID_) {
      case Comment:
        return commentAttri_;
      case Identifier:
      case Unknown:
        return identifierAttri_;
      case Key:
        return keyAttri_;
      case Number:
        return numberAttri_;
      case Space:
        return spaceAttri_;
      case String:
        return stringAttri_;
      case Symbol:
        return symbolAttri_;
      default:
        return nullptr;
    }
  }
  int TokenKind() const override { return tokenID_; }
  std::string_view TokenKindName(int kind) const override {
    static constexpr std::string_view kNames[] = {
        "Comment", "Identifier", "Key", "Null", "Number", "Space", "String", "Symbol", "Unknown"};
    return kind >= 0 && kind < static_cast<int>(std::size(kNames)) ? kNames[kind] : "?";
  }
  void NextToken() override {
    tokenPos_ = run_;
    // Words, one-character symbols and blanks are most tokens.
    this->template RunProc<&TDottedWordHighlighter::IdentProc, &TDottedWordHighlighter::SymbolProc,
                           &TDottedWordHighlighter::SpaceProc>(procTable_[CharAt(run_)]);
  }

  THighlighterAttributes* CommentAttri() const { return commentAttri_; }
  THighlighterAttributes* IdentifierAttri() const { return identifierAttri_; }
  THighlighterAttributes* KeyAttri() const { return keyAttri_; }
  THighlighterAttributes* NumberAttri() const { return numberAttri_; }
  THighlighterAttributes* SpaceAttri() const { return spaceAttri_; }
  THighlighterAttributes* StringAttri() const { return stringAttri_; }
  THighlighterAttributes* SymbolAttri() const { return symbolAttri_; }

 protected:
  using Proc = void (Derived::*)();
  using Base::AddAttribute;
  using Base::BindAttributes;
  using Base::CharAt;
  using Base::line_;
  using Base::LineBreakFrom;
  using Base::LineLength;
  using Base::run_;
  using Base::SetAttributeRoles;
  using Base::tokenPos_;

  // The attributes, the keyword slots and the dispatch of the characters both languages
  // read alike; the language then adds its keywords and its own characters.
  TDottedWordHighlighter() : keywordSlots_(Derived::kSlotCount, Identifier) {
    commentAttri_ = AddAttribute("Comment");
    identifierAttri_ = AddAttribute("Identifier");
    keyAttri_ = AddAttribute("Reserved word");
    numberAttri_ = AddAttribute("Number");
    spaceAttri_ = AddAttribute("Space");
    stringAttri_ = AddAttribute("String");
    symbolAttri_ = AddAttribute("Symbol");
    BindAttributes();
    SetAttributeRoles({.comment = commentAttri_,
                       .identifier = identifierAttri_,
                       .keyword = keyAttri_,
                       .string = stringAttri_,
                       .whitespace = spaceAttri_,
                       .symbol = symbolAttri_});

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
      procTable_[c] = p;
    }
    Dispatch("*", &TDottedWordHighlighter::StarProc);
    Dispatch(".", &TDottedWordHighlighter::DotProc);
    Dispatch("=", &TDottedWordHighlighter::EqualProc);
    Dispatch("<", &TDottedWordHighlighter::LowerProc);
    Dispatch(">", &TDottedWordHighlighter::GreaterProc);
  }

  // Every character of `chars` goes to `p`.
  void Dispatch(std::string_view chars, Proc p) {
    for (unsigned char c : chars) procTable_[c] = p;
  }

  int KeywordKind(int wordStart) {
    toIdent_ = line_.data() + wordStart;
    // The walk needs no bound: the line's NUL terminator ends every word.
    int32_t h = TerminatedLetterSum(toIdent_, Derived::WordSums(), stringLen_);
    if (h < 0 || h >= Derived::kSlotCount) return Identifier;
    const TKeywordEntry* e = keywordSlots_.Find(h, toIdent_, stringLen_, TKeywordCompare::Value,
                                                Derived::Tables().LetterValues.data());
    return e ? e->kind : keywordSlots_.DefaultKind();
  }

  void NullProc() {
    if (this->AtEnd(run_)) {
      tokenID_ = Null;  // the position stays
      return;
    }
    // A NUL byte inside a line is not its end; it is a character no rule claims.
    UnknownProc();
  }
  void SpaceProc() {
    tokenID_ = Space;
    ++run_;
    while (IsRunSpace(CharAt(run_))) ++run_;
  }
  void LFProc() {
    tokenID_ = Space;
    ++run_;
  }
  void CRProc() {
    tokenID_ = Space;
    ++run_;
    if (CharAt(run_) == 10) ++run_;
  }
  void IdentProc() {
    tokenID_ = KeywordKind(run_);
    run_ += stringLen_;
    while (Derived::Tables().IdentifierTable[CharAt(run_)]) ++run_;
  }
  // "*" starts a comment line only as the line's very first character.
  void StarProc() {
    if (run_ == 0) {
      tokenID_ = Comment;
      run_ = LineBreakFrom(run_);
    } else {
      SymbolProc();
    }
  }
  void NumberProc() {
    tokenID_ = Number;
    ++run_;
    for (;;) {
      unsigned char c = CharAt(run_);
      if ((c >= '0' && c <= '9') || c == 'E' || c == 'F' || c == 'X' || c == 'e' || c == 'f' ||
          c == 'x')
        ++run_;
      else if (c == '.' && CharAt(run_ + 1) != '.')
        ++run_;
      else
        break;
    }
  }
  // A string without escapes, closed by the quote that opened it (a "{" by "}"); one opened by
  // three double quotes runs to the first double quote after them. It never leaves its line.
  void StringProc() {
    tokenID_ = String;
    const char open = line_[run_];
    const char close = open == '{' ? '}' : open;
    if (open == '"' && CharAt(run_ + 1) == '"' && CharAt(run_ + 2) == '"') run_ += 2;
    const int len = LineLength();
    while (run_ < len) {
      char c = line_[run_];
      if (c == 10 || c == 13) break;
      ++run_;
      if (run_ < len && line_[run_] == close) break;
    }
    if (run_ < len) ++run_;
  }
  // A "." followed by one of the language's operator words and another "." is one symbol.
  void DotProc() {
    tokenID_ = Symbol;
    const unsigned char next = AsciiUpper(CharAt(run_ + 1));
    if (next >= 'A' && next <= 'Z') {
      for (std::string_view word : Derived::DottedWords())
        if (DottedWordFollows(word)) {
          run_ += static_cast<int>(word.size()) + 2;
          return;
        }
    }
    ++run_;
  }
  void EqualProc() {
    tokenID_ = Symbol;
    ++run_;
    if (CharAt(run_) == '=') ++run_;
  }
  void LowerProc() {
    tokenID_ = Symbol;
    ++run_;
    if (CharAt(run_) == '<') {
      ++run_;
      if (CharAt(run_) == '=') ++run_;
    } else if (CharAt(run_) == '=') {
      ++run_;
    }
  }
  // ">" takes a following "=", then a following ">" with its own "=" (so ">=>=" is one
  // symbol, as is ">>=").
  void GreaterProc() {
    tokenID_ = Symbol;
    ++run_;
    if (CharAt(run_) == '=') ++run_;
    if (CharAt(run_) == '>') {
      ++run_;
      if (CharAt(run_) == '=') ++run_;
    }
  }
  void SymbolProc() {
    tokenID_ = Symbol;
    ++run_;
  }
  void UnknownProc() {
    tokenID_ = Unknown;
    ++run_;
  }

  THighlighterAttributes* commentAttri_;
  THighlighterAttributes* identifierAttri_;
  THighlighterAttributes* keyAttri_;
  THighlighterAttributes* numberAttri_;
  THighlighterAttributes* spaceAttri_;
  THighlighterAttributes* stringAttri_;
  THighlighterAttributes* symbolAttri_;

  int tokenID_ = Null;
  int stringLen_ = 0;              // compared length of the word being looked up
  const char* toIdent_ = nullptr;  // and its first character
  Proc procTable_[256];
  TKeywordTable keywordSlots_;

 private:
  // A blank that continues a run of blanks (line breaks and NUL stand alone).
  static bool IsRunSpace(unsigned char c) { return c != 0 && c != 10 && c != 13 && c <= 32; }
  // Whether the characters after the "." at the scan position spell `word` (upper case,
  // letter case ignored) followed by another ".".
  bool DottedWordFollows(std::string_view word) const {
    int p = run_ + 1;
    for (char w : word) {
      if (AsciiUpper(CharAt(p)) != static_cast<unsigned char>(w)) return false;
      ++p;
    }
    return CharAt(p) == '.';
  }
};

}  // namespace quill
