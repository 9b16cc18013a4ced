/*
 * Lays out and draws the text items of a page header or footer, with macros replaced and an
 * optional frame. PrepareForPrinting must run before PrintOnPage: it sorts the items, closes gaps
 * in their row numbers, measures the rows and stores the date, time, title and page count that
 * ExpandMacros inserts. It keeps the margins by pointer, so PrintOnPage reads the dot positions
 * they hold at that moment, and the margins object must outlive the printing. Both methods put the
 * canvas state back when they finish.
 */
#include "print/EditPrintHeaderFooter.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>

#include "highlight/AsciiCase.h"
#include "print/EditPrintMargins.h"

namespace quill {

namespace {

// The canvas state a block changes, put back when it is done.
class CanvasStateGuard {
 public:
  // Restoring in the destructor covers early returns too, such as the one PrepareForPrinting takes
  // without items.
  explicit CanvasStateGuard(TCanvas& c)
      : c_(c), font_(c.Font()), pen_(c.Pen()), brush_(c.Brush()), align_(c.TextAlign()) {}
  ~CanvasStateGuard() {
    c_.SetFont(font_);
    c_.SetPen(pen_);
    c_.SetBrush(brush_);
    c_.SetTextAlign(align_);
  }

 private:
  TCanvas& c_;
  TFont font_;
  TPen pen_;
  TBrush brush_;
  TTextAlign align_;
};

// Lets macros match in either letter case; the casts keep bytes above 127 from reaching AsciiUpper
// as negative numbers.
std::string Upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = static_cast<char>(AsciiUpper(static_cast<unsigned char>(c)));
  return u;
}

}  // namespace

void LocalDateTime(std::string& date, std::string& time) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  std::ostringstream d, t;
  try {
    std::locale user("");
    d.imbue(user);
    t.imbue(user);
  } catch (const std::exception&) {
    // An unknown locale in the environment: the classic formats.
  }
  d << std::put_time(&tm, "%x");
  t << std::put_time(&tm, "%X");
  date = d.str();
  time = t.str();
}

THeaderFooter::THeaderFooter(THeaderFooterType type) : type_(type) {
  defaultFont_.Name = "Arial";
  defaultFont_.Size = 10;
  defaultFont_.Color = clBlack;
}

THeaderFooter::~THeaderFooter() = default;

int THeaderFooter::AddTextItem(const std::string& text, const TFont* font, TAlignment alignment,
                               int row) {
  auto item = std::make_unique<THeaderFooterItem>();
  // The font is copied now, so a later SetDefaultFont leaves existing items as they are.
  item->font_ = font ? *font : defaultFont_;
  item->alignment_ = alignment;
  // Row numbers count from 1: an item given a smaller row is placed on the first row, so
  // that every item has a row to be measured and drawn on.
  item->row_ = std::max(row, 1);
  item->index_ = static_cast<int>(items_.size());
  item->text_ = text;
  items_.push_back(std::move(item));
  return items_.back()->index_;
}

void THeaderFooter::ClearItems() {
  items_.clear();
}

void THeaderFooter::Assign(const THeaderFooter& s) {
  // Without this check ClearItems would empty the source before its items are copied.
  if (&s == this) return;
  ClearItems();
  type_ = s.type_;
  frameTypes_ = s.frameTypes_;
  shadedColor_ = s.shadedColor_;
  lineColor_ = s.lineColor_;
  for (const auto& item : s.items_)
    AddTextItem(item->text_, &item->font_, item->alignment_, item->row_);
  defaultFont_ = s.defaultFont_;
  romanNumbers_ = s.romanNumbers_;
  mirrorPosition_ = s.mirrorPosition_;
}

// HFInternalMarginPx enters the frame height here, so the margins need their dot positions before
// this call.
void THeaderFooter::PrepareForPrinting(TCanvas& canvas, int pageCount, const std::string& title,
                                       TEditPrintMargins* margins) {
  CanvasStateGuard guard(canvas);
  DateTimeSource(date_, time_);
  pageCount_ = pageCount;
  margins_ = margins;
  title_ = title;

  // A stable sort keeps items of one row in the order they were added. Positions in items_ may
  // change, while index_ keeps the number AddTextItem returned.
  std::stable_sort(items_.begin(), items_.end(),
                   [](const auto& a, const auto& b) { return a->row_ < b->row_; });
  rows_.clear();
  rowCount_ = 0;
  int previous = 0;
  for (auto& item : items_) {
    // Renumbers rows without gaps, so that rows 2, 5, 5 become 1, 2, 2 and row_ - 1 indexes rows_.
    // Starting from 0 works because AddTextItem admits no row below 1.
    if (item->row_ != previous) {
      previous = item->row_;
      ++rowCount_;
      rows_.emplace_back();
    }
    item->row_ = rowCount_;
  }

  if (items_.empty()) {
    // PrintOnPage draws nothing for a height of 0 or less, so without items even the frame is left
    // out.
    frameHeight_ = -1;
    return;
  }
  frameHeight_ = 0;
  int above = 0;
  int currentRow = 1;
  for (auto& item : items_) {
    // At a new row, the height so far becomes the space above it. Heights 40 and 50 in row 1 and
    // 30 in row 2 give 40, 50, then 50 + 30 = 80; an internal margin of 6 makes 92.
    if (item->row_ != currentRow) {
      above = frameHeight_;
      currentRow = item->row_;
    }
    canvas.SetFont(item->font_);
    TTextMetric m = canvas.TextMetrics();
    int h = canvas.TextHeight("W");
    TLineInfo& row = rows_[static_cast<size_t>(item->row_ - 1)];
    row.RowHeight = std::max(row.RowHeight, h);
    // The largest ascent in the row becomes its baseline, so items in different font sizes line
    // up.
    row.RowBaseline = std::max(row.RowBaseline, m.Height - m.Descent);
    frameHeight_ = std::max(frameHeight_, above + h);
  }
  frameHeight_ += 2 * (margins_ ? margins_->HFInternalMarginPx : 0);
}

void THeaderFooter::DrawFrame(TCanvas& canvas) {
  if (frameTypes_.Empty() || !margins_) return;
  const TEditPrintMargins& m = *margins_;
  bool header = type_ == THeaderFooterType::hftHeader;
  TPen pen = canvas.Pen();
  pen.Color = lineColor_;
  // Shading without a box uses an invisible outline; a box without shading gets a clear brush
  // below.
  pen.Style = frameTypes_.Contains(TFrameType::ftBox) ? TPenStyle::psSolid : TPenStyle::psClear;
  canvas.SetPen(pen);
  TBrush brush{shadedColor_, frameTypes_.Contains(TFrameType::ftShaded) ? TBrushStyle::bsSolid
                                                                        : TBrushStyle::bsClear};
  canvas.SetBrush(brush);
  if (frameTypes_.Contains(TFrameType::ftBox) || frameTypes_.Contains(TFrameType::ftShaded)) {
    if (header)
      canvas.Rectangle({m.LeftPx, m.HeaderPx - frameHeight_, m.RightPx, m.HeaderPx});
    else
      canvas.Rectangle({m.LeftPx, m.FooterPx, m.RightPx, m.FooterPx + frameHeight_});
  }
  if (frameTypes_.Contains(TFrameType::ftLine)) {
    // The pen may still be clear from the step above, which would hide the line.
    pen.Style = TPenStyle::psSolid;
    canvas.SetPen(pen);
    int y = header ? m.HeaderPx : m.FooterPx;
    canvas.Line(m.LeftPx, y, m.RightPx, y);
  }
}

void THeaderFooter::PrintOnPage(TCanvas& canvas, int pageNumber) {
  if (frameHeight_ <= 0 || !margins_) return;
  CanvasStateGuard guard(canvas);
  const TEditPrintMargins& m = *margins_;
  DrawFrame(canvas);
  TBrush brush = canvas.Brush();
  // Clears the brush that DrawFrame may have left solid, so that text does not paint a background
  // over the frame.
  brush.Style = TBrushStyle::bsClear;
  canvas.SetBrush(brush);
  int y = type_ == THeaderFooterType::hftHeader ? m.HeaderPx - frameHeight_ : m.FooterPx;
  y += m.HFInternalMarginPx;
  int currentRow = 1;
  for (const auto& item : items_) {
    canvas.SetFont(item->font_);
    if (item->row_ != currentRow) {
      // Moving down by one row height is enough because the items are sorted and their row numbers
      // have no gaps.
      y += rows_[static_cast<size_t>(currentRow - 1)].RowHeight;
      currentRow = item->row_;
    }
    std::string text = ExpandMacros(item->text_, pageNumber);
    TAlignment a = item->alignment_;
    if (mirrorPosition_ && pageNumber % 2 == 0) {
      if (a == TAlignment::taLeftJustify)
        a = TAlignment::taRightJustify;
      else if (a == TAlignment::taRightJustify)
        a = TAlignment::taLeftJustify;
    }
    // Widths depend on the item's font, which is already set. With indents at 100 and 2000 and a
    // text 300 wide, right alignment starts at 1700 and centring at (100 + 2000 - 300) / 2 = 900.
    int x = m.LeftHFTextIndentPx;
    if (a == TAlignment::taRightJustify)
      x = m.RightHFTextIndentPx - canvas.TextWidth(text);
    else if (a == TAlignment::taCenter)
      x = (m.LeftHFTextIndentPx + m.RightHFTextIndentPx - canvas.TextWidth(text)) / 2;
    TTextAlign before = canvas.TextAlign();
    canvas.SetTextAlign(TTextAlign::taBaseline);
    if (!text.empty())
      canvas.TextOut(x, y + rows_[static_cast<size_t>(currentRow - 1)].RowBaseline, text);
    canvas.SetTextAlign(before);
  }
}

std::string THeaderFooter::ExpandMacros(const std::string& text, int pageNumber) const {
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  // Text of blanks and control characters alone, or empty text, yields an empty string, which
  // PrintOnPage skips.
  if (std::all_of(text.begin(), text.end(), blank)) return {};
  std::string out;
  size_t literal = 0;
  size_t i = text.find('$');
  while (i != std::string::npos) {
    size_t close = text.find('$', i + 1);
    if (close == std::string::npos) break;
    out.append(text, literal, i - literal);
    std::string macro = Upper(std::string_view(text).substr(i, close - i + 1));
    bool known = true;
    if (macro == "$PAGENUM$")
      out += romanNumbers_ ? ToRomanNumerals(pageNumber) : std::to_string(pageNumber);
    else if (macro == "$PAGECOUNT$")
      out += std::to_string(pageCount_);
    else if (macro == "$TITLE$")
      out += title_;
    else if (macro == "$DATE$")
      out += date_;
    else if (macro == "$TIME$")
      out += time_;
    else if (macro == "$DATETIME$")
      out += date_ + " " + time_;
    else if (macro == "$TIMEDATE$")
      out += time_ + " " + date_;
    else
      known = false;
    // On page 3, "Cost $5 $PAGENUM$" first yields the unknown "$5 $"; its closing "$" then opens
    // the real macro, giving "Cost $5 3". After a known macro the search resumes past its closing
    // "$". Inserted values are not searched, so a title containing "$DATE$" stays as it is.
    if (known) {
      literal = close + 1;
      i = text.find('$', literal);
    } else {
      // Not a macro: the text up to the second "$" is literal, and that "$" may open one.
      out.append(text, i, close - i);
      literal = close;
      i = close;
    }
  }
  out.append(text, literal, std::string::npos);
  return out;
}

}  // namespace quill
