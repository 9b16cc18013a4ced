#include "text/TextFileReading.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <istream>
#include <stdexcept>

#include "text/LineCutting.h"
#include "text/SafeFileWriter.h"

namespace quill::detail {

namespace {

// The most lines a load of input without a known size may bring (lowered only by tests).
int64_t g_maxLoadLines = INT_MAX;

[[noreturn]] void ThrowReadError() {
  throw EStreamError("Stream read error");
}

void Reserve(LoadedBytes& bytes, size_t capacity) {
  char* p = static_cast<char*>(ReallocateLarge(bytes.block.get(), capacity));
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
// followed as it is read, cut exactly as the store will cut it, and refused as soon as it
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

}  // namespace

int64_t MaxLoadLines() {
  return g_maxLoadLines;
}

void SetMaxLoadLines(int64_t lines) {
  g_maxLoadLines = lines;
}

void ThrowCannotOpen(const std::string& path, int error) {
  throw EStreamError("Cannot open file \"" + path + "\". " + std::strerror(error));
}

FdCloser::~FdCloser() {
  if (fd_ >= 0) ::close(fd_);
}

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

}  // namespace quill::detail
