// The one save path: which way a save takes (replace, in place, device), what it keeps
// (contents of other hard links, owner, group, mode, inode) and that a failed save leaves the
// old bytes. Cases that need another user run in a forked child that gives up root; they are
// skipped when the tests do not run as root.

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "text/EditStringList.h"
#include "text/SafeFileWriter.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using TWay = TSafeFileWriter::TWay;

constexpr uid_t kSaver = 4711;   // the user who saves
constexpr gid_t kShared = 4712;  // a group the saver belongs to
constexpr uid_t kOther = 65534;  // somebody else

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::vector<std::string> EntriesOf(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Runs body in a forked child, as `uid` (with the shared group) unless uid is 0, with a
// file-size limit when one is given. Returns what body returns ("" = as expected), or why the
// child failed.
std::string InChild(uid_t uid, rlim_t sizeLimit, const std::function<std::string()>& body) {
  int out[2];
  if (::pipe(out) != 0) return "no pipe";
  pid_t child = ::fork();
  if (child == 0) {
    ::close(out[0]);
    std::string result;
    if (uid != 0) {
      gid_t groups[] = {kShared};
      if (::setgroups(1, groups) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0) {
        result = "cannot become the saver";
      }
    }
    if (result.empty() && sizeLimit != 0) {
      ::signal(SIGXFSZ, SIG_IGN);
      rlimit limit{sizeLimit, sizeLimit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (result.empty()) {
      try {
        result = body();
      } catch (const std::exception& e) {
        result = std::string("exception: ") + e.what();
      }
    }
    ssize_t ignored = ::write(out[1], result.data(), result.size());
    (void)ignored;
    ::_exit(0);
  }
  ::close(out[1]);
  std::string result;
  char buffer[512];
  ssize_t n;
  while ((n = ::read(out[0], buffer, sizeof buffer)) > 0) result.append(buffer, n);
  ::close(out[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status)) return "child died";
  return result;
}

std::string Text(const char* line, int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += line;
  return text;
}

const std::string kOld = Text("old text\n", 100);   // 900 bytes
const std::string kNew = Text("new text\n", 2000);  // 18000 bytes
constexpr rlim_t kLimit = 5000;                     // between the two: the save fails midway

// A fresh directory tree per test, which the saver may enter; `tmp` takes copies that cannot
// go beside their file.
class SafeSaveTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "quillpad-save-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    ASSERT_EQ(::chmod(root_.c_str(), 0755), 0);
    tmp_ = root_ / "tmp";
    fs::create_directory(tmp_);
    ASSERT_EQ(::chmod(tmp_.c_str(), 0777), 0);
    ::setenv("TMPDIR", tmp_.c_str(), 1);
    dir_ = root_ / "dir";
    fs::create_directory(dir_);
  }
  void TearDown() override {
    ::unsetenv("TMPDIR");
    fs::remove_all(root_);
  }

  fs::path root_, tmp_, dir_;
};

struct Target {
  fs::path path;   // the name saved
  fs::path other;  // another hard link, or empty
};

struct WayCase {
  const char* name;
  bool needsRoot;
  uid_t saver;  // 0: the test's own user
  TWay way;
  // Builds the directory and the file (with kOld) in `dir`.
  std::function<Target(const fs::path& dir)> setup;
};

void Own(const fs::path& p, uid_t uid, gid_t gid, mode_t mode) {
  ASSERT_EQ(::chown(p.c_str(), uid, gid), 0);
  ASSERT_EQ(::chmod(p.c_str(), mode), 0);
}

const WayCase kWayCases[] = {
    {"NewFile", false, 0, TWay::Replace,
     [](const fs::path& dir) {
       return Target{dir / "new", {}};
     }},
    {"PlainFile", false, 0, TWay::Replace,
     [](const fs::path& dir) {
       WriteBytes(dir / "f", kOld);
       return Target{dir / "f", {}};
     }},
    {"HardLink", false, 0, TWay::InPlace,
     [](const fs::path& dir) {
       WriteBytes(dir / "f", kOld);
       fs::create_hard_link(dir / "f", dir / "g");
       return Target{dir / "f", dir / "g"};
     }},
    // Root may give the new file any owner: the replacement keeps somebody else's.
    {"AnotherUsersFileSavedByRoot", true, 0, TWay::Replace,
     [](const fs::path& dir) {
       WriteBytes(dir / "f", kOld);
       Own(dir / "f", kOther, kShared, 0640);
       return Target{dir / "f", {}};
     }},
    // The saver belongs to the file's group: a replacement can keep it.
    {"OwnFileOfASharedGroup", true, kSaver, TWay::Replace,
     [](const fs::path& dir) {
       Own(dir, kSaver, kSaver, 0755);
       WriteBytes(dir / "f", kOld);
       Own(dir / "f", kSaver, kShared, 0640);
       return Target{dir / "f", {}};
     }},
    // Somebody else's group-writable file: a replacement would make the saver its owner.
    {"ForeignOwner", true, kSaver, TWay::InPlace,
     [](const fs::path& dir) {
       Own(dir, kSaver, kSaver, 0755);
       WriteBytes(dir / "f", kOld);
       Own(dir / "f", kOther, kShared, 0664);
       return Target{dir / "f", {}};
     }},
    {"UnwritableDirectory", true, kSaver, TWay::InPlace,
     [](const fs::path& dir) {
       Own(dir, 0, 0, 0755);
       WriteBytes(dir / "f", kOld);
       Own(dir / "f", kSaver, kSaver, 0644);
       return Target{dir / "f", {}};
     }},
    {"StickyDirectory", true, kSaver, TWay::InPlace,
     [](const fs::path& dir) {
       Own(dir, 0, 0, 01777);
       WriteBytes(dir / "f", kOld);
       Own(dir / "f", kOther, kOther, 0666);
       return Target{dir / "f", {}};
     }},
};

void PrintTo(const WayCase& c, std::ostream* os) {
  *os << c.name;
}

class SaveWays : public SafeSaveTest, public testing::WithParamInterface<WayCase> {};

struct Identity {
  bool exists = false;
  ino_t inode = 0;
  uid_t uid = 0;
  gid_t gid = 0;
  mode_t mode = 0;
  nlink_t links = 0;
};

Identity IdentityOf(const fs::path& p) {
  struct stat st;
  Identity id;
  if (::stat(p.c_str(), &st) != 0) return id;
  return Identity{true, st.st_ino, st.st_uid, st.st_gid, st.st_mode & 07777, st.st_nlink};
}

TEST_P(SaveWays, KeepIdentityAndOldBytesOnFailure) {
  const WayCase& c = GetParam();
  if (c.needsRoot && ::geteuid() != 0) GTEST_SKIP() << "needs root to make another user";
  const Target s = c.setup(dir_);
  if (HasFatalFailure()) return;
  const Identity before = IdentityOf(s.path);
  const std::vector<std::string> entries = EntriesOf(dir_);
  auto save = [&] {
    TSafeFileWriter file(s.path.string());
    if (file.Way() != c.way) return std::string("took another way");
    file.Write(kNew.data(), kNew.size() / 2);
    file.Write(kNew.data() + kNew.size() / 2, kNew.size() - kNew.size() / 2);
    file.Commit();
    return std::string();
  };
  auto expectIdentity = [&](const std::string& text) {
    EXPECT_EQ(ReadBytes(s.path), text);
    if (!s.other.empty()) {
      EXPECT_EQ(ReadBytes(s.other), text);
    }
    const Identity after = IdentityOf(s.path);
    if (before.exists) {
      EXPECT_EQ(after.uid, before.uid);
      EXPECT_EQ(after.gid, before.gid);
      EXPECT_EQ(after.mode, before.mode);
      EXPECT_EQ(after.links, before.links);
    }
    EXPECT_EQ(EntriesOf(dir_), entries);
    EXPECT_EQ(EntriesOf(tmp_), std::vector<std::string>{});
    return after;
  };

  // Midway the file-size limit refuses the writes: the old bytes stay.
  EXPECT_EQ(InChild(c.saver, kLimit, save), "exception: Stream write error");
  const Identity failed = expectIdentity(before.exists ? kOld : "");
  EXPECT_EQ(failed.inode, before.inode);

  EXPECT_EQ(InChild(c.saver, 0, save), "");
  const std::vector<std::string> saved = EntriesOf(dir_);
  EXPECT_TRUE(std::find(saved.begin(), saved.end(), s.path.filename()) != saved.end());
  if (!before.exists) return;
  const Identity after = expectIdentity(kNew);
  EXPECT_EQ(after.inode == before.inode, c.way != TWay::Replace);
}

INSTANTIATE_TEST_SUITE_P(SafeSave, SaveWays, testing::ValuesIn(kWayCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SafeSaveTest, SaveThatMustGoInPlaceButCannotSaysWhy) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make another user";
  // A hard-linked file the saver may write but not read: no copy of it can be kept.
  Own(dir_, kSaver, kSaver, 0755);
  WriteBytes(dir_ / "f", kOld);
  fs::create_hard_link(dir_ / "f", dir_ / "g");
  Own(dir_ / "f", kSaver, kSaver, 0200);
  const std::string path = (dir_ / "f").string();
  EXPECT_EQ(InChild(kSaver, 0,
                    [&] {
                      TSafeFileWriter file(path);
                      return std::string("opened");
                    }),
            "exception: Cannot create file \"" + path +
                "\". Saving it in place to keep its other hard links needs to read it: "
                "Permission denied");
  EXPECT_EQ(ReadBytes(dir_ / "g"), kOld);
  EXPECT_EQ(EntriesOf(dir_), (std::vector<std::string>{"f", "g"}));
}

TEST_F(SafeSaveTest, UncommittedSaveIsUndone) {
  WriteBytes(dir_ / "f", kOld);
  fs::create_hard_link(dir_ / "f", dir_ / "g");
  WriteBytes(dir_ / "h", kOld);
  for (const char* name : {"f", "h"}) {
    TSafeFileWriter file((dir_ / name).string());
    file.Write(kNew.data(), kNew.size());
  }
  EXPECT_EQ(ReadBytes(dir_ / "g"), kOld);
  EXPECT_EQ(ReadBytes(dir_ / "h"), kOld);
  EXPECT_EQ(EntriesOf(dir_), (std::vector<std::string>{"f", "g", "h"}));
}

TEST_F(SafeSaveTest, NamedPipeIsWrittenInPlace) {
  const fs::path fifo = dir_ / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string got;
  std::thread reader([&] { got = ReadBytes(fifo); });
  TEditStringList store;
  store.AddLine("through the pipe");
  store.SaveFile(fifo.string());
  reader.join();
  EXPECT_EQ(got, "through the pipe\r\n");
  struct stat st;
  ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(EntriesOf(dir_), std::vector<std::string>{"pipe"});
}

TEST_F(SafeSaveTest, DescriptorNamesAreWrittenNotReplaced) {
  // /dev/fd/N and /dev/stdout stand for open descriptors: a file reached through one is
  // written through that descriptor, as a shell's redirection would be (truncated by `>`,
  // appended to by `>>`), and keeps its inode.
  const fs::path file = dir_ / "out";
  for (int flags : {O_TRUNC, O_APPEND}) {
    SCOPED_TRACE(flags == O_TRUNC ? ">" : ">>");
    WriteBytes(file, kOld);
    const Identity before = IdentityOf(file);
    int fd = ::open(file.c_str(), O_WRONLY | flags);
    ASSERT_GE(fd, 0);
    for (const std::string& name :
         {"/dev/fd/" + std::to_string(fd), "/proc/self/fd/" + std::to_string(fd)}) {
      TSafeFileWriter out(name);
      EXPECT_EQ(out.Way(), TWay::Device);
      out.Write("x\n", 2);
      out.Commit();
    }
    ::close(fd);
    EXPECT_EQ(ReadBytes(file), (flags == O_APPEND ? kOld : "") + "x\nx\n");
    EXPECT_EQ(IdentityOf(file).inode, before.inode);
    EXPECT_EQ(EntriesOf(dir_), std::vector<std::string>{"out"});
  }
}

// --- signals during a save ---------------------------------------------------------------------

struct SignalCase {
  const char* name;
  int signal;
  bool hardLinked;   // the save goes in place
  bool otherThread;  // the signal is aimed at a thread that is not saving
};

void PrintTo(const SignalCase& c, std::ostream* os) {
  *os << c.name;
}

const SignalCase kSignalCases[] = {
    {"IntReplacing", SIGINT, false, false},       {"TermReplacing", SIGTERM, false, false},
    {"HupReplacing", SIGHUP, false, false},       {"IntInPlace", SIGINT, true, false},
    {"TermInPlace", SIGTERM, true, false},        {"HupInPlace", SIGHUP, true, false},
    {"TermToAnotherThread", SIGTERM, true, true},
};

class SaveSignals : public SafeSaveTest, public testing::WithParamInterface<SignalCase> {};

// The child has written part of the new text and goes on slowly, as into a slow disk, when the
// signal comes: it must die of that signal and leave the old file and no temporary file.
TEST_P(SaveSignals, UndoTheSaveThenTakeEffect) {
  const SignalCase& c = GetParam();
  const fs::path path = dir_ / "f";
  WriteBytes(path, kOld);
  if (c.hardLinked) fs::create_hard_link(path, dir_ / "g");
  const std::vector<std::string> entries = EntriesOf(dir_);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t child = ::fork();
  if (child == 0) {
    ::close(ready[0]);
    std::thread idle;
    pthread_t idleThread{};
    if (c.otherThread) {
      idle = std::thread([] { ::pause(); });
      idleThread = idle.native_handle();
    }
    TSafeFileWriter file(path.string());
    file.Write(kNew.data(), kNew.size());
    if (::write(ready[1], "r", 1) != 1) ::_exit(3);
    if (c.otherThread) pthread_kill(idleThread, c.signal);
    for (;;) {
      file.Write(kNew.data(), 64);
      ::usleep(1000);
    }
  }
  ::close(ready[1]);
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ::close(ready[0]);
  if (!c.otherThread) ::kill(child, c.signal);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), c.signal);
  EXPECT_EQ(ReadBytes(path), kOld);
  if (c.hardLinked) {
    EXPECT_EQ(ReadBytes(dir_ / "g"), kOld);
  }
  EXPECT_EQ(EntriesOf(dir_), entries);
  EXPECT_EQ(EntriesOf(tmp_), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(SafeSave, SaveSignals, testing::ValuesIn(kSignalCases),
                         [](const auto& info) { return std::string(info.param.name); });

volatile sig_atomic_t g_programHandlerRan = 0;

// A program with a SIGTERM handler of its own keeps running: its handler runs after the save
// is undone, and the save reports that it was interrupted.
TEST_F(SafeSaveTest, ProgramsOwnHandlerRunsAfterTheSaveIsUndone) {
  for (bool hardLinked : {false, true}) {
    SCOPED_TRACE(hardLinked ? "in place" : "replacing");
    const fs::path path = dir_ / "f";
    WriteBytes(path, kOld);
    if (hardLinked) fs::create_hard_link(path, dir_ / "g");
    const std::vector<std::string> entries = EntriesOf(dir_);
    EXPECT_EQ(InChild(0, 0,
                      [&] {
                        ::signal(SIGTERM, [](int) { g_programHandlerRan = 1; });
                        TSafeFileWriter file(path.string());
                        file.Write(kNew.data(), kNew.size());
                        ::raise(SIGTERM);
                        if (!g_programHandlerRan) return std::string("handler did not run");
                        file.Write(kNew.data(), kNew.size());
                        return std::string("no exception");
                      }),
              "exception: The save was interrupted");
    EXPECT_EQ(ReadBytes(path), kOld);
    EXPECT_EQ(EntriesOf(dir_), entries);
    fs::remove(dir_ / "g");
  }
}

bool HasHiddenEntry(const fs::path& dir) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return false;
  bool found = false;
  while (dirent* e = ::readdir(d)) {
    if (e->d_name[0] == '.' && std::string(e->d_name) != "." && std::string(e->d_name) != "..") {
      found = true;
    }
  }
  ::closedir(d);
  return found;
}

// The whole store's save of a large document, signalled once its temporary file exists.
TEST_F(SafeSaveTest, InterruptedSaveFileLeavesNoTemporaryFile) {
  const fs::path path = dir_ / "big.txt";
  WriteBytes(path, kOld);
  TEditStringList store;
  const std::string line(79, 'x');
  for (int i = 0; i < 600000; ++i) store.AddLine(line);  // 48 MB
  pid_t child = ::fork();
  if (child == 0) {
    store.SaveFile(path.string());
    ::_exit(0);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!HasHiddenEntry(dir_) && std::chrono::steady_clock::now() < deadline) ::usleep(50);
  ::kill(child, SIGTERM);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  if (WIFEXITED(status)) GTEST_SKIP() << "the save ended before the signal came";
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_EQ(ReadBytes(path), kOld);
  EXPECT_EQ(EntriesOf(dir_), std::vector<std::string>{"big.txt"});
}

}  // namespace
}  // namespace quill
