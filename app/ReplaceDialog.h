// ReplaceDialog1: the modeless find-and-replace dialog of the main window. It only collects
// what to find, what to put instead and the options; the main window runs the search and the
// replacements on the editor (ReplaceDialog1Find, ReplaceDialog1Replace).
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quill {

class TReplaceDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TReplaceDialog(QWidget* parent = nullptr);

  QString FindText() const;
  void SetFindText(const QString& text);
  QString ReplaceText() const;
  void SetReplaceText(const QString& text);
  bool MatchCase() const;
  void SetMatchCase(bool on);
  bool WholeWord() const;
  void SetWholeWord(bool on);
  // A line under the fields that tells how the last search or replacement went.
  QString Status() const;
  void SetStatus(const QString& text);

  QPushButton* FindNextButton() const { return findNext_; }
  QPushButton* ReplaceButton() const { return replace_; }
  QPushButton* ReplaceAllButton() const { return replaceAll_; }

 signals:
  void Find();
  // Replace (all false) or Replace All (all true).
  void Replace(bool all);

 private:
  QLineEdit* find_;
  QLineEdit* with_;
  QCheckBox* matchCase_;
  QCheckBox* wholeWord_;
  QLabel* status_;
  QPushButton* findNext_;
  QPushButton* replace_;
  QPushButton* replaceAll_;
};

}  // namespace quill
