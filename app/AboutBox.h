// The About box: built from code on each About command, shown modally and destroyed when it
// closes, so nothing of it outlives the command.
#pragma once

#include <QDialog>

class QAction;

namespace quill {

// The maker's texts of the box.
extern const char* const AboutDeveloper;
extern const char* const AboutWebSite;
extern const char* const AboutEmail;
extern const char* const AboutTown;

class TAboutBox : public QDialog {
  Q_OBJECT

 public:
  // The two links trigger the main window's actions (web site, e-mail).
  TAboutBox(QAction* webSiteAction, QAction* emailAction);

 protected:
  // Enter presses the OK button (the default button); Esc does not close the box.
  void keyPressEvent(QKeyEvent* e) override;
};

// Builds the box, runs it modally and destroys it.
void ShowAboutBox(QAction* webSiteAction, QAction* emailAction);

}  // namespace quill
