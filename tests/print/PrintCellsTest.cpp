// The print job under the display rule: tab stops and rows in cells, one decoding for the
// whole document, line numbers on the paper colour, and the highlighted grid at the font's
// own advance.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "highlight/languages/HighlighterSet.h"
#include "print/EditPrint.h"
#include "support/RecordingCanvas.h"

namespace quill {
namespace {

// A monospaced device font that reports an average width wider than its advance, as a font
// the printer falls back to may.
class WideAverageCanvas : public TRecordingCanvas {
 public:
  TTextMetric TextMetrics() override {
    TTextMetric m = TRecordingCanvas::TextMetrics();
    m.AveCharWidth = m.AveCharWidth * 5 / 4;
    return m;
  }
};

class WideAveragePrinter : public TRecordingPrinter {
 public:
  TCanvas& Canvas() override { return wide; }
  WideAverageCanvas wide;
};

class PrintCellsTest : public ::testing::Test {
 protected:
  void SetUp() override { job.SetPrinter(&printer); }
  void SetText(const std::vector<std::string>& lines) {
    TEditStringList store;
    for (const auto& l : lines) store.AddLine(l);
    job.SetLines(store);
  }
  std::vector<TCanvasOp> TextOps(const TRecordingCanvas& c) {
    std::vector<TCanvasOp> r;
    for (const auto& op : c.ops)
      if ((op.kind == TCanvasOpKind::Text || op.kind == TCanvasOpKind::TextSpaced) &&
          op.align == TTextAlign::taTop && op.x >= job.Margins().LeftPx)
        r.push_back(op);
    return r;
  }
  TRecordingPrinter printer;
  TEditPrint job;
};

TEST_F(PrintCellsTest, TabStopsCountCells) {
  SetText({"x\tb", "\xC3\xA9\tb", "\xE4\xB8\xAD\xE6\x96\x87\tb", "e\xCC\x81\tb"});
  EXPECT_EQ(job.Encoding(), TTextEncoding::teUtf8);
  const std::vector<std::string> expected = {"x       b", "\xC3\xA9       b",
                                             "\xE4\xB8\xAD\xE6\x96\x87    b", "e\xCC\x81       b"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(job.Lines().GetLine(i), expected[i]) << i;
  // One 8-bit line makes the whole document 8-bit: the é line's two bytes are two cells.
  SetText({"\xC3\xA9\tb", "caf\xE9"});
  EXPECT_EQ(job.Encoding(), TTextEncoding::teWindows1252);
  EXPECT_EQ(job.Lines().GetLine(0), "\xC3\xA9      b");
}

TEST_F(PrintCellsTest, HighlightedRowsSetCharactersOnCells) {
  auto cpp = CreateHighlighterByKey("cpp");
  job.SetHighlighter(cpp.get());
  SetText({"/* \xE4\xB8\xAD\xE6\x96\x87 */ b"});
  job.PrintAll();
  const int left = job.Margins().LeftPx, w = job.CellWidth();
  bool sawB = false;
  for (const auto& t : TextOps(printer.canvas)) {
    ASSERT_EQ(t.kind, TCanvasOpKind::TextSpaced);
    int x = t.x;
    for (size_t i = 0; i < t.text.size(); ++i) {
      if (t.text[i] == 'b') {
        EXPECT_EQ(x, left + 11 * w);  // "/* " 3, two wide characters 4, " */ " 4
        sawB = true;
      }
      x += t.advances[i];
    }
    if (t.text.rfind("/*", 0) == 0) {
      ASSERT_GE(t.advances.size(), 6u);
      EXPECT_EQ(t.advances[3], 2 * w);  // a wide character: two cells on its first byte
      EXPECT_EQ(t.advances[4], 0);
      EXPECT_EQ(t.advances[5], 0);
    }
  }
  EXPECT_TRUE(sawB);
}

TEST_F(PrintCellsTest, HighlightedLinesWrapByCells) {
  auto cpp = CreateHighlighterByKey("cpp");
  job.SetHighlighter(cpp.get());
  std::string line;
  for (int i = 0; i < 400; ++i) line += "\xE4\xB8\xAD ";  // three cells a word, four bytes
  SetText({line});
  job.PrintAll();
  const int right = job.Margins().LeftPx + job.TextWidthPx();
  std::string joined;
  for (const auto& t : TextOps(printer.canvas)) {
    int x = t.x;
    for (int a : t.advances) x += a;
    EXPECT_LE(x, right);
    joined += t.text;
  }
  EXPECT_EQ(joined, line);
  // Rows are full to the last word that fits: ColumnsPerRow / 3 words of three cells.
  const int words = job.ColumnsPerRow() / 3;
  EXPECT_EQ(job.PageCount(), 1);
  int rows = 0;
  for (const auto& t : TextOps(printer.canvas)) rows = std::max(rows, t.y);
  EXPECT_EQ((rows - job.Margins().TopPx) / job.LineHeightPx() + 1, (400 + words - 1) / words);
}

TEST_F(PrintCellsTest, An8BitDocumentReachesTheDeviceAsItsCharacters) {
  SetText({"caf\xE9 \x93q\x94 \x80", "plain"});
  job.PrintAll();
  auto texts = TextOps(printer.canvas);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, "caf\xC3\xA9 \xE2\x80\x9Cq\xE2\x80\x9D \xE2\x82\xAC");
  EXPECT_EQ(texts[1].text, "plain");
  // Highlighted too, with each character's advance on its first byte.
  auto cpp = CreateHighlighterByKey("cpp");
  job.SetHighlighter(cpp.get());
  printer.canvas.ops.clear();
  job.PrintAll();
  std::string joined;
  for (const auto& t : TextOps(printer.canvas)) {
    joined += t.text;
    int cells = 0;
    for (int a : t.advances) cells += a / job.CellWidth();
    int chars = 0;
    for (char c : t.text) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    EXPECT_EQ(cells, chars) << t.text;
  }
  EXPECT_EQ(joined,
            "caf\xC3\xA9 \xE2\x80\x9Cq\xE2\x80\x9D \xE2\x82\xAC"
            "plain");
}

TEST_F(PrintCellsTest, EveryLineNumberIsOnThePaperColour) {
  auto xml = CreateHighlighterByKey("xml");
  job.SetHighlighter(xml.get());
  job.SetColors(true);
  job.SetLineNumbers(true);
  SetText({"<a>", "<!-- a comment", "on two lines -->", "<b/>"});
  job.PrintAll();
  int numbers = 0;
  bool sawFill = false;
  for (const auto& op : printer.canvas.ops) {
    if (op.kind == TCanvasOpKind::TextSpaced && op.brush.Style == TBrushStyle::bsSolid)
      sawFill = true;  // the comment's own background
    if (op.kind == TCanvasOpKind::Text && op.x < job.Margins().LeftPx &&
        op.text.find(": ") != std::string::npos) {
      ++numbers;
      EXPECT_EQ(op.brush, (TBrush{job.Color(), TBrushStyle::bsSolid})) << op.text;
    }
  }
  EXPECT_EQ(numbers, 4);
  EXPECT_TRUE(sawFill) << "the fixture must draw a background of its own";
}

TEST_F(PrintCellsTest, HighlightedRowsStayInsideTheMarginsWithAWiderAverage) {
  WideAveragePrinter wide;
  job.SetPrinter(&wide);
  auto cpp = CreateHighlighterByKey("cpp");
  job.SetHighlighter(cpp.get());
  std::string line;
  for (int i = 0; i < 100; ++i) line += "word, ";
  SetText({line, "int x = 1;"});
  job.PrintAll();
  EXPECT_GT(job.CharWidth(), job.CellWidth());  // the fixture's point
  EXPECT_EQ(job.CellWidth(), wide.wide.CharWidth('W'));
  const int right = job.Margins().LeftPx + job.TextWidthPx();
  int drawn = 0;
  for (const auto& t : TextOps(wide.wide)) {
    int x = t.x;
    for (int a : t.advances) x += a;
    EXPECT_LE(x, right) << t.text;
    ++drawn;
  }
  EXPECT_GT(drawn, 0);
}

}  // namespace
}  // namespace quill
