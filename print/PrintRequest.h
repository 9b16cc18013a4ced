// One print request as the Print command makes it: the lines and the highlighter handed to
// the job, every page printed on the given printer, and the outcome told back, never dropped.
#pragma once

#include <cstdint>
#include <string>

namespace quill {

class TCustomHighlighter;
class TEditPrint;
class TPrinter;
class TStrings;

enum class TPrintResult : uint8_t {
  prPrinted,    // every page went to the printer
  prNoPrinter,  // no printer is installed: nothing was printed (offer a PDF file instead)
  prFailed,     // the request failed; Message says why (the begun document was dropped)
};

struct TPrintOutcome {
  TPrintResult Result = TPrintResult::prFailed;
  std::string Message;  // empty when printed
  int Pages = 0;        // pages of one copy, when printed
};

// Copies `lines` into the job (tabs expanded), attaches `highlighter` (nullptr prints plain
// text) and prints all pages on `printer`. Catches every failure into the outcome.
TPrintOutcome PrintLines(TEditPrint& job, TPrinter& printer, const TStrings& lines,
                         TCustomHighlighter* highlighter);

}  // namespace quill
