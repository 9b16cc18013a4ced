// Styles with fallbacks, the runs of a line, and the threaded painter with its two modes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "highlight/LineStateScan.h"
#include "highlight/languages/HighlighterSet.h"
#include "paint/LineRuns.h"
#include "paint/PaintStyles.h"
#include "paint/TextWriters.h"
#include "paint/ThreadedPainter.h"

namespace quill {
namespace {

TEST(PaintStyles, ClNoneTakesTheCallersColoursAndTheWhitespaceBackground) {
  auto h = CreateHighlighterByKey("cpp");
  THighlighterAttributes* ws = h->DefaultAttribute(kRoleWhitespace);
  ASSERT_NE(ws, nullptr);
  THighlighterAttributes* a = h->AttributeAt(0) == ws ? h->AttributeAt(1) : h->AttributeAt(0);
  a->SetForeground(clNone);
  a->SetBackground(clNone);
  ws->SetBackground(clNone);
  {
    TPaintStyles s(*h, clRed, clYellow);
    EXPECT_EQ(s.Style(0), (TPaintStyle{ColorToRGB(clRed), ColorToRGB(clYellow), {}}));
    const TPaintStyle& as = s.Style(s.IndexOf(a));
    EXPECT_EQ(as.fg, ColorToRGB(clRed));
    EXPECT_EQ(as.bg, ColorToRGB(clYellow));
    EXPECT_EQ(s.IndexOf(nullptr), 0);
  }
  ws->SetBackground(clAqua);  // the whitespace background serves every clNone background
  TPaintStyles s(*h, clWindowText, clWindow);
  EXPECT_EQ(s.Style(s.IndexOf(a)).bg, ColorToRGB(clAqua));
  EXPECT_EQ(s.FallbackBackground(), ColorToRGB(clAqua));
  EXPECT_EQ(s.Style(0).fg, ColorToRGB(clWindowText));
}

// The rows of the table and their kin: "b" stands at the same cell on every line.
struct RunCase {
  const char* name;
  std::string line;
  TTextEncoding enc;
  int bCell;
};

TEST(LineRuns, CellsFollowTheDisplayRule) {
  const std::vector<RunCase> cases = {
      {"ascii", "x\tb", TTextEncoding::teUtf8, 8},
      {"utf-8 accent", "\xC3\xA9\tb", TTextEncoding::teUtf8, 8},
      {"cjk", "\xE4\xB8\xAD\xE6\x96\x87\tb", TTextEncoding::teUtf8, 8},
      {"emoji", "\xF0\x9F\x98\x80\tb", TTextEncoding::teUtf8, 8},
      {"combining", "e\xCC\x81\tb", TTextEncoding::teUtf8, 8},
      {"8-bit", "caf\xE9\tb", TTextEncoding::teWindows1252, 8},
      {"control", "\x01\tb", TTextEncoding::teUtf8, 8},
      {"two tabs after cjk", "\xE4\xB8\xAD\t\tb", TTextEncoding::teUtf8, 16},
      {"cjk in a comment", "/* \xE4\xB8\xAD\t*/ b", TTextEncoding::teUtf8, 11},
  };
  for (const char* key : {"cpp", "html", "python"}) {
    auto h = CreateHighlighterByKey(key);
    TPaintStyles styles(*h, clWindowText, clWindow);
    for (const RunCase& c : cases) {
      SCOPED_TRACE(std::string(key) + ": " + c.name);
      TLineRunner runner(*h, styles, c.enc, 8);
      h->ResetState();
      std::vector<TRun> runs;
      runner.Runs(c.line, 0, runs);
      ASSERT_FALSE(runs.empty());
      // Contiguous, over the whole raw line, tabs never mixed with other characters.
      EXPECT_EQ(runs.front().byteStart, 0u);
      EXPECT_EQ(runs.front().cellStart, 0);
      for (size_t k = 1; k < runs.size(); ++k) {
        EXPECT_EQ(runs[k].byteStart, runs[k - 1].byteEnd);
        EXPECT_EQ(runs[k].cellStart, runs[k - 1].cellEnd);
      }
      EXPECT_EQ(runs.back().byteEnd, c.line.size());
      int bCell = -1;
      for (const TRun& r : runs) {
        bool hasTab = false, onlyTabs = true;
        for (size_t b = r.byteStart; b < r.byteEnd; ++b) {
          hasTab = hasTab || c.line[b] == '\t';
          onlyTabs = onlyTabs && c.line[b] == '\t';
        }
        EXPECT_EQ(r.tabs, onlyTabs);
        EXPECT_TRUE(!hasTab || onlyTabs);
        if (r.byteEnd == c.line.size()) bCell = r.cellEnd - 1;
      }
      EXPECT_EQ(bCell, c.bCell);
      EXPECT_EQ(runs.back().cellEnd, CellColumn(c.line, c.line.size(), c.enc, 8));
    }
  }
}

TEST(LineRuns, StoredRunsEqualRunsAfterTheScanAndTokensKeepTheirStyles) {
  auto h = CreateHighlighterByKey("cpp");
  TPaintStyles styles(*h, clWindowText, clWindow);
  TEditStringList lines;
  lines.AddLine("int a; /* caf\xC3\xA9");
  lines.AddLine("\xE4\xB8\xAD */ int b;");
  ScanLineStates(lines, *h);
  TLineRunner runner(*h, styles, TTextEncoding::teUtf8, 8);
  std::vector<TRun> stored, scanned;
  runner.StoredRuns(lines, 1, stored);
  h->ResetState();
  runner.Runs(lines.LineView(0), 0, scanned);
  runner.Runs(lines.LineView(1), 1, scanned);
  EXPECT_EQ(stored, scanned);
  // The comment goes on over the CJK character: the first run is the comment's, 5 cells wide.
  ASSERT_GE(stored.size(), 2u);
  EXPECT_EQ(stored[0].byteEnd, 6u);
  EXPECT_EQ(stored[0].cellEnd, 5);
  EXPECT_EQ(stored[0].style, styles.IndexOf(h->AttributeByName("Comment")));
}

// The document's size in bytes, as a file of it would have: the painter plans its threads
// by it.
size_t Bytes(const TEditStringList& lines) {
  size_t n = 0;
  for (int i = 0; i < lines.LineCount(); ++i) n += lines.LineView(i).size() + 1;
  return n;
}

std::string Paint(const TEditStringList& lines, const char* key, TPaintFormat format, int threads,
                  TStartStates states = TStartStates::ssUnknown) {
  std::string out;
  TThreadedPainter painter(
      format, [key] { return CreateHighlighterByKey(key); }, threads, "t.txt");
  painter.Paint(lines, Bytes(lines), states, [&](std::string_view s) { out.append(s); });
  return out;
}

void FillMixed(TEditStringList& lines, int count) {
  const char* parts[] = {"int x = 1; // caf\xC3\xA9",
                         "/* open \xE4\xB8\xAD",
                         "\t* inside\tx",
                         "close */ y\t= \"s\";",
                         "\xE4\xB8\xAD\tb",
                         "<a href=\"x\">",
                         "plain line with no tabs",
                         ""};
  uint32_t r = 11;
  for (int i = 0; i < count; ++i) {
    r = r * 1664525u + 1013904223u;
    lines.AddLine(parts[(r >> 10) % std::size(parts)]);
  }
}

TEST(ThreadedPainter, ThreadsAndModesGiveTheSameBytes) {
  TEditStringList lines;
  FillMixed(lines, 60000);
  for (const char* key : {"cpp", "html"}) {
    for (TPaintFormat f : {TPaintFormat::pfAnsi, TPaintFormat::pfHtml}) {
      SCOPED_TRACE(key);
      const std::string one = Paint(lines, key, f, 1);
      EXPECT_EQ(Paint(lines, key, f, 4), one);
      EXPECT_EQ(Paint(lines, key, f, 7), one);
      auto h = CreateHighlighterByKey(key);
      ScanLineStates(lines, *h);
      EXPECT_EQ(Paint(lines, key, f, 4, TStartStates::ssKnown), one);
      EXPECT_EQ(Paint(lines, key, f, 1, TStartStates::ssKnown), one);
    }
  }
}

// An ASCII line's tabs become the blanks up to the store's next stop, at every tab width: the
// terminal's text (the escape codes taken out) is the store's expanded line. Tabs stand at the
// start, the end, in runs, and past the first sixteen bytes.
TEST(ThreadedPainter, TabsReachTheStoresStopsAtEveryWidth) {
  const char* texts[] = {"\tx",
                         "ab\tc\t\td",
                         "x\t",
                         "\t\t\t",
                         "int  a_long_identifier = 1;\t// and\ta comment\t\t/* */",
                         "0123456789abcdefghijklmnopq\tr",
                         "/* open\t",
                         "\t still\t*/ y;"};
  auto terminalText = [](const std::string& ansi) {
    std::string text;
    for (size_t i = 0; i < ansi.size(); ++i) {
      if (ansi[i] != '\x1b') {
        text += ansi[i];
        continue;
      }
      i += 2;  // ESC [
      while (i < ansi.size() && !(ansi[i] >= '@' && ansi[i] <= '~')) ++i;
    }
    return text;
  };
  for (int width : {1, 2, 3, 4, 8, 20}) {
    SCOPED_TRACE(width);
    TEditStringList lines;
    lines.SetTabWidth(width);
    for (const char* t : texts) lines.AddLine(t);
    std::string want;
    for (int i = 0; i < lines.LineCount(); ++i) {
      std::string e = lines.GetExpandedLine(i);
      for (char& c : e)
        if (c == '\t') c = ' ';
      want += e + "\n";
    }
    EXPECT_EQ(terminalText(Paint(lines, "cpp", TPaintFormat::pfAnsi, 1)), want);
  }
}

TEST(ThreadedPainter, PaintsOneDocumentAfterAnother) {
  TEditStringList first, second;
  FillMixed(first, 30000);
  FillMixed(second, 45000);
  second.AddLine("/* the end");
  TThreadedPainter painter(
      TPaintFormat::pfAnsi, [] { return CreateHighlighterByKey("cpp"); }, 4);
  for (const TEditStringList* lines : {&first, &second, &first}) {
    std::string out;
    painter.Paint(*lines, Bytes(*lines), TStartStates::ssUnknown,
                  [&](std::string_view s) { out.append(s); });
    EXPECT_EQ(out, Paint(*lines, "cpp", TPaintFormat::pfAnsi, 1));
  }
}

TEST(ThreadedPainter, KnownStatesAreUsedAsTheyStand) {
  TEditStringList lines;
  lines.AddLine("int a;");
  lines.AddLine("int b;");
  auto h = CreateHighlighterByKey("cpp");
  ScanLineStates(lines, *h);
  const std::string plain = Paint(lines, "cpp", TPaintFormat::pfHtml, 1, TStartStates::ssKnown);
  // A stored state inside a comment paints the second line as a comment, with no mending.
  TEditStringList probe;
  probe.AddLine("/* x");
  probe.AddLine("int b;");
  ScanLineStates(probe, *h);
  lines.SetLineState(1, probe.GetLineState(1));
  const std::string known = Paint(lines, "cpp", TPaintFormat::pfHtml, 1, TStartStates::ssKnown);
  EXPECT_NE(known, plain);
  EXPECT_EQ(Paint(lines, "cpp", TPaintFormat::pfHtml, 1), plain);  // unknown: scanned afresh
}

TEST(ThreadedPainter, AFailingSinkStopsThePainting) {
  TEditStringList lines;
  FillMixed(lines, 200000);
  for (int threads : {1, 6}) {
    TThreadedPainter painter(
        TPaintFormat::pfAnsi, [] { return CreateHighlighterByKey("cpp"); }, threads);
    int pieces = 0;
    EXPECT_THROW(painter.Paint(lines, Bytes(lines), TStartStates::ssUnknown,
                               [&](std::string_view) {
                                 if (++pieces == 3) throw std::runtime_error("full");
                               }),
                 std::runtime_error);
  }
}

TEST(ThreadedPainter, WritesWindows1252AsItsCharactersAndControlsAsPictures) {
  TEditStringList lines;
  lines.AddLine("// \x93q\x94 \x80 \x81\t\x1b");  // in a comment: one span
  const std::string out = Paint(lines, "cpp", TPaintFormat::pfHtml, 1);
  EXPECT_NE(out.find("\xE2\x80\x9Cq\xE2\x80\x9D \xE2\x82\xAC \xEF\xBF\xBD      \xE2\x90\x9B"),
            std::string::npos)
      << out;
}

// A file painted in chunks, read twice from the disk, against the same bytes loaded into a
// line store and painted by one thread.
class FileChunks : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = std::filesystem::temp_directory_path() /
            ("quillpad-chunks-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  void TearDown() override { std::filesystem::remove(path_); }

  void WriteFile(const std::string& bytes) {
    std::ofstream(path_, std::ios::binary | std::ios::trunc) << bytes;
  }
  // The store's painting of `bytes`.
  static std::string Loaded(const std::string& bytes, TPaintFormat format, bool numbers) {
    TEditStringList lines;
    lines.LoadBuffer(bytes);
    std::string out;
    TThreadedPainter painter(
        format, [] { return CreateHighlighterByKey("cpp"); }, 1, "t.txt");
    TPaintOptions options;
    options.lineNumbers = numbers;
    painter.SetOptions(options);
    painter.Paint(lines, bytes.size(), TStartStates::ssUnknown,
                  [&](std::string_view s) { out.append(s); });
    return out;
  }
  // The file painted in chunks of `chunk` bytes (as if it were `size` bytes long when given).
  std::string Chunked(TPaintFormat format, bool numbers, size_t chunk, int threads, bool& same,
                      size_t size = SIZE_MAX) {
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    if (size == SIZE_MAX) size = std::filesystem::file_size(path_);
    std::string out;
    TThreadedPainter painter(
        format, [] { return CreateHighlighterByKey("cpp"); }, threads, "t.txt");
    TPaintOptions options;
    options.lineNumbers = numbers;
    painter.SetOptions(options);
    painter.SetChunkBytes(chunk);
    same = painter.PaintFile(fd, size, [&](std::string_view s) { out.append(s); });
    ::close(fd);
    return out;
  }

  std::filesystem::path path_;
};

// Chunk edges fall at every byte of these texts in turn: inside a line, inside a UTF-8
// character, between the CR and the LF of a pair (and before a NUL that ends a break), inside
// a comment that runs over several lines; the output is the store's, byte for byte.
TEST_F(FileChunks, EveryCutGivesTheBytesOfTheLoadedText) {
  using namespace std::string_literals;
  const std::string texts[] = {
      "int a;\nint b;\n\nx",
      "a\r\nb\r\n\r\nc\r\n",
      "a\rb\r\rc\n\rd\r\n\0e\n\0\0f\r\0g\r"s,  // NULs after breaks, alone
      "// caf\xC3\xA9 \xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80\nx = \"\xC3\xA9\"; /* "
      "\xC3\xA9\n\xE6\x96\x87 */\n",
      "// caf\xC3\xA9\nint x;\n// \xE9t\xE9 \x93q\x94\n",  // not UTF-8: all of it Windows-1252
      "int a; /* one\n two\n\tthree */ int b;\n/* open to the end\nstill\n",
      "\t\xC3\xA9\tb /*\n\t*/\tc\n",
      "",
      "\n\n\n",
      "x = 1;\n" + std::string(3000, 'y') + " /* " + std::string(2000, 'z') + "\n*/\n",
      // A control character or mark-up before a break and just after one, in the same
      // sixteen bytes and in the next sixteen.
      "ab\n\x01c\td\n0123456789abcdefgh\x7Fi\n<a href=\"x&y\">\tz\n\x02",
  };
  for (const std::string& text : texts) {
    WriteFile(text);
    for (bool numbers : {false, true}) {
      for (TPaintFormat format : {TPaintFormat::pfAnsi, TPaintFormat::pfHtml}) {
        const std::string want = Loaded(text, format, numbers);
        for (size_t chunk : {1, 2, 3, 5, 7, 16, 1000, 1 << 16}) {
          for (int threads : {1, 3}) {
            SCOPED_TRACE(::testing::Message() << text.substr(0, 12) << " chunk " << chunk
                                              << " threads " << threads << " numbers " << numbers);
            bool same = false;
            ASSERT_EQ(Chunked(format, numbers, chunk, threads, same), want);
            EXPECT_TRUE(same);
          }
        }
      }
    }
  }
}

// Lines of every kind in random order and random chunk sizes, many threads: the writer mends
// chunks whose guessed start was wrong and paints chunks itself while threads wait for room.
// Every third text ends in a byte that is not UTF-8: the chunks before it, painted as UTF-8
// before the last one is read, are painted again as Windows-1252.
TEST_F(FileChunks, RandomTextsAndCutsWithManyThreads) {
  const char* parts[] = {"int x = 1; // caf\xC3\xA9\n",
                         "/* open \xE4\xB8\xAD\r\n",
                         "\t* inside\tx\r",
                         "close */ y\t= \"s\";\n",
                         "\xE4\xB8\xAD\tb\n",
                         "plain line with no tabs\n",
                         "\n",
                         "\"string \\\n"};
  uint32_t r = 7;
  for (int round = 0; round < 6; ++round) {
    std::string text;
    while (text.size() < 30000) {
      r = r * 1664525u + 1013904223u;
      text += parts[(r >> 10) % std::size(parts)];
    }
    if (round % 3 == 2) text += "// \x93stray\n";
    WriteFile(text);
    const std::string want = Loaded(text, TPaintFormat::pfAnsi, round % 2 == 1);
    for (int threads : {2, 9}) {
      r = r * 1664525u + 1013904223u;
      const size_t chunk = 1 + (r >> 8) % 700;
      SCOPED_TRACE(::testing::Message() << "chunk " << chunk << " threads " << threads);
      bool same = false;
      EXPECT_EQ(Chunked(TPaintFormat::pfAnsi, round % 2 == 1, chunk, threads, same), want);
      EXPECT_TRUE(same);
    }
  }
}

// Far more threads than chunks: the writer may be done, and the call returned, while the last
// threads are only starting; they find nothing to paint and end without reading the job the
// call has dropped (the sanitizer and fuzz runs watch that read).
TEST_F(FileChunks, ThreadsStartingAfterTheLastChunkReadNothingOfTheJob) {
  const std::string text = "int a; /* one\n two */ int b;\n";
  WriteFile(text);
  const std::string want = Loaded(text, TPaintFormat::pfAnsi, false);
  for (int round = 0; round < 40; ++round) {
    bool same = false;
    ASSERT_EQ(Chunked(TPaintFormat::pfAnsi, false, 8, 16, same), want) << "round " << round;
    ASSERT_TRUE(same);
  }
}

// A file that is shorter or longer than its measured size: what was read is painted, whole
// lines as far as they go, and the painter says that the file did not read as measured.
TEST_F(FileChunks, AFileThatChangedSizeIsPaintedAsReadAndReported) {
  std::string text;
  for (int i = 0; text.size() < 20000; ++i) text += "int v" + std::to_string(i) + "; /* c\n*/\n";
  WriteFile(text);
  // With line numbers the whole file is counted before painting; without them one thread
  // paints an ASCII file as it reads it.
  for (int threads : {1, 4}) {
    for (bool numbers : {true, false}) {
      SCOPED_TRACE(::testing::Message() << "threads " << threads << " numbers " << numbers);
      bool same = true;
      // Shrunk after it was measured: 100 bytes seemed to be there that are not.
      EXPECT_EQ(Chunked(TPaintFormat::pfAnsi, numbers, 512, threads, same, text.size() + 100),
                Loaded(text, TPaintFormat::pfAnsi, numbers));
      EXPECT_FALSE(same);
      // Grown after it was measured: the bytes up to the size measured are painted.
      same = true;
      EXPECT_EQ(Chunked(TPaintFormat::pfAnsi, numbers, 512, threads, same, text.size() - 7),
                Loaded(text.substr(0, text.size() - 7), TPaintFormat::pfAnsi, numbers));
      EXPECT_FALSE(same);
    }
  }
}

// The plain-text test reads 16 bytes at a time, the last block overlapping the one before:
// one odd byte or one tab anywhere, in lines of every length around the block size, is seen.
TEST(ByteTable, PlainSeesEveryByteAndEveryTab) {
  for (bool html : {false, true}) {
    const TByteTable table(TTextEncoding::teUtf8, html);
    for (size_t length = 0; length <= 49; ++length) {
      for (size_t at = 0; at < length; ++at) {
        for (char c : {'\t', '\x01', '\x7F', '\xC3', '<', 'a'}) {
          std::string text(length, 'x');
          text[at] = c;
          bool tabs = true;
          const bool odd = c == '\x01' || c == '\x7F' || c == '\xC3' || (html && c == '<');
          ASSERT_EQ(table.Plain(text, tabs), !odd) << length << " " << at << " " << int(c);
          if (!odd) {
            ASSERT_EQ(tabs, c == '\t') << length << " " << at;
          }
        }
      }
    }
  }
}

// Tokens of blanks up to and with one other character, in two attributes by turns whose
// blanks look alike: a token is never a blank run, so each one switches the colour where it
// starts.
class TTurnsHighlighter : public TCustomHighlighter {
 public:
  TTurnsHighlighter() {
    one_ = AddAttribute("One");
    two_ = AddAttribute("Two");
    one_->SetForeground(clRed);
    two_->SetForeground(clBlue);
  }
  bool AtLineEnd() const override { return end_; }
  THighlighterAttributes* TokenAttribute() const override {
    return end_ ? nullptr : count_ % 2 ? two_ : one_;
  }
  int TokenKind() const override { return 0; }
  std::string_view TokenKindName(int) const override { return "Token"; }
  void StartLine(std::string_view line, int lineIndex) override {
    line_ = line;
    lineIndex_ = lineIndex;
    run_ = 0;
    count_ = -1;
    NextToken();
  }
  void NextToken() override {
    tokenPos_ = run_;
    ++count_;
    end_ = AtEnd(run_);
    while (!AtEnd(run_) && (CharAt(run_) == ' ' || CharAt(run_) == '\t')) ++run_;
    if (!AtEnd(run_)) ++run_;
  }

 private:
  THighlighterAttributes* one_;
  THighlighterAttributes* two_;
  int count_ = 0;
  bool end_ = true;
};

TEST(ThreadedPainter, ATokenWithLeadingBlanksIsNoBlankRun) {
  auto paint = [](const std::string& line) {
    TEditStringList lines;
    lines.AddLine(line);
    std::string out;
    TThreadedPainter painter(
        TPaintFormat::pfAnsi, [] { return std::make_unique<TTurnsHighlighter>(); }, 1, "t.txt");
    painter.Paint(lines, Bytes(lines), TStartStates::ssUnknown,
                  [&](std::string_view s) { out.append(s); });
    return out;
  };
  const std::string bare = paint("aQ");
  for (size_t blanks = 1; blanks <= 40; ++blanks) {
    for (char blank : {' ', '\t'}) {
      // A tab at column 1 reaches the stop at 8: seven blanks.
      const size_t cells = blank == ' ' ? blanks : 7 + 8 * (blanks - 1);
      const size_t q = bare.find('Q');
      std::string expected = bare.substr(0, q);
      expected.append(cells, ' ');
      expected.append(bare, q);
      std::string line = "a";
      line.append(blanks, blank);
      line.push_back('Q');
      ASSERT_EQ(paint(line), expected) << blanks << (blank == ' ' ? " blanks" : " tabs");
    }
  }
}

// Whether a document is UTF-8 is asked of every byte: one byte that no UTF-8 sequence allows,
// anywhere in a line of any length, makes every line be read as Windows-1252.
TEST(ThreadedPainter, OneStrayByteAnywhereMakesTheDocumentWindows1252) {
  for (size_t length = 1; length <= 40; ++length) {
    for (size_t at = 0; at < length; ++at) {
      TEditStringList lines;
      lines.AddLine("// \xC3\xA9");  // UTF-8 for e-acute, or two Windows-1252 characters
      std::string stray(length, 'x');
      stray[at] = '\xE9';
      lines.AddLine(stray);
      const std::string out = Paint(lines, "cpp", TPaintFormat::pfAnsi, 1);
      ASSERT_NE(out.find("\xC3\x83\xC2\xA9"), std::string::npos) << length << " " << at;
    }
  }
}

}  // namespace
}  // namespace quill
