/*
 * Puts the main window's questions to the user through Qt's own modal dialogs, behind the
 * TUserDialogs interface. The caller's TFileDialog carries the state of a file dialog: its
 * settings go into a fresh QFileDialog on each use, and the choice is written back only after the
 * user confirms. The filter string is converted on the way, and the order of its entries ties
 * FilterIndex to Qt's list. The factory redirects the settings paths before it hands out the
 * object.
 */
#include "app/UserDialogs.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>

namespace quill {

QStringList QtNameFilters(const QString& filter) {
  QStringList result;
  const QStringList parts = filter.split(u'|');
  // Takes the parts in pairs, so a last description without patterns is dropped.
  // "Text|*.txt;*.md|All|*.*" gives "Text (*.txt *.md)" and "All (*)".
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
    for (QString& p : patterns)
      if (p == QLatin1String("*.*")) p = QStringLiteral("*");
    result << QStringLiteral("%1 (%2)").arg(parts[i], patterns.join(u' '));
  }
  return result;
}

namespace {

class TQtUserDialogs : public TUserDialogs {
 public:
  bool Execute(TFileDialog& d, QWidget* parent) override {
    QFileDialog dlg(parent, d.Title);
    dlg.setAcceptMode(d.ForSave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // The open dialog accepts names of files that do not exist yet (the load reports them);
    // the save dialog replaces an existing file without a question of its own.
    dlg.setFileMode(QFileDialog::AnyFile);
    if (d.ForSave) dlg.setOption(QFileDialog::DontConfirmOverwrite);
    dlg.setOption(QFileDialog::ReadOnly, false);
    if (!d.DefaultExt.isEmpty()) dlg.setDefaultSuffix(d.DefaultExt);
    const QStringList filters = QtNameFilters(d.Filter);
    dlg.setNameFilters(filters);
    // FilterIndex counts from 1 and the list from 0; an index out of range leaves the dialog's own
    // initial filter.
    if (d.FilterIndex >= 1 && d.FilterIndex <= filters.size())
      dlg.selectNameFilter(filters[d.FilterIndex - 1]);
    // InitialDir wins over the remembered file's folder. With neither, as on a first use with an
    // empty FileName, Qt picks the directory.
    const QFileInfo remembered(d.FileName);
    if (!d.InitialDir.isEmpty())
      dlg.setDirectory(d.InitialDir);
    else if (remembered.isAbsolute())
      dlg.setDirectory(remembered.absolutePath());
    if (!d.FileName.isEmpty()) dlg.selectFile(remembered.fileName());
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
    d.FileName = dlg.selectedFiles().first();
    // indexOf gives -1 for a filter not in the list, which becomes 0 here and is then raised to 1,
    // so FilterIndex stays 1-based.
    d.FilterIndex = static_cast<int>(filters.indexOf(dlg.selectedNameFilter())) + 1;
    if (d.FilterIndex < 1) d.FilterIndex = 1;
    return true;
  }

  TSaveChangesAnswer AskSaveChanges(const QString& name, QWidget* parent) override {
    QMessageBox box(QMessageBox::Question, QCoreApplication::applicationName(),
                    QStringLiteral("Save changes to %1?").arg(name),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
      case QMessageBox::Save:
        return TSaveChangesAnswer::scSave;
      case QMessageBox::Discard:
        return TSaveChangesAnswer::scDiscard;
      // Escape and closing the box end here too, so changes are discarded only on an explicit
      // Discard.
      default:
        return TSaveChangesAnswer::scCancel;
    }
  }

  bool Confirm(const QString& text, QWidget* parent) override {
    return QMessageBox::question(parent, QCoreApplication::applicationName(), text,
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
  }

  void ShowError(const QString& text, QWidget* parent) override {
    QMessageBox::critical(parent, QCoreApplication::applicationName(), text);
  }

  void ShowInfo(const QString& text, QWidget* parent) override {
    QMessageBox::information(parent, QCoreApplication::applicationName(), text);
  }

  void OpenUrl(const QUrl& url) override { (void)QDesktopServices::openUrl(url); }
};

}  // namespace

void KeepNoSettings() {
  // QFileDialog reads and writes its history and last directory through QSettings, in
  // ~/.config/QtProject.conf, with no option to turn that off. Quillpad keeps nothing between
  // runs: user settings go below /dev/null, where nothing can be created (and nothing read).
  for (QSettings::Format f : {QSettings::NativeFormat, QSettings::IniFormat})
    QSettings::setPath(f, QSettings::UserScope, QStringLiteral("/dev/null"));
}

std::unique_ptr<TUserDialogs> CreateQtUserDialogs() {
  // Must come before the first file dialog: setPath does not affect QSettings objects that already
  // exist.
  KeepNoSettings();
  return std::make_unique<TQtUserDialogs>();
}

}  // namespace quill
