/*
 * Builds a fixed-size dialog of caption and value labels with an OK button, and runs it inside a
 * single call. Rows that carry an action get a clickable label which triggers it; the other rows
 * get plain labels. The dialog does not open a page or a mail itself: the actions handed in by the
 * caller do that. Positions are set by hand, without a layout.
 */
#include "app/AboutBox.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <memory>

#include "editor/view/CodeEditor.h"

namespace quill {

const char* const AboutDeveloper = "The Quillpad team";
const char* const AboutWebSite = "https://quillpad.example.org/";
const char* const AboutEmail = "quillpad@example.org";
const char* const AboutTown = "Quillford";

namespace {

QFont BoxFont(bool underline) {
  QFont f(QStringLiteral("Courier New"));
  f.setStyleHint(QFont::TypeWriter);
  f.setPixelSize(13);
  f.setUnderline(underline);
  return f;
}

// A label that runs an action when clicked, drawn as an underlined text with a hand cursor.
class TLinkLabel : public QLabel {
 public:
  // The label stores the bare pointer and does not delete the action, so the action has to stay
  // alive as long as the label can be clicked.
  TLinkLabel(const QString& text, QAction* action, QWidget* parent)
      : QLabel(text, parent), action_(action) {
    setCursor(Qt::PointingHandCursor);
    setFont(BoxFont(true));
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override {
    // Fires on release, not on press, so dragging off the label before letting go cancels the
    // click. The event position is in the label's own coordinates, which is why it can be tested
    // against rect().
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && action_)
      action_->trigger();
    QLabel::mouseReleaseEvent(e);
  }

 private:
  QAction* action_;
};

}  // namespace

TAboutBox::TAboutBox(QAction* webSiteAction, QAction* emailAction) : QDialog(nullptr) {
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(QStringLiteral("About Quillpad 1.0"));
  setWindowModality(Qt::ApplicationModal);
  // Not centred: the box opens at a fixed place on the screen.
  move(400, 300);
  setFixedSize(430, 260);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, ToQColor(clBtnFace));
  pal.setColor(QPalette::WindowText, ToQColor(clWindowText));
  setPalette(pal);
  setFont(BoxFont(false));

  struct TRow {
    int top;
    const char* left;
    QString right;
    QAction* link;
  };
  const TRow rows[] = {
      {8, "Program", QStringLiteral("Quillpad"), nullptr},
      {32, "Developer", QString::fromUtf8(AboutDeveloper), nullptr},
      {56, "Version", QStringLiteral("1.0"), nullptr},
      {80, "Release date", QStringLiteral("06.04.2003"), nullptr},
      {104, "Web-site", QString::fromUtf8(AboutWebSite), webSiteAction},
      {128, "E-mail", QString::fromUtf8(AboutEmail), emailAction},
      {152, "Made in", QString::fromUtf8(AboutTown), nullptr},
  };
  // The OK button comes first in the tab order.
  auto* ok =
      new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"), this);
  ok->setGeometry(136, 200, 145, 25);
  ok->setDefault(true);
  ok->setAutoDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  for (const TRow& row : rows) {
    auto* left = new QLabel(QString::fromUtf8(row.left), this);
    left->move(8, row.top);
    // No layout sizes these labels, so each takes the size of its text here.
    left->adjustSize();
    QLabel* right =
        row.link ? new TLinkLabel(row.right, row.link, this) : new QLabel(row.right, this);
    right->move(184, row.top);
    right->adjustSize();
  }
  ok->setFocus();
}

void TAboutBox::keyPressEvent(QKeyEvent* e) {
  // QDialog rejects the dialog on a plain Esc, so the key is accepted here before the base class
  // sees it. Other keys go on to the base class.
  if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
    e->accept();
    return;
  }
  QDialog::keyPressEvent(e);
}

void ShowAboutBox(QAction* webSiteAction, QAction* emailAction) {
  auto box = std::make_unique<TAboutBox>(webSiteAction, emailAction);
  // exec() blocks in its own event loop until the box is closed; the unique_ptr then frees the box
  // along with its child widgets.
  box->exec();
}

}  // namespace quill
