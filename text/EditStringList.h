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

#include "text/SafeFileWriter.h"

namespace quill {

namespace detail {
struct LoadPart;  // a part of a load cut on several threads (text/LineCutting.h)
}  // namespace detail

// Index errors of the store: "Invalid stringlist index %d".
class EEditStringList : public std::out_of_range {
 public:
  explicit EEditStringList(int index);
  int Index() const { return index_; }

 private:
  int index_;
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
  // Out of memory while loading raises std::bad_alloc, as it stands, and leaves the old lines
  // in place while the input is read and while the records of the new lines are reserved.
  // Input whose size is not known beforehand (a pipe, a device, a stream that cannot seek) is
  // refused with std::length_error once it holds more than 2147483647 lines or a line longer
  // than 2147483647 bytes: an endless input (/dev/zero) ends so instead of filling the memory.
  void LoadFile(const std::string& path);
  // The most threads a load may read and cut with: 0 (the default) as many as help, 1 the
  // calling thread alone.
  void SetLoadThreads(int threads) { loadThreads_ = threads < 0 ? 0 : threads; }
  // A load announces its lines to a LineAdded subscriber one at a time, as they are cut (on
  // one thread). Announced at once, the load cuts as it does without a subscriber (a large one
  // on several threads) and then gives one LineAdded, with the index of its first line, for
  // all of them, as AddLines does.
  void SetAnnounceLoadAtOnce(bool atOnce) { announceLoadAtOnce_ = atOnce; }
  void LoadStream(std::istream& stream);
  // Lowers the bound on the lines of input without a known size (tests only).
  static void LimitLoadedLinesForTests(int64_t lines);
  // Loads from a buffer already in memory (what LoadStream does after its one read).
  void LoadBuffer(std::string buffer);
  // Writes every line followed by the format's break through TSafeFileWriter: a failed save
  // leaves the old file as it was (see SafeFileWriter.h for how the file is replaced).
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
  struct LineRec;  // text pointer, length, state
  struct TabInfo;  // expanded length and tab flags
  // Expands the tabs of a text (into out, when given) and returns the expanded length.
  using TabExpander = size_t (*)(std::string_view text, int width, std::string* out);

  void CheckIndex(int index, int limit) const;
  void SetCapacity(int capacity);
  void EnsureObjects();
  void Grow();
  void Measure(int index);
  void EnsureTabs();
  void MarkUnknown(int from, int to);
  void ReleaseText(LineRec& line);
  void ReleaseStorage();
  int AppendOwned(std::string_view text, void* object);
  int64_t PlanLoadInParts(const char* data, size_t size);
  void ClearForLoad(const char* data, size_t size);
  void CutLoaded(char* data, size_t size, TLineBreakFormat& format);
  bool CutLoadedInParts(char* data, size_t size, TLineBreakFormat& format);

  LineRec* lines_ = nullptr;
  // Two arrays beside the records, one entry per record, each made only once it is needed:
  // the attached objects (once a line gets one; most stores never hold any) and the cached
  // expanded lengths with the tab flags (once tabs are expanded or lengths measured; a store
  // that only loads and saves never needs them). Without them a line costs 16 bytes.
  void** objects_ = nullptr;
  TabInfo* tabs_ = nullptr;
  int count_ = 0;
  int capacity_ = 0;
  TLineBreakFormat format_ = TLineBreakFormat::CrLf;
  int tabWidth_ = 8;
  int longestIndex_ = -1;
  int updateDepth_ = 0;
  int loadThreads_ = 0;
  bool announceLoadAtOnce_ = false;
  TabExpander expander_;
  // The buffer of the last load: loaded lines point into it until they are changed.
  std::string adoptedText_;                  // handed over to LoadBuffer
  char* loadBlock_ = nullptr;                // read by LoadFile / LoadStream
  std::vector<detail::LoadPart> loadParts_;  // what ClearForLoad counted, for CutLoadedInParts
};

}  // namespace quill
