// The print job on the recording printer: pages, rows, wrapping, copies, line numbers,
// offsets, notifications, highlighted rows and failures.
#include <gtest/gtest.h>

#include <limits>
#include <random>

#include "highlight/languages/HighlighterSet.h"
#include "print/EditPrint.h"
#include "print/PrintRequest.h"
#include "support/RecordingCanvas.h"

namespace quill {
namespace {

// Runs whole print jobs against a recording printer and checks what reached it. A test loads text
// through SetLines, sets options, prints, and then compares three logs: the canvas operations, the
// printer's document events and the status notifications. Layout values such as margins in dots,
// columns per row and page count are worked out by the print itself, so expectations read them
// after PrintAll or PrintPages. The logs grow from one print to the next, so tests that print more
// than once clear those they compare.
class PrintJobTest : public ::testing::Test {
 protected:
  void SetUp() override { job.SetPrinter(&printer); }

  void SetText(const std::vector<std::string>& lines) {
    TEditStringList store;
    for (const auto& l : lines) store.AddLine(l);
    job.SetLines(store);
  }
  std::vector<std::string> Lines(int n, const std::string& prefix = "line ") {
    std::vector<std::string> v;
    for (int i = 0; i < n; ++i) v.push_back(prefix + std::to_string(i + 1));
    return v;
  }
  // The texts drawn on the text column (not line numbers, not header or footer).
  std::vector<TCanvasOp> TextOps() {
    // The filter uses the left edge as the last print left it, so call this after printing. Header
    // and footer text is told apart by its baseline alignment, and line numbers by starting left
    // of the column.
    std::vector<TCanvasOp> r;
    for (const auto& op : printer.canvas.ops)
      if ((op.kind == TCanvasOpKind::Text || op.kind == TCanvasOpKind::TextSpaced) &&
          op.align == TTextAlign::taTop && op.x >= job.Margins().LeftPx)
        r.push_back(op);
    return r;
  }
  std::vector<int> PageSequence() const {
    std::vector<int> pages;
    // Keeps only the psNewPage notifications, so the result is the order in which pages were
    // started, with repeats for further copies.
    for (const auto& [status, page] : statuses)
      if (status == TPrintStatus::psNewPage) pages.push_back(page);
    return pages;
  }
  void RecordStatuses() {
    // Leaves the abort flag untouched, so recording never stops a job. Tests that need to abort
    // install a handler of their own.
    job.OnPrintStatus = [this](TEditPrint&, TPrintStatus s, int page, bool&) {
      statuses.emplace_back(s, page);
    };
  }
  // Whole rows only: (3159 - 241) / 22 is 132.6, so 132 rows fit and the remaining dots stay
  // blank.
  int RowsPerPage() { return (job.Margins().BottomPx - job.Margins().TopPx) / job.LineHeightPx(); }

  TRecordingPrinter printer;
  TEditPrint job;
  std::vector<std::pair<TPrintStatus, int>> statuses;
};

TEST_F(PrintJobTest, LayoutOfTheRecordingPrinter) {
  SetText({"x"});
  job.PrintAll();
  // Metrics of the recording printer: 255..2263 across, 241..3159 down; 10-dot characters
  // and 22-dot rows in the default 10-point font.
  EXPECT_EQ(job.Margins().LeftPx, 255);
  EXPECT_EQ(job.Margins().RightPx, 2263);
  // The column is 2263 - 255 = 2008 dots wide, which holds 200 characters of 10 dots. TextWidthPx
  // is the width of those whole characters, 2000, and not the distance between the margins.
  EXPECT_EQ(job.ColumnsPerRow(), 200);
  EXPECT_EQ(job.TextWidthPx(), 2000);
  EXPECT_EQ(job.LineHeightPx(), 22);
  EXPECT_EQ(RowsPerPage(), 132);
  EXPECT_EQ(printer.events, (std::vector<std::string>{"BeginDoc", "EndDoc"}));
}

TEST_F(PrintJobTest, PageCountForLLinesFillsEveryPageButTheLast) {
  // Rows per page, written as a constant so that the cases around a page boundary are exact: 132
  // lines fill one page, 133 need a second, and 3 * 132 + 5 = 401 need a fourth. No lines at all
  // still make one page.
  const int n = 132;
  const std::pair<int, int> cases[] = {{0, 1},     {1, 1},     {n - 1, 1},    {n, 1},
                                       {n + 1, 2}, {2 * n, 2}, {3 * n + 5, 4}};
  for (auto [count, pages] : cases) {
    SetText(Lines(count));
    printer.canvas.ops.clear();
    printer.events.clear();
    job.PrintAll();
    EXPECT_EQ(job.PageCount(), pages) << count;
    EXPECT_EQ(printer.pages, pages) << count;
    auto texts = TextOps();
    ASSERT_EQ(static_cast<int>(texts.size()), count);
    for (int i = 0; i < count; ++i) {
      // Page numbers restart with each document, although the loop never resets them: every case
      // expects its first line on page 1.
      EXPECT_EQ(texts[i].page, i / n + 1);
      EXPECT_EQ(texts[i].y, job.Margins().TopPx + (i % n) * 22);
      EXPECT_EQ(texts[i].text, "line " + std::to_string(i + 1));
    }
  }
}

TEST_F(PrintJobTest, AnEmptyDocumentPrintsOnePageWithOnlyTheBackground) {
  job.SetColor(clCream);
  RecordStatuses();
  job.PrintAll();
  EXPECT_EQ(job.PageCount(), 1);
  // The header and footer have no items, so the background is the only operation. It covers the
  // text column between the four margins and not the whole sheet.
  ASSERT_EQ(printer.canvas.ops.size(), 1u);
  const TCanvasOp& fill = printer.canvas.ops[0];
  EXPECT_EQ(fill.kind, TCanvasOpKind::Fill);
  EXPECT_EQ(fill.brush.Color, clCream);
  EXPECT_EQ((TRect{fill.x, fill.y, fill.x2, fill.y2}),
            (TRect{job.Margins().LeftPx, job.Margins().TopPx, job.Margins().RightPx,
                   job.Margins().BottomPx}));
  EXPECT_EQ(statuses, (std::vector<std::pair<TPrintStatus, int>>{{TPrintStatus::psBegin, 1},
                                                                 {TPrintStatus::psNewPage, 1},
                                                                 {TPrintStatus::psEnd, 1}}));
}

TEST_F(PrintJobTest, CopiesPrintTheWholeDocumentEachTime) {
  SetText(Lines(2 * 132 + 1));  // 3 pages
  RecordStatuses();
  for (int copies : {0, 1, 2, 3}) {
    statuses.clear();
    printer.events.clear();
    job.SetCopies(copies);
    job.PrintAll();
    std::vector<int> want;
    // Copies are collated: 1, 2, 3, 1, 2, 3 and not 1, 1, 2, 2, 3, 3.
    for (int c = 0; c < copies; ++c) want.insert(want.end(), {1, 2, 3});
    EXPECT_EQ(PageSequence(), want) << copies;
    int newPages = 0;
    for (const auto& e : printer.events) newPages += e == "NewPage";
    // BeginDoc already opens the first page, so three copies of 3 pages take 8 NewPage calls. With
    // 0 copies no page is started, yet the document is begun and ended and psEnd still reports
    // page 3.
    EXPECT_EQ(newPages, std::max(0, 3 * copies - 1)) << copies;
    EXPECT_EQ(statuses.back(), std::make_pair(TPrintStatus::psEnd, 3));
    EXPECT_EQ(printer.events.back(), "EndDoc");
  }
  // A page range prints just those pages of each copy.
  statuses.clear();
  job.SetCopies(2);
  job.PrintPages(2, 3);
  EXPECT_EQ(PageSequence(), (std::vector<int>{2, 3, 2, 3}));
  // psBegin carries the first page of the range, so it is 2 here and not 1.
  EXPECT_EQ(statuses.front(), std::make_pair(TPrintStatus::psBegin, 2));
}

TEST_F(PrintJobTest, TabsExpandToBlanksAtMultiplesOfTheTabWidth) {
  // A tab fills up to the next multiple of the width and is always at least one blank: with width
  // 4, "ab" gets two blanks and "c", standing at column 4, gets three. Width 0 behaves like width
  // 1.
  struct Case {
    int width;
    std::string line, want;
  } cases[] = {{8, "a\tb", "a       b"},     {8, "\t\tx", std::string(16, ' ') + "x"},
               {4, "ab\tc\td", "ab  c   d"}, {3, "\t", "   "},
               {1, "a\t\tb", "a  b"},        {0, "\tb", " b"}};
  for (const auto& c : cases) {
    job.SetTabWidth(c.width);
    // Set after the tab width; the expanded line is then read back without printing, so the
    // expansion does not depend on a print.
    SetText({c.line});
    EXPECT_EQ(job.Lines().GetLine(0), c.want) << c.width << " " << c.line;
  }
}

TEST_F(PrintJobTest, WithoutWrapALongLinePrintsItsFirstColumnsOnOneRow) {
  job.SetWrap(false);
  SetText({std::string(450, 'a'), "short"});
  job.PrintAll();
  auto texts = TextOps();
  ASSERT_EQ(texts.size(), 2u);
  // The rest of the line, 250 characters, is dropped, and the next line follows directly on the
  // second row.
  EXPECT_EQ(texts[0].text, std::string(200, 'a'));
  EXPECT_EQ(texts[1].y, texts[0].y + 22);
}

TEST_F(PrintJobTest, WrappedLinesBreakAtBreakCharactersOrEveryColumnsPerRow) {
  // 70 words of 6 characters make 420. A window of 200 holds 33 whole words, so rows end at 198
  // and 396 and the last row has 24 characters.
  std::string words;
  while (words.size() < 420) words += "word, ";
  // There is no blank in this line, so the first break set finds nothing and the second one is
  // tried. Only when both fail is a line cut by count, as the solid one below is.
  std::string dotted = std::string(150, 'x') + "." + std::string(150, 'y');
  std::string solid(450, 'z');
  SetText({words, dotted, solid, "after"});
  job.PrintAll();
  auto texts = TextOps();
  std::vector<std::string> got;
  for (const auto& t : texts) got.push_back(t.text);
  // Set A: the last blank of each 200-character window stays on the upper row.
  ASSERT_EQ(got.size(), 3u + 2u + 3u + 1u);
  EXPECT_EQ(got[0], words.substr(0, 198));
  EXPECT_EQ(got[1], words.substr(198, 198));
  EXPECT_EQ(got[2], words.substr(396));
  EXPECT_EQ(got[3], dotted.substr(0, 151));  // set B: after the "."
  EXPECT_EQ(got[4], dotted.substr(151));
  EXPECT_EQ(got[5], solid.substr(0, 200));  // no break character: every 200 characters
  EXPECT_EQ(got[6], solid.substr(200, 200));
  EXPECT_EQ(got[7], solid.substr(400));
  EXPECT_EQ(got[8], "after");
  for (size_t i = 0; i < texts.size(); ++i)
    EXPECT_EQ(texts[i].y, job.Margins().TopPx + static_cast<int>(i) * 22);
}

TEST_F(PrintJobTest, FindWrapPositionsWorkedExample) {
  std::vector<TWrapPos> pos;
  ASSERT_TRUE(TEditPrint::FindWrapPositions("alpha beta gamma", TEditPrint::BreakSetA(), 8, pos));
  ASSERT_EQ(pos.size(), 2u);
  // WrapIndex is where the next row starts. The first window "alpha be" has its last blank at 5,
  // giving 6; the window from there, "beta gam", has its blank at 10, giving 11; "gamma" fits and
  // ends the search.
  EXPECT_EQ(pos[0].WrapIndex, 6);
  EXPECT_EQ(pos[1].WrapIndex, 11);

  // Short texts need no positions; a window without a break character fails and leaves
  // the positions found before the call alone.
  pos.assign(1, TWrapPos{99});
  EXPECT_TRUE(TEditPrint::FindWrapPositions("alpha", TEditPrint::BreakSetA(), 8, pos));
  // The first window does break, after "a b ", but the next one, "cdefghij", has no blank. The
  // call fails as a whole, and the position it had already found must not show up in pos.
  EXPECT_FALSE(TEditPrint::FindWrapPositions("a b cdefghijkl", TEditPrint::BreakSetA(), 8, pos));
  ASSERT_EQ(pos.size(), 1u);
  EXPECT_EQ(pos[0].WrapIndex, 99);
  pos.clear();
  EXPECT_TRUE(TEditPrint::FindWrapPositions("f(a);g(b);h(c);", TEditPrint::BreakSetB(), 6, pos));
  ASSERT_EQ(pos.size(), 2u);
  // The window "f(a);g" breaks after the semicolon at 4, and the one from 5, "g(b);h", after the
  // semicolon at 9. The last five characters fit in the width of 6.
  EXPECT_EQ(pos[0].WrapIndex, 5);
  EXPECT_EQ(pos[1].WrapIndex, 10);
}

TEST_F(PrintJobTest, AWrappedLineContinuesOnTheNextPageInsteadOfRunningOffIt) {
  // 130 short lines, then one line of 5 rows: 2 rows fit on page 1, 3 go to page 2.
  auto lines = Lines(130);
  lines.push_back(std::string(1000, 'q'));
  lines.push_back("last");
  SetText(lines);
  std::vector<std::pair<int, int>> printed;
  job.OnPrintLine = [&](TEditPrint&, int line, int page) { printed.emplace_back(line, page); };
  job.PrintAll();
  EXPECT_EQ(job.PageCount(), 2);
  ASSERT_EQ(job.Pages().size(), 2u);
  // Both values count from zero: index 130 is the 131st line, and two of its rows are already on
  // page 1. Notifications count lines from one, which is why the same line appears as 131 below.
  EXPECT_EQ(job.Pages()[1].FirstLine, 130);
  EXPECT_EQ(job.Pages()[1].FirstRow, 2);
  auto texts = TextOps();
  std::string q;
  for (const auto& t : texts) {
    EXPECT_LE(t.y + job.LineHeightPx(), job.Margins().BottomPx) << t.text;
    if (t.text[0] == 'q') q += t.text;
  }
  EXPECT_EQ(q, std::string(1000, 'q'));
  EXPECT_EQ(texts.back().page, 2);
  // The three carried-over rows take the top of page 2, so "last" stands on the fourth row.
  EXPECT_EQ(texts.back().y, job.Margins().TopPx + 3 * 22);
  // The carried-over line is reported once, on the page where it ends.
  ASSERT_EQ(printed.size(), 132u);
  EXPECT_EQ(printed[130], std::make_pair(131, 2));
  EXPECT_EQ(printed[129], std::make_pair(130, 1));
}

// The row rule holds with a proportional font as well: every character printed once, in
// order, and nothing below BottomPx; counted pages are the pages printed.
TEST_F(PrintJobTest, ProportionalFontLosesNothingAndStaysAboveTheBottomMargin) {
  printer.canvas.SetProportional(true);
  // The seed is fixed and the numbers are reduced with a remainder instead of a standard
  // distribution, whose results may differ between libraries. The same text is therefore printed
  // everywhere, empty lines included.
  std::mt19937 rng(7);
  const std::string alphabet = "WWMiil.,: abcdefxyz-;)";
  std::vector<std::string> lines;
  std::string all;
  for (int i = 0; i < 700; ++i) {
    std::string l;
    int len = static_cast<int>(rng() % 600);
    for (int k = 0; k < len; ++k) l += alphabet[rng() % alphabet.size()];
    lines.push_back(l);
    all += l;
  }
  SetText(lines);
  for (bool highlighted : {false, true}) {
    auto cpp = CreateHighlighterByKey("cpp");
    job.SetHighlighter(highlighted ? cpp.get() : nullptr);
    printer.canvas.ops.clear();
    job.PrintAll();
    std::string printed;
    int lastPage = 0;
    for (const auto& t : TextOps()) {
      printed += t.text;
      EXPECT_LE(t.y + job.LineHeightPx(), job.Margins().BottomPx);
      int width = 0;
      // Highlighted text is set on a grid of equal cells, so its right end follows from the
      // character count. Plain text keeps the font's own widths and has to be measured.
      if (highlighted)
        width = (t.x - job.Margins().LeftPx) + static_cast<int>(t.text.size()) * job.CharWidth();
      else
        width = printer.canvas.TextWidth(t.text);
      EXPECT_LE(width, job.TextWidthPx()) << t.text;
      lastPage = std::max(lastPage, t.page);
    }
    EXPECT_EQ(printed, all) << highlighted;
    EXPECT_EQ(lastPage, job.PageCount());
    EXPECT_EQ(printer.pages, job.PageCount());
  }
}

TEST_F(PrintJobTest, ColumnsPerRowIsAtLeastOneWhenNoWFits) {
  job.Margins().SetLeft(100);
  job.Margins().SetRight(109);  // 1 mm of text column: 12 dots, less than a 20-dot W
  printer.canvas.SetProportional(true);
  SetText({"abc"});
  job.PrintAll();
  // Zero columns would leave a row no characters and the line could never be finished. With a
  // minimum of one, each character gets a row even though a W would not fit.
  EXPECT_EQ(job.ColumnsPerRow(), 1);
  auto texts = TextOps();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[2].text, "c");
  EXPECT_EQ(texts[2].y, job.Margins().TopPx + 2 * 22);
}

TEST_F(PrintJobTest, LineNumbersEndAtTheTextColumnsLeftEdge) {
  job.SetLineNumbers(true);
  SetText(Lines(10));
  job.PrintAll();
  TRecordingCanvas measure;
  // The strip is measured for the largest number printed, "10: ", and the text column moves right
  // by that much.
  const int strip = measure.TextWidth("10: ");
  EXPECT_EQ(job.Margins().LeftPx, 255 + strip);
  std::vector<TCanvasOp> numbers;
  for (const auto& op : printer.canvas.ops)
    if (op.kind == TCanvasOpKind::Text && op.x < job.Margins().LeftPx) numbers.push_back(op);
  ASSERT_EQ(numbers.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    std::string want = std::to_string(i + 1) + ": ";
    EXPECT_EQ(numbers[i].text, want);
    // Numbers are right-aligned: each one ends where the text column begins, so "1: " starts
    // further right than "10: ".
    EXPECT_EQ(numbers[i].x + measure.TextWidth(want), job.Margins().LeftPx);
    EXPECT_EQ(numbers[i].y, job.Margins().TopPx + i * 22);
    EXPECT_EQ(numbers[i].font.Color, clBlack);
  }
  // In the margin the text column keeps its place and the numbers stand left of it.
  job.SetLineNumbersInMargin(true);
  job.SetLineOffset(5);
  printer.canvas.ops.clear();
  job.PrintAll();
  EXPECT_EQ(job.Margins().LeftPx, 255);
  // Index 1, because one other operation is logged before the first number. The offset of 5 turns
  // the first line into 6.
  EXPECT_EQ(printer.canvas.ops[1].text, "6: ");
  EXPECT_EQ(printer.canvas.ops[1].x, 255 - measure.TextWidth("6: "));
}

TEST_F(PrintJobTest, OffsetsShowInTheHeaderButNeverInNotifications) {
  SetText(Lines(140));
  job.SetPageOffset(10);
  job.SetLineOffset(100);
  job.SetLineNumbers(true);
  job.Header().SetFrameTypes(TFrameTypes());
  job.Header().AddTextItem("$PAGENUM$/$PAGECOUNT$", nullptr, TAlignment::taLeftJustify, 1);
  RecordStatuses();
  std::vector<std::pair<int, int>> printed;
  job.OnPrintLine = [&](TEditPrint&, int line, int page) { printed.emplace_back(line, page); };
  job.PrintAll();
  std::vector<std::string> headers, numbers;
  for (const auto& op : printer.canvas.ops) {
    if (op.align == TTextAlign::taBaseline) headers.push_back(op.text);
    if (op.kind == TCanvasOpKind::Text && op.align == TTextAlign::taTop &&
        op.x < job.Margins().LeftPx)
      numbers.push_back(op.text);
  }
  // The page offset shifts the page number but not the page count, hence 11/2. The page sequence
  // and the line reports below still count from 1.
  EXPECT_EQ(headers, (std::vector<std::string>{"11/2", "12/2"}));
  EXPECT_EQ(PageSequence(), (std::vector<int>{1, 2}));
  ASSERT_EQ(printed.size(), 140u);
  EXPECT_EQ(printed.front(), std::make_pair(1, 1));
  EXPECT_EQ(printed.back(), std::make_pair(140, 2));
  EXPECT_EQ(numbers.front(), "101: ");
  EXPECT_EQ(numbers.back(), "240: ");
  // The strip is as wide as the largest number printed, offset included.
  EXPECT_EQ(job.Margins().LeftPx, 255 + TRecordingCanvas().TextWidth("240: "));
}

TEST_F(PrintJobTest, MirroredMarginsMoveTheTextColumnOnEvenPages) {
  job.Margins().SetMirrorMargins(true);
  job.Margins().SetGutter(5);
  // 132 lines go on page 1 and 68 on page 2. The last page has to be even: the left edge then ends
  // at its smaller value, and TextOps, which filters by that edge, keeps the text of both pages.
  SetText(Lines(200));
  job.PrintAll();
  auto texts = TextOps();
  TEditPrinterInfo info(&printer);
  // Left margin 25 plus gutter 5 on the odd page; on the even page the right margin of 15 is on
  // the left.
  EXPECT_EQ(texts.front().x, info.XFromLeftEdge(30));
  EXPECT_EQ(texts.back().x, info.XFromLeftEdge(15));
}

TEST_F(PrintJobTest, TheDocumentTitleIsDocTitleElseTitle) {
  job.SetTitle("title");
  job.PrintAll();
  EXPECT_EQ(printer.Title(), "title");
  job.SetDocTitle("doc");
  job.PrintAll();
  EXPECT_EQ(printer.Title(), "doc");
}

TEST_F(PrintJobTest, HighlightedRowsUseTokenStylesColoursAndACharacterGrid) {
  auto cpp = CreateHighlighterByKey("cpp");
  // The job gets a plain pointer and the test keeps ownership, so the highlighter has to outlive
  // the print.
  job.SetHighlighter(cpp.get());
  job.SetColors(true);
  // The comment runs over the line end, so the second line is coloured properly only if the
  // highlighter state at its start was worked out from the first line.
  SetText({"/* open", "still */ int x;"});
  job.PrintAll();
  EXPECT_TRUE(job.StatesReady());
  auto texts = TextOps();
  ASSERT_FALSE(texts.empty());
  const int left = job.Margins().LeftPx;
  const THighlighterAttributes* comment = cpp->DefaultAttribute(kRoleComment);
  const THighlighterAttributes* key = cpp->DefaultAttribute(kRoleKeyword);
  bool sawComment = false, sawKey = false;
  for (const auto& t : texts) {
    EXPECT_EQ(t.kind, TCanvasOpKind::TextSpaced);
    for (int a : t.advances) EXPECT_EQ(a, job.CharWidth());
    if (t.text == "still */") {  // the second line starts inside the comment
      sawComment = true;
      EXPECT_EQ(t.x, left);
      EXPECT_EQ(t.y, job.Margins().TopPx + 22);
      EXPECT_EQ(t.font.Style, comment->Style());
      // An attribute without a foreground colour has nothing of its own to compare, so only its
      // style is checked.
      if (comment->Foreground() != clNone) {
        EXPECT_EQ(t.font.Color, comment->Foreground());
      }
    }
    if (t.text == "int") {
      sawKey = true;
      EXPECT_EQ(t.x, left + 9 * job.CharWidth());
      EXPECT_EQ(t.font.Style, key->Style());
    }
  }
  EXPECT_TRUE(sawComment);
  EXPECT_TRUE(sawKey);
  EXPECT_EQ(printer.canvas.Font(), job.Font());  // the print font is put back
}

TEST_F(PrintJobTest, HighlightedTokensCrossingAWrapAreSplitAcrossRows) {
  auto cpp = CreateHighlighterByKey("cpp");
  job.SetHighlighter(cpp.get());
  std::string longComment = "// " + std::string(2000, 'c');  // one token of 2003 characters
  SetText({longComment});
  job.PrintAll();
  auto texts = TextOps();
  std::string joined;
  for (size_t i = 0; i < texts.size(); ++i) {
    joined += texts[i].text;
    EXPECT_EQ(texts[i].y, job.Margins().TopPx + static_cast<int>(i) * 22);
    // One advance per byte of text; the device is told where each character goes instead of using
    // the font's widths.
    EXPECT_EQ(texts[i].advances.size(), texts[i].text.size());
  }
  EXPECT_EQ(joined, longComment);
  // The blank after "//" opens no second window with a break: rows of 200 characters.
  ASSERT_EQ(texts.size(), 11u);
  EXPECT_EQ(texts[0].text, longComment.substr(0, 200));

  // Without wrapping the row holds ColumnsPerRow characters, as on the plain path; a token
  // longer than 1024 characters is drawn whole.
  job.SetWrap(false);
  job.Margins().SetRight(-1000);  // a text column far wider than the sheet
  printer.canvas.ops.clear();
  job.PrintAll();
  texts = TextOps();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_GT(job.ColumnsPerRow(), 1024);
  EXPECT_EQ(texts[0].text, longComment.substr(0, static_cast<size_t>(job.ColumnsPerRow())));
}

// A line of megabytes takes the rows and pages the row rule gives any line: every character
// once, in order, above the bottom margin, plain and highlighted, with and without line
// numbers. The second half is one comment token that runs over many pages.
TEST_F(PrintJobTest, AMultiMegabyteLineLosesNothingAndTakesThePagesItNeeds) {
  // Words of 8 characters: every row of 200 columns ends with the blank of its 25th word.
  std::string line;
  // Each pattern prints exactly 8 characters and so do the two comment words below, so the text
  // reaches exactly 4,000,000 bytes and 25 words fill a row.
  char word[16];
  for (int i = 0; line.size() < 4'000'000; ++i) {
    const char* pattern[] = {"x%06d ", "%07d ", "'%05d' ", "f(%04d) "};
    std::snprintf(word, sizeof word, pattern[i % 4], i % 10000);
    // The comment opens halfway and closes with the last word.
    if (i == 250'000) std::snprintf(word, sizeof word, "/*note. ");
    if (line.size() == 4'000'000 - 8) std::snprintf(word, sizeof word, "00000*/ ");
    line += word;
  }
  SetText({line});
  auto cpp = CreateHighlighterByKey("cpp");
  for (bool highlighted : {false, true}) {
    for (bool numbered : {false, true}) {
      SCOPED_TRACE(testing::Message()
                   << "highlighted " << highlighted << ", numbered " << numbered);
      job.SetHighlighter(highlighted ? cpp.get() : nullptr);
      job.SetLineNumbers(numbered);
      printer.canvas.ops.clear();
      job.PrintAll();
      if (!numbered) {
        const int rows = static_cast<int>(line.size()) / 200;
        EXPECT_EQ(job.ColumnsPerRow(), 200);
        // 20,000 rows at 132 to a page make 151 full pages and a part of one more, 152 in all.
        // With line numbers on, the column is narrower, so these counts are checked only without
        // them.
        EXPECT_EQ(job.PageCount(), (rows + RowsPerPage() - 1) / RowsPerPage());
        ASSERT_EQ(job.Pages().size(), static_cast<size_t>(job.PageCount()));
        for (int p = 1; p < job.PageCount(); ++p)
          EXPECT_EQ(job.Pages()[static_cast<size_t>(p)].FirstRow, p * RowsPerPage());
      }
      EXPECT_EQ(printer.pages, job.PageCount());
      std::string printed;
      for (const auto& t : TextOps()) {
        printed += t.text;
        // ASSERT and not EXPECT: one fault in the row rule could otherwise be reported for
        // thousands of rows.
        ASSERT_LE(t.y + job.LineHeightPx(), job.Margins().BottomPx);
        ASSERT_LE(t.x + printer.canvas.TextWidth(t.text), job.Margins().LeftPx + job.TextWidthPx());
      }
      ASSERT_EQ(printed.size(), line.size());
      // Compared inside EXPECT_TRUE so that a failure does not print two strings of 4 MB.
      EXPECT_TRUE(printed == line);
    }
  }

  // A page printed by itself shows what it shows in the whole document, also where the
  // comment token runs on from the page before.
  job.SetHighlighter(cpp.get());
  job.SetLineNumbers(false);
  printer.canvas.ops.clear();
  job.PrintAll();
  auto all = TextOps();
  // The comment opens at byte 2,000,000, which is row 10,000 and falls on page 76, half of 152.
  // Page 77 starts inside the comment, so printed alone it needs a state from text that is not
  // drawn.
  for (int p : {2, job.PageCount() / 2, job.PageCount() / 2 + 1, job.PageCount()}) {
    printer.canvas.ops.clear();
    job.PrintPages(p, p);
    auto alone = TextOps();
    std::vector<TCanvasOp> inAll;
    for (const auto& t : all)
      if (t.page == p) inAll.push_back(t);
    ASSERT_EQ(alone.size(), inAll.size()) << "page " << p;
    for (size_t k = 0; k < alone.size(); ++k) {
      EXPECT_EQ(alone[k].text, inAll[k].text) << "page " << p;
      EXPECT_EQ(alone[k].font, inAll[k].font) << "page " << p;
      EXPECT_EQ(std::make_pair(alone[k].x, alone[k].y), std::make_pair(inAll[k].x, inAll[k].y));
    }
  }
}

TEST_F(PrintJobTest, AFailureAbortsTheBegunDocumentAndIsRaised) {
  SetText(Lines(400));
  printer.failOnNewPage = 2;
  // The error reaches the caller only after the document has been aborted and the job marked as no
  // longer printing, so the same job can be used again, as below.
  EXPECT_THROW(job.PrintAll(), EPrinter);
  EXPECT_EQ(printer.events, (std::vector<std::string>{"BeginDoc", "NewPage", "Abort"}));
  EXPECT_FALSE(job.PrintingNow());
  EXPECT_FALSE(printer.Printing());

  // Without any printer the document cannot begin: nothing to abort.
  printer.events.clear();
  printer.printerCount = 0;
  EXPECT_THROW(job.PrintAll(), EPrinter);
  EXPECT_TRUE(printer.events.empty());
}

// Page numbers are 32-bit: copies that would take more pages fail before any page is printed
// and drop the begun document, instead of running on for ever or reporting success.
TEST_F(PrintJobTest, MorePagesThanAPrintCanHoldFailAndPrintNothing) {
  SetText(Lines(400));  // 4 pages
  RecordStatuses();
  struct Case {
    int copies, first, last;
    bool fails;
  };
  const int most = std::numeric_limits<int>::max();
  // The total is the number of copies times the pages in the range, and -1 stands for the last
  // page. 1,073,741,824 copies of 2 pages and 536,870,912 of 4 both make 2,147,483,648, one above
  // the limit; the largest count times a single page is exactly on it and passes.
  for (const Case& c : {Case{most, 1, -1, true}, Case{most / 2 + 1, 2, 3, true},
                        Case{most / 4 + 1, 1, -1, true}, Case{most, 4, 4, false}}) {
    SCOPED_TRACE(testing::Message() << c.copies << " copies of " << c.first << ".." << c.last);
    if (!c.fails) {
      // One page per copy is within the bound: stop it after two copies.
      job.OnPrintStatus = [n = 0](TEditPrint&, TPrintStatus s, int, bool& abort) mutable {
        abort = s == TPrintStatus::psNewPage && ++n == 3;
      };
    }
    printer.events.clear();
    printer.canvas.ops.clear();
    job.SetCopies(c.copies);
    if (c.fails) {
      try {
        job.PrintPages(c.first, c.last);
        ADD_FAILURE() << "no error";
      } catch (const EPrinter& e) {
        EXPECT_NE(std::string(e.what()).find("more pages than one print can hold"),
                  std::string::npos)
            << e.what();
      }
      // The total is checked after BeginDoc, once the pages are known, so the document exists by
      // then and has to be dropped.
      EXPECT_EQ(printer.events, (std::vector<std::string>{"BeginDoc", "Abort"}));
      EXPECT_TRUE(printer.canvas.ops.empty());
    } else {
      job.PrintPages(c.first, c.last);
      EXPECT_EQ(printer.events,
                (std::vector<std::string>{"BeginDoc", "NewPage", "NewPage", "Abort"}));
    }
    EXPECT_FALSE(job.PrintingNow());
  }

  // Through a print request the failure is the outcome, with its message.
  job.SetCopies(most);
  // Takes away the handler of the last case, so the outcome below comes from the page limit alone.
  job.OnPrintStatus = nullptr;
  TEditStringList store;
  for (const auto& l : Lines(400)) store.AddLine(l);
  TPrintOutcome r = PrintLines(job, printer, store, nullptr);
  EXPECT_EQ(r.Result, TPrintResult::prFailed);
  EXPECT_NE(r.Message.find("2147483647 copies of 4 pages are more pages"), std::string::npos)
      << r.Message;
}

TEST_F(PrintJobTest, AnAbortFromTheStatusHandlerStopsAtOnce) {
  SetText(Lines(400));  // 4 pages
  job.OnPrintStatus = [&](TEditPrint&, TPrintStatus s, int page, bool& abort) {
    statuses.emplace_back(s, page);
    abort = s == TPrintStatus::psNewPage && page == 2;
  };
  job.PrintAll();
  // The printer has already moved to page 2 when the handler is asked, so NewPage is in the log,
  // but nothing is drawn there. No psEnd follows an abort.
  EXPECT_EQ(printer.events, (std::vector<std::string>{"BeginDoc", "NewPage", "Abort"}));
  EXPECT_EQ(statuses.back(), std::make_pair(TPrintStatus::psNewPage, 2));
  for (const auto& op : printer.canvas.ops) EXPECT_EQ(op.page, 1);
}

TEST_F(PrintJobTest, SelectedOnlyWithoutASelectionPrintsNothing) {
  job.SetSelectedOnly(true);
  SetText(Lines(3));
  RecordStatuses();
  job.PrintAll();
  // The document is never begun. This differs from 0 copies, where an empty document is begun and
  // ended.
  EXPECT_TRUE(printer.events.empty());
  EXPECT_TRUE(statuses.empty());
}

TEST_F(PrintJobTest, MainWindowDesignValues) {
  // Applies its values straight to the job; they can be read back without a print.
  ApplyMainWindowPrintDesign(job);
  EXPECT_EQ(job.Font().Name, "MS Sans Serif");
  EXPECT_EQ(job.Font().Size, 8);
  EXPECT_EQ(job.Font().Color, clWindowText);
  EXPECT_EQ(job.Header().DefaultFont().Size, 10);
  EXPECT_EQ(job.Footer().DefaultFont().Name, "Arial");
  EXPECT_EQ(job.Margins().Left(), 25);
  EXPECT_EQ(job.Margins().HFInternalMargin(), 0.5);
  EXPECT_TRUE(job.Wrap());
  EXPECT_TRUE(job.Highlight());
  EXPECT_FALSE(job.Colors());
  EXPECT_EQ(job.Color(), clWhite);
  EXPECT_EQ(job.TabWidth(), 8);
}

}  // namespace
}  // namespace quill

namespace quill {
namespace {

TEST_F(PrintJobTest, RowsCutByCountKeepUtf8CharactersWhole) {
  // The single "a" shifts every two-byte character to an odd offset, so a cut after 200 bytes
  // would fall inside one. Counted in cells, the first row holds 200 characters in 399 bytes and
  // the second the other 101.
  std::string line = "a";
  for (int i = 0; i < 300; ++i) line += "\xC3\xA9";  // é, two bytes each
  SetText({line});
  job.PrintAll();
  std::string joined;
  const auto texts = TextOps();
  for (size_t r = 0; r < texts.size(); ++r) {
    const auto& t = texts[r];
    joined += t.text;
    EXPECT_NE(static_cast<unsigned char>(t.text[0]) & 0xC0, 0x80)
        << "row starts inside a character";
    // A row holds ColumnsPerRow cells (each é is one), every row but the last in full.
    int cells = 0;
    // Counts the bytes that start a character: UTF-8 continuation bytes have the form 10xxxxxx and
    // are skipped.
    for (char c : t.text) cells += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    if (r + 1 < texts.size())
      EXPECT_EQ(cells, job.ColumnsPerRow());
    else
      EXPECT_LE(cells, job.ColumnsPerRow());
  }
  EXPECT_EQ(joined, line);
}

TEST_F(PrintJobTest, APrintRequestReportsItsOutcome) {
  TEditStringList lines;
  for (int i = 0; i < 300; ++i) lines.AddLine("text");
  TPrintOutcome ok = PrintLines(job, printer, lines, nullptr);
  EXPECT_EQ(ok.Result, TPrintResult::prPrinted);
  // 132 + 132 + 36 lines.
  EXPECT_EQ(ok.Pages, 3);
  EXPECT_EQ(job.Lines().Count(), 300);

  printer.failOnNewPage = 1;
  // PrintLines turns the exception into an outcome with its message; calling PrintAll directly
  // would throw it. The begun document is aborted all the same.
  TPrintOutcome failed = PrintLines(job, printer, lines, nullptr);
  EXPECT_EQ(failed.Result, TPrintResult::prFailed);
  EXPECT_EQ(failed.Message, "The printer failed");
  EXPECT_EQ(printer.events.back(), "Abort");

  printer.printerCount = 0;
  TPrintOutcome none = PrintLines(job, printer, lines, nullptr);
  // Having no printer is an outcome of its own, distinct from prFailed, and it also carries a
  // message for the user.
  EXPECT_EQ(none.Result, TPrintResult::prNoPrinter);
  EXPECT_FALSE(none.Message.empty());
}

}  // namespace
}  // namespace quill
