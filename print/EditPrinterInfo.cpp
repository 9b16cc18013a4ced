/*
 * Reads the printer's page metrics on first use and converts distances from the sheet's edges into
 * dots of the printable area. The getters share the stored values until SetPrinter clears
 * Refreshed or RefreshMetrics is called again.
 */
#include "print/EditPrinterInfo.h"

#include <cmath>

#include "platform/Printer.h"

namespace quill {

int32_t RoundHalfEven(double v) {
  double r = std::round(v);
  // std::round moves halves away from zero, so exact halves are redone at half scale: 2.5 becomes
  // 2 * round(1.25) = 2, and 3.5 becomes 2 * round(1.75) = 4.
  if (std::fabs(v - std::trunc(v)) == 0.5) r = 2.0 * std::round(v / 2.0);
  return static_cast<int32_t>(r);
}

void TEditPrinterInfo::RefreshMetrics() {
  Refreshed = true;
  if (!printer_ || printer_->PrinterCount() <= 0) {
    PaperWidth = 2481;
    PaperHeight = 3507;
    PrintAreaWidth = 2358;
    PrintAreaHeight = 3407;
    LeftUnprintable = 65;
    RightUnprintable = 58;
    TopUnprintable = 50;
    BottomUnprintable = 50;
    DpiX = 300;
    DpiY = 300;
    DotsPerMmX = static_cast<float>(300 / 25.4);
    DotsPerMmY = static_cast<float>(300 / 25.4);
    return;
  }
  TPrinterCaps c = printer_->Caps();
  PaperWidth = c.PhysicalWidth;
  PaperHeight = c.PhysicalHeight;
  PrintAreaWidth = c.PageWidth;
  PrintAreaHeight = c.PageHeight;
  LeftUnprintable = c.PhysicalOffsetX;
  TopUnprintable = c.PhysicalOffsetY;
  // The right and bottom strips are what remains of the sheet after the printable area and the
  // left or top offset.
  RightUnprintable = PaperWidth - PrintAreaWidth - LeftUnprintable;
  BottomUnprintable = PaperHeight - PrintAreaHeight - TopUnprintable;
  DpiX = c.LogPixelsX;
  DpiY = c.LogPixelsY;
  DotsPerMmX = static_cast<float>(DpiX / 25.4);
  DotsPerMmY = static_cast<float>(DpiY / 25.4);
}

int32_t TEditPrinterInfo::XFromLeftEdge(double mm) {
  Ensure();
  // Canvas x 0 is the printable area's edge, not the sheet's. With the fallback metrics 25 mm
  // gives 295.28 - 65, rounded to 230, while 5 mm lies in the unprintable strip and gives -6.
  return RoundHalfEven(mm * static_cast<double>(DotsPerMmX) - LeftUnprintable);
}

int32_t TEditPrinterInfo::XFromRightEdge(double mm) {
  Ensure();
  return RoundHalfEven(mm * static_cast<double>(DotsPerMmX) - RightUnprintable);
}

int32_t TEditPrinterInfo::YFromTopEdge(double mm) {
  Ensure();
  return RoundHalfEven(mm * static_cast<double>(DotsPerMmY) - TopUnprintable);
}

int32_t TEditPrinterInfo::YFromBottomEdge(double mm) {
  Ensure();
  return RoundHalfEven(mm * static_cast<double>(DotsPerMmY) - BottomUnprintable);
}

int32_t TEditPrinterInfo::GetPrintAreaWidth() {
  Ensure();
  return PrintAreaWidth;
}

int32_t TEditPrinterInfo::GetPrintAreaHeight() {
  Ensure();
  return PrintAreaHeight;
}

float TEditPrinterInfo::GetDotsPerMmX() {
  Ensure();
  return DotsPerMmX;
}

float TEditPrinterInfo::GetDotsPerMmY() {
  Ensure();
  return DotsPerMmY;
}

int32_t TEditPrinterInfo::GetDpiY() {
  Ensure();
  return DpiY;
}

}  // namespace quill
