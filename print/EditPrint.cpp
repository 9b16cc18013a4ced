#include "print/EditPrint.h"

#include "highlight/LineStateScan.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace quill {

namespace {

// The widest text the capital-W measurement tries: far beyond any sheet, so the loop ends
// even on a device that reports no width at all.
constexpr int kMaxColumns = 1 << 16;

// A row number beyond the last row of any line.
constexpr int kAllRows = std::numeric_limits<int>::max();

// Pages are numbered in 32 bits, in the notifications and on the printer: a request that
// would print more pages than that fails before it prints any.
constexpr int kMaxPrintedPages = std::numeric_limits<int>::max();

[[noreturn]] void TooManyPages(const std::string& what) {
  throw EPrinter(what + " more pages than one print can hold (" + std::to_string(kMaxPrintedPages) +
                 ")");
}

bool IsUtf8Continuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

TEditPrint::TEditPrint() = default;

TEditPrint::~TEditPrint() = default;

void TEditPrint::SetPrinter(TPrinter* printer) {
  printer_ = printer;
  printerInfo_.SetPrinter(printer);
}

const TCharSet& TEditPrint::BreakSetA() {
  static const TCharSet set(std::string_view("\t ,-"));
  return set;
}

const TCharSet& TEditPrint::BreakSetB() {
  static const TCharSet set(std::string_view(").;"));
  return set;
}

void TEditPrint::SetLines(const TStrings& source) {
  lines_.BeginChange();
  lines_.ClearLines();
  const auto* store = dynamic_cast<const TEditStringList*>(&source);
  std::string owned, expanded;
  auto line = [&](int i) -> std::string_view {
    if (store) return store->LineView(i);
    owned = source.Get(i);
    return owned;
  };
  const int n = source.Count();
  encoding_ = TTextEncoding::teUtf8;
  for (int i = 0; i < n && encoding_ == TTextEncoding::teUtf8; ++i)
    if (!IsValidUtf8(line(i))) encoding_ = TTextEncoding::teWindows1252;
  for (int i = 0; i < n; ++i) {
    std::string_view text = line(i);
    if (text.find('\t') == std::string_view::npos) {
      lines_.AddLine(text);
      continue;
    }
    // Tab stops count cells, as on the screen.
    expanded.clear();
    int cell = 0;
    for (size_t k = 0; k < text.size();) {
      if (text[k] == '\t') {
        const int stop = NextTabStop(cell, tabWidth_);
        expanded.append(static_cast<size_t>(stop - cell), ' ');
        cell = stop;
        ++k;
        continue;
      }
      const TDisplayChar d = DisplayCharAt(text, k, encoding_);
      expanded.append(text.substr(k, static_cast<size_t>(d.bytes)));
      cell += d.cells;
      k += static_cast<size_t>(d.bytes);
    }
    lines_.AddLine(expanded);
  }
  lines_.EndChange();
  statesReady_ = false;
}

bool TEditPrint::FindWrapPositions(std::string_view text, const TCharSet& breaks, int n,
                                   std::vector<TWrapPos>& positions) {
  const int length = static_cast<int>(text.size());
  if (length <= n) return true;
  const size_t added = positions.size();
  int a = 0, p = 0;
  bool seen = false;
  for (int i = 1; i <= length; ++i) {
    if (breaks.Contains(static_cast<unsigned char>(text[static_cast<size_t>(i - 1)]))) {
      p = i;
      seen = true;
    }
    if (i - a == n || i == length) {
      if (!seen) {
        positions.resize(added);
        return false;
      }
      positions.push_back(TWrapPos{p});
      a = p;
      if (length - a <= n || i >= length) return true;
      seen = false;
    }
  }
  return true;
}

void TEditPrint::DoPrintStatus(TPrintStatus status, int pageNumber, bool& abort) {
  if (OnPrintStatus) OnPrintStatus(*this, status, pageNumber, abort);
}

void TEditPrint::DoPrintLine(int lineNumber, int pageNumber) {
  if (OnPrintLine) OnPrintLine(*this, lineNumber, pageNumber);
}

void TEditPrint::StatusNotification(TPrintStatus status, int page) {
  abortRequested_ = false;
  DoPrintStatus(status, page, abortRequested_);
  if (abortRequested_ && printingNow_ && printer_->Printing()) printer_->Abort();
}

void TEditPrint::PrintPages(int first, int last) {
  if (selectedOnly_ && !selectionAvailable_) return;
  if (!printer_) throw EPrinter("No printer to print on");
  printingNow_ = true;
  abortRequested_ = false;
  printer_->SetTitle(docTitle_.empty() ? title_ : docTitle_);
  try {
    printer_->BeginDoc();
    StatusNotification(TPrintStatus::psBegin, first);
    if (!abortRequested_) {
      canvas_ = &printer_->Canvas();
      printerInfo_.RefreshMetrics();
      PrepareJob();
      if (last < 0 || last > pageCount_) last = pageCount_;
      first = std::max(first, 1);
      if (first <= last && copies_ > 1 &&
          int64_t{last - first + 1} * copies_ > int64_t{kMaxPrintedPages})
        TooManyPages(std::to_string(copies_) + " copies of " + std::to_string(last - first + 1) +
                     " pages are");
      for (int copy = 1; copy <= copies_ && !abortRequested_; ++copy) {
        for (int p = first; p <= last && !abortRequested_; ++p) {
          PrintPage(p);
          if (!abortRequested_ && (p < last || copy < copies_)) printer_->NewPage();
        }
      }
      if (!abortRequested_) StatusNotification(TPrintStatus::psEnd, last);
    }
    // An abort asked for by a status handler has already dropped the document.
    if (printer_->Printing()) printer_->EndDoc();
  } catch (...) {
    // A document left open would hold the printer (or leave half a file): drop it.
    if (printer_->Printing()) printer_->Abort();
    printingNow_ = false;
    canvas_ = nullptr;
    throw;
  }
  printingNow_ = false;
  canvas_ = nullptr;
}

void TEditPrint::PrepareJob() {
  TCanvas& c = *canvas_;
  savedFontColor_ = font_.Color;
  c.SetFont(font_);
  metrics_ = c.TextMetrics();
  charWidth_ = std::max(1, metrics_.AveCharWidth);
  margins_.PreparePage(c, 1, printerInfo_, lineNumbers_, lineNumbersInMargin_,
                       lines_.Count() + lineOffset_);
  // Known before counting, so that pages are counted with the rows that will be drawn.
  useHighlighter_ = highlight_ && highlighter_ && lines_.Count() > 0;
  scanLine_ = -1;
  runner_.reset();
  styles_.reset();
  if (useHighlighter_) {
    // Without Colors every token keeps the font colour on the paper; the styles differ only
    // in font style.
    styles_ = std::make_unique<TPaintStyles>(*highlighter_, font_.Color, color_, font_.Style,
                                             TFallbackRule{false, false});
    runner_ = std::make_unique<TLineRunner>(*highlighter_, *styles_, encoding_, tabWidth_);
  }
  CountPages();
  header_.PrepareForPrinting(c, pageCount_, title_, &margins_);
  footer_.PrepareForPrinting(c, pageCount_, title_, &margins_);
}

void TEditPrint::ComputeLineStates() {
  if (!highlighter_ || statesReady_ || lines_.Count() == 0) return;
  ScanLineStates(lines_, *highlighter_);
  statesReady_ = true;
}

size_t TEditPrint::NextChar(std::string_view text, size_t i) const {
  ++i;
  if (encoding_ == TTextEncoding::teUtf8)
    while (i < text.size() && IsUtf8Continuation(text[i])) ++i;
  return i;
}

size_t TEditPrint::ByteAtCell(std::string_view text, int cell) const {
  if (cellAt_.empty()) return std::min(text.size(), static_cast<size_t>(std::max(cell, 0)));
  return static_cast<size_t>(std::lower_bound(cellAt_.begin(), cellAt_.end(), cell) -
                             cellAt_.begin());
}

std::string_view TEditPrint::DeviceText(std::string_view text, const int* advances,
                                        const int** out) {
  if (out) *out = advances;
  if (encoding_ != TTextEncoding::teWindows1252) return text;
  size_t k = 0;
  while (k < text.size() && static_cast<unsigned char>(text[k]) < 0x80) ++k;
  if (k == text.size()) return text;
  deviceText_.assign(text.substr(0, k));
  if (advances) deviceAdvances_.assign(advances, advances + k);
  for (; k < text.size(); ++k) {
    const unsigned char b = static_cast<unsigned char>(text[k]);
    char32_t cp = Windows1252ToUnicode(b);
    if (cp >= 0x80 && IsControl(cp)) cp = 0xFFFD;  // the bytes the code page leaves undefined
    const size_t before = deviceText_.size();
    if (cp < 0x80) {
      deviceText_.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      deviceText_.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      deviceText_.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      deviceText_.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      deviceText_.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      deviceText_.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    if (advances) {
      // The character's advance on its first byte, none on the others.
      deviceAdvances_.push_back(advances[k]);
      for (size_t j = before + 1; j < deviceText_.size(); ++j) deviceAdvances_.push_back(0);
    }
  }
  if (out && advances) *out = deviceAdvances_.data();
  return deviceText_;
}

int TEditPrint::Measure(std::string_view text) {
  return canvas_->TextWidth(DeviceText(text, nullptr, nullptr));
}

bool TEditPrint::WiderThanTextColumn(std::string_view text) {
  // The highlighted path places every character on a grid of CharWidth.
  if (useHighlighter_) return static_cast<int64_t>(CellOf(text.size())) * cellWidth_ > textWidthPx_;
  // Growing prefixes: a line of megabytes is settled by its first rows, in time that does not
  // depend on its length, and no width measured goes far beyond the text column.
  size_t n = std::max<size_t>(256, 2 * static_cast<size_t>(columnsPerRow_));
  while (n < text.size()) {
    // Whole UTF-8 characters, so that the prefix is measured as the line is.
    size_t cut = n;
    while (cut > n - 3 && IsUtf8Continuation(text[cut])) --cut;
    if (Measure(text.substr(0, cut)) > textWidthPx_) return true;
    n *= 2;
  }
  return Measure(text) > textWidthPx_;
}

bool TEditPrint::FindWrapPositionsInCells(std::string_view text, const TCharSet& breaks, int n) {
  // FindWrapPositions with windows of n cells instead of n characters: a window also ends
  // before a character that would not fit in it whole.
  const size_t length = text.size();
  if (CellOf(length) <= n) return true;
  const size_t added = wrapPositions_.size();
  size_t a = 0, p = 0;
  bool seen = false;
  for (size_t i = 0; i < length;) {
    const size_t end = NextChar(text, i);
    if (breaks.Contains(static_cast<unsigned char>(text[i]))) {
      p = end;
      seen = true;
    }
    const int w = CellOf(end) - CellOf(a);
    const int next = end < length ? CellOf(NextChar(text, end)) - CellOf(end) : 0;
    if (w >= n || w + next > n || end == length) {
      if (!seen) {
        wrapPositions_.resize(added);
        return false;
      }
      wrapPositions_.push_back(TWrapPos{static_cast<int>(p)});
      a = p;
      if (CellOf(length) - CellOf(a) <= n || end >= length) return true;
      seen = false;
    }
    i = end;
  }
  return true;
}

int TEditPrint::LayoutRows(std::string_view text) {
  rowStarts_.clear();
  rowStarts_.push_back(0);
  // The cell of every byte, where some character is not one byte wide and one cell wide.
  cellAt_.clear();
  if (std::any_of(text.begin(), text.end(),
                  [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
    cellAt_.resize(text.size() + 1);
    int cell = 0;
    for (size_t i = 0; i < text.size();) {
      const TDisplayChar d = DisplayCharAt(text, i, encoding_);
      for (int k = 0; k < d.bytes; ++k) cellAt_[i + static_cast<size_t>(k)] = cell;
      cell += d.cells;
      i += static_cast<size_t>(d.bytes);
    }
    cellAt_[text.size()] = cell;
  }
  if (!wrap_ || text.empty() || !WiderThanTextColumn(text)) return 1;
  wrapPositions_.clear();
  if (cellAt_.empty()) {
    if (FindWrapPositions(text, BreakSetA(), columnsPerRow_, wrapPositions_) ||
        FindWrapPositions(text, BreakSetB(), columnsPerRow_, wrapPositions_)) {
      for (const TWrapPos& p : wrapPositions_) rowStarts_.push_back(p.WrapIndex);
    } else {
      for (int start = columnsPerRow_; start < static_cast<int>(text.size());
           start += columnsPerRow_)
        rowStarts_.push_back(start);
    }
    return static_cast<int>(rowStarts_.size());
  }
  if (FindWrapPositionsInCells(text, BreakSetA(), columnsPerRow_) ||
      FindWrapPositionsInCells(text, BreakSetB(), columnsPerRow_)) {
    for (const TWrapPos& p : wrapPositions_) rowStarts_.push_back(p.WrapIndex);
  } else {
    // Rows of ColumnsPerRow cells, each of whole characters (a row holds at least one).
    size_t start = 0;
    for (size_t i = 0; i < text.size();) {
      const size_t end = NextChar(text, i);
      if (i > start && CellOf(end) - CellOf(start) > columnsPerRow_) {
        rowStarts_.push_back(static_cast<int>(i));
        start = i;
      }
      i = end;
    }
  }
  return static_cast<int>(rowStarts_.size());
}

int TEditPrint::LayoutLine(int lineIndex) {
  if (lineIndex != laidOutLine_) {
    LayoutRows(lines_.LineView(lineIndex));
    laidOutLine_ = lineIndex;
  }
  return static_cast<int>(rowStarts_.size());
}

void TEditPrint::CountPages() {
  if (useHighlighter_) ComputeLineStates();
  pages_.clear();
  TCanvas& c = *canvas_;
  textWidthPx_ = margins_.RightPx - margins_.LeftPx;
  // The most capital Ws whose width stays below the text width; at least one, so that rows
  // always make progress even when not one W fits between the margins.
  std::string ws = "W";
  while (static_cast<int>(ws.size()) < kMaxColumns && c.TextWidth(ws) < textWidthPx_)
    ws.push_back('W');
  columnsPerRow_ = std::max(1, static_cast<int>(ws.size()) - 1);
  ws.resize(static_cast<size_t>(columnsPerRow_));
  textWidthPx_ = c.TextWidth(ws);
  lineHeightPx_ = std::max(1, metrics_.Height + metrics_.ExternalLeading);
  // The highlighted path sets every character on a grid of cells. A monospaced font (one
  // whose "i" is as wide as its "W") is set at its own advance, whatever its average width
  // says; another at its average width, but never wider than the columns allow.
  const int advance = std::max(1, textWidthPx_ / columnsPerRow_);
  const bool monospaced = c.TextWidth("iiiiiiiiii") == c.TextWidth("WWWWWWWWWW");
  cellWidth_ = monospaced ? advance : std::min(charWidth_, advance);
  // The layout depends on the measures above: none of an earlier request is kept.
  laidOutLine_ = -1;

  pageCount_ = 1;
  pages_.push_back(TPageLine{0, 0});
  int y = margins_.TopPx;
  for (int i = 0, n = lines_.Count(); i < n; ++i) {
    int rows = LayoutLine(i);
    for (int r = 0; r < rows; ++r) {
      size_t from = static_cast<size_t>(rowStarts_[static_cast<size_t>(r)]);
      size_t to = r + 1 < rows ? static_cast<size_t>(rowStarts_[static_cast<size_t>(r) + 1])
                               : lines_.LineView(i).size();
      // Without wrapping a row holds what fits.
      if (!wrap_) to = std::min(to, from + static_cast<size_t>(columnsPerRow_));
      // A page holds at least one row, however tall the font.
      if (y + lineHeightPx_ > margins_.BottomPx && y > margins_.TopPx) {
        if (pageCount_ == kMaxPrintedPages) TooManyPages("The document needs");
        y = margins_.TopPx;
        ++pageCount_;
        pages_.push_back(TPageLine{i, r});
      }
      y += lineHeightPx_;
    }
  }
}

void TEditPrint::PrintPage(int p) {
  StatusNotification(TPrintStatus::psNewPage, p);
  if (abortRequested_) return;
  TCanvas& c = *canvas_;
  margins_.PreparePage(c, p, printerInfo_, lineNumbers_, lineNumbersInMargin_,
                       lines_.Count() + lineOffset_);
  c.SetBrush(TBrush{color_, TBrushStyle::bsSolid});
  c.FillRect({margins_.LeftPx, margins_.TopPx, margins_.RightPx, margins_.BottomPx});
  header_.PrintOnPage(c, p + pageOffset_);
  if (!pages_.empty() && p >= 1 && p <= static_cast<int>(pages_.size())) {
    // The background is filled: text needs no cell fill of its own.
    c.SetBrush(TBrush{color_, TBrushStyle::bsClear});
    currentY_ = margins_.TopPx;
    const TPageLine start = pages_[static_cast<size_t>(p - 1)];
    const bool hasNext = p < static_cast<int>(pages_.size());
    const TPageLine next = hasNext ? pages_[static_cast<size_t>(p)] : TPageLine{};
    for (int i = start.FirstLine, n = lines_.Count(); i < n; ++i) {
      if (hasNext && (i > next.FirstLine || (i == next.FirstLine && next.FirstRow == 0))) break;
      int rowFrom = i == start.FirstLine ? start.FirstRow : 0;
      int rowTo = hasNext && i == next.FirstLine ? next.FirstRow : kAllRows;
      PrintLine(i, rowFrom, rowTo);
      // A line that carries over to the next page is reported where it ends.
      if (!(hasNext && i == next.FirstLine)) DoPrintLine(i + 1, p);
    }
  }
  footer_.PrintOnPage(c, p + pageOffset_);
}

void TEditPrint::PrintLine(int lineIndex, int rowFrom, int rowTo) {
  TCanvas& c = *canvas_;
  currentLine_ = lineIndex + 1;
  std::string_view text = lines_.LineView(lineIndex);
  int rows = LayoutLine(lineIndex);
  rowTo = std::min(rowTo, rows);
  if (lineNumbers_ && rowFrom == 0) {
    TFont saved = c.Font();
    TFont numberFont = saved;
    numberFont.Style = TFontStyles();
    numberFont.Color = clBlack;
    c.SetFont(numberFont);
    // On the paper colour, whatever the row before was drawn on.
    const TBrush brush = c.Brush();
    c.SetBrush(TBrush{color_, TBrushStyle::bsSolid});
    std::string number = std::to_string(currentLine_ + lineOffset_) + ": ";
    c.TextOut(margins_.LeftPx - c.TextWidth(number), currentY_, number);
    c.SetBrush(brush);
    c.SetFont(saved);
  }
  if (useHighlighter_)
    WriteRowsHighlighted(lineIndex, text, rowFrom, rowTo);
  else
    WriteRowsPlain(text, rowFrom, rowTo);
  currentY_ += (rowTo - rowFrom) * lineHeightPx_;
}

void TEditPrint::WriteRowsPlain(std::string_view text, int rowFrom, int rowTo) {
  const int rows = static_cast<int>(rowStarts_.size());
  const size_t length = text.size();
  for (int r = rowFrom; r < rowTo; ++r) {
    size_t from = static_cast<size_t>(rowStarts_[static_cast<size_t>(r)]);
    size_t to = r + 1 < rows ? static_cast<size_t>(rowStarts_[static_cast<size_t>(r) + 1]) : length;
    // Without wrapping a row holds what fits: the rest of the line is not printed.
    if (!wrap_) to = std::min(to, ByteAtCell(text, columnsPerRow_));
    if (to > from)
      canvas_->TextOut(margins_.LeftPx, currentY_ + (r - rowFrom) * lineHeightPx_,
                       DeviceText(text.substr(from, to - from), nullptr, nullptr));
  }
}

void TEditPrint::WriteRowsHighlighted(int lineIndex, std::string_view text, int rowFrom,
                                      int rowTo) {
  TCanvas& c = *canvas_;
  const TFont saved = c.Font();
  const TBrush savedBrush = c.Brush();
  const int rows = static_cast<int>(rowStarts_.size());
  const size_t length = text.size();
  // Without wrapping, as on the plain path, a row holds ColumnsPerRow cells.
  const size_t limit = wrap_ ? length : ByteAtCell(text, columnsPerRow_);
  // Nothing at or beyond `stop` lies on this page's rows of the line.
  const size_t stop =
      rowTo < rows ? static_cast<size_t>(rowStarts_[static_cast<size_t>(rowTo)]) : limit;
  // The runs of a line are made once, however many pages it spans.
  if (lineIndex != scanLine_) {
    runner_->StoredRuns(lines_, lineIndex, runs_);
    advances_.resize(length);
    for (size_t i = 0; i < length;) {
      const size_t end = NextChar(text, i);
      advances_[i] = (CellOf(end) - CellOf(i)) * cellWidth_;
      for (size_t k = i + 1; k < end; ++k) advances_[k] = 0;
      i = end;
    }
    scanLine_ = lineIndex;
  }
  const size_t rowStart = static_cast<size_t>(rowStarts_[static_cast<size_t>(rowFrom)]);
  // Neighbouring runs that look alike on one row are drawn as one piece.
  struct Piece {
    int row = -1;
    size_t from = 0, to = 0;
  } piece;
  auto flush = [&] {
    if (piece.row >= rowFrom && piece.to > piece.from) {
      const int rowCell = CellOf(static_cast<size_t>(rowStarts_[static_cast<size_t>(piece.row)]));
      const int* advances = nullptr;
      std::string_view device = DeviceText(text.substr(piece.from, piece.to - piece.from),
                                           advances_.data() + piece.from, &advances);
      c.TextOutSpaced(margins_.LeftPx + (CellOf(piece.from) - rowCell) * cellWidth_,
                      currentY_ + (piece.row - rowFrom) * lineHeightPx_, device, advances);
    }
    piece.row = -1;
  };
  // The first run on this page's rows.
  auto k = std::upper_bound(runs_.begin(), runs_.end(), rowStart,
                            [](size_t at, const TRun& r) { return at < r.byteEnd; });
  int r = rowFrom;
  for (; k != runs_.end() && k->byteStart < stop; ++k) {
    const TPaintStyle& style = styles_->Style(k->style);
    const TColor color = colors_ ? style.fg : font_.Color;
    // The page is already filled with Color: only other backgrounds need a fill.
    const TBrush brush{colors_ ? style.bg : color_,
                       colors_ && style.bg != color_ ? TBrushStyle::bsSolid : TBrushStyle::bsClear};
    if (style.font != c.Font().Style || color != c.Font().Color || !(brush == c.Brush())) {
      flush();
      c.SetFontStyle(style.font);
      c.SetFontColor(color);
      c.SetBrush(brush);
    }
    // Only the part of a run on this page's rows is drawn here, and a run that crosses a
    // wrap position is drawn in pieces, one per row.
    size_t from = std::max(k->byteStart, rowStart);
    const size_t to = std::min(k->byteEnd, stop);
    while (from < to) {
      while (r + 1 < rows && static_cast<size_t>(rowStarts_[static_cast<size_t>(r) + 1]) <= from)
        ++r;
      const size_t rowEnd =
          r + 1 < rows ? static_cast<size_t>(rowStarts_[static_cast<size_t>(r) + 1]) : length;
      const size_t pieceEnd = std::min(to, rowEnd);
      if (r >= rowFrom) {
        if (piece.row == r && piece.to == from) {
          piece.to = pieceEnd;
        } else {
          flush();
          piece = Piece{r, from, pieceEnd};
        }
      }
      from = pieceEnd;
    }
  }
  flush();
  c.SetFont(saved);
  c.SetBrush(savedBrush);
}

void ApplyMainWindowPrintDesign(TEditPrint& job) {
  job.SetCopies(1);
  TFont hf;
  hf.Name = "Arial";
  hf.SetHeight(-13);
  hf.Color = clBlack;
  job.Header().SetDefaultFont(hf);
  job.Footer().SetDefaultFont(hf);
  TEditPrintMargins& m = job.Margins();
  m.SetLeft(25);
  m.SetRight(15);
  m.SetTop(25);
  m.SetBottom(25);
  m.SetHeader(15);
  m.SetFooter(15);
  m.SetLeftHFTextIndent(2);
  m.SetRightHFTextIndent(2);
  m.SetHFInternalMargin(0.5);
  m.SetMirrorMargins(false);
  TFont font;
  font.Name = "MS Sans Serif";
  font.SetHeight(-11);
  font.Color = clWindowText;
  job.SetFont(font);
  job.SetWrap(true);
  job.SetHighlight(true);
  job.SetSelectedOnly(false);
  job.SetColors(false);
  job.SetLineNumbers(false);
  job.SetLineOffset(0);
  job.SetPageOffset(0);
  job.SetTabWidth(8);
  job.SetColor(clWhite);
}

}  // namespace quill
