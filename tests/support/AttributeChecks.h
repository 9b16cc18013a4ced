// Checks of a language's attribute list, its default attributes per role and its token kind
// names that the language tests share, so that every language is held to them alike.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "highlight/EditHighlighter.h"

namespace quill::testing {

// The attributes in the order the highlighter lists them (sorted by name), each without a
// background colour of its own.
inline void ExpectAttributeNames(const TCustomHighlighter& h,
                                 std::initializer_list<std::string_view> sorted) {
  ASSERT_EQ(h.AttributeCount(), static_cast<int>(sorted.size()));
  int i = 0;
  for (std::string_view name : sorted) {
    EXPECT_EQ(h.AttributeAt(i)->Name(), name) << i;
    EXPECT_EQ(h.AttributeAt(i)->Background(), clNone) << name;
    ++i;
  }
}

// The default attribute of each role is the language's attribute of that name (through its
// CommentAttri, IdentifierAttri ... accessors), and a role out of range has none.
template <class H>
void ExpectStandardRoles(const H& h) {
  EXPECT_EQ(h.DefaultAttribute(kRoleComment), h.CommentAttri());
  EXPECT_EQ(h.DefaultAttribute(kRoleIdentifier), h.IdentifierAttri());
  EXPECT_EQ(h.DefaultAttribute(kRoleKeyword), h.KeyAttri());
  EXPECT_EQ(h.DefaultAttribute(kRoleString), h.StringAttri());
  EXPECT_EQ(h.DefaultAttribute(kRoleWhitespace), h.SpaceAttri());
  EXPECT_EQ(h.DefaultAttribute(kRoleSymbol), h.SymbolAttri());
  EXPECT_EQ(h.DefaultAttribute(-1), nullptr);
  EXPECT_EQ(h.DefaultAttribute(kRoleSymbol + 1), nullptr);
}

// The token kinds are named `names` in order, and the kinds around them are named "?".
inline void ExpectKindNames(const TCustomHighlighter& h,
                            std::initializer_list<std::string_view> names) {
  int i = 0;
  for (std::string_view name : names) EXPECT_EQ(h.TokenKindName(i++), name) << i - 1;
  EXPECT_EQ(h.TokenKindName(i), "?");
  EXPECT_EQ(h.TokenKindName(-1), "?");
}

// How one attribute looks by default.
struct TExpectedLook {
  const THighlighterAttributes* attribute;
  TColor foreground;
  TFontStyles style = {};
};

// Every attribute of `looks` has its foreground colour and its font style.
inline void ExpectLooks(std::initializer_list<TExpectedLook> looks) {
  for (const TExpectedLook& look : looks) {
    ASSERT_NE(look.attribute, nullptr);
    EXPECT_EQ(look.attribute->Foreground(), look.foreground) << look.attribute->Name();
    EXPECT_EQ(look.attribute->Style(), look.style) << look.attribute->Name();
  }
}

// A highlighter that carries no state from line to line: restoring `state` leaves it at 0;
// `line` is one token of `kind` shown in `attribute`, then the line end (Null), which has no
// attribute.
inline void ExpectStatelessSingleToken(TCustomHighlighter& h, uint32_t state, std::string_view line,
                                       int kind, const THighlighterAttributes* attribute) {
  h.RestoreState(state);
  EXPECT_EQ(h.LineEndState(), 0u);
  h.StartLine(line, 0);
  EXPECT_EQ(h.TokenKind(), kind);
  EXPECT_EQ(h.TokenAttribute(), attribute);
  h.NextToken();
  EXPECT_TRUE(h.AtLineEnd());
  EXPECT_EQ(h.TokenKindName(h.TokenKind()), "Null");
  EXPECT_EQ(h.TokenAttribute(), nullptr);
}

}  // namespace quill::testing
