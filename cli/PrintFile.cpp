// The print command itself, in quillpad-cli-print: the file laid out by the editor's print job,
// optionally highlighted (styles, and with --colors the colours), numbered, with a header and
// footer whose texts take the page macros, on the current printer or into a PDF file.
#include <QtCore/QtGlobal>
#include <QtGui/QGuiApplication>
#include <cstdio>
#include <memory>
#include <string>

#include "cli/Cli.h"
#include "cli/PrintOptions.h"
#include "highlight/languages/HighlighterSet.h"
#include "platform/qt/QtPrinting.h"
#include "print/EditPrint.h"
#include "print/PrintRequest.h"
#include "text/PathName.h"

namespace quill::cli {

namespace {

// Qt's own notes about the offscreen session (a missing runtime directory, debug output) are
// no concern of someone printing a file; its warnings still reach stderr.
void QuietQtNotes(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtDebugMsg || type == QtInfoMsg || message.contains("XDG_RUNTIME_DIR")) return;
  std::fprintf(stderr, "quillpad-cli print: %s\n",
               VisibleText(message.toLocal8Bit().constData()).c_str());
}

}  // namespace

int PrintFile(std::vector<std::string>& args) {
  PrintOptions o = ParsePrintOptions(args);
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
}

}  // namespace quill::cli
