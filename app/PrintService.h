// The Print command's way to the printer, behind an interface so that the GUI tests can stand
// in for it. The real service prints through the print job on the system's current printer,
// or into a PDF file when the user asks for one.
#pragma once

#include <memory>
#include <string>

namespace quill {

class TCustomHighlighter;
class TStrings;

enum class TPrintServiceResult {
  psrPrinted,    // every page went out
  psrNoPrinter,  // no printer is installed; nothing was printed
  psrFailed,     // the request failed; Message says why
};

struct TPrintServiceOutcome {
  TPrintServiceResult Result = TPrintServiceResult::psrFailed;
  std::string Message;
};

class TPrintService {
 public:
  virtual ~TPrintService() = default;
  // All pages of `lines` on the current printer; `highlighter` nullptr prints plain text.
  virtual TPrintServiceOutcome PrintLines(const TStrings& lines,
                                          TCustomHighlighter* highlighter) = 0;
  // The same pages into the PDF file at `path`.
  virtual TPrintServiceOutcome PrintToPdf(const std::string& path, const TStrings& lines,
                                          TCustomHighlighter* highlighter) = 0;
};

// The main window's print component (the print job with its design values) on the desktop's
// printers.
std::unique_ptr<TPrintService> CreatePrintService();

}  // namespace quill
