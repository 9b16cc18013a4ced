// Find and replace over the line store, below the model's selection handling.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "editor/model/EditorSearch.h"

namespace quill {
namespace {

const TCharSet kWord = TCharSet::Range('a', 'z').AddRange('A', 'Z').AddRange('0', '9').Add("_");

TEST(EditorSearch, FindFromStartsAtTheStartAndWrapsBackToIt) {
  TEditStringList lines;
  lines.LoadBuffer("abc ab\nxx\nab abab\n");
  struct Case {
    const char* name;
    TTextPos start;
    TSearchOptions o;
    std::optional<TTextPos> hit;
  } cases[] = {
      {"a match at the start itself", {0, 4}, {}, TTextPos{0, 4}},
      {"on to the next line", {0, 5}, {}, TTextPos{2, 0}},
      {"no wrap past the end", {2, 6}, {}, std::nullopt},
      {"wrap to the first line", {2, 6}, {.wrapAround = true}, TTextPos{0, 0}},
      {"the first match after the start column", {2, 4}, {}, TTextPos{2, 5}},
      {"whole word skips the run inside a word", {2, 1}, {.wholeWord = true}, std::nullopt},
      {"whole word wraps to one", {2, 1}, {.wholeWord = true, .wrapAround = true}, TTextPos{0, 4}},
      {"backward: one that ends at the start", {0, 6}, {.backward = true}, TTextPos{0, 4}},
      {"backward: not one across the start", {0, 5}, {.backward = true}, TTextPos{0, 0}},
      {"backward: no wrap past the top", {0, 1}, {.backward = true}, std::nullopt},
      {"backward: wrap to the last match",
       {0, 1},
       {.wrapAround = true, .backward = true},
       TTextPos{2, 5}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FindFrom(lines, c.start, "ab", c.o, kWord), c.hit) << c.name;
  // Wrapping comes back to the start line for the matches that start before the start
  // column, one that runs across it included.
  TEditStringList one;
  one.LoadBuffer("ab\nxx");
  EXPECT_EQ(FindFrom(one, {0, 1}, "ab", {}, kWord), std::nullopt);
  EXPECT_EQ(FindFrom(one, {0, 1}, "ab", {.wrapAround = true}, kWord), (TTextPos{0, 0}));
  EXPECT_EQ(FindFrom(one, {0, 0}, "b", {.wrapAround = true}, kWord), (TTextPos{0, 1}));
}

TEST(EditorSearch, CaseAndWholeWords) {
  int found = -1;
  // Only ASCII letters fold: an accented capital does not match its small letter.
  EXPECT_TRUE(FindInLine("xFOOx", 0, 99, "foo", {}, false, kWord, found));
  EXPECT_EQ(found, 1);
  EXPECT_FALSE(FindInLine("xFOOx", 0, 99, "foo", {.matchCase = true}, false, kWord, found));
  EXPECT_FALSE(FindInLine("\xC9t\xC9", 0, 99, "\xE9t\xE9", {}, false, kWord, found));
  // Word edges are the line's edges and the non-word characters.
  EXPECT_TRUE(FindInLine("foo", 0, 99, "foo", {.wholeWord = true}, false, kWord, found));
  EXPECT_TRUE(FindInLine("(foo)", 0, 99, "foo", {.wholeWord = true}, false, kWord, found));
  EXPECT_FALSE(FindInLine("foo_", 0, 99, "foo", {.wholeWord = true}, false, kWord, found));
  EXPECT_FALSE(FindInLine("9foo", 0, 99, "foo", {.wholeWord = true}, false, kWord, found));
  // The range bounds the match, not only its start.
  EXPECT_FALSE(FindInLine("abcd", 0, 3, "cd", {}, false, kWord, found));
  EXPECT_TRUE(FindInLine("cdcd", 0, 4, "cd", {}, true, kWord, found));
  EXPECT_EQ(found, 2);
}

TEST(EditorSearch, ReplaceInLineTakesMatchesLeftToRightWithoutOverlap) {
  std::string out = "stale";
  EXPECT_EQ(ReplaceInLine("aaaaa", "aa", "b", {}, kWord, out), 2);
  EXPECT_EQ(out, "bba");
  EXPECT_EQ(ReplaceInLine("a.A.aa", "a", "[a]", {.wholeWord = true}, kWord, out), 2);
  EXPECT_EQ(out, "[a].[a].aa");
  // The replacement is not searched again.
  EXPECT_EQ(ReplaceInLine("xx", "x", "xx", {}, kWord, out), 2);
  EXPECT_EQ(out, "xxxx");
  EXPECT_EQ(ReplaceInLine("none", "x", "y", {}, kWord, out), 0);
  EXPECT_EQ(out, "");
}

}  // namespace
}  // namespace quill
