// The document's line store and the text-file reader and writer.
//
// Memory layout: one contiguous array of 16-byte line records (text, length, scanner state).
// The cached expanded lengths with their tab flags, and the attached objects, live in arrays
// of their own beside it, each made only once something needs it. A loaded file is read into
// one buffer that is cut in place: every break byte is overwritten with a NUL and the records
// of the loaded lines point into that buffer, so loading allocates nothing per line. A line
// that is changed afterwards gets a block of its own (length + 1 bytes, NUL-terminated). The
// buffer is released with the last load's lines (ClearLines, the next load, destruction).

#include "text/EditTextBuffer.h"

#include <fcntl.h>
#include <malloc.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <istream>
#include <new>
#include <ostream>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "text/SystemResources.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quill {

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
// Line lengths and expanded lengths are published as int.
constexpr size_t kMaxLineLength = INT32_MAX;
// The most lines a load of input without a known size may bring (lowered only by tests).
int64_t g_maxLoadLines = INT_MAX;
int64_t MaxLoadLines() {
  return g_maxLoadLines;
}

std::string IndexMessage(int index) {
  return "Invalid stringlist index " + std::to_string(index);
}

[[noreturn]] void ThrowCannotOpen(const std::string& path, int error) {
  throw EStreamError("Cannot open file \"" + path + "\". " + std::strerror(error));
}

[[noreturn]] void ThrowWriteError() {
  throw EStreamError("Stream write error");
}
[[noreturn]] void ThrowReadError() {
  throw EStreamError("Stream read error");
}

void CheckLineLength(size_t length) {
  if (length > kMaxLineLength) throw std::length_error("line too long for the line store");
}

int32_t ClampLength(size_t length) {
  return length > kMaxLineLength ? INT32_MAX : static_cast<int32_t>(length);
}

// Large blocks (a loaded file, the record array of a large document) are backed by huge pages
// where the system offers them on request: a 100 MB file then costs a few dozen page faults
// instead of some 25 000, which is most of the time a load would otherwise take.
void* Reallocate(void* old, size_t size) {
  return ReallocateLarge(old, size);
}

struct FreeDeleter {
  void operator()(char* p) const { std::free(p); }
};
using Block = std::unique_ptr<char, FreeDeleter>;

// A line's own storage: length + 1 bytes with the trailing NUL. Empty text needs none.
Block CopyText(std::string_view text) {
  CheckLineLength(text.size());
  if (text.empty()) return Block();
  char* p = static_cast<char*>(std::malloc(text.size() + 1));
  if (!p) throw std::bad_alloc();
  std::memcpy(p, text.data(), text.size());
  p[text.size()] = '\0';
  return Block(p);
}

std::string_view BreakOf(TLineBreakFormat format) {
  switch (format) {
    case TLineBreakFormat::Lf:
      return "\n";
    case TLineBreakFormat::Cr:
      return "\r";
    case TLineBreakFormat::CrLf:
      break;
  }
  return "\r\n";
}

// --- tab expanders ---------------------------------------------------------------------------
// Each returns the expanded length and, when out is given, appends the expanded text to it.

// Tab width 1 or less: a tab is one space.
size_t ExpandToSpaces(std::string_view text, int, std::string* out) {
  if (out) {
    size_t start = out->size();
    out->append(text);
    std::replace(out->begin() + static_cast<std::ptrdiff_t>(start), out->end(), '\t', ' ');
  }
  return text.size();
}

// A tab becomes the run of tab characters that reaches the next tab stop, so the expanded
// line has the display width and a scanner still sees tabs as white space.
template <bool kPowerOfTwo>
size_t ExpandToStops(std::string_view text, int width, std::string* out) {
  const size_t w = static_cast<size_t>(width);
  size_t column = 0;
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    // The text up to the next tab goes as it is, in one piece.
    const char* tab = static_cast<const char*>(std::memchr(p, '\t', static_cast<size_t>(end - p)));
    const char* stop = tab ? tab : end;
    if (out) out->append(p, static_cast<size_t>(stop - p));
    column += static_cast<size_t>(stop - p);
    if (!tab) break;
    size_t run = kPowerOfTwo ? w - (column & (w - 1)) : w - column % w;
    if (out) out->append(run, '\t');
    column += run;
    p = tab + 1;
  }
  return column;
}

using Expander = size_t (*)(std::string_view text, int width, std::string* out);

Expander ExpanderFor(int width) {
  if (width <= 1) return &ExpandToSpaces;
  if ((width & (width - 1)) == 0) return &ExpandToStops<true>;
  return &ExpandToStops<false>;
}

// --- line breaks -----------------------------------------------------------------------------

inline bool IsBreakByte(char c) {
  return c == '\r' || c == '\n' || c == '\0';
}

// Finds the break bytes (CR, LF, NUL) of a buffer 64 bytes at a time: one bit mask per block,
// so the lines of a block cost a bit scan each instead of a fresh search. Blocks are counted
// from `begin` and nothing outside [begin, end) is read, so threads may cut neighbouring
// parts of one buffer.
class BreakFinder {
 public:
  BreakFinder(const char* data, size_t begin, size_t end)
      : data_(data), begin_(begin), size_(end) {}

  // The first break byte at or after pos, or the end. Positions must not decrease between
  // calls.
  size_t Next(size_t pos) {
    while (pos < size_) {
      const size_t base = begin_ + ((pos - begin_) & ~size_t{63});
      if (base != base_) Load(base);
      const uint64_t mask = mask_ & (~uint64_t{0} << (pos - base));
      if (mask) return base + static_cast<size_t>(__builtin_ctzll(mask));
      pos = base + 64;
    }
    return size_;
  }

 private:
  void Load(size_t base) {
    base_ = base;
    mask_ = 0;
    if (base + 64 <= size_) {
#if defined(__SSE2__)
      const __m128i cr = _mm_set1_epi8('\r');
      const __m128i lf = _mm_set1_epi8('\n');
      const __m128i nul = _mm_setzero_si128();
      for (int part = 0; part < 4; ++part) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data_ + base + 16 * part));
        __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)),
                                   _mm_cmpeq_epi8(v, nul));
        mask_ |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(hit))} << (16 * part);
      }
      return;
#endif
    }
    const size_t end = std::min(base + 64, size_);
    for (size_t i = base; i < end; ++i) {
      if (IsBreakByte(data_[i])) mask_ |= uint64_t{1} << (i - base);
    }
  }

  const char* data_;
  size_t begin_;
  size_t size_;
  size_t base_ = SIZE_MAX;
  uint64_t mask_ = 0;
};

// Large loads are read and cut by several threads, each on a part of its own: page faults and
// copying then no longer queue behind one processor. Parts are at least 1 MB.
constexpr size_t kParallelPart = size_t{1} << 20;

// `limit`: the most threads the store may use (0: as many as help).
int LoadThreads(size_t size, int limit) {
  if (size < 2 * kParallelPart || limit == 1) return 1;
  size_t most = limit > 0 ? static_cast<size_t>(limit) : size_t{8};
  return static_cast<int>(
      std::min({static_cast<size_t>(AvailableProcessors()), most, size / kParallelPart}));
}

// Runs part(0) .. part(n - 1) at the same time: the first on the calling thread, the others on
// threads of their own (or on the calling thread after it, when a thread cannot be started).
// `part` must not throw.
template <typename Part>
void RunParts(int n, const Part& part) {
  std::vector<std::thread> threads;
  std::vector<int> left;
  threads.reserve(static_cast<size_t>(n));
  for (int i = 1; i < n; ++i) {
    try {
      threads.emplace_back([&part, i] { part(i); });
    } catch (const std::system_error&) {
      left.push_back(i);
    }
  }
  part(0);
  for (int i : left) part(i);
  for (auto& t : threads) t.join();
}

// The number of CR, LF and NUL bytes: every line of a loaded buffer but the last ends at one.
size_t CountBreakBytes(const char* data, size_t size) {
  size_t count = 0;
  size_t pos = 0;
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i nul = _mm_setzero_si128();
  while (pos + 16 <= size) {
    // Byte counters: a hit is -1, subtracted; summed before any of them can wrap.
    __m128i counters = _mm_setzero_si128();
    for (int round = 0; round < 255 && pos + 16 <= size; ++round, pos += 16) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos));
      __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)),
                                 _mm_cmpeq_epi8(v, nul));
      counters = _mm_sub_epi8(counters, hit);
    }
    __m128i sums = _mm_sad_epu8(counters, nul);
    count += static_cast<size_t>(_mm_cvtsi128_si32(sums)) +
             static_cast<size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
  }
#endif
  for (; pos < size; ++pos) count += IsBreakByte(data[pos]);
  return count;
}

// The end of the line break that starts at `end`, below `limit`: a CR, then an LF, then one
// NUL, each where it stands in that order. Notes the CR and the LF.
size_t BreakEnd(const char* data, size_t end, size_t limit, bool& sawCr, bool& sawLf) {
  size_t next = end;
  if (next < limit && data[next] == '\r') {
    sawCr = true;
    ++next;
  }
  if (next < limit && data[next] == '\n') {
    sawLf = true;
    ++next;
  }
  if (next < limit && data[next] == '\0') ++next;
  return next;
}

// The format of a loaded text: CR or LF alone where only that was seen, else CR LF.
TLineBreakFormat FormatOf(bool sawCr, bool sawLf) {
  if (sawCr && !sawLf) return TLineBreakFormat::Cr;
  if (sawLf && !sawCr) return TLineBreakFormat::Lf;
  return TLineBreakFormat::CrLf;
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

// --- reading ---------------------------------------------------------------------------------

// A loaded buffer: size bytes of text followed by one NUL.
struct LoadedBytes {
  Block block;
  size_t size = 0;
};

void Reserve(LoadedBytes& bytes, size_t capacity) {
  char* p = static_cast<char*>(Reallocate(bytes.block.get(), capacity));
  bytes.block.release();
  bytes.block.reset(p);
}

// Shrinks to size + 1 and writes the trailing NUL.
void Finish(LoadedBytes& bytes, size_t capacity) {
  if (capacity != bytes.size + 1) Reserve(bytes, bytes.size + 1);
  bytes.block.get()[bytes.size] = '\0';
}

constexpr size_t kReadChunk = 1 << 16;

// Input that arrives without a size known beforehand (a pipe, a device, a stream that cannot
// seek) may never end: /dev/zero is a line per byte, `yes` a line per two. Such input is
// followed as it is read, cut exactly as CutLoaded will cut it, and refused as soon as it
// holds more lines than the store can index, or a line longer than it can hold, instead of
// growing until memory runs out.
class TInputBound {
 public:
  void Take(const char* data, size_t size) {
    BreakFinder breaks(data, 0, size);
    size_t pos = 0;
    while (pos < size) {
      const size_t end = breaks.Next(pos);
      if (end > pos) {
        if (lines_ == MaxLoadLines()) ThrowTooManyLines();
        length_ += end - pos;
        if (length_ > kMaxLineLength) {
          throw std::length_error("the input has a line longer than " +
                                  std::to_string(kMaxLineLength) +
                                  " bytes, the longest the line store can hold");
        }
        open_ = 0;
      }
      if (end == size) break;
      // A break goes on with one LF after its CR, and one NUL after its CR or LF.
      const char c = data[end];
      if (open_ == 1 && c == '\n') {
        open_ = 2;
      } else if ((open_ == 1 || open_ == 2) && c == '\0') {
        open_ = 3;
      } else {
        if (++lines_ > MaxLoadLines()) ThrowTooManyLines();
        length_ = 0;
        open_ = c == '\r' ? 1 : c == '\n' ? 2 : 3;
      }
      pos = end + 1;
    }
  }

 private:
  [[noreturn]] static void ThrowTooManyLines() {
    throw std::length_error("the input has more than " + std::to_string(MaxLoadLines()) +
                            " lines, the most the line store can index");
  }

  int64_t lines_ = 0;  // lines ended so far
  size_t length_ = 0;  // bytes of the line being read
  int open_ = 0;       // 0: in a line; 1, 2, 3: a break that has taken its CR, LF, NUL
};

// Reads from the start of the stream to its end: one read of the stream's size when it can
// seek, chunks otherwise (and for anything that appears beyond the size seen at first).
LoadedBytes ReadStream(std::istream& stream) {
  LoadedBytes bytes;
  size_t capacity = kReadChunk;
  bool sized = false;
  stream.seekg(0, std::ios::end);
  if (stream) {
    std::streamoff end = stream.tellg();
    stream.seekg(0, std::ios::beg);
    if (stream && end >= 0) {
      capacity = static_cast<size_t>(end) + 1;
      sized = true;
    }
  }
  TInputBound bound;
  if (stream.bad()) ThrowReadError();
  stream.clear();  // an unseekable stream is read on from where it stands
  Reserve(bytes, capacity);
  for (;;) {
    if (bytes.size + 1 == capacity) {
      if (stream.peek() == std::char_traits<char>::eof()) break;
      capacity = capacity + std::max(capacity / 2, kReadChunk);
      Reserve(bytes, capacity);
    }
    stream.read(bytes.block.get() + bytes.size,
                static_cast<std::streamsize>(capacity - 1 - bytes.size));
    if (!sized) bound.Take(bytes.block.get() + bytes.size, static_cast<size_t>(stream.gcount()));
    bytes.size += static_cast<size_t>(stream.gcount());
    if (stream.bad()) ThrowReadError();
    if (!stream) break;  // end of the stream
  }
  if (stream.bad()) ThrowReadError();
  Finish(bytes, capacity);
  return bytes;
}

// Reads bytes [0, size) of a regular file in `parts` ranges at once. False when a range comes
// up short (the file shrank, or a read failed): the caller then reads it from the start, and
// meets the failure there.
bool ReadInParts(int fd, char* block, size_t size, int parts) {
  const size_t part =
      ((size + static_cast<size_t>(parts) - 1) / static_cast<size_t>(parts) + 65535) &
      ~size_t{65535};
  std::atomic<bool> whole{true};
  RunParts(parts, [&](int i) {
    size_t at = static_cast<size_t>(i) * part;
    const size_t end = std::min(size, at + part);
    while (at < end) {
      ssize_t n = ::pread(fd, block + at, end - at, static_cast<off_t>(at));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        whole.store(false);
        return;
      }
      at += static_cast<size_t>(n);
    }
  });
  return whole.load();
}

LoadedBytes ReadFd(int fd, const struct stat& st, int threads) {
  LoadedBytes bytes;
  size_t capacity = kReadChunk;
  if (S_ISREG(st.st_mode) && st.st_size >= 0) capacity = static_cast<size_t>(st.st_size) + 1;
  Reserve(bytes, capacity);
  TInputBound bound;
  const bool sized = S_ISREG(st.st_mode);
  if (S_ISREG(st.st_mode) && LoadThreads(capacity - 1, threads) > 1) {
    // The parts never move the file position: read on from the end of what they read (the
    // file may have grown meanwhile), or, when one came up short, read it all from here.
    if (ReadInParts(fd, bytes.block.get(), capacity - 1, LoadThreads(capacity - 1, threads))) {
      bytes.size = capacity - 1;
      if (::lseek(fd, static_cast<off_t>(bytes.size), SEEK_SET) < 0) ThrowReadError();
    }
  }
  for (;;) {
    if (bytes.size + 1 == capacity) {
      // The file may have grown since it was measured: look for more before finishing.
      char probe;
      ssize_t n = ::read(fd, &probe, 1);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) ThrowReadError();
      if (n == 0) break;
      if (!sized) bound.Take(&probe, 1);
      capacity = capacity + std::max(capacity / 2, kReadChunk);
      Reserve(bytes, capacity);
      bytes.block.get()[bytes.size++] = probe;
      continue;
    }
    ssize_t n = ::read(fd, bytes.block.get() + bytes.size, capacity - 1 - bytes.size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ThrowReadError();
    if (n == 0) break;
    if (!sized) bound.Take(bytes.block.get() + bytes.size, static_cast<size_t>(n));
    bytes.size += static_cast<size_t>(n);
  }
  Finish(bytes, capacity);
  return bytes;
}

class FdCloser {
 public:
  explicit FdCloser(int fd) : fd_(fd) {}
  FdCloser(const FdCloser&) = delete;
  FdCloser& operator=(const FdCloser&) = delete;
  ~FdCloser() {
    if (fd_ >= 0) ::close(fd_);
  }
  int Release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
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

void AppendExpandedTabs(std::string_view text, int tabWidth, std::string& out) {
  ExpanderFor(tabWidth)(text, tabWidth, &out);
}

// --- exceptions ----------------------------------------------------------------------------

EEditStringList::EEditStringList(int index)
    : std::out_of_range(IndexMessage(index)), index_(index) {}

// --- construction ----------------------------------------------------------------------------

TEditStringList::TEditStringList() : expander_(ExpanderFor(8)) {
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
  lines_ =
      static_cast<LineRec*>(Reallocate(lines_, static_cast<size_t>(capacity) * sizeof(LineRec)));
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
  Block copy = CopyText(text);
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

// Cuts the loaded buffer in place into lines: a line ends at CR, LF or NUL; the break then
// consumes one CR, one LF and one NUL, in that order, if they follow. data[size] is the NUL
// that ends the buffer. Each break byte is overwritten with a NUL that ends the line's text.
// The parallel cut: the buffer is split after LF bytes (a line always starts there, or one byte
// later when a NUL follows, whatever came before), every part counts its lines, and then every
// part fills its own run of records. Returns false, having changed nothing, where the parts
// cannot be formed or a line is too long (the plain cut then does the work or raises the error).
// Pass one (no records) only counts the lines of the part; pass two fills their records and
// ends each line's text with a NUL.
void TEditStringList::CutPart(char* data, LoadPart& p, LineRec* out) {
  BreakFinder breaks(data, p.begin, p.end);
  size_t pos = p.begin;
  int64_t k = 0;
  while (pos < p.end) {
    const size_t end = breaks.Next(pos);
    if (end - pos > kMaxLineLength) {
      p.tooLong = true;
      return;
    }
    const size_t next = BreakEnd(data, end, p.end, p.cr, p.lf);
    if (out) {
      data[end] = '\0';
      out[k].SetLoaded(data + pos, end - pos);
    }
    ++k;
    pos = next;
  }
  p.lines = k;
}

// Where the parts of a large load begin and how many lines each holds, counted on several
// threads while the old lines are still there (counting writes nothing); 0 when the buffer is
// to be cut in one pass instead.
int64_t TEditStringList::PlanLoadInParts(const char* text, size_t size) {
  loadParts_.clear();
  const int parts = LoadThreads(size, loadThreads_);
  if (parts < 2) return 0;
  char* data = const_cast<char*>(text);
  std::vector<LoadPart> cut(static_cast<size_t>(parts));
  size_t from = 0;
  for (int i = 0; i < parts; ++i) {
    size_t to = size;
    if (i + 1 < parts) {
      size_t nominal =
          std::max(from, size / static_cast<size_t>(parts) * static_cast<size_t>(i + 1));
      const void* lf = nominal < size ? std::memchr(data + nominal, '\n', size - nominal) : nullptr;
      if (lf) {
        to = static_cast<size_t>(static_cast<const char*>(lf) - data) + 1;
        if (to < size && data[to] == '\0') ++to;
      }
    }
    cut[static_cast<size_t>(i)].begin = from;
    cut[static_cast<size_t>(i)].end = to;
    from = to;
  }
  if (cut[0].end == size) return 0;  // no LF to cut at

  RunParts(parts, [&](int i) { CutPart(data, cut[static_cast<size_t>(i)], nullptr); });
  int64_t total = 0;
  for (const LoadPart& p : cut) {
    if (p.tooLong) return 0;
    total += p.lines;
  }
  if (total > INT_MAX) return 0;
  loadParts_ = std::move(cut);
  return total;
}

// Fills the records of the parts that ClearForLoad counted, which it reserved.
bool TEditStringList::CutLoadedInParts(char* data, size_t size, TLineBreakFormat& format) {
  std::vector<LoadPart> cut = std::move(loadParts_);
  loadParts_.clear();
  if (cut.empty() || cut.back().end != size) return false;
  int64_t total = 0;
  for (const LoadPart& p : cut) total += p.lines;
  if (int64_t{count_} + total > INT_MAX) return false;
  int64_t capacity = capacity_;
  while (capacity < count_ + total) capacity = GrownOnce(capacity);
  if (capacity > capacity_) SetCapacity(static_cast<int>(capacity));
  std::vector<LineRec*> first(cut.size());
  LineRec* at = lines_ + count_;
  for (size_t i = 0; i < cut.size(); ++i) {
    first[i] = at;
    at += cut[i].lines;
  }
  RunParts(static_cast<int>(cut.size()), [&](int i) {
    CutPart(data, cut[static_cast<size_t>(i)], first[static_cast<size_t>(i)]);
  });
  MarkUnknown(count_, count_ + static_cast<int>(total));
  count_ += static_cast<int>(total);
  bool sawCr = false, sawLf = false;
  for (const LoadPart& p : cut) {
    sawCr = sawCr || p.cr;
    sawLf = sawLf || p.lf;
  }
  format = FormatOf(sawCr, sawLf);
  return true;
}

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
  Block copy = CopyText(text);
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
  Block copy = CopyText(text);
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
  expander_ = ExpanderFor(width);
  longestIndex_ = -1;
  for (int i = 0; tabs_ && i < count_; ++i) {
    tabs_[i].flags = static_cast<uint8_t>((tabs_[i].flags & ~kNoTabs) | kLengthUnknown);
  }
}

// --- files -----------------------------------------------------------------------------------

void TEditStringList::LimitLoadedLinesForTests(int64_t lines) {
  g_maxLoadLines = lines;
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
    fresh.reset(Reallocate(nullptr, static_cast<size_t>(capacity) * sizeof(LineRec)));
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
