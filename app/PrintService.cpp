#include "app/PrintService.h"

#if __has_include("platform/qt/QtPrinting.h") && __has_include("print/PrintRequest.h")
#define QUILL_HAVE_QT_PRINTING 1
#include "platform/qt/QtPrinting.h"
#include "print/EditPrint.h"
#include "print/PrintRequest.h"
#else
#define QUILL_HAVE_QT_PRINTING 0
#endif

namespace quill {
namespace {

#if QUILL_HAVE_QT_PRINTING

TPrintServiceOutcome FromPrintOutcome(const TPrintOutcome& o) {
  TPrintServiceOutcome r;
  r.Message = o.Message;
  switch (o.Result) {
    case TPrintResult::prPrinted:
      r.Result = TPrintServiceResult::psrPrinted;
      break;
    case TPrintResult::prNoPrinter:
      r.Result = TPrintServiceResult::psrNoPrinter;
      break;
    case TPrintResult::prFailed:
      r.Result = TPrintServiceResult::psrFailed;
      break;
  }
  return r;
}

class TQtPrintService : public TPrintService {
 public:
  TQtPrintService() { ApplyMainWindowPrintDesign(EditPrint1); }

  TPrintServiceOutcome PrintLines(const TStrings& lines, TCustomHighlighter* h) override {
    return FromPrintOutcome(PrintOnCurrentPrinter(EditPrint1, lines, h));
  }
  TPrintServiceOutcome PrintToPdf(const std::string& path, const TStrings& lines,
                                  TCustomHighlighter* h) override {
    return FromPrintOutcome(PrintToPdfFile(EditPrint1, path, lines, h));
  }

 private:
  TEditPrint EditPrint1;
};

#else

// Without the desktop printer adapters the command says so instead of pretending to print.
class TQtPrintService : public TPrintService {
 public:
  TPrintServiceOutcome PrintLines(const TStrings&, TCustomHighlighter*) override {
    return {TPrintServiceResult::psrUnavailable, "Printing is not available."};
  }
  TPrintServiceOutcome PrintToPdf(const std::string&, const TStrings&,
                                  TCustomHighlighter*) override {
    return {TPrintServiceResult::psrUnavailable, "Printing is not available."};
  }
};

#endif

}  // namespace

std::unique_ptr<TPrintService> CreatePrintService() {
  return std::make_unique<TQtPrintService>();
}

}  // namespace quill
