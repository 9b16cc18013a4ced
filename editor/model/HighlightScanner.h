// The editor's side of highlighting: which lines are scanned and when, the scanner state kept
// with every line of the store, word boundaries and bracket matching.
//
// The state stored with line i is the highlighter's state at the START of line i; line 0 gets
// the start state. After an edit only the edited line is rescanned, and then every following
// line whose starting state actually changes, so typing inside a comment costs one line.
#pragma once

#include <climits>
#include <cstdint>
#include <optional>
#include <vector>

#include "highlight/EditHighlighter.h"
#include "text/EditTextBuffer.h"

namespace quill {

// A position in the document: line index and byte column of the raw (unexpanded) line.
struct TTextPos {
  int line = 0;
  int col = 0;
  bool operator==(const TTextPos&) const = default;
  auto operator<=>(const TTextPos&) const = default;
};

// Lines to repaint after a change; `last` == kToEnd means "to the end of the document".
struct TLineRange {
  static constexpr int kToEnd = INT_MAX;
  int first = 0;
  int last = -1;  // empty when last < first
  bool Empty() const { return last < first; }
};

class THighlightScanner {
 public:
  explicit THighlightScanner(TEditStringList& lines);
  THighlightScanner(const THighlightScanner&) = delete;
  THighlightScanner& operator=(const THighlightScanner&) = delete;

  TEditStringList& Lines() const { return lines_; }

  // ---- the highlighter slot ---------------------------------------------------------------
  TCustomHighlighter* Highlighter() const { return highlighter_; }
  // The same object: nothing happens and the result is false. Otherwise the slot refers to
  // `h` (nullptr empties it) and every line is scanned inside one change bracket; true.
  bool SetHighlighter(TCustomHighlighter* h);
  // Scans every line again with the highlighter in the slot.
  void FullScan();

  // ---- the rescanning step ----------------------------------------------------------------
  // The highlighter already holds the state at the start of line k. Scans line k, then each
  // following line whose stored starting state differs from the computed one, storing the new
  // state first. Returns the last line scanned (k when nothing follows line k).
  int RescanFrom(int k);

  // ---- reactions to the store's notifications (each returns the lines to repaint) ---------
  TLineRange OnLineAdded(int index);
  TLineRange OnLineInserted(int index);
  TLineRange OnLineRemoved(int index);
  TLineRange OnLinePut(int index);
  TLineRange OnLinesCleared();

  // Connects the store's four line notifications and LinesCleared straight to the reactions
  // above, for users of the scanner without an editor (tools, fuzzing).
  void AttachToLines();

  // While deferred, the reactions only note which lines need scanning; EndDeferred then runs
  // one rescan over all of them. The editor defers between LinesChanging and LinesChanged so
  // that loading a file (one notification per line) scans every line once.
  void BeginDeferred();
  TLineRange EndDeferred();
  bool Deferred() const { return deferred_; }

  // ---- counting, for tests and benchmarks -------------------------------------------------
  long long LinesScanned() const { return linesScanned_; }
  void ResetLinesScanned() { linesScanned_ = 0; }

  // ---- word boundaries ---------------------------------------------------------------------
  // The characters of a word under a point: the highlighter's IdentifierChars, or 33 to 255.
  const TCharSet& IdentifierChars() const;
  // The characters that word-wise movement and deletion treat as part of a word:
  // IdentifierChars minus the word-break set.
  const TCharSet& WordChars() const { return wordChars_; }
  bool IsIdentChar(unsigned char c) const { return IdentifierChars().Contains(c); }
  bool IsWordChar(unsigned char c) const { return wordChars_.Contains(c); }
  // The longest run of IdentifierChars around `pos` as [start, end) byte columns of its line;
  // a point just after a word takes that word. Empty (start == end) when there is none.
  std::pair<int, int> WordAt(TTextPos pos) const;
  // Word-wise movement within the document: the start of the next word (crossing to the next
  // line at a line end), and the start of the word before `pos`.
  TTextPos NextWordStart(TTextPos pos) const;
  TTextPos PrevWordStart(TTextPos pos) const;
  // Recomputes WordChars (after the highlighter's word-break set changed).
  void UpdateWordChars();

  // ---- bracket matching --------------------------------------------------------------------
  // When the byte at `pos` is one of ( ) [ ] { } < >, the position of its partner: forward from
  // an opening bracket, backward from a closing one, counting nested brackets of the same
  // pair. Brackets inside strings and comments (as the highlighter sees them) do not count;
  // without a highlighter every bracket counts.
  std::optional<TTextPos> MatchBracket(int line, int col);

 private:
  void ScanLine(int i);
  // Rescans from line k; never stops on an unchanged state before passing line mustReach.
  int Rescan(int k, int mustReach);
  // The shared reaction of LineAdded, LineInserted and LineRemoved; `touched` is the last
  // line whose text is new.
  TLineRange ReactStructural(int index, int touched, bool removal);
  void NoteDirty(int from, int touched);
  // Collects the counting brackets of one line (byte columns) of either pair character.
  void CollectBrackets(int line, char open, char close, std::vector<int>& out);

  TEditStringList& lines_;
  TCustomHighlighter* highlighter_ = nullptr;
  TCharSet wordChars_;
  long long linesScanned_ = 0;
  int knownCount_ = 0;
  bool deferred_ = false;
  int dirtyFrom_ = INT_MAX;  // lowest line to rescan from (-1: reset and scan from line 0)
  int dirtyTo_ = -1;         // last line that must be rescanned
  std::vector<int> bracketBuf_;
};

}  // namespace quill
