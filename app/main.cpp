// quillpad: the editor's program entry. `quillpad [FILE]...` opens FILE in the main window
// (each further FILE in a window of its own process); without FILE the window starts with an
// empty document. Nothing is kept between runs.
#include <QApplication>
#include <QIcon>
#include <QProcess>
#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/PrintService.h"
#include "app/Unit1.h"
#include "app/UserDialogs.h"

namespace {

std::vector<std::string> Arguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

}  // namespace

int main(int argc, char** argv) {
  // --help and --version answer before the application object, which needs a display.
  const quill::TCommandLine early = quill::ParseCommandLine(Arguments(argc, argv));
  if (early.Help || early.Version) {
    const std::string text = early.Help ? quill::CommandLineHelp() : quill::CommandLineVersion();
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
  }

  QApplication app(argc, argv);
  // What is left once Qt has taken its own options.
  const quill::TCommandLine line = quill::ParseCommandLine(Arguments(argc, argv));
  if (!line.Error.empty()) {
    std::fprintf(stderr, "quillpad: %s\n", line.Error.c_str());
    return 2;
  }
  QApplication::setApplicationName(QStringLiteral("Quillpad"));
  QApplication::setDesktopFileName(QStringLiteral("quillpad"));
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("quillpad")));
  auto dialogs = quill::CreateQtUserDialogs();
  auto printing = quill::CreatePrintService();
  quill::TForm1 form(*dialogs, *printing);
  // One document per window: every file after the first gets a window (a process) of its own,
  // the way a file manager hands several files to "Open with".
  for (size_t i = 1; i < line.Files.size(); ++i)
    QProcess::startDetached(QCoreApplication::applicationFilePath(),
                            {QStringLiteral("--"), QString::fromLocal8Bit(line.Files[i])});
  if (!line.Files.empty()) form.OpenFile(QString::fromLocal8Bit(line.Files[0]));
  form.show();
  return app.exec();
}
