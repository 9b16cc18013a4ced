#include "editor/model/LineWindow.h"

#include <algorithm>
#include <cstring>

#include "editor/model/CodeEditorModel.h"
#include "paint/DisplayRule.h"

namespace quill {

namespace {

bool IsContinuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

int TLineWindow::CellOf(int rawPos) const {
  if (rawPos == 0) return 0;
  if (cells_) return cells_->CellAt(raw_, static_cast<size_t>(rawPos), rule_);
  return CellColumn(raw_, static_cast<size_t>(rawPos), rule_.enc, rule_.tabWidth);
}

void TLineWindow::Expand(int from, int to, int cell) {
  buf_.clear();
  tabs_.clear();
  from_ = from;
  to_ = to;
  const char* data = raw_.data();
  const char fill = rule_.tabWidth <= 1 ? ' ' : '\t';
  int added = 0;
  size_t i = static_cast<size_t>(from);
  const size_t end = static_cast<size_t>(to);
  while (i < end) {
    const void* tab = std::memchr(data + i, '\t', end - i);
    const size_t stop = tab ? static_cast<size_t>(static_cast<const char*>(tab) - data) : end;
    buf_.append(data + i, stop - i);
    if (!tab) break;
    // Only the cell the tab starts at matters: count the cells up to it.
    while (i < stop) {
      if (static_cast<unsigned char>(data[i]) < 0x80) {
        ++i;
        ++cell;
      } else {
        cell = rule_.Step(raw_, i, cell);
      }
    }
    const int next = NextTabStop(cell, rule_.tabWidth);
    const int run = rule_.tabWidth <= 1 ? 1 : next - cell;
    buf_.append(static_cast<size_t>(run), fill);
    added += run - 1;
    tabs_.emplace_back(static_cast<int>(stop), added);
    cell = next;
    i = stop + 1;
  }
}

int TLineWindow::TextPos(int rawPos) const {
  if (text_.data() == raw_.data()) return rawPos;
  // The tabs before rawPos.
  auto it = std::lower_bound(tabs_.begin(), tabs_.end(), rawPos,
                             [](const std::pair<int, int>& t, int p) { return t.first < p; });
  const int added = it == tabs_.begin() ? 0 : (it - 1)->second;
  return rawPos - from_ + added;
}

// With a tab width of 1 a tab is painted as a space, which some scanners take differently
// (HTML joins it to the blanks before it): the expanded scan may cut tokens elsewhere there, so
// it neither resumes nor takes a long token next to a tab.
bool TLineWindow::NextToTab(int rawPos) const {
  if (rule_.tabWidth > 1 || rawPos >= static_cast<int>(raw_.size())) return false;
  const size_t p = static_cast<size_t>(rawPos);
  return raw_[p] == '\t' || (p > 0 && raw_[p - 1] == '\t');
}

void TLineWindow::FindNextLong() {
  nextLongText_ = INT_MAX;
  if (!scan_) return;
  const auto& tokens = scan_->tokens;
  while (nextLong_ < tokens.size() &&
         (NextToTab(tokens[nextLong_].start) || NextToTab(tokens[nextLong_].end)))
    ++nextLong_;
  if (nextLong_ >= tokens.size()) return;
  const int start = tokens[nextLong_].start;
  if (start >= to_) return;
  nextLongText_ = start <= from_ ? 0 : TextPos(start);
}

void TLineWindow::Start(THighlightScanner& scanner, const TRequest& r) {
  scanner_ = &scanner;
  line_ = r.line;
  rule_ = r.rule;
  cells_ = r.cells;
  raw_ = scanner.Lines().LineView(r.line);
  const int size = static_cast<int>(raw_.size());
  const int rawFirst = std::clamp(r.rawFirst, 0, size);
  h_ = r.highlight ? scanner.Highlighter() : nullptr;
  scan_ = h_ ? scanner.LongLineScan(r.line) : nullptr;
  const bool tabs =
      cells_ ? cells_->HasTab() : std::memchr(raw_.data(), '\t', raw_.size()) != nullptr;
  const THighlightScanner::TPointSettings settings = scanner.PointSettings();
  const bool isLong = size >= settings.minLength;

  // Where the scan starts: the long token that covers the first byte that shows, else the
  // last point at or before it, else the line's start.
  const THighlightScanner::TLongToken* cover = nullptr;
  const TCustomHighlighter::TScanPoint* point = nullptr;
  nextLong_ = 0;
  if (scan_) {
    const auto& tokens = scan_->tokens;
    auto t =
        std::upper_bound(tokens.begin(), tokens.end(), rawFirst,
                         [](int p, const THighlightScanner::TLongToken& x) { return p < x.end; });
    if (t != tokens.end() && t->start <= rawFirst && !NextToTab(t->start) && !NextToTab(t->end))
      cover = &*t;
    if (!cover) {
      const auto& points = scan_->points;
      auto it = std::upper_bound(
          points.begin(), points.end(), rawFirst,
          [](int p, const TCustomHighlighter::TScanPoint& q) { return p < q.pos; });
      while (it != points.begin() && NextToTab((it - 1)->pos)) --it;
      if (it != points.begin()) point = &*(it - 1);
    }
    const int startRaw = cover ? cover->start : point ? point->pos : 0;
    nextLong_ = static_cast<size_t>(std::lower_bound(tokens.begin(), tokens.end(), startRaw,
                                                     [](const THighlightScanner::TLongToken& x,
                                                        int p) { return x.start < p; }) -
                                    tokens.begin());
  }

  if (!tabs) {
    text_ = raw_;
    from_ = 0;
    to_ = size;
  } else {
    int from = 0, to = size;
    if (isLong) {
      if (cover)
        from = std::max(cover->start, rawFirst - kLookBehind);
      else if (point)
        from = std::max(point->pos - kLookBehind, 0);
      else if (!scan_)
        from = rawFirst;
      // A scanner may look ahead of a token before ending it: a margin past the window.
      to = static_cast<int>(std::min<long long>(
          size, static_cast<long long>(std::max(r.rawRight, rawFirst)) + settings.margin + 8));
      if (rule_.Utf8())
        while (from > 0 && IsContinuation(raw_[static_cast<size_t>(from)])) --from;
    }
    Expand(from, to, CellOf(from));
    text_ = buf_;
  }
  rawFirst_ = rawFirst;
  firstByte_ = TextPos(rawFirst);
  firstCell_ = r.firstCell;
  rightCell_ = r.rightCell;

  mode_ = h_ ? TMode::kFresh : TMode::kDone;
  atText_ = 0;
  if (cover) {
    atText_ = cover->start <= from_ ? 0 : TextPos(cover->start);
  } else if (point) {
    resume_ = *point;
    resume_.pos = TextPos(point->pos);
    atText_ = resume_.pos;
    mode_ = TMode::kResume;
  }
  FindNextLong();
}

bool TLineWindow::Next(TToken& t) {
  if (mode_ == TMode::kDone) return false;
  if (atText_ == nextLongText_) {
    // A long token as the scan recorded it; the scan resumes at the point after it.
    const THighlightScanner::TLongToken& lt = scan_->tokens[nextLong_];
    t = {atText_, lt.end >= to_ ? static_cast<int>(text_.size()) : TextPos(lt.end), lt.attribute};
    ++nextLong_;
    FindNextLong();
    mode_ = TMode::kDone;
    if (lt.end >= to_) return true;
    const auto& points = scan_->points;
    auto it =
        std::lower_bound(points.begin(), points.end(), lt.end,
                         [](const TCustomHighlighter::TScanPoint& q, int p) { return q.pos < p; });
    if (it == points.end() || it->pos != lt.end) return true;
    resume_ = *it;
    resume_.pos = t.end;
    atText_ = t.end;
    mode_ = TMode::kResume;
    return true;
  }
  switch (mode_) {
    case TMode::kFresh:
      h_->RestoreState(scanner_->Lines().GetLineState(line_));
      h_->StartLine(text_, line_);
      break;
    case TMode::kResume:
      h_->ResumeLine(text_, line_, resume_);
      break;
    default:
      h_->NextToken();
      break;
  }
  mode_ = TMode::kScanning;
  if (h_->AtLineEnd()) {
    mode_ = TMode::kDone;
    return false;
  }
  t.start = h_->TokenStart();
  t.end = t.start + static_cast<int>(h_->TokenView().size());
  t.attribute = h_->TokenAttribute();
  atText_ = t.end;
  // A long token the scan went past (it cannot, as the line's scan met it) is left out.
  while (nextLongText_ < atText_) {
    ++nextLong_;
    FindNextLong();
  }
  return true;
}

}  // namespace quill

namespace quill {

bool TLineWindow::ContinuesLeft(int rawFirst, int tokenStart) const {
  if (rawFirst == 0) return false;
  if (!h_) return true;  // the whole line is one stretch of plain text
  int p = rawFirst - 1;
  if (rule_.Utf8())
    while (p > 0 && IsContinuation(raw_[static_cast<size_t>(p)])) --p;
  // Left of the expanded stretch: the scan starts at the window, and so does its token.
  if (p < from_) return false;
  return TextPos(p) >= tokenStart;
}

void TLineWindow::Runs(const TPaintStyles& styles, std::vector<TRun>& runs) {
  runs.clear();
  const int textEnd = static_cast<int>(text_.size());
  const int tabWidth = rule_.tabWidth;
  size_t raw = static_cast<size_t>(rawFirst_);
  int x = firstByte_;  // in Text()
  int cell = firstCell_;
  bool newToken = true;
  auto put = [&](int style, bool tab, size_t bytes, int cells) {
    if (!newToken && !runs.empty() && runs.back().tabs == tab) {
      runs.back().byteEnd += bytes;
      runs.back().cellEnd += cells;
    } else {
      runs.push_back({cell, cell + cells, raw, raw + bytes, style, tab, !newToken});
      newToken = false;
    }
  };
  // Takes the characters that start before Text() position `end` in `style`, as long as they
  // show; false once the window is full.
  auto take = [&](int end, int style) {
    end = std::min(end, textEnd);
    while (x < end && raw < raw_.size()) {
      if (cell >= rightCell_) return false;
      const unsigned char b = static_cast<unsigned char>(raw_[raw]);
      if (b == '\t') {
        const int next = NextTabStop(cell, tabWidth);
        put(style, true, 1, next - cell);
        x += tabWidth <= 1 ? 1 : next - cell;
        raw += 1;
        cell = next;
      } else if (b < 0x80) {
        int n = 1;
        while (x + n < end && cell + n < rightCell_) {
          const unsigned char c = static_cast<unsigned char>(raw_[raw + static_cast<size_t>(n)]);
          if (c == '\t' || c >= 0x80) break;
          ++n;
        }
        put(style, false, static_cast<size_t>(n), n);
        x += n;
        raw += static_cast<size_t>(n);
        cell += n;
      } else {
        const TDisplayChar d = DisplayCharAt(raw_, raw, rule_.enc);
        put(style, false, static_cast<size_t>(d.bytes), d.cells);
        x += d.bytes;
        raw += static_cast<size_t>(d.bytes);
        cell += d.cells;
      }
    }
    return cell < rightCell_;
  };
  // The tokens before the one the first character that shows starts in are passed over.
  int before = atText_;
  bool first = true;
  TToken t;
  while (Next(t)) {
    if (t.end <= firstByte_) {
      before = t.end;
      continue;
    }
    newToken = !first || !ContinuesLeft(rawFirst_, before);
    first = false;
    if (!take(t.end, styles.IndexOf(t.attribute))) return;
  }
  // What no token covers is plain text.
  newToken = !first || !ContinuesLeft(rawFirst_, before);
  take(textEnd, 0);
}

void TLineWindow::Runs(TCodeEditorModel& m, int line, int left, int right,
                       const TPaintStyles& styles, std::vector<TRun>& runs) {
  TRequest r;
  r.line = line;
  r.rule = m.CellRule();
  r.cells = m.CellsOf(line);
  const TCustomHighlighter* h = m.Highlighter();
  r.highlight = h && h->Enabled();
  if (left > 0) {
    r.rawFirst = m.ByteColumnAt(line, left, false);
    r.firstCell = m.DisplayColumn(line, r.rawFirst);
  }
  // Only a long line is cut at the window's right edge.
  const std::string_view raw = m.Lines().LineView(line);
  if (raw.size() >= static_cast<size_t>(m.Scanner().PointSettings().minLength))
    r.rawRight =
        right < INT_MAX ? m.ByteColumnAt(line, right + 1, false) : static_cast<int>(raw.size());
  r.rightCell = right;
  Start(m.Scanner(), r);
  Runs(styles, runs);
}

}  // namespace quill
