/*
 * Adapts the print job to the interface the main window uses. One print component is set up when
 * the service is created and serves each later job, while the printer is obtained anew for each
 * call. The job's outcome is then translated into the service's own result type.
 */
#include "app/PrintService.h"

#include "platform/qt/QtPrinting.h"
#include "print/EditPrint.h"
#include "print/PrintRequest.h"

namespace quill {
namespace {

TPrintServiceOutcome FromPrintOutcome(const TPrintOutcome& o) {
  TPrintServiceOutcome r;
  r.Message = o.Message;
  // Without a default branch the compiler can warn when a result is added; until then such a value
  // stays psrFailed, the initial one.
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
    // The quill:: prefix is needed because the member of the same name hides the free function.
    // The temporary printer lives until the whole expression ends, so it outlasts the job.
    return FromPrintOutcome(quill::PrintLines(EditPrint1, *CreateCurrentPrinter(), lines, h));
  }
  TPrintServiceOutcome PrintToPdf(const std::string& path, const TStrings& lines,
                                  TCustomHighlighter* h) override {
    return FromPrintOutcome(quill::PrintLines(EditPrint1, *CreatePdfPrinter(path), lines, h));
  }

 private:
  // The main window's print component, with its design values.
  TEditPrint EditPrint1;
};

}  // namespace

std::unique_ptr<TPrintService> CreatePrintService() {
  return std::make_unique<TQtPrintService>();
}

}  // namespace quill
