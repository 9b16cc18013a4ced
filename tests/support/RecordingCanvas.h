// A canvas and a printer that only record what is drawn, with fixed, simple metrics, so the
// print job's layout can be checked to the dot without a device.
//
// Metrics of a font of S points: em = 2 S dots; Height em, Ascent 4/5 em, Descent the rest,
// ExternalLeading em / 10, no internal leading, AveCharWidth em / 2. Every character is
// em / 2 wide; in proportional mode "W" and "M" are em wide and " ", "i", "l", ".", ",", ":",
// "'" are em / 4 wide.
#pragma once

#include <string>
#include <vector>

#include "platform/Canvas.h"
#include "platform/Printer.h"

namespace quill {

enum class TCanvasOpKind : uint8_t { Text, TextSpaced, Fill, Rectangle, Line };

struct TCanvasOp {
  TCanvasOpKind kind;
  int page;  // 1-based page of the document
  int x, y, x2, y2;
  std::string text;
  std::vector<int> advances;  // TextSpaced only
  TFont font;
  TPen pen;
  TBrush brush;
  TTextAlign align;
};

class TRecordingCanvas : public TCanvas {
 public:
  TTextMetric TextMetrics() override;
  int TextWidth(std::string_view text) override;
  int TextHeight(std::string_view text) override;
  void TextOut(int x, int y, std::string_view text) override;
  void TextOutSpaced(int x, int y, std::string_view text, const int* advances) override;
  void FillRect(const TRect& r) override;
  void Rectangle(const TRect& r) override;
  void Line(int x1, int y1, int x2, int y2) override;

  int CharWidth(unsigned char c) const;
  void SetProportional(bool on) { proportional_ = on; }
  void SetPage(int page) { page_ = page; }
  // How many times a text was measured (the job measures each line a bounded number of times).
  int WidthCalls() const { return widthCalls_; }

  std::vector<TCanvasOp> ops;

 private:
  TCanvasOp Op(TCanvasOpKind kind, int x, int y, int x2, int y2) const;
  bool proportional_ = false;
  int page_ = 1;
  int widthCalls_ = 0;
};

// The document events ("BeginDoc", "NewPage", "EndDoc", "Abort") in order, with the canvas.
class TRecordingPrinter : public TPrinter {
 public:
  TRecordingPrinter();
  int PrinterCount() override { return printerCount; }
  TPrinterCaps Caps() override;
  void BeginDoc() override;
  void NewPage() override;
  void EndDoc() override;
  void Abort() override;
  bool Printing() const override { return printing_; }
  TCanvas& Canvas() override { return canvas; }

  int printerCount = 1;
  TPrinterCaps caps;
  // Makes the n-th NewPage call (1-based) raise EPrinter; 0 never.
  int failOnNewPage = 0;
  std::vector<std::string> events;
  int pages = 0;  // pages of the current or last document
  TRecordingCanvas canvas;

 private:
  bool printing_ = false;
  int newPageCalls_ = 0;
};

}  // namespace quill
