// What the Visual Basic and VBScript highlighters have in common: the token kinds and
// attributes, words looked up by their letter sum with the case ignored, comments after a
// single quote, strings, date literals between "#" signs, numbers and the symbols. Every
// construct ends with its line, so no state is carried from one line to the next.
//
// `Derived` provides, besides what TLineBoundHighlighter asks for:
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
#include "highlight/languages/LineBoundHighlighter.h"

namespace quill {

template <class Derived>
class TBasicHighlighter : public TLineBoundHighlighter<Derived> {
  using Base = TLineBoundHighlighter<Derived>;

 public:
  using enum TPlainTokenKinds::Kind;

  bool IsLanguageKeyword(std::string_view word) const override {
    for (const char* k : Derived::Keywords())
      if (SameIgnoringCase(k, word)) return true;
    return false;
  }
  void NextToken() override {
    tokenPos_ = run_;
    // Words and blanks are most tokens.
    this->template RunProc<&TBasicHighlighter::IdentProc, Base::SpaceProcPointer()>(
        procTable_[RunChar()]);
  }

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
  using Proc = typename Base::Proc;
  using Base::AtEnd;
  using Base::CharAt;
  using Base::commentAttri_;
  using Base::keyAttri_;
  using Base::keywords_;
  using Base::line_;
  using Base::LineLength;
  using Base::procTable_;
  using Base::run_;
  using Base::RunChar;
  using Base::SpaceProc;
  using Base::stringLen_;
  using Base::tokenID_;
  using Base::tokenPos_;

  // The keywords and the dispatch of the characters the Basic family reads alike.
  TBasicHighlighter() {
    commentAttri_->SetStyle(fsItalic);
    keyAttri_->SetStyle(fsBold);

    for (const char* k : Derived::Keywords()) {
      std::string_view w(k);
      int len = 0;
      keywords_.Add(KeywordHash(k, static_cast<int>(w.size()), len), w, Key);
    }

    for (int c = 0; c < 256; ++c)
      if (IsLetter(c) || c == '_')
        procTable_[c] = &TBasicHighlighter::IdentProc;
      else if (IsDigit(c))
        procTable_[c] = &TBasicHighlighter::NumberProc;
    // ! $ % ? @ [ \ ] ` | ~ and 127..255 are without a rule.
    this->Dispatch("\"", &TBasicHighlighter::StringProc);
    this->Dispatch("#", &TBasicHighlighter::DateProc);
    this->Dispatch("'", &TBasicHighlighter::ApostropheProc);
    this->Dispatch("<", &TBasicHighlighter::LowerProc);
    this->Dispatch(">", &TBasicHighlighter::GreaterProc);
    this->Dispatch("&()*+,-./:;=^{}", &TBasicHighlighter::SingleSymbolProc);
  }

  int KeywordKind(int wordStart) {
    const char* word = line_.data() + wordStart;
    int32_t h = KeywordHash(word, LineLength() - wordStart, stringLen_);
    if (h < 0 || h >= Derived::kSlotCount) return Identifier;
    const TKeywordEntry* e = keywords_.Find(h, word, stringLen_, TKeywordCompare::Value,
                                            Derived::Tables().LetterValues.data());
    return e ? e->kind : keywords_.DefaultKind();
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

 private:
  static bool IsLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
  static bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
};

}  // namespace quill
