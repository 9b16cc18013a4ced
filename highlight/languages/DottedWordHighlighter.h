// What the Fortran and FoxPro highlighters have in common: the same token kinds and
// attributes, words looked up by their letter sum with the case ignored, "*" comment lines,
// quoted strings that never leave their line, numbers, the dotted operator words (".EQ.",
// ".T." ...) and the comparison symbols. Nothing carries over from one line to the next.
//
// `Derived` provides, besides its own dispatch routines:
//   static constexpr int kSlotCount;                        the number of keyword slots
//   static std::span<const TSlotKeyword> Keywords();        the reserved words, in the order
//                                                           each slot tests them
//   static const TLetterTables& Tables();                   its letter tables
//   static const TWordValues& WordSums();                   the values its letter sum adds
//   static std::span<const std::string_view> DottedWords(); the operator words, in the order
//                                                           they are tried, in upper case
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
class TDottedWordHighlighter : public TLineBoundHighlighter<Derived> {
  using Base = TLineBoundHighlighter<Derived>;

 public:
  using enum TPlainTokenKinds::Kind;
  static constexpr int kKindCount = Unknown + 1;
  static constexpr int kOtherKind = Unknown;

  // One reserved word and the keyword slot it is tested in.
  struct TSlotKeyword {
    int slot;
    const char* word;
  };

  // The word's letter sum and the number of characters it took.
  static int32_t KeywordHash(const char* word, int& length) {
    const TLetterTables& t = Derived::Tables();
    return LetterSumHash(word, 1 << 30, t.IdentifierTable, t.LetterValues, length);
  }

  void NextToken() override {
    tokenPos_ = run_;
    // Words, one-character symbols and blanks are most tokens.
    this->template RunProc<&TDottedWordHighlighter::IdentProc, Base::SingleSymbolProcPointer(),
                           Base::SpaceProcPointer()>(procTable_[RunChar()]);
  }

 protected:
  using Proc = typename Base::Proc;
  using Base::CharAt;
  using Base::Dispatch;
  using Base::keywords_;
  using Base::line_;
  using Base::LineBreakFrom;
  using Base::LineLength;
  using Base::procTable_;
  using Base::run_;
  using Base::RunChar;
  using Base::SingleSymbolProc;
  using Base::SpaceProc;
  using Base::stringLen_;
  using Base::tokenID_;
  using Base::tokenPos_;

  // The keywords and the dispatch of the characters both languages read alike; the language
  // then adds its own characters.
  TDottedWordHighlighter() {
    for (const TSlotKeyword& k : Derived::Keywords()) keywords_.Add(k.slot, k.word, Key);
    keywords_.Finish();
    for (int c = 0; c < 256; ++c)
      if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_')
        procTable_[c] = &TDottedWordHighlighter::IdentProc;
      else if (c >= '0' && c <= '9')
        procTable_[c] = &TDottedWordHighlighter::NumberProc;
    Dispatch("*", &TDottedWordHighlighter::StarProc);
    Dispatch(".", &TDottedWordHighlighter::DotProc);
    Dispatch("=", &TDottedWordHighlighter::EqualProc);
    Dispatch("<", &TDottedWordHighlighter::LowerProc);
    Dispatch(">", &TDottedWordHighlighter::GreaterProc);
  }

  int KeywordKind(int wordStart) {
    toIdent_ = line_.data() + wordStart;
    // The walk needs no bound: the line's NUL terminator ends every word.
    int32_t h = TerminatedLetterSum(toIdent_, Derived::WordSums(), stringLen_);
    if (h < 0 || h >= Derived::kSlotCount) return Identifier;
    const TKeywordEntry* e = keywords_.Find(h, toIdent_, stringLen_, TKeywordCompare::Value,
                                            Derived::Tables().LetterValues.data());
    return e ? e->kind : keywords_.DefaultKind();
  }

  void IdentProc() {
    tokenID_ = KeywordKind(run_);
    run_ += stringLen_;
    while (Derived::Tables().IdentifierTable[RunChar()]) ++run_;
  }
  // "*" starts a comment line only as the line's very first character.
  void StarProc() {
    if (run_ == 0) {
      tokenID_ = Comment;
      run_ = LineBreakFrom(run_);
    } else {
      SingleSymbolProc();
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

  const char* toIdent_ = nullptr;  // the first character of the word being looked up

 private:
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
