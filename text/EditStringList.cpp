// The document's line store: its records, their changes, loading (cutting the buffer that
// text/TextFileReading reads with the breaks text/LineCutting finds) and saving.
//
// Memory layout: one contiguous array of 16-byte line records (text, length, scanner state).
// The cached expanded lengths with their tab flags, and the attached objects, live in arrays
// of their own beside it, each made only once something needs it. A loaded file is read into
// one buffer that is cut in place: every break byte is overwritten with a NUL and the records
// of the loaded lines point into that buffer, so loading allocates nothing per line. A line
// that is changed afterwards gets a block of its own (length + 1 bytes, NUL-terminated). The
// buffer is released with the last load's lines (ClearLines, the next load, destruction).

#include "text/EditStringList.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <istream>
#include <new>
#include <ostream>
#include <utility>
#include <vector>

#include "text/LineCutting.h"
#include "text/SystemResources.h"
#include "text/TabExpansion.h"
#include "text/TextFileReading.h"

namespace quill {

using detail::BreakEnd;
using detail::BreakFinder;
using detail::BreakOf;
using detail::CountBreakBytes;
using detail::FdCloser;
using detail::FormatOf;
using detail::kMaxLineLength;
using detail::LoadedBytes;
using detail::ReadFd;
using detail::ReadStream;
using detail::ThrowCannotOpen;

namespace {
constexpr uint32_t kNewLineState = 0xFFFFFFFFu;  // -1: not scanned yet
// Lengths stay below 2^31, so the top bit of a record's size tells whether the text is owned.
constexpr uint32_t kOwnedBit = 0x80000000u;
}  // namespace

struct TEditStringList::LineRec {
  const char* text;  // NUL-terminated; nullptr for an empty line
  uint32_t size;     // bytes of text without the NUL, | kOwnedBit when text is a malloc block
                     // of this line (else it lies in the load buffer, or is none)
  uint32_t state;    // scanner state at the start of the line

  uint32_t Length() const { return size & ~kOwnedBit; }
  bool Owned() const { return (size & kOwnedBit) != 0; }
  void SetText(const char* at, size_t length, bool owned) {
    text = at;
    size = static_cast<uint32_t>(length) | (owned ? kOwnedBit : 0);
  }
  // A line of a loaded buffer, pointing into it: not scanned (and, as every new line, its
  // expanded length not measured).
  void SetLoaded(const char* at, size_t length) {
    SetText(at, length, false);
    state = kNewLineState;
  }
};

struct TEditStringList::TabInfo {
  int32_t expandedLength;  // valid while kLengthUnknown is clear
  uint8_t flags;           // kHasTabs / kNoTabs / kLengthUnknown
};

namespace {

const char kEmptyText[1] = {'\0'};

std::string IndexMessage(int index) {
  return "Invalid stringlist index " + std::to_string(index);
}

[[noreturn]] void ThrowWriteError() {
  throw EStreamError("Stream write error");
}

void CheckLineLength(size_t length) {
  if (length > kMaxLineLength) throw std::length_error("line too long for the line store");
}

int32_t ClampLength(size_t length) {
  return length > kMaxLineLength ? INT32_MAX : static_cast<int32_t>(length);
}

// A line's own storage: length + 1 bytes with the trailing NUL. Empty text needs none.
OwnedBlock CopyText(std::string_view text) {
  CheckLineLength(text.size());
  if (text.empty()) return OwnedBlock();
  char* p = static_cast<char*>(std::malloc(text.size() + 1));
  if (!p) throw std::bad_alloc();
  std::memcpy(p, text.data(), text.size());
  p[text.size()] = '\0';
  return OwnedBlock(p);
}

// --- change bracket --------------------------------------------------------------------------

// Every changing operation runs inside its own bracket; the bracket is closed on every path so
// the editor's deferred repaint is never left pending.
class ChangeBracket {
 public:
  explicit ChangeBracket(TEditStringList& store)
      : store_(store), exceptions_(std::uncaught_exceptions()) {
    store_.BeginChange();
  }
  ChangeBracket(const ChangeBracket&) = delete;
  ChangeBracket& operator=(const ChangeBracket&) = delete;
  ~ChangeBracket() noexcept(false) {
    if (closed_) return;
    if (std::uncaught_exceptions() > exceptions_) {
      try {
        store_.EndChange();
      } catch (...) {
        // Already unwinding: the first error is the one the caller sees.
      }
    } else {
      store_.EndChange();
    }
  }
  void Close() {
    closed_ = true;
    store_.EndChange();
  }

 private:
  TEditStringList& store_;
  int exceptions_;
  bool closed_ = false;
};

// --- writing ---------------------------------------------------------------------------------

constexpr size_t kWriteBuffer = 16384;

// Writes every line followed by the break through one buffer of 16384 bytes, which grows to
// hold a line and its break when one does not fit. flush(data, size) returns false on a
// short write.
template <typename Flush>
void WriteLines(const TEditStringList& store, Flush&& flush) {
  const std::string_view brk = BreakOf(store.Format());
  std::unique_ptr<char[]> buffer(new char[kWriteBuffer]);
  size_t capacity = kWriteBuffer;
  size_t used = 0;
  for (int i = 0, n = store.LineCount(); i < n; ++i) {
    std::string_view text = store.LineView(i);
    size_t need = text.size() + brk.size();
    if (used + need > capacity) {
      if (used > 0 && !flush(buffer.get(), used)) ThrowWriteError();
      used = 0;
      if (need > capacity) {
        buffer.reset(new char[need]);
        capacity = need;
      }
    }
    std::memcpy(buffer.get() + used, text.data(), text.size());
    std::memcpy(buffer.get() + used + text.size(), brk.data(), brk.size());
    used += need;
  }
  if (used > 0 && !flush(buffer.get(), used)) ThrowWriteError();
}

}  // namespace

// --- exceptions ----------------------------------------------------------------------------

EEditStringList::EEditStringList(int index)
    : std::out_of_range(IndexMessage(index)), index_(index) {}

// --- construction ----------------------------------------------------------------------------

TEditStringList::TEditStringList() : expander_(detail::ExpanderFor(8)) {
  static_assert(sizeof(LineRec) == 16 || sizeof(void*) != 8,
                "every line costs one record: keep it small");
}

TEditStringList::~TEditStringList() {
  for (int i = 0; i < count_; ++i) ReleaseText(lines_[i]);
  ReleaseStorage();
}

// --- internals -------------------------------------------------------------------------------

void TEditStringList::CheckIndex(int index, int limit) const {
  if (index < 0 || index >= limit) throw EEditStringList(index);
}

void TEditStringList::SetCapacity(int capacity) {
  if (capacity == 0) {
    std::free(lines_);
    lines_ = nullptr;
    std::free(objects_);
    objects_ = nullptr;
    std::free(tabs_);
    tabs_ = nullptr;
    capacity_ = 0;
    return;
  }
  // The side arrays never have fewer entries than the record array: they grow first, and a
  // failure to shrink one keeps the larger block.
  auto grow = [capacity](auto*& array) {
    using T = std::remove_reference_t<decltype(*array)>;
    void* grown = std::realloc(array, static_cast<size_t>(capacity) * sizeof(T));
    if (!grown) throw std::bad_alloc();
    array = static_cast<T*>(grown);
  };
  auto shrink = [capacity](auto*& array) {
    using T = std::remove_reference_t<decltype(*array)>;
    if (void* shrunk = std::realloc(array, static_cast<size_t>(capacity) * sizeof(T))) {
      array = static_cast<T*>(shrunk);
    }
  };
  if (capacity > capacity_) {
    if (objects_) grow(objects_);
    if (tabs_) grow(tabs_);
  }
  lines_ = static_cast<LineRec*>(
      ReallocateLarge(lines_, static_cast<size_t>(capacity) * sizeof(LineRec)));
  if (capacity < capacity_) {
    if (objects_) shrink(objects_);
    if (tabs_) shrink(tabs_);
  }
  capacity_ = capacity;
}

void TEditStringList::EnsureTabs() {
  if (tabs_ || capacity_ == 0) return;
  tabs_ = static_cast<TabInfo*>(std::malloc(static_cast<size_t>(capacity_) * sizeof(TabInfo)));
  if (!tabs_) throw std::bad_alloc();
  MarkUnknown(0, count_);
}

void TEditStringList::MarkUnknown(int from, int to) {
  if (!tabs_) return;
  for (int i = from; i < to; ++i) tabs_[i] = TabInfo{-1, kLengthUnknown};
}

void TEditStringList::EnsureObjects() {
  if (objects_ || capacity_ == 0) return;
  objects_ = static_cast<void**>(std::calloc(static_cast<size_t>(capacity_), sizeof(void*)));
  if (!objects_) throw std::bad_alloc();
}

namespace {

// The capacity after one growth step of a full array.
int64_t GrownOnce(int64_t capacity) {
  return std::min<int64_t>(capacity + (capacity <= 64 ? 16 : capacity / 4), INT_MAX);
}

// The records a buffer's lines can need at most (one per break byte, plus the last), rounded
// the way the array grows from empty.
// The capacity that adding `lines` records one by one reaches.
int64_t CapacityFor(int64_t lines) {
  int64_t capacity = 0;
  while (capacity < lines && capacity < INT_MAX) capacity = GrownOnce(capacity);
  return capacity;
}

int64_t LoadCapacity(const char* data, size_t size) {
  return CapacityFor(1 + static_cast<int64_t>(CountBreakBytes(data, size)));
}

struct FreeAny {
  void operator()(void* p) const { std::free(p); }
};

}  // namespace

void TEditStringList::Grow() {
  int64_t capacity = GrownOnce(capacity_);
  if (capacity <= capacity_) throw std::length_error("too many lines for the line store");
  SetCapacity(static_cast<int>(capacity));
}

void TEditStringList::Measure(int index) {
  const LineRec& line = lines_[index];
  TabInfo& tab = tabs_[index];
  const uint32_t length = line.Length();
  if (length == 0) {
    tab.expandedLength = 0;
    tab.flags = kNoTabs;
  } else if (!std::memchr(line.text, '\t', length)) {
    tab.expandedLength = static_cast<int32_t>(length);
    tab.flags = kNoTabs;
  } else {
    tab.expandedLength = ClampLength(expander_({line.text, length}, tabWidth_, nullptr));
    tab.flags = kHasTabs;
  }
}

void TEditStringList::ReleaseText(LineRec& line) {
  if (line.Owned()) std::free(const_cast<char*>(line.text));
  line.SetText(nullptr, 0, false);
}

// Frees the record array and the load buffer; the records' own texts must be released first.
void TEditStringList::ReleaseStorage() {
  SetCapacity(0);
  std::free(loadBlock_);
  loadBlock_ = nullptr;
  std::string().swap(adoptedText_);
}

int TEditStringList::AppendOwned(std::string_view text, void* object) {
  OwnedBlock copy = CopyText(text);
  if (count_ == capacity_) Grow();
  if (object) EnsureObjects();
  if (objects_) objects_[count_] = object;
  MarkUnknown(count_, count_ + 1);
  LineRec& line = lines_[count_];
  const bool owned = copy != nullptr;
  line.SetText(copy.release(), text.size(), owned);
  line.state = kNewLineState;
  return count_++;
}

// The parallel cut (see detail::PlanLoadParts): every part counts its lines while the old
// lines are still there, then every part fills its own run of records. 0 when the buffer is to
// be cut in one pass instead.
int64_t TEditStringList::PlanLoadInParts(const char* data, size_t size) {
  loadParts_ = detail::PlanLoadParts(data, size, loadThreads_);
  int64_t total = 0;
  for (const detail::LoadPart& p : loadParts_) total += p.lines;
  return total;
}

// Fills the records of the parts that ClearForLoad counted, which it reserved. Returns false,
// having changed nothing, where there are no such parts (the plain cut then does the work or
// raises the error).
bool TEditStringList::CutLoadedInParts(char* data, size_t size, TLineBreakFormat& format) {
  std::vector<detail::LoadPart> cut = std::move(loadParts_);
  loadParts_.clear();
  if (cut.empty() || cut.back().end != size) return false;
  int64_t total = 0;
  for (const detail::LoadPart& p : cut) total += p.lines;
  if (int64_t{count_} + total > INT_MAX) return false;
  int64_t capacity = capacity_;
  while (capacity < count_ + total) capacity = GrownOnce(capacity);
  if (capacity > capacity_) SetCapacity(static_cast<int>(capacity));
  detail::CutParts(data, cut, lines_ + count_);
  MarkUnknown(count_, count_ + static_cast<int>(total));
  count_ += static_cast<int>(total);
  bool sawCr = false, sawLf = false;
  for (const detail::LoadPart& p : cut) {
    sawCr = sawCr || p.cr;
    sawLf = sawLf || p.lf;
  }
  format = FormatOf(sawCr, sawLf);
  return true;
}

// Cuts the loaded buffer in place into lines: a line ends at CR, LF or NUL; the break then
// consumes one CR, one LF and one NUL, in that order, if they follow. data[size] is the NUL
// that ends the buffer. Each break byte is overwritten with a NUL that ends the line's text.
void TEditStringList::CutLoaded(char* data, size_t size, TLineBreakFormat& format) {
  const bool notify = LineAdded && !announceLoadAtOnce_;
  const int first = count_;
  auto announceAll = [&] {
    if (LineAdded && count_ > first) LineAdded(first, LineView(first));
  };
  // Without a subscriber to tell line by line, a large buffer is cut by several threads.
  if (!notify && CutLoadedInParts(data, size, format)) {
    announceAll();
    return;
  }
  bool sawCr = false;
  bool sawLf = false;

  // The records of all lines are reserved at once, for at most one line per break byte plus
  // the last, rounded up the way the array grows: growing it step by step would move it some
  // fifty times in a large file. Records past the last line are never touched, so they cost
  // address space only; afterwards the array is cut back (in place) to the capacity that
  // adding the lines one by one reaches.
  // The store is empty here, cleared for the load; ClearForLoad may have reserved the records.
  auto grownTo = [](int64_t count) {
    int64_t capacity = 0;
    while (capacity < count) capacity = GrownOnce(capacity);
    return capacity;
  };
  if (size > 0 && capacity_ == 0) SetCapacity(static_cast<int>(LoadCapacity(data, size)));
  auto settle = [this, &grownTo] {
    const int64_t capacity = grownTo(count_);
    if (capacity != capacity_) SetCapacity(static_cast<int>(capacity));
  };

  BreakFinder breaks(data, 0, size);
  size_t pos = 0;
  while (pos < size) {
    size_t end = breaks.Next(pos);
    CheckLineLength(end - pos);
    const size_t next = BreakEnd(data, end, size, sawCr, sawLf);
    data[end] = '\0';

    if (count_ == capacity_) Grow();
    LineRec& line = lines_[count_];
    line.SetLoaded(data + pos, end - pos);
    MarkUnknown(count_, count_ + 1);
    ++count_;
    if (notify) {
      try {
        LineAdded(count_ - 1, std::string_view(line.text, line.Length()));
      } catch (...) {
        settle();
        throw;
      }
    }
    pos = next;
  }
  settle();
  format = FormatOf(sawCr, sawLf);
  if (!notify) announceAll();
}

// --- line operations -----------------------------------------------------------------------

std::string TEditStringList::GetLine(int index) const {
  return std::string(LineView(index));
}

std::string_view TEditStringList::LineView(int index) const {
  if (index < 0 || index >= count_ || lines_[index].Length() == 0) return {kEmptyText, 0};
  return {lines_[index].text, lines_[index].Length()};
}

int TEditStringList::AddLine(std::string_view text) {
  CheckLineLength(text.size());
  ChangeBracket bracket(*this);
  int index = AppendOwned(text, nullptr);
  longestIndex_ = -1;
  if (LineAdded) LineAdded(index, LineView(index));
  return index;
}

void TEditStringList::InsertLineAt(int index, std::string_view text) {
  CheckIndex(index, count_ + 1);
  OwnedBlock copy = CopyText(text);
  ChangeBracket bracket(*this);
  if (count_ == capacity_) Grow();
  std::memmove(lines_ + index + 1, lines_ + index,
               static_cast<size_t>(count_ - index) * sizeof(LineRec));
  if (objects_) {
    std::memmove(objects_ + index + 1, objects_ + index,
                 static_cast<size_t>(count_ - index) * sizeof(void*));
    objects_[index] = nullptr;
  }
  if (tabs_) {
    std::memmove(tabs_ + index + 1, tabs_ + index,
                 static_cast<size_t>(count_ - index) * sizeof(TabInfo));
    MarkUnknown(index, index + 1);
  }
  LineRec& line = lines_[index];
  const bool owned = copy != nullptr;
  line.SetText(copy.release(), text.size(), owned);
  line.state = kNewLineState;
  ++count_;
  longestIndex_ = -1;
  if (LineInserted) LineInserted(index, LineView(index));
}

void TEditStringList::ReplaceLine(int index, std::string_view text) {
  if (index == count_) {
    AddLine(text);
    return;
  }
  CheckIndex(index, count_);
  // Copied before the old text is released: text may be a view of this very line.
  OwnedBlock copy = CopyText(text);
  ChangeBracket bracket(*this);
  LineRec& line = lines_[index];
  ReleaseText(line);
  const bool owned = copy != nullptr;
  line.SetText(copy.release(), text.size(), owned);
  if (tabs_) tabs_[index].flags = kLengthUnknown;
  longestIndex_ = -1;
  if (LinePut) LinePut(index, LineView(index));
}

void TEditStringList::ReplaceInLine(int index, int col, int count, std::string_view text) {
  CheckIndex(index, count_);
  LineRec& line = lines_[index];
  if (col < 0 || count < 0 || static_cast<size_t>(col) + count > line.Length())
    throw EEditStringList(index);
  const size_t oldLength = line.Length();
  const size_t newLength = oldLength - count + text.size();
  CheckLineLength(newLength);
  // The inserted text may be a view of this very line.
  std::string aliased;
  if (line.text && text.data() >= line.text && text.data() <= line.text + oldLength) {
    aliased.assign(text);
    text = aliased;
  }
  const size_t capacity = line.Owned() ? malloc_usable_size(const_cast<char*>(line.text)) : 0;
  char* p = const_cast<char*>(line.text);
  if (!line.Owned() || newLength + 1 > capacity) {
    // A new block with an eighth to spare, so that a run of keystrokes reallocates rarely.
    const size_t size = newLength + 1 + newLength / 8;
    p = static_cast<char*>(std::malloc(size));
    if (!p) throw std::bad_alloc();
    if (line.text) {
      std::memcpy(p, line.text, static_cast<size_t>(col));
      std::memcpy(p + col + text.size(), line.text + col + count, oldLength - col - count);
    }
  } else if (static_cast<size_t>(count) != text.size()) {
    std::memmove(p + col + text.size(), p + col + count, oldLength - col - count);
  }
  if (!text.empty()) std::memcpy(p + col, text.data(), text.size());
  p[newLength] = '\0';
  ChangeBracket bracket(*this);
  if (p != line.text) ReleaseText(line);
  line.SetText(p, newLength, true);
  if (tabs_) tabs_[index].flags = kLengthUnknown;
  longestIndex_ = -1;
  if (LinePut) LinePut(index, LineView(index));
}

void TEditStringList::RemoveLine(int index) {
  CheckIndex(index, count_);
  RemoveLines(index, 1);
}

void TEditStringList::ClearLines() {
  const bool hadLines = count_ > 0;
  if (!hadLines) {
    ReleaseStorage();
    longestIndex_ = -1;
    return;
  }
  ChangeBracket bracket(*this);
  for (int i = 0; i < count_; ++i) ReleaseText(lines_[i]);
  count_ = 0;
  ReleaseStorage();
  longestIndex_ = -1;
  if (LinesCleared) LinesCleared(*this);
}

void TEditStringList::InsertEmptyLines(int index, int n) {
  if (n <= 0) return;
  CheckIndex(index, count_ + 1);
  if (n > INT_MAX - count_) throw std::length_error("too many lines for the line store");
  ChangeBracket bracket(*this);
  if (count_ + n > capacity_) SetCapacity(count_ + n);
  // Zeroed lines have a known expanded length (0) and no flags: that needs the tab array.
  EnsureTabs();
  std::memmove(lines_ + index + n, lines_ + index,
               static_cast<size_t>(count_ - index) * sizeof(LineRec));
  std::memset(static_cast<void*>(lines_ + index), 0, static_cast<size_t>(n) * sizeof(LineRec));
  if (objects_) {
    std::memmove(objects_ + index + n, objects_ + index,
                 static_cast<size_t>(count_ - index) * sizeof(void*));
    std::memset(static_cast<void*>(objects_ + index), 0, static_cast<size_t>(n) * sizeof(void*));
  }
  std::memmove(tabs_ + index + n, tabs_ + index,
               static_cast<size_t>(count_ - index) * sizeof(TabInfo));
  std::memset(static_cast<void*>(tabs_ + index), 0, static_cast<size_t>(n) * sizeof(TabInfo));
  count_ += n;
  longestIndex_ = -1;
  if (LineAdded) LineAdded(index, std::string_view(kEmptyText, 0));
}

void TEditStringList::RemoveLines(int index, int n) {
  if (n <= 0) return;
  CheckIndex(index, count_ + 1);
  n = std::min(n, count_ - index);
  ChangeBracket bracket(*this);
  for (int i = index; i < index + n; ++i) ReleaseText(lines_[i]);
  if (n > 0 && count_ - index - n > 0) {
    std::memmove(lines_ + index, lines_ + index + n,
                 static_cast<size_t>(count_ - index - n) * sizeof(LineRec));
    if (objects_) {
      std::memmove(objects_ + index, objects_ + index + n,
                   static_cast<size_t>(count_ - index - n) * sizeof(void*));
    }
    if (tabs_) {
      std::memmove(tabs_ + index, tabs_ + index + n,
                   static_cast<size_t>(count_ - index - n) * sizeof(TabInfo));
    }
  }
  count_ -= n;
  longestIndex_ = -1;
  if (LineRemoved) LineRemoved(index);
}

void TEditStringList::SwapLines(int i, int j) {
  CheckIndex(i, count_);
  CheckIndex(j, count_);
  ChangeBracket bracket(*this);
  std::swap(lines_[i], lines_[j]);
  if (objects_) std::swap(objects_[i], objects_[j]);
  if (tabs_) std::swap(tabs_[i], tabs_[j]);
  if (longestIndex_ == i) {
    longestIndex_ = j;
  } else if (longestIndex_ == j) {
    longestIndex_ = i;
  }
}

void TEditStringList::AddLines(const TStrings& list) {
  const int n = list.Count();
  if (n <= 0) return;
  if (n > INT_MAX - count_) throw std::length_error("too many lines for the line store");
  // Another store hands over its attached objects too, and its texts without a copy.
  const auto* store = dynamic_cast<const TEditStringList*>(&list);
  ChangeBracket bracket(*this);
  const int first = count_;
  const int64_t needed = int64_t{count_} + n;
  if (needed > capacity_)
    SetCapacity(static_cast<int>(std::min<int64_t>((needed + 15) / 16 * 16, INT_MAX)));
  for (int k = 0; k < n; ++k) {
    if (store) {
      AppendOwned(store->LineView(k), store->GetLineObject(k));
    } else {
      AppendOwned(list.Get(k), nullptr);
    }
  }
  longestIndex_ = -1;
  if (LineAdded) LineAdded(first, std::string_view(kEmptyText, 0));
}

void* TEditStringList::GetLineObject(int index) const {
  if (index < 0 || index >= count_) return nullptr;
  return objects_ ? objects_[index] : nullptr;
}

void TEditStringList::SetLineObject(int index, void* object) {
  CheckIndex(index, count_);
  if (!object && !objects_) return;
  EnsureObjects();
  objects_[index] = object;
}

uint32_t TEditStringList::GetLineState(int index) const {
  if (index < 0 || index >= count_) return 0;
  return lines_[index].state;
}

void TEditStringList::SetLineState(int index, uint32_t state) {
  CheckIndex(index, count_);
  lines_[index].state = state;
}

std::string TEditStringList::GetExpandedLine(int index) {
  if (index < 0 || index >= count_) return {};
  EnsureTabs();
  TabInfo& tab = tabs_[index];
  std::string_view text = LineView(index);
  if (tab.flags & kNoTabs) return std::string(text);
  if (text.empty() || !std::memchr(text.data(), '\t', text.size())) {
    tab.expandedLength = ClampLength(text.size());
    tab.flags = kNoTabs;
    return std::string(text);
  }
  std::string expanded;
  expanded.reserve(text.size() + 16);
  tab.expandedLength = ClampLength(expander_(text, tabWidth_, &expanded));
  tab.flags = kHasTabs;
  return expanded;
}

int TEditStringList::LongestLineIndex() {
  if (longestIndex_ < 0 && count_ > 0) {
    EnsureTabs();
    int32_t longest = 0;
    for (int i = 0; i < count_; ++i) {
      if (tabs_[i].flags & kLengthUnknown) Measure(i);
      if (tabs_[i].expandedLength > longest) {
        longest = tabs_[i].expandedLength;
        longestIndex_ = i;
      }
    }
  }
  return longestIndex_;
}

int TEditStringList::LongestLineLength() {
  int index = LongestLineIndex();
  return index < 0 ? 0 : tabs_[index].expandedLength;
}

uint8_t TEditStringList::LineFlags(int index) const {
  if (index < 0 || index >= count_) return 0;
  return tabs_ ? tabs_[index].flags : kLengthUnknown;
}

void TEditStringList::BeginChange() {
  if (++updateDepth_ == 1 && LinesChanging) {
    try {
      LinesChanging(*this);
    } catch (...) {
      --updateDepth_;
      throw;
    }
  }
}

void TEditStringList::EndChange() {
  if (updateDepth_ == 0) return;  // an unbalanced close must not wrap the depth
  if (--updateDepth_ == 0 && LinesChanged) LinesChanged(*this);
}

void TEditStringList::SetTabWidth(int width) {
  if (width == tabWidth_) return;
  tabWidth_ = width;
  expander_ = detail::ExpanderFor(width);
  longestIndex_ = -1;
  for (int i = 0; tabs_ && i < count_; ++i) {
    tabs_[i].flags = static_cast<uint8_t>((tabs_[i].flags & ~kNoTabs) | kLengthUnknown);
  }
}

// --- files -----------------------------------------------------------------------------------

void TEditStringList::LimitLoadedLinesForTests(int64_t lines) {
  detail::SetMaxLoadLines(lines);
}

// Every load reserves the records of its lines before the old lines go, so that running out
// of memory leaves them in place: a cut in one pass (a load that announces every line as it
// is cut, and any small one) for at most a line per break byte, a cut on several threads
// for the lines it has counted.
void TEditStringList::ClearForLoad(const char* data, size_t size) {
  std::unique_ptr<void, FreeAny> fresh;
  int64_t capacity = 0;
  loadParts_.clear();
  if (size > 0) {
    const int64_t counted = LineAdded && !announceLoadAtOnce_ ? 0 : PlanLoadInParts(data, size);
    capacity = counted > 0 ? CapacityFor(counted) : LoadCapacity(data, size);
    fresh.reset(ReallocateLarge(nullptr, static_cast<size_t>(capacity) * sizeof(LineRec)));
  }
  ClearLines();
  if (fresh && !lines_) {
    lines_ = static_cast<LineRec*>(fresh.release());
    capacity_ = static_cast<int>(capacity);
  }
}

void TEditStringList::LoadFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) ThrowCannotOpen(path, errno);
  FdCloser closer(fd);
  struct stat st;
  if (::fstat(fd, &st) != 0) ThrowCannotOpen(path, errno);
  if (S_ISDIR(st.st_mode)) ThrowCannotOpen(path, EISDIR);

  ChangeBracket bracket(*this);
  LoadedBytes bytes = ReadFd(fd, st, loadThreads_);
  ClearForLoad(bytes.block.get(), bytes.size);
  loadBlock_ = bytes.block.release();
  TLineBreakFormat format = format_;
  CutLoaded(loadBlock_, bytes.size, format);
  bracket.Close();
  format_ = format;
}

void TEditStringList::LoadStream(std::istream& stream) {
  ChangeBracket bracket(*this);
  LoadedBytes bytes = ReadStream(stream);
  ClearForLoad(bytes.block.get(), bytes.size);
  loadBlock_ = bytes.block.release();
  TLineBreakFormat format = format_;
  CutLoaded(loadBlock_, bytes.size, format);
  bracket.Close();
  format_ = format;
}

void TEditStringList::LoadBuffer(std::string buffer) {
  ChangeBracket bracket(*this);
  ClearForLoad(buffer.data(), buffer.size());
  // Moved in first: the lines point into the member's storage, which never moves again.
  adoptedText_ = std::move(buffer);
  TLineBreakFormat format = format_;
  CutLoaded(adoptedText_.data(), adoptedText_.size(), format);
  bracket.Close();
  format_ = format;
}

std::string TEditStringList::SaveToString() const {
  const std::string_view brk = BreakOf(format_);
  size_t total = 0;
  for (int i = 0; i < count_; ++i) total += lines_[i].Length() + brk.size();
  std::string bytes(total, '\0');
  char* out = bytes.data();
  for (int i = 0; i < count_; ++i) {
    std::string_view text = LineView(i);
    std::memcpy(out, text.data(), text.size());
    out += text.size();
    std::memcpy(out, brk.data(), brk.size());
    out += brk.size();
  }
  return bytes;
}

void TEditStringList::SaveStream(std::ostream& stream) const {
  const std::string bytes = SaveToString();
  stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!stream) ThrowWriteError();
}

void TEditStringList::SaveToSink(TByteSink& sink) const {
  WriteLines(*this,
             [&sink](const char* data, size_t size) { return sink.Write(data, size) == size; });
}

// The new text reaches the file only once every byte of it is on disk (see TSafeFileWriter).
void TEditStringList::SaveFile(const std::string& path) const {
  TSafeFileWriter file(path);
  WriteLines(*this, [&file](const char* data, size_t size) {
    file.Write(data, size);
    return true;
  });
  file.Commit();
}

}  // namespace quill
