// What the editor keeps per line: UTF-8 validity followed through edits by looking only near
// them, and lines appended inside a change bracket measured when it closes.
#include "editor/model/LineMeasures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "paint/DisplayRule.h"

namespace quill {
namespace {

TEST(LineMeasuresTest, ValidityAfterAnEditAgreesWithCheckingTheWholeLine) {
  struct Edit {
    const char* name;
    std::string before;
    size_t col, removed;
    std::string inserted;
    bool valid;  // the line after the edit
  };
  const std::string han = "\xe4\xb8\xad";        // three bytes
  const std::string emoji = "\xf0\x9f\x98\x80";  // four bytes
  const std::vector<Edit> kEdits = {
      {"lead byte alone", "a" + han + "b", 1, 0, "\xe4", false},
      {"ascii inside a character", "a" + han + "b", 2, 0, "x", false},
      {"whole character removed", "a" + han + "b", 1, 3, "", true},
      {"tail of a character removed", "a" + han + "b", 3, 1, "", false},
      {"continuation after ascii", "ab", 1, 0, "\x80", false},
      {"combining mark after a letter", "e", 1, 0, "\xcc\x81", true},
      {"continuations inside a four-byte character", "x" + emoji + "y", 2, 0, "\x98\x80", false},
      {"missing byte put back", "a\xe4\xb8", 3, 0, "\xad", true},
      {"ascii cannot mend",
       "a\xe4\xb8"
       "b",
       3, 0, "x", false},
      {"stray byte removed", han + "\xe4" + han, 3, 1, "", true},
      {"stray byte replaced by ascii", han + "\x80", 3, 1, "z", true},
  };
  for (const Edit& e : kEdits) {
    SCOPED_TRACE(e.name);
    std::string after = e.before;
    after.replace(e.col, e.removed, e.inserted);
    ASSERT_EQ(IsValidUtf8(after), e.valid);
    EXPECT_EQ(TLineMeasures::Utf8AfterEdit(after, e.col, e.removed, e.inserted.size(),
                                           IsValidUtf8(e.before)),
              e.valid);
  }
}

TEST(LineMeasuresTest, LinesAppendedInABracketWaitAndAreMeasuredTogether) {
  TEditStringList lines;  // tab width 8
  TLineMeasures m;
  lines.AddLine("first");
  ASSERT_TRUE(m.Insert(lines, 0, 1, false));
  EXPECT_TRUE(m.Measured(0));
  // Appended inside a bracket: left for later, as is a line put among them.
  for (const char* text : {"ok", "bad \xe9", "\tx", "also \xff"}) {
    lines.AddLine(text);
    EXPECT_FALSE(m.Insert(lines, lines.LineCount() - 1, 1, true)) << text;
  }
  lines.InsertLineAt(3, "among");
  EXPECT_FALSE(m.Insert(lines, 3, 1, true));
  EXPECT_EQ(m.AppendedFrom(), 1);
  // A line inserted before them is measured at once and moves them down.
  lines.InsertLineAt(0, "\xc3");
  EXPECT_TRUE(m.Insert(lines, 0, 1, true));
  EXPECT_EQ(m.AppendedFrom(), 2);
  EXPECT_FALSE(m.AllUtf8());
  EXPECT_FALSE(m.Measured(2));
  lines.RemoveLines(0, 1);
  m.Remove(0, 1);
  EXPECT_TRUE(m.AllUtf8());  // the lines still waiting count as valid
  m.MeasureAppended(lines);
  EXPECT_EQ(m.AppendedFrom(), -1);
  EXPECT_FALSE(m.AllUtf8());
  EXPECT_EQ(m.Widest(), 9);  // "\tx"
  const std::vector<bool> kValid = {true, true, false, true, true, false};
  ASSERT_EQ(m.LineCount(), static_cast<int>(kValid.size()));
  for (int i = 0; i < m.LineCount(); ++i) EXPECT_EQ(m.LineIsUtf8(i), kValid[i]) << i;
  // Both bad lines must go before the document is UTF-8 again.
  m.Remove(2, 1);
  EXPECT_FALSE(m.AllUtf8());
  m.SetLineUtf8(4, true);
  EXPECT_TRUE(m.AllUtf8());
}

}  // namespace
}  // namespace quill
