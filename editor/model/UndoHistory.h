// The editor's undo and redo records: every change of the text is kept as the bytes removed
// and inserted at a position, the changes of one command make one step, and steps of typing,
// backspacing or deleting forward run together into one while the user keeps at it. The
// history also knows the step at which the document was last saved, so that undoing back to
// it makes the document unmodified again.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "editor/model/HighlightScanner.h"
#include "editor/model/SelectionMode.h"

namespace quill {

enum class TUndoKind { ukNone, ukTyping, ukDeleteBack, ukDeleteForward, ukOther };

// One change: `removed` was at `start` and `inserted` took its place.
struct TEditChange {
  TTextPos start;
  std::string removed;
  std::string inserted;
};

struct TUndoStep {
  TUndoKind kind = TUndoKind::ukOther;
  std::vector<TEditChange> changes;
  TTextPos caretBefore, anchorBefore, caretAfter, anchorAfter;
  TSelectionMode modeBefore = TSelectionMode::smNormal;
  bool addedFirstLine = false;  // the document had no line before this step
};

// The position just past `text` inserted at `start` ('\n' starts a new line).
TTextPos EndOfText(TTextPos start, std::string_view text);

class TUndoHistory {
 public:
  int UndoDepth() const { return static_cast<int>(undo_.size()); }
  int RedoDepth() const { return static_cast<int>(redo_.size()); }

  // ---- the step being recorded -------------------------------------------------------------
  // Opens a step; steps nest, and only the outermost one is recorded. True when this is the
  // outermost one (the caret, anchor and mode are then kept as those before the step).
  bool Open(TUndoKind kind, TTextPos caret, TTextPos anchor, TSelectionMode mode);
  bool InStep() const { return depth_ > 0; }
  // Adds a change to the open step, joined onto its last change when the two are one
  // contiguous edit.
  void Record(TTextPos start, std::string removed, std::string_view inserted);
  // The open step made the document's first line.
  void NoteAddedFirstLine() { current_.addedFirstLine = true; }
  // Closes a step; false while an outer step is still open.
  bool Leave() { return --depth_ == 0; }
  // Files the step just closed by Leave with the caret and anchor after it: onto the top
  // step when both are of one groupable kind and `groupUndo` allows, else as a new step. The
  // redo steps go. False (and nothing filed) when the step changed nothing.
  bool Commit(TTextPos caretAfter, TTextPos anchorAfter, bool groupUndo);

  // ---- moving through the history ---------------------------------------------------------
  // Takes the top step off the undo (redo) list; the caller applies it and hands it back with
  // PushRedo (PushUndo). The list must not be empty.
  TUndoStep PopUndo();
  TUndoStep PopRedo();
  void PushUndo(TUndoStep step) { undo_.push_back(std::move(step)); }
  void PushRedo(TUndoStep step) { redo_.push_back(std::move(step)); }
  // Adds a change made after the top step (trailing blanks trimmed) to that step, so that
  // one undo takes both back. There must be a top step.
  void AppendToTop(TEditChange change);
  // The next edit starts a step of its own.
  void EndGroup() { groupOpen_ = false; }
  // Forgets every step; `modified` tells whether the document then differs from its file.
  void Clear(bool modified);

  // ---- the clean point ----------------------------------------------------------------------
  // The document was marked modified or unmodified (saved) as it is now.
  void MarkModified(bool modified);
  // Whether undo and redo have brought the document back to where it was marked unmodified.
  bool AtCleanPoint() const { return UndoDepth() == cleanDepth_; }

 private:
  std::vector<TUndoStep> undo_, redo_;
  // The undo depth at which the document is as it was when last marked unmodified; -1 when
  // no undo or redo leads back there.
  int cleanDepth_ = 0;
  TUndoStep current_;
  int depth_ = 0;
  bool groupOpen_ = false;  // the top undo step may take the next edit of the same kind
};

}  // namespace quill
