// The print job: keeps its own copy of the lines (tabs expanded), measures them in the print
// font, splits them into rows and pages, and prints every page with header, text rows
// (plain, or token by token through a highlighter) and footer, for the number of copies.
//
// One row rule serves counting and printing: a line that fits the text width is one row;
// a wider line wraps at break characters (or every ColumnsPerRow characters); and a page
// ends before any row that would reach below BottomPx, so a long wrapped line may continue
// on the next page. Nothing is drawn below BottomPx and no character is left out.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "highlight/EditHighlighter.h"
#include "paint/DisplayRule.h"
#include "paint/LineRuns.h"
#include "paint/PaintStyles.h"
#include "platform/Canvas.h"
#include "platform/Printer.h"
#include "print/EditPrintHeaderFooter.h"
#include "print/EditPrintMargins.h"
#include "print/EditPrintTypes.h"
#include "print/EditPrinterInfo.h"
#include "text/EditStringList.h"

namespace quill {

class TEditPrint {
 public:
  TEditPrint();
  virtual ~TEditPrint();
  TEditPrint(const TEditPrint&) = delete;
  TEditPrint& operator=(const TEditPrint&) = delete;

  // The printer the job prints on (referred to, not owned).
  TPrinter* Printer() const { return printer_; }
  void SetPrinter(TPrinter* printer);

  int Copies() const { return copies_; }
  void SetCopies(int n) { copies_ = n; }
  THeader& Header() { return header_; }
  TFooter& Footer() { return footer_; }
  TEditPrintMargins& Margins() { return margins_; }
  const TEditStringList& Lines() const { return lines_; }
  // Copies the lines with their tabs expanded to blanks at multiples of TabWidth, counted in
  // cells of the document's encoding (decided for all the lines at once).
  void SetLines(const TStrings& lines);
  const TFont& Font() const { return font_; }
  void SetFont(const TFont& font) { font_ = font; }
  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& t) { title_ = t; }
  const std::string& DocTitle() const { return docTitle_; }
  void SetDocTitle(const std::string& t) { docTitle_ = t; }
  bool Wrap() const { return wrap_; }
  void SetWrap(bool on) { wrap_ = on; }
  bool Highlight() const { return highlight_; }
  void SetHighlight(bool on) { highlight_ = on; }
  bool SelectedOnly() const { return selectedOnly_; }
  void SetSelectedOnly(bool on) { selectedOnly_ = on; }
  bool Colors() const { return colors_; }
  void SetColors(bool on) { colors_ = on; }
  bool LineNumbers() const { return lineNumbers_; }
  void SetLineNumbers(bool on) { lineNumbers_ = on; }
  int LineOffset() const { return lineOffset_; }
  void SetLineOffset(int n) { lineOffset_ = n; }
  int PageOffset() const { return pageOffset_; }
  void SetPageOffset(int n) { pageOffset_ = n; }
  TCustomHighlighter* Highlighter() const { return highlighter_; }
  void SetHighlighter(TCustomHighlighter* h) {
    highlighter_ = h;
    statesReady_ = false;
  }
  bool LineNumbersInMargin() const { return lineNumbersInMargin_; }
  void SetLineNumbersInMargin(bool on) { lineNumbersInMargin_ = on; }
  int TabWidth() const { return tabWidth_; }
  void SetTabWidth(int w) { tabWidth_ = w; }
  TColor Color() const { return color_; }
  void SetColor(TColor c) { color_ = c; }

  TPrintLineEvent OnPrintLine;
  TPrintStatusEvent OnPrintStatus;

  void PrintAll() { PrintPages(1, -1); }
  // Pages first..last of every copy; a negative last means the document's last page.
  void PrintPages(int first, int last);

  // The layout of the last print request.
  int PageCount() const { return pageCount_; }
  const std::vector<TPageLine>& Pages() const { return pages_; }
  int TextWidthPx() const { return textWidthPx_; }
  int ColumnsPerRow() const { return columnsPerRow_; }
  int LineHeightPx() const { return lineHeightPx_; }
  int CharWidth() const { return charWidth_; }
  // The advance of one cell on the highlighted path: the font's own advance (a monospaced
  // font's, or CharWidth where that is narrower), so that ColumnsPerRow cells stay within
  // TextWidthPx whatever font the device falls back to.
  int CellWidth() const { return cellWidth_; }
  TTextEncoding Encoding() const { return encoding_; }
  bool PrintingNow() const { return printingNow_; }
  bool StatesReady() const { return statesReady_; }
  TEditPrinterInfo& PrinterInfo() { return printerInfo_; }

  // Wrap positions of a text longer than n: each window of n characters breaks after its
  // last character of `breaks`; false (and no positions added) when a window has none.
  static bool FindWrapPositions(std::string_view text, const TCharSet& breaks, int n,
                                std::vector<TWrapPos>& positions);
  static const TCharSet& BreakSetA();  // tab, blank, ",", "-"
  static const TCharSet& BreakSetB();  // ")", ".", ";"

 protected:
  // Status and line notifications (they call OnPrintStatus and OnPrintLine).
  virtual void DoPrintStatus(TPrintStatus status, int pageNumber, bool& abort);
  virtual void DoPrintLine(int lineNumber, int pageNumber);

 private:
  void StatusNotification(TPrintStatus status, int page);
  void PrepareJob();
  void ComputeLineStates();
  void CountPages();
  // Fills rowStarts_ with the offsets at which the rows of `text` begin; returns the count.
  int LayoutRows(std::string_view text);
  // The rows of line `lineIndex`, laid out once however many pages the line spans.
  int LayoutLine(int lineIndex);
  // Whether the text is wider than TextWidthPx; measures no more of it than that takes.
  bool WiderThanTextColumn(std::string_view text);
  void PrintPage(int page);
  void PrintLine(int lineIndex, int rowFrom, int rowTo);
  void WriteRowsPlain(std::string_view text, int rowFrom, int rowTo);
  void WriteRowsHighlighted(int lineIndex, std::string_view text, int rowFrom, int rowTo);
  // Cells of the laid-out line: the cell at which the character holding byte i starts.
  int CellOf(size_t i) const { return cellAt_.empty() ? static_cast<int>(i) : cellAt_[i]; }
  // The first character of the laid-out line that starts at or after `cell`.
  size_t ByteAtCell(std::string_view text, int cell) const;
  size_t NextChar(std::string_view text, size_t i) const;
  bool FindWrapPositionsInCells(std::string_view text, const TCharSet& breaks, int n);
  // The device reads bytes as UTF-8 where they are valid UTF-8: an 8-bit document's text is
  // handed over in UTF-8, so that every piece of it is read alike.
  std::string_view DeviceText(std::string_view text, const int* advances, const int** out);
  int Measure(std::string_view text);

  TPrinter* printer_ = nullptr;
  int copies_ = 1;
  TFooter footer_;
  THeader header_;
  TEditStringList lines_;
  TEditPrintMargins margins_;
  TEditPrinterInfo printerInfo_;
  TFont font_;
  std::string title_;
  std::string docTitle_;
  bool wrap_ = true;
  bool highlight_ = true;
  bool selectedOnly_ = false;
  bool colors_ = false;
  bool lineNumbers_ = false;
  int lineOffset_ = 0;
  int pageOffset_ = 0;
  TCustomHighlighter* highlighter_ = nullptr;
  bool lineNumbersInMargin_ = false;
  int tabWidth_ = 8;
  TColor color_ = clWhite;

  std::vector<TPageLine> pages_;
  TCanvas* canvas_ = nullptr;
  TTextMetric metrics_;
  int charWidth_ = 0;
  int cellWidth_ = 0;
  TTextEncoding encoding_ = TTextEncoding::teUtf8;
  int currentY_ = 0;
  int lineHeightPx_ = 0;
  bool useHighlighter_ = false;
  int currentLine_ = 0;
  int pageCount_ = 0;
  bool abortRequested_ = false;
  bool printingNow_ = false;
  TColor savedFontColor_ = clBlack;
  bool statesReady_ = false;
  int textWidthPx_ = 0;
  int columnsPerRow_ = 0;
  // No operation of Quillpad supplies a selection, so a SelectedOnly request prints nothing.
  bool selectionAvailable_ = false;

  // Reused buffers, so that laying out and drawing a line allocates nothing.
  std::vector<TWrapPos> wrapPositions_;
  std::vector<int> rowStarts_;
  std::vector<int> cellAt_;  // empty while the laid-out line is one cell per byte
  // The line whose rows rowStarts_ holds (-1: none).
  int laidOutLine_ = -1;
  // The runs of line scanLine_ (-1: none), kept so that a line that goes on past the end of
  // a page is not scanned again for the next.
  std::unique_ptr<TPaintStyles> styles_;
  std::unique_ptr<TLineRunner> runner_;
  std::vector<TRun> runs_;
  int scanLine_ = -1;
  std::vector<int> advances_;
  std::string deviceText_;
  std::vector<int> deviceAdvances_;
};

// The values that the main window's print component EditPrint1 is created with.
void ApplyMainWindowPrintDesign(TEditPrint& job);

}  // namespace quill
