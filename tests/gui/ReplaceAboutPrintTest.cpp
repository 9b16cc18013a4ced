// The Replace dialog's search and replacements, the About box's life and links, and what the
// Print command tells the user.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "Fakes.h"
#include "app/AboutBox.h"

namespace quill::testing {
namespace {

// Drives the Replace dialog, the About box and the Print command through the form, and checks the
// text, the selection and what the fakes recorded. The Replace tests load a text, fill the dialog
// with Set and then press a button or call the form's handler; the selection left by one step is
// the input of the next. The About box blocks in its own modal loop, so its checks are scheduled
// before the click that opens it. Printing runs against a fake with queued outcomes, except in the
// last test, which uses the real service and a temporary directory.
class ReplaceTest : public WindowTest {
 protected:
  TReplaceDialog& Dialog() { return *form->ReplaceDialog1; }
  // Both options are written on each call, so a call with two arguments also clears a whole-word
  // or match-case setting left by an earlier one.
  void Set(const char* what, const char* with, bool matchCase = false, bool wholeWord = false) {
    Dialog().SetFindText(QString::fromUtf8(what));
    Dialog().SetReplaceText(QString::fromUtf8(with));
    Dialog().SetMatchCase(matchCase);
    Dialog().SetWholeWord(wholeWord);
  }
  TTextPos SelStart() { return Model().SelectionStart(); }
};

TEST_F(ReplaceTest, TheCommandShowsTheDialogWithTheSelectedWord) {
  Editor().Lines().LoadBuffer("alpha beta\n");
  // Columns 6 to 10 cover "beta" in "alpha beta"; the end position is exclusive.
  Model().SetSelection({0, 6}, {0, 10});
  form->Replace1->trigger();
  EXPECT_TRUE(Dialog().isVisible());
  // Being modeless, the dialog lets trigger() return while it is still up, so it has to be hidden
  // by hand at the end.
  EXPECT_FALSE(Dialog().isModal());
  EXPECT_EQ(Dialog().FindText(), "beta");
  Dialog().hide();
}

TEST_F(ReplaceTest, FindNextSelectsTheNextMatchAndWrapsAtTheEnd) {
  Editor().Lines().LoadBuffer("one two\ntwo three\n");
  // The search starts at the caret, so the matches come in the order {0, 4}, {1, 0} and then {0,
  // 4} again.
  Model().SetCaretPos({0, 0});
  Set("two", "");
  QTest::mouseClick(Dialog().FindNextButton(), Qt::LeftButton);
  EXPECT_EQ(SelStart(), (TTextPos{0, 4}));
  form->ReplaceDialog1Find();
  EXPECT_EQ(SelStart(), (TTextPos{1, 0}));
  form->ReplaceDialog1Find();  // wraps to the top
  EXPECT_EQ(SelStart(), (TTextPos{0, 4}));
  EXPECT_EQ(Model().SelectedText(), "two");

  Set("four", "");
  form->ReplaceDialog1Find();
  // A failed search is reported in the dialog's status, and the text stays as it was.
  EXPECT_EQ(Dialog().Status(), "Cannot find \"four\".");
  EXPECT_EQ(Text(), "one two\ntwo three");
}

TEST_F(ReplaceTest, ReplaceChangesTheSelectedMatchThenFindsTheNext) {
  Editor().Lines().LoadBuffer("cat dog cat\ncat\n");
  Model().SetCaretPos({0, 0});
  Set("cat", "cow");
  // Nothing selected yet: the first press only finds.
  QTest::mouseClick(Dialog().ReplaceButton(), Qt::LeftButton);
  EXPECT_EQ(Text(), "cat dog cat\ncat");
  EXPECT_EQ(SelStart(), (TTextPos{0, 0}));
  // The first press left "cat" at column 0 selected, so this one replaces it and moves on to the
  // next match, at column 8 after "cow dog ".
  form->ReplaceDialog1Replace(false);
  EXPECT_EQ(Text(), "cow dog cat\ncat");
  EXPECT_EQ(SelStart(), (TTextPos{0, 8}));
  form->ReplaceDialog1Replace(false);
  EXPECT_EQ(Text(), "cow dog cow\ncat");
  EXPECT_EQ(SelStart(), (TTextPos{1, 0}));
  // A selection that is not the text sought is left alone.
  Model().SetSelection({0, 4}, {0, 7});
  form->ReplaceDialog1Replace(false);
  EXPECT_EQ(Text(), "cow dog cow\ncat");
  EXPECT_EQ(SelStart(), (TTextPos{1, 0}));
}

TEST_F(ReplaceTest, ReplaceTakesOnlyASelectionThatFindNextWouldFind) {
  // Columns count UTF-8 bytes: each accented letter takes two, so a three-letter word here spans
  // columns 0 to 5 and the second word starts at 6.
  Editor().Lines().LoadBuffer("cats cat\n\xC3\x89t\xC3\xA9 \xC3\xA9t\xC3\xA9\n");
  // With whole words only, "cat" inside "cats" is not a match: it stays, the word is found.
  Set("cat", "dog", false, true);
  Model().SetSelection({0, 0}, {0, 3});
  form->ReplaceDialog1Replace(false);
  EXPECT_EQ(Text(), "cats cat\n\xC3\x89t\xC3\xA9 \xC3\xA9t\xC3\xA9");
  EXPECT_EQ(SelStart(), (TTextPos{0, 5}));
  form->ReplaceDialog1Replace(false);
  EXPECT_EQ(Text(), "cats dog\n\xC3\x89t\xC3\xA9 \xC3\xA9t\xC3\xA9");
  // Letter case is ignored for ASCII letters only, as Find Next and Replace All do.
  Set("\xC3\xA9t\xC3\xA9", "summer");
  Model().SetSelection({1, 0}, {1, 5});
  // The selected word differs from the one sought only in the case of its first, non-ASCII letter.
  // That is no match, so it stays and the second word is selected.
  form->ReplaceDialog1Replace(false);
  EXPECT_EQ(Text(), "cats dog\n\xC3\x89t\xC3\xA9 \xC3\xA9t\xC3\xA9");
  EXPECT_EQ(SelStart(), (TTextPos{1, 6}));
  form->ReplaceDialog1Replace(false);
  EXPECT_EQ(Text(), "cats dog\n\xC3\x89t\xC3\xA9 summer");
}

TEST_F(ReplaceTest, ReplaceAllIsOneUndoStepAndNeverSaves) {
  Editor().Lines().LoadBuffer("a.x = x + X;\nxx x\n");
  Editor().SetModified(false);
  // The counts follow from the text: ignoring case there are six x's, and one of them is the
  // capital X. Whole words drop the two in "xx" but keep the one in "a.x", because the dot ends a
  // word. That gives 6, 5, 4 and 3.
  struct TCase {
    bool matchCase, wholeWord;
    const char* expected;
    const char* status;
  } cases[] = {
      {false, false, "a.y = y + y;\nyy y", "Replaced 6 occurrences."},
      {true, false, "a.y = y + X;\nyy y", "Replaced 5 occurrences."},
      {false, true, "a.y = y + y;\nxx y", "Replaced 4 occurrences."},
      {true, true, "a.y = y + X;\nxx y", "Replaced 3 occurrences."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.expected);
    Set("x", "y", c.matchCase, c.wholeWord);
    const int depth = Model().UndoDepth();
    QTest::mouseClick(Dialog().ReplaceAllButton(), Qt::LeftButton);
    EXPECT_EQ(Text(), c.expected);
    EXPECT_EQ(Dialog().Status(), c.status);
    // However many places change, the undo depth grows by one.
    EXPECT_EQ(Model().UndoDepth(), depth + 1);
    // A single undo must bring back the whole text, which also gives the next case the same
    // starting point.
    form->ToolButton5Click();
    EXPECT_EQ(Text(), "a.x = x + X;\nxx x");
  }
  EXPECT_TRUE(dialogs.fileDialogsShown.empty());
  EXPECT_EQ(Caption(), "Quillpad 1.0");
  Set("nothing", "y");
  // The argument true replaces all matches, false only the selected one.
  form->ReplaceDialog1Replace(true);
  EXPECT_EQ(Dialog().Status(), "Cannot find \"nothing\".");
}

// Runs `check` on the About box once it is up (from inside its modal loop).
void WhenAboutBoxShows(std::function<void(TAboutBox&)> check) {
  // The timer fires only once an event loop runs, which here is the box's modal loop, so this must
  // be called before the box is opened. `check` is captured by copy because this function has
  // returned by then.
  QTimer::singleShot(0, [check] {
    auto* box = qobject_cast<TAboutBox*>(QApplication::activeModalWidget());
    if (!box) {
      ADD_FAILURE() << "no About box";
      return;
    }
    check(*box);
  });
}

QLabel* LabelWithText(QWidget& w, const QString& text) {
  for (QLabel* l : w.findChildren<QLabel*>())
    if (l->text() == text) return l;
  // Only an exact text matches; null means that no label has it.
  return nullptr;
}

TEST_F(WindowTest, AboutBoxShowsItsTextsAndLeavesNothingBehind) {
  const auto before = QApplication::topLevelWidgets().size();
  // The second run would show anything the first one left behind.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    bool checked = false;
    // Capturing locals by reference works because the click below returns only after the box has
    // closed, and the checks run before that.
    WhenAboutBoxShows([&](TAboutBox& box) {
      EXPECT_EQ(box.windowTitle(), "About Quillpad 1.0");
      EXPECT_EQ(box.size(), QSize(430, 260));
      EXPECT_EQ(box.pos(), QPoint(400, 300));
      const char* texts[] = {"Program", "Quillpad",     "Developer",  AboutDeveloper, "Version",
                             "1.0",     "Release date", "06.04.2003", "Web-site",     AboutWebSite,
                             "E-mail",  AboutEmail,     "Made in",    AboutTown};
      for (const char* t : texts) EXPECT_NE(LabelWithText(box, QString::fromUtf8(t)), nullptr) << t;
      // Seven captions and seven values make 14, so an extra label fails even when each listed
      // text is found.
      EXPECT_EQ(box.findChildren<QLabel*>().size(), 14);
      QLabel* web = LabelWithText(box, QString::fromUtf8(AboutWebSite));
      QLabel* mail = LabelWithText(box, QString::fromUtf8(AboutEmail));
      ASSERT_TRUE(web && mail);
      EXPECT_TRUE(web->font().underline());
      EXPECT_EQ(web->cursor().shape(), Qt::PointingHandCursor);
      EXPECT_EQ(LabelWithText(box, "Release date")->pos(), QPoint(8, 80));
      EXPECT_EQ(web->pos(), QPoint(184, 104));

      // The links go to the desktop's handler and leave the box open.
      QTest::mouseClick(web, Qt::LeftButton);
      QTest::mouseClick(mail, Qt::LeftButton);
      EXPECT_TRUE(box.isVisible());
      // Esc does not close the box; Enter (the OK button) does.
      QTest::keyClick(&box, Qt::Key_Escape);
      EXPECT_TRUE(box.isVisible());
      auto* ok = box.findChild<QPushButton*>();
      ASSERT_NE(ok, nullptr);
      EXPECT_EQ(ok->text(), "OK");
      EXPECT_EQ(ok->geometry(), QRect(136, 200, 145, 25));
      EXPECT_TRUE(ok->isDefault());
      // This ends the modal loop, so it has to follow the other checks on the box.
      QTest::keyClick(&box, Qt::Key_Return);
      checked = true;
    });
    form->ToolButtons[12]->click();
    // Catches the case where the box never appeared or the checks stopped early, since the flag is
    // set as their last step.
    EXPECT_TRUE(checked);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), before);
    // allWidgets also lists hidden widgets, so a box that was merely hidden, or a label that
    // outlived it, is found here.
    for (QWidget* w : QApplication::allWidgets()) {
      EXPECT_EQ(qobject_cast<TAboutBox*>(w), nullptr);
      auto* l = qobject_cast<QLabel*>(w);
      EXPECT_TRUE(!l || l->text() != "Release date");
    }
  }
  // Two links clicked in each of two runs.
  ASSERT_EQ(dialogs.urls.size(), 4u);
  EXPECT_EQ(dialogs.urls[0], QUrl(QString::fromUtf8(AboutWebSite)));
  EXPECT_EQ(dialogs.urls[1], QUrl(QStringLiteral("mailto:") + QString::fromUtf8(AboutEmail)));
  EXPECT_TRUE(form->isEnabled());
}

TEST_F(WindowTest, PrintSendsThePlainLinesAndReportsWhatWentWrong) {
  Editor().Lines().LoadBuffer("int a;\nint b;\nint c;\n");

  // Printed: nothing to say.
  form->ToolButtons[3]->click();
  EXPECT_EQ(printing.printerCalls, 1);
  EXPECT_EQ(printing.lineCounts.back(), 3);
  // No highlighter is handed over, so the lines print without colours.
  EXPECT_EQ(printing.highlighters.back(), nullptr);
  EXPECT_TRUE(dialogs.errors.empty());

  // A failure is shown.
  printing.outcomes.push_back({TPrintServiceResult::psrFailed, "The printer is out of paper."});
  form->Print1->trigger();
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_TRUE(dialogs.errors[0].contains("The printer is out of paper."));

  // No printer: the user is offered a PDF file; declining does nothing more.
  printing.outcomes.push_back({TPrintServiceResult::psrNoPrinter, "No printer is installed."});
  // Queued ahead because the question is asked inside the click handler.
  dialogs.confirmAnswers.push_back(false);
  form->ToolButton4Click();
  ASSERT_EQ(dialogs.confirmations.size(), 1u);
  EXPECT_TRUE(dialogs.confirmations[0].contains("No printer is installed"));
  EXPECT_TRUE(printing.pdfPaths.empty());
  EXPECT_TRUE(dialogs.fileDialogsShown.empty());

  // Accepting asks where to put the PDF file and prints into it.
  printing.outcomes.push_back({TPrintServiceResult::psrNoPrinter, "No printer is installed."});
  dialogs.confirmAnswers.push_back(true);
  dialogs.fileAnswers.push_back(Path("pages.pdf"));
  form->ToolButton4Click();
  ASSERT_EQ(printing.pdfPaths.size(), 1u);
  EXPECT_EQ(QString::fromStdString(printing.pdfPaths[0]), Path("pages.pdf"));
  // The fakes keep their records for the whole test: this is the only file dialog because the
  // declined offer showed none, and the one error below is still the paper failure.
  ASSERT_EQ(dialogs.fileDialogsShown.size(), 1u);
  EXPECT_EQ(dialogs.fileDialogsShown[0].Title, "Save pages as PDF");
  EXPECT_EQ(dialogs.errors.size(), 1u);

  EXPECT_EQ(Text(), "int a;\nint b;\nint c;");
}

}  // namespace
}  // namespace quill::testing

namespace quill::testing {
namespace {

// The real service behind the Print command writes the pages into a PDF file on request.
TEST(PrintService, WritesThePagesIntoAPdfFile) {
  QTemporaryDir dir;
  auto service = CreatePrintService();
  TEditStringList lines;
  lines.LoadBuffer("int main() {\n  return 0;\n}\n");
  const QString path = dir.filePath(QStringLiteral("pages.pdf"));
  // The service takes the path as a byte string, so encodeName converts it to the file system's
  // encoding.
  const TPrintServiceOutcome o =
      service->PrintToPdf(QFile::encodeName(path).toStdString(), lines, nullptr);
  ASSERT_EQ(o.Result, TPrintServiceResult::psrPrinted) << o.Message;
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // A PDF file begins with this signature, so five bytes are enough to tell that a PDF was
  // written.
  EXPECT_TRUE(f.read(5) == "%PDF-");

  // A file that cannot be written is a failure with a message, not silence.
  const TPrintServiceOutcome bad = service->PrintToPdf(
      QFile::encodeName(dir.filePath(QStringLiteral("no/such/dir/p.pdf"))).toStdString(), lines,
      nullptr);
  EXPECT_EQ(bad.Result, TPrintServiceResult::psrFailed);
  EXPECT_FALSE(bad.Message.empty());
}

}  // namespace
}  // namespace quill::testing
