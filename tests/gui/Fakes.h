// Stand-ins for the dialogs and the printer: they answer from queues filled by the test and
// remember what was asked, so that no test ever waits for a modal loop.
#pragma once

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QToolButton>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/PrintService.h"
#include "app/Unit1.h"
#include "app/UserDialogs.h"

namespace quill::testing {

class TFakeDialogs : public TUserDialogs {
 public:
  std::deque<std::optional<QString>> fileAnswers;  // nullopt cancels the dialog
  std::vector<TFileDialog> fileDialogsShown;       // as they were when shown
  std::deque<TSaveChangesAnswer> saveAnswers;
  std::vector<QString> saveQuestions;
  std::deque<bool> confirmAnswers;
  std::vector<QString> confirmations;
  std::vector<QString> errors;
  std::vector<QString> infos;
  std::vector<QUrl> urls;

  bool Execute(TFileDialog& d, QWidget*) override {
    fileDialogsShown.push_back(d);
    if (fileAnswers.empty()) {
      ADD_FAILURE() << "unexpected file dialog " << d.Title.toStdString();
      return false;
    }
    std::optional<QString> a = fileAnswers.front();
    fileAnswers.pop_front();
    if (!a) return false;
    d.FileName = *a;
    return true;
  }
  TSaveChangesAnswer AskSaveChanges(const QString& name, QWidget*) override {
    saveQuestions.push_back(name);
    if (saveAnswers.empty()) {
      ADD_FAILURE() << "unexpected question about " << name.toStdString();
      return TSaveChangesAnswer::scCancel;
    }
    TSaveChangesAnswer a = saveAnswers.front();
    saveAnswers.pop_front();
    return a;
  }
  bool Confirm(const QString& text, QWidget*) override {
    confirmations.push_back(text);
    if (confirmAnswers.empty()) {
      ADD_FAILURE() << "unexpected question " << text.toStdString();
      return false;
    }
    bool a = confirmAnswers.front();
    confirmAnswers.pop_front();
    return a;
  }
  void ShowError(const QString& text, QWidget*) override { errors.push_back(text); }
  void ShowInfo(const QString& text, QWidget*) override { infos.push_back(text); }
  void OpenUrl(const QUrl& url) override { urls.push_back(url); }
};

class TFakePrinting : public TPrintService {
 public:
  std::deque<TPrintServiceOutcome> outcomes;
  std::vector<std::string> pdfPaths;
  int printerCalls = 0;
  std::vector<int> lineCounts;
  std::vector<TCustomHighlighter*> highlighters;

  TPrintServiceOutcome PrintLines(const TStrings& lines, TCustomHighlighter* h) override {
    ++printerCalls;
    return Next(lines, h);
  }
  TPrintServiceOutcome PrintToPdf(const std::string& path, const TStrings& lines,
                                  TCustomHighlighter* h) override {
    pdfPaths.push_back(path);
    return Next(lines, h);
  }

 private:
  TPrintServiceOutcome Next(const TStrings& lines, TCustomHighlighter* h) {
    lineCounts.push_back(lines.Count());
    highlighters.push_back(h);
    if (outcomes.empty()) return {TPrintServiceResult::psrPrinted, {}};
    TPrintServiceOutcome o = outcomes.front();
    outcomes.pop_front();
    return o;
  }
};

// A main window with fake dialogs and printer, and a temporary directory for files.
class WindowTest : public ::testing::Test {
 protected:
  TFakeDialogs dialogs;
  TFakePrinting printing;
  std::unique_ptr<TForm1> form;
  QTemporaryDir dir;

  void SetUp() override {
    QCoreApplication::setApplicationName(QStringLiteral("Quillpad"));
    form = std::make_unique<TForm1>(dialogs, printing);
  }
  void TearDown() override {
    // Nothing may ask a question while the window goes away.
    form->CodeEditor1->SetModified(false);
    form.reset();
    EXPECT_TRUE(dialogs.fileAnswers.empty()) << "unused file dialog answers";
    EXPECT_TRUE(dialogs.saveAnswers.empty()) << "unused save-changes answers";
  }

  TCodeEditor& Editor() { return *form->CodeEditor1; }
  TCodeEditorModel& Model() { return form->CodeEditor1->Model(); }
  QString Caption() const { return form->windowTitle(); }
  QString Title() const { return QCoreApplication::applicationName(); }

  // The document as its lines joined by "\n".
  std::string Text() {
    std::string s;
    TEditStringList& lines = Editor().Lines();
    for (int i = 0; i < lines.LineCount(); ++i) {
      if (i) s += '\n';
      s += lines.GetLine(i);
    }
    return s;
  }
  QString Path(const QString& name) const { return dir.filePath(name); }
  QString WriteFile(const QString& name, const QByteArray& bytes) const {
    QFile f(Path(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return Path(name);
  }
  static QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  // Opens a file through the Open command and its dialog.
  void Open(const QString& path) {
    dialogs.fileAnswers.push_back(path);
    form->ToolButton2Click();
  }
  void SaveAs(const QString& path) {
    dialogs.fileAnswers.push_back(path);
    form->SaveAs1Click();
  }
  // Shows the window and makes it the active one, so that its shortcuts apply.
  bool ShowActive();
};

}  // namespace quill::testing
