// print: the file laid out by the editor's print job, on the current printer or into a PDF
// file, optionally highlighted (styles, and with --colors the colours), numbered, with a
// header and footer whose texts take the page macros.
#include <filesystem>
#include <string>

#include "cli/Cli.h"
#include "highlight/languages/HighlighterSet.h"
#include "print/EditPrint.h"
#include "print/PrintRequest.h"
#include "text/PathName.h"

#ifdef QUILLPAD_PRINT_HELPER
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#endif

#ifdef QUILLPAD_HAVE_QT
#include <QtCore/QtGlobal>
#include <QtGui/QGuiApplication>
#include <cstdio>

#include "platform/qt/QtPrinting.h"
#endif

namespace quill::cli {

namespace {

struct PrintOptions {
  std::string lang, pdf, header, footer, title, file;
  bool highlight = false, colors = false, lineNumbers = false, wrap = true, titleGiven = false;
  int copies = 1;
};

PrintOptions ParsePrintOptions(const std::vector<std::string>& args) {
  PrintOptions o;
  CommandLine cl;
  CLI::App& app = cl.App();
  std::string copies;
  cl.AddLanguage(o.lang);
  app.add_option("--pdf", o.pdf)->type_name("OUT.pdf");
  app.add_option("--header", o.header)->type_name("TEXT");
  app.add_option("--footer", o.footer)->type_name("TEXT");
  app.add_option("--title", o.title)->type_name("TEXT");
  app.add_option("--copies", copies)->type_name("N");
  app.add_flag("--highlight", o.highlight);
  app.add_flag("--colors", o.colors);
  app.add_flag("--line-numbers", o.lineNumbers);
  bool noWrap = false;
  app.add_flag("--no-wrap", noWrap);
  std::vector<std::string> files = cl.Parse(args);
  if (app.count("--pdf") && o.pdf.empty()) UsageError("--pdf needs a file name");
  o.titleGiven = app.count("--title") > 0;
  if (app.count("--copies")) {
    size_t used = 0;
    int n = 0;
    try {
      n = std::stoi(copies, &used);
    } catch (const std::exception&) {
      used = 0;
    }
    if (used != copies.size() || n < 1 || n > 999)
      UsageError("--copies takes a number from 1 to 999, not \"" + copies + "\"");
    o.copies = n;
  }
  o.highlight = o.highlight || o.colors;
  o.wrap = !noWrap;
  if (files.size() > 1) UsageError("print takes one FILE");
  if (files.empty()) UsageError("print needs a FILE (or - for standard input)");
  o.file = files[0];
  // The pages must never take the place of the text they were made from.
  std::error_code ec;
  if (!o.pdf.empty() && o.file != "-" && std::filesystem::equivalent(o.pdf, o.file, ec))
    UsageError("the PDF file \"" + o.pdf + "\" would replace the file being printed");
  return o;
}

#ifdef QUILLPAD_HAVE_QT
// Qt's own notes about the offscreen session (a missing runtime directory, debug output) are
// no concern of someone printing a file; its warnings still reach stderr.
void QuietQtNotes(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtDebugMsg || type == QtInfoMsg || message.contains("XDG_RUNTIME_DIR")) return;
  std::fprintf(stderr, "quillpad-cli print: %s\n",
               VisibleText(message.toLocal8Bit().constData()).c_str());
}
#endif

#ifdef QUILLPAD_PRINT_HELPER
// Runs quillpad-cli-print, the program beside this one that links the printing adapters,
// with the same arguments; returns only when it cannot be started.
[[noreturn]] void HandOverToPrintHelper(const std::vector<std::string>& args) {
  char self[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) throw CliError{kExitFailure, "cannot find the quillpad-cli-print program"};
  self[n] = 0;
  std::string helper = std::filesystem::path(self).parent_path() / "quillpad-cli-print";
  std::vector<std::string> words = {helper, "print"};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::fflush(stdout);
  ::execv(helper.c_str(), argv.data());
  throw CliError{kExitFailure, "cannot run " + helper + ": " + std::strerror(errno)};
}
#endif

int RunPrint(std::vector<std::string>& args) {
  PrintOptions o = ParsePrintOptions(args);
#ifdef QUILLPAD_PRINT_HELPER
  HandOverToPrintHelper(args);
#endif
  // The language is needed only to highlight, but a wrong --lang is always an error.
  std::string key;
  if (o.highlight || !o.lang.empty()) key = ResolveLanguage(o.lang, o.file);
  TEditStringList lines;
  LoadInput(lines, o.file);
  std::unique_ptr<TCustomHighlighter> highlighter;
  if (o.highlight) highlighter = MakeHighlighter(key, {});

  TEditPrint job;
  ApplyMainWindowPrintDesign(job);
  // Source code keeps its columns in a fixed-pitch face; Courier New's metric twin is
  // installed with Quillpad.
  TFont font;
  font.Name = "Courier New";
  font.Size = 10;
  font.Color = clBlack;
  job.SetFont(font);
  job.SetColors(o.colors);
  job.SetLineNumbers(o.lineNumbers);
  job.SetWrap(o.wrap);
  job.SetCopies(o.copies);
  job.SetTitle(o.titleGiven ? o.title
                            : (o.file == "-" ? std::string() : std::string(BaseName(o.file))));
  if (!o.header.empty()) job.Header().AddTextItem(o.header, nullptr, TAlignment::taCenter, 1);
  if (!o.footer.empty()) job.Footer().AddTextItem(o.footer, nullptr, TAlignment::taCenter, 1);

#ifdef QUILLPAD_HAVE_QT
  // Fonts and printers need a GUI application; the offscreen platform needs no display.
  std::unique_ptr<QGuiApplication> app;
  qInstallMessageHandler(QuietQtNotes);
  if (!QCoreApplication::instance()) {
    static int argc = 3;
    static char arg0[] = "quillpad-cli", arg1[] = "-platform", arg2[] = "offscreen";
    static char* argv[] = {arg0, arg1, arg2, nullptr};
    app = std::make_unique<QGuiApplication>(argc, argv);
  }
  std::unique_ptr<TPrinter> printer =
      o.pdf.empty() ? CreateCurrentPrinter() : CreatePdfPrinter(o.pdf);
  TPrintOutcome outcome = PrintLines(job, *printer, lines, highlighter.get());
  switch (outcome.Result) {
    case TPrintResult::prPrinted: {
      std::string where = o.pdf.empty() ? "printer" : VisibleText(o.pdf);
      std::string line =
          where + ": " + std::to_string(outcome.Pages) + (outcome.Pages == 1 ? " page" : " pages");
      if (o.copies > 1) line += ", " + std::to_string(o.copies) + " copies";
      WriteOut(line + "\n");
      return kExitOk;
    }
    case TPrintResult::prNoPrinter:
      throw CliError{kExitFailure,
                     "no printer is installed: use --pdf OUT.pdf to save the pages as a PDF file"};
    case TPrintResult::prFailed:
      break;
  }
  throw CliError{kExitFailure, outcome.Message};
#else
  throw CliError{kExitFailure, "printing needs quillpad-cli built with Qt (QUILLPAD_GUI=ON)"};
#endif
}

const bool gRegistered = RegisterCommand(
    {"print",
     "print [--lang KEY] [--pdf OUT.pdf] [--highlight] [--colors] [--line-numbers] [--no-wrap] "
     "[--header TEXT] [--footer TEXT] [--title TEXT] [--copies N] FILE",
     "the file laid out in pages on the current printer or into a PDF file; header and footer "
     "texts take $PAGENUM$, $PAGECOUNT$, $TITLE$, $DATE$, $TIME$",
     RunPrint});

}  // namespace

}  // namespace quill::cli
