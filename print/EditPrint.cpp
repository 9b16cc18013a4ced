#include "print/EditPrint.h"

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

TEditPrint::TEditPrint() : charDistances_(1024, 0) {}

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
  for (int i = 0, n = source.Count(); i < n; ++i) {
    std::string_view line;
    if (store) {
      line = store->LineView(i);
    } else {
      owned = source.Get(i);
      line = owned;
    }
    if (line.find('\t') == std::string_view::npos) {
      lines_.AddLine(line);
      continue;
    }
    expanded.clear();
    for (char c : line) {
      if (c != '\t') {
        expanded.push_back(c);
      } else if (tabWidth_ >= 2) {
        size_t w = static_cast<size_t>(tabWidth_);
        expanded.append(w - expanded.size() % w, ' ');
      } else {
        expanded.push_back(' ');
      }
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
      scanLine_ = -1;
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
  CountPages();
  // A drawn run never leaves its row: advances for the longest row are enough, however long
  // a line is.
  charDistances_.assign(std::max<size_t>(1024, longestRow_), charWidth_);
  header_.PrepareForPrinting(c, pageCount_, title_, &margins_);
  footer_.PrepareForPrinting(c, pageCount_, title_, &margins_);
}

void TEditPrint::ComputeLineStates() {
  if (!highlighter_ || statesReady_ || lines_.Count() == 0) return;
  TCustomHighlighter& h = *highlighter_;
  h.ResetState();
  lines_.SetLineState(0, h.LineEndState());
  for (int i = 1, n = lines_.Count(); i < n; ++i) {
    h.StartLine(lines_.LineView(i - 1), i - 1);
    h.ScanToLineEnd();
    lines_.SetLineState(i, h.LineEndState());
  }
  statesReady_ = true;
}

bool TEditPrint::WiderThanTextColumn(std::string_view text) {
  // The highlighted path places every character on a grid of CharWidth.
  if (useHighlighter_) return static_cast<int64_t>(text.size()) * charWidth_ > textWidthPx_;
  // Growing prefixes: a line of megabytes is settled by its first rows, in time that does not
  // depend on its length, and no width measured goes far beyond the text column.
  size_t n = std::max<size_t>(256, 2 * static_cast<size_t>(columnsPerRow_));
  while (n < text.size()) {
    // Whole UTF-8 characters, so that the prefix is measured as the line is.
    size_t cut = n;
    while (cut > n - 3 && IsUtf8Continuation(text[cut])) --cut;
    if (canvas_->TextWidth(text.substr(0, cut)) > textWidthPx_) return true;
    n *= 2;
  }
  return canvas_->TextWidth(text) > textWidthPx_;
}

int TEditPrint::LayoutRows(std::string_view text) {
  rowStarts_.clear();
  rowStarts_.push_back(0);
  if (!wrap_ || text.empty() || !WiderThanTextColumn(text)) return 1;
  wrapPositions_.clear();
  if (FindWrapPositions(text, BreakSetA(), columnsPerRow_, wrapPositions_) ||
      FindWrapPositions(text, BreakSetB(), columnsPerRow_, wrapPositions_)) {
    for (const TWrapPos& p : wrapPositions_) rowStarts_.push_back(p.WrapIndex);
  } else {
    // Rows of ColumnsPerRow characters; a row ends early rather than split the bytes of a
    // UTF-8 character, so each row reaches the device as whole characters.
    const int length = static_cast<int>(text.size());
    auto continuation = [&](int k) { return IsUtf8Continuation(text[static_cast<size_t>(k)]); };
    for (int start = 0; length - start > columnsPerRow_;) {
      int k = start + columnsPerRow_, lead = k;
      while (lead > start + 1 && k - lead < 3 && continuation(lead)) --lead;
      if (!continuation(lead)) k = lead;
      rowStarts_.push_back(k);
      start = k;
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
  // The layout depends on the measures above: none of an earlier request is kept.
  laidOutLine_ = -1;

  pageCount_ = 1;
  pages_.push_back(TPageLine{0, 0});
  longestRow_ = 0;
  int y = margins_.TopPx;
  for (int i = 0, n = lines_.Count(); i < n; ++i) {
    int rows = LayoutLine(i);
    for (int r = 0; r < rows; ++r) {
      size_t from = static_cast<size_t>(rowStarts_[static_cast<size_t>(r)]);
      size_t to = r + 1 < rows ? static_cast<size_t>(rowStarts_[static_cast<size_t>(r) + 1])
                               : lines_.LineView(i).size();
      // Without wrapping a row holds what fits.
      if (!wrap_) to = std::min(to, from + static_cast<size_t>(columnsPerRow_));
      longestRow_ = std::max(longestRow_, to - from);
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
    std::string number = std::to_string(currentLine_ + lineOffset_) + ": ";
    c.TextOut(margins_.LeftPx - c.TextWidth(number), currentY_, number);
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
    if (!wrap_) to = std::min(to, static_cast<size_t>(columnsPerRow_));
    if (to > from)
      canvas_->TextOut(margins_.LeftPx, currentY_ + (r - rowFrom) * lineHeightPx_,
                       text.substr(from, to - from));
  }
}

void TEditPrint::WriteRowsHighlighted(int lineIndex, std::string_view text, int rowFrom,
                                      int rowTo) {
  TCanvas& c = *canvas_;
  TCustomHighlighter& h = *highlighter_;
  const TFont saved = c.Font();
  const int rows = static_cast<int>(rowStarts_.size());
  const int length = static_cast<int>(text.size());
  // Without wrapping, as on the plain path, a row holds ColumnsPerRow characters.
  const int limit = wrap_ ? length : std::min(length, columnsPerRow_);
  // Nothing at or beyond `stop` lies on this page's rows of the line.
  const int stop = rowTo < rows ? rowStarts_[static_cast<size_t>(rowTo)] : limit;
  if (lineIndex != scanLine_ || rowFrom != scanRow_) {
    h.RestoreState(lines_.GetLineState(lineIndex));
    h.StartLine(text, lineIndex);
  }
  scanLine_ = -1;
  const int rowStart = rowStarts_[static_cast<size_t>(rowFrom)];
  // Neighbouring tokens that look alike on one row are drawn as one run.
  struct Run {
    int row = -1, from = 0, to = 0;
  } run;
  auto flush = [&] {
    if (run.row >= rowFrom && run.to > run.from)
      c.TextOutSpaced(
          margins_.LeftPx + (run.from - rowStarts_[static_cast<size_t>(run.row)]) * charWidth_,
          currentY_ + (run.row - rowFrom) * lineHeightPx_,
          text.substr(static_cast<size_t>(run.from), static_cast<size_t>(run.to - run.from)),
          charDistances_.data());
    run.row = -1;
  };
  int r = rowFrom;
  while (!h.AtLineEnd()) {
    int from = h.TokenStart();
    const int tokenEnd = from + static_cast<int>(h.TokenView().size());
    // The rest of the line lies on the next page, which carries on from this token.
    if (from >= stop) {
      if (rowTo < rows) scanLine_ = lineIndex, scanRow_ = rowTo;
      break;
    }
    int to = std::min(tokenEnd, stop);
    // Only the part of a token on this page's rows is drawn here.
    from = std::max(from, rowStart);
    if (to > from) {
      TFontStyles style = c.Font().Style;
      TColor color = c.Font().Color;
      TBrush brush = c.Brush();
      if (const THighlighterAttributes* a = h.TokenAttribute()) {
        style = a->Style();
        if (colors_) {
          color = a->Foreground() == clNone ? font_.Color : a->Foreground();
          TColor bg = a->Background() == clNone ? color_ : a->Background();
          // The page is already filled with Color: only other backgrounds need a fill.
          brush = TBrush{bg, bg == color_ ? TBrushStyle::bsClear : TBrushStyle::bsSolid};
        }
      } else {
        color = savedFontColor_;
        brush = TBrush{color_, TBrushStyle::bsClear};
      }
      if (style != c.Font().Style || color != c.Font().Color || !(brush == c.Brush())) {
        flush();
        c.SetFontStyle(style);
        c.SetFontColor(color);
        c.SetBrush(brush);
      }
      // A token that crosses a wrap position is drawn in pieces, one per row.
      while (from < to) {
        while (r + 1 < rows && rowStarts_[static_cast<size_t>(r) + 1] <= from) ++r;
        int rowEnd = r + 1 < rows ? rowStarts_[static_cast<size_t>(r) + 1] : length;
        int pieceEnd = std::min(to, rowEnd);
        if (r >= rowFrom) {
          if (run.row == r && run.to == from) {
            run.to = pieceEnd;
          } else {
            flush();
            run = Run{r, from, pieceEnd};
          }
        }
        from = pieceEnd;
      }
    }
    if (tokenEnd > stop) {
      if (rowTo < rows) scanLine_ = lineIndex, scanRow_ = rowTo;
      break;
    }
    h.NextToken();
  }
  flush();
  c.SetFont(saved);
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
