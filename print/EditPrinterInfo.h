// The metrics of the current printer in dots, read once per print request, with fixed A4
// values at 300 dots per inch when no printer is installed.
#pragma once

#include <cstdint>

namespace quill {

class TPrinter;

class TEditPrinterInfo {
 public:
  // `printer` is referred to, not owned; without one the fallback metrics apply.
  explicit TEditPrinterInfo(TPrinter* printer = nullptr) : printer_(printer) {}
  TPrinter* Printer() const { return printer_; }
  void SetPrinter(TPrinter* printer) {
    printer_ = printer;
    Refreshed = false;
  }

  void RefreshMetrics();

  // Canvas x of a point `mm` millimetres from the sheet's left edge; the others alike.
  int32_t XFromLeftEdge(double mm);
  int32_t XFromRightEdge(double mm);
  int32_t YFromTopEdge(double mm);
  int32_t YFromBottomEdge(double mm);
  int32_t GetPrintAreaWidth();
  int32_t GetPrintAreaHeight();
  float GetDotsPerMmX();
  float GetDotsPerMmY();
  int32_t GetDpiY();

  int32_t PaperWidth = 0;
  int32_t PaperHeight = 0;
  int32_t PrintAreaWidth = 0;
  int32_t PrintAreaHeight = 0;
  int32_t LeftUnprintable = 0;
  int32_t RightUnprintable = 0;
  int32_t TopUnprintable = 0;
  int32_t BottomUnprintable = 0;
  int32_t DpiX = 0;
  int32_t DpiY = 0;
  float DotsPerMmX = 0;
  float DotsPerMmY = 0;
  bool Refreshed = false;

 private:
  void Ensure() {
    if (!Refreshed) RefreshMetrics();
  }
  TPrinter* printer_;
};

// Rounds to the nearest integer, exact halves to the even neighbour.
int32_t RoundHalfEven(double v);

}  // namespace quill
