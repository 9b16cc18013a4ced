// The editor control without its window: the line store it owns, the scanning protocol, caret
// and selection, the commands of the keystroke table, undo and redo, bookmarks and the
// clipboard. The Qt view (TCodeEditor) paints it and feeds it keys and mouse positions;
// everything a user does with the keyboard can be driven here without a display.
//
// Positions are (line, byte column of the raw line). A column past the end of a line is a
// virtual blank: the caret may stand there (eoScrollPastEol, column selection), and typing
// there pads the line with blanks first. Display columns ("cells") count what the view
// shows, by the shared display rule: a document that is valid UTF-8 is shown as UTF-8, any
// other as Windows-1252; wide East Asian characters and emoji take two cells, combining marks
// none, and a tab runs to the next multiple of the tab width in cells.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/model/EditorCommands.h"
#include "editor/model/EditorSearch.h"
#include "editor/model/HighlightScanner.h"
#include "editor/model/LineCellCache.h"
#include "editor/model/LineCells.h"
#include "editor/model/LineMeasures.h"
#include "editor/model/SelectionMode.h"
#include "editor/model/UndoHistory.h"
#include "highlight/EditHighlighter.h"
#include "platform/Clipboard.h"
#include "text/EditStringList.h"

namespace quill {

enum class TEditorOption : uint32_t {
  eoAutoIndent = 1u << 0,
  eoDragDropEditing = 1u << 1,
  eoGroupUndo = 1u << 2,
  eoScrollPastEol = 1u << 3,
  eoShowScrollHint = 1u << 4,
  eoSmartTabDelete = 1u << 5,
  eoSmartTabs = 1u << 6,
  eoTabsToSpaces = 1u << 7,
  eoTrimTrailingSpaces = 1u << 8,
};

class TEditorOptions {
 public:
  constexpr TEditorOptions() = default;
  constexpr TEditorOptions(std::initializer_list<TEditorOption> list) {
    for (auto o : list) bits_ |= static_cast<uint32_t>(o);
  }
  constexpr bool Contains(TEditorOption o) const { return bits_ & static_cast<uint32_t>(o); }
  constexpr TEditorOptions& Add(TEditorOption o) {
    bits_ |= static_cast<uint32_t>(o);
    return *this;
  }
  constexpr TEditorOptions& Remove(TEditorOption o) {
    bits_ &= ~static_cast<uint32_t>(o);
    return *this;
  }
  constexpr bool operator==(const TEditorOptions&) const = default;

 private:
  uint32_t bits_ = 0;
};

// The option set Quillpad's main window runs with.
TEditorOptions DefaultEditorOptions();

// What changed, for the view (bits of OnChange).
namespace change {
constexpr unsigned kCaret = 1;       // caret or selection moved
constexpr unsigned kScroll = 2;      // top line or left column changed
constexpr unsigned kRange = 4;       // line count or longest line changed
constexpr unsigned kModified = 8;    // modified flag
constexpr unsigned kMode = 16;       // insert/overwrite, selection mode, read-only, options
constexpr unsigned kCell = 32;       // highlighter or its attributes: recompute the cell, repaint
constexpr unsigned kBookmarks = 64;  // a bookmark was set or removed
}  // namespace change

class TCodeEditorModel : private TAttributeChangeSubscriber {
 public:
  static constexpr int kBookmarkCount = 10;

  TCodeEditorModel();
  ~TCodeEditorModel() override;
  TCodeEditorModel(const TCodeEditorModel&) = delete;
  TCodeEditorModel& operator=(const TCodeEditorModel&) = delete;

  // ---- what the main window uses ----------------------------------------------------------
  TCustomHighlighter* Highlighter() const { return scanner_.Highlighter(); }
  // Another highlighter: unhook from the old one's attribute changes, hook to the new one's,
  // rescan every line and repaint. The same one: nothing.
  void SetHighlighter(TCustomHighlighter* h);
  TEditStringList& Lines() { return lines_; }
  const TEditStringList& Lines() const { return lines_; }
  THighlightScanner& Scanner() { return scanner_; }
  // Empties the lines, the bookmarks and the undo history and marks the editor unmodified.
  void ClearAll();
  // Removes the selected text (one undo step); nothing without a selection.
  void DeleteSelection();
  void SelectAll();
  bool CanUndo() const { return !readOnly_ && history_.UndoDepth() > 0; }
  bool CanRedo() const { return !readOnly_ && history_.RedoDepth() > 0; }
  void Undo();
  void Redo();
  bool Modified() const { return modified_; }
  void SetModified(bool m);
  // The clipboard messages: cut and paste do nothing when the editor is read-only.
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();
  const std::vector<TKeyStroke>& Keystrokes() const { return keystrokes_; }
  void SetKeystrokes(std::vector<TKeyStroke> table) { keystrokes_ = std::move(table); }

  // ---- commands -----------------------------------------------------------------------------
  // Looks the chord up in the keystroke table and runs its command; false when no row has it.
  bool KeyDown(uint16_t chord);
  // The command the table gives for a chord, ecNone when none.
  TEditorCommand CommandForChord(uint16_t chord) const;
  // Runs one command; `text` is the typed text for ecChar (bytes of the document's encoding).
  void ExecuteCommand(TEditorCommand command, std::string_view text = {});
  // Typing: inserts the character of a Unicode code point in the document's encoding (its
  // UTF-8 bytes in a UTF-8 document, its byte in a Windows-1252 one, nothing if it has none there).
  void TypeCodePoint(char32_t cp);
  // Whether TypeCodePoint puts the code point into the document (rather than nothing).
  bool CanType(char32_t cp) const;
  // The document's bytes as UTF-8 (an 8-bit document is read as Windows-1252), and UTF-8 text
  // as the document's bytes (CR LF and CR become LF; a character the document has no byte for
  // becomes "?"): what the clipboard, the find and replace texts and the window go through.
  std::string ToClipboardText(std::string_view bytes) const;
  std::string FromClipboardText(std::string_view utf8) const;
  // Re-encodes an 8-bit document as UTF-8: each of its bytes becomes the UTF-8 of the
  // character it is shown as. The caret keeps its character; the undo history is emptied.
  void ConvertToUtf8();
  // Typing a whole piece of text (bytes), as ecChar does.
  void TypeText(std::string_view bytes) { ExecuteCommand(TEditorCommand::ecChar, bytes); }

  // ---- caret and selection ------------------------------------------------------------------
  TTextPos CaretPos() const { return caret_; }
  // Places the caret; with `select` the selection runs from the anchor to it, else it goes.
  void SetCaretPos(TTextPos pos, bool select = false);
  TTextPos SelectionAnchor() const { return anchor_; }
  void SetSelection(TTextPos anchor, TTextPos caret);
  bool HasSelection() const;
  TTextPos SelectionStart() const { return std::min(anchor_, caret_); }
  TTextPos SelectionEnd() const { return std::max(anchor_, caret_); }
  std::string SelectedText() const;
  TSelectionMode SelectionMode() const { return selectionMode_; }
  void SetSelectionMode(TSelectionMode mode);
  // The selected cells of a line as [first, last) display columns; false when none is
  // selected. `lineEndSelected` tells that the line's break is selected too.
  bool SelectedCells(int line, int& first, int& last, bool& lineEndSelected) const;
  // Selects the word under a position (double-click).
  void SelectWordAt(TTextPos pos);
  // Drag-and-drop editing: moves (or copies) the selected text to `target`; false when the
  // target lies inside the selection or nothing is selected.
  bool MoveSelectionTo(TTextPos target, bool copy);

  // ---- display columns ----------------------------------------------------------------------
  // Cells from the start of the line to the byte column (virtual columns count one each).
  int DisplayColumn(int line, int byteCol) const;
  int DisplayColumn(TTextPos p) const { return DisplayColumn(p.line, p.col); }
  // The byte column of the last character boundary at or before a display column; past the
  // end of the line a virtual column when `allowVirtual`, else the line's end.
  int ByteColumnAt(int line, int displayCol, bool allowVirtual) const;
  // The line with its tabs expanded to runs of tab characters up to the next tab stop, as the
  // view hands it to the highlighter; `out` keeps its capacity between calls.
  void ExpandLine(int line, std::string& out) const;
  // How bytes become cells in this document.
  TCellRule CellRule() const { return {Encoding(), lines_.TabWidth()}; }
  // The cell summaries of a long line (built on first use), nullptr for a short one.
  const TLineCells* CellsOf(int line) const;
  // The widest line in cells (kept up to date on edits; it may stay larger after a long line
  // shrinks, until the next bulk change).
  int MaxLineWidth() const { return measures_.Widest(); }
  // Whether the document is valid UTF-8 (shown as UTF-8) or not (shown as Windows-1252).
  bool IsUtf8() const { return measures_.AllUtf8(); }
  TTextEncoding Encoding() const {
    return IsUtf8() ? TTextEncoding::teUtf8 : TTextEncoding::teWindows1252;
  }
  // Whether a line holds a tab (a long line answers from its cell summaries).
  bool LineHasTabs(int line) const;

  // ---- the visible part (the view keeps these up to date) ---------------------------------
  int TopLine() const { return topLine_; }
  void SetTopLine(int line);
  int LeftColumn() const { return leftCol_; }
  void SetLeftColumn(int col);
  int LinesInWindow() const { return linesInWindow_; }
  int CharsInWindow() const { return charsInWindow_; }
  void SetWindowSize(int lines, int chars);
  void EnsureCaretVisible();
  // The greatest top line (the last line at the bottom of the window).
  int MaxTopLine() const;

  // ---- settings -----------------------------------------------------------------------------
  TEditorOptions Options() const { return options_; }
  void SetOptions(TEditorOptions o);
  bool InsertMode() const { return insertMode_; }
  void SetInsertMode(bool on);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool on);
  int TabWidth() const { return lines_.TabWidth(); }
  void SetTabWidth(int width);
  int RightEdge() const { return rightEdge_; }
  void SetRightEdge(int col) { rightEdge_ = col; }
  // The caret may stand this many cells past a line's end at most.
  int MaxScrollWidth() const { return maxScrollWidth_; }
  void SetMaxScrollWidth(int w) { maxScrollWidth_ = w; }
  bool WantTabs() const { return wantTabs_; }
  void SetWantTabs(bool on) { wantTabs_ = on; }
  TEditorClipboard& Clipboard() { return *clipboard_; }
  // A platform clipboard (not owned); nullptr returns to the editor's own.
  void SetClipboard(TEditorClipboard* clipboard);

  // ---- bookmarks ----------------------------------------------------------------------------
  std::optional<TTextPos> Bookmark(int n) const;
  // Toggles: a bookmark already on the caret's line is removed, otherwise set to the caret.
  void ToggleBookmark(int n);
  void GotoBookmark(int n);
  // The bookmark number on a line, -1 when none (the lowest if several).
  int BookmarkOnLine(int line) const;

  // ---- find and replace ---------------------------------------------------------------------
  // Searches from the selection (forward: from its end; backward: from its start) and
  // selects the next match; false when there is none.
  bool FindNext(std::string_view what, TSearchOptions options);
  // Whether the selection is one match of `what` by the rule FindNext finds by (letter case,
  // whole words): what Replace checks before it replaces the selection.
  bool SelectionMatches(std::string_view what, TSearchOptions options) const;
  // Replaces the selected text (one undo step); false without a selection or when read-only.
  bool ReplaceSelection(std::string_view with);
  // Replaces every match in the document as one undo step; the number of replacements.
  int ReplaceAll(std::string_view what, std::string_view with, TSearchOptions options);

  // ---- notifications to the view ------------------------------------------------------------
  std::function<void(TLineRange)> OnInvalidate;  // lines to repaint
  std::function<void(unsigned)> OnChange;        // change:: bits

  // ---- undo history, for tests --------------------------------------------------------------
  int UndoDepth() const { return history_.UndoDepth(); }
  int RedoDepth() const { return history_.RedoDepth(); }

 private:
  void HighlighterAttributesChanged(TCustomHighlighter& highlighter) override;
  void WireLines();
  void HandleLinesChanging();
  void HandleLinesChanged();
  void HandleLinesAdded(int index);
  void HandleLineRemoved(int index);
  void HandleLinePut(int index);
  void HandleLinesCleared();
  void NoteLineWidth(int line);
  // The scan that closes the bracket: when it scans every line on threads, those threads
  // measure the appended lines as they go; otherwise they are measured on their own.
  TLineRange ScanAndMeasure();

  void Changed(unsigned bits);
  void Invalidate(TLineRange r);
  int LastLine() const { return std::max(lines_.LineCount() - 1, 0); }
  int LineLength(int line) const { return static_cast<int>(lines_.LineView(line).size()); }
  TTextPos ClampToText(TTextPos p) const;
  TTextPos ClampPos(TTextPos p) const;  // a valid caret position (virtual columns allowed)
  bool PastEolAllowed() const;
  bool ExtendsCharBefore(std::string_view text, int at) const;
  int NextCharCol(int line, int col) const;
  int PrevCharCol(int line, int col) const;
  std::string GetText(TTextPos a, TTextPos b) const;

  // Editing primitives: every change of the text goes through Replace inside a step.
  bool BeginStep(TUndoKind kind);  // false (and no step) when read-only
  void EndStep();
  TTextPos Replace(TTextPos a, TTextPos b, std::string_view text);
  TTextPos ApplyRaw(TTextPos a, TTextPos b, std::string_view text);
  void ApplyStep(const TUndoStep& step, bool undo);
  void TrimLineIfEdited(int newCaretLine);

  // Commands.
  void MoveTo(TTextPos p, bool select, bool keepDesiredColumn = false);
  void MoveVertically(int delta, bool select);
  void ScrollBy(int delta);
  void InsertText(std::string_view bytes, TUndoKind kind);
  void DeleteSelectionInStep();
  void DeleteLastChar();
  void DeleteChar();
  void LineBreak(bool moveCaret);
  void Tab();
  void ShiftTab();
  void BlockIndent(bool indent);
  void PasteText(std::string bytes);
  std::string LeadingBlanksTo(std::string_view lead, int width) const;
  int LeadWidth(int line, int& leadBytes) const;

  TEditStringList lines_;
  THighlightScanner scanner_;
  TEditorOptions options_;
  std::vector<TKeyStroke> keystrokes_;
  TMemoryClipboard ownClipboard_;  // used while no platform clipboard is attached
  TEditorClipboard* clipboard_ = &ownClipboard_;

  TTextPos caret_, anchor_;
  int desiredCol_ = -1;
  TSelectionMode selectionMode_ = TSelectionMode::smNormal;
  bool insertMode_ = true;
  bool readOnly_ = false;
  bool modified_ = false;
  bool wantTabs_ = false;
  int rightEdge_ = 80;
  int maxScrollWidth_ = 1024;
  int topLine_ = 0, leftCol_ = 0;
  int linesInWindow_ = 25, charsInWindow_ = 80;

  std::array<std::optional<TTextPos>, kBookmarkCount> bookmarks_;

  TUndoHistory history_;
  void HistoryMoved();
  int editedLine_ = -1;    // the line the last edit changed (trimmed when the caret leaves)
  bool applying_ = false;  // the store is being changed by the editor itself

  // The edit that ApplyRaw is putting into one line, so that what the model keeps per line
  // follows the edit instead of walking the whole line again.
  struct TPendingEdit {
    int line = -1;
    int col = 0, removed = 0, inserted = 0;
  };
  TPendingEdit pendingEdit_;
  // Cell summaries of the long lines lately used.
  mutable TLineCellCache cellCache_;

  // Per line UTF-8 validity and the widest line, kept in step with the store.
  TLineMeasures measures_;
  int knownCount_ = 0;
  int linesTouched_ = 0;  // lines changed in the current change bracket
  bool externalChange_ = false;
  bool widthStale_ = false;
};

}  // namespace quill
