/*
 * Collects text changes into steps and moves those steps between an undo and a redo stack. Open
 * starts a step, Record adds changes to it, and once Leave has closed the outermost level, Commit
 * merges it into the top undo step or pushes it. The unmodified state is recognised by stack depth
 * alone, so code that alters the top step in place must also drop a clean mark at that depth.
 */
#include "editor/model/UndoHistory.h"

#include <algorithm>

namespace quill {

namespace {

// Joins a change onto the last one when together they are one contiguous edit: typing on,
// backspacing on, deleting forward on.
void AppendChange(std::vector<TEditChange>& v, TEditChange c) {
  if (!v.empty()) {
    TEditChange& last = v.back();
    if (c.removed.empty() && c.start == EndOfText(last.start, last.inserted)) {
      last.inserted += c.inserted;
      return;
    }
    if (c.inserted.empty() && last.inserted.empty()) {
      // Backspacing: removing "c" at column 4, then "b" at column 3, ends at 4, so the change
      // becomes "bc" removed at 3.
      if (EndOfText(c.start, c.removed) == last.start) {
        last.start = c.start;
        last.removed = c.removed + last.removed;
        return;
      }
      if (c.start == last.start) {
        last.removed += c.removed;
        return;
      }
    }
  }
  v.push_back(std::move(c));
}

bool Groupable(TUndoKind kind) {
  return kind == TUndoKind::ukTyping || kind == TUndoKind::ukDeleteBack ||
         kind == TUndoKind::ukDeleteForward;
}

}  // namespace

TTextPos EndOfText(TTextPos start, std::string_view text) {
  size_t nl = text.rfind('\n');
  if (nl == std::string_view::npos) return {start.line, start.col + static_cast<int>(text.size())};
  int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  return {start.line + lines, static_cast<int>(text.size() - nl - 1)};
}

bool TUndoHistory::Open(TUndoKind kind, TTextPos caret, TTextPos anchor, TSelectionMode mode) {
  // A nested call only raises the depth, so the outermost kind, caret and mode stand.
  if (depth_++ > 0) return false;
  current_ = TUndoStep{};
  current_.kind = kind;
  current_.caretBefore = caret;
  current_.anchorBefore = anchor;
  current_.modeBefore = mode;
  return true;
}

void TUndoHistory::Record(TTextPos start, std::string removed, std::string_view inserted) {
  AppendChange(current_.changes, TEditChange{start, std::move(removed), std::string(inserted)});
}

bool TUndoHistory::Commit(TTextPos caretAfter, TTextPos anchorAfter, bool groupUndo) {
  current_.caretAfter = caretAfter;
  current_.anchorAfter = anchorAfter;
  const bool changed = !current_.changes.empty();
  if (changed) {
    const bool groupable = Groupable(current_.kind);
    if (groupable && groupOpen_ && groupUndo && !undo_.empty() &&
        undo_.back().kind == current_.kind) {
      TUndoStep& top = undo_.back();
      // Merging changes the text but not the depth, which would otherwise still match the clean
      // point.
      if (UndoDepth() == cleanDepth_) cleanDepth_ = -1;
      top.addedFirstLine |= current_.addedFirstLine;
      for (auto& c : current_.changes) AppendChange(top.changes, std::move(c));
      top.caretAfter = current_.caretAfter;
      top.anchorAfter = current_.anchorAfter;
    } else {
      // A clean point among the steps that can no longer be redone is gone.
      if (UndoDepth() < cleanDepth_) cleanDepth_ = -1;
      undo_.push_back(std::move(current_));
    }
    // Reached only when something changed; an empty step leaves the redo steps and the open group
    // as they were.
    redo_.clear();
    groupOpen_ = groupable;
  }
  current_ = TUndoStep{};
  return changed;
}

TUndoStep TUndoHistory::PopUndo() {
  TUndoStep step = std::move(undo_.back());
  undo_.pop_back();
  return step;
}

TUndoStep TUndoHistory::PopRedo() {
  TUndoStep step = std::move(redo_.back());
  redo_.pop_back();
  return step;
}

void TUndoHistory::AppendToTop(TEditChange change) {
  if (UndoDepth() == cleanDepth_) cleanDepth_ = -1;
  undo_.back().changes.push_back(std::move(change));
  groupOpen_ = false;
}

void TUndoHistory::Clear(bool modified) {
  undo_.clear();
  redo_.clear();
  cleanDepth_ = modified ? -1 : 0;
  groupOpen_ = false;
}

void TUndoHistory::MarkModified(bool modified) {
  // A clean point at another depth survives, since undo or redo can still reach it.
  if (modified)
    cleanDepth_ = cleanDepth_ == UndoDepth() ? -1 : cleanDepth_;
  else
    cleanDepth_ = UndoDepth();
}

}  // namespace quill
