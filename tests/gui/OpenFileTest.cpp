// Files named on the command line and files dropped onto the window: loaded as Open loads
// them, made the current file, the highlighter picked from the name or the first line; a
// missing file starts an empty document under its name. And the command line itself.
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>

#include "Fakes.h"
#include "app/CommandLine.h"

namespace quill::testing {
namespace {

// Checks what a file does to the main window when it arrives without the Open dialog. The window
// tests write files into a temporary directory, pass a path to form->OpenFile or send drag events,
// and then read the outcome from the editor text, caption, current file name and highlighter
// selector. The `dialogs` fake ties them together: answers are queued before the action that needs
// them, and whatever was shown is recorded for checking afterwards. The command line parser is
// tested last and needs no window.
QString Selected(TForm1& form) {
  return form.ComboBox1->currentText();
}

TEST_F(WindowTest, CommandLineFileIsOpenedAndBecomesTheCurrentFile) {
  const QString path = WriteFile("hello.py", "print(1)\nx = 2\n");
  ASSERT_TRUE(form->OpenFile(path));
  // The final line break is not part of the text read back; it reappears in the saved bytes below.
  EXPECT_EQ(Text(), "print(1)\nx = 2");
  EXPECT_EQ(Caption(), "hello.py - Quillpad 1.0");
  EXPECT_EQ(form->CurrentFileName(), path);
  EXPECT_EQ(Selected(*form), "Python");
  EXPECT_EQ(Editor().Highlighter(), form->HighlighterAt(14));
  EXPECT_FALSE(Editor().Modified());

  // Save writes back to it, keeping its line breaks, with no dialog.
  Model().SetCaretPos({1, 5});
  Model().TypeText("3");
  form->ToolButton3Click();
  EXPECT_EQ(ReadFile(path), "print(1)\nx = 23\n");
  EXPECT_TRUE(dialogs.fileDialogsShown.empty());
}

TEST_F(WindowTest, CommandLineFileTakesItsHighlighterFromNameThenFirstLine) {
  struct TCase {
    const char* file;
    const char* bytes;
    const char* selected;
  } cases[] = {
      {"Page.HTM", "x\n", "HTML"},                        // the name, case ignored
      {"page.php", "#!/usr/bin/perl\n", "PHP"},           // the name before the first line
      {"tool", "#!/usr/bin/env perl\nprint;\n", "Perl"},  // no extension: the first line
      {"feed.rss", "<?xml version=\"1.0\"?>\n", "XML"},   // unknown extension
      {"index", "<!doctype html>\n<p>\n", "HTML"},
      {"notes", "just text\n", "HTML"},  // nothing: the selector stays
  };
  // The rows share one window and run in order. "notes" expects HTML only because the "index" row
  // before it selected HTML, so a row of another language between them would change that result.
  for (const TCase& c : cases) {
    ASSERT_TRUE(form->OpenFile(WriteFile(c.file, c.bytes))) << c.file;
    EXPECT_EQ(Selected(*form), c.selected) << c.file;
    EXPECT_EQ(Editor().Highlighter(), form->HighlighterAt(form->ComboBox1->currentIndex()))
        << c.file;
  }
}

TEST_F(WindowTest, MissingCommandLineFileStartsAnEmptyDocumentThatSaveCreates) {
  const QString path = Path("new.sql");
  ASSERT_TRUE(form->OpenFile(path));
  EXPECT_EQ(Text(), "");
  EXPECT_EQ(Caption(), "new.sql - Quillpad 1.0");
  EXPECT_EQ(Selected(*form), "SQL");
  // Opening a missing file only takes its name; nothing is on disk until the save below.
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_TRUE(dialogs.errors.empty());

  Model().TypeText("select 1;");
  form->ToolButton3Click();
  // There are no existing line breaks to keep here, so the new file gets CR LF, unlike hello.py
  // above, which kept its LF.
  EXPECT_EQ(ReadFile(path), "select 1;\r\n");
  EXPECT_TRUE(dialogs.fileDialogsShown.empty());
  EXPECT_TRUE(dialogs.confirmations.empty());
}

TEST_F(WindowTest, RelativeCommandLineFileIsKeptAsAFullPath) {
  const QString old = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir.path()));
  const bool opened = form->OpenFile(QStringLiteral("rel.c"));
  // Restored before the assertion, because a failing ASSERT_TRUE returns at once and would leave
  // later tests running in the temporary directory.
  QDir::setCurrent(old);
  ASSERT_TRUE(opened);
  // The old working directory is back by now, so a name kept as plain "rel.c" would resolve
  // against the wrong directory and fail.
  EXPECT_EQ(QFileInfo(form->CurrentFileName()).absoluteFilePath(), Path("rel.c"));
  EXPECT_TRUE(QFileInfo(form->CurrentFileName()).isAbsolute());
}

TEST_F(WindowTest, UnreadableCommandLineFileLeavesTheUntitledDocument) {
  // A directory cannot be loaded: an error, and Save must not aim at it.
  EXPECT_FALSE(form->OpenFile(dir.path()));
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_TRUE(form->CurrentFileName().isEmpty());
  EXPECT_EQ(Caption(), "Quillpad 1.0");
}

class DropTest : public WindowTest {
 protected:
  // Sends a drag of `urls` into `target`: enter, then drop. Whether the enter was accepted.
  bool Drop(QWidget* target, const QList<QUrl>& urls) {
    // The events hold only a pointer to this object. sendEvent delivers synchronously, so a local
    // outlives both uses.
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    QCoreApplication::processEvents();
    // True needs both events accepted. The drop is sent even after a refused enter.
    return enter.isAccepted() && drop.isAccepted();
  }
};

TEST_F(DropTest, FileDroppedOnTheEditorOrTheWindowOpens) {
  const QString a = WriteFile("a.pas", "begin end.\n");
  EXPECT_TRUE(Drop(Editor().viewport(), {QUrl::fromLocalFile(a)}));
  EXPECT_EQ(Text(), "begin end.");
  EXPECT_EQ(form->CurrentFileName(), a);
  EXPECT_EQ(Selected(*form), "Pascal");

  const QString b = WriteFile("b.css", "p {}\n");
  EXPECT_TRUE(Drop(form.get(), {QUrl::fromLocalFile(b)}));
  EXPECT_EQ(Text(), "p {}");
  EXPECT_EQ(Caption(), "b.css - Quillpad 1.0");
}

TEST_F(DropTest, DropAsksAboutUnsavedChangesFirst) {
  Model().TypeText("keep me");
  const QString a = WriteFile("a.c", "int a;\n");
  // The question comes up while the drop is being handled, so its answer must be queued first.
  dialogs.saveAnswers.push_back(TSaveChangesAnswer::scCancel);
  // Acceptance only says that the window took the drop. The unchanged text below shows that Cancel
  // stopped the load.
  EXPECT_TRUE(Drop(Editor().viewport(), {QUrl::fromLocalFile(a)}));
  EXPECT_EQ(dialogs.saveQuestions.size(), 1u);
  EXPECT_EQ(Text(), "keep me");

  dialogs.saveAnswers.push_back(TSaveChangesAnswer::scDiscard);
  EXPECT_TRUE(Drop(Editor().viewport(), {QUrl::fromLocalFile(a)}));
  EXPECT_EQ(Text(), "int a;");
}

TEST_F(DropTest, OnlyLocalFilesAreTaken) {
  EXPECT_FALSE(Drop(form.get(), {QUrl(QStringLiteral("https://example.org/a.c"))}));
  EXPECT_FALSE(Drop(form.get(), {}));
  EXPECT_TRUE(form->CurrentFileName().isEmpty());
}

TEST(CommandLine, Parsing) {
  struct TCase {
    std::vector<std::string> args;
    bool help, version;
    std::vector<std::string> files;
    bool error;
  } cases[] = {
      {{}, false, false, {}, false},
      {{"a.c"}, false, false, {"a.c"}, false},
      {{"a.c", "b.py"}, false, false, {"a.c", "b.py"}, false},
      {{"--help"}, true, false, {}, false},
      {{"-h", "a.c"}, true, false, {"a.c"}, false},
      {{"--version"}, false, true, {}, false},
      {{"-v"}, false, true, {}, false},
      {{"--", "--help", "-"}, false, false, {"--help", "-"}, false},
      {{"-"}, false, false, {"-"}, false},
      {{"", "a.c"}, false, false, {"a.c"}, false},
      {{"--frobnicate", "a.c"}, false, false, {"a.c"}, true},
  };
  // Options and files mix freely: "-h a.c" sets Help and still lists a.c. After "--" even "--help"
  // is a file name, a lone "-" is always one, and an empty argument is dropped. An unknown option
  // sets Error, yet a.c is still collected.
  for (const TCase& c : cases) {
    const TCommandLine line = ParseCommandLine(c.args);
    // The first argument labels a failure; the row without arguments needs a fixed label because
    // args[0] would not exist.
    const std::string what = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(line.Help, c.help) << what;
    EXPECT_EQ(line.Version, c.version) << what;
    EXPECT_EQ(line.Files, c.files) << what;
    EXPECT_EQ(!line.Error.empty(), c.error) << what;
  }
  EXPECT_EQ(CommandLineVersion(), "quillpad 1.0\n");
  EXPECT_NE(CommandLineHelp().find("Usage: quillpad"), std::string::npos);
}

}  // namespace
}  // namespace quill::testing
