// The document's line store: lines as bytes, the scanner state at the start of every line,
// cached tab-expanded lengths, the seven change notifications, and the text-file format.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quill {

// Index errors of the store: "Invalid stringlist index %d".
class EEditStringList : public std::out_of_range {
 public:
  explicit EEditStringList(int index);
  int Index() const { return index_; }

 private:
  int index_;
};

// A platform stream error: "Cannot open file "%s". %s", "Cannot create file "%s". %s",
// "Stream write error", "Stream read error".
class EStreamError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class TLineBreakFormat : int { CrLf = 0, Lf = 1, Cr = 2 };

// The generic read-only count-and-get view of a list of lines (what the print job reads).
class TStrings {
 public:
  virtual ~TStrings() = default;
  virtual int Count() const = 0;
  virtual std::string Get(int index) const = 0;
};

// A byte sink for SaveStream; Write returns the number of bytes taken (short = failure).
class TByteSink {
 public:
  virtual ~TByteSink() = default;
  virtual size_t Write(const char* data, size_t size) = 0;
};

// Appends `text` with its tabs expanded exactly as the store expands its lines: with a tab
// width of 1 or less each tab becomes a space, otherwise the run of tab characters that
// reaches the next multiple of the width.
void AppendExpandedTabs(std::string_view text, int tabWidth, std::string& out);

class TEditStringList : public TStrings {
 public:
  // Tab flags of a line record.
  static constexpr uint8_t kHasTabs = 1;
  static constexpr uint8_t kNoTabs = 2;
  static constexpr uint8_t kLengthUnknown = 4;

  TEditStringList();
  ~TEditStringList() override;
  TEditStringList(const TEditStringList&) = delete;
  TEditStringList& operator=(const TEditStringList&) = delete;

  // --- line operations -------------------------------------------------------------------
  int LineCount() const { return count_; }
  // The line's text; empty outside 0..count-1.
  std::string GetLine(int index) const;
  // The line's text without a copy. The view stays valid until the line is changed or
  // removed, and the byte just past its end is always a NUL, so scanners may read one
  // byte beyond the text. Empty (and NUL-terminated) outside 0..count-1.
  std::string_view LineView(int index) const;
  int AddLine(std::string_view text);
  void InsertLineAt(int index, std::string_view text);
  void ReplaceLine(int index, std::string_view text);
  // Replaces `count` bytes at byte `col` of a line with `text` in place: only the bytes after
  // the edit move (a line's own storage grows with room to spare, so typing does not copy the
  // line). 0 <= col <= col + count <= length. Notifies and marks the line as ReplaceLine does.
  void ReplaceInLine(int index, int col, int count, std::string_view text);
  void RemoveLine(int index);
  void ClearLines();
  void InsertEmptyLines(int index, int n);
  void RemoveLines(int index, int n);
  void SwapLines(int i, int j);
  void AddLines(const TStrings& list);
  void* GetLineObject(int index) const;
  void SetLineObject(int index, void* object);
  uint32_t GetLineState(int index) const;
  void SetLineState(int index, uint32_t state);
  std::string GetExpandedLine(int index);
  int LongestLineLength();
  // Index of the longest line (computing it if needed), -1 when no line is longer than 0.
  int LongestLineIndex();
  uint8_t LineFlags(int index) const;  // tab flags, for tests and the view
  int Capacity() const { return capacity_; }

  void BeginChange();
  void EndChange();
  int UpdateDepth() const { return updateDepth_; }

  // --- files -----------------------------------------------------------------------------
  void LoadFile(const std::string& path);
  void LoadStream(std::istream& stream);
  // Loads from a buffer already in memory (what LoadStream does after its one read).
  void LoadBuffer(std::string buffer);
  // Writes every line followed by the format's break. The target is replaced atomically:
  // a temporary file in the same directory is written, flushed, synced and renamed over
  // the target; on failure the old file is untouched and the temporary file is removed.
  void SaveFile(const std::string& path) const;
  void SaveStream(std::ostream& stream) const;
  void SaveToSink(TByteSink& sink) const;
  // The exact bytes that a save writes.
  std::string SaveToString() const;

  TLineBreakFormat Format() const { return format_; }
  void SetFormat(TLineBreakFormat format) { format_ = format; }
  int TabWidth() const { return tabWidth_; }
  void SetTabWidth(int width);

  // --- TStrings --------------------------------------------------------------------------
  int Count() const override { return count_; }
  std::string Get(int index) const override { return GetLine(index); }

  // --- notifications (single subscriber each) --------------------------------------------
  std::function<void(TEditStringList&)> LinesChanging;
  std::function<void(TEditStringList&)> LinesChanged;
  std::function<void(int index, std::string_view text)> LineAdded;
  std::function<void(int index, std::string_view text)> LineInserted;
  std::function<void(int index, std::string_view text)> LinePut;
  std::function<void(int index)> LineRemoved;
  std::function<void(TEditStringList&)> LinesCleared;

 private:
  struct LineRec;  // text pointer/length, object, state, expanded length, flags
  // Expands the tabs of a text (into out, when given) and returns the expanded length.
  using TabExpander = size_t (*)(std::string_view text, int width, std::string* out);

  void CheckIndex(int index, int limit) const;
  void SetCapacity(int capacity);
  void Grow();
  void Measure(LineRec& line);
  void ReleaseText(LineRec& line);
  void ReleaseStorage();
  int AppendOwned(std::string_view text, void* object);
  void CutLoaded(char* data, size_t size, TLineBreakFormat& format);
  bool CutLoadedInParts(char* data, size_t size, TLineBreakFormat& format);

  LineRec* lines_ = nullptr;
  int count_ = 0;
  int capacity_ = 0;
  TLineBreakFormat format_ = TLineBreakFormat::CrLf;
  int tabWidth_ = 8;
  int longestIndex_ = -1;
  int updateDepth_ = 0;
  TabExpander expander_;
  // The buffer of the last load: loaded lines point into it until they are changed.
  std::string adoptedText_;    // handed over to LoadBuffer
  char* loadBlock_ = nullptr;  // read by LoadFile / LoadStream
};

}  // namespace quill
