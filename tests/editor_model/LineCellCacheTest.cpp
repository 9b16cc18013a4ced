// The cell summaries the model keeps for its long lines follow the lines they were built for.
#include <gtest/gtest.h>

#include <string>

#include "editor/model/LineCellCache.h"

namespace quill {
namespace {

std::string Long(std::string_view unit) {
  std::string s;
  while (s.size() < TLineCells::kMinLength) s += unit;
  return s;
}

// The width a line's summaries give, against a walk of the whole line.
int Width(TLineCellCache& cache, int line, std::string_view text, const TCellRule& rule) {
  return cache.Get(line, text, rule)->CellAt(text, text.size(), rule);
}

int Walked(std::string_view text, const TCellRule& rule) {
  return CellColumn(text, text.size(), rule.enc, rule.tabWidth);
}

TEST(LineCellCache, SummariesMoveWithTheirLinesAndGoWithThem) {
  const std::string tabs = Long("a\tb"), wide = Long("\xE4\xB8\xAD"), plain = Long("x"),
                    accents = Long("\xC3\xA9");
  const TCellRule rule{TTextEncoding::teUtf8, 8};
  TLineCellCache cache;
  ASSERT_EQ(Width(cache, 5, tabs, rule), Walked(tabs, rule));
  ASSERT_EQ(Width(cache, 9, wide, rule), Walked(wide, rule));
  // Two lines inserted above: the summaries move down; line 9 is another line now.
  cache.MoveLines(0, 2);
  EXPECT_EQ(Width(cache, 9, plain, rule), Walked(plain, rule));
  EXPECT_EQ(Width(cache, 7, tabs, rule), Walked(tabs, rule));
  EXPECT_EQ(Width(cache, 11, wide, rule), Walked(wide, rule));
  // Lines 6 and 7 removed: the tabbed line's summaries go, those below move up.
  cache.MoveLines(6, -2);
  EXPECT_EQ(Width(cache, 6, accents, rule), Walked(accents, rule));
  EXPECT_EQ(Width(cache, 9, wide, rule), Walked(wide, rule));
  // Another line put in place of line 9.
  cache.Forget(9);
  EXPECT_EQ(Width(cache, 9, tabs, rule), Walked(tabs, rule));
}

TEST(LineCellCache, AnotherRuleOrAnEditKeepsTheWidthsRight) {
  std::string text = Long("a\tb\xC3\xA9");
  const TCellRule utf8{TTextEncoding::teUtf8, 8};
  TLineCellCache cache;
  ASSERT_EQ(Width(cache, 0, text, utf8), Walked(text, utf8));
  for (TCellRule other :
       {TCellRule{TTextEncoding::teUtf8, 3}, TCellRule{TTextEncoding::teWindows1252, 8}, utf8})
    EXPECT_EQ(Width(cache, 0, text, other), Walked(text, other));
  // An edit of the line itself is followed in place ...
  text = "a\t\xE4\xB8\xAD" + text.substr(1);
  cache.Edit(0, text, 1, 0, 4, utf8);
  EXPECT_EQ(Width(cache, 0, text, utf8), Walked(text, utf8));
  // ... one under another rule drops the summaries, as does one that makes the line short.
  text = "\t" + text;
  cache.Edit(0, text, 0, 0, 1, TCellRule{TTextEncoding::teUtf8, 4});
  EXPECT_EQ(Width(cache, 0, text, utf8), Walked(text, utf8));
  cache.Edit(0, "short", 0, text.size(), 5, utf8);
  EXPECT_EQ(Width(cache, 0, text, utf8), Walked(text, utf8));
}

}  // namespace
}  // namespace quill
