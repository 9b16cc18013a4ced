// The questions and dialogs the main window puts to the user: the two file dialogs, the
// unsaved-changes question, yes/no questions, error boxes and the desktop's URL handler.
// They sit behind one interface so that the GUI tests answer them without a modal loop.
#pragma once

#include <QString>
#include <QUrl>
#include <memory>

class QWidget;

namespace quill {

// A file dialog's settings and the name it remembers between uses. FileName holds the full
// path of the last confirmed use; a cancelled use leaves it as it was.
struct TFileDialog {
  QString Title;
  QString Filter;      // "description|patterns|description|patterns|..."
  QString DefaultExt;  // added (after a dot) to a typed name without extension; empty: none
  QString InitialDir;
  QString FileName;
  int FilterIndex = 1;  // 1-based entry of Filter
  bool ForSave = false;
};

enum class TSaveChangesAnswer { scSave, scDiscard, scCancel };

class TUserDialogs {
 public:
  virtual ~TUserDialogs() = default;
  // Shows the dialog; true when the user confirms (FileName and FilterIndex then hold the
  // choice), false when cancelled (nothing changes).
  virtual bool Execute(TFileDialog& dialog, QWidget* parent) = 0;
  // "Save changes to «name»?" with Save, Discard and Cancel.
  virtual TSaveChangesAnswer AskSaveChanges(const QString& documentName, QWidget* parent) = 0;
  // A yes/no question; true for yes.
  virtual bool Confirm(const QString& text, QWidget* parent) = 0;
  virtual void ShowError(const QString& text, QWidget* parent) = 0;
  // A message that needs no answer but OK.
  virtual void ShowInfo(const QString& text, QWidget* parent) = 0;
  // Hands a link to the desktop's URL handler; a failure is ignored.
  virtual void OpenUrl(const QUrl& url) = 0;
};

// The real dialogs (QFileDialog, QMessageBox, QDesktopServices). Making them also stops Qt's
// own settings file (the file dialogs' history of places), so that nothing is kept between
// runs.
std::unique_ptr<TUserDialogs> CreateQtUserDialogs();

// Points Qt's per-user settings at a place where no file can be made (see above).
void KeepNoSettings();

// "desc|*.a;*.b|..." as Qt name filters ("desc (*.a *.b)"); a "*.*" pattern becomes "*", so
// that files without an extension are listed as well.
QStringList QtNameFilters(const QString& filter);

}  // namespace quill
