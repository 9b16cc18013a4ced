// JavaScript as written for web browsers: reserved words, the predefined objects, properties,
// methods and constants of the browser object model (non-reserved keywords), event-handler
// names, comments, strings and numbers.
#pragma once

#include <cstdint>
#include <span>

#include "highlight/EditHighlighter.h"
#include "highlight/KeywordTable.h"
#include "highlight/languages/CFamilyHighlighter.h"

namespace quill {

class TJScriptHighlighter final : public TCFamilyHighlighter<TJScriptHighlighter> {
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
    NonReservedKey = 9,
    Event = 10,
  };
  enum State : uint8_t {
    InCode = 0,
    InComment = 1,
  };

  static constexpr int kSlotCount = 253;
  static constexpr TKeywordCompare kKeywordCompare = TKeywordCompare::Exact;

  TJScriptHighlighter();

  std::string LanguageName() const override { return ClassLanguageName(); }
  static std::string ClassLanguageName() { return "Javascript"; }
  THighlighterAttributes* TokenAttribute() const override;
  void NextToken() override;
  std::string_view TokenKindName(int kind) const override;

  THighlighterAttributes* NonReservedKeyAttri() const { return nonReservedKeyAttri_; }
  THighlighterAttributes* EventAttri() const { return eventAttri_; }

  // The per-source letter tables of the keyword scheme, and the values its letter sum adds.
  static const TLetterTables& Tables();
  static const TWordValues& WordSums();
  // The three word lists, in the order they are put into the keyword table.
  static std::span<const char* const> KeyWords();
  static std::span<const char* const> NonReservedKeyWords();
  static std::span<const char* const> EventWords();

 private:
  void DispatchCode();

  // Character dispatch routines the language adds to the shared ones.
  void NumberProc();
  void StringProc();
  void SlashProc();
  void MinusProc();
  void PointProc();

  THighlighterAttributes* nonReservedKeyAttri_;
  THighlighterAttributes* eventAttri_;
};

}  // namespace quill
