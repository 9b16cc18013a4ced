// The editor's window, rendered offscreen: token colours and their fallbacks, the character
// cell, key translation and routing, mouse actions and the scroll range.
#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QFontInfo>
#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "editor/view/CodeEditor.h"
#include "highlight/languages/HighlighterCpp.h"
#include "highlight/languages/HighlighterSet.h"

namespace quill {
namespace {

struct View {
  std::unique_ptr<TCustomHighlighter> cpp = CreateHighlighterByKey("cpp");
  TCodeEditor editor;
  explicit View(const char* text) {
    editor.resize(480, 240);
    editor.Lines().LoadBuffer(text);
    editor.SetHighlighter(cpp.get());
    editor.show();
  }
  ~View() { editor.SetHighlighter(nullptr); }
  TCppHighlighter& Cpp() { return static_cast<TCppHighlighter&>(*cpp); }
  QImage Render() { return editor.viewport()->grab().toImage(); }
  // The cell rectangle of a display column on a visible row.
  QRect Cell(int row, int col) {
    return {editor.TextLeft() + col * editor.CharWidth(), row * editor.RowHeight(),
            editor.CharWidth(), editor.RowHeight()};
  }
  // How many pixels of a rectangle are (nearly) this colour.
  static int Count(const QImage& img, QRect r, QColor c) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) {
        QColor p = img.pixelColor(x, y);
        if (std::abs(p.red() - c.red()) + std::abs(p.green() - c.green()) +
                std::abs(p.blue() - c.blue()) <
            24)
          ++n;
      }
    return n;
  }
  QRect Cells(int row, int from, int to) { return Cell(row, from).united(Cell(row, to - 1)); }
};

TEST(CodeEditorView, KeywordsPaintInTheKeywordColour) {
  View v("int value;\n");
  v.Cpp().KeyAttri()->SetForeground(clRed);
  QImage img = v.Render();
  const QColor red = ToQColor(clRed);
  EXPECT_GT(View::Count(img, v.Cells(0, 0, 3), red), 3);  // "int"
  EXPECT_EQ(View::Count(img, v.Cells(0, 4, 9), red), 0);  // "value" is an identifier
  EXPECT_GT(View::Count(img, v.Cells(0, 4, 9), ToQColor(clNavy)), 3);

  // Enabled false paints plain text, without a rescan; true brings the colours back.
  v.editor.Model().Scanner().ResetLinesScanned();
  v.Cpp().SetEnabled(false);
  img = v.Render();
  EXPECT_EQ(View::Count(img, v.Cells(0, 0, 3), red), 0);
  EXPECT_GT(View::Count(img, v.Cells(0, 0, 3), ToQColor(clWindowText)), 3);
  v.Cpp().SetEnabled(true);
  EXPECT_GT(View::Count(v.Render(), v.Cells(0, 0, 3), red), 3);
  EXPECT_EQ(v.editor.Model().Scanner().LinesScanned(), 0);
}

TEST(CodeEditorView, ALongLineScrolledFarRightPaintsItsTokensThere) {
  // UTF-8 filler, then a comment that opens far from the window and closes inside it.
  std::string line;
  while (line.size() < 90000) line += "a=\xc3\xa9; ";
  line += "/* ";
  while (line.size() < 120000) line += "c \xc3\xa9 ";
  const size_t close = line.size();
  line += "*/int v;";
  View v((line + "\n").c_str());
  v.Cpp().KeyAttri()->SetForeground(clRed);
  v.Cpp().CommentAttri()->SetBackground(clBlue);
  const int at = v.editor.Model().DisplayColumn(0, static_cast<int>(close));
  v.editor.Model().SetLeftColumn(at - 6);
  QImage img = v.Render();
  const int cellArea = v.Cell(0, 0).width() * v.Cell(0, 0).height();
  for (int c = 0; c < 8; ++c)  // the comment up to its "*/"
    EXPECT_GT(View::Count(img, v.Cell(0, c), ToQColor(clBlue)), cellArea / 2) << "cell " << c;
  EXPECT_EQ(View::Count(img, v.Cell(0, 8), ToQColor(clBlue)), 0);
  EXPECT_GT(View::Count(img, v.Cells(0, 8, 11), ToQColor(clRed)), 3);  // "int"
  EXPECT_EQ(View::Count(img, v.Cells(0, 0, 8), ToQColor(clRed)), 0);
  // Typing at the window's left edge repaints it the same way.
  v.editor.Model().SetCaretPos({0, static_cast<int>(close) + 2});
  v.editor.Model().TypeText(" ");
  v.editor.Model().SetLeftColumn(at - 6);
  img = v.Render();
  EXPECT_GT(View::Count(img, v.Cells(0, 9, 12), ToQColor(clRed)), 3);
}

TEST(CodeEditorView, ALongLineWithTabsScrolledFarRightPaintsItsTokensThere) {
  // Tabs throughout, a comment that opens far from the window and closes inside it; the
  // window starts on a tab's run.
  std::string line;
  while (line.size() < 90000) line += "a=\xc3\xa9;\t";
  line += "/*\t";
  while (line.size() < 120000) line += "c\t\xc3\xa9 ";
  const size_t close = line.size();
  line += "\t*/\tint v;";
  View v((line + "\n").c_str());
  v.Cpp().KeyAttri()->SetForeground(clRed);
  v.Cpp().CommentAttri()->SetBackground(clBlue);
  // The closing "*/" after the tab that follows `close`: on a tab stop.
  const int star = v.editor.Model().DisplayColumn(0, static_cast<int>(close) + 1);
  const int kw = v.editor.Model().DisplayColumn(0, static_cast<int>(close) + 4);
  v.editor.Model().SetLeftColumn(star - 6);
  QImage img = v.Render();
  const int cellArea = v.Cell(0, 0).width() * v.Cell(0, 0).height();
  for (int c = 0; c < 8; ++c)  // the comment up to its "*/"
    EXPECT_GT(View::Count(img, v.Cell(0, c), ToQColor(clBlue)), cellArea / 2) << "cell " << c;
  EXPECT_EQ(View::Count(img, v.Cell(0, 8), ToQColor(clBlue)), 0);
  const int k = kw - (star - 6);
  EXPECT_GT(View::Count(img, v.Cells(0, k, k + 3), ToQColor(clRed)), 3);  // "int"
  EXPECT_EQ(View::Count(img, v.Cells(0, 0, k), ToQColor(clRed)), 0);
  // Inside the comment, far from both its ends.
  v.editor.Model().SetLeftColumn(v.editor.Model().DisplayColumn(0, 105000));
  img = v.Render();
  for (int c = 0; c < 20; ++c)
    EXPECT_GT(View::Count(img, v.Cell(0, c), ToQColor(clBlue)), cellArea / 2) << "cell " << c;
  // A tab typed before the window moves the keyword by a tab stop.
  v.editor.Model().SetCaretPos({0, 100});
  v.editor.Model().TypeText("\t");
  const int kw2 = v.editor.Model().DisplayColumn(0, static_cast<int>(close) + 5);
  v.editor.Model().SetLeftColumn(kw2 - 2);
  img = v.Render();
  EXPECT_GT(View::Count(img, v.Cells(0, 2, 5), ToQColor(clRed)), 3);
  EXPECT_EQ(View::Count(img, v.Cells(0, 0, 2), ToQColor(clRed)), 0);
}

TEST(CodeEditorView, ACjkCharacterTakesTwoCells) {
  View v("\xe4\xb8\xadx = 1;\n");
  // Backgrounds show whole cells: the identifier "x" and the number "1".
  v.Cpp().IdentifierAttri()->SetBackground(clRed);
  v.Cpp().NumberAttri()->SetBackground(clBlue);
  QImage img = v.Render();
  const int area = v.Cell(0, 0).width() * v.Cell(0, 0).height();
  EXPECT_GT(View::Count(img, v.Cell(0, 2), ToQColor(clRed)), area / 2);  // after two cells
  EXPECT_EQ(View::Count(img, v.Cell(0, 3), ToQColor(clRed)), 0);
  EXPECT_GT(View::Count(img, v.Cell(0, 6), ToQColor(clBlue)), area / 2);
  EXPECT_EQ(View::Count(img, v.Cell(0, 5), ToQColor(clBlue)), 0);
  EXPECT_EQ(View::Count(img, v.Cell(0, 7), ToQColor(clBlue)), 0);
  // A click on the glyph's second cell lands after it; on its first, before it.
  QWidget* vp = v.editor.viewport();
  QTest::mouseClick(vp, Qt::LeftButton, {}, v.Cell(0, 2).topLeft() + QPoint(1, 2));
  EXPECT_EQ(v.editor.Model().CaretPos(), (TTextPos{0, 3}));
  QTest::mouseClick(vp, Qt::LeftButton, {}, v.Cell(0, 0).topLeft() + QPoint(1, 2));
  EXPECT_EQ(v.editor.Model().CaretPos(), (TTextPos{0, 0}));
}

TEST(CodeEditorView, ACombiningMarkIsDrawnOverTheCharacterBeforeIt) {
  // The pixels of the first cell that are not paper.
  auto ink = [](const char* text) {
    View v(text);
    QImage img = v.Render();
    const QColor paper = img.pixelColor(v.Cell(0, 5).center());
    QRect r = v.Cell(0, 0);
    return r.width() * r.height() - View::Count(img, r, paper);
  };
  EXPECT_GT(ink("e\xcc\x81\n"), ink("e\n"));
  // The mark takes no cell: "x" stands in the second.
  View v("e\xcc\x81x\n");
  v.Cpp().IdentifierAttri()->SetBackground(clRed);
  QImage img = v.Render();
  const int area = v.Cell(0, 0).width() * v.Cell(0, 0).height();
  EXPECT_GT(View::Count(img, v.Cell(0, 1), ToQColor(clRed)), area / 2);
  EXPECT_EQ(View::Count(img, v.Cell(0, 2), ToQColor(clRed)), 0);
}

TEST(CodeEditorView, TabsAreBlanksUpToTheNextTabStop) {
  View v("\tint a;\n");
  v.Cpp().KeyAttri()->SetForeground(clRed);
  QImage img = v.Render();
  const QColor red = ToQColor(clRed);
  EXPECT_EQ(View::Count(img, v.Cells(0, 0, 8), red), 0);
  EXPECT_EQ(View::Count(img, v.Cells(0, 0, 8), ToQColor(clWindowText)), 0);
  EXPECT_GT(View::Count(img, v.Cells(0, 8, 11), red), 3);
}

TEST(CodeEditorView, ANoneBackgroundFallsBackToWhitespaceThenWindow) {
  View v("x = 1;\n");
  TCppHighlighter& h = v.Cpp();
  ASSERT_EQ(h.IdentifierAttri()->Background(), clNone);
  h.SpaceAttri()->SetBackground(clYellow);
  QImage img = v.Render();
  QRect x = v.Cell(0, 0);
  // The cell's bottom row is background only.
  QRect strip(x.left(), x.bottom(), x.width(), 1);
  EXPECT_EQ(View::Count(img, strip, ToQColor(clYellow)), strip.width());
  // Right of the text too.
  EXPECT_EQ(View::Count(img, v.Cell(0, 20), ToQColor(clYellow)),
            v.Cell(0, 20).width() * v.Cell(0, 20).height());
  h.SpaceAttri()->SetBackground(clNone);
  img = v.Render();
  EXPECT_EQ(View::Count(img, strip, ToQColor(clWindow)), strip.width());
  // An attribute with a background of its own keeps it.
  h.IdentifierAttri()->SetBackground(clLime);
  img = v.Render();
  EXPECT_EQ(View::Count(img, strip, ToQColor(clLime)), strip.width());
}

TEST(CodeEditorView, TheEditorsColoursFillWhatTheAttributesLeaveOpen) {
  View v("int value;\n");
  const QRect x = v.Cell(0, 4), ident = v.Cells(0, 4, 9), text = v.Cells(0, 0, 10);
  const QRect strip(x.left(), x.bottom(), x.width(), 1);
  const int area = x.width() * x.height();
  // The identifier has a colour of its own but no background; past the text is paper.
  v.editor.SetColor(clYellow);
  QImage img = v.Render();
  EXPECT_EQ(View::Count(img, strip, ToQColor(clYellow)), strip.width());
  EXPECT_EQ(View::Count(img, v.Cell(0, 20), ToQColor(clYellow)), area);
  v.editor.SetColor(clWindow);
  v.editor.SetFontColor(clRed);
  EXPECT_EQ(View::Count(v.Render(), ident, ToQColor(clRed)), 0);
  // Disabled, or without a highlighter, all text is in the editor's colours.
  v.Cpp().SetEnabled(false);
  EXPECT_GT(View::Count(v.Render(), text, ToQColor(clRed)), 3);
  v.editor.SetHighlighter(nullptr);
  v.editor.SetFontColor(clBlue);
  img = v.Render();
  EXPECT_GT(View::Count(img, text, ToQColor(clBlue)), 3);
  EXPECT_EQ(View::Count(img, text, ToQColor(clRed)), 0);
  v.editor.SetColor(clLime);
  EXPECT_EQ(View::Count(v.Render(), v.Cell(0, 20), ToQColor(clLime)), area);
}

TEST(CodeEditorView, GutterNumbersBookmarksCaretAndRightEdge) {
  View v("a\nb\nc\n");
  v.editor.Model().SetCaretPos({1, 0});
  v.editor.Model().ToggleBookmark(4);
  QImage img = v.Render();
  const int rh = v.editor.RowHeight();
  QRect mark(0, rh, 14, rh);  // the bookmark box of line 2
  EXPECT_GT(View::Count(img, mark, ToQColor(clNavy)), 20);
  EXPECT_EQ(View::Count(img, QRect(0, 0, 14, rh), ToQColor(clNavy)), 0);
  QRect numbers(14, 0, v.editor.GutterWidth() - 14, rh);
  int ink = 0;  // the digit "1", antialiased: count its dark pixels
  for (int y = numbers.top(); y <= numbers.bottom(); ++y)
    for (int x = numbers.left(); x <= numbers.right(); ++x) ink += qGray(img.pixel(x, y)) < 100;
  EXPECT_GT(ink, 3);
  // The right edge at column 80 (the window is wide enough to show it).
  v.editor.resize(1000, 200);
  img = v.Render();
  const int edge = v.editor.TextLeft() + 80 * v.editor.CharWidth();
  EXPECT_EQ(View::Count(img, QRect(edge, 0, 1, rh * 3), ToQColor(clSilver)), rh * 3);

  v.editor.activateWindow();
  (void)QTest::qWaitForWindowActive(&v.editor, 1000);
  v.editor.setFocus();
  if (!v.editor.hasFocus()) GTEST_SKIP() << "no keyboard focus on this platform";
  img = v.Render();
  QPoint c = v.editor.PointOf({1, 0});
  // Insert mode: a vertical bar; overwrite mode: a block over the whole cell.
  EXPECT_EQ(View::Count(img, QRect(c.x(), c.y(), 2, rh), ToQColor(clWindowText)), 2 * rh);
  EXPECT_EQ(View::Count(img, QRect(c.x() + 4, c.y(), 1, rh), ToQColor(clWindowText)) < rh, true);
  v.editor.Model().SetInsertMode(false);
  img = v.Render();
  QRect block(c.x() + v.editor.CharWidth() - 2, c.y(), 1, rh);
  EXPECT_EQ(View::Count(img, block, ToQColor(clWindow)), 0);
}

TEST(CodeEditorView, FontsAndTheCharacterCell) {
  View v("int a;\n");
  EXPECT_EQ(v.editor.EditorFont().pixelSize(), 13);
  EXPECT_TRUE(QFontInfo(v.editor.EditorFont()).fixedPitch());
  EXPECT_EQ(v.editor.GutterFont().pixelSize(), 11);
  // The C/C++ design values have a bold keyword and an italic comment: the cell takes the
  // bold width and the italic height.
  QFont bold = v.editor.EditorFont(), italic = v.editor.EditorFont();
  bold.setBold(true);
  italic.setItalic(true);
  EXPECT_EQ(v.editor.CharWidth(), QFontMetrics(bold).horizontalAdvance(QLatin1Char('M')));
  EXPECT_EQ(v.editor.RowHeight(), QFontMetrics(italic).height());
}

TEST(CodeEditorView, QtKeysBecomeTheTablesChords) {
  struct Case {
    int key;
    Qt::KeyboardModifiers mods;
    uint16_t chord;
  } cases[] = {
      {Qt::Key_Up, Qt::ShiftModifier, 8230},
      {Qt::Key_PageDown, Qt::ControlModifier | Qt::ShiftModifier, 24610},
      {Qt::Key_Backspace, Qt::AltModifier | Qt::ShiftModifier, 40968},
      {Qt::Key_Backtab, Qt::ShiftModifier, 8201},
      {Qt::Key_F1, Qt::ControlModifier, 16496},
      {Qt::Key_3, Qt::ControlModifier | Qt::ShiftModifier, 24627},
      {Qt::Key_NumberSign, Qt::ControlModifier | Qt::ShiftModifier, 24627},  // shifted 3
      {Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier, 24642},
      {Qt::Key_Enter, Qt::NoModifier, 13},
  };
  for (auto& c : cases) EXPECT_EQ(ChordFromKey(c.key, c.mods), c.chord) << c.key;
  EXPECT_EQ(ChordFromKey(Qt::Key_unknown, Qt::NoModifier), 0);
}

TEST(CodeEditorView, KeysEditThroughTheTable) {
  View v("int a;\n");
  v.editor.setFocus();
  QTest::keyClick(&v.editor, Qt::Key_End);
  QTest::keyClicks(&v.editor, " // ");
  for (const char* typed : {"\xC3\xA9", "t", "\xC3\xA9"}) {  // non-ASCII goes in as UTF-8
    QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8(typed));
    QApplication::sendEvent(&v.editor, &key);
  }
  EXPECT_EQ(v.editor.Lines().GetLine(0), "int a; // \xC3\xA9t\xC3\xA9");
  QTest::keyClick(&v.editor, Qt::Key_Backspace, Qt::AltModifier);  // undo
  EXPECT_EQ(v.editor.Lines().GetLine(0), "int a;");
  QTest::keyClick(&v.editor, Qt::Key_3, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(v.editor.Model().BookmarkOnLine(0), 3);
  // Without WantTabs the Tab key is not the editor's.
  QTest::keyClick(&v.editor, Qt::Key_Tab);
  EXPECT_EQ(v.editor.Lines().GetLine(0), "int a;");
}

TEST(CodeEditorView, MouseClickDoubleClickAndDragAndDrop) {
  View v("alpha beta gamma\n");
  QWidget* vp = v.editor.viewport();
  QPoint beta = v.Cell(0, 7).center();
  QTest::mouseClick(vp, Qt::LeftButton, {}, beta);
  EXPECT_EQ(v.editor.Model().CaretPos(), (TTextPos{0, 7}));
  QTest::mouseDClick(vp, Qt::LeftButton, {}, beta);
  EXPECT_EQ(v.editor.Model().SelectedText(), "beta");
  // Drag the selected word to the end of the line.
  QPoint end = v.Cell(0, 16).topLeft() + QPoint(1, 2);
  QTest::mousePress(vp, Qt::LeftButton, {}, beta);
  QMouseEvent move(QEvent::MouseMove, end, vp->mapToGlobal(end), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(vp, &move);
  QTest::mouseRelease(vp, Qt::LeftButton, {}, end);
  EXPECT_EQ(v.editor.Lines().GetLine(0), "alpha  gammabeta");
  // Shift-click extends from the caret.
  QTest::mouseClick(vp, Qt::LeftButton, {}, v.Cell(0, 0).topLeft() + QPoint(1, 2));
  QTest::mouseClick(vp, Qt::LeftButton, Qt::ShiftModifier, v.Cell(0, 5).topLeft() + QPoint(1, 2));
  EXPECT_EQ(v.editor.Model().SelectedText(), "alpha");
}

TEST(CodeEditorView, RightClickRaisesThePopupSignal) {
  View v("x\n");
  QSignalSpy spy(&v.editor, &TCodeEditor::ContextMenuRequested);
  QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(10, 10), QPoint(110, 110));
  QApplication::sendEvent(v.editor.viewport(), &e);
  EXPECT_EQ(spy.count(), 1);
}

TEST(CodeEditorView, TheHorizontalRangeReachesTheEndOfAVeryLongLine) {
  std::string text = "short\n" + std::string(3'000'000, 'x') + "y\n";
  View v(text.c_str());
  QScrollBar* h = v.editor.horizontalScrollBar();
  EXPECT_GE(h->maximum() + v.editor.Model().CharsInWindow(), 3'000'001);
  h->setValue(h->maximum());
  EXPECT_EQ(v.editor.Model().LeftColumn(), h->maximum());
  // The end of the line is on screen and editable there.
  v.editor.Model().SetCaretPos({1, 3'000'001});
  v.editor.Model().TypeText("z");
  EXPECT_EQ(v.editor.Lines().LineView(1).substr(2'999'999), "xyz");
  QImage img = v.Render();
  EXPECT_FALSE(img.isNull());
  // The vertical bar scrolls the lines.
  EXPECT_EQ(v.editor.verticalScrollBar()->maximum(), v.editor.Model().MaxTopLine());
}

}  // namespace
}  // namespace quill
