/*
 * Runs one print job inside a single try block, so that success, a missing printer and an
 * exception all end as a TPrintOutcome.
 */
#include "print/PrintRequest.h"

#include <exception>

#include "platform/Printer.h"
#include "print/EditPrint.h"

namespace quill {

TPrintOutcome PrintLines(TEditPrint& job, TPrinter& printer, const TStrings& lines,
                         TCustomHighlighter* highlighter) {
  TPrintOutcome outcome;
  try {
    // Tested before the job is touched, so this early return has no printer to detach.
    if (printer.PrinterCount() <= 0) {
      outcome.Result = TPrintResult::prNoPrinter;
      outcome.Message = "No printer is installed.";
      return outcome;
    }
    job.SetPrinter(&printer);
    job.SetLines(lines);
    job.SetHighlighter(highlighter);
    job.PrintAll();
    outcome.Result = TPrintResult::prPrinted;
    outcome.Pages = job.PageCount();
  } catch (const std::exception& e) {
    outcome.Result = TPrintResult::prFailed;
    outcome.Message = e.what();
  } catch (...) {
    outcome.Result = TPrintResult::prFailed;
    outcome.Message = "Printing failed.";
  }
  // Reached after success and after either catch: the caller's job may outlive the printer and
  // must not keep its address.
  job.SetPrinter(nullptr);
  return outcome;
}

}  // namespace quill
