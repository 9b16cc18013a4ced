/*
 * Lays out the find and replace fields and turns button clicks into the signals Find and Replace.
 * The dialog holds no search state beyond its widgets: the main window reads the texts and options
 * when a signal arrives and writes the result back through SetStatus.
 */
#include "app/ReplaceDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quill {

TReplaceDialog::TReplaceDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("ReplaceDialog1"));
  setWindowTitle(QStringLiteral("Replace"));
  // Modeless, so the user can go on editing while the dialog is open.
  setModal(false);

  find_ = new QLineEdit(this);
  with_ = new QLineEdit(this);
  matchCase_ = new QCheckBox(QStringLiteral("Match &case"), this);
  wholeWord_ = new QCheckBox(QStringLiteral("Match &whole word only"), this);
  status_ = new QLabel(this);
  findNext_ = new QPushButton(QStringLiteral("&Find Next"), this);
  replace_ = new QPushButton(QStringLiteral("&Replace"), this);
  replaceAll_ = new QPushButton(QStringLiteral("Replace &All"), this);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  // Enter in one of the text fields therefore runs Find Next.
  findNext_->setDefault(true);

  auto* findLabel = new QLabel(QStringLiteral("Fi&nd what:"), this);
  // The buddy makes the label's Alt key move the focus to the field. The letters N, P, C, W, F, R
  // and A are each used once in this dialog; a new mnemonic should keep them distinct.
  findLabel->setBuddy(find_);
  auto* withLabel = new QLabel(QStringLiteral("Re&place with:"), this);
  withLabel->setBuddy(with_);

  auto* grid = new QGridLayout;
  grid->addWidget(findLabel, 0, 0);
  grid->addWidget(find_, 0, 1);
  grid->addWidget(withLabel, 1, 0);
  grid->addWidget(with_, 1, 1);
  grid->addWidget(matchCase_, 2, 0, 1, 2);
  grid->addWidget(wholeWord_, 3, 0, 1, 2);
  grid->addWidget(status_, 4, 0, 1, 2);

  auto* buttons = new QVBoxLayout;
  buttons->addWidget(findNext_);
  buttons->addWidget(replace_);
  buttons->addWidget(replaceAll_);
  buttons->addWidget(cancel);
  buttons->addStretch();

  // Giving the dialog as parent installs this layout on it. The stretch of 1 lets the fields take
  // the extra width while the button column keeps its own.
  auto* top = new QHBoxLayout(this);
  top->addLayout(grid, 1);
  top->addLayout(buttons);

  connect(findNext_, &QPushButton::clicked, this, [this] { emit Find(); });
  // The lambda fixes the argument: connected directly, clicked would pass the button's checked
  // state as `all`.
  connect(replace_, &QPushButton::clicked, this, [this] { emit Replace(false); });
  connect(replaceAll_, &QPushButton::clicked, this, [this] { emit Replace(true); });
  // Hiding keeps the object, so the texts and options are still there the next time the dialog is
  // shown.
  connect(cancel, &QPushButton::clicked, this, &QDialog::hide);
}

QString TReplaceDialog::FindText() const {
  return find_->text();
}
void TReplaceDialog::SetFindText(const QString& text) {
  // Changes the field without starting a search; a search begins with the Find signal.
  find_->setText(text);
}
QString TReplaceDialog::ReplaceText() const {
  return with_->text();
}
void TReplaceDialog::SetReplaceText(const QString& text) {
  with_->setText(text);
}
bool TReplaceDialog::MatchCase() const {
  return matchCase_->isChecked();
}
void TReplaceDialog::SetMatchCase(bool on) {
  matchCase_->setChecked(on);
}
bool TReplaceDialog::WholeWord() const {
  return wholeWord_->isChecked();
}
void TReplaceDialog::SetWholeWord(bool on) {
  wholeWord_->setChecked(on);
}
QString TReplaceDialog::Status() const {
  return status_->text();
}
void TReplaceDialog::SetStatus(const QString& text) {
  // An empty text clears the line.
  status_->setText(text);
}

}  // namespace quill
