// The printer the print job talks to: the installed printers, the device metrics, the
// document bracket and the canvas. Implemented by the Qt adapters (the system's current
// printer and a PDF file) and by the recording printer of the tests.
#pragma once

#include <stdexcept>
#include <string>

#include "platform/Canvas.h"

namespace quill {

// A printer failure (no printer, an output that cannot be written, a page that fails).
class EPrinter : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Device metrics in dots.
struct TPrinterCaps {
  int PhysicalWidth = 0;  // the whole sheet
  int PhysicalHeight = 0;
  int PageWidth = 0;  // the printable area
  int PageHeight = 0;
  int PhysicalOffsetX = 0;  // sheet edge to printable area
  int PhysicalOffsetY = 0;
  int LogPixelsX = 0;  // dots per inch
  int LogPixelsY = 0;
};

class TPrinter {
 public:
  virtual ~TPrinter() = default;

  // Installed printers; 0 when there is none to print on.
  virtual int PrinterCount() = 0;
  // The current printer's metrics; raises EPrinter when there is no printer.
  virtual TPrinterCaps Caps() = 0;
  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& title) { title_ = title; }

  // The document bracket; each raises EPrinter on failure.
  virtual void BeginDoc() = 0;
  virtual void NewPage() = 0;
  virtual void EndDoc() = 0;
  // Drops the document begun (nothing of it is kept where the device allows that).
  virtual void Abort() = 0;
  virtual bool Printing() const = 0;
  // The canvas of the document being printed (valid between BeginDoc and EndDoc/Abort).
  virtual TCanvas& Canvas() = 0;

 private:
  std::string title_;
};

}  // namespace quill
