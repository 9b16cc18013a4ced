// The main window's composition, the command table and its three routes, key routing (menu
// shortcuts before the editor's keystroke table), the highlighter selector, the View toggles,
// the cool bar and the hints.
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include "Fakes.h"

namespace quill::testing {

bool WindowTest::ShowActive() {
  form->show();
  QApplication::setActiveWindow(form.get());
  form->activateWindow();
  if (!QTest::qWaitForWindowActive(form.get())) return false;
  form->CodeEditor1->setFocus();
  return form->CodeEditor1->hasFocus();
}

namespace {

struct TItem {
  const char* caption;
  const char* shortcut;  // portable text, "" for none
};

void ExpectItems(const QList<QAction*>& actions, const std::vector<TItem>& expected) {
  ASSERT_EQ(actions.size(), static_cast<qsizetype>(expected.size()));
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].caption);
    EXPECT_EQ(actions[static_cast<qsizetype>(i)]->text().toStdString(), expected[i].caption);
    EXPECT_EQ(actions[static_cast<qsizetype>(i)]->shortcut().toString().toStdString(),
              expected[i].shortcut);
  }
}

TEST_F(WindowTest, IsBuiltFromItsDesignValues) {
  EXPECT_EQ(form->objectName(), "Form1");
  EXPECT_EQ(Caption(), "Quillpad 1.0");
  EXPECT_EQ(form->pos(), QPoint(192, 114));
  EXPECT_EQ(form->size(), QSize(696, 480));
  EXPECT_TRUE(form->CurrentFileName().isEmpty());

  // Main menu: four top-level items, the last one a command of its own.
  const QList<QAction*> top = form->menuBar()->actions();
  ASSERT_EQ(top.size(), 4);
  EXPECT_EQ(top[0]->text(), "&File");
  EXPECT_EQ(top[1]->text(), "&Edit");
  EXPECT_EQ(top[2]->text(), "&View");
  EXPECT_EQ(top[3]->text(), "&About");
  EXPECT_EQ(top[3], form->About1);
  ExpectItems(form->File1->actions(), {{"New", "Ctrl+N"},
                                       {"Open", "Ctrl+O"},
                                       {"Save", "Ctrl+S"},
                                       {"Save As...", "Ctrl+W"},
                                       {"Print", "Ctrl+P"},
                                       {"Close", "Esc"}});
  ExpectItems(form->Edit1->actions(), {{"Undo", "Ctrl+Z"},
                                       {"Redo", "Ctrl+Y"},
                                       {"Copy", "Ctrl+C"},
                                       {"Cut", "Ctrl+X"},
                                       {"Paste", "Ctrl+V"},
                                       {"Replace", "Ctrl+R"},
                                       {"Delete", "Del"},
                                       {"Select All", "Ctrl+A"}});
  ExpectItems(form->View1->actions(), {{"Toolbar", ""}, {"Statusbar", ""}});
  for (QAction* a : form->View1->actions()) EXPECT_TRUE(a->isChecked());
  for (QAction* a : form->File1->actions()) EXPECT_FALSE(a->icon().isNull());

  // Pop-up menu: no shortcuts, no images.
  ExpectItems(form->PopupMenu1->actions(), {{"New", ""},
                                            {"Open", ""},
                                            {"Save", ""},
                                            {"Print", ""},
                                            {"Undo", ""},
                                            {"Redo", ""},
                                            {"Copy", ""},
                                            {"Cut", ""},
                                            {"Paste", ""},
                                            {"Replace", ""},
                                            {"Delete", ""},
                                            {"Select All", ""},
                                            {"About", ""}});
  for (QAction* a : form->PopupMenu1->actions()) EXPECT_TRUE(a->icon().isNull());
  EXPECT_EQ(form->CodeEditor1->PopupMenu(), form->PopupMenu1);

  // Thirteen tool buttons, left to right, each with its hint and picture.
  form->show();
  QApplication::processEvents();
  const char* hints[] = {"New", "Open",  "Save",    "Print",  "Undo",       "Redo", "Copy",
                         "Cut", "Paste", "Replace", "Delete", "Select all", "About"};
  int lastLeft = -1;
  for (size_t i = 0; i < form->ToolButtons.size(); ++i) {
    QToolButton* b = form->ToolButtons[i];
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->objectName().toStdString(), "ToolButton" + std::to_string(i + 1));
    EXPECT_EQ(b->toolTip().toStdString(), hints[i]);
    EXPECT_FALSE(b->icon().isNull());
    EXPECT_GT(b->x(), lastLeft);
    lastLeft = b->x();
  }

  // The selector: eighteen highlighters and an empty last entry; C/C++ at start.
  ASSERT_EQ(form->ComboBox1->count(), 19);
  EXPECT_EQ(form->ComboBox1->itemText(0), "C/C++");
  EXPECT_EQ(form->ComboBox1->itemText(10), "Cascade Style Sheet (CSS)");
  EXPECT_EQ(form->ComboBox1->itemText(17), "FoxPro");
  EXPECT_EQ(form->ComboBox1->itemText(18), "");
  EXPECT_EQ(form->ComboBox1->currentText(), "C/C++");
  EXPECT_EQ(form->ComboBox1->toolTip(), "Please select highlighter");
  EXPECT_GT(form->ComboBox1->x(), form->ToolButtons[12]->x());

  // The editor: C/C++ in the slot, one empty line, unmodified, Tab not taken.
  EXPECT_EQ(Editor().Highlighter(), form->HighlighterAt(0));
  EXPECT_EQ(Editor().Lines().LineCount(), 1);
  EXPECT_EQ(Text(), "");
  EXPECT_FALSE(Editor().Modified());
  EXPECT_FALSE(Editor().WantTabs());
  EXPECT_EQ(Model().TabWidth(), 8);
  EXPECT_EQ(Model().RightEdge(), 80);
  EXPECT_EQ(Model().MaxScrollWidth(), 1024);
  EXPECT_TRUE(Model().InsertMode());
  EXPECT_EQ(Model().SelectionMode(), TSelectionMode::smNormal);
  EXPECT_TRUE(Model().Options() == DefaultEditorOptions());
  EXPECT_EQ(Editor().Keystrokes().size(), 82u);
  EXPECT_EQ(Editor().viewport()->cursor().shape(), Qt::IBeamCursor);
  EXPECT_EQ(form->centralWidget(), form->CodeEditor1);
  EXPECT_EQ(form->statusBar(), form->StatusBar1);
}

// Each command runs one handler from its tool button, its main-menu item and its pop-up item.
TEST_F(WindowTest, EveryRouteOfACommandRunsItsHandler) {
  struct TRoute {
    const char* name;
    std::function<void(TForm1&)> selectAll;
    std::function<void(TForm1&)> deleteSel;
  };
  auto popup = [](TForm1& f, const char* name) {
    for (QAction* a : f.PopupMenu1->actions())
      if (a->objectName() == QLatin1String(name)) return a->trigger();
    ADD_FAILURE() << "no pop-up item " << name;
  };
  const TRoute routes[] = {
      {"tool button", [](TForm1& f) { f.ToolButtons[11]->click(); },
       [](TForm1& f) { f.ToolButtons[10]->click(); }},
      {"main menu", [](TForm1& f) { f.SelectAll1->trigger(); },
       [](TForm1& f) { f.Delete1->trigger(); }},
      {"pop-up menu", [&](TForm1& f) { popup(f, "SelectAll2"); },
       [&](TForm1& f) { popup(f, "Delete2"); }},
  };
  for (const TRoute& r : routes) {
    SCOPED_TRACE(r.name);
    Editor().Lines().LoadBuffer("int a;\nint b;\n");
    r.selectAll(*form);
    EXPECT_EQ(Model().SelectedText(), "int a;\nint b;");
    r.deleteSel(*form);
    EXPECT_EQ(Text(), "");
    EXPECT_TRUE(Editor().CanUndo());
  }
}

// Chords that both the main menu and the editor's table claim run the menu command.
TEST_F(WindowTest, MenuShortcutsWinOverTheKeystrokeTable) {
  ASSERT_TRUE(ShowActive());
  TCodeEditor* ed = form->CodeEditor1;

  // Del with no selection deletes nothing (ecDeleteChar would delete "i"); with a selection
  // it removes the selection.
  Editor().Lines().LoadBuffer("int a;\nint b;\n");
  Model().SetCaretPos({0, 0});
  QTest::keyClick(ed, Qt::Key_Delete);
  EXPECT_EQ(Text(), "int a;\nint b;");
  Model().SetSelection({0, 0}, {0, 4});
  QTest::keyClick(ed, Qt::Key_Delete);
  EXPECT_EQ(Text(), "a;\nint b;");

  // Ctrl+Z undoes, Ctrl+Y redoes (ecDeleteLine would remove the line).
  QTest::keyClick(ed, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Text(), "int a;\nint b;");
  QTest::keyClick(ed, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(Text(), "a;\nint b;");
  QTest::keyClick(ed, Qt::Key_Y, Qt::ControlModifier);  // nothing left to redo
  EXPECT_EQ(Text(), "a;\nint b;");

  // Ctrl+A selects everything.
  QTest::keyClick(ed, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(Model().SelectedText(), "a;\nint b;");

  // Ctrl+N is New (ecInsertLine would add a line): the document is emptied at once when it
  // has no unsaved changes.
  Editor().SetModified(false);
  QTest::keyClick(ed, Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(Editor().Lines().LineCount(), 0);
  EXPECT_FALSE(Editor().CanUndo());

  // Keys no menu item claims still reach the editor.
  QTest::keyClicks(ed, "xy");
  QTest::keyClick(ed, Qt::Key_Return);
  EXPECT_EQ(Text(), "xy\n");
  QTest::keyClick(ed, Qt::Key_Backspace);
  EXPECT_EQ(Text(), "xy");

  // Menu shortcuts apply whichever control has the focus.
  form->ComboBox1->setFocus();
  ASSERT_TRUE(form->ComboBox1->hasFocus());
  QTest::keyClick(form->ComboBox1, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(Model().SelectedText(), "xy");
  EXPECT_EQ(form->ComboBox1->currentIndex(), 0);

  // Esc is Close: with unsaved changes it asks first, and Cancel keeps the window.
  dialogs.saveAnswers.push_back(TSaveChangesAnswer::scCancel);
  QTest::keyClick(ed, Qt::Key_Escape);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(dialogs.saveQuestions.size(), 1u);
  Editor().SetModified(false);
  QTest::keyClick(ed, Qt::Key_Escape);
  EXPECT_FALSE(form->isVisible());
}

TEST_F(WindowTest, TabMovesTheFocusBetweenEditorAndSelector) {
  ASSERT_TRUE(ShowActive());
  QTest::keyClick(form->CodeEditor1, Qt::Key_Tab);
  EXPECT_TRUE(form->ComboBox1->hasFocus());
  QTest::keyClick(form->ComboBox1, Qt::Key_Tab);
  EXPECT_TRUE(form->CodeEditor1->hasFocus());
  QTest::keyClick(form->CodeEditor1, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_TRUE(form->ComboBox1->hasFocus());
  EXPECT_EQ(Text(), "");  // no tab was typed
}

TEST_F(WindowTest, SelectorPutsTheChosenHighlighterIntoTheSlot) {
  Editor().Lines().LoadBuffer("program p;\nbegin\nend.\n");
  TCodeEditorModel& m = Model();
  struct TCase {
    int index;
    int expectedSlot;  // index into the highlighters
    bool rescans;
  };
  const TCase cases[] = {
      {0, 0, false},   // the one already there: no rescan
      {1, 1, true},    // Pascal
      {1, 1, false},   // Pascal again
      {18, 1, false},  // the empty last entry changes nothing
      {17, 17, true},  // FoxPro
      {0, 0, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.index);
    m.Scanner().ResetLinesScanned();
    form->ComboBox1->setCurrentIndex(c.index);
    emit form->ComboBox1->activated(c.index);
    EXPECT_EQ(Editor().Highlighter(), form->HighlighterAt(c.expectedSlot));
    EXPECT_EQ(m.Scanner().LinesScanned() > 0, c.rescans);
  }
  EXPECT_EQ(Text(), "program p;\nbegin\nend.");
  EXPECT_EQ(Caption(), "Quillpad 1.0");
  for (int i = 0; i < 18; ++i) EXPECT_NE(form->HighlighterAt(i), nullptr);
  EXPECT_EQ(form->HighlighterAt(18), nullptr);
}

TEST_F(WindowTest, ViewTogglesKeepBarsAndCheckMarksInStep) {
  form->show();
  auto inStep = [&](bool shown) {
    EXPECT_EQ(form->CoolBar1->isVisible(), shown);
    EXPECT_EQ(form->ToolBar1->isVisible(), shown);
    EXPECT_EQ(form->oolbar1->isChecked(), shown);
  };
  form->oolbar1->trigger();  // the menu route
  inStep(false);
  form->oolbar1->trigger();
  inStep(true);
  form->oolbar1Click();  // the handler on its own keeps the mark in step as well
  inStep(false);
  form->oolbar1Click();
  inStep(true);

  form->Statusbar2->trigger();
  EXPECT_FALSE(form->StatusBar1->isVisible());
  EXPECT_FALSE(form->Statusbar2->isChecked());
  EXPECT_TRUE(form->CoolBar1->isVisible());
  form->Statusbar2->trigger();
  EXPECT_TRUE(form->StatusBar1->isVisible());
  EXPECT_TRUE(form->Statusbar2->isChecked());

  // The editor takes the room the hidden bars leave.
  const int before = form->CodeEditor1->height();
  form->oolbar1->trigger();
  form->Statusbar2->trigger();
  QApplication::processEvents();
  EXPECT_GT(form->CodeEditor1->height(), before);
}

TEST_F(WindowTest, LeftPressOnTheCoolBarDragsItOtherButtonsDoNothing) {
  ASSERT_TRUE(ShowActive());
  TCoolBar* bar = form->CoolBar1;
  // A point of the band right of the selector, where no button or selector lies.
  const QPoint empty(bar->width() - 8, bar->height() / 2);
  ASSERT_EQ(bar->childAt(empty), nullptr);

  QTest::mousePress(bar, Qt::RightButton, {}, empty);
  QTest::mouseRelease(bar, Qt::RightButton, {}, empty);
  QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, empty, bar->mapToGlobal(empty));
  QApplication::sendEvent(bar, &menuEvent);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_EQ(bar->DragStarts(), 0);

  QTest::mousePress(bar, Qt::MiddleButton, {}, empty);
  QTest::mouseRelease(bar, Qt::MiddleButton, {}, empty);
  EXPECT_EQ(bar->DragStarts(), 0);

  // A left press and a move drag the band off the top edge: it floats where it was dropped.
  QTest::mousePress(bar, Qt::LeftButton, {}, empty);
  EXPECT_EQ(bar->DragStarts(), 1);
  QTest::mouseMove(bar, empty + QPoint(0, 200));
  QTest::mouseMove(bar, empty + QPoint(0, 220));
  QTest::mouseRelease(bar, Qt::LeftButton, {}, empty + QPoint(0, 220));
  EXPECT_TRUE(bar->isFloating() || form->toolBarArea(bar) != Qt::TopToolBarArea)
      << bar->pos().x() << "," << bar->pos().y();
}

TEST_F(WindowTest, HintsShowInTenPointCourierOnTheInfoColour) {
  EXPECT_EQ(QToolTip::font().family(), "Courier");
  EXPECT_EQ(QToolTip::font().pointSize(), 10);
  EXPECT_FALSE(QToolTip::font().bold());
  EXPECT_FALSE(QToolTip::font().italic());
  EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase), ToQColor(clInfoBk));
}

TEST(QtNameFilters, KeepOrderAndListEveryFileForStarDotStar) {
  const QStringList open = QtNameFilters(QString::fromStdString(FilterText(false)));
  ASSERT_EQ(open.size(), 19);
  EXPECT_EQ(open[0], "C/C++ files (*.cpp *.c *.h *.hpp)");
  EXPECT_EQ(open[17], "HTML files (*.html *.shtml *.htm *.mht)");
  EXPECT_EQ(open[18], "All files (*)");
  const QStringList save = QtNameFilters(QString::fromStdString(FilterText(true)));
  ASSERT_EQ(save.size(), 19);
  EXPECT_EQ(save[18], "*.* (*)");
}

}  // namespace
}  // namespace quill::testing
