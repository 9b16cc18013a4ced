// Saving a file without ever destroying the old one; see SafeFileWriter.h for the ways a save
// takes. Standard C++ and POSIX only.

#include "text/SafeFileWriter.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

#include "text/PathName.h"

namespace quill {

namespace {

[[noreturn]] void ThrowCannotCreate(const std::string& path, int error) {
  throw EStreamError("Cannot create file \"" + path + "\". " + std::strerror(error));
}

std::string DirectoryOf(const std::string& path) {
  return std::string(DirectoryName(path));
}

std::string NameOf(const std::string& path) {
  return std::string(BaseName(path));
}

// True when `dir` really lies in /proc, where links stand for open descriptors rather than
// names that could be replaced.
bool InProc(const std::string& dir) {
  char* real = ::realpath(dir.c_str(), nullptr);
  if (!real) return false;
  const bool proc = std::strncmp(real, "/proc/", 6) == 0;
  std::free(real);
  return proc;
}

// The descriptor that a name of /proc/<this process>/fd stands for, or -1.
int OwnDescriptorOf(const std::string& dir, const std::string& name) {
  char* real = ::realpath(dir.c_str(), nullptr);
  if (!real) return -1;
  const std::string fdDir = "/proc/" + std::to_string(::getpid()) + "/fd";
  const bool own = fdDir == real;
  std::free(real);
  if (!own || name.empty() || name.size() > 9) return -1;
  int fd = 0;
  for (char c : name) {
    if (c < '0' || c > '9') return -1;
    fd = fd * 10 + (c - '0');
  }
  return fd;
}

// Follows symbolic links to the file that a save really writes, so that the link itself stays
// a link. A link to a file that does not exist yet resolves to that (new) file. A link of
// /proc (/dev/stdout, /dev/fd/N, /proc/self/fd/N) names an open descriptor: `viaDescriptor`
// is then set, and `descriptor` is that descriptor when it is one of this process (else -1:
// the name itself is what must be opened).
std::string ResolveLinks(const std::string& path, bool& viaDescriptor, int& descriptor) {
  viaDescriptor = false;
  descriptor = -1;
  std::string current = path;
  for (int hops = 0;; ++hops) {
    struct stat st;
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    if (hops == 40) ThrowCannotCreate(path, ELOOP);
    if (InProc(DirectoryOf(current))) {
      viaDescriptor = true;
      descriptor = OwnDescriptorOf(DirectoryOf(current), NameOf(current));
      return path;
    }
    std::string target(PATH_MAX, '\0');
    ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
    if (n < 0) ThrowCannotCreate(path, errno);
    target.resize(static_cast<size_t>(n));
    current = (!target.empty() && target[0] == '/') ? target : DirectoryOf(current) + "/" + target;
  }
}

mode_t CurrentUmask() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

bool WriteAllAt(int fd, const char* data, size_t size, off_t at) {
  while (size > 0) {
    ssize_t n = ::pwrite(fd, data, size, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    at += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Copies bytes [0, end of `from`) into `to` from offset 0 and cuts `to` there; returns the
// bytes copied, or -1. Plain system calls only: a signal handler restores with it.
off_t CopyContents(int from, int to, char* buffer, size_t size) {
  off_t at = 0;
  for (;;) {
    ssize_t n = ::pread(from, buffer, size, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    if (!WriteAllAt(to, buffer, static_cast<size_t>(n), at)) return -1;
    at += n;
  }
  if (::ftruncate(to, at) != 0) return -1;
  return at;
}

// Puts the old contents back from the copy, durably. Safe in a signal handler.
bool Restore(int backup, int target, char* buffer, size_t size) {
  return CopyContents(backup, target, buffer, size) >= 0 && ::fsync(target) == 0;
}

// --- signals ---------------------------------------------------------------------------------
// While a save runs, SIGINT, SIGTERM and SIGHUP undo it before they take effect. Everything
// the handler needs is prepared beforehand in static storage; it allocates nothing, takes no
// lock and calls only functions that are safe in a signal handler (unlink, pread, pwrite,
// ftruncate, fsync, dup2, sigaction, raise, pthread_kill, pthread_self: plain system calls).

enum Phase : int {
  kIdle = 0,
  kTemporary = 1,  // a temporary file exists (path): remove it
  kBackingUp = 2,  // the copy of the old contents is being made (path): remove it
  kInPlace = 3,    // the file itself is being written: restore it from the copy, remove the copy
  kSynced = 4,     // the new contents are on disk: remove the copy
};

constexpr int kGuardedSignals[3] = {SIGINT, SIGTERM, SIGHUP};

struct SaveGuard {
  volatile sig_atomic_t phase = kIdle;
  volatile sig_atomic_t interrupted = 0;  // the signal that undid the save
  char path[PATH_MAX + 1] = {};
  int targetFd = -1;
  int backupFd = -1;
  int nullFd = -1;  // takes the place of the target once it is restored
  pthread_t thread{};
  struct sigaction old[3] = {};
  bool installed[3] = {};
};

SaveGuard g_guard;
std::atomic<bool> g_guardTaken{false};
char g_restoreBuffer[1 << 16];

void OnSaveSignal(int sig) {
  const int savedErrno = errno;
  if (!pthread_equal(pthread_self(), g_guard.thread)) {
    // Only the saving thread may touch the save: it gets the signal, and this thread goes on.
    pthread_kill(g_guard.thread, sig);
    errno = savedErrno;
    return;
  }
  switch (g_guard.phase) {
    case kTemporary:
    case kBackingUp:
    case kSynced:
      ::unlink(g_guard.path);
      break;
    case kInPlace:
      if (Restore(g_guard.backupFd, g_guard.targetFd, g_restoreBuffer, sizeof g_restoreBuffer)) {
        ::unlink(g_guard.path);
      }
      // Whatever write the interrupted code still makes goes nowhere.
      if (g_guard.nullFd >= 0) ::dup2(g_guard.nullFd, g_guard.targetFd);
      break;
    default:
      break;
  }
  g_guard.phase = kIdle;
  g_guard.interrupted = sig;
  for (int i = 0; i < 3; ++i) {
    if (kGuardedSignals[i] == sig) ::sigaction(sig, &g_guard.old[i], nullptr);
  }
  // Blocked while this handler runs: it takes its usual effect as soon as the handler returns.
  ::raise(sig);
  errno = savedErrno;
}

bool TakeGuard() {
  bool expected = false;
  if (!g_guardTaken.compare_exchange_strong(expected, true)) return false;
  g_guard.phase = kIdle;
  g_guard.interrupted = 0;
  g_guard.targetFd = g_guard.backupFd = g_guard.nullFd = -1;
  g_guard.thread = pthread_self();
  struct sigaction action {};
  action.sa_handler = OnSaveSignal;
  sigemptyset(&action.sa_mask);
  for (int sig : kGuardedSignals) sigaddset(&action.sa_mask, sig);
  action.sa_flags = 0;  // no SA_RESTART: a blocked write returns and sees the interruption
  for (int i = 0; i < 3; ++i) {
    g_guard.installed[i] = false;
    if (::sigaction(kGuardedSignals[i], nullptr, &g_guard.old[i]) != 0) continue;
    // An ignored signal (nohup) stays ignored.
    if (!(g_guard.old[i].sa_flags & SA_SIGINFO) && g_guard.old[i].sa_handler == SIG_IGN) continue;
    g_guard.installed[i] = ::sigaction(kGuardedSignals[i], &action, nullptr) == 0;
  }
  return true;
}

// Points the handler at `path` in `phase`; false when the name does not fit (then unguarded).
bool GuardPath(const std::string& path, Phase phase) {
  if (path.size() > PATH_MAX) return false;
  g_guard.phase = kIdle;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  std::memcpy(g_guard.path, path.c_str(), path.size() + 1);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  g_guard.phase = phase;
  return true;
}

void SetPhase(Phase phase) {
  std::atomic_signal_fence(std::memory_order_seq_cst);
  g_guard.phase = phase;
}

// Holds back the guarded signals on this thread between making a file and pointing the
// handler at it: a signal in between would otherwise find nothing to remove and leave the
// file behind. One that came meanwhile is taken when the hold ends.
class TSignalsHeld {
 public:
  TSignalsHeld() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : kGuardedSignals) sigaddset(&set, sig);
    held_ = ::pthread_sigmask(SIG_BLOCK, &set, &old_) == 0;
  }
  ~TSignalsHeld() {
    if (held_) ::pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  TSignalsHeld(const TSignalsHeld&) = delete;
  TSignalsHeld& operator=(const TSignalsHeld&) = delete;

 private:
  sigset_t old_;
  bool held_ = false;
};

}  // namespace

TSafeFileWriter::TSafeFileWriter(const std::string& path) : path_(path) {
  bool viaDescriptor = false;
  int descriptor = -1;
  target_ = ResolveLinks(path, viaDescriptor, descriptor);
  const std::string& opened = viaDescriptor ? path_ : target_;
  struct stat st;
  const bool exists = ::stat(opened.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) ThrowCannotCreate(path, EISDIR);
  // A file that may not be written stays as it is, even where its directory could take a new
  // one in its place.
  if (exists && descriptor < 0 && ::faccessat(AT_FDCWD, opened.c_str(), W_OK, AT_EACCESS) != 0) {
    ThrowCannotCreate(path, errno);
  }

  guarded_ = TakeGuard();
  try {
    if (viaDescriptor || (exists && !S_ISREG(st.st_mode))) {
      // A device or a pipe cannot be replaced by a new file: write into it directly. A name of
      // one of this process's descriptors is written through that descriptor, as a shell
      // does: its position and its appending are those its opener chose.
      way_ = TWay::Device;
      fd_ = descriptor >= 0 ? ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0)
                            : ::open(opened.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
      if (fd_ < 0) ThrowCannotCreate(path, errno);
      return;
    }

    // Why the file must be written in place; empty while a replacement keeps everything.
    std::string why;
    mode_ = exists ? (st.st_mode & 07777) : (0666 & ~CurrentUmask());
    if (exists && st.st_nlink > 1) why = "to keep its other hard links";
    if (exists && why.empty() && ::geteuid() != 0 && st.st_uid != ::geteuid()) {
      struct stat dir;
      if (::stat(DirectoryOf(target_).c_str(), &dir) == 0 && (dir.st_mode & S_ISVTX) &&
          dir.st_uid != ::geteuid()) {
        why = "to keep another user's file in a sticky directory";
      }
    }

    if (why.empty()) {
      // The temporary name stays within the file-name limit however long the target's is.
      std::string tmpl = DirectoryOf(target_) + "/." + NameOf(target_).substr(0, 200) + ".XXXXXX";
      std::optional<TSignalsHeld> held(std::in_place);
      int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
      if (fd >= 0) {
        fd_ = fd;
        tempPath_ = tmpl;
        if (guarded_) GuardPath(tempPath_, kTemporary);
      }
      const int madeErrno = errno;
      held.reset();
      errno = madeErrno;
      if (fd < 0) {
        if (!exists || (errno != EACCES && errno != EPERM)) ThrowCannotCreate(path, errno);
        why = "because its directory may not be written";
      } else {
        // Owner and group before the mode: a change of owner clears the set-id bits.
        if (exists && ::fchown(fd_, st.st_uid, st.st_gid) != 0) {
          struct stat made;
          if (::fstat(fd_, &made) != 0 || made.st_uid != st.st_uid || made.st_gid != st.st_gid) {
            why = "to keep its owner and group";
          }
        }
        if (why.empty() && ::fchmod(fd_, mode_) != 0) {
          if (!exists) ThrowCannotCreate(path, errno);
          why = "to keep its mode";
        }
        if (!why.empty()) {
          // The replacement would lose something: drop it and write the file itself.
          if (guarded_) SetPhase(kIdle);
          ::close(std::exchange(fd_, -1));
          ::unlink(tempPath_.c_str());
          tempPath_.clear();
        }
      }
    }
    if (!why.empty()) OpenInPlace(why);
  } catch (...) {
    Undo();
    ReleaseGuard();
    throw;
  }
}

// Opens the file itself and keeps a synced copy of its old contents, beside it where the
// directory allows, else in the temporary directory.
void TSafeFileWriter::OpenInPlace(const std::string& why) {
  way_ = TWay::InPlace;
  auto fail = [&](const std::string& what, int error) {
    throw EStreamError("Cannot create file \"" + path_ + "\". Saving it in place " + why + " " +
                       what + ": " + std::strerror(error));
  };
  fd_ = ::open(target_.c_str(), O_RDWR | O_CLOEXEC);
  if (fd_ < 0) fail("needs to read it", errno);

  std::string tmpl = DirectoryOf(target_) + "/." + NameOf(target_).substr(0, 200) + ".XXXXXX";
  int madeErrno = 0;
  {
    TSignalsHeld held;
    backupFd_ = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (backupFd_ < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
      const char* tmp = std::getenv("TMPDIR");
      std::string dir = (tmp && *tmp) ? tmp : "/tmp";
      tmpl = dir + "/quillpad-" + NameOf(target_).substr(0, 200) + ".XXXXXX";
      backupFd_ = ::mkostemp(tmpl.data(), O_CLOEXEC);
    }
    if (backupFd_ >= 0) {
      backupPath_ = tmpl;
      if (guarded_) GuardPath(backupPath_, kBackingUp);
    }
    madeErrno = errno;
  }
  if (backupFd_ < 0) fail("needs a copy of its old contents", madeErrno);

  std::unique_ptr<char[]> buffer(new char[1 << 16]);
  backupSize_ = CopyContents(fd_, backupFd_, buffer.get(), 1 << 16);
  if (backupSize_ < 0 || ::fsync(backupFd_) != 0) fail("needs a copy of its old contents", errno);
  if (guarded_) {
    g_guard.targetFd = fd_;
    g_guard.backupFd = backupFd_;
    if (g_guard.nullFd < 0) g_guard.nullFd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    SetPhase(kInPlace);
  }
  touched_ = true;
}

TSafeFileWriter::~TSafeFileWriter() {
  if (!done_) Undo();
  ReleaseGuard();
}

void TSafeFileWriter::Write(const char* data, size_t size) {
  if (done_) FailWrite();
  while (size > 0) {
    if (guarded_ && g_guard.interrupted) FailWrite();
    ssize_t n = way_ == TWay::InPlace ? ::pwrite(fd_, data, size, static_cast<off_t>(written_))
                                      : ::write(fd_, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) FailWrite();
    data += n;
    size -= static_cast<size_t>(n);
    written_ += static_cast<unsigned long long>(n);
  }
}

void TSafeFileWriter::Commit() {
  if (done_ || (guarded_ && g_guard.interrupted)) FailWrite();
  switch (way_) {
    case TWay::Device:
      done_ = true;
      if (::close(std::exchange(fd_, -1)) != 0) {
        ReleaseGuard();
        throw EStreamError("Stream write error");
      }
      break;
    case TWay::Replace: {
      if (::fsync(fd_) != 0) FailWrite();
      if (::rename(tempPath_.c_str(), target_.c_str()) != 0) {
        const int error = errno;
        Undo();
        ReleaseGuard();
        ThrowCannotCreate(path_, error);
      }
      if (guarded_) SetPhase(kIdle);
      done_ = true;
      ::close(std::exchange(fd_, -1));
      // Make the rename itself durable; the new text is complete either way.
      int dir = ::open(DirectoryOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
      }
      break;
    }
    case TWay::InPlace:
      if (::ftruncate(fd_, static_cast<off_t>(written_)) != 0 || ::fsync(fd_) != 0) FailWrite();
      if (guarded_) SetPhase(kSynced);
      done_ = true;
      ::close(std::exchange(fd_, -1));
      ::unlink(backupPath_.c_str());
      if (guarded_) SetPhase(kIdle);
      ::close(std::exchange(backupFd_, -1));
      break;
  }
  ReleaseGuard();
}

void TSafeFileWriter::FailWrite() {
  const bool interrupted = guarded_ && g_guard.interrupted;
  Undo();
  ReleaseGuard();
  if (interrupted) throw EStreamError("The save was interrupted");
  if (keptBackup_) {
    throw EStreamError("Stream write error. The old contents are kept in \"" + backupPath_ + "\"");
  }
  throw EStreamError("Stream write error");
}

void TSafeFileWriter::Undo() noexcept {
  if (done_) return;
  done_ = true;
  // A signal handler that ran has already undone the save (and left a handler of the
  // program's own to decide what happens next).
  const bool undone = guarded_ && g_guard.interrupted;
  switch (way_) {
    case TWay::Device:
      break;
    case TWay::Replace:
      if (!tempPath_.empty() && !undone) ::unlink(tempPath_.c_str());
      break;
    case TWay::InPlace:
      if (backupFd_ >= 0 && !undone) {
        bool restored = true;
        if (touched_) {
          std::unique_ptr<char[]> buffer(new (std::nothrow) char[1 << 16]);
          restored = buffer && Restore(backupFd_, fd_, buffer.get(), 1 << 16);
        }
        if (restored) {
          ::unlink(backupPath_.c_str());
        } else {
          keptBackup_ = true;
        }
      }
      break;
  }
  if (guarded_) SetPhase(kIdle);
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  if (backupFd_ >= 0) ::close(std::exchange(backupFd_, -1));
}

void TSafeFileWriter::ReleaseGuard() noexcept {
  if (!guarded_) return;
  guarded_ = false;
  SetPhase(kIdle);
  for (int i = 0; i < 3; ++i) {
    if (g_guard.installed[i]) ::sigaction(kGuardedSignals[i], &g_guard.old[i], nullptr);
  }
  g_guard.targetFd = g_guard.backupFd = -1;
  if (g_guard.nullFd >= 0) ::close(std::exchange(g_guard.nullFd, -1));
  g_guardTaken.store(false);
}

}  // namespace quill
