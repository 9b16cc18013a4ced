// quillpad: the editor's program entry. It takes no command-line arguments and keeps no
// settings; the main window is built from its fixed design values.
#include <QApplication>
#include <QIcon>

#include "app/PrintService.h"
#include "app/Unit1.h"
#include "app/UserDialogs.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quillpad"));
  QApplication::setDesktopFileName(QStringLiteral("quillpad"));
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("quillpad")));
  auto dialogs = quill::CreateQtUserDialogs();
  auto printing = quill::CreatePrintService();
  quill::TForm1 form(*dialogs, *printing);
  form.show();
  return app.exec();
}
