// The ANSI output as a terminal shows it: a small model of a terminal's SGR state draws the
// bytes into cells, and every cell must show what the line's runs say (its character, and for
// a blank its background and any line under or through it), with the rest of each row in the
// fallback background. However few codes the writer spends, the picture may not change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "highlight/languages/HighlighterSet.h"
#include "paint/LineRuns.h"
#include "paint/PaintStyles.h"
#include "paint/ThreadedPainter.h"

namespace quill {
namespace {

struct TCell {
  char32_t ch = 0;
  TColor fg = clNone, bg = clNone;
  bool bold = false, italic = false, under = false, strike = false;
};

struct TRow {
  std::vector<TCell> cells;
  TColor rest = clNone;  // the background \x1b[K painted the rest of the row with
};

// Draws ANSI bytes the way a terminal does: SGR state carries on across lines; \x1b[K paints
// the rest of the row in the current background; every other byte is UTF-8 text.
std::vector<TRow> Screen(const std::string& bytes) {
  std::vector<TRow> rows(1);
  TCell pen;
  for (size_t i = 0; i < bytes.size();) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == 0x1B) {
      EXPECT_EQ(bytes[i + 1], '[') << "at " << i;
      size_t end = bytes.find_first_of("mK", i + 2);
      EXPECT_NE(end, std::string::npos);
      if (bytes[end] == 'K') {
        rows.back().rest = pen.bg;
      } else {
        std::vector<int> p;
        const std::string params = bytes.substr(i + 2, end - i - 2);
        size_t k = 0;
        while (k <= params.size()) {
          size_t semi = params.find(';', k);
          if (semi == std::string::npos) semi = params.size();
          p.push_back(semi > k ? std::stoi(params.substr(k, semi - k)) : 0);
          k = semi + 1;
        }
        for (size_t j = 0; j < p.size(); ++j) {
          switch (p[j]) {
            case 0:
              pen = TCell{};
              break;
            case 1:
              pen.bold = true;
              break;
            case 22:
              pen.bold = false;
              break;
            case 3:
              pen.italic = true;
              break;
            case 23:
              pen.italic = false;
              break;
            case 4:
              pen.under = true;
              break;
            case 24:
              pen.under = false;
              break;
            case 9:
              pen.strike = true;
              break;
            case 29:
              pen.strike = false;
              break;
            case 38:
            case 48: {
              EXPECT_EQ(p.at(j + 1), 2);
              const TColor rgb =
                  static_cast<TColor>(p.at(j + 2) | p.at(j + 3) << 8 | p.at(j + 4) << 16);
              (p[j] == 38 ? pen.fg : pen.bg) = rgb;
              j += 4;
              break;
            }
            default:
              ADD_FAILURE() << "unknown SGR " << p[j];
          }
        }
      }
      i = end + 1;
      continue;
    }
    if (c == '\n') {
      rows.emplace_back();
      ++i;
      continue;
    }
    size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t cp = n == 1 ? c : c & (0x3F >> (n - 1));
    for (size_t k = 1; k < n; ++k) cp = cp << 6 | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
    TCell cell = pen;
    cell.ch = cp;
    rows.back().cells.push_back(cell);
    i += n;
  }
  return rows;
}

std::vector<char32_t> CodePoints(std::string_view s) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t cp = n == 1 ? c : c & (0x3F >> (n - 1));
    for (size_t k = 1; k < n; ++k) cp = cp << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += n;
  }
  return out;
}

// Every cell against the runs of its line.
// With `numbers`, every row starts with its number: those cells are skipped here.
void ExpectShownAsRuns(const TEditStringList& lines, THighlighterFactory make, int threads,
                       bool numbers = false) {
  std::string out;
  TThreadedPainter painter(TPaintFormat::pfAnsi, make, threads);
  if (numbers) {
    TPaintOptions options;
    options.lineNumbers = true;
    painter.SetOptions(options);
  }
  size_t numberCells = 0;
  if (numbers)
    numberCells = std::to_string(lines.LineCount()).size() + 1;  // right-aligned, one blank
  size_t size = 0;
  for (int i = 0; i < lines.LineCount(); ++i) size += lines.LineView(i).size() + 1;
  painter.Paint(lines, size, TStartStates::ssUnknown, [&](std::string_view s) { out.append(s); });
  const std::vector<TRow> rows = Screen(out);
  ASSERT_EQ(rows.size(), static_cast<size_t>(lines.LineCount()) + 1);  // and the row after
  EXPECT_TRUE(rows.back().cells.empty());

  auto h = make();
  TPaintStyles styles(*h, clWindowText, clWindow);
  TLineRunner runner(*h, styles, TTextEncoding::teUtf8, lines.TabWidth());
  std::vector<TRun> runs;
  h->ResetState();
  for (int i = 0; i < lines.LineCount(); ++i) {
    SCOPED_TRACE(testing::Message() << "line " << i << ": " << lines.LineView(i));
    runner.Runs(lines.LineView(i), i, runs);
    const TRow& row = rows[static_cast<size_t>(i)];
    EXPECT_EQ(row.rest, styles.FallbackBackground());
    size_t cell = numberCells;
    for (const TRun& r : runs) {
      const TPaintStyle& st = styles.Style(r.style);
      std::vector<char32_t> chars =
          r.tabs ? std::vector<char32_t>(static_cast<size_t>(r.cellEnd - r.cellStart), U' ')
                 : CodePoints(lines.LineView(i).substr(r.byteStart, r.byteEnd - r.byteStart));
      for (char32_t ch : chars) {
        ASSERT_LT(cell, row.cells.size());
        const TCell& c = row.cells[cell++];
        ASSERT_EQ(c.ch, ch == U'\t' ? U' ' : ch) << "cell " << cell - 1;
        EXPECT_EQ(c.bg, st.bg) << "cell " << cell - 1;
        EXPECT_EQ(c.under, st.font.Contains(fsUnderline)) << "cell " << cell - 1;
        EXPECT_EQ(c.strike, st.font.Contains(fsStrikeOut)) << "cell " << cell - 1;
        if (ch == U' ' || ch == U'\t') continue;  // a blank shows no more than that
        EXPECT_EQ(c.fg, st.fg) << "cell " << cell - 1;
        EXPECT_EQ(c.bold, st.font.Contains(fsBold)) << "cell " << cell - 1;
        EXPECT_EQ(c.italic, st.font.Contains(fsItalic)) << "cell " << cell - 1;
      }
    }
    EXPECT_EQ(cell, row.cells.size());
    if (testing::Test::HasFailure()) return;  // the first line that differs tells enough
  }
}

TEST(AnsiScreen, EveryCellShowsItsRun) {
  TEditStringList lines;
  const char* text[] = {"int x = 1; // caf\xC3\xA9",
                        "",
                        "    return  x ;   ",
                        "/* open \xE4\xB8\xAD",
                        "   inside  ",
                        "",
                        "\t* inside\tx",
                        "close */ y\t= \"s\";  ",
                        "\xE4\xB8\xAD\tb  \t c",
                        "  #define A  1 ",
                        "  \"str  ing\"   /* c */  x",
                        "\t\t",
                        "    ",
                        "plain line"};
  for (int round = 0; round < 3000; ++round)
    for (const char* t : text) lines.AddLine(t);
  // The editor's colours, and colours where blanks differ: comments and strings on their
  // own backgrounds, the symbols underlined, the spaces struck through.
  const THighlighterFactory plain = [] { return CreateHighlighterByKey("cpp"); };
  const THighlighterFactory marked = [] {
    auto h = CreateHighlighterByKey("cpp");
    h->AttributeByName("Comment")->SetBackground(0x00C0FFFF);
    h->AttributeByName("String")->SetBackground(0x00FFE0E0);
    h->AttributeByName("Symbol")->SetStyle(TFontStyles{fsUnderline});
    h->AttributeByName("Space")->SetStyle(TFontStyles{fsStrikeOut});
    return h;
  };
  for (int threads : {1, 4}) {
    SCOPED_TRACE(testing::Message() << threads << " threads");
    ExpectShownAsRuns(lines, plain, threads);
    ExpectShownAsRuns(lines, marked, threads);
    // A number before every line ends in a reset: each line must set its colours again.
    ExpectShownAsRuns(lines, plain, threads, true);
    ExpectShownAsRuns(lines, marked, threads, true);
  }
}

}  // namespace
}  // namespace quill
