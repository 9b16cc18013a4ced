// What the Visual Basic and VBScript highlighters have in common: the token kinds and
// attributes, words looked up by their letter sum with the case ignored, comments after a
// single quote, strings, date literals between "#" signs, numbers and the symbols. Every
// construct ends with its line, so no state is carried from one line to the next.
//
// `Derived` provides:
//   static constexpr int kSlotCount;    the number of keyword slots
//   static constexpr int kKindCount;    how many token kinds it names
//   static constexpr int kOtherKind;    the kind of a character without a rule
//   static constexpr bool kCommentKeywords;  whether a keyword can open a comment ("rem")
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
  bool AtLineEnd() const override { return tokenID_ == Null; }
  THighlighterAttributes* TokenAttribute() const override {
    switch (tokenID_) {
      case Comment:
        return commentAttri_;
      case Identifier:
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
      default:  // a character without a rule looks like an identifier
        return tokenID_ == Derived::kOtherKind ? identifierAttri_ : nullptr;
    }
  }
  int TokenKind() const override { return tokenID_; }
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
    tokenPos_ = run_;
    (static_cast<Derived*>(this)->*procTable_[CharAt(run_)])();
  }

  THighlighterAttributes* CommentAttri() const { return commentAttri_; }
  THighlighterAttributes* IdentifierAttri() const { return identifierAttri_; }
  THighlighterAttributes* KeyAttri() const { return keyAttri_; }
  THighlighterAttributes* NumberAttri() const { return numberAttri_; }
  THighlighterAttributes* SpaceAttri() const { return spaceAttri_; }
  THighlighterAttributes* StringAttri() const { return stringAttri_; }
  THighlighterAttributes* SymbolAttri() const { return symbolAttri_; }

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
  using Base::line_;
  using Base::LineLength;
  using Base::run_;
  using Base::SetAttributeRoles;
  using Base::tokenPos_;

  // The attributes, the keywords and the dispatch of every character.
  TBasicHighlighter() : keywords_(Derived::kSlotCount, Identifier) {
    commentAttri_ = AddAttribute("Comment");
    commentAttri_->SetStyle(fsItalic);
    identifierAttri_ = AddAttribute("Identifier");
    keyAttri_ = AddAttribute("Reserved word");
    keyAttri_->SetStyle(fsBold);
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

    for (const char* k : Derived::Keywords()) {
      std::string_view w(k);
      int len = 0;
      keywords_.Add(KeywordHash(k, static_cast<int>(w.size()), len), w, Key);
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
      procTable_[c] = p;
    }
  }

  int KeywordKind(int wordStart) {
    toIdent_ = wordStart;
    const char* word = line_.data() + wordStart;
    int32_t h = KeywordHash(word, LineLength() - wordStart, stringLen_);
    if (h < 0 || h >= Derived::kSlotCount) return Identifier;
    const TKeywordEntry* e = keywords_.Find(h, word, stringLen_, TKeywordCompare::Value,
                                            Derived::Tables().LetterValues.data());
    return e ? e->kind : keywords_.DefaultKind();
  }

  void NullProc() {
    if (AtEnd(run_)) {
      tokenID_ = Null;  // the position stays
      return;
    }
    // A NUL byte inside a line is no line end: it is a character without a rule.
    OtherProc();
  }
  void SpaceProc() {
    tokenID_ = Space;
    ++run_;
    const int len = LineLength();
    while (run_ < len) {
      unsigned char c = static_cast<unsigned char>(line_[run_]);
      if (c == 0 || c == 10 || c == 13 || c > 32) break;
      ++run_;
    }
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
    if constexpr (Derived::kCommentKeywords) {
      if (tokenID_ == Comment) {  // a keyword that opens a comment ("rem")
        run_ = LineLength();
        return;
      }
    }
    run_ += stringLen_;  // the hash took the whole word
  }
  void NumberProc() {
    tokenID_ = Number;
    ++run_;
    for (;;) {
      unsigned char c = CharAt(run_);
      if (!(IsDigit(c) || c == '.' || c == 'E' || c == 'e')) break;
      ++run_;
    }
  }
  // A doubled quote ends one String token and starts the next one, so the text stays in the
  // string colour throughout without the scanner knowing about doubling.
  void StringProc() {
    tokenID_ = String;
    if (CharAt(run_ + 1) == '"' && CharAt(run_ + 2) == '"') run_ += 2;
    for (;;) {
      unsigned char c = CharAt(run_);
      if (AtEnd(run_) || c == 10 || c == 13) break;
      ++run_;
      if (CharAt(run_) == '"' && !AtEnd(run_)) break;
    }
    if (!AtEnd(run_)) ++run_;
  }
  void DateProc() {
    tokenID_ = String;
    ++run_;
    const int len = LineLength();
    while (run_ < len) {
      if (line_[run_++] == '#') return;
    }
  }
  void ApostropheProc() {
    tokenID_ = Comment;
    run_ = LineLength();
  }
  void LowerProc() {
    tokenID_ = Symbol;
    ++run_;
    unsigned char c = CharAt(run_);
    if (c == '=' || c == '>') ++run_;
  }
  void GreaterProc() {
    tokenID_ = Symbol;
    ++run_;
    if (CharAt(run_) == '=') ++run_;
  }
  void SymbolProc() {
    tokenID_ = Symbol;
    ++run_;
  }
  void OtherProc() {
    tokenID_ = Derived::kOtherKind;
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
  int toIdent_ = 0;
  int stringLen_ = 0;
  Proc procTable_[256];
  TKeywordTable keywords_;

 private:
  static bool IsLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
  static bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
};

}  // namespace quill
