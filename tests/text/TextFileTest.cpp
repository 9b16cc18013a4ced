// Reading and writing text files: line-break cutting and detection, round trips, the write
// buffer, and the atomic save (failures leave the old file, modes kept, links written through).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

#include "text/EditStringList.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

std::vector<std::string> Lines(const TEditStringList& store) {
  std::vector<std::string> lines;
  for (int i = 0; i < store.LineCount(); ++i) lines.push_back(store.GetLine(i));
  return lines;
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A fresh directory per test, removed afterwards.
class TextFileDir : public testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "quillpad-text-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Every entry of the directory, to see that no temporary file is left behind.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
};

// --- loading ---------------------------------------------------------------------------------

struct LoadCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;
  TLineBreakFormat format;
  std::string saved;
};

void PrintTo(const LoadCase& c, std::ostream* os) {
  *os << c.name;
}

const LoadCase kLoadCases[] = {
    {"NoBreak", "abc", {"abc"}, TLineBreakFormat::CrLf, "abc\r\n"},
    {"Lf", "a\nb\n", {"a", "b"}, TLineBreakFormat::Lf, "a\nb\n"},
    {"Cr", "a\rb", {"a", "b"}, TLineBreakFormat::Cr, "a\rb\r"},
    {"CrLf", "a\r\nb\r\n", {"a", "b"}, TLineBreakFormat::CrLf, "a\r\nb\r\n"},
    {"LfCrIsTwoBreaks", "a\n\rb", {"a", "", "b"}, TLineBreakFormat::CrLf, "a\r\n\r\nb\r\n"},
    {"CrCrLf", "a\r\r\nb", {"a", "", "b"}, TLineBreakFormat::CrLf, "a\r\n\r\nb\r\n"},
    {"OnlyCrLf", "\r\n", {""}, TLineBreakFormat::CrLf, "\r\n"},
    {"OnlyLf", "\n", {""}, TLineBreakFormat::Lf, "\n"},
    {"Empty", "", {}, TLineBreakFormat::CrLf, ""},
    {"EmptyLinesLf", "\n\n\n", {"", "", ""}, TLineBreakFormat::Lf, "\n\n\n"},
    {"Nul", "a\0b"s, {"a", "b"}, TLineBreakFormat::CrLf, "a\r\nb\r\n"},
    {"NulAfterBreakSwallowed", "a\r\n\0b"s, {"a", "b"}, TLineBreakFormat::CrLf, "a\r\nb\r\n"},
    {"NulAfterLf", "a\n\0b\n"s, {"a", "b"}, TLineBreakFormat::Lf, "a\nb\n"},
    {"TwoNuls", "a\0\0b"s, {"a", "", "b"}, TLineBreakFormat::CrLf, "a\r\n\r\nb\r\n"},
    {"OnlyNul", "\0"s, {""}, TLineBreakFormat::CrLf, "\r\n"},
    {"MixedLastLineNoBreak",
     "x\ny\r\nz",
     {"x", "y", "z"},
     TLineBreakFormat::CrLf,
     "x\r\ny\r\nz\r\n"},
    {"EightBitBytes",
     "\xe9t\xe9\n\xff\x01\n",
     {"\xe9t\xe9", "\xff\x01"},
     TLineBreakFormat::Lf,
     "\xe9t\xe9\n\xff\x01\n"},
    {"LongLines",
     std::string(40000, 'q') + "\r" + std::string(17, 'w'),
     {std::string(40000, 'q'), std::string(17, 'w')},
     TLineBreakFormat::Cr,
     std::string(40000, 'q') + "\r" + std::string(17, 'w') + "\r"},
};

class LoadCases : public TextFileDir, public testing::WithParamInterface<LoadCase> {
 protected:
  void Check(const TEditStringList& store) {
    const LoadCase& c = GetParam();
    EXPECT_EQ(Lines(store), c.lines);
    EXPECT_EQ(store.Format(), c.format);
    for (int i = 0; i < store.LineCount(); ++i) {
      std::string_view view = store.LineView(i);
      EXPECT_EQ(view.data()[view.size()], '\0') << "line " << i;
      EXPECT_EQ(store.GetLineState(i), 0xFFFFFFFFu);
      EXPECT_EQ(store.LineFlags(i), TEditStringList::kLengthUnknown);
    }
    EXPECT_EQ(store.SaveToString(), c.saved);
  }
};

TEST_P(LoadCases, Buffer) {
  TEditStringList store;
  store.AddLine("old");
  store.LoadBuffer(GetParam().bytes);
  Check(store);
}

TEST_P(LoadCases, Stream) {
  TEditStringList store;
  std::istringstream in(GetParam().bytes);
  in.seekg(0, std::ios::end);  // the whole stream is read, from its start
  store.LoadStream(in);
  Check(store);
}

TEST_P(LoadCases, FileAndSaveFile) {
  const fs::path path = dir_ / "in.txt";
  WriteBytes(path, GetParam().bytes);
  TEditStringList store;
  store.LoadFile(path.string());
  Check(store);
  store.SaveFile(path.string());
  EXPECT_EQ(ReadBytes(path), GetParam().saved);
  EXPECT_EQ(Entries(), std::vector<std::string>{"in.txt"});
}

INSTANTIATE_TEST_SUITE_P(TextFile, LoadCases, testing::ValuesIn(kLoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextFileLoad, NotifiesInsideOneBracket) {
  // Line by line, each LineAdded comes with its line just stored; announced at once, one
  // LineAdded comes with every line stored.
  for (bool atOnce : {false, true}) {
    SCOPED_TRACE(atOnce ? "at once" : "line by line");
    TEditStringList store;
    store.SetAnnounceLoadAtOnce(atOnce);
    store.AddLine("old");
    std::vector<std::string> log;
    store.LinesChanging = [&](TEditStringList&) { log.push_back("changing"); };
    store.LinesChanged = [&](TEditStringList& s) {
      log.push_back("changed " + std::to_string(s.LineCount()));
    };
    store.LinesCleared = [&](TEditStringList& s) {
      // its own bracket inside the load
      log.push_back("cleared " + std::to_string(s.UpdateDepth()));
    };
    store.LineAdded = [&](int i, std::string_view text) {
      log.push_back("added " + std::to_string(i) + " " + std::string(text) + " of " +
                    std::to_string(store.LineCount()));
    };
    store.LoadBuffer("a\nb\nc");
    const std::vector<std::string> lineByLine = {
        "changing", "cleared 2", "added 0 a of 1", "added 1 b of 2", "added 2 c of 3", "changed 3"};
    const std::vector<std::string> once = {"changing", "cleared 2", "added 0 a of 3", "changed 3"};
    EXPECT_EQ(log, atOnce ? once : lineByLine);
  }
}

TEST(TextFileLoad, CapacityIsThatOfAddingTheLinesOneByOne) {
  for (int lines : {1, 16, 17, 100, 1000, 5000}) {
    for (const std::string& brk : {"\n"s, "\r\n"s, "\n\0"s}) {
      std::string text;
      TEditStringList oneByOne;
      for (int i = 0; i < lines; ++i) {
        text += "line" + brk;
        oneByOne.AddLine("line");
      }
      TEditStringList store;
      store.LoadBuffer(text);
      ASSERT_EQ(store.LineCount(), lines);
      EXPECT_EQ(store.Capacity(), oneByOne.Capacity()) << lines << " lines";
    }
  }
}

// Large loads are cut by several threads in parts that begin after an LF; the lines must be
// exactly those of the one-thread cut (which a LineAdded subscriber forces), wherever the
// parts fall: inside CR LF pairs, before a NUL that belongs to the break, in runs of NULs.
class LargeLoads : public TextFileDir {
 protected:
  static std::string Noise(unsigned seed, size_t size, const std::string& alphabet) {
    std::string bytes(size, 'x');
    const size_t n = alphabet.size();
    uint64_t x = seed * 0x9E3779B97F4A7C15ull + 1;
    for (char& c : bytes) {
      x ^= x << 13;
      x ^= x >> 7;
      x ^= x << 17;
      c = alphabet[x % n];
    }
    return bytes;
  }
  static void ExpectSameLines(const TEditStringList& a, const TEditStringList& b) {
    ASSERT_EQ(a.LineCount(), b.LineCount());
    EXPECT_EQ(a.Format(), b.Format());
    EXPECT_EQ(a.Capacity(), b.Capacity());
    for (int i = 0; i < a.LineCount(); ++i) {
      std::string_view x = a.LineView(i), y = b.LineView(i);
      ASSERT_EQ(x, y) << "line " << i;
      ASSERT_EQ(y.data()[y.size()], '\0') << "line " << i;
      ASSERT_EQ(b.GetLineState(i), 0xFFFFFFFFu);
      ASSERT_EQ(b.LineFlags(i), TEditStringList::kLengthUnknown);
    }
  }
};

TEST_F(LargeLoads, CutInPartsAsInOne) {
  // Random bytes with dense breaks of every kind, with sparse ones (long lines), with CR only
  // (no LF to cut at) and with none at all; and patterns in which every LF has a NUL after it
  // (which belongs to its break) or a NUL break after that.
  struct Case {
    std::string alphabet;  // random over these bytes, or
    std::string pattern;   // this, repeated
    size_t size;
  };
  const Case cases[] = {
      {"ab\r\n\n\0\0"s, "", 3 << 20}, {"abcdefghijklmnopqrstuvwxyz0123456789 \n\r\0"s, "", 5 << 20},
      {"abcdefgh\r", "", 3 << 20},    {"xy", "", 3 << 20},
      {"", "abc\r\n\0"s, 3 << 20},    {"", "q\n\0\0\n\0"s, 3 << 20}};
  unsigned seed = 1;
  for (const Case& c : cases) {
    for (int round = 0; round < 2; ++round, ++seed) {
      SCOPED_TRACE(testing::Message() << "case " << testing::PrintToString(c.alphabet + c.pattern)
                                      << " seed " << seed);
      std::string bytes;
      if (c.pattern.empty()) {
        bytes = Noise(seed, c.size, c.alphabet);
      } else {
        bytes.assign(round, 'z');  // shifts the pattern against the part boundaries
        while (bytes.size() < c.size) bytes += c.pattern;
      }
      TEditStringList one;
      int added = 0;
      one.LineAdded = [&added](int, std::string_view) { ++added; };
      one.LoadBuffer(bytes);
      EXPECT_EQ(added, one.LineCount());

      TEditStringList parts;
      parts.LoadBuffer(bytes);
      ExpectSameLines(one, parts);

      // Announced at once, the subscriber finds every line in place when it is told.
      TEditStringList once;
      once.SetAnnounceLoadAtOnce(true);
      std::vector<std::pair<int, int>> told;  // index, lines stored
      once.LineAdded = [&](int i, std::string_view) { told.emplace_back(i, once.LineCount()); };
      once.LoadBuffer(bytes);
      EXPECT_EQ(told, (std::vector<std::pair<int, int>>{{0, one.LineCount()}}));
      ExpectSameLines(one, once);

      const fs::path path = dir_ / "large.txt";
      WriteBytes(path, bytes);
      TEditStringList file;
      file.LoadFile(path.string());
      ExpectSameLines(one, file);
      EXPECT_EQ(file.SaveToString(), one.SaveToString());
      // A load held to one thread (quillpad-cli's --jobs 1) or to two reads and cuts the same.
      for (int threads : {1, 2}) {
        SCOPED_TRACE(testing::Message() << threads << " load threads");
        TEditStringList limited;
        limited.SetLoadThreads(threads);
        limited.LoadFile(path.string());
        ExpectSameLines(one, limited);
      }
    }
  }
}

TEST(TextFileLoad, FileWhoseSizeIsUnknownIsReadToItsEnd) {
  TEditStringList store;
  store.LoadFile("/proc/self/status");  // reports a size of 0
  ASSERT_GT(store.LineCount(), 5);
  EXPECT_EQ(store.GetLine(0).rfind("Name:", 0), 0u);
  EXPECT_EQ(store.Format(), TLineBreakFormat::Lf);
}

TEST(TextFileLoad, ChangedLinesGetStorageOfTheirOwn) {
  TEditStringList store;
  store.LoadBuffer("alpha\nbeta\ngamma\n");
  store.ReplaceLine(1, "a much longer line than before");
  store.InsertLineAt(0, "new");
  store.RemoveLine(3);
  EXPECT_EQ(Lines(store),
            (std::vector<std::string>{"new", "alpha", "a much longer line than before"}));
  EXPECT_EQ(store.SaveToString(), "new\nalpha\na much longer line than before\n");
  store.LoadBuffer("z");  // releases the old buffer with its lines
  EXPECT_EQ(Lines(store), std::vector<std::string>{"z"});
}

TEST(TextFileLoad, FormatSurvivesNew) {
  TEditStringList store;
  store.LoadBuffer("a\nb\n");
  store.ClearLines();
  store.AddLine("x");
  EXPECT_EQ(store.Format(), TLineBreakFormat::Lf);
  EXPECT_EQ(store.SaveToString(), "x\n");
}

// A stream that cannot seek and hands out its bytes a few at a time.
class TrickleBuf : public std::streambuf {
 public:
  explicit TrickleBuf(std::string bytes) : bytes_(std::move(bytes)) {}

 protected:
  int_type underflow() override {
    if (pos_ >= bytes_.size()) return traits_type::eof();
    size_t n = std::min<size_t>(7, bytes_.size() - pos_);
    char* p = bytes_.data() + pos_;
    setg(p, p, p + n);
    pos_ += n;
    return traits_type::to_int_type(*p);
  }

 private:
  std::string bytes_;
  size_t pos_ = 0;
};

TEST(TextFileLoad, UnseekableStreamIsReadToItsEnd) {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "line " + std::to_string(i) + "\r\n";
  TrickleBuf buf(text);
  std::istream in(&buf);
  TEditStringList store;
  store.LoadStream(in);
  ASSERT_EQ(store.LineCount(), 20000);
  EXPECT_EQ(store.GetLine(19999), "line 19999");
  EXPECT_EQ(store.SaveToString(), text);
}

// --- input without a known size is bounded ---------------------------------------------------

// An unseekable stream of the same bytes over and over, for ever.
class EndlessBuf : public std::streambuf {
 public:
  explicit EndlessBuf(std::string pattern) : pattern_(std::move(pattern)) {
    while (pattern_.size() < 4096) pattern_ += pattern_;
  }

 protected:
  int_type underflow() override {
    setg(pattern_.data(), pattern_.data(), pattern_.data() + pattern_.size());
    return traits_type::to_int_type(pattern_[0]);
  }

 private:
  std::string pattern_;
};

class LoadLineLimit {
 public:
  explicit LoadLineLimit(int64_t lines) { TEditStringList::LimitLoadedLinesForTests(lines); }
  ~LoadLineLimit() { TEditStringList::LimitLoadedLinesForTests(INT_MAX); }
};

TEST(TextFileLoad, EndlessStreamStopsAtTheMostLinesTheStoreIndexes) {
  LoadLineLimit limit(1000);
  for (const std::string& pattern : {"\0"s, "y\n"s, "\r\n\0"s, "\n\r"s}) {
    SCOPED_TRACE(testing::PrintToString(pattern));
    EndlessBuf buf(pattern);
    std::istream in(&buf);
    TEditStringList store;
    store.AddLine("old");
    try {
      store.LoadStream(in);
      FAIL() << "no std::length_error";
    } catch (const std::length_error& e) {
      EXPECT_EQ(std::string(e.what()),
                "the input has more than 1000 lines, the most the line store can index");
    }
    EXPECT_EQ(Lines(store), std::vector<std::string>{"old"});
    EXPECT_EQ(store.UpdateDepth(), 0);
  }
}

// The bound counts lines exactly as the load cuts them: input of just the most lines loads,
// one more line is refused.
TEST(TextFileLoad, BoundCountsLinesAsTheyAreCut) {
  LoadLineLimit limit(3);
  for (const std::string& bytes :
       {"a\nb\nc\n"s, "a\nb\nc\nd"s, "a\r\n\0b\r\nc"s, "\0\0\0"s, "\0\0\0\0"s, "\n\r\n"s,
        "\n\r\n\r"s, "a\rb\r\0c\n\0"s, "\r\r\r\n\n"s, "ab\r\n\0\0"s, "\0\n\r"s}) {
    SCOPED_TRACE(testing::PrintToString(bytes));
    TEditStringList cut;
    cut.LoadBuffer(bytes);  // a buffer in memory is not bounded: it tells the true count
    TrickleBuf buf(bytes);
    std::istream in(&buf);
    TEditStringList store;
    if (cut.LineCount() <= 3) {
      EXPECT_NO_THROW(store.LoadStream(in));
      EXPECT_EQ(store.LineCount(), cut.LineCount());
    } else {
      EXPECT_THROW(store.LoadStream(in), std::length_error);
    }
  }
}

// A pipe that never ends (a writer that goes on for ever) is refused the same way.
TEST_F(TextFileDir, EndlessPipeStopsAtTheBound) {
  LoadLineLimit limit(100000);
  const fs::path pipe = dir_ / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  sighandler_t oldPipe = ::signal(SIGPIPE, SIG_IGN);
  std::thread writer([&] {
    int fd = ::open(pipe.c_str(), O_WRONLY);
    const std::string chunk(4096, '\0');
    while (fd >= 0 && ::write(fd, chunk.data(), chunk.size()) > 0) {
    }
    if (fd >= 0) ::close(fd);
  });
  TEditStringList store;
  EXPECT_THROW(store.LoadFile(pipe.string()), std::length_error);
  writer.join();
  ::signal(SIGPIPE, oldPipe);
  EXPECT_EQ(store.LineCount(), 0);
}

// A stream whose buffer fails on reading.
class FailingBuf : public std::streambuf {
 protected:
  int_type underflow() override { throw std::runtime_error("device gone"); }
};

TEST(TextFileLoad, StreamReadErrorKeepsTheOldLines) {
  FailingBuf buf;
  std::istream in(&buf);
  TEditStringList store;
  store.AddLine("old");
  EXPECT_THROW(store.LoadStream(in), EStreamError);
  EXPECT_EQ(Lines(store), std::vector<std::string>{"old"});
  EXPECT_EQ(store.UpdateDepth(), 0);
}

// A named pipe has no size and cannot seek: it is read from where it stands to its end.
TEST_F(TextFileDir, LoadFileReadsANamedPipe) {
  const fs::path pipe = dir_ / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::string text = std::string(100000, 'x') + "\nb\r\nc";
  auto oldAction = std::signal(SIGPIPE, SIG_IGN);  // a reader that gives up must not kill us
  std::thread writer([&] { WriteBytes(pipe, text); });
  TEditStringList store;
  EXPECT_NO_THROW(store.LoadFile(pipe.string()));
  writer.join();
  std::signal(SIGPIPE, oldAction);
  EXPECT_EQ(Lines(store), (std::vector<std::string>{std::string(100000, 'x'), "b", "c"}));
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// Running out of memory while loading surfaces as std::bad_alloc, which a caller can tell from
// every other failure, and the old lines stay: whether the buffer cannot be had (a 256 MB file)
// or the records of its lines, in the editor's load that announces every line (1.5 MB of bare
// line breaks need some 24 MB of them) as in a large load cut on several threads (3 MB, some
// 48 MB). Each load runs in a freshly started copy of this program whose address space is
// capped just above what it uses: a forked child would inherit the heap the tests before left
// free, and load into it without asking for more.
TEST_F(TextFileDir, OutOfMemoryWhileLoadingIsBadAllocAndKeepsTheOldLines) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* name;
    size_t size;
    bool sparse;      // zeros without disk; else line breaks
    bool announced;   // a LineAdded subscriber, as the editor has
    rlim_t headroom;  // address space left to the child
  };
  // 0: bad_alloc and the old lines kept; 1: loaded; 2: bad_alloc, lines changed; 3: no cap;
  // 4: another exception.
  auto loadCapped = [this](const Case& c) {
    TEditStringList store;
    store.AddLine("old");
    int announced = 0;
    if (c.announced) store.LineAdded = [&announced](int, std::string_view) { ++announced; };
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    rlimit old{};
    if (::getrlimit(RLIMIT_AS, &old) != 0) return 3;
    const rlim_t cap =
        static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + c.headroom;
    rlimit limit{cap, old.rlim_max};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) return 3;
    int code = 1;
    try {
      store.LoadFile((dir_ / "big.txt").string());
    } catch (const std::bad_alloc&) {
      code =
          store.LineCount() == 1 && store.GetLine(0) == "old" && store.UpdateDepth() == 0 ? 0 : 2;
    } catch (...) {
      code = 4;
    }
    // The child leaves without its fixture's tear-down: it takes its directory with it.
    ::setrlimit(RLIMIT_AS, &old);
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
    return code;
  };
  for (const Case& c :
       {Case{"buffer", size_t{256} << 20, true, false, rlim_t{32} << 20},
        Case{"records", size_t{3} << 19, false, true, rlim_t{12} << 20},
        Case{"records in parts", size_t{3} << 20, false, false, rlim_t{24} << 20}}) {
    SCOPED_TRACE(c.name);
    const fs::path big = dir_ / "big.txt";
    if (c.sparse) {
      { std::ofstream out(big, std::ios::binary); }
      fs::resize_file(big, c.size);
    } else {
      WriteBytes(big, std::string(c.size, '\n'));
    }
    EXPECT_EXIT(::_exit(loadCapped(c)), testing::ExitedWithCode(0), "");
  }
}
#endif

TEST_F(TextFileDir, LoadFileThatCannotBeOpenedKeepsTheOldLines) {
  TEditStringList store;
  store.LoadBuffer("old\n");
  int notified = 0;
  store.LinesChanging = [&](TEditStringList&) { ++notified; };
  const std::string missing = (dir_ / "missing.txt").string();
  try {
    store.LoadFile(missing);
    FAIL() << "no EStreamError";
  } catch (const EStreamError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Cannot open file \"" + missing + "\". No such file or directory");
  }
  EXPECT_THROW(store.LoadFile(dir_.string()), EStreamError);  // a directory
  EXPECT_EQ(Lines(store), std::vector<std::string>{"old"});
  EXPECT_EQ(store.Format(), TLineBreakFormat::Lf);
  EXPECT_EQ(notified, 0);
}

// --- saving ----------------------------------------------------------------------------------

// Records the chunks written and refuses every byte after a limit.
class RecordingSink : public TByteSink {
 public:
  explicit RecordingSink(size_t limit = SIZE_MAX) : limit_(limit) {}
  size_t Write(const char* data, size_t size) override {
    size_t take = std::min(size, limit_ - bytes.size());
    bytes.append(data, take);
    chunks.push_back(size);
    return take;
  }
  std::string bytes;
  std::vector<size_t> chunks;

 private:
  size_t limit_;
};

TEST(TextFileSave, SinkGetsBufferedChunks) {
  TEditStringList store;
  store.SetFormat(TLineBreakFormat::CrLf);
  for (int i = 0; i < 3; ++i) store.AddLine(std::string(10000, 'a'));
  store.AddLine(std::string(20000, 'b'));  // longer than the buffer: it grows
  for (int i = 0; i < 5000; ++i) store.AddLine("xy");

  RecordingSink sink;
  store.SaveToSink(sink);
  EXPECT_EQ(sink.bytes, store.SaveToString());
  ASSERT_GE(sink.chunks.size(), 5u);
  EXPECT_EQ(sink.chunks[0], 10002u);
  EXPECT_EQ(sink.chunks[1], 10002u);
  EXPECT_EQ(sink.chunks[2], 10002u);
  EXPECT_EQ(sink.chunks[3], 20002u);
  // Then the grown buffer (20002 bytes) takes 5000 lines of 4 bytes.
  EXPECT_EQ(sink.chunks[4], 20000u);

  std::ostringstream out;
  store.SaveStream(out);
  EXPECT_EQ(out.str(), sink.bytes);
}

TEST(TextFileSave, ShortWritesRaise) {
  TEditStringList store;
  for (int i = 0; i < 10000; ++i) store.AddLine("some text");
  RecordingSink sink(20000);
  try {
    store.SaveToSink(sink);
    FAIL() << "no EStreamError";
  } catch (const EStreamError& e) {
    EXPECT_EQ(std::string(e.what()), "Stream write error");
  }

  std::ostringstream bad;
  bad.setstate(std::ios::badbit);
  EXPECT_THROW(store.SaveStream(bad), EStreamError);
}

TEST(TextFileSave, EmptyStoreSavesNothing) {
  TEditStringList store;
  RecordingSink sink;
  store.SaveToSink(sink);
  EXPECT_TRUE(sink.chunks.empty());
  EXPECT_EQ(store.SaveToString(), "");
}

TEST_F(TextFileDir, SaveKeepsTheModeOfAnExistingFile) {
  const fs::path path = dir_ / "script.sh";
  WriteBytes(path, "old\n");
  for (mode_t mode : {0640, 0755, 0600}) {
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    TEditStringList store;
    store.SetFormat(TLineBreakFormat::Lf);
    store.AddLine("echo " + std::to_string(mode));
    store.SaveFile(path.string());
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode);
    EXPECT_EQ(ReadBytes(path), "echo " + std::to_string(mode) + "\n");
  }
  EXPECT_EQ(Entries(), std::vector<std::string>{"script.sh"});
}

TEST_F(TextFileDir, NewFileGetsTheModeOfTheUmask) {
  TEditStringList store;
  store.AddLine("x");
  for (mode_t mask : {022, 077}) {
    const fs::path path = dir_ / ("new" + std::to_string(mask));
    mode_t old = ::umask(mask);
    store.SaveFile(path.string());
    ::umask(old);
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0666 & ~mask);
    EXPECT_EQ(ReadBytes(path), "x\r\n");
  }
}

TEST_F(TextFileDir, SymbolicLinksAreWrittenThrough) {
  fs::create_directory(dir_ / "real");
  WriteBytes(dir_ / "real" / "file.txt", "old\n");
  fs::create_symlink("real/file.txt", dir_ / "link");  // relative to the link's directory
  fs::create_symlink(dir_ / "link", dir_ / "link2");   // a link to a link
  fs::create_symlink("real/new.txt", dir_ / "dangling");

  TEditStringList store;
  store.SetFormat(TLineBreakFormat::Lf);
  store.AddLine("new");
  store.SaveFile((dir_ / "link2").string());
  EXPECT_TRUE(fs::is_symlink(dir_ / "link"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "link2"));
  EXPECT_EQ(ReadBytes(dir_ / "real" / "file.txt"), "new\n");

  store.SaveFile((dir_ / "dangling").string());
  EXPECT_TRUE(fs::is_symlink(dir_ / "dangling"));
  EXPECT_EQ(ReadBytes(dir_ / "real" / "new.txt"), "new\n");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"dangling", "link", "link2", "real"}));
}

TEST_F(TextFileDir, SaveThatCannotCreateLeavesNothing) {
  TEditStringList store;
  store.AddLine("x");
  const std::string inMissingDir = (dir_ / "no" / "such.txt").string();
  try {
    store.SaveFile(inMissingDir);
    FAIL() << "no EStreamError";
  } catch (const EStreamError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Cannot create file \"" + inMissingDir + "\". No such file or directory");
  }
  fs::create_directory(dir_ / "sub");
  WriteBytes(dir_ / "sub" / "keep", "k");
  try {
    store.SaveFile((dir_ / "sub").string());
    FAIL() << "no EStreamError";
  } catch (const EStreamError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Cannot create file \"" + (dir_ / "sub").string() + "\". Is a directory");
  }
  EXPECT_EQ(ReadBytes(dir_ / "sub" / "keep"), "k");
  EXPECT_EQ(Entries(), std::vector<std::string>{"sub"});
}

// Runs body as an unprivileged user: root may write any file, so the check needs a child
// that has given up root. Returns body's result.
bool AsUnprivileged(const std::function<bool()>& body) {
  if (::geteuid() != 0) return body();
  pid_t child = ::fork();
  if (child == 0) {
    bool ok = ::setgid(65534) == 0 && ::setuid(65534) == 0 && body();
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(TextFileDir, ReadOnlyFileIsNotReplaced) {
  const fs::path path = dir_ / "readonly.txt";
  WriteBytes(path, "keep\n");
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  ASSERT_EQ(::chmod(dir_.c_str(), 0777), 0);  // the directory itself may be written
  TEditStringList store;
  store.AddLine("new");
  const std::string expected = "Cannot create file \"" + path.string() + "\". Permission denied";
  EXPECT_TRUE(AsUnprivileged([&] {
    try {
      store.SaveFile(path.string());
    } catch (const EStreamError& e) {
      return std::string(e.what()) == expected;
    }
    return false;
  }));
  EXPECT_EQ(ReadBytes(path), "keep\n");
  EXPECT_EQ(Entries(), std::vector<std::string>{"readonly.txt"});
}

// The file-size limit makes the kernel refuse writes midway, which works for root as well.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    ::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit saved_{};
  sighandler_t oldHandler_;
};

TEST_F(TextFileDir, FailedWriteLeavesTheOldFileByteForByte) {
  const fs::path path = dir_ / "doc.txt";
  std::string old;
  for (int i = 0; i < 5000; ++i) old += "old line " + std::to_string(i) + "\n";
  WriteBytes(path, old);
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);

  TEditStringList store;
  for (int i = 0; i < 20000; ++i) store.AddLine("new line " + std::to_string(i));
  ASSERT_GT(store.SaveToString().size(), 100000u);
  {
    FileSizeLimit limit(40000);  // the third buffer flush fails
    try {
      store.SaveFile(path.string());
      FAIL() << "no EStreamError";
    } catch (const EStreamError& e) {
      EXPECT_EQ(std::string(e.what()), "Stream write error");
    }
  }
  EXPECT_EQ(ReadBytes(path), old);
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Entries(), std::vector<std::string>{"doc.txt"});

  store.SaveFile(path.string());  // without the limit the same save succeeds
  EXPECT_EQ(ReadBytes(path), store.SaveToString());
}

TEST(TextFileSave, DevicesAreWrittenInPlace) {
  TEditStringList store;
  store.AddLine("x");
  store.SaveFile("/dev/null");  // not replaced by a regular file
  struct stat st;
  ASSERT_EQ(::stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  if (::access("/dev/full", W_OK) == 0) {
    try {
      store.SaveFile("/dev/full");
      FAIL() << "no EStreamError";
    } catch (const EStreamError& e) {
      EXPECT_EQ(std::string(e.what()), "Stream write error");
    }
  }
}

}  // namespace
}  // namespace quill
