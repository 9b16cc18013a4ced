// Java: reserved words, documentation comments apart from block and line comments, strings
// and character literals with escapes, numbers, operators, and characters Java does not allow.
#pragma once

#include <cstdint>
#include <span>

#include "highlight/EditHighlighter.h"
#include "highlight/KeywordTable.h"
#include "highlight/languages/CFamilyHighlighter.h"

namespace quill {

class TJavaHighlighter : public TCFamilyHighlighter<TJavaHighlighter> {
 public:
  enum TokenKindOrdinal : int {
    Comment = 0,
    Documentation = 1,
    Identifier = 2,
    Invalid = 3,
    Key = 4,
    Null = 5,
    Number = 6,
    Space = 7,
    String = 8,
    Symbol = 9,
    Unknown = 10,
  };
  // 0 is not used: a document starts in code.
  enum State : uint8_t {
    InComment = 1,
    InDocComment = 2,
    InCode = 3,
  };

  static constexpr int kSlotCount = 173;
  static constexpr TKeywordCompare kKeywordCompare = TKeywordCompare::Exact;

  TJavaHighlighter();

  const TCharSet& IdentifierChars() const override;
  std::string LanguageName() const override { return ClassLanguageName(); }
  static std::string ClassLanguageName() { return "Java"; }
  THighlighterAttributes* TokenAttribute() const override;
  void NextToken() override;
  std::string_view TokenKindName(int kind) const override;

  THighlighterAttributes* DocumentAttri() const { return documentAttri_; }
  THighlighterAttributes* InvalidAttri() const { return invalidAttri_; }

  // The per-source letter tables of the keyword scheme, and the values its letter sum adds.
  static const TLetterTables& Tables();
  static const TWordValues& WordSums();
  // The reserved words, in the order they are put into the keyword table.
  static std::span<const char* const> Keywords();

 private:
  void DispatchCode();

  // Character dispatch routines the language adds to the shared ones.
  void NumberProc();
  void PointProc();
  void StringProc();
  void CharProc();
  void SlashProc();
  void MinusProc();
  void GreaterProc();
  void InvalidProc();  // # @

  THighlighterAttributes* documentAttri_;
  THighlighterAttributes* invalidAttri_;
};

}  // namespace quill
