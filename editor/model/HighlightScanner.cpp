/*
 * Stores the highlighter state in which a line starts, so that after a change scanning can begin
 * in mid-document and stop where old and new states agree. Change notifications lead to a rescan
 * at once or, between BeginDeferred and EndDeferred, widen a dirty range that is scanned at the
 * end. Long lines also get scan points, where a scan can resume within the line. The methods share
 * one highlighter_, whose current state acts as a hidden argument: it must be reset or restored
 * before a scan, and queries that scan leave it changed.
 */
#include "editor/model/HighlightScanner.h"

#include <algorithm>
#include <cstring>

#include "paint/ParallelStateScan.h"
#include "text/SystemResources.h"

namespace quill {

namespace {

// Without a highlighter, each byte above the space counts as an identifier character, bytes 128 to
// 255 included.
const TCharSet& NoHighlighterIdentChars() {
  static const TCharSet set = TCharSet::Range(33, 255);
  return set;
}

// The partner of a bracket character and whether it opens; 0 when `c` is no bracket.
char BracketPartner(char c, bool& opens) {
  switch (c) {
    case '(':
      opens = true;
      return ')';
    case '[':
      opens = true;
      return ']';
    case '{':
      opens = true;
      return '}';
    case '<':
      opens = true;
      return '>';
    case ')':
      opens = false;
      return '(';
    case ']':
      opens = false;
      return '[';
    case '}':
      opens = false;
      return '{';
    case '>':
      opens = false;
      return '<';
    default:
      return 0;
  }
}

}  // namespace

THighlightScanner::THighlightScanner(TEditStringList& lines) : lines_(lines) {
  // Later notifications work out how many lines came or went from this count, so it must match the
  // store from the start. Nothing is scanned yet.
  knownCount_ = lines_.LineCount();
  UpdateWordChars();
}

// ---- the slot ------------------------------------------------------------------------------

bool THighlightScanner::SetHighlighter(TCustomHighlighter* h) {
  // Passing the same pointer again does no rescan. Null is accepted: the character sets fall back
  // to their defaults and FullScan just clears its records.
  if (h == highlighter_) return false;
  highlighter_ = h;
  UpdateWordChars();
  FullScan();
  return true;
}

void THighlightScanner::FullScan() {
  knownCount_ = lines_.LineCount();
  linePoints_.clear();
  ForgetEdit();
  if (!highlighter_) return;
  lines_.BeginChange();
  const int count = lines_.LineCount();
  if (ScanAllOnThreads()) {
    lines_.EndChange();
    return;
  }
  if (count > 0) highlighter_->ResetState();
  for (int i = 0; i < count; ++i) {
    lines_.SetLineState(i, highlighter_->LineEndState());
    ScanLine(i);
  }
  lines_.EndChange();
}

// False tells the caller to scan by itself: there is no cloner or highlighter, the text has fewer
// than kParallelLines lines, fewer than two threads are to be used, or the parallel scan reported
// failure.
bool THighlightScanner::ScanAllOnThreads(const TLineRunVisitor& alongside) {
  const int count = lines_.LineCount();
  if (!cloner_ || !highlighter_ || count < kParallelLines) return false;
  int threads = scanThreads_ > 0 ? scanThreads_ : AvailableProcessors();
  if (threads < 2) return false;
  const TCustomHighlighter& h = *highlighter_;
  if (!ScanLineStatesParallel(
          lines_, [&] { return cloner_(h); }, threads, alongside))
    return false;
  // Long lines get their scan points again when they are next painted or edited.
  linePoints_.clear();
  ForgetEdit();
  linesScanned_ += count;
  return true;
}

// The highlighter must hold the line's starting state on entry and holds its end state on return,
// which is what lets RescanAfter chain from line to line.
void THighlightScanner::ScanLine(int i) {
  if (IsLong(i)) {
    TLinePoints* lp = FindPoints(i);
    if (!lp) lp = &linePoints_.emplace_back(TLinePoints{i, {}, {}});
    ScanLongLine(i, *lp);
  } else {
    // A line that was long and has become short may still have an entry here.
    if (!linePoints_.empty()) DropPoints(i);
    highlighter_->StartLine(lines_.LineView(i), i);
    highlighter_->ScanToLineEnd();
  }
  ++linesScanned_;
}

// ---- scan points of long lines -------------------------------------------------------------

void THighlightScanner::SetPointSettings(TPointSettings s) {
  pointSettings_ = s;
  pointSettings_.spacing = std::max(s.spacing, 1);
  // The recorded points were laid out by the former settings. LongLineScan makes them again when
  // they are next asked for.
  linePoints_.clear();
  ForgetEdit();
}

THighlightScanner::TLinePoints* THighlightScanner::FindPoints(int line) {
  for (auto& lp : linePoints_)
    if (lp.line == line) return &lp;
  return nullptr;
}

const std::vector<TCustomHighlighter::TScanPoint>* THighlightScanner::PointsOf(int line) const {
  for (auto& lp : linePoints_)
    if (lp.line == line) return &lp.points;
  return nullptr;
}

// The last entry fills the gap, so linePoints_ is not ordered by line and pointers from FindPoints
// do not survive this call. A line has at most one entry, so the search ends at the first hit.
void THighlightScanner::DropPoints(int line) {
  for (size_t k = 0; k < linePoints_.size(); ++k) {
    if (linePoints_[k].line != line) continue;
    linePoints_[k] = std::move(linePoints_.back());
    linePoints_.pop_back();
    return;
  }
}

void THighlightScanner::ShiftPoints(int from, int delta) {
  for (size_t k = 0; k < linePoints_.size();) {
    TLinePoints& lp = linePoints_[k];
    if (lp.line >= from) {
      // Lines removed from `from` on (delta < 0) lose their points.
      if (delta < 0 && lp.line < from - delta) {
        // The entry moved in from the back has not been looked at yet, so k does not advance.
        lp = std::move(linePoints_.back());
        linePoints_.pop_back();
        continue;
      }
      lp.line += delta;
    }
    ++k;
  }
}

void THighlightScanner::ForgetEdit() {
  edit_ = TLineEdit{};
}

// Must come before the put it describes, so that OnLinePut can recognise the edit and keep the
// points. There is room for one edit: an unfinished one on another line costs that line its
// points.
void THighlightScanner::NoteLineEdit(int line, int col, int removed, int inserted) {
  if (edit_.line >= 0 && edit_.line != line) DropPoints(edit_.line);
  edit_ = TLineEdit{line, col, removed, inserted, false};
}

// Points are taken at token ends, so none can lie inside a token. One that spans at least the
// spacing is recorded here with its start, end and attribute.
void THighlightScanner::NoteLongToken(std::vector<TLongToken>& out) {
  const int start = highlighter_->TokenStart();
  const int end = start + static_cast<int>(highlighter_->TokenView().size());
  if (end - start >= pointSettings_.spacing)
    out.push_back({start, end, highlighter_->TokenAttribute()});
}

void THighlightScanner::ScanLongLine(int i, TLinePoints& out) {
  out.points.clear();
  out.tokens.clear();
  const std::string_view text = lines_.LineView(i);
  const int length = static_cast<int>(text.size());
  highlighter_->StartLine(text, i);
  const int spacing = pointSettings_.spacing;
  int nextMark = spacing;
  while (!highlighter_->AtLineEnd()) {
    const int run = highlighter_->TokenStart() + static_cast<int>(highlighter_->TokenView().size());
    if (run - highlighter_->TokenStart() >= spacing) NoteLongToken(out.tokens);
    // A point at the line's end would resume nowhere: the end-of-line token comes next.
    if (run >= nextMark && run < length) {
      // With spacing 100 and tokens ending at 40, 120, 180 and 230 in a longer line, points fall
      // at 120 and 230: after the first, the next mark is 220.
      out.points.push_back(highlighter_->ScanPointHere());
      nextMark = run + spacing;
    }
    highlighter_->NextToken();
  }
}

// True means the new scan fell in with the old one, so the line's end state is unchanged and the
// lines below stand; the highlighter then stops in mid-line. On false it has reached the line's
// end, and RescanAfter can go on from it.
bool THighlightScanner::RescanEditedLine(int k) {
  const TLineEdit e = edit_;
  ForgetEdit();
  TLinePoints* lp = FindPoints(k);
  if (!lp || lp->points.empty() || !IsLong(k)) {
    highlighter_->RestoreState(lines_.GetLineState(k));
    ScanLine(k);
    return false;
  }
  const std::string_view text = lines_.LineView(k);
  const int length = static_cast<int>(text.size());
  const std::vector<TScanPoint>& old = lp->points;
  const int delta = e.inserted - e.removed;
  const int margin = pointSettings_.margin, spacing = pointSettings_.spacing;
  // The points well before the edit stand; the scan resumes at the last of them.
  size_t kept = 0;
  while (kept < old.size() && old[kept].pos + margin <= e.col) ++kept;
  // With margin 10, old points at 100, 200 and 300 and an edit at column 150, the point at 100 is
  // kept and the scan resumes there.
  newPoints_.assign(old.begin(), old.begin() + static_cast<std::ptrdiff_t>(kept));
  // Long tokens that end before the resumed scan stand too.
  const int resumeAt = kept > 0 ? old[kept - 1].pos : 0;
  const std::vector<TLongToken>& oldTokens = lp->tokens;
  size_t keptTokens = 0;
  while (keptTokens < oldTokens.size() && oldTokens[keptTokens].end <= resumeAt) ++keptTokens;
  newTokens_.assign(oldTokens.begin(), oldTokens.begin() + static_cast<std::ptrdiff_t>(keptTokens));
  if (kept > 0) {
    highlighter_->ResumeLine(text, k, old[kept - 1]);
  } else {
    highlighter_->RestoreState(lines_.GetLineState(k));
    highlighter_->StartLine(text, k);
  }
  // Old points well after the edit, where the scan may meet the old one again.
  size_t j = kept;
  // In the same example, inserting 5 characters gives beyond 160 and delta 5. The old point at 200
  // is the first candidate, to be met at column 205.
  const int beyond = e.col + e.removed + margin;
  while (j < old.size() && old[j].pos <= beyond) ++j;
  int nextMark = (newPoints_.empty() ? 0 : newPoints_.back().pos) + spacing;
  bool met = false;
  while (!highlighter_->AtLineEnd()) {
    const int run = highlighter_->TokenStart() + static_cast<int>(highlighter_->TokenView().size());
    if (run - highlighter_->TokenStart() >= spacing) NoteLongToken(newTokens_);
    while (j < old.size() && old[j].pos + delta < run) ++j;
    // The same column is not enough: after an edit that opens a comment, a token may end there in
    // another state. SameScan tells the two apart, and if they differ the scan goes on.
    if (j < old.size() && old[j].pos + delta == run &&
        highlighter_->ScanPointHere().SameScan(old[j])) {
      // Same bytes from here on and the same scanner: the rest scans as before.
      for (const TLongToken& t : oldTokens)
        if (t.start >= old[j].pos)
          newTokens_.push_back({t.start + delta, t.end + delta, t.attribute});
      for (; j < old.size(); ++j) {
        TScanPoint q = old[j];
        q.pos += delta;
        newPoints_.push_back(q);
      }
      met = true;
      break;
    }
    if (run >= nextMark && run < length) {
      newPoints_.push_back(highlighter_->ScanPointHere());
      nextMark = run + spacing;
    }
    highlighter_->NextToken();
  }
  // The new lists had to be built apart, since old and oldTokens refer to the vectors replaced
  // here. The swap leaves the former buffers in the members for reuse.
  lp->points.swap(newPoints_);
  lp->tokens.swap(newTokens_);
  ++linesScanned_;
  return met;
}

int THighlightScanner::RescanEdited(int k) {
  if (!highlighter_ || !IsLong(k)) {
    ForgetEdit();
    if (!highlighter_) return k;
    // RescanFrom starts from whatever state the highlighter holds, so the line's own starting
    // state has to be put back first.
    highlighter_->RestoreState(lines_.GetLineState(k));
    return RescanFrom(k);
  }
  // A long line is rescanned even when it is the last one, to keep its points in step.
  if (RescanEditedLine(k) || k >= lines_.LineCount() - 1) return k;
  return RescanAfter(k, k);
}

// Makes the points on first request, which runs the highlighter over the whole line. The pointer
// holds until linePoints_ next changes; short lines and lines out of range give null.
const THighlightScanner::TLinePoints* THighlightScanner::LongLineScan(int line) {
  if (!highlighter_ || line < 0 || line >= lines_.LineCount() || !IsLong(line)) return nullptr;
  TLinePoints* lp = FindPoints(line);
  if (!lp) {
    lp = &linePoints_.emplace_back(TLinePoints{line, {}, {}});
    highlighter_->RestoreState(lines_.GetLineState(line));
    ScanLongLine(line, *lp);
  }
  return lp;
}

bool THighlightScanner::StartLineNear(int line, std::string_view text, int pos) {
  if (!highlighter_) return false;
  const TScanPoint* best = nullptr;
  if (const TLinePoints* lp = LongLineScan(line)) {
    // Finds the first point past pos, so the one before it is the last at or before pos. With
    // points at 120 and 230, pos 200 resumes at 120, while pos 100 starts at the line's beginning.
    // The points are ascending because they are recorded in scan order.
    auto it = std::upper_bound(lp->points.begin(), lp->points.end(), pos,
                               [](int p, const TScanPoint& q) { return p < q.pos; });
    if (it != lp->points.begin()) best = &*(it - 1);
  }
  if (best) {
    highlighter_->ResumeLine(text, line, *best);
  } else {
    highlighter_->RestoreState(lines_.GetLineState(line));
    highlighter_->StartLine(text, line);
  }
  return true;
}

// ---- rescanning ----------------------------------------------------------------------------

int THighlightScanner::RescanFrom(int k) {
  return Rescan(k, k);
}

// Scans from line k and returns the last line whose scan may have changed. The highlighter must
// already hold the state at the start of k. Lines up to mustReach are scanned whatever their
// stored states say.
int THighlightScanner::Rescan(int k, int mustReach) {
  const int count = lines_.LineCount();
  // Nothing follows the last line, so no stored state can change.
  if (!highlighter_ || k >= count - 1) return k;
  ScanLine(k);
  return RescanAfter(k, mustReach);
}

// Line k has just been scanned: the highlighter holds the state at its end.
int THighlightScanner::RescanAfter(int k, int mustReach) {
  const int count = lines_.LineCount();
  int i = k + 1;
  for (; i < count; ++i) {
    uint32_t state = highlighter_->LineEndState();
    if (i > mustReach && state == lines_.GetLineState(i)) break;
    lines_.SetLineState(i, state);
    ScanLine(i);
  }
  return i - 1;
}

void THighlightScanner::NoteDirty(int from, int touched) {
  dirtyFrom_ = std::min(dirtyFrom_, from);
  dirtyTo_ = std::max(dirtyTo_, touched);
}

TLineRange THighlightScanner::ReactStructural(int index, int touched, bool removal) {
  const int count = lines_.LineCount();
  if (deferred_) {
    NoteDirty(index <= 0 ? -1 : index - 1, touched);
    return {std::max(index, 0), TLineRange::kToEnd};
  }
  if (count == 0 || !highlighter_) return {std::max(index, 0), TLineRange::kToEnd};
  (void)removal;
  if (index <= 0) {
    highlighter_->ResetState();
    lines_.SetLineState(0, highlighter_->LineEndState());
    if (count >= 2) Rescan(0, touched);
  } else {
    highlighter_->RestoreState(lines_.GetLineState(index - 1));
    // The slot at index may not fit the line now there, and the end state of line index - 1 is not
    // stored elsewhere. Scanning that line again yields it.
    Rescan(index - 1, touched);
  }
  // Lines from index on have moved, so the range runs to the end even where the rescan stopped
  // early.
  return {std::max(index, 0), TLineRange::kToEnd};
}

TLineRange THighlightScanner::OnLineAdded(int index) {
  // One notification may stand for several lines (empty lines, a whole list appended): every
  // one of them is new text and must be scanned.
  const int count = lines_.LineCount();
  const int n = std::max(1, count - knownCount_);
  // The dirty range's end moves with its line: at 8, with two lines added at 5, it becomes 10. Its
  // start needs no shift, as ReactStructural pulls it back to index - 1 or less.
  if (deferred_ && dirtyTo_ >= index) dirtyTo_ += n;
  knownCount_ = count;
  // The points must carry the new line numbers before the rescan looks them up.
  LinesMoved(index, n);
  return ReactStructural(index, index + n - 1, false);
}

TLineRange THighlightScanner::OnLineInserted(int index) {
  const int count = lines_.LineCount();
  const int n = std::max(1, count - knownCount_);
  if (deferred_ && dirtyTo_ >= index) dirtyTo_ += n;
  knownCount_ = count;
  LinesMoved(index, n);
  return ReactStructural(index, index + n - 1, false);
}

TLineRange THighlightScanner::OnLineRemoved(int index) {
  const int count = lines_.LineCount();
  const int n = std::max(1, knownCount_ - count);
  if (deferred_) {
    // If two lines are removed at 5, an end at 8 becomes 6, while an end at 6 lay in the removed
    // lines and falls back to 4.
    if (dirtyTo_ >= index + n)
      dirtyTo_ -= n;
    else if (dirtyTo_ >= index)
      dirtyTo_ = index - 1;
  }
  knownCount_ = count;
  LinesMoved(index, -n);
  // Removal brings no new text, so the rescan may stop at the first line after the join if it
  // still starts in the same state.
  return ReactStructural(index, std::max(index - 1, 0), true);
}

void THighlightScanner::LinesMoved(int index, int delta) {
  if (edit_.line >= 0) {
    // edit_.line is a number from before the move, so its points have to go before ShiftPoints
    // renumbers the entries.
    DropPoints(edit_.line);
    ForgetEdit();
  }
  if (!linePoints_.empty()) ShiftPoints(index, delta);
}

TLineRange THighlightScanner::OnLinePut(int index) {
  // Only the one put an edit announced keeps the line's points for the rescan.
  const bool announced = edit_.line == index && !edit_.put;
  if (announced) {
    // A further put with no new announcement finds this flag set and takes the other branch, which
    // drops the points.
    edit_.put = true;
  } else {
    if (edit_.line >= 0) DropPoints(edit_.line);
    ForgetEdit();
    if (!linePoints_.empty()) DropPoints(index);
  }
  if (deferred_) {
    NoteDirty(index, index);
    return {index, index};
  }
  if (!highlighter_ || index < 0 || index >= lines_.LineCount()) {
    ForgetEdit();
    return {index, index};
  }
  if (announced) return {index, RescanEdited(index)};
  // Changing a line's text does not alter the state it starts in, so the scan can begin at the
  // line itself, not one earlier as after an insertion or removal.
  highlighter_->RestoreState(lines_.GetLineState(index));
  int last = RescanFrom(index);
  return {index, last};
}

TLineRange THighlightScanner::OnLinesCleared() {
  knownCount_ = lines_.LineCount();
  linePoints_.clear();
  ForgetEdit();
  if (deferred_) {
    // The range gathered so far names lines that are gone. Lines added later in the batch mark it
    // afresh.
    dirtyFrom_ = INT_MAX;
    dirtyTo_ = -1;
  }
  return {0, TLineRange::kToEnd};
}

// The handlers capture this, so the scanner must outlive their use by lines_. They discard the
// returned ranges; an owner who needs to repaint by them has to call the On methods itself.
void THighlightScanner::AttachToLines() {
  lines_.LineAdded = [this](int i, std::string_view) { OnLineAdded(i); };
  lines_.LineInserted = [this](int i, std::string_view) { OnLineInserted(i); };
  lines_.LinePut = [this](int i, std::string_view) { OnLinePut(i); };
  lines_.LineRemoved = [this](int i) { OnLineRemoved(i); };
  lines_.LinesCleared = [this](TEditStringList&) { OnLinesCleared(); };
}

// Until EndDeferred, notifications only gather the dirty range and the stored states lag behind
// the text. Batches do not nest: a second call empties the range.
void THighlightScanner::BeginDeferred() {
  deferred_ = true;
  dirtyFrom_ = INT_MAX;
  dirtyTo_ = -1;
  knownCount_ = lines_.LineCount();
}

TLineRange THighlightScanner::EndDeferred() {
  bool visited = false;
  return EndDeferred({}, visited);
}

// Sets visited to true only if the threaded scan ran with the visitor. Otherwise alongside was not
// used here, and the caller has to do that work itself.
TLineRange THighlightScanner::EndDeferred(const TLineRunVisitor& alongside, bool& visited) {
  visited = false;
  deferred_ = false;
  const int count = lines_.LineCount();
  knownCount_ = count;
  int from = dirtyFrom_, to = std::min(dirtyTo_, count - 1);
  dirtyFrom_ = INT_MAX;
  dirtyTo_ = -1;
  if (from == INT_MAX) return {};
  if (!highlighter_ || count == 0) {
    ForgetEdit();
    return {std::max(from, 0), TLineRange::kToEnd};
  }
  // A batch that came down to one announced put on one line is handled like a single edit, reusing
  // the line's points.
  if (edit_.put && from == edit_.line && to == from) return {from, RescanEdited(from)};
  if (edit_.line >= 0) {
    DropPoints(edit_.line);
    ForgetEdit();
  }
  int last;
  // Threads are tried only when the dirty range covers the whole text, since they scan all lines;
  // a partial range goes through Rescan.
  if (from < 0 && to >= count - 1 && ScanAllOnThreads(alongside)) {
    visited = static_cast<bool>(alongside);
    return {0, TLineRange::kToEnd};
  }
  if (from < 0) {
    highlighter_->ResetState();
    lines_.SetLineState(0, highlighter_->LineEndState());
    last = count >= 2 ? Rescan(0, to) : 0;
    from = 0;
  } else {
    from = std::min(from, count - 1);
    highlighter_->RestoreState(lines_.GetLineState(from));
    last = Rescan(from, to);
  }
  return {from, std::max(last, to)};
}

// ---- word boundaries -----------------------------------------------------------------------

const TCharSet& THighlightScanner::IdentifierChars() const {
  return highlighter_ ? highlighter_->IdentifierChars() : NoHighlighterIdentChars();
}

void THighlightScanner::UpdateWordChars() {
  const TCharSet& breaks =
      highlighter_ ? highlighter_->WordBreakChars() : TCustomHighlighter::BaseWordBreakChars();
  // A character in both sets counts as a break. The result is cached, so it must be worked out
  // again whenever the highlighter changes.
  wordChars_ = IdentifierChars().Minus(breaks);
}

std::pair<int, int> THighlightScanner::WordAt(TTextPos pos) const {
  std::string_view text = lines_.LineView(pos.line);
  const int n = static_cast<int>(text.size());
  int col = std::clamp(pos.col, 0, n);
  auto ident = [&](int i) { return IsIdentChar(static_cast<unsigned char>(text[i])); };
  // A caret just behind a word still belongs to it: in "foo bar", column 3 gives {0, 3}. With no
  // identifier character on either side the result is an empty range at the caret.
  int at;
  if (col < n && ident(col))
    at = col;
  else if (col > 0 && ident(col - 1))
    at = col - 1;
  else
    return {col, col};
  int start = at, end = at + 1;
  while (start > 0 && ident(start - 1)) --start;
  while (end < n && ident(end)) ++end;
  return {start, end};
}

TTextPos THighlightScanner::NextWordStart(TTextPos pos) const {
  std::string_view text = lines_.LineView(pos.line);
  const int n = static_cast<int>(text.size());
  // From a line's end the caret goes to column 0 of the next line, even if blanks stand there.
  // Within "foo  bar", column 0 leads to 5.
  if (pos.col >= n) {
    if (pos.line + 1 < lines_.LineCount()) return {pos.line + 1, 0};
    return {pos.line, std::max(pos.col, n)};
  }
  int i = std::max(pos.col, 0);
  auto word = [&](int k) { return IsWordChar(static_cast<unsigned char>(text[k])); };
  while (i < n && word(i)) ++i;
  while (i < n && !word(i)) ++i;
  return {pos.line, i};
}

TTextPos THighlightScanner::PrevWordStart(TTextPos pos) const {
  std::string_view text = lines_.LineView(pos.line);
  const int n = static_cast<int>(text.size());
  // A caret past the line's end counts as being at the end. In "foo  bar", column 8 leads to 5,
  // and 5 leads to 0 across the blanks.
  int i = std::clamp(pos.col, 0, n);
  if (i == 0) {
    if (pos.line > 0) return {pos.line - 1, static_cast<int>(lines_.LineView(pos.line - 1).size())};
    return {0, 0};
  }
  auto word = [&](int k) { return IsWordChar(static_cast<unsigned char>(text[k])); };
  while (i > 0 && !word(i - 1)) --i;
  while (i > 0 && word(i - 1)) --i;
  return {pos.line, i};
}

// ---- bracket matching ----------------------------------------------------------------------

void THighlightScanner::CollectBrackets(int line, char open, char close, std::vector<int>& out) {
  out.clear();
  std::string_view text = lines_.LineView(line);
  if (text.empty()) return;
  // Most lines hold no bracket of the pair; those need no scanning at all.
  if (!std::memchr(text.data(), open, text.size()) && !std::memchr(text.data(), close, text.size()))
    return;
  auto collect = [&](int from, int to) {
    for (int i = from; i < to; ++i)
      if (text[i] == open || text[i] == close) out.push_back(i);
  };
  if (!highlighter_) {
    collect(0, static_cast<int>(text.size()));
    return;
  }
  THighlighterAttributes* stringAttr = highlighter_->DefaultAttribute(kRoleString);
  THighlighterAttributes* commentAttr = highlighter_->DefaultAttribute(kRoleComment);
  highlighter_->RestoreState(lines_.GetLineState(line));
  highlighter_->StartLine(text, line);
  while (!highlighter_->AtLineEnd()) {
    THighlighterAttributes* attr = highlighter_->TokenAttribute();
    // Tokens are told apart by attribute pointer. One without an attribute is searched, so that
    // null never equals a missing default.
    bool ignored = attr != nullptr && (attr == stringAttr || attr == commentAttr);
    if (!ignored) {
      int start = highlighter_->TokenStart();
      collect(start, start + static_cast<int>(highlighter_->TokenView().size()));
    }
    highlighter_->NextToken();
  }
}

std::optional<TTextPos> THighlightScanner::MatchBracket(int line, int col) {
  std::string_view text = lines_.LineView(line);
  if (line < 0 || line >= lines_.LineCount() || col < 0 || col >= static_cast<int>(text.size()))
    return std::nullopt;
  const char c = text[col];
  bool opens = false;
  const char partner = BracketPartner(c, opens);
  if (!partner) return std::nullopt;
  const char open = opens ? c : partner, close = opens ? partner : c;
  // Counts the starting bracket itself, which is why the loops skip it. In "(a(b)c)" from column
  // 0, the depth goes to 2 at column 2, 1 at 4 and 0 at 6, the match.
  int depth = 1;
  const int count = lines_.LineCount();
  if (opens) {
    for (int l = line; l < count; ++l) {
      CollectBrackets(l, open, close, bracketBuf_);
      for (int p : bracketBuf_) {
        if (l == line && p <= col) continue;
        depth += lines_.LineView(l)[p] == open ? 1 : -1;
        if (depth == 0) return TTextPos{l, p};
      }
    }
  } else {
    for (int l = line; l >= 0; --l) {
      CollectBrackets(l, open, close, bracketBuf_);
      // Going upward the roles swap: columns are taken from right to left, and closing brackets
      // raise the depth.
      for (auto it = bracketBuf_.rbegin(); it != bracketBuf_.rend(); ++it) {
        int p = *it;
        if (l == line && p >= col) continue;
        depth += lines_.LineView(l)[p] == close ? 1 : -1;
        if (depth == 0) return TTextPos{l, p};
      }
    }
  }
  return std::nullopt;
}

}  // namespace quill
