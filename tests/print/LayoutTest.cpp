// Printer metrics, margins in every unit, header and footer blocks and their macros.
#include <gtest/gtest.h>

#include "print/EditPrintHeaderFooter.h"
#include "print/EditPrintMargins.h"
#include "print/EditPrinterInfo.h"
#include "support/RecordingCanvas.h"

namespace quill {
namespace {

// Checks print layout from the sheet inward, comparing dot positions with worked values and with
// what a recording canvas logged. Printer metrics turn millimetres into dots counted from the
// printable area; PreparePage uses them to set the text column and the header and footer lines for
// one page; the header and footer blocks stack their rows against those lines. The block tests
// therefore depend on an order: PreparePage, then the items, then PrepareForPrinting, then
// PrintOnPage. Several of them clear the canvas log just before printing, so that only drawing is
// judged.
TEST(PrinterInfo, FallsBackToA4At300DpiWithoutAPrinter) {
  TRecordingPrinter none;
  none.printerCount = 0;
  for (TPrinter* p : {static_cast<TPrinter*>(nullptr), static_cast<TPrinter*>(&none)}) {
    TEditPrinterInfo info(p);
    EXPECT_FALSE(info.Refreshed);
    EXPECT_EQ(info.GetPrintAreaWidth(), 2358);  // a reader refreshes lazily
    EXPECT_TRUE(info.Refreshed);
    // Strips and printable area add up to the sheet: 65 + 2358 + 58 = 2481 across, 50 + 3407 + 50
    // = 3507 down.
    EXPECT_EQ(info.PaperWidth, 2481);
    EXPECT_EQ(info.PaperHeight, 3507);
    EXPECT_EQ(info.PrintAreaHeight, 3407);
    EXPECT_EQ(info.LeftUnprintable, 65);
    EXPECT_EQ(info.RightUnprintable, 58);
    EXPECT_EQ(info.TopUnprintable, 50);
    EXPECT_EQ(info.BottomUnprintable, 50);
    EXPECT_EQ(info.DpiX, 300);
    EXPECT_EQ(info.GetDpiY(), 300);
    // The expected value is 300 / 25.4 rounded to float; a ratio kept in double precision would
    // not compare equal.
    EXPECT_EQ(info.GetDotsPerMmX(), 11.811023712158203f);
  }
}

TEST(PrinterInfo, DerivesTheRightAndBottomStripsFromThePrinter) {
  TRecordingPrinter printer;
  // As the assertions read them: sheet width and height, printable width and height, left and top
  // strips, dpi across and down. The other two strips are what remains: 70 dots on the right, 80
  // at the bottom.
  printer.caps = {2000, 3000, 1900, 2800, 30, 120, 600, 300};
  TEditPrinterInfo info(&printer);
  info.RefreshMetrics();
  EXPECT_EQ(info.RightUnprintable, 2000 - 1900 - 30);
  EXPECT_EQ(info.BottomUnprintable, 3000 - 2800 - 120);
  EXPECT_EQ(info.DotsPerMmX, static_cast<float>(600 / 25.4));
  // 10 mm from the left edge at 600 dpi: 236.22 dots from the sheet edge, 30 unprintable.
  EXPECT_EQ(info.XFromLeftEdge(10), 206);
  EXPECT_EQ(info.XFromRightEdge(10), 236 - 70);
  // 10 mm at 300 dpi is 118.11, rounded to 118, less a top strip of 120: the result is -2.
  // Positions outside the printable area stay negative instead of being clamped to 0.
  EXPECT_EQ(info.YFromTopEdge(10), 118 - 120);
  EXPECT_EQ(info.YFromBottomEdge(10), 118 - 80);
}

TEST(PrinterInfo, RoundsExactHalvesToTheEvenNeighbour) {
  // Rounding halves away from zero would fail on 2.5, 0.5 and -2.5. The values 2.4999 and 2.5001
  // show that only an exact tie goes to the even side.
  const std::pair<double, int> cases[] = {{2.5, 2}, {3.5, 4},    {-2.5, -2},  {0.5, 0},
                                          {1.5, 2}, {2.4999, 2}, {2.5001, 3}, {-3.5, -4}};
  for (auto [v, want] : cases) EXPECT_EQ(RoundHalfEven(v), want) << v;
}

TEST(Margins, LengthsReadAndWriteInTheCurrentUnit) {
  TEditPrintMargins m;
  EXPECT_EQ(m.UnitSystem(), TUnitSystem::usMM);
  EXPECT_EQ(m.Left(), 25);
  m.SetUnitSystem(TUnitSystem::usInch);
  // Changing the unit converts what is read and leaves the margin itself alone, so the 25 mm now
  // reads as 25 / 25.4 inches.
  EXPECT_DOUBLE_EQ(m.Left(), 25 / 25.4);
  m.SetLeft(1);
  m.SetUnitSystem(TUnitSystem::usMM);
  EXPECT_DOUBLE_EQ(m.Left(), 25.4);
  m.SetUnitSystem(TUnitSystem::usCM);
  m.SetLeft(2.5);
  m.SetUnitSystem(TUnitSystem::usMM);
  EXPECT_DOUBLE_EQ(m.Left(), 25);
  m.SetUnitSystem(TUnitSystem::muThousandthsOfInches);
  m.SetRight(1000);
  EXPECT_DOUBLE_EQ(m.HFInternalMargin(), 0.5 * 1000 / 25.4);
  m.SetUnitSystem(TUnitSystem::usMM);
  EXPECT_DOUBLE_EQ(m.Right(), 25.4);

  TEditPrintMargins copy;
  m.SetMirrorMargins(true);
  m.SetGutter(3);
  m.SetUnitSystem(TUnitSystem::usCM);
  m.LeftPx = 77;
  // The copy has to take the unit along with the lengths: the 3 mm gutter reads 0.3 and the 25.4
  // mm right margin 2.54. Numbers copied without their unit would be wrong by a factor of ten.
  copy.Assign(m);
  EXPECT_EQ(copy.UnitSystem(), TUnitSystem::usCM);
  EXPECT_TRUE(copy.MirrorMargins());
  EXPECT_DOUBLE_EQ(copy.Gutter(), 0.3);
  EXPECT_DOUBLE_EQ(copy.Right(), 2.54);
  EXPECT_EQ(copy.LeftPx, 0);  // dot positions are not copied
}

TEST(Margins, WorkedExampleWithTheFallbackMetrics) {
  TEditPrintMargins m;
  TEditPrinterInfo info;
  TRecordingCanvas canvas;
  m.PreparePage(canvas, 1, info, false, false, 0);
  // 25 mm is 295.28 dots, rounded to 295, less the 65-dot left strip: 230. On the right, 15 mm
  // gives 177 - 58 = 119, and 2358 - 119 = 2239.
  EXPECT_EQ(m.LeftPx, 230);
  EXPECT_EQ(m.RightPx, 2239);
  EXPECT_EQ(m.TopPx, 245);
  EXPECT_EQ(m.BottomPx, 3162);
  EXPECT_EQ(m.HeaderPx, 127);
  EXPECT_EQ(m.FooterPx, 3280);
  EXPECT_EQ(m.HFInternalMarginPx, 6);
  // The header and footer text sits 24 dots inside the column on both sides: 230 + 24 and 2239 -
  // 24.
  EXPECT_EQ(m.LeftHFTextIndentPx, 254);
  EXPECT_EQ(m.RightHFTextIndentPx, 2215);
}

TEST(Margins, MirroredMarginsPutTheGutterOnTheBindingSide) {
  TEditPrinterInfo info;
  TRecordingCanvas canvas;
  TEditPrintMargins m;
  m.SetGutter(5);
  // The gutter of 5 adds to the left margin of 25, giving 30; the right margin is 15. On even
  // mirrored pages the two sums change sides, gutter included.
  const int left30 = info.XFromLeftEdge(30), left15 = info.XFromLeftEdge(15);
  const int right15 = 2358 - info.XFromRightEdge(15), right30 = 2358 - info.XFromRightEdge(30);
  for (bool mirror : {false, true}) {
    m.SetMirrorMargins(mirror);
    for (int page = 1; page <= 5; ++page) {
      m.PreparePage(canvas, page, info, false, false, 0);
      bool swapped = mirror && page % 2 == 0;
      EXPECT_EQ(m.LeftPx, swapped ? left15 : left30) << mirror << page;
      EXPECT_EQ(m.RightPx, swapped ? right30 : right15) << mirror << page;
    }
  }
}

TEST(Margins, LineNumberStripWidensTheLeftMarginUnlessInTheMargin) {
  TEditPrinterInfo info;
  TRecordingCanvas canvas;
  TEditPrintMargins m;
  // The largest line number is passed here too, but with numbering off it must not widen anything.
  // These positions are the baseline for the two calls below.
  m.PreparePage(canvas, 1, info, false, false, 120);
  const int left = m.LeftPx, right = m.RightPx, hfLeft = m.LeftHFTextIndentPx;
  m.PreparePage(canvas, 1, info, true, false, 120);
  const int strip = canvas.TextWidth("120: ");
  EXPECT_EQ(m.LeftPx, left + strip);
  EXPECT_EQ(m.LeftHFTextIndentPx, hfLeft + strip);
  EXPECT_EQ(m.RightPx, right);
  m.PreparePage(canvas, 1, info, true, true, 120);
  EXPECT_EQ(m.LeftPx, left);
}

TEST(HeaderFooter, RomanNumerals) {
  // Zero and negative numbers give an empty string. From 4000 on there is no larger symbol, so M
  // simply repeats.
  const std::pair<int, const char*> cases[] = {
      {0, ""},    {-3, ""},   {1, "I"},    {4, "IV"},         {9, "IX"},           {14, "XIV"},
      {40, "XL"}, {90, "XC"}, {400, "CD"}, {1994, "MCMXCIV"}, {3999, "MMMCMXCIX"}, {4000, "MMMM"}};
  for (auto [n, want] : cases) EXPECT_EQ(ToRomanNumerals(n), want) << n;
}

// Stands in for the system clock, so that the date and time macros expand to the same text on
// every run.
void FixedClock(std::string& date, std::string& time) {
  date = "2026-12-22";
  time = "23:59:58";
}

class HeaderFooterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before a block is prepared or printed: the blocks take their edges from the dot
    // positions this call computes.
    margins.PreparePage(canvas, 1, info, false, false, 0);
    header.DateTimeSource = &FixedClock;
    footer.DateTimeSource = &FixedClock;
  }
  // Returns copies in drawing order, so a result stays usable after the canvas log is cleared.
  std::vector<TCanvasOp> Ops(TCanvasOpKind kind) const {
    std::vector<TCanvasOp> r;
    for (const auto& op : canvas.ops)
      if (op.kind == kind) r.push_back(op);
    return r;
  }
  TEditPrinterInfo info;
  TRecordingCanvas canvas;
  TEditPrintMargins margins;
  THeader header;
  TFooter footer;
};

TEST_F(HeaderFooterTest, MacrosExpandWithTheValuesOfThePrintRequest) {
  header.SetFrameTypes(TFrameTypes());
  header.PrepareForPrinting(canvas, 7, "notes.c", &margins);
  // An unknown name such as $X is left as text, and the dollar sign after it may still open a
  // macro, which is why $X$PAGENUM$ gives $X3. Text of blanks alone becomes empty, while blanks
  // around a macro are kept.
  const std::pair<const char*, const char*> cases[] = {
      {"Page $PAGENUM$ of $PAGECOUNT$", "Page 3 of 7"},
      {"$pagenum$", "3"},
      {"$X$PAGENUM$", "$X3"},
      {"Cost: $5", "Cost: $5"},
      {"$$PAGENUM$$", "$3$"},
      {"$TITLE$ $DATE$ $Time$", "notes.c 2026-12-22 23:59:58"},
      {"$DATETIME$|$TIMEDATE$", "2026-12-22 23:59:58|23:59:58 2026-12-22"},
      {"  \t ", ""},
      {" $PAGENUM$ ", " 3 "},
  };
  for (auto [text, want] : cases) EXPECT_EQ(header.ExpandMacros(text, 3), want) << text;
  // Roman numerals apply to the page number only; the page count stays 7.
  header.SetRomanNumbers(true);
  EXPECT_EQ(header.ExpandMacros("$PAGENUM$/$PAGECOUNT$", 14), "XIV/7");
}

TEST_F(HeaderFooterTest, NoItemsDrawNothingNotEvenTheFrameLine) {
  header.PrepareForPrinting(canvas, 1, "", &margins);
  // A height of -1 marks a block without items. The frame type is still set, so it is the lack of
  // items that suppresses the line.
  EXPECT_EQ(header.FrameHeight(), -1);
  EXPECT_TRUE(header.FrameTypes().Contains(TFrameType::ftLine));
  header.PrintOnPage(canvas, 1);
  EXPECT_TRUE(canvas.ops.empty());
}

TEST_F(HeaderFooterTest, RowsAreRenumberedAndStackedWithoutGaps) {
  TFont big;
  big.Size = 20;  // em 40: ascent 32
  // Added out of order and with a gap: rows 0 and 1 share the first row and row 5 becomes row 2.
  // Items are sorted by row, so "five", added first, ends up last.
  header.AddTextItem("five", nullptr, TAlignment::taLeftJustify, 5);
  header.AddTextItem("one", nullptr, TAlignment::taLeftJustify, 1);
  header.AddTextItem("ONE", &big, TAlignment::taRightJustify, 1);
  header.AddTextItem("zero", nullptr, TAlignment::taCenter, 0);  // placed on row 1
  header.PrepareForPrinting(canvas, 1, "", &margins);
  EXPECT_EQ(header.RowCount(), 2);
  ASSERT_EQ(header.RowInfo().size(), 2u);
  EXPECT_EQ(header.RowInfo()[0].RowHeight, 40);
  EXPECT_EQ(header.RowInfo()[0].RowBaseline, 32);
  EXPECT_EQ(header.RowInfo()[1].RowHeight, 20);
  // Each row is as high as its tallest font: 40 + 20, plus the inner margin of 6 above and below,
  // makes 72.
  EXPECT_EQ(header.FrameHeight(), 40 + 20 + 2 * margins.HFInternalMarginPx);
  EXPECT_EQ(header.Item(3).Text(), "five");
  EXPECT_EQ(header.Item(3).Row(), 2);

  canvas.ops.clear();
  header.PrintOnPage(canvas, 1);
  auto texts = Ops(TCanvasOpKind::Text);
  ASSERT_EQ(texts.size(), 4u);
  // A header grows upwards from HeaderPx: 127 - 72 + 6 = 61 is the top of the first row, and its
  // baseline is at 61 + 32 = 93.
  const int top = margins.HeaderPx - header.FrameHeight() + margins.HFInternalMarginPx;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(texts[i].y, top + 32) << texts[i].text;  // one shared baseline
    EXPECT_EQ(texts[i].align, TTextAlign::taBaseline);
  }
  EXPECT_EQ(texts[0].x, margins.LeftHFTextIndentPx);            // one
  EXPECT_EQ(texts[1].x, margins.RightHFTextIndentPx - 3 * 20);  // ONE
  EXPECT_EQ(texts[2].x, (margins.LeftHFTextIndentPx + margins.RightHFTextIndentPx - 40) / 2);
  EXPECT_EQ(texts[3].text, "five");
  EXPECT_EQ(texts[3].y, top + 40 + 16);
  EXPECT_EQ(canvas.TextAlign(), TTextAlign::taTop);  // put back
  // The frame line faces the text: the header's lower edge.
  auto lines = Ops(TCanvasOpKind::Line);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].y, margins.HeaderPx);
  EXPECT_EQ(lines[0].x, margins.LeftPx);
  EXPECT_EQ(lines[0].x2, margins.RightPx);
}

TEST_F(HeaderFooterTest, BoxAndShadingFrameTheBlockAndTextHasNoBackground) {
  footer.SetFrameTypes(TFrameType::ftBox | TFrameType::ftShaded);
  footer.SetShadedColor(clYellow);
  footer.SetLineColor(clRed);
  footer.AddTextItem("Page $PAGENUM$", nullptr, TAlignment::taLeftJustify, 1);
  footer.PrepareForPrinting(canvas, 2, "", &margins);
  canvas.ops.clear();
  footer.PrintOnPage(canvas, 2);
  auto rects = Ops(TCanvasOpKind::Rectangle);
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0].x, margins.LeftPx);
  // A footer grows downwards from FooterPx, the opposite of a header.
  EXPECT_EQ(rects[0].y, margins.FooterPx);
  EXPECT_EQ(rects[0].x2, margins.RightPx);
  EXPECT_EQ(rects[0].y2, margins.FooterPx + footer.FrameHeight());
  EXPECT_EQ(rects[0].pen.Style, TPenStyle::psSolid);
  EXPECT_EQ(rects[0].pen.Color, clRed);
  EXPECT_EQ(rects[0].brush.Style, TBrushStyle::bsSolid);
  EXPECT_EQ(rects[0].brush.Color, clYellow);
  EXPECT_TRUE(Ops(TCanvasOpKind::Line).empty());
  auto texts = Ops(TCanvasOpKind::Text);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "Page 2");
  EXPECT_EQ(texts[0].brush.Style, TBrushStyle::bsClear);

  // Shading alone fills without an outline.
  footer.SetFrameTypes(TFrameType::ftShaded);
  // The block is not prepared again: a new frame type takes effect at the next PrintOnPage.
  canvas.ops.clear();
  footer.PrintOnPage(canvas, 1);
  rects = Ops(TCanvasOpKind::Rectangle);
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0].pen.Style, TPenStyle::psClear);
}

TEST_F(HeaderFooterTest, MirrorPositionSwapsLeftAndRightOnEvenPages) {
  header.SetMirrorPosition(true);
  // One item per row fixes the drawing order, so texts[0] is L on every page whichever side it is
  // drawn on.
  header.AddTextItem("L", nullptr, TAlignment::taLeftJustify, 1);
  header.AddTextItem("C", nullptr, TAlignment::taCenter, 2);
  header.AddTextItem("R", nullptr, TAlignment::taRightJustify, 3);
  header.PrepareForPrinting(canvas, 4, "", &margins);
  const int left = margins.LeftHFTextIndentPx, right = margins.RightHFTextIndentPx - 10;
  const int centre = (margins.LeftHFTextIndentPx + margins.RightHFTextIndentPx - 10) / 2;
  for (int page = 1; page <= 4; ++page) {
    canvas.ops.clear();
    header.PrintOnPage(canvas, page);
    auto texts = Ops(TCanvasOpKind::Text);
    ASSERT_EQ(texts.size(), 3u);
    bool even = page % 2 == 0;
    EXPECT_EQ(texts[0].x, even ? right : left) << page;
    EXPECT_EQ(texts[1].x, centre) << page;
    EXPECT_EQ(texts[2].x, even ? left : right) << page;
  }
}

TEST_F(HeaderFooterTest, AssignCopiesItemsAndSettings) {
  TFont f;
  f.Size = 14;
  header.AddTextItem("a", &f, TAlignment::taCenter, 2);
  header.SetRomanNumbers(true);
  header.SetFrameTypes(TFrameType::ftBox);
  // This item must be gone afterwards: Assign replaces the list instead of adding to it.
  footer.AddTextItem("old", nullptr, TAlignment::taLeftJustify, 1);
  footer.Assign(header);
  ASSERT_EQ(footer.ItemCount(), 1);
  EXPECT_EQ(footer.Item(0).Text(), "a");
  EXPECT_EQ(footer.Item(0).Font().Size, 14);
  EXPECT_EQ(footer.Item(0).Row(), 2);
  EXPECT_TRUE(footer.RomanNumbers());
  EXPECT_EQ(footer.FrameTypes(), TFrameTypes(TFrameType::ftBox));
  EXPECT_EQ(footer.Type(), THeaderFooterType::hftHeader);  // the kind is copied too
}

}  // namespace
}  // namespace quill
