/*
 * Holds a text editor's state without drawing it: lines, caret and anchor, selection modes,
 * options, bookmarks, undo history, clipboard, search and the commands that act on them. An edit
 * runs between BeginStep and EndStep, where Replace records the change and ApplyRaw hands it to
 * the line store. The store answers through callbacks that keep measures, cell cache, bookmarks
 * and scanner in step, and closing its bracket does the deferred scanning and clamping. Undo and
 * redo replay recorded changes through ApplyRaw. Listeners learn of the results through OnChange
 * and OnInvalidate.
 */
#include "editor/model/CodeEditorModel.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

#include "editor/model/ClipboardText.h"

namespace quill {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// A UTF-8 byte of the form 10xxxxxx, such as A9 in C3 A9. The test means nothing for 8-bit text,
// so callers check IsUtf8 first.
bool IsContinuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Splits at '\n' without copying.
void SplitLines(std::string_view text, std::vector<std::string_view>& parts) {
  // The result holds at least one part: "" gives one empty part and "a\n" gives "a" and "".
  // ApplyRaw relies on this when it reads parts.back(). The parts point into `text`, which must
  // stay alive while they are used.
  parts.clear();
  size_t start = 0;
  for (;;) {
    size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return;
    }
    parts.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
}

// Lines touched in one change bracket above which widths are recomputed once at its end.
constexpr int kBulkLines = 256;

}  // namespace

TEditorOptions DefaultEditorOptions() {
  using O = TEditorOption;
  return {O::eoAutoIndent,    O::eoDragDropEditing, O::eoGroupUndo,
          O::eoScrollPastEol, O::eoShowScrollHint,  O::eoSmartTabDelete,
          O::eoSmartTabs,     O::eoTabsToSpaces,    O::eoTrimTrailingSpaces};
}

// ---- construction and the store's notifications ---------------------------------------------

TCodeEditorModel::TCodeEditorModel()
    : scanner_(lines_), options_(DefaultEditorOptions()), keystrokes_(DefaultKeystrokes()) {
  WireLines();
}

// The callbacks set in WireLines and the highlighter's hook both refer to this object, so they are
// withdrawn before its members go.
TCodeEditorModel::~TCodeEditorModel() {
  if (Highlighter()) Highlighter()->UnhookAttributeChange(this);
  lines_.LinesChanging = nullptr;
  lines_.LinesChanged = nullptr;
  lines_.LineAdded = nullptr;
  lines_.LineInserted = nullptr;
  lines_.LinePut = nullptr;
  lines_.LineRemoved = nullptr;
  lines_.LinesCleared = nullptr;
}

void TCodeEditorModel::WireLines() {
  // A file opened is announced with one LineAdded for all its lines, so that the store cuts it
  // on several threads and the lines are measured and scanned in bulk when the bracket closes.
  lines_.SetAnnounceLoadAtOnce(true);
  // These two form the bracket: the first defers scanning and resets the per-change counters, the
  // second scans, measures and clamps. In the line callbacks below, the model brings its own line
  // count, bookmarks and measures up to date before the scanner is told.
  lines_.LinesChanging = [this](TEditStringList&) { HandleLinesChanging(); };
  lines_.LinesChanged = [this](TEditStringList&) { HandleLinesChanged(); };
  lines_.LineAdded = [this](int i, std::string_view) {
    HandleLinesAdded(i);
    scanner_.OnLineAdded(i);
  };
  lines_.LineInserted = [this](int i, std::string_view) {
    HandleLinesAdded(i);
    scanner_.OnLineInserted(i);
  };
  lines_.LinePut = [this](int i, std::string_view) {
    HandleLinePut(i);
    scanner_.OnLinePut(i);
  };
  lines_.LineRemoved = [this](int i) {
    HandleLineRemoved(i);
    scanner_.OnLineRemoved(i);
  };
  lines_.LinesCleared = [this](TEditStringList&) {
    HandleLinesCleared();
    scanner_.OnLinesCleared();
  };
}

const TLineCells* TCodeEditorModel::CellsOf(int line) const {
  std::string_view text = lines_.LineView(line);
  if (text.size() < TLineCells::kMinLength) return nullptr;
  return cellCache_.Get(line, text, CellRule());
}

bool TCodeEditorModel::LineHasTabs(int line) const {
  if (const TLineCells* cells = CellsOf(line)) return cells->HasTab();
  std::string_view text = lines_.LineView(line);
  return std::memchr(text.data(), '\t', text.size()) != nullptr;
}

void TCodeEditorModel::HandleLinesChanging() {
  scanner_.BeginDeferred();
  linesTouched_ = 0;
  externalChange_ = false;
  widthStale_ = false;
}

void TCodeEditorModel::NoteLineWidth(int line) {
  // Up to 256 touched lines are measured one by one; the 257th only marks the width stale, and
  // HandleLinesChanged then asks the store once for its longest line.
  if (++linesTouched_ > kBulkLines) {
    widthStale_ = true;
    return;
  }
  measures_.Widen(DisplayColumn(line, LineLength(line)));
}

// Ends the scanner's deferred work and measures appended lines, if possible in the same pass. A
// negative `from` means that no appended lines wait to be measured, so scanning alone is enough.
// The result is the range HandleLinesChanged repaints from.
TLineRange TCodeEditorModel::ScanAndMeasure() {
  const int from = measures_.AppendedFrom(), to = measures_.LineCount();
  if (from < 0) return scanner_.EndDeferred();
  // Runs come from the scanning threads at once; each adds what it found.
  std::atomic<int> invalid{0}, widest{0};
  auto alongside = [&](int first, int last) {
    // A run may begin before the appended lines or end after them; clipping it to [from, to) keeps
    // lines measured earlier from being counted twice.
    first = std::max(first, from);
    last = std::min(last, to);
    if (first >= last) return;
    const TLineMeasures::TFound m = measures_.Measure(lines_, first, last);
    invalid.fetch_add(m.invalid, std::memory_order_relaxed);
    // Keeps the maximum across threads: when another thread changed `widest` first,
    // compare_exchange_weak reloads `seen`, and the loop tries again only while this run is still
    // wider. Runs of 80, 120 and 95 end at 120 in whatever order they finish.
    int seen = widest.load(std::memory_order_relaxed);
    while (m.widest > seen && !widest.compare_exchange_weak(seen, m.widest)) {
    }
  };
  bool visited = false;
  const TLineRange r = scanner_.EndDeferred(alongside, visited);
  if (!visited) {
    // Scanned on this thread (or not at all): measured on their own.
    measures_.MeasureAppended(lines_);
    return r;
  }
  measures_.AppendedMeasured();
  measures_.Add({widest.load(), invalid.load()});
  return r;
}

void TCodeEditorModel::HandleLinesAdded(int index) {
  // The store may announce many lines with one call, so the number added is taken from the growth
  // of the line count since the last event. This is why the handlers that add, remove or clear
  // lines must all update knownCount_.
  const int count = lines_.LineCount();
  const int n = std::max(0, count - knownCount_);
  knownCount_ = count;
  if (!applying_) externalChange_ = true;
  for (auto& b : bookmarks_)
    if (b && b->line >= index) b->line += n;
  cellCache_.MoveLines(index, n);
  if (!measures_.Insert(lines_, index, n, lines_.UpdateDepth() > 0)) {
    // Measured with the others when the bracket closes.
    linesTouched_ += n;
    return;
  }
  if (n > kBulkLines) {
    linesTouched_ += n;
    widthStale_ = true;
  } else {
    for (int k = 0; k < n; ++k) NoteLineWidth(index + k);
  }
}

void TCodeEditorModel::HandleLineRemoved(int index) {
  const int count = lines_.LineCount();
  const int n = std::max(0, knownCount_ - count);
  knownCount_ = count;
  if (!applying_) externalChange_ = true;
  if (n == 0) return;
  measures_.Remove(index, n);
  cellCache_.MoveLines(index, -n);
  bool changed = false;
  for (auto& b : bookmarks_) {
    if (!b || b->line < index) continue;
    if (b->line < index + n) {
      b.reset();
    } else {
      b->line -= n;
    }
    changed = true;
  }
  if (changed) Changed(change::kBookmarks);
}

void TCodeEditorModel::HandleLinePut(int index) {
  if (!applying_) externalChange_ = true;
  if (!measures_.Measured(index)) {
    // Not yet measured: measured with the others when the bracket closes.
    cellCache_.Forget(index);
    return;
  }
  const std::string_view text = lines_.LineView(index);
  // pendingEdit_ is set by ApplyRaw around a replacement within one line. When it names this line,
  // the UTF-8 check and the cached cells are updated from the edited span; for other puts the
  // whole line is checked and its cells are forgotten.
  const bool edit = pendingEdit_.line == index;
  measures_.SetLineUtf8(
      index, edit ? TLineMeasures::Utf8AfterEdit(text, static_cast<size_t>(pendingEdit_.col),
                                                 static_cast<size_t>(pendingEdit_.removed),
                                                 static_cast<size_t>(pendingEdit_.inserted),
                                                 measures_.LineIsUtf8(index))
                  : IsValidUtf8(text));
  if (edit)
    cellCache_.Edit(index, text, static_cast<size_t>(pendingEdit_.col),
                    static_cast<size_t>(pendingEdit_.removed),
                    static_cast<size_t>(pendingEdit_.inserted), CellRule());
  else
    cellCache_.Forget(index);
  NoteLineWidth(index);
}

// Whatever holds a line number or a measure returns to its start, since no position survives a
// clear. The modified flag is kept and handed to the history.
void TCodeEditorModel::HandleLinesCleared() {
  measures_.Clear();
  cellCache_.Clear();
  knownCount_ = lines_.LineCount();
  bookmarks_ = {};
  caret_ = anchor_ = {};
  desiredCol_ = -1;
  topLine_ = leftCol_ = 0;
  history_.Clear(modified_);
  editedLine_ = -1;
}

void TCodeEditorModel::HandleLinesChanged() {
  // Scanning and measuring come first, because the clamping below depends on line lengths and on
  // whether the text is UTF-8.
  TLineRange r = ScanAndMeasure();
  if (widthStale_) measures_.SetWidest(std::max(lines_.LongestLineLength(), 0));
  widthStale_ = false;
  if (externalChange_) {
    // Somebody else changed the lines: the history no longer fits them.
    history_.Clear(modified_);
    editedLine_ = -1;
    externalChange_ = false;
  }
  caret_ = ClampPos(caret_);
  anchor_ = ClampPos(anchor_);
  topLine_ = std::clamp(topLine_, 0, MaxTopLine());
  if (linesTouched_ > 0 || !r.Empty()) r.last = TLineRange::kToEnd;
  Invalidate(r);
  Changed(change::kRange | change::kCaret);
}

void TCodeEditorModel::HighlighterAttributesChanged(TCustomHighlighter&) {
  // Colours and styles do not change scanner states: recompute the cell and repaint only.
  scanner_.UpdateWordChars();
  Changed(change::kCell);
  Invalidate({0, TLineRange::kToEnd});
}

void TCodeEditorModel::Changed(unsigned bits) {
  if (OnChange) OnChange(bits);
}

void TCodeEditorModel::Invalidate(TLineRange r) {
  if (!r.Empty() && OnInvalidate) OnInvalidate(r);
}

// ---- the operations the main window calls ---------------------------------------------------

void TCodeEditorModel::SetHighlighter(TCustomHighlighter* h) {
  TCustomHighlighter* old = Highlighter();
  if (h == old) return;
  // The old highlighter must let go of this model, or its later attribute changes would still
  // trigger repaints here.
  if (old) old->UnhookAttributeChange(this);
  if (h) h->HookAttributeChange(this);
  scanner_.SetHighlighter(h);
  Changed(change::kCell);
  Invalidate({0, TLineRange::kToEnd});
}

void TCodeEditorModel::ClearAll() {
  lines_.ClearLines();
  HandleLinesCleared();
  modified_ = false;
  history_.MarkModified(false);
  Changed(change::kRange | change::kCaret | change::kModified | change::kBookmarks |
          change::kScroll);
  Invalidate({0, TLineRange::kToEnd});
}

void TCodeEditorModel::DeleteSelection() {
  if (!HasSelection() || !BeginStep(TUndoKind::ukOther)) return;
  DeleteSelectionInStep();
  EndStep();
}

void TCodeEditorModel::SelectAll() {
  const int last = LastLine();
  SetSelection({0, 0}, {last, LineLength(last)});
}

void TCodeEditorModel::SetModified(bool m) {
  history_.MarkModified(m);
  if (m == modified_) return;
  modified_ = m;
  Changed(change::kModified);
}

void TCodeEditorModel::CopyToClipboard() {
  if (HasSelection()) clipboard_->SetText(ToClipboardText(SelectedText()));
}

void TCodeEditorModel::CutToClipboard() {
  if (readOnly_ || !HasSelection()) return;
  CopyToClipboard();
  DeleteSelection();
}

void TCodeEditorModel::PasteFromClipboard() {
  if (readOnly_) return;
  std::string text = FromClipboardText(clipboard_->Text());
  // Empty text stops here, so the selection is kept and PasteText can count on at least one byte.
  if (text.empty()) return;
  PasteText(std::move(text));
}

void TCodeEditorModel::SetClipboard(TEditorClipboard* clipboard) {
  // A null argument selects the model's own clipboard, so clipboard_ stays usable after this call.
  // The model keeps just the pointer, so the caller's object must outlive its use here.
  clipboard_ = clipboard ? clipboard : &ownClipboard_;
}

std::string TCodeEditorModel::ToClipboardText(std::string_view bytes) const {
  return quill::ToClipboardText(bytes, Encoding());
}

std::string TCodeEditorModel::FromClipboardText(std::string_view utf8) const {
  return quill::FromClipboardText(utf8, Encoding());
}

// ---- settings -------------------------------------------------------------------------------

void TCodeEditorModel::SetOptions(TEditorOptions o) {
  if (o == options_) return;
  options_ = o;
  caret_ = ClampPos(caret_);
  anchor_ = ClampPos(anchor_);
  Changed(change::kMode | change::kCaret);
}

void TCodeEditorModel::SetInsertMode(bool on) {
  if (on == insertMode_) return;
  insertMode_ = on;
  Changed(change::kMode);
}

void TCodeEditorModel::SetReadOnly(bool on) {
  if (on == readOnly_) return;
  readOnly_ = on;
  Changed(change::kMode);
}

void TCodeEditorModel::SetTabWidth(int width) {
  // At least 1, since tab stops are found by dividing by the width. The widest line is measured
  // again below because the cells a tab covers depend on this value.
  width = std::max(width, 1);
  if (width == lines_.TabWidth()) return;
  lines_.SetTabWidth(width);
  measures_.SetWidest(std::max(lines_.LongestLineLength(), 0));
  Changed(change::kRange | change::kCaret);
  Invalidate({0, TLineRange::kToEnd});
}

void TCodeEditorModel::SetSelectionMode(TSelectionMode mode) {
  if (mode == selectionMode_) return;
  selectionMode_ = mode;
  caret_ = ClampPos(caret_);
  anchor_ = ClampPos(anchor_);
  Changed(change::kMode | change::kCaret);
  Invalidate({0, TLineRange::kToEnd});
}

// ---- positions and display columns ----------------------------------------------------------

bool TCodeEditorModel::PastEolAllowed() const {
  // A column selection needs positions past the end of short lines whatever the option says, or
  // its rectangle could not keep a straight edge.
  return options_.Contains(TEditorOption::eoScrollPastEol) ||
         selectionMode_ == TSelectionMode::smColumn;
}

// Limits a position to existing text, unlike ClampPos, which may leave it in the virtual blanks
// past the end. Meant for callers that index the line's bytes, such as GetText.
TTextPos TCodeEditorModel::ClampToText(TTextPos p) const {
  p.line = std::clamp(p.line, 0, LastLine());
  p.col = std::clamp(p.col, 0, LineLength(p.line));
  return p;
}

// Gives a position the caret may take. Past the end it is capped at len + maxScrollWidth_ or
// pulled back to len, depending on PastEolAllowed. Inside a UTF-8 line it steps back to the first
// byte of its character: with the bytes 61 C3 A9, column 2 becomes 1.
TTextPos TCodeEditorModel::ClampPos(TTextPos p) const {
  p.line = std::clamp(p.line, 0, LastLine());
  const int len = LineLength(p.line);
  if (p.col < 0) p.col = 0;
  if (p.col > len) {
    p.col = PastEolAllowed() ? std::min(p.col, len + maxScrollWidth_) : len;
  } else if (IsUtf8()) {
    std::string_view text = lines_.LineView(p.line);
    while (p.col > 0 && p.col < len && IsContinuation(text[p.col])) --p.col;
  }
  return p;
}

int TCodeEditorModel::DisplayColumn(int line, int byteCol) const {
  if (byteCol <= 0) return 0;
  std::string_view text = lines_.LineView(line);
  const size_t col = static_cast<size_t>(byteCol);
  if (const TLineCells* cells = CellsOf(line)) {
    // Bytes past the end count one cell each: with 300 bytes of text, column 303 gives the text's
    // width plus 3.
    const size_t upto = std::min(col, text.size());
    return cells->CellAt(text, upto, cellCache_.Rule()) + static_cast<int>(col - upto);
  }
  const TCellRule rule = CellRule();
  // Every Windows-1252 character takes one cell.
  if (!rule.Utf8() && !std::memchr(text.data(), '\t', std::min(col, text.size()))) return byteCol;
  return CellColumn(text, col, rule.enc, rule.tabWidth);
}

int TCodeEditorModel::ByteColumnAt(int line, int displayCol, bool allowVirtual) const {
  if (displayCol <= 0) return 0;
  std::string_view text = lines_.LineView(line);
  const int len = static_cast<int>(text.size());
  const TCellRule rule = CellRule();
  int b;
  if (const TLineCells* cells = CellsOf(line)) {
    int width = -1;
    b = static_cast<int>(cells->ByteAt(text, displayCol, cellCache_.Rule(), width));
    // A width of 0 or more means that displayCol lies past the text, so the rest is counted one
    // byte per cell: with len 300, width 310 and displayCol 315 the result is 305.
    if (width >= 0) b = len + (displayCol - width);
  } else if (!rule.Utf8() && !std::memchr(text.data(), '\t', text.size())) {
    b = displayCol;
  } else {
    b = static_cast<int>(ByteColumnAtCell(text, displayCol, rule.enc, rule.tabWidth));
  }
  return allowVirtual ? b : std::min(b, len);
}

void TCodeEditorModel::ExpandLine(int line, std::string& out) const {
  std::string_view text = lines_.LineView(line);
  out.clear();
  if (!std::memchr(text.data(), '\t', text.size())) {
    out.append(text);
    return;
  }
  const TCellRule rule = CellRule();
  const int tw = rule.tabWidth;
  // Each tab is written as one tab character per cell it covers, so the output keeps the line's
  // cell layout: with a tab width of 4, "ab\tc" becomes "ab\t\tc". With a tab width of 1 a blank
  // is written instead.
  int cells = 0;
  size_t i = 0;
  while (i < text.size()) {
    const size_t from = i;
    const int next = rule.Step(text, i, cells);
    if (text[from] == '\t')
      out.append(static_cast<size_t>(next - cells), tw <= 1 ? ' ' : '\t');
    else
      out.append(text.substr(from, i - from));
    cells = next;
  }
}

// A character of no width (a combining mark) belongs with the one before it: the caret moves
// over both, and Delete and Backspace take both.
bool TCodeEditorModel::ExtendsCharBefore(std::string_view text, int at) const {
  if (at >= static_cast<int>(text.size()) || static_cast<unsigned char>(text[at]) < 0x80)
    return false;
  return DisplayCharAt(text, static_cast<size_t>(at), TTextEncoding::teUtf8).cells == 0;
}

// For "e" followed by the combining accent CC 81, column 0 gives 3: one step over the letter, then
// over both bytes of the mark. At or past the end, each virtual blank is one byte.
int TCodeEditorModel::NextCharCol(int line, int col) const {
  const int len = LineLength(line);
  if (col >= len) return col + 1;
  std::string_view text = lines_.LineView(line);
  int i = col + 1;
  if (IsUtf8()) {
    while (i < len && IsContinuation(text[i])) ++i;
    while (i < len && ExtendsCharBefore(text, i)) {
      ++i;
      while (i < len && IsContinuation(text[i])) ++i;
    }
  }
  return i;
}

// Mirrors NextCharCol: from column 3 of "e" with the accent CC 81 it first finds the mark at 1,
// sees that it has no width and goes on to 0. At the line's start it returns 0; going to the
// previous line is left to the callers.
int TCodeEditorModel::PrevCharCol(int line, int col) const {
  const int len = LineLength(line);
  if (col > len) return col - 1;
  if (col <= 0) return 0;
  std::string_view text = lines_.LineView(line);
  int i = col - 1;
  if (IsUtf8()) {
    while (i > 0 && IsContinuation(text[i])) --i;
    while (i > 0 && ExtendsCharBefore(text, i)) {
      --i;
      while (i > 0 && IsContinuation(text[i])) --i;
    }
  }
  return i;
}

// Accepts the two ends in either order and joins lines with LF, with none after the last. Replace
// stores the result as the removed text of an undo record, so it has to match the document's bytes
// exactly.
std::string TCodeEditorModel::GetText(TTextPos a, TTextPos b) const {
  if (lines_.LineCount() == 0) return {};
  a = ClampToText(a);
  b = ClampToText(b);
  if (b < a) std::swap(a, b);
  if (a.line == b.line) return std::string(lines_.LineView(a.line).substr(a.col, b.col - a.col));
  std::string out(lines_.LineView(a.line).substr(a.col));
  for (int l = a.line + 1; l < b.line; ++l) {
    out += '\n';
    out.append(lines_.LineView(l));
  }
  out += '\n';
  out.append(lines_.LineView(b.line).substr(0, b.col));
  return out;
}

// ---- caret, selection, visible part ---------------------------------------------------------

void TCodeEditorModel::SetCaretPos(TTextPos pos, bool select) {
  MoveTo(pos, select);
}

void TCodeEditorModel::SetSelection(TTextPos anchor, TTextPos caret) {
  caret = ClampPos(caret);
  // Trimming the line left behind can shorten it, so the anchor is clamped afterwards. The caret's
  // own line is not trimmed, and `caret` remains valid.
  TrimLineIfEdited(caret.line);
  anchor_ = ClampPos(anchor);
  caret_ = caret;
  desiredCol_ = -1;
  history_.EndGroup();
  EnsureCaretVisible();
  Changed(change::kCaret);
}

bool TCodeEditorModel::HasSelection() const {
  return anchor_ != caret_;
}

// The common path for caret moves: clamps, trims the edited line if the caret leaves it, ends the
// undo group so that later typing is kept apart, and scrolls the caret into view. Vertical moves
// pass keepDesiredColumn, as they aim for a remembered cell column.
void TCodeEditorModel::MoveTo(TTextPos p, bool select, bool keepDesiredColumn) {
  p = ClampPos(p);
  TrimLineIfEdited(p.line);
  caret_ = p;
  if (!select) anchor_ = p;
  if (!keepDesiredColumn) desiredCol_ = -1;
  history_.EndGroup();
  EnsureCaretVisible();
  Changed(change::kCaret);
}

int TCodeEditorModel::MaxTopLine() const {
  return std::max(0, lines_.LineCount() - linesInWindow_);
}

void TCodeEditorModel::SetTopLine(int line) {
  line = std::clamp(line, 0, MaxTopLine());
  if (line == topLine_) return;
  topLine_ = line;
  Changed(change::kScroll);
}

void TCodeEditorModel::SetLeftColumn(int col) {
  col = std::max(col, 0);
  if (col == leftCol_) return;
  leftCol_ = col;
  Changed(change::kScroll);
}

void TCodeEditorModel::SetWindowSize(int lines, int chars) {
  linesInWindow_ = std::max(lines, 1);
  charsInWindow_ = std::max(chars, 1);
  topLine_ = std::clamp(topLine_, 0, MaxTopLine());
}

void TCodeEditorModel::EnsureCaretVisible() {
  int top = topLine_, left = leftCol_;
  if (caret_.line < top) top = caret_.line;
  if (caret_.line >= top + linesInWindow_) top = caret_.line - linesInWindow_ + 1;
  int dc = DisplayColumn(caret_);
  if (dc < left) left = dc;
  if (dc >= left + charsInWindow_) left = dc - charsInWindow_ + 1;
  if (top != topLine_ || left != leftCol_) {
    topLine_ = std::max(top, 0);
    leftCol_ = std::max(left, 0);
    Changed(change::kScroll);
  }
}

// Tells which cells of one line to show as selected; `lineEnd` says whether the selection also
// covers the line break. The outputs count only when the result is true, which in column mode
// needs a block at least one cell wide.
bool TCodeEditorModel::SelectedCells(int line, int& first, int& last, bool& lineEnd) const {
  if (!HasSelection()) return false;
  TTextPos s = SelectionStart(), e = SelectionEnd();
  if (line < s.line || line > e.line) return false;
  switch (selectionMode_) {
    case TSelectionMode::smNormal:
      first = line == s.line ? DisplayColumn(s) : 0;
      last = line == e.line ? DisplayColumn(e) : DisplayColumn(line, LineLength(line));
      lineEnd = line < e.line;
      return true;
    case TSelectionMode::smLine:
      first = 0;
      last = DisplayColumn(line, LineLength(line));
      lineEnd = true;
      return true;
    case TSelectionMode::smColumn: {
      int a = DisplayColumn(anchor_), c = DisplayColumn(caret_);
      first = std::min(a, c);
      last = std::max(a, c);
      lineEnd = false;
      return first < last;
    }
  }
  return false;
}

std::string TCodeEditorModel::SelectedText() const {
  if (!HasSelection()) return {};
  TTextPos s = SelectionStart(), e = SelectionEnd();
  std::string out;
  switch (selectionMode_) {
    case TSelectionMode::smNormal:
      return GetText(s, e);
    case TSelectionMode::smLine:
      for (int l = s.line; l <= e.line; ++l) {
        out.append(lines_.LineView(l));
        out += '\n';
      }
      return out;
    case TSelectionMode::smColumn: {
      int a = DisplayColumn(anchor_), c = DisplayColumn(caret_);
      int c1 = std::min(a, c), c2 = std::max(a, c);
      for (int l = s.line; l <= e.line; ++l) {
        // Lines shorter than the block give an empty row but still their line break, so a later
        // column paste keeps the rows in place.
        int b1 = ByteColumnAt(l, c1, false), b2 = ByteColumnAt(l, c2, false);
        if (l > s.line) out += '\n';
        out.append(lines_.LineView(l).substr(b1, b2 - b1));
      }
      return out;
    }
  }
  return out;
}

void TCodeEditorModel::SelectWordAt(TTextPos pos) {
  pos = ClampToText(pos);
  auto [start, end] = scanner_.WordAt(pos);
  SetSelection({pos.line, start}, {pos.line, end});
}

// ---- editing primitives ---------------------------------------------------------------------

bool TCodeEditorModel::BeginStep(TUndoKind kind) {
  // Read-only text is refused here on behalf of the editing commands. When Open reports a new
  // step, the store's bracket opens too, and applying_ marks the coming line events as the model's
  // own. Each call that returns true needs one EndStep, or the bracket stays open.
  if (readOnly_) return false;
  if (history_.Open(kind, caret_, anchor_, selectionMode_)) {
    lines_.BeginChange();
    applying_ = true;
  }
  return true;
}

void TCodeEditorModel::EndStep() {
  // A nested step leaves the closing to the outer one. At the outermost, the history takes caret
  // and anchor before EndChange clamps them, and applying_ stays set until the store's events are
  // through.
  if (!history_.Leave()) return;
  const bool changed =
      history_.Commit(caret_, anchor_, options_.Contains(TEditorOption::eoGroupUndo));
  lines_.EndChange();
  applying_ = false;
  // Only a step that Commit reports as a change marks the text modified and remembers the line,
  // whose trailing blanks TrimLineIfEdited may remove once the caret leaves it.
  if (changed) {
    editedLine_ = caret_.line;
    bool wasModified = modified_;
    modified_ = true;
    if (!wasModified) Changed(change::kModified);
  }
  caret_ = ClampPos(caret_);
  anchor_ = ClampPos(anchor_);
  EnsureCaretVisible();
  Changed(change::kCaret);
}

// Replaces the text between a and b, given in either order, records the change for undo and
// returns the position after the new text. It must run inside a step. The removed text is read out
// before the lines change, since undo has to put it back.
TTextPos TCodeEditorModel::Replace(TTextPos a, TTextPos b, std::string_view text) {
  if (lines_.LineCount() == 0) {
    // Undoing this step takes the line away again.
    history_.NoteAddedFirstLine();
    lines_.AddLine("");
  }
  a.line = std::clamp(a.line, 0, LastLine());
  b.line = std::clamp(b.line, 0, LastLine());
  a.col = std::max(a.col, 0);
  b.col = std::max(b.col, 0);
  if (b < a) std::swap(a, b);
  b.col = std::min(b.col, LineLength(b.line));
  std::string inserted;
  const int lenA = LineLength(a.line);
  // For a line of 4 bytes and a caret at column 7, typing "x" inserts three blanks and "x" at
  // column 4. a.col is not capped earlier because this test needs it.
  if (a.col > lenA) {
    // Typing past the end of a line pads it with blanks first.
    inserted.assign(static_cast<size_t>(a.col - lenA), ' ');
    a.col = lenA;
    if (b < a) b = a;
  }
  inserted.append(text);
  std::string removed = GetText(a, b);
  if (removed.empty() && inserted.empty()) return a;
  history_.Record(a, std::move(removed), inserted);
  return ApplyRaw(a, b, inserted);
}

// Changes lines without recording, for Replace, undo, redo and trimming. The positions must
// already lie within the text, with a not after b. The cheapest fitting route is taken: within one
// line, whole lines out, whole lines in, or the general splice.
TTextPos TCodeEditorModel::ApplyRaw(TTextPos a, TTextPos b, std::string_view text) {
  if (lines_.LineCount() == 0) lines_.AddLine("");
  std::string_view first = lines_.LineView(a.line);
  if (a.line == b.line && text.find('\n') == std::string_view::npos) {
    // In place: the line's bytes after the edit move, nothing is copied whole.
    const int removed = b.col - a.col, inserted = static_cast<int>(text.size());
    // HandleLinePut reads this span while the store reports the change. It is cleared after
    // success and after an exception alike, so that a later put on the same line is not taken for
    // this edit.
    pendingEdit_ = {a.line, a.col, removed, inserted};
    scanner_.NoteLineEdit(a.line, a.col, removed, inserted);
    try {
      lines_.ReplaceInLine(a.line, a.col, removed, text);
    } catch (...) {
      pendingEdit_ = {};
      throw;
    }
    pendingEdit_ = {};
    return {a.line, a.col + inserted};
  }
  // Whole lines going or coming move the line records themselves, so that bookmarks stay
  // with their text.
  if (text.empty() && a.col == 0 && b.col == 0 && b.line > a.line) {
    lines_.RemoveLines(a.line, b.line - a.line);
    return a;
  }
  std::vector<std::string_view> parts;
  if (a == b && a.col == 0 && !text.empty() && text.back() == '\n') {
    SplitLines(text.substr(0, text.size() - 1), parts);
    const int k = static_cast<int>(parts.size());
    lines_.InsertEmptyLines(a.line, k);
    for (int i = 0; i < k; ++i) lines_.ReplaceLine(a.line + i, parts[i]);
    return {a.line + k, 0};
  }
  std::string head(first.substr(0, a.col));
  std::string tail(lines_.LineView(b.line).substr(b.col));
  SplitLines(text, parts);
  const int newCount = static_cast<int>(parts.size());
  const int oldCount = b.line - a.line + 1;
  auto lineText = [&](int k) {
    std::string s;
    if (k == 0) s = head;
    s.append(parts[k]);
    if (k == newCount - 1) s.append(tail);
    return s;
  };
  const int common = std::min(oldCount, newCount);
  for (int k = 0; k < common; ++k) lines_.ReplaceLine(a.line + k, lineText(k));
  if (newCount > oldCount) {
    lines_.InsertEmptyLines(a.line + oldCount, newCount - oldCount);
    for (int k = oldCount; k < newCount; ++k) lines_.ReplaceLine(a.line + k, lineText(k));
  } else if (newCount < oldCount) {
    lines_.RemoveLines(a.line + newCount, oldCount - newCount);
  }
  int endCol = static_cast<int>(parts.back().size()) + (newCount == 1 ? a.col : 0);
  return {a.line + newCount - 1, endCol};
}

void TCodeEditorModel::ApplyStep(const TUndoStep& step, bool undo) {
  lines_.BeginChange();
  applying_ = true;
  if (undo) {
    // Each recorded position fits the text as it stood at that change, so undo goes backwards and
    // redo forwards.
    for (auto it = step.changes.rbegin(); it != step.changes.rend(); ++it)
      ApplyRaw(it->start, EndOfText(it->start, it->inserted), it->removed);
    if (step.addedFirstLine && lines_.LineCount() == 1 && lines_.LineView(0).empty())
      lines_.RemoveLines(0, 1);
  } else {
    for (auto& c : step.changes) ApplyRaw(c.start, EndOfText(c.start, c.removed), c.inserted);
  }
  lines_.EndChange();
  applying_ = false;
  selectionMode_ = step.modeBefore;
  if (undo) {
    caret_ = ClampPos(step.caretBefore);
    anchor_ = ClampPos(step.anchorBefore);
  } else {
    caret_ = ClampPos(step.caretAfter);
    anchor_ = ClampPos(step.anchorAfter);
  }
  history_.EndGroup();
  // No trim follows an undo or redo: it would alter text that the remaining steps were recorded
  // against.
  editedLine_ = -1;
  desiredCol_ = -1;
  EnsureCaretVisible();
  Changed(change::kCaret | change::kMode);
}

void TCodeEditorModel::HistoryMoved() {
  // Undoing back to the clean point clears the modified flag, and moving away from it sets the
  // flag again. The callers push the step onto the other stack first, so that the history's
  // position is up to date here.
  const bool m = !history_.AtCleanPoint();
  if (m == modified_) return;
  modified_ = m;
  Changed(change::kModified);
}

void TCodeEditorModel::Undo() {
  if (!CanUndo()) return;
  TUndoStep step = history_.PopUndo();
  ApplyStep(step, true);
  history_.PushRedo(std::move(step));
  HistoryMoved();
}

void TCodeEditorModel::Redo() {
  if (!CanRedo()) return;
  TUndoStep step = history_.PopRedo();
  ApplyStep(step, false);
  history_.PushUndo(std::move(step));
  HistoryMoved();
}

void TCodeEditorModel::TrimLineIfEdited(int newCaretLine) {
  // Acts when the caret goes to another line outside a step; within one, the trim would mix with
  // the step's own changes. editedLine_ is cleared before the remaining tests, so a line is
  // considered once per edit.
  if (editedLine_ < 0 || editedLine_ == newCaretLine || history_.InStep()) return;
  const int l = editedLine_;
  editedLine_ = -1;
  if (!options_.Contains(TEditorOption::eoTrimTrailingSpaces) || readOnly_ || UndoDepth() == 0 ||
      l >= lines_.LineCount())
    return;
  std::string_view text = lines_.LineView(l);
  int e = static_cast<int>(text.size());
  while (e > 0 && IsBlank(text[e - 1])) --e;
  if (e == static_cast<int>(text.size())) return;
  // The trim belongs to the edit that left the blanks, so one undo brings both back.
  TEditChange c{{l, e}, std::string(text.substr(e)), {}};
  lines_.BeginChange();
  applying_ = true;
  ApplyRaw({l, e}, {l, static_cast<int>(text.size())}, {});
  applying_ = false;
  lines_.EndChange();
  history_.AppendToTop(std::move(c));
  if (anchor_.line == l) anchor_ = ClampPos(anchor_);
}

// ---- commands -------------------------------------------------------------------------------

TEditorCommand TCodeEditorModel::CommandForChord(uint16_t chord) const {
  for (const auto& k : keystrokes_)
    if (k.chord == chord) return k.command;
  return TEditorCommand::ecNone;
}

bool TCodeEditorModel::KeyDown(uint16_t chord) {
  TEditorCommand c = CommandForChord(chord);
  if (c == TEditorCommand::ecNone) return false;
  ExecuteCommand(c);
  return true;
}

void TCodeEditorModel::TypeCodePoint(char32_t cp) {
  std::string bytes;
  if (IsUtf8()) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return;
    AppendUtf8(bytes, cp);
  } else {
    const int b = UnicodeToWindows1252(cp);
    if (b < 0) return;
    bytes += static_cast<char>(b);
  }
  TypeText(bytes);
}

bool TCodeEditorModel::CanType(char32_t cp) const {
  // The same rule as TypeCodePoint's.
  if (IsUtf8()) return cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
  return UnicodeToWindows1252(cp) >= 0;
}

void TCodeEditorModel::ConvertToUtf8() {
  if (IsUtf8()) return;
  // Every line's bytes are taken as shown before any line changes (a line that happens to be
  // valid UTF-8 is still 8-bit text here).
  std::vector<std::string> converted(static_cast<size_t>(lines_.LineCount()));
  for (int i = 0; i < lines_.LineCount(); ++i)
    converted[static_cast<size_t>(i)] = ToClipboardText(lines_.LineView(i));
  auto moved = [this](TTextPos p) {
    std::string_view line = lines_.LineView(p.line);
    const size_t n = std::min(line.size(), static_cast<size_t>(std::max(p.col, 0)));
    return TTextPos{p.line,
                    p.col + static_cast<int>(ToClipboardText(line.substr(0, n)).size() - n)};
  };
  // Both columns are mapped while the old bytes are still in place: with E9 as the line's only
  // byte, column 1 becomes 2, since E9 turns into C3 A9.
  const TTextPos caret = moved(caret_), anchor = moved(anchor_);
  lines_.BeginChange();
  // Lines whose size stays the same hold only ASCII and are left alone. The puts happen outside an
  // undo step, so they count as an outside change, and the history is cleared when the bracket
  // closes.
  for (int i = 0; i < lines_.LineCount(); ++i)
    if (converted[static_cast<size_t>(i)].size() != lines_.LineView(i).size())
      lines_.ReplaceLine(i, converted[static_cast<size_t>(i)]);
  lines_.EndChange();
  SetSelection(anchor, caret);
}

void TCodeEditorModel::MoveVertically(int delta, bool select) {
  if (desiredCol_ < 0) desiredCol_ = DisplayColumn(caret_);
  int line = std::clamp(caret_.line + delta, 0, LastLine());
  int col = ByteColumnAt(line, desiredCol_, PastEolAllowed());
  MoveTo({line, col}, select, true);
}

void TCodeEditorModel::ScrollBy(int delta) {
  SetTopLine(topLine_ + delta);
  const int bottom = std::min(topLine_ + linesInWindow_ - 1, LastLine());
  if (caret_.line < topLine_)
    MoveVertically(topLine_ - caret_.line, false);
  else if (caret_.line > bottom)
    MoveVertically(bottom - caret_.line, false);
}

void TCodeEditorModel::ExecuteCommand(TEditorCommand command, std::string_view text) {
  using C = TEditorCommand;
  const TTextPos c = caret_;
  const int len = LineLength(c.line);
  auto horizontal = [&](bool forward, bool select) {
    TTextPos p = c;
    if (forward) {
      // When the caret may stand past the end, moving right stays on the line, up to
      // maxScrollWidth_ columns beyond the text; otherwise it goes on to the next line's start.
      if (c.col < len || PastEolAllowed()) {
        p.col = NextCharCol(c.line, c.col);
        if (p.col > len + maxScrollWidth_) return;
      } else if (c.line < LastLine()) {
        p = {c.line + 1, 0};
      }
    } else {
      if (c.col > 0)
        p.col = PrevCharCol(c.line, c.col);
      else if (c.line > 0)
        p = {c.line - 1, LineLength(c.line - 1)};
    }
    MoveTo(p, select);
  };
  const int page = std::max(linesInWindow_, 1);
  switch (command) {
    case C::ecNone:
    case C::ecContextHelp:
      break;
    case C::ecLeft:
    case C::ecSelLeft:
      horizontal(false, command == C::ecSelLeft);
      break;
    case C::ecRight:
    case C::ecSelRight:
      horizontal(true, command == C::ecSelRight);
      break;
    case C::ecUp:
    case C::ecSelUp:
      MoveVertically(-1, command == C::ecSelUp);
      break;
    case C::ecDown:
    case C::ecSelDown:
      MoveVertically(1, command == C::ecSelDown);
      break;
    case C::ecWordLeft:
    case C::ecSelWordLeft:
      MoveTo(scanner_.PrevWordStart(ClampToText(c)), command == C::ecSelWordLeft);
      break;
    case C::ecWordRight:
    case C::ecSelWordRight:
      MoveTo(scanner_.NextWordStart(c.col > len ? TTextPos{c.line, len} : c),
             command == C::ecSelWordRight);
      break;
    case C::ecLineStart:
    case C::ecSelLineStart:
      MoveTo({c.line, 0}, command == C::ecSelLineStart);
      break;
    case C::ecLineEnd:
    case C::ecSelLineEnd:
      MoveTo({c.line, len}, command == C::ecSelLineEnd);
      break;
    case C::ecPageUp:
    case C::ecSelPageUp:
      // The window moves before the caret, so both shift by a page and the caret keeps its row
      // where the text allows it.
      SetTopLine(topLine_ - page);
      MoveVertically(-page, command == C::ecSelPageUp);
      break;
    case C::ecPageDown:
    case C::ecSelPageDown:
      SetTopLine(topLine_ + page);
      MoveVertically(page, command == C::ecSelPageDown);
      break;
    case C::ecPageTop:
    case C::ecSelPageTop:
      MoveVertically(topLine_ - c.line, command == C::ecSelPageTop);
      break;
    case C::ecPageBottom:
    case C::ecSelPageBottom:
      MoveVertically(std::min(topLine_ + page - 1, LastLine()) - c.line,
                     command == C::ecSelPageBottom);
      break;
    case C::ecEditorTop:
    case C::ecSelEditorTop:
      MoveTo({0, 0}, command == C::ecSelEditorTop);
      break;
    case C::ecEditorBottom:
    case C::ecSelEditorBottom:
      MoveTo({LastLine(), LineLength(LastLine())}, command == C::ecSelEditorBottom);
      break;
    case C::ecScrollUp:
      ScrollBy(-1);
      break;
    case C::ecScrollDown:
      ScrollBy(1);
      break;
    case C::ecToggleMode:
      SetInsertMode(!insertMode_);
      break;
    case C::ecNormalSelect:
      SetSelectionMode(TSelectionMode::smNormal);
      break;
    case C::ecColumnSelect:
      SetSelectionMode(TSelectionMode::smColumn);
      break;
    case C::ecLineSelect:
      SetSelectionMode(TSelectionMode::smLine);
      break;
    case C::ecMatchBracket:
      if (auto p = scanner_.MatchBracket(c.line, c.col)) MoveTo(*p, false);
      break;
    case C::ecSelectAll:
      SelectAll();
      break;
    case C::ecCopy:
      CopyToClipboard();
      break;
    case C::ecCut:
      CutToClipboard();
      break;
    case C::ecPaste:
      PasteFromClipboard();
      break;
    case C::ecDeleteChar:
      DeleteChar();
      break;
    case C::ecDeleteLastChar:
      DeleteLastChar();
      break;
    case C::ecDeleteLastWord:
      if (BeginStep(TUndoKind::ukOther)) {
        if (HasSelection()) {
          DeleteSelectionInStep();
        } else {
          TTextPos from = scanner_.PrevWordStart(ClampToText(c));
          caret_ = anchor_ = Replace(from, c, {});
        }
        EndStep();
      }
      break;
    case C::ecDeleteWord:
      if (BeginStep(TUndoKind::ukOther)) {
        if (HasSelection()) {
          DeleteSelectionInStep();
        } else {
          TTextPos to = scanner_.NextWordStart(c.col > len ? TTextPos{c.line, len} : c);
          caret_ = anchor_ = Replace(c, to, {});
        }
        EndStep();
      }
      break;
    case C::ecDeleteLine:
      if (BeginStep(TUndoKind::ukOther)) {
        // A line goes with the break after it. The last line has none, so the break before it goes
        // instead, and a lone line is just emptied.
        const int last = LastLine();
        if (lines_.LineCount() <= 1)
          Replace({0, 0}, {0, len}, {});
        else if (c.line < last)
          Replace({c.line, 0}, {c.line + 1, 0}, {});
        else
          Replace({c.line - 1, LineLength(c.line - 1)}, {c.line, len}, {});
        caret_ = anchor_ = {std::min(c.line, LastLine()), 0};
        EndStep();
      }
      break;
    case C::ecDeleteEOL:
      if (c.col < len && BeginStep(TUndoKind::ukOther)) {
        Replace(c, {c.line, len}, {});
        anchor_ = caret_;
        EndStep();
      }
      break;
    case C::ecLineBreak:
      LineBreak(true);
      break;
    case C::ecInsertLine:
      LineBreak(false);
      break;
    case C::ecTab:
      Tab();
      break;
    case C::ecShiftTab:
      ShiftTab();
      break;
    case C::ecBlockIndent:
      BlockIndent(true);
      break;
    case C::ecBlockUnindent:
      BlockIndent(false);
      break;
    case C::ecUndo:
      Undo();
      break;
    case C::ecRedo:
      Redo();
      break;
    case C::ecChar:
      InsertText(text, TUndoKind::ukTyping);
      break;
    default:
      if (command >= C::ecGotoMarker0 && command <= C::ecGotoMarker9)
        GotoBookmark(static_cast<int>(command) - static_cast<int>(C::ecGotoMarker0));
      else if (command >= C::ecSetMarker0 && command <= C::ecSetMarker9)
        ToggleBookmark(static_cast<int>(command) - static_cast<int>(C::ecSetMarker0));
      break;
  }
}

void TCodeEditorModel::InsertText(std::string_view bytes, TUndoKind kind) {
  if (bytes.empty() || !BeginStep(kind)) return;
  if (HasSelection()) DeleteSelectionInStep();
  TTextPos end = caret_;
  if (!insertMode_ && bytes.find('\n') == std::string_view::npos) {
    // Overwrite: as many characters as are typed give way, up to the line's end.
    const bool utf8 = IsUtf8();
    int chars = 0;
    // Characters, not bytes, are counted: a UTF-8 "é" is two bytes but replaces one character.
    // Text with a line break is inserted without overwriting.
    for (char ch : bytes)
      if (!utf8 || !IsContinuation(ch)) ++chars;
    const int len = LineLength(caret_.line);
    for (int k = 0; k < chars && end.col < len; ++k) end.col = NextCharCol(end.line, end.col);
  }
  caret_ = anchor_ = Replace(caret_, end, bytes);
  EndStep();
}

// Needs an open step. Leaves caret and anchor at one place, so callers can insert at caret_
// straight after.
void TCodeEditorModel::DeleteSelectionInStep() {
  TTextPos s = SelectionStart(), e = SelectionEnd();
  switch (selectionMode_) {
    case TSelectionMode::smNormal:
      Replace(s, e, {});
      caret_ = anchor_ = ClampPos(s);
      break;
    case TSelectionMode::smLine: {
      // The break after the last selected line goes with it. At the end of the text the break
      // before the first selected line goes instead, and when all lines are selected one empty
      // line remains.
      const int last = LastLine();
      if (e.line < last)
        Replace({s.line, 0}, {e.line + 1, 0}, {});
      else if (s.line > 0)
        Replace({s.line - 1, LineLength(s.line - 1)}, {e.line, LineLength(e.line)}, {});
      else
        Replace({0, 0}, {e.line, LineLength(e.line)}, {});
      caret_ = anchor_ = {std::min(s.line, LastLine()), 0};
      break;
    }
    case TSelectionMode::smColumn: {
      // The cell columns are fixed before any row is cut, since each cut can change what anchor_
      // and caret_ map to.
      int a = DisplayColumn(anchor_), c = DisplayColumn(caret_);
      int c1 = std::min(a, c), c2 = std::max(a, c);
      for (int l = s.line; l <= e.line; ++l) {
        int b1 = ByteColumnAt(l, c1, false), b2 = ByteColumnAt(l, c2, false);
        if (b1 < b2) Replace({l, b1}, {l, b2}, {});
      }
      int line = caret_.line;
      caret_ = anchor_ = {line, ByteColumnAt(line, c1, true)};
      break;
    }
  }
}

void TCodeEditorModel::DeleteChar() {
  if (!BeginStep(HasSelection() ? TUndoKind::ukOther : TUndoKind::ukDeleteForward)) return;
  if (HasSelection()) {
    DeleteSelectionInStep();
  } else {
    const TTextPos c = caret_;
    const int len = LineLength(c.line);
    if (c.col < len)
      Replace(c, {c.line, NextCharCol(c.line, c.col)}, {});
    else if (c.line < LastLine())
      Replace(c, {c.line + 1, 0}, {});  // joins, padding up to a caret past the end
  }
  EndStep();
}

int TCodeEditorModel::LeadWidth(int line, int& leadBytes) const {
  std::string_view text = lines_.LineView(line);
  int i = 0;
  while (i < static_cast<int>(text.size()) && IsBlank(text[i])) ++i;
  leadBytes = i;
  return DisplayColumn(line, i);
}

// Reuses the blanks of `lead` while they fit and fills the rest with spaces. For two tabs, a tab
// width of 4 and a target of 6 cells, the first tab fits, the second would reach 8, and the result
// is a tab and two spaces.
std::string TCodeEditorModel::LeadingBlanksTo(std::string_view lead, int width) const {
  const int tw = lines_.TabWidth();
  std::string out;
  int cells = 0;
  for (char ch : lead) {
    int w = ch == '\t' ? (tw <= 1 ? 1 : tw - cells % tw) : 1;
    if (cells + w > width) break;
    out += ch;
    cells += w;
  }
  out.append(static_cast<size_t>(std::max(width - cells, 0)), ' ');
  return out;
}

void TCodeEditorModel::DeleteLastChar() {
  if (HasSelection()) {
    DeleteSelection();
    return;
  }
  const TTextPos c = caret_;
  const int len = LineLength(c.line);
  if (c.col > len) {
    // A caret in the virtual blanks past the end just steps back.
    MoveTo({c.line, c.col - 1}, false);
    return;
  }
  if (c.col == 0 && c.line == 0) return;
  if (!BeginStep(TUndoKind::ukDeleteBack)) return;
  if (c.col == 0) {
    caret_ = anchor_ = Replace({c.line - 1, LineLength(c.line - 1)}, c, {});
  } else {
    std::string_view text = lines_.LineView(c.line);
    int lead = 0;
    while (lead < c.col && IsBlank(text[lead])) ++lead;
    bool done = false;
    if (options_.Contains(TEditorOption::eoSmartTabDelete) && lead == c.col) {
      // Back to the indentation of the nearest line above that is indented less.
      const int dc = DisplayColumn(c);
      // From 6 blanks, with lines above indented 8 and then 4, the search passes the 8 and stops
      // at 4. If no line is indented less, one character is deleted as usual.
      for (int l = c.line - 1; l >= 0; --l) {
        int leadBytes;
        int w = LeadWidth(l, leadBytes);
        if (leadBytes == LineLength(l)) continue;  // blank lines set no level
        if (w < dc) {
          std::string newLead = LeadingBlanksTo(text.substr(0, c.col), w);
          Replace({c.line, 0}, c, newLead);
          caret_ = anchor_ = {c.line, static_cast<int>(newLead.size())};
          done = true;
          break;
        }
      }
    }
    if (!done) {
      int p = PrevCharCol(c.line, c.col);
      caret_ = anchor_ = Replace({c.line, p}, c, {});
    }
  }
  EndStep();
}

void TCodeEditorModel::LineBreak(bool moveCaret) {
  if (!BeginStep(TUndoKind::ukOther)) return;
  if (HasSelection()) DeleteSelectionInStep();
  const TTextPos c = caret_;
  std::string_view text = lines_.LineView(c.line);
  const int len = static_cast<int>(text.size());
  // A caret past the end breaks at the text's end, so no blanks are padded in.
  const int col = std::min(c.col, len);
  int keep = col;
  if (options_.Contains(TEditorOption::eoTrimTrailingSpaces))
    while (keep > 0 && IsBlank(text[keep - 1])) --keep;
  std::string indent;
  int skip = 0;
  if (options_.Contains(TEditorOption::eoAutoIndent) && moveCaret) {
    // Indent like the nearest non-blank line at or above the caret's line; the moved text
    // loses its own leading blanks so that it starts at that indentation.
    for (int l = c.line; l >= 0; --l) {
      std::string_view t = lines_.LineView(l);
      size_t nb = t.find_first_not_of(" \t");
      if (nb == std::string_view::npos) continue;
      if (options_.Contains(TEditorOption::eoTabsToSpaces))
        indent.assign(static_cast<size_t>(DisplayColumn(l, static_cast<int>(nb))), ' ');
      else
        indent.assign(t.substr(0, nb));
      break;
    }
    while (col + skip < len && IsBlank(text[col + skip])) ++skip;
  }
  // For "foo bar" indented by 4 blanks, with the caret after "foo" and auto-indent on, `keep` is 7
  // and `skip` is 1: the blank between the words goes, and "bar" starts the new line after 4
  // blanks. Without moveCaret the caret stays at the end of the upper line.
  TTextPos end = Replace({c.line, keep}, {c.line, col + skip}, "\n" + indent);
  caret_ = anchor_ = moveCaret ? end : TTextPos{c.line, keep};
  EndStep();
}

void TCodeEditorModel::Tab() {
  if (!BeginStep(TUndoKind::ukOther)) return;
  if (HasSelection()) DeleteSelectionInStep();
  const TTextPos c = caret_;
  const int dc = DisplayColumn(c);
  const int tw = std::max(lines_.TabWidth(), 1);
  int target = (dc / tw + 1) * tw;
  bool smart = false;
  if (options_.Contains(TEditorOption::eoSmartTabs)) {
    // The next word start of the nearest line above that reaches past the caret.
    for (int l = c.line - 1; l >= 0; --l) {
      std::string_view t = lines_.LineView(l);
      // Only the first line that is long enough is examined; if it has no word start past the
      // caret, the plain tab stop stays the target. With the caret at cell 3 below "int   count",
      // the target is 6.
      if (DisplayColumn(l, static_cast<int>(t.size())) <= dc) continue;
      for (int p = ByteColumnAt(l, dc + 1, false); p < static_cast<int>(t.size()); ++p) {
        if (!IsBlank(t[p]) && p > 0 && IsBlank(t[p - 1]) && DisplayColumn(l, p) > dc) {
          target = DisplayColumn(l, p);
          smart = true;
          break;
        }
      }
      break;
    }
  }
  std::string ins;
  // A smart target need not be a tab stop, so it is reached with spaces even when tabs are kept.
  if (smart || options_.Contains(TEditorOption::eoTabsToSpaces))
    ins.assign(static_cast<size_t>(target - dc), ' ');
  else
    ins = "\t";
  caret_ = anchor_ = Replace(c, c, ins);
  EndStep();
}

void TCodeEditorModel::ShiftTab() {
  const TTextPos c = caret_;
  const int dc = DisplayColumn(c);
  if (dc == 0) return;
  const int tw = std::max(lines_.TabWidth(), 1);
  // From cell 8 with a tab width of 4 this gives 4, and from cell 6 also 4: a caret on a stop goes
  // to the one before.
  const int target = (dc - 1) / tw * tw;
  const int len = LineLength(c.line);
  if (c.col > len) {
    MoveTo({c.line, std::max(len, c.col - (dc - target))}, false);
    return;
  }
  const int b = ByteColumnAt(c.line, target, false);
  std::string_view text = lines_.LineView(c.line);
  bool blanks = true;
  for (int i = b; i < c.col; ++i) blanks = blanks && IsBlank(text[i]);
  if (!blanks) {
    MoveTo({c.line, b}, false);
    return;
  }
  // Blanks before the caret back to the previous tab stop go.
  if (!BeginStep(TUndoKind::ukOther)) return;
  std::string pad(static_cast<size_t>(target - DisplayColumn(c.line, b)), ' ');
  caret_ = anchor_ = Replace({c.line, b}, c, pad);
  EndStep();
}

void TCodeEditorModel::BlockIndent(bool indent) {
  TTextPos s = SelectionStart(), e = SelectionEnd();
  // A selection that ends at column 0 covers nothing of its last line, so that line is not
  // shifted.
  int last = e.line;
  if (HasSelection() && e.col == 0 && e.line > s.line && selectionMode_ == TSelectionMode::smNormal)
    --last;
  if (!BeginStep(TUndoKind::ukOther)) return;
  TTextPos a = anchor_, c = caret_;
  for (int l = s.line; l <= last; ++l) {
    int delta;
    if (indent) {
      Replace({l, 0}, {l, 0}, "  ");
      delta = 2;
    } else {
      int leadBytes;
      int w = LeadWidth(l, leadBytes);
      if (leadBytes == 0) continue;
      std::string lead(lines_.LineView(l).substr(0, leadBytes));
      // Unindenting takes up to two cells, not two characters: a lone tab of width 4 becomes two
      // spaces, and `delta` is then +1 byte.
      std::string newLead = LeadingBlanksTo(lead, std::max(w - 2, 0));
      Replace({l, 0}, {l, leadBytes}, newLead);
      delta = static_cast<int>(newLead.size()) - leadBytes;
    }
    // Both ends follow their text; an end at column 0 stays, so a selection of whole lines still
    // covers them.
    for (TTextPos* p : {&a, &c})
      if (p->line == l && p->col > 0) p->col = std::max(p->col + delta, 0);
  }
  anchor_ = ClampPos(a);
  caret_ = ClampPos(c);
  EndStep();
}

// `bytes` must not be empty, as line mode reads its last byte. The shape of the paste follows the
// current selection mode, not the one the text was copied in.
void TCodeEditorModel::PasteText(std::string bytes) {
  if (!BeginStep(TUndoKind::ukOther)) return;
  if (HasSelection()) DeleteSelectionInStep();
  switch (selectionMode_) {
    case TSelectionMode::smNormal:
      caret_ = anchor_ = Replace(caret_, caret_, bytes);
      break;
    case TSelectionMode::smLine: {
      // Whole lines go in before the caret's line.
      if (bytes.back() != '\n') bytes += '\n';
      TTextPos end = Replace({caret_.line, 0}, {caret_.line, 0}, bytes);
      caret_ = anchor_ = end;
      break;
    }
    case TSelectionMode::smColumn: {
      // A block: each line of the text at the caret's column on successive lines.
      std::vector<std::string_view> parts;
      SplitLines(bytes, parts);
      const int col = DisplayColumn(caret_);
      TTextPos end = caret_;
      for (size_t k = 0; k < parts.size(); ++k) {
        int line = caret_.line + static_cast<int>(k);
        if (line >= lines_.LineCount())
          Replace({LastLine(), LineLength(LastLine())}, {LastLine(), LineLength(LastLine())}, "\n");
        // A row shorter than the block's column gets a position past its end, and Replace pads the
        // gap with blanks.
        int b = ByteColumnAt(line, col, true);
        end = Replace({line, b}, {line, b}, parts[k]);
      }
      caret_ = anchor_ = end;
      break;
    }
  }
  EndStep();
}

bool TCodeEditorModel::MoveSelectionTo(TTextPos target, bool copy) {
  if (!HasSelection() || readOnly_ || selectionMode_ != TSelectionMode::smNormal) return false;
  target = ClampToText(target);
  TTextPos s = ClampToText(SelectionStart()), e = ClampToText(SelectionEnd());
  // A drop inside the selection is refused, and so is a move to either edge, which would change
  // nothing; a copy to an edge is allowed.
  if (target > s && target < e) return false;
  if (!copy && (target == s || target == e)) return false;
  std::string text = SelectedText();
  if (!BeginStep(TUndoKind::ukOther)) return false;
  if (!copy) {
    Replace(s, e, {});
    if (target >= e) {
      if (target.line == e.line)
        target = {s.line, s.col + (target.col - e.col)};
      else
        target.line -= e.line - s.line;
    }
  }
  TTextPos end = Replace(target, target, text);
  anchor_ = target;
  caret_ = end;
  EndStep();
  return true;
}

// ---- bookmarks ------------------------------------------------------------------------------

std::optional<TTextPos> TCodeEditorModel::Bookmark(int n) const {
  if (n < 0 || n >= kBookmarkCount) return std::nullopt;
  return bookmarks_[n];
}

void TCodeEditorModel::ToggleBookmark(int n) {
  if (n < 0 || n >= kBookmarkCount) return;
  if (bookmarks_[n] && bookmarks_[n]->line == caret_.line)
    bookmarks_[n].reset();
  else
    bookmarks_[n] = caret_;
  Changed(change::kBookmarks);
  Invalidate({caret_.line, caret_.line});
}

void TCodeEditorModel::GotoBookmark(int n) {
  if (auto b = Bookmark(n)) MoveTo(*b, false);
}

int TCodeEditorModel::BookmarkOnLine(int line) const {
  for (int n = 0; n < kBookmarkCount; ++n)
    if (bookmarks_[n] && bookmarks_[n]->line == line) return n;
  return -1;
}

// ---- find and replace -----------------------------------------------------------------------

bool TCodeEditorModel::FindNext(std::string_view what, TSearchOptions o) {
  if (what.empty() || what.find('\n') != std::string_view::npos || lines_.LineCount() == 0)
    return false;
  // Starting at the selection's edge that lies in the search direction makes a repeated search go
  // on from the previous hit.
  const TTextPos start = ClampToText(o.backward ? SelectionStart() : SelectionEnd());
  const std::optional<TTextPos> hit = FindFrom(lines_, start, what, o, scanner_.WordChars());
  if (!hit) return false;
  SetSelection(*hit, {hit->line, hit->col + static_cast<int>(what.size())});
  return true;
}

bool TCodeEditorModel::SelectionMatches(std::string_view what, TSearchOptions o) const {
  if (!HasSelection() || what.empty() || selectionMode_ == TSelectionMode::smLine) return false;
  const TTextPos s = SelectionStart(), e = SelectionEnd();
  if (s.line != e.line || e.col - s.col != static_cast<int>(what.size())) return false;
  int found = 0;
  return FindInLine(lines_.LineView(s.line), s.col, e.col, what, o, false, scanner_.WordChars(),
                    found);
}

bool TCodeEditorModel::ReplaceSelection(std::string_view with) {
  if (!HasSelection() || !BeginStep(TUndoKind::ukOther)) return false;
  DeleteSelectionInStep();
  // The replacement ends up selected, so a following forward FindNext starts after it and does not
  // search it again.
  TTextPos start = caret_;
  TTextPos end = Replace(start, start, with);
  anchor_ = start;
  caret_ = end;
  EndStep();
  return true;
}

int TCodeEditorModel::ReplaceAll(std::string_view what, std::string_view with, TSearchOptions o) {
  if (what.empty() || what.find('\n') != std::string_view::npos || readOnly_) return 0;
  int replaced = 0;
  if (!BeginStep(TUndoKind::ukOther)) return 0;
  std::string line;
  for (int l = 0; l < lines_.LineCount(); ++l) {
    std::string_view text = lines_.LineView(l);
    const int hits = ReplaceInLine(text, what, with, o, scanner_.WordChars(), line);
    if (!hits) continue;
    TTextPos end = Replace({l, 0}, {l, static_cast<int>(text.size())}, line);
    l = end.line;
    replaced += hits;
  }
  caret_ = anchor_ = ClampPos(caret_);
  EndStep();
  return replaced;
}

}  // namespace quill
