/*
 * Records drawing calls and print jobs instead of carrying them out. Each drawing call goes
 * through Op, which stamps the current page and drawing settings on the entry; BeginDoc and
 * NewPage set that page on the printer's own canvas. BeginDoc, NewPage and EndDoc throw EPrinter
 * when called out of order, while Abort is accepted at any time.
 */
#include "support/RecordingCanvas.h"

namespace quill {

namespace {

int Em(const TFont& f) {
  return 2 * f.Size;
}

}  // namespace

// Integer division rounds down, and Descent takes the remainder so that both parts add up to
// Height: 12 points give em 24, Ascent 19, Descent 5.
TTextMetric TRecordingCanvas::TextMetrics() {
  int em = Em(Font());
  TTextMetric m;
  m.Height = em;
  m.Ascent = em * 4 / 5;
  m.Descent = em - m.Ascent;
  m.InternalLeading = 0;
  m.ExternalLeading = em / 10;
  m.AveCharWidth = em / 2;
  return m;
}

int TRecordingCanvas::CharWidth(unsigned char c) const {
  int em = Em(Font());
  if (proportional_) {
    if (c == 'W' || c == 'M') return em;
    if (c == ' ' || c == 'i' || c == 'l' || c == '.' || c == ',' || c == ':' || c == '\'')
      return em / 4;
  }
  return em / 2;
}

int TRecordingCanvas::TextWidth(std::string_view text) {
  ++widthCalls_;
  int w = 0;
  for (unsigned char c : text) w += CharWidth(c);
  return w;
}

int TRecordingCanvas::TextHeight(std::string_view) {
  return Em(Font());
}

// The settings are stored by value, so later font or pen changes leave recorded entries alone. The
// initialiser is positional and must follow the field order of TCanvasOp.
TCanvasOp TRecordingCanvas::Op(TCanvasOpKind kind, int x, int y, int x2, int y2) const {
  return TCanvasOp{kind, page_, x, y, x2, y2, {}, {}, Font(), Pen(), Brush(), TextAlign()};
}

void TRecordingCanvas::TextOut(int x, int y, std::string_view text) {
  TCanvasOp op = Op(TCanvasOpKind::Text, x, y, x, y);
  op.text.assign(text);
  ops.push_back(std::move(op));
}

// advances must hold one entry per byte of text.
void TRecordingCanvas::TextOutSpaced(int x, int y, std::string_view text, const int* advances) {
  TCanvasOp op = Op(TCanvasOpKind::TextSpaced, x, y, x, y);
  op.text.assign(text);
  op.advances.assign(advances, advances + text.size());
  ops.push_back(std::move(op));
}

void TRecordingCanvas::FillRect(const TRect& r) {
  ops.push_back(Op(TCanvasOpKind::Fill, r.Left, r.Top, r.Right, r.Bottom));
}

void TRecordingCanvas::Rectangle(const TRect& r) {
  ops.push_back(Op(TCanvasOpKind::Rectangle, r.Left, r.Top, r.Right, r.Bottom));
}

void TRecordingCanvas::Line(int x1, int y1, int x2, int y2) {
  ops.push_back(Op(TCanvasOpKind::Line, x1, y1, x2, y2));
}

// An A4 sheet at 300 dots per inch with small unprintable strips, unlike the fallback values,
// so tests see which metrics were used.
TRecordingPrinter::TRecordingPrinter() {
  caps.PhysicalWidth = 2480;
  caps.PhysicalHeight = 3508;
  caps.PageWidth = 2400;
  caps.PageHeight = 3400;
  caps.PhysicalOffsetX = 40;
  caps.PhysicalOffsetY = 54;
  caps.LogPixelsX = 300;
  caps.LogPixelsY = 300;
}

TPrinterCaps TRecordingPrinter::Caps() {
  if (printerCount <= 0) throw EPrinter("No printer is installed");
  return caps;
}

// Both checks come before any change, so a refused start leaves a running document as it was.
// events and canvas.ops are not cleared between documents.
void TRecordingPrinter::BeginDoc() {
  if (printerCount <= 0) throw EPrinter("No printer is installed");
  if (printing_) throw EPrinter("A document is already being printed");
  events.push_back("BeginDoc");
  printing_ = true;
  pages = 1;
  newPageCalls_ = 0;
  canvas.SetPage(1);
}

void TRecordingPrinter::NewPage() {
  if (!printing_) throw EPrinter("No document is being printed");
  // The call is counted first, and a failure precedes the event and the page change: with
  // failOnNewPage 2 the second call throws, pages stays 2 and the document remains open for Abort.
  if (++newPageCalls_ == failOnNewPage) throw EPrinter("The printer failed");
  events.push_back("NewPage");
  canvas.SetPage(++pages);
}

void TRecordingPrinter::EndDoc() {
  if (!printing_) throw EPrinter("No document is being printed");
  events.push_back("EndDoc");
  printing_ = false;
}

void TRecordingPrinter::Abort() {
  events.push_back("Abort");
  printing_ = false;
}

}  // namespace quill
