// The one way Quillpad writes a file: documents, `quillpad-cli copy` and PDF files all go
// through TSafeFileWriter, so that a save never destroys what it replaces.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <stdexcept>
#include <string>

namespace quill {

// A platform stream error: "Cannot open file "%s". %s", "Cannot create file "%s". %s",
// "Stream write error", "Stream read error".
class EStreamError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes the new contents of one file, which replace the old ones only when Commit succeeds.
//
// - A regular file is replaced through a temporary file beside it (written, synced, renamed
//   over it), keeping its mode, owner and group. Where that rename would lose something the
//   user relies on (other hard links to the file, an owner or group the saver cannot give the
//   new file, a directory the saver may not write, a sticky directory holding another user's
//   file), the new contents go into the file itself instead, after a copy of the old contents
//   has been synced; the copy restores them when the save fails and is removed once the new
//   contents are on disk.
// - A device or a named pipe is written in place and never replaced; a name that stands for
//   an open descriptor of this process (/dev/stdout, /dev/fd/N) is written through it.
// - A symbolic link is written through: the link stays and its target gets the new text.
//
// While a save is under way, SIGINT, SIGTERM and SIGHUP first undo it (remove the temporary
// file, or put the old contents back) and then take their usual effect. One save at a time
// per process is guarded so; a save begun while another one runs still works, unguarded.
//
// A writer that is destroyed without a successful Commit undoes the save: the old file stays
// byte for byte as it was.
class TSafeFileWriter {
 public:
  enum class TWay { Replace, InPlace, Device };

  // Opens the save of `path`. Raises EStreamError "Cannot create file "%s". %s" when the file
  // cannot be written at all; nothing has changed then.
  explicit TSafeFileWriter(const std::string& path);
  ~TSafeFileWriter();
  TSafeFileWriter(const TSafeFileWriter&) = delete;
  TSafeFileWriter& operator=(const TSafeFileWriter&) = delete;

  // Appends bytes to the new contents. Raises EStreamError "Stream write error" (the save is
  // then undone).
  void Write(const char* data, size_t size);
  // Makes the new contents the file's, durably. Raises EStreamError on failure, after undoing
  // the save.
  void Commit();

  TWay Way() const { return way_; }
  // What the new contents have taken so far.
  unsigned long long Written() const { return written_; }

 private:
  void OpenInPlace(const std::string& why);
  void Undo() noexcept;
  [[noreturn]] void FailWrite();
  void ReleaseGuard() noexcept;

  std::string path_;    // as the caller named it (for messages)
  std::string target_;  // the file really written (symbolic links followed)
  TWay way_ = TWay::Replace;
  int fd_ = -1;        // the temporary file, or the target itself
  int backupFd_ = -1;  // in place: the copy of the old contents
  std::string tempPath_;
  std::string backupPath_;
  off_t backupSize_ = 0;
  mode_t mode_ = 0;
  bool guarded_ = false;
  bool touched_ = false;     // in place: the file itself may have been written
  bool keptBackup_ = false;  // in place: restoring failed, the copy stays
  bool done_ = false;
  unsigned long long written_ = 0;
};

}  // namespace quill
