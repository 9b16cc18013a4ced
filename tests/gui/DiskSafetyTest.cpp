// Work is never lost to the disk: Save asks before it replaces a file that another program
// changed, Save As before it replaces another existing file, the window tells on activation
// that its file changed, and a character an 8-bit document has no byte for is offered a
// conversion to UTF-8 instead of being dropped.
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>

#include "Fakes.h"

namespace quill::testing {
namespace {

// The ways another program changes a file: new size, new time, or a new file renamed over it
// (same size and time, another inode).
enum class TChange { chSize, chTime, chIdentity };

void ChangeOnDisk(const QString& path, TChange how) {
  QFile f(path);
  const QDateTime time = QFileInfo(path).lastModified();
  switch (how) {
    case TChange::chSize:
      ASSERT_TRUE(f.open(QIODevice::Append));
      f.write("// theirs\n");
      break;
    case TChange::chTime:
      ASSERT_TRUE(f.open(QIODevice::ReadWrite));
      ASSERT_TRUE(f.setFileTime(time.addSecs(-60), QFileDevice::FileModificationTime));
      break;
    case TChange::chIdentity: {
      QByteArray bytes;
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      bytes = f.readAll();
      f.close();
      QFile other(path + QStringLiteral(".new"));
      ASSERT_TRUE(other.open(QIODevice::WriteOnly));
      other.write(bytes);
      other.close();
      // The very same time, to the nanosecond: only the identity differs.
      struct stat st;
      ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
      const struct timespec times[2] = {st.st_atim, st.st_mtim};
      ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(other.fileName()).constData(), times, 0),
                0);
      ASSERT_EQ(std::rename(QFile::encodeName(other.fileName()).constData(),
                            QFile::encodeName(path).constData()),
                0);
      break;
    }
  }
}

class DiskTest : public WindowTest {
 protected:
  void TearDown() override {
    EXPECT_TRUE(dialogs.confirmAnswers.empty()) << "unused answers";
    WindowTest::TearDown();
  }
  void Activate() {
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(form.get(), &activate);
    QCoreApplication::processEvents();
  }
};

TEST_F(DiskTest, SaveAsksBeforeReplacingAFileChangedOnDisk) {
  for (TChange how : {TChange::chSize, TChange::chTime, TChange::chIdentity}) {
    const QString path = WriteFile("a.c", "int a;\n");
    Open(path);
    Model().TypeText("x");
    ChangeOnDisk(path, how);
    const QByteArray theirs = ReadFile(path);

    dialogs.confirmAnswers.push_back(false);
    form->ToolButton3Click();
    ASSERT_EQ(dialogs.confirmations.size(), 1u) << static_cast<int>(how);
    EXPECT_TRUE(dialogs.confirmations.back().contains("changed on disk"));
    EXPECT_EQ(ReadFile(path), theirs);
    EXPECT_TRUE(Editor().Modified());

    dialogs.confirmAnswers.push_back(true);
    form->ToolButton3Click();
    EXPECT_EQ(ReadFile(path), "xint a;\n");
    EXPECT_FALSE(Editor().Modified());

    // Once saved, the file on disk is the document again: no question.
    Model().TypeText("y");
    form->ToolButton3Click();
    EXPECT_EQ(dialogs.confirmations.size(), 2u);
    EXPECT_EQ(ReadFile(path), "xyint a;\n");
    dialogs.confirmations.clear();
  }
}

TEST_F(DiskTest, SaveOfAnUnchangedOrVanishedFileAsksNothing) {
  const QString path = WriteFile("a.c", "int a;\n");
  Open(path);
  Model().TypeText("x");
  form->ToolButton3Click();
  EXPECT_EQ(ReadFile(path), "xint a;\n");
  ASSERT_TRUE(QFile::remove(path));
  Model().TypeText("y");
  form->ToolButton3Click();
  EXPECT_EQ(ReadFile(path), "xyint a;\n");
  EXPECT_TRUE(dialogs.confirmations.empty());
}

TEST_F(DiskTest, NewFileCreatedMeanwhileByAnotherProgramIsNotReplacedSilently) {
  const QString path = Path("new.c");
  ASSERT_TRUE(form->OpenFile(path));
  WriteFile("new.c", "theirs\n");
  Model().TypeText("mine");
  dialogs.confirmAnswers.push_back(false);
  form->ToolButton3Click();
  EXPECT_EQ(ReadFile(path), "theirs\n");
  EXPECT_EQ(dialogs.confirmations.size(), 1u);
}

TEST_F(DiskTest, SaveAsAsksBeforeReplacingAnotherExistingFile) {
  const QString other = WriteFile("other.c", "precious\n");
  Model().TypeText("new");
  dialogs.confirmAnswers.push_back(false);
  SaveAs(other);
  ASSERT_EQ(dialogs.confirmations.size(), 1u);
  EXPECT_TRUE(dialogs.confirmations[0].contains("\"other.c\" already exists"));
  EXPECT_EQ(ReadFile(other), "precious\n");
  EXPECT_TRUE(form->CurrentFileName().isEmpty());
  EXPECT_EQ(Caption(), "Quillpad 1.0");

  dialogs.confirmAnswers.push_back(true);
  SaveAs(other);
  EXPECT_EQ(ReadFile(other), "new\r\n");
  EXPECT_EQ(form->CurrentFileName(), other);

  // Save As onto the current file itself (unchanged on disk) and onto a new name ask nothing.
  SaveAs(other);
  SaveAs(Path("fresh.c"));
  EXPECT_EQ(dialogs.confirmations.size(), 2u);
}

TEST_F(DiskTest, ActivationOffersToReloadAnUnmodifiedDocument) {
  const QString path = WriteFile("a.c", "int a;\n");
  Open(path);
  Activate();  // nothing changed: nothing asked
  EXPECT_TRUE(dialogs.confirmations.empty());

  ChangeOnDisk(path, TChange::chSize);
  dialogs.confirmAnswers.push_back(false);
  Activate();
  ASSERT_EQ(dialogs.confirmations.size(), 1u);
  EXPECT_TRUE(dialogs.confirmations[0].contains("Reload"));
  EXPECT_EQ(Text(), "int a;");
  Activate();  // the same change is told once
  EXPECT_EQ(dialogs.confirmations.size(), 1u);

  ChangeOnDisk(path, TChange::chSize);
  dialogs.confirmAnswers.push_back(true);
  Activate();
  EXPECT_EQ(Text(), "int a;\n// theirs\n// theirs");
  EXPECT_FALSE(Editor().Modified());
  // Reloaded: Save writes without a question.
  Model().TypeText("x");
  form->ToolButton3Click();
  EXPECT_EQ(dialogs.confirmations.size(), 2u);
}

TEST_F(DiskTest, ActivationTellsAboutAModifiedDocumentAndKeepsIt) {
  const QString path = WriteFile("a.c", "int a;\n");
  Open(path);
  Model().TypeText("mine ");
  ChangeOnDisk(path, TChange::chIdentity);
  Activate();
  ASSERT_EQ(dialogs.infos.size(), 1u);
  EXPECT_TRUE(dialogs.infos[0].contains("changed on disk"));
  EXPECT_EQ(Text(), "mine int a;");
  EXPECT_TRUE(Editor().Modified());
  Activate();
  EXPECT_EQ(dialogs.infos.size(), 1u);
  // Save still asks.
  dialogs.confirmAnswers.push_back(false);
  form->ToolButton3Click();
  EXPECT_EQ(dialogs.confirmations.size(), 1u);
}

TEST_F(DiskTest, PagesIntoAnExistingPdfFileAskFirst) {
  const QString pdf = WriteFile("pages.pdf", "%PDF-1.4 theirs");
  printing.outcomes.push_back({TPrintServiceResult::psrNoPrinter, "No printer is installed."});
  dialogs.confirmAnswers = {true, false};  // print into a PDF file; do not replace pages.pdf
  dialogs.fileAnswers.push_back(pdf);
  form->ToolButton4Click();
  ASSERT_EQ(dialogs.confirmations.size(), 2u);
  EXPECT_TRUE(dialogs.confirmations[1].contains("\"pages.pdf\" already exists"));
  EXPECT_TRUE(printing.pdfPaths.empty());
}

// ---- the conversion offer -------------------------------------------------------------------

class ConversionTest : public DiskTest {
 protected:
  // A Latin-1 document: "caf" and byte 0xE9.
  QString OpenLatin1() {
    const QString path = WriteFile("latin.txt", "caf\xE9\n");
    Open(path);
    Model().SetCaretPos({0, 4});
    EXPECT_FALSE(Model().IsUtf8());
    return path;
  }
  void Type(const QString& text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(form->CodeEditor1, &press);
  }
};

TEST_F(ConversionTest, CharacterWithAByteIsTypedWithoutAQuestion) {
  OpenLatin1();
  Type(QString::fromUtf8("\xC3\xBC"));      // ü has byte 0xFC
  Type(QString::fromUtf8("\xE2\x82\xAC"));  // € has byte 0x80 in an 8-bit (Windows-1252) one
  EXPECT_EQ(Text(), "caf\xE9\xFC\x80");
  EXPECT_TRUE(dialogs.confirmations.empty());
}

TEST_F(ConversionTest, DeclinedConversionCancelsTheInput) {
  const QString path = OpenLatin1();
  dialogs.confirmAnswers.push_back(false);
  Type(QString::fromUtf8("\xE4\xB8\xAD"));  // 中: no byte in any 8-bit document
  ASSERT_EQ(dialogs.confirmations.size(), 1u);
  EXPECT_TRUE(dialogs.confirmations[0].contains("U+4E2D"));
  EXPECT_EQ(Text(), "caf\xE9");
  EXPECT_FALSE(Model().IsUtf8());
  EXPECT_FALSE(Editor().Modified());
  EXPECT_EQ(ReadFile(path), "caf\xE9\n");

  // The same through an input method's commit.
  QInputMethodEvent commit;
  commit.setCommitString(QString::fromUtf8("\xE4\xB8\xAD"));
  dialogs.confirmAnswers.push_back(false);
  QApplication::sendEvent(form->CodeEditor1, &commit);
  EXPECT_EQ(dialogs.confirmations.size(), 2u);
  EXPECT_EQ(Text(), "caf\xE9");
}

TEST_F(ConversionTest, AcceptedConversionReencodesTheDocumentAndTypesTheCharacter) {
  const QString path = OpenLatin1();
  dialogs.confirmAnswers.push_back(true);
  Type(QString::fromUtf8("\xE4\xB8\xAD"));
  EXPECT_TRUE(Model().IsUtf8());
  EXPECT_EQ(Text(), "caf\xC3\xA9\xE4\xB8\xAD");  // é re-encoded, 中 after it at the caret
  form->ToolButton3Click();
  EXPECT_EQ(ReadFile(path), "caf\xC3\xA9\xE4\xB8\xAD\n");
}

TEST_F(ConversionTest, PasteAndReplaceOfferTheConversionToo) {
  OpenLatin1();
  QGuiApplication::clipboard()->setText(QString::fromUtf8("\xE4\xB8\xAD"));
  dialogs.confirmAnswers.push_back(false);
  form->ToolButton9Click();  // Paste: not "?" in place of 中
  EXPECT_EQ(Text(), "caf\xE9");
  QKeyEvent shiftInsert(QEvent::KeyPress, Qt::Key_Insert, Qt::ShiftModifier);
  dialogs.confirmAnswers.push_back(false);
  QApplication::sendEvent(form->CodeEditor1, &shiftInsert);
  EXPECT_EQ(Text(), "caf\xE9");

  form->ReplaceDialog1->SetFindText(QStringLiteral("caf"));
  form->ReplaceDialog1->SetReplaceText(QString::fromUtf8("\xE4\xB8\xAD"));
  dialogs.confirmAnswers.push_back(false);
  form->ReplaceDialog1Replace(true);
  EXPECT_EQ(Text(), "caf\xE9");
  EXPECT_EQ(dialogs.confirmations.size(), 3u);

  dialogs.confirmAnswers.push_back(true);
  form->ReplaceDialog1Replace(true);
  EXPECT_EQ(Text(), "\xE4\xB8\xAD\xC3\xA9");
}

}  // namespace
}  // namespace quill::testing
