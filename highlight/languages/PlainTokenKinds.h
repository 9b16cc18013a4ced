// The token kinds of the languages that know no more than comments, identifiers, keywords,
// numbers, blanks, strings, symbols and characters without a rule (assembler, CSS, Fortran,
// FoxPro, Python, Visual Basic, VBScript), their names, and the attribute each kind is shown
// in.
#pragma once

#include <iterator>
#include <string_view>

#include "highlight/EditHighlighter.h"

namespace quill {

struct TPlainTokenKinds {
  // A language class takes the kinds in with `using enum TPlainTokenKinds::Kind;`.
  enum Kind : int {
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
};

// The name of `kind`, "?" for a kind outside the first `kindCount` ones.
inline std::string_view PlainTokenKindName(int kind,
                                           int kindCount = TPlainTokenKinds::Unknown + 1) {
  static constexpr std::string_view kNames[] = {
      "Comment", "Identifier", "Key", "Null", "Number", "Space", "String", "Symbol", "Unknown"};
  static_assert(std::size(kNames) == TPlainTokenKinds::Unknown + 1);
  return kind >= 0 && kind < kindCount ? kNames[kind] : "?";
}

// How a language shows a character without a rule.
enum class TUnknownLooks { LikeIdentifier, LikeSymbol };

// The attribute `h` shows a token of `kind` in (through its CommentAttri, IdentifierAttri ...
// accessors): a character without a rule looks like an identifier (or, if `unknown` says so,
// like a symbol), the line end has none.
template <class H>
THighlighterAttributes* PlainTokenAttribute(const H& h, int kind,
                                            TUnknownLooks unknown = TUnknownLooks::LikeIdentifier) {
  using enum TPlainTokenKinds::Kind;
  switch (kind) {
    case Comment:
      return h.CommentAttri();
    case Identifier:
      return h.IdentifierAttri();
    case Unknown:
      return unknown == TUnknownLooks::LikeSymbol ? h.SymbolAttri() : h.IdentifierAttri();
    case Key:
      return h.KeyAttri();
    case Number:
      return h.NumberAttri();
    case Space:
      return h.SpaceAttri();
    case String:
      return h.StringAttri();
    case Symbol:
      return h.SymbolAttri();
    default:
      return nullptr;
  }
}

}  // namespace quill
