// The editor's side of highlighting: which lines are scanned and when, the scanner state kept
// with every line of the store, word boundaries and bracket matching.
//
// The state stored with line i is the highlighter's state at the START of line i; line 0 gets
// the start state. After an edit only the edited line is rescanned, and then every following
// line whose starting state actually changes, so typing inside a comment costs one line.
#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "highlight/EditHighlighter.h"
#include "text/EditStringList.h"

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

  // A highlighter of the same class and settings as `h`, for a thread of its own. With one
  // set, a scan of every line of a large document (a file opened, another highlighter) runs
  // on several threads.
  using TCloner = std::function<std::unique_ptr<TCustomHighlighter>(const TCustomHighlighter&)>;
  void SetCloner(TCloner cloner) { cloner_ = std::move(cloner); }
  // Threads for that scan; 0 (the default) means one per processor, 1 none besides the caller.
  void SetScanThreads(int n) { scanThreads_ = n; }
  static constexpr int kParallelLines = 20000;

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
  // that a change of many lines (lines appended one by one, a file opened) scans every line once.
  void BeginDeferred();
  TLineRange EndDeferred();
  // As EndDeferred; when it scans every line on threads, it hands each line once to
  // `alongside` as ScanLineStatesParallel does, and sets `visited`. Otherwise `alongside` is
  // not called and `visited` is false.
  using TLineRunVisitor = std::function<void(int first, int last)>;
  TLineRange EndDeferred(const TLineRunVisitor& alongside, bool& visited);
  bool Deferred() const { return deferred_; }

  // ---- long lines: scan points ------------------------------------------------------------
  // A line of at least kMinLength bytes keeps a scan point every kSpacing bytes or so, so that
  // painting starts near the visible columns and an edit rescans from just before it until
  // the new scan meets the old one again. Tests and the fuzzer use small values.
  struct TPointSettings {
    int minLength = 64 * 1024;
    int spacing = 16 * 1024;
    // A point this far before an edit is taken as unaffected by it: no scanner looks so far
    // ahead to end a token.
    int margin = 4 * 1024;
  };
  void SetPointSettings(TPointSettings s);
  TPointSettings PointSettings() const { return pointSettings_; }
  // Told just before the store reports the put: `removed` bytes at `col` of `line` became
  // `inserted` bytes.
  void NoteLineEdit(int line, int col, int removed, int inserted);
  // Makes the current token of the highlighter the first token of `line` that ends after
  // byte `pos`... or an earlier one: the scan resumes at the last point at or before `pos`, or
  // starts at the line's start. `text` is the line's raw text; false when no highlighter.
  bool StartLineNear(int line, std::string_view text, int pos);
  // The scan points of a line (empty when it keeps none), for tests and the fuzzer.
  const std::vector<TCustomHighlighter::TScanPoint>* PointsOf(int line) const;

  // A token of a long line at least `spacing` bytes long (a huge comment or string), recorded
  // by the scan so that painting inside it needs no scan of it: a point follows its end
  // unless the line ends there.
  struct TLongToken {
    int start = 0, end = 0;
    THighlighterAttributes* attribute = nullptr;
  };
  struct TLinePoints {
    int line = 0;
    std::vector<TCustomHighlighter::TScanPoint> points;
    std::vector<TLongToken> tokens;
  };
  // The points and long tokens of a long line, which is scanned first when it has none yet;
  // nullptr for a short line or without a highlighter.
  const TLinePoints* LongLineScan(int line);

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

  using TScanPoint = TCustomHighlighter::TScanPoint;
  struct TLineEdit {
    int line = -1;
    int col = 0, removed = 0, inserted = 0;
    bool put = false;  // the put it announced has come
  };
  bool IsLong(int line) const {
    return static_cast<int>(lines_.LineView(line).size()) >= pointSettings_.minLength;
  }
  TLinePoints* FindPoints(int line);
  void DropPoints(int line);
  void ShiftPoints(int from, int delta);
  void ForgetEdit();
  // Scans a long line from its start, recording its points.
  void ScanLongLine(int i, TLinePoints& out);
  // The current token has just been scanned: records it when it is long.
  void NoteLongToken(std::vector<TLongToken>& out);
  // Rescans the edited line from a point before the edit; true when the scan met the old one
  // again, so that the state at the line's end has not changed.
  bool RescanEditedLine(int k);
  // The announced edit of line k has been put: rescans it and what follows; the last line
  // scanned.
  int RescanEdited(int k);
  // Lines inserted (delta > 0) or removed (delta < 0) at `index`.
  void LinesMoved(int index, int delta);
  int RescanAfter(int k, int mustReach);

  TEditStringList& lines_;
  TCustomHighlighter* highlighter_ = nullptr;
  TPointSettings pointSettings_;
  TCloner cloner_;
  int scanThreads_ = 0;
  // Scans every line on several threads when the document is large enough and a cloner is
  // set; false when it did not (the caller scans on one thread).
  bool ScanAllOnThreads(const TLineRunVisitor& alongside = {});
  std::vector<TLinePoints> linePoints_;
  std::vector<TScanPoint> newPoints_;
  std::vector<TLongToken> newTokens_;
  TLineEdit edit_;
  TCharSet wordChars_;
  long long linesScanned_ = 0;
  int knownCount_ = 0;
  bool deferred_ = false;
  int dirtyFrom_ = INT_MAX;  // lowest line to rescan from (-1: reset and scan from line 0)
  int dirtyTo_ = -1;         // last line that must be rescanned
  std::vector<int> bracketBuf_;
};

}  // namespace quill
