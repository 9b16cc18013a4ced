// Open, Save, Save As and New: the caption, the application title, the remembered dialog
// names, line breaks kept, errors that leave the document alone, and the unsaved-changes
// question of New, Open and Close.
#include <QDir>

#include "Fakes.h"

namespace quill::testing {
namespace {

TEST_F(WindowTest, DialogsHaveTheirTitlesFiltersAndDefaultExtension) {
  EXPECT_EQ(form->OpenDialog1.Title, "Open file for editing");
  EXPECT_EQ(form->OpenDialog1.Filter.toStdString(), FilterText(false));
  EXPECT_TRUE(form->OpenDialog1.DefaultExt.isEmpty());
  EXPECT_FALSE(form->OpenDialog1.ForSave);
  EXPECT_EQ(form->SaveDialog1.Title, "Save file");
  EXPECT_EQ(form->SaveDialog1.Filter.toStdString(), FilterText(true));
  EXPECT_EQ(form->SaveDialog1.DefaultExt, "CPP");
  EXPECT_TRUE(form->SaveDialog1.ForSave);
  EXPECT_EQ(form->OpenDialog1.FilterIndex, 1);
  EXPECT_EQ(form->SaveDialog1.FilterIndex, 1);
}

TEST_F(WindowTest, SaveAsSetsCaptionTitleAndTheNextDialogsDirectoryAndName) {
  Editor().Model().TypeText("int x;");
  const QString a = Path("a.c");
  SaveAs(a);
  EXPECT_EQ(ReadFile(a), "int x;\r\n");  // a new document writes CR LF
  EXPECT_EQ(Caption(), "a.c - Quillpad 1.0");
  EXPECT_EQ(Title(), "a.c - Quillpad 1.0");
  EXPECT_EQ(form->CurrentFileName(), a);
  EXPECT_FALSE(Editor().Modified());

  // The next Save As opens in the file's directory with its name.
  dialogs.fileAnswers.push_back(std::nullopt);
  form->SaveAs1Click();
  ASSERT_EQ(dialogs.fileDialogsShown.size(), 2u);
  EXPECT_EQ(QDir(dialogs.fileDialogsShown[1].InitialDir), QDir(dir.path()));
  EXPECT_EQ(dialogs.fileDialogsShown[1].FileName, "a.c");
  EXPECT_EQ(Caption(), "a.c - Quillpad 1.0");  // cancelled: nothing changed

  // Save now writes to that path without a dialog.
  Editor().Model().TypeText("!");
  form->ToolButton3Click();
  EXPECT_EQ(dialogs.fileDialogsShown.size(), 2u);
  EXPECT_EQ(ReadFile(a), "int x;!\r\n");
  EXPECT_FALSE(Editor().Modified());
}

TEST_F(WindowTest, SaveWithoutAFileNameRunsSaveAsAndItsCancelChangesNothing) {
  Editor().Model().TypeText("draft");
  dialogs.fileAnswers.push_back(std::nullopt);
  form->ToolButton3Click();
  ASSERT_EQ(dialogs.fileDialogsShown.size(), 1u);
  EXPECT_EQ(dialogs.fileDialogsShown[0].Title, "Save file");
  EXPECT_TRUE(dialogs.fileDialogsShown[0].FileName.isEmpty());
  EXPECT_TRUE(Editor().Modified());
  EXPECT_EQ(Caption(), "Quillpad 1.0");
  EXPECT_EQ(Title(), "Quillpad");

  dialogs.fileAnswers.push_back(Path("draft.c"));
  form->ToolButton3Click();
  EXPECT_EQ(ReadFile(Path("draft.c")), "draft\r\n");
  EXPECT_EQ(Caption(), "draft.c - Quillpad 1.0");
  EXPECT_EQ(Title(), "draft.c - Quillpad 1.0");
  EXPECT_FALSE(Editor().Modified());
}

TEST_F(WindowTest, CancelledOpenLeavesEverythingAlone) {
  dialogs.fileAnswers.push_back(std::nullopt);
  form->ToolButton2Click();
  EXPECT_EQ(Caption(), "Quillpad 1.0");
  ASSERT_EQ(dialogs.fileDialogsShown.size(), 1u);
  EXPECT_EQ(dialogs.fileDialogsShown[0].Title, "Open file for editing");

  const QString b = WriteFile("b.c", "int b;\n");
  Open(b);
  dialogs.fileAnswers.push_back(std::nullopt);
  form->ToolButton2Click();
  EXPECT_EQ(Caption(), "b.c - Quillpad 1.0");
  EXPECT_EQ(Text(), "int b;");
  // The open dialog remembers the last file opened.
  EXPECT_EQ(dialogs.fileDialogsShown.back().FileName, b);
  EXPECT_EQ(form->OpenDialog1.FileName, b);
}

// Open sets the current file name, so Save writes back where the text came from and never
// over a file saved earlier under another name; the application title stays with Save As.
TEST_F(WindowTest, SaveAfterOpenWritesTheOpenedFile) {
  Editor().Model().TypeText("first");
  const QString a = Path("a.c");
  SaveAs(a);
  const QString b = WriteFile("b.c", "second\n");
  Open(b);
  EXPECT_EQ(form->CurrentFileName(), b);
  EXPECT_EQ(Caption(), "b.c - Quillpad 1.0");
  EXPECT_EQ(Title(), "a.c - Quillpad 1.0");
  EXPECT_FALSE(Editor().Modified());
  EXPECT_EQ(form->ComboBox1->currentIndex(), 0);
  EXPECT_EQ(Editor().Highlighter(), form->HighlighterAt(0));

  Editor().Model().TypeText(">");
  form->ToolButton3Click();
  EXPECT_EQ(ReadFile(b), ">second\n");
  EXPECT_EQ(ReadFile(a), "first\r\n");
  EXPECT_EQ(Caption(), "b.c - Quillpad 1.0");
  EXPECT_EQ(dialogs.fileDialogsShown.size(), 2u);  // Save As and Open only
}

// New forgets the file: Save after New asks for a name instead of overwriting the last file.
TEST_F(WindowTest, NewClearsTheFileNameAndTheCaption) {
  Editor().Model().TypeText("keep me");
  const QString a = Path("a.c");
  SaveAs(a);
  form->ToolButton1Click();
  EXPECT_EQ(Text(), "");
  EXPECT_TRUE(form->CurrentFileName().isEmpty());
  EXPECT_EQ(Caption(), "Quillpad 1.0");
  EXPECT_EQ(Title(), "a.c - Quillpad 1.0");

  dialogs.fileAnswers.push_back(std::nullopt);
  form->ToolButton3Click();
  EXPECT_EQ(dialogs.fileDialogsShown.size(), 2u);
  EXPECT_EQ(ReadFile(a), "keep me\r\n");
}

// Whatever break a file uses is what it is saved back with.
TEST_F(WindowTest, LineBreaksOfAnOpenedFileAreKeptOnSave) {
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {{"lf.c", "one\ntwo\n"}, {"crlf.c", "one\r\ntwo\r\n"}, {"cr.c", "one\rtwo\r"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString in = WriteFile(c.name, c.bytes);
    Open(in);
    EXPECT_EQ(Text(), "one\ntwo");
    const QString out = Path(QStringLiteral("out-") + c.name);
    SaveAs(out);
    EXPECT_EQ(ReadFile(out), c.bytes);
    Editor().Model().TypeText("x");
    form->ToolButton3Click();
    EXPECT_EQ(ReadFile(out), QByteArray("x") + c.bytes);
  }
}

TEST_F(WindowTest, AFileThatCannotBeOpenedKeepsTheOldDocument) {
  const QString a = WriteFile("a.c", "old text\n");
  Open(a);
  Editor().Model().TypeText("*");
  dialogs.saveAnswers.push_back(TSaveChangesAnswer::scDiscard);
  Open(Path("missing.c"));
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_TRUE(dialogs.errors[0].startsWith("Cannot open file \"" + Path("missing.c") + "\"."))
      << dialogs.errors[0].toStdString();
  EXPECT_EQ(Text(), "*old text");
  EXPECT_TRUE(Editor().Modified());
  EXPECT_EQ(Caption(), "a.c - Quillpad 1.0");
  EXPECT_EQ(form->CurrentFileName(), a);
}

TEST_F(WindowTest, AFailedSaveKeepsTheDocumentModified) {
  Editor().Model().TypeText("text");
  const QString bad = Path("no/such/dir/a.c");
  SaveAs(bad);
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_TRUE(dialogs.errors[0].startsWith("Cannot create file \"" + bad + "\"."))
      << dialogs.errors[0].toStdString();
  EXPECT_TRUE(Editor().Modified());
  EXPECT_EQ(Caption(), "Quillpad 1.0");
  EXPECT_EQ(Title(), "Quillpad");
  EXPECT_TRUE(form->CurrentFileName().isEmpty());
}

// New, Open and Close ask before a modified document goes; Cancel keeps everything.
TEST_F(WindowTest, UnsavedChangesAreAskedAboutBeforeTheyGo) {
  const QString other = WriteFile("other.c", "other\n");
  struct TCommand {
    const char* name;
    std::function<void()> run;
    std::function<bool()> wentOn;  // whether the command did its work
    bool opensFile;                // the command's own dialog follows the question
  };
  const TCommand commands[] = {
      {"New", [&] { form->ToolButton1Click(); }, [&] { return Text().empty(); }, false},
      {"Open", [&] { form->ToolButton2Click(); }, [&] { return Text() == "other"; }, true},
      {"Close", [&] { form->close(); }, [&] { return !form->isVisible(); }, false},
  };
  for (const TCommand& c : commands) {
    SCOPED_TRACE(c.name);
    auto fresh = [&] {
      form->show();
      Editor().SetModified(false);
      form->ToolButton1Click();
      Editor().Lines().LoadBuffer("mine\n");
      Editor().Model().TypeText("+");
      dialogs.fileDialogsShown.clear();
      dialogs.saveQuestions.clear();
    };
    auto stayed = [&] {
      EXPECT_EQ(Text(), "+mine");
      EXPECT_TRUE(Editor().Modified());
      EXPECT_TRUE(form->isVisible());
    };

    // Cancel: nothing happens, and no file dialog opens.
    fresh();
    dialogs.saveAnswers.push_back(TSaveChangesAnswer::scCancel);
    c.run();
    ASSERT_EQ(dialogs.saveQuestions.size(), 1u);
    EXPECT_EQ(dialogs.saveQuestions[0], "Untitled");
    EXPECT_TRUE(dialogs.fileDialogsShown.empty());
    stayed();

    // Discard: the command goes on at once.
    fresh();
    dialogs.saveAnswers.push_back(TSaveChangesAnswer::scDiscard);
    if (c.opensFile) dialogs.fileAnswers.push_back(other);
    c.run();
    EXPECT_TRUE(c.wentOn());
    EXPECT_EQ(dialogs.fileDialogsShown.size(), c.opensFile ? 1u : 0u);

    // Save whose Save As is cancelled: the command stops and the changes stay.
    fresh();
    dialogs.saveAnswers.push_back(TSaveChangesAnswer::scSave);
    dialogs.fileAnswers.push_back(std::nullopt);
    c.run();
    EXPECT_EQ(dialogs.fileDialogsShown.size(), 1u);
    stayed();

    // Save: the document is written first, then the command goes on.
    fresh();
    const QString saved = Path(QStringLiteral("saved-%1.c").arg(c.name));
    dialogs.saveAnswers.push_back(TSaveChangesAnswer::scSave);
    dialogs.fileAnswers.push_back(saved);
    if (c.opensFile) dialogs.fileAnswers.push_back(other);
    c.run();
    EXPECT_EQ(ReadFile(saved), "+mine\n");
    EXPECT_TRUE(c.wentOn());
  }
}

TEST_F(WindowTest, UnmodifiedDocumentsGoWithoutAQuestion) {
  const QString a = WriteFile("a.c", "a\n");
  Open(a);
  form->ToolButton1Click();
  form->show();
  form->Close1->trigger();
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(dialogs.saveQuestions.empty());
}

TEST_F(WindowTest, TheQuestionNamesTheFile) {
  const QString a = WriteFile("named.c", "a\n");
  Open(a);
  Editor().Model().TypeText("x");
  dialogs.saveAnswers.push_back(TSaveChangesAnswer::scCancel);
  form->ToolButton1Click();
  ASSERT_EQ(dialogs.saveQuestions.size(), 1u);
  EXPECT_EQ(dialogs.saveQuestions[0], "named.c");
}

}  // namespace
}  // namespace quill::testing
