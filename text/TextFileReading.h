// Reading a text file or stream into one buffer for the line store to cut: a regular file in
// one read of its size (in parts on several threads when it is large), anything else in chunks,
// bounded while it is read when its size is not known beforehand. Internal to the line store.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <utility>

#include "text/SystemResources.h"

namespace quill::detail {

// A loaded buffer: size bytes of text followed by one NUL.
struct LoadedBytes {
  OwnedBlock block;
  size_t size = 0;
};

// Reads from the start of the stream to its end: one read of the stream's size when it can
// seek, chunks otherwise (and for anything that appears beyond the size seen at first).
LoadedBytes ReadStream(std::istream& stream);

// Reads an open file to its end; `threads` is the most threads a large regular file is read
// with (0: as many as help).
LoadedBytes ReadFd(int fd, const struct stat& st, int threads);

// The most lines input without a known size may bring before it is refused, and the way tests
// lower it.
int64_t MaxLoadLines();
void SetMaxLoadLines(int64_t lines);

// EStreamError "Cannot open file "%s". %s" with the system's text of `error`.
[[noreturn]] void ThrowCannotOpen(const std::string& path, int error);

class FdCloser {
 public:
  explicit FdCloser(int fd) : fd_(fd) {}
  FdCloser(const FdCloser&) = delete;
  FdCloser& operator=(const FdCloser&) = delete;
  ~FdCloser();
  int Release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

}  // namespace quill::detail
