// On any desktop: nothing is kept between runs (no settings file from the file dialogs), the
// menus, bars and dialogs stay readable under a dark desktop palette, and a right click in the
// menu bar opens no stray menu.
#include <QApplication>
#include <QContextMenuEvent>
#include <QDirIterator>
#include <QFileDialog>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <cmath>

#include "Fakes.h"

namespace quill::testing {
namespace {

// Each test puts the process into a hostile state, drives real widgets or settings through it, and
// then looks at the outcome. The first two change state shared by the whole process, the
// environment and the application palette, so they save the old value, let an inner block destroy
// the objects that used the new one, and then restore it. An ASSERT between change and restore
// would return early and leak the state into later tests. The last test delivers a synthetic event
// to the window its fixture supplies.
TEST(KeepsNothing, FileDialogsWriteNoSettingsFile) {
  QTemporaryDir home;
  const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
  qputenv("HOME", home.path().toLocal8Bit());
  qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toLocal8Bit());
  {
    // Created for its side effect and before any dialog: with it in place, even the explicit write
    // and sync below must leave no file.
    auto dialogs = CreateQtUserDialogs();
    // What QFileDialog does on its way out: its history and last place into QtProject.conf.
    auto* dlg = new QFileDialog(nullptr, QStringLiteral("Open file for editing"));
    dlg->setOption(QFileDialog::DontUseNativeDialog);
    dlg->setDirectory(home.path());
    dlg->show();
    dlg->reject();
    delete dlg;
    QSettings settings(QSettings::UserScope, QStringLiteral("QtProject"));
    settings.setValue(QStringLiteral("probe"), 1);
    settings.sync();
  }
  qputenv("HOME", oldHome);
  if (oldConfig.isEmpty())
    qunsetenv("XDG_CONFIG_HOME");
  else
    qputenv("XDG_CONFIG_HOME", oldConfig);
  QStringList written;
  // Hidden is needed because the configuration directory, ".config", is itself a dot directory.
  for (QDirIterator it(home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
       it.hasNext();)
    written << it.next();
  EXPECT_TRUE(written.isEmpty()) << written.join(u' ').toStdString();
}

// WCAG contrast ratio of two colours.
double Contrast(const QColor& a, const QColor& b) {
  // Linearises each channel, then weights the three into a luminance. Equal colours give 1, black
  // on white 1.05 / 0.05 = 21.
  auto lum = [](const QColor& c) {
    auto ch = [](double v) {
      return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * ch(c.redF()) + 0.7152 * ch(c.greenF()) + 0.0722 * ch(c.blueF());
  };
  const double la = lum(a), lb = lum(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(LooksRight, BarsMenusAndDialogsReadableUnderADarkPalette) {
  const QPalette before = QApplication::palette();
  QPalette dark;
  for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
    dark.setColor(role, QColor(0x20, 0x20, 0x20));
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    dark.setColor(role, QColor(0xEE, 0xEE, 0xEE));
  // Set before the form exists, so its widgets are built under the dark palette.
  QApplication::setPalette(dark);
  {
    TFakeDialogs dialogs;
    TFakePrinting printing;
    TForm1 form(dialogs, printing);
    QMessageBox box(QMessageBox::Information, QStringLiteral("Quillpad"), QStringLiteral("x"));
    const std::pair<const char*, QWidget*> widgets[] = {
        {"menu bar", form.menuBar()},    {"File menu", form.File1},
        {"tool bar", form.ToolBar1},     {"cool bar", form.CoolBar1},
        {"status bar", form.StatusBar1}, {"pop-up menu", form.PopupMenu1},
        {"selector", form.ComboBox1},    {"message box", &box},
    };
    for (const auto& [name, w] : widgets) {
      const QPalette p = w->palette();
      EXPECT_GE(Contrast(p.color(QPalette::WindowText), p.color(QPalette::Window)), 4.5) << name;
      EXPECT_GE(Contrast(p.color(QPalette::ButtonText), p.color(QPalette::Button)), 4.5) << name;
      EXPECT_GE(Contrast(p.color(QPalette::Text), p.color(QPalette::Base)), 4.5) << name;
      // The dark pair alone has a contrast of about 14 and would pass the checks above; this one
      // proves that the window colour was really replaced.
      EXPECT_EQ(p.color(QPalette::Window), ToQColor(clBtnFace)) << name;
    }
  }
  QApplication::setPalette(before);
}

TEST_F(WindowTest, RightClickInTheMenuBarOpensNoMenu) {
  EXPECT_EQ(form->createPopupMenu(), nullptr);
  ASSERT_TRUE(ShowActive());
  // The timer's lambda holds a reference to this flag, so the 300 ms wait below must outlast the
  // 200 ms timer.
  bool menuShown = false;
  // A menu would run its own loop: close it from inside and note it.
  QTimer::singleShot(200, [&menuShown] {
    if (QWidget* popup = QApplication::activePopupWidget()) {
      menuShown = true;
      popup->close();
    }
  });
  const QPoint empty(form->menuBar()->width() - 5, form->menuBar()->height() / 2);
  QContextMenuEvent click(QContextMenuEvent::Mouse, empty, form->menuBar()->mapToGlobal(empty));
  QApplication::sendEvent(form->menuBar(), &click);
  QTest::qWait(300);
  EXPECT_FALSE(menuShown);
  EXPECT_TRUE(form->CoolBar1->isVisible());
  EXPECT_TRUE(form->oolbar1->isChecked());
}

}  // namespace
}  // namespace quill::testing
