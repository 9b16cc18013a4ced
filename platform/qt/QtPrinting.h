// The printers of the desktop: the system's current printer (Qt print support, through CUPS)
// and PDF files, both drawing through one QPainter-backed canvas. A QGuiApplication must
// exist before any of them is used (fonts and printers come from it).
#pragma once

#include <memory>
#include <string>

#include "platform/Printer.h"

namespace quill {

// The system's current printer (the default one, else the first installed). PrinterCount is
// 0 when no printer is installed.
std::unique_ptr<TPrinter> CreateCurrentPrinter();

// Pages into the PDF file at `path`: A4 sheets at `dpi`, the whole sheet printable. The file
// is written through TSafeFileWriter: it appears (replacing an older one, whose owner, mode
// and links it keeps) only when the document ends, and an aborted or failed document leaves
// any older file as it was. A device or a pipe is written in place, never replaced.
std::unique_ptr<TPrinter> CreatePdfPrinter(const std::string& path, int dpi = 600);

}  // namespace quill
