// What the Java, JavaScript and PHP highlighters have in common: a state byte carried from
// line to line (code, or a construct still open), words looked up by their letter sum, block
// comments that run over lines, line comments, numbers, escaped literals and the operators
// made of one character and an optional second one. The token kinds, the attributes and the
// dispatch table stay with each language; the routines here set the language's own kinds.
//
// `Derived` provides:
// - the token kinds Comment, Identifier, Null, Space, String, Symbol and Unknown, and the
//   state InCode;
// - static constexpr int kSlotCount, the number of keyword slots;
// - static constexpr TKeywordCompare kKeywordCompare, how a word is compared with a keyword;
// - static const TLetterTables& Tables(), its letter tables;
// - static const TWordValues& WordSums(), the values its letter sum adds.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "highlight/EditHighlighter.h"
#include "highlight/KeywordTable.h"
#include "highlight/languages/ScanRoutines.h"

namespace quill {

template <class Derived>
class TCFamilyHighlighter : public TScanRoutines<Derived> {
  using Base = TScanRoutines<Derived>;

 public:
  uint32_t LineEndState() const override { return state_; }
  void RestoreState(uint32_t state) override { state_ = static_cast<uint8_t>(state & 0xFF); }
  void ResetState() override { state_ = Derived::InCode; }

  THighlighterAttributes* CommentAttri() const { return commentAttri_; }
  THighlighterAttributes* IdentifierAttri() const { return identifierAttri_; }
  THighlighterAttributes* KeyAttri() const { return keyAttri_; }
  THighlighterAttributes* NumberAttri() const { return numberAttri_; }
  THighlighterAttributes* SpaceAttri() const { return spaceAttri_; }
  THighlighterAttributes* StringAttri() const { return stringAttri_; }
  THighlighterAttributes* SymbolAttri() const { return symbolAttri_; }

  // The word's hash as keyword recognition computes it (and its compared length).
  static int32_t KeywordHash(const char* word, int& comparedLength) {
    const TLetterTables& t = Derived::Tables();
    return LetterSumHash(word, 1 << 30, t.IdentifierTable, t.LetterValues, comparedLength);
  }

 protected:
  using Base::AtEnd;
  using Base::CharAt;
  using Base::CRProc;
  using Base::LFProc;
  using Base::line_;
  using Base::LineBreakFrom;
  using Base::procTable_;
  using Base::run_;
  using Base::RunChar;
  using Base::SkipBlockCommentBody;
  using Base::stringLen_;
  using Base::tokenID_;

  // The attributes all three languages have (the language adds its own, then calls
  // BindWithRoles) and an empty keyword table.
  TCFamilyHighlighter()
      : state_(Derived::InCode), keywords_(Derived::kSlotCount, Derived::Identifier) {
    commentAttri_ = this->AddAttribute("Comment");
    commentAttri_->SetStyle(fsItalic);
    identifierAttri_ = this->AddAttribute("Identifier");
    keyAttri_ = this->AddAttribute("Reserved word");
    keyAttri_->SetStyle(fsBold);
    numberAttri_ = this->AddAttribute("Number");
    spaceAttri_ = this->AddAttribute("Space");
    stringAttri_ = this->AddAttribute("String");
    symbolAttri_ = this->AddAttribute("Symbol");
  }

  // Binds every attribute and gives the roles their attributes.
  void BindWithRoles() {
    this->BindAttributes();
    this->SetAttributeRoles({.comment = commentAttri_,
                             .identifier = identifierAttri_,
                             .keyword = keyAttri_,
                             .string = stringAttri_,
                             .whitespace = spaceAttri_,
                             .symbol = symbolAttri_});
  }

  // Puts every word of `words` into the keyword table with the kind `kind`.
  void AddKeywords(std::span<const char* const> words, int kind) {
    for (const char* k : words) {
      int len = 0;
      keywords_.Add(KeywordHash(k, len), k, kind);
    }
  }

  int KeywordKind(int wordStart) {
    const char* word = line_.data() + wordStart;
    // The walk needs no bound: the line's NUL terminator ends every word.
    int32_t h = TerminatedLetterSum(word, Derived::WordSums(), stringLen_);
    if (h < 0 || h >= Derived::kSlotCount) return Derived::Identifier;
    const TKeywordEntry* e = keywords_.Find(h, word, stringLen_, Derived::kKeywordCompare,
                                            Derived::Tables().LetterValues.data());
    return e ? e->kind : keywords_.DefaultKind();
  }

  void IdentProc() {
    tokenID_ = KeywordKind(run_);
    run_ += stringLen_;
    while (Derived::Tables().IdentifierTable[RunChar()]) ++run_;
  }
  // The current character and one following character out of `seconds`.
  void SymbolWithSecond(std::string_view seconds) {
    tokenID_ = Derived::Symbol;
    ++run_;
    unsigned char c = CharAt(run_);
    if (c != 0 && seconds.find(static_cast<char>(c)) != std::string_view::npos) ++run_;
  }
  void AndProc() { SymbolWithSecond("&="); }
  void OrProc() { SymbolWithSecond("|="); }
  void PlusProc() { SymbolWithSecond("+="); }
  void SymbolEqualProc() { SymbolWithSecond("="); }
  // "<", "<<", "<=" and "<<=".
  void ShiftLowerProc() {
    tokenID_ = Derived::Symbol;
    if (CharAt(run_ + 1) == '<' && CharAt(run_ + 2) == '=')
      run_ += 3;
    else if (CharAt(run_ + 1) == '<' || CharAt(run_ + 1) == '=')
      run_ += 2;
    else
      ++run_;
  }
  // The rest of a number: hexadecimal digits, suffixes, exponents and even a minus run on, so
  // "3-2" and "12abc" are one number each; a ".." (a range in other languages) ends it.
  void NumberTail() {
    for (;;) {
      const unsigned char c = RunChar();
      if (!kNumberChars[c]) return;
      if (c == '.' && CharAt(run_ + 1) == '.') return;
      ++run_;
    }
  }
  // A literal ends at its closing quote or at the line break; a backslash escapes the character
  // after it. With `tripleOpens`, an opening of three quotes is taken as one quote.
  void EscapedLiteral(unsigned char quote, bool tripleOpens) {
    tokenID_ = Derived::String;
    if (tripleOpens && CharAt(run_ + 1) == quote && CharAt(run_ + 2) == quote) run_ += 2;
    for (;;) {
      if (AtEnd(run_)) break;
      unsigned char c = static_cast<unsigned char>(line_[run_]);
      if (c == 10 || c == 13) break;
      if (c == '\\') ++run_;
      if (!AtEnd(run_)) ++run_;
      if (CharAt(run_) == quote) break;
    }
    if (!AtEnd(run_)) ++run_;
  }
  // A line comment from the scan position, `openLength` characters of opening included.
  void LineCommentFrom(int openLength) {
    tokenID_ = Derived::Comment;
    run_ = LineBreakFrom(run_ + openLength);
  }

  // Consumes comment characters up to and including "*/" (back to code) or up to the line end.
  void ScanCommentBody() {
    if (SkipBlockCommentBody()) state_ = Derived::InCode;
  }
  // At the start of a token inside a construct carried over from the line before: the line
  // end, or a line break (white space; the construct goes on after it). Whether it was one.
  bool TookLineEndInConstruct() {
    if (AtEnd(run_)) {
      tokenID_ = Derived::Null;
      return true;
    }
    const unsigned char c = static_cast<unsigned char>(line_[run_]);
    if (c == 10) {
      LFProc();
      return true;
    }
    if (c == 13) {
      CRProc();
      return true;
    }
    return false;
  }
  // Continues a block comment from the line before; its tokens are of kind `kind`.
  void CommentContinue(int kind) {
    if (TookLineEndInConstruct()) return;
    tokenID_ = kind;
    ScanCommentBody();
  }

  THighlighterAttributes* commentAttri_;
  THighlighterAttributes* identifierAttri_;
  THighlighterAttributes* keyAttri_;
  THighlighterAttributes* numberAttri_;
  THighlighterAttributes* spaceAttri_;
  THighlighterAttributes* stringAttri_;
  THighlighterAttributes* symbolAttri_;

  uint8_t state_;
  TKeywordTable keywords_;

 private:
  // The characters a number runs on with after its first one.
  static constexpr std::array<bool, 256> kNumberChars = [] {
    std::array<bool, 256> t{};
    for (unsigned char c : std::string_view("-.0123456789ABCDEFabcdefLlXx")) t[c] = true;
    return t;
  }();
};

}  // namespace quill
