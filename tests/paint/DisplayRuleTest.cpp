// The display rule: one decoding per document, cell widths from the Unicode tables, tab stops
// in cells, and the mapping between byte columns and cells.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "paint/DisplayRule.h"

namespace quill {
namespace {

constexpr auto kUtf8 = TTextEncoding::teUtf8;
constexpr auto kW1252 = TTextEncoding::teWindows1252;

// A character (its bytes), the document encoding it is read in, and what it shows as.
struct CharCase {
  const char* name;
  std::string bytes;
  TTextEncoding enc;
  char32_t cp;
  int cells;
};

const std::vector<CharCase>& CharCases() {
  static const std::vector<CharCase> cases = {
      {"ascii letter", "a", kUtf8, U'a', 1},
      {"ascii in 8-bit", "a", kW1252, U'a', 1},
      {"euro byte 0x80", "\x80", kW1252, U'\u20AC', 1},
      {"left quote byte 0x93", "\x93", kW1252, U'\u201C', 1},
      {"right quote byte 0x94", "\x94", kW1252, U'\u201D', 1},
      {"undefined byte 0x81 as Latin-1", "\x81", kW1252, U'\u0081', 1},
      {"e acute byte 0xE9", "\xE9", kW1252, U'\u00E9', 1},
      {"utf-8 e acute", "\xC3\xA9", kUtf8, U'\u00E9', 1},
      {"cjk", "\xE4\xB8\xAD", kUtf8, U'\u4E2D', 2},
      {"hangul", "\xEA\xB0\x80", kUtf8, U'\uAC00', 2},
      {"emoji", "\xF0\x9F\x98\x80", kUtf8, U'\U0001F600', 2},
      {"combining acute", "\xCC\x81", kUtf8, U'\u0301', 0},
      {"zero width space", "\xE2\x80\x8B", kUtf8, U'\u200B', 0},
      {"control 0x01 as a picture", "\x01", kUtf8, U'\x01', 1},
      {"DEL as a picture", "\x7F", kW1252, U'\x7F', 1},
      {"utf-8 C1 control", "\xC2\x85", kUtf8, U'\u0085', 1},
  };
  return cases;
}

TEST(DisplayRule, EachCharacterDecodesToItsCodePointAndWidth) {
  for (const CharCase& c : CharCases()) {
    SCOPED_TRACE(c.name);
    const TDisplayChar d = DisplayCharAt(c.bytes, 0, c.enc);
    EXPECT_EQ(d.cp, c.cp);
    EXPECT_EQ(d.bytes, static_cast<int>(c.bytes.size()));
    EXPECT_EQ(d.cells, c.cells);
    EXPECT_EQ(CellWidth(c.cp), c.cells);
  }
}

// A tab after each character reaches the next stop in cells, whatever its byte length; so the
// "b" after it always sits at cell 8 (or, after a wide character, still at 8).
TEST(DisplayRule, TabAfterEachCharacterReachesTheSameStop) {
  for (const CharCase& c : CharCases()) {
    SCOPED_TRACE(c.name);
    const std::string line = "x" + c.bytes + "\tb";
    const size_t b = line.size() - 1;
    EXPECT_EQ(CellColumn(line, b, c.enc, 8), 8);
    EXPECT_EQ(CellColumn(line, 1 + c.bytes.size(), c.enc, 8), 1 + c.cells);  // the tab
    EXPECT_EQ(ByteColumnAtCell(line, 8, c.enc, 8), b);
    EXPECT_EQ(CellColumn(line, b, c.enc, 1), 2 + c.cells);  // width 1: a tab is one cell
  }
}

TEST(DisplayRule, CellColumnsOfMixedLine) {
  // "中" (2 cells) "é" (1) combining acute (0) "x" tab "y"
  const std::string line = "\xE4\xB8\xAD\xC3\xA9\xCC\x81x\ty";
  struct Col {
    size_t byte;
    int cell;
  };
  for (const Col& c :
       std::vector<Col>{{0, 0}, {3, 2}, {5, 3}, {7, 3}, {8, 4}, {9, 8}, {10, 9}, {12, 11}}) {
    SCOPED_TRACE(c.byte);
    EXPECT_EQ(CellColumn(line, c.byte, kUtf8, 8), c.cell);
  }
  // Cells inside a wide character or a tab map to the character's start; a zero-width mark
  // belongs before the next character.
  struct Hit {
    int cell;
    size_t byte;
  };
  for (const Hit& h : std::vector<Hit>{
           {0, 0}, {1, 0}, {2, 3}, {3, 7}, {4, 8}, {7, 8}, {8, 9}, {9, 10}, {11, 12}}) {
    SCOPED_TRACE(h.cell);
    EXPECT_EQ(ByteColumnAtCell(line, h.cell, kUtf8, 8), h.byte);
  }
}

TEST(DisplayRule, ByteColumnInsideACharacterCountsOnlyWholeCharacters) {
  const std::string line = "a\xE4\xB8\xAD";
  EXPECT_EQ(CellColumn(line, 2, kUtf8, 8), 1);
  EXPECT_EQ(CellColumn(line, 4, kUtf8, 8), 3);
}

// Long runs of plain characters are stepped over eight bytes at a time: the columns must be
// those of a walk one character at a time, wherever a tab or a wider character falls in a
// run, from the line start or from a known point.
TEST(DisplayRule, ColumnsAgreeWithAWalkOneCharacterAtATime) {
  const std::vector<std::string> kPieces = {"abcdefghijk", "\t", "\xe4\xb8\xad", "e\xcc\x81", "xy",
                                            "\xe9",        " ",  "0123456"};
  std::mt19937 rng(11);
  for (TTextEncoding enc : {kUtf8, kW1252}) {
    for (int round = 0; round < 60; ++round) {
      std::string line;
      while (line.size() < 90) {
        const std::string& piece = kPieces[rng() % kPieces.size()];
        if (enc == kUtf8 && piece == "\xe9") continue;  // keep the UTF-8 lines valid
        line += piece;
      }
      const int tw = 1 + static_cast<int>(rng() % 8);
      SCOPED_TRACE(line + " tab width " + std::to_string(tw));
      // The walk: the cell of every character start, and of the line's end.
      std::vector<size_t> starts;
      std::vector<int> cells;
      for (size_t pos = 0, cell = 0; pos <= line.size();) {
        starts.push_back(pos);
        cells.push_back(static_cast<int>(cell));
        if (pos == line.size()) break;
        cell = static_cast<size_t>(StepCell(line, pos, static_cast<int>(cell), enc, tw));
      }
      for (size_t k = 0; k < starts.size(); ++k) {
        ASSERT_EQ(CellColumn(line, starts[k], enc, tw), cells[k]) << "byte " << starts[k];
        // Bytes inside the character show where it starts.
        for (size_t b = starts[k] + 1; k + 1 < starts.size() && b < starts[k + 1]; ++b)
          ASSERT_EQ(CellColumn(line, b, enc, tw), cells[k]) << "byte " << b;
        const size_t mid = k / 2;
        ASSERT_EQ(CellColumnFrom(line, starts[mid], cells[mid], starts[k], enc, tw), cells[k]);
      }
      // Every cell up to the end maps to the character that covers it (a zero-width one
      // covers none and goes with the one before it).
      for (int cell = 0; cell <= cells.back(); ++cell) {
        size_t k = 0;
        while (k + 1 < starts.size() && cells[k + 1] <= cell) ++k;
        const size_t want = starts[k];
        ASSERT_EQ(ByteColumnAtCell(line, cell, enc, tw), want) << "cell " << cell;
        int atEnd = -1;
        ASSERT_EQ(ByteColumnAtCellFrom(line, 0, 0, cell, enc, tw, atEnd), want) << "cell " << cell;
      }
    }
  }
}

TEST(DisplayRule, InvalidUtf8BytesShowAsOneReplacementCellEach) {
  for (const std::string& bad : {std::string("\xC0\x80"), std::string("\xED\xA0\x80"),
                                 std::string("\xF4\x90\x80\x80"), std::string("\xE4\xB8")}) {
    EXPECT_FALSE(IsValidUtf8(bad));
    const TDisplayChar d = DisplayCharAt(bad, 0, kUtf8);
    EXPECT_EQ(d.cp, U'\uFFFD');
    EXPECT_EQ(d.bytes, 1);
    EXPECT_EQ(d.cells, 1);
  }
  EXPECT_TRUE(IsValidUtf8("plain ascii, long enough for the wide path"));
  EXPECT_TRUE(IsValidUtf8("\xF0\x9F\x98\x80 \xE4\xB8\xAD \xC3\xA9"));
  EXPECT_EQ(DisplayCharAt("a", 1, kUtf8).bytes, 0);
}

TEST(DisplayRule, EncodingIsDecidedForTheWholeDocument) {
  TEditStringList lines;
  lines.AddLine("caf\xC3\xA9");
  EXPECT_EQ(EncodingOf(lines), kUtf8);
  lines.AddLine("caf\xE9");  // one 8-bit line makes the whole document 8-bit
  EXPECT_EQ(EncodingOf(lines), kW1252);
  TEditStringList empty;
  EXPECT_EQ(EncodingOf(empty), kUtf8);
}

TEST(DisplayRule, Windows1252RoundTrips) {
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    EXPECT_EQ(UnicodeToWindows1252(Windows1252ToUnicode(static_cast<unsigned char>(b))), b);
  }
  EXPECT_EQ(UnicodeToWindows1252(U'\u20AC'), 0x80);
  EXPECT_EQ(UnicodeToWindows1252(U'\u0080'), -1);  // its byte is the euro sign
  EXPECT_EQ(UnicodeToWindows1252(U'\u4E2D'), -1);
}

TEST(DisplayRule, PastTheEndEveryByteIsOneCell) {
  const std::string line = "\xE4\xB8\xAD\t";  // ends at cell 8
  EXPECT_EQ(CellColumn(line, line.size(), kUtf8, 8), 8);
  EXPECT_EQ(CellColumn(line, line.size() + 3, kUtf8, 8), 11);
  EXPECT_EQ(ByteColumnAtCell(line, 11, kUtf8, 8), line.size() + 3);
}

}  // namespace
}  // namespace quill
