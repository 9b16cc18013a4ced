// The frame of the scanners whose constructs all end with their line (the Basic family and the
// dotted-word family): the plain token kinds and their seven attributes, a keyword table of
// letter sums, the dispatch table, and NUL and the character without a rule.
// Nothing carries over from one line to the next.
//
// `Derived` provides:
//   static constexpr int kSlotCount;  the number of keyword slots
//   static constexpr int kKindCount;  how many of the plain kinds it names
//   static constexpr int kOtherKind;  the kind of a character without a rule
#pragma once

#include <string_view>

#include "highlight/EditHighlighter.h"
#include "highlight/KeywordTable.h"
#include "highlight/languages/PlainTokenKinds.h"
#include "highlight/languages/ScanRoutines.h"

namespace quill {

template <class Derived>
class TLineBoundHighlighter : public TScanRoutines<Derived> {
  using Base = TScanRoutines<Derived>;

 public:
  using enum TPlainTokenKinds::Kind;

  THighlighterAttributes* TokenAttribute() const override {
    return PlainTokenAttribute(*this, tokenID_);
  }
  std::string_view TokenKindName(int kind) const override {
    return PlainTokenKindName(kind, Derived::kKindCount);
  }

  THighlighterAttributes* CommentAttri() const { return commentAttri_; }
  THighlighterAttributes* IdentifierAttri() const { return identifierAttri_; }
  THighlighterAttributes* KeyAttri() const { return keyAttri_; }
  THighlighterAttributes* NumberAttri() const { return numberAttri_; }
  THighlighterAttributes* SpaceAttri() const { return spaceAttri_; }
  THighlighterAttributes* StringAttri() const { return stringAttri_; }
  THighlighterAttributes* SymbolAttri() const { return symbolAttri_; }

 protected:
  using Proc = typename Base::Proc;
  using Base::AddAttribute;
  using Base::AtEnd;
  using Base::BindAttributes;
  using Base::CharAt;
  using Base::CRProc;
  using Base::Dispatch;
  using Base::LFProc;
  using Base::line_;
  using Base::LineLength;
  using Base::procTable_;
  using Base::run_;
  using Base::RunChar;
  using Base::SetAttributeRoles;
  using Base::SingleSymbolProc;
  using Base::SpaceProc;
  using Base::stringLen_;
  using Base::tokenID_;
  using Base::tokenPos_;

  // The attributes, an empty keyword table, and the dispatch of NUL, the line breaks and the
  // blanks; every other character is without a rule until the family or the language gives
  // it a routine.
  TLineBoundHighlighter() : keywords_(Derived::kSlotCount, Identifier) {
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
    this->DispatchLineChars(&TLineBoundHighlighter::OtherProc);
    procTable_[0] = &TLineBoundHighlighter::NullProc;
  }

  void NullProc() {
    if (AtEnd(run_)) {
      tokenID_ = Null;  // the position stays
      return;
    }
    // A NUL byte inside a line is no line end: it is a character without a rule.
    OtherProc();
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

  TKeywordTable keywords_;
};

}  // namespace quill
