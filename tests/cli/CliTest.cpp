// quillpad-cli as a user runs it: exit status, stdout and stderr of whole runs.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/CliFixture.h"

namespace {

namespace fs = std::filesystem;

class CliTest : public CliFixture {
 protected:
  CliTest() : CliFixture("quillpad-cli-test-") {}

  // Runs the program with `args` (already shell-quoted where needed) and `input` on stdin.
  CliRun Cli(const std::string& args, const std::string& input = "") {
    fs::path in = dir_ / "stdin";
    std::ofstream(in, std::ios::binary) << input;
    return RunCaught(std::string(QUILLPAD_CLI) + " " + args + " <" + in.string());
  }
};

TEST_F(CliTest, TokensReportStatesKindsAndTexts) {
  std::string f = Write("a.c", "int x; /* open\nstill */ \"\xE9\"\n");
  CliRun r = Cli("tokens " + f);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "{\"line\":0,\"state\":0,\"tokens\":[[0,4,\"Key\",\"int\"],[3,7,\"Space\",\" \"],"
            "[4,3,\"Identifier\",\"x\"],[5,9,\"Symbol\",\";\"],[6,7,\"Space\",\" \"],"
            "[7,1,\"Comment\",\"/* open\"]],\"end\":1}\n"
            "{\"line\":1,\"state\":1,\"tokens\":[[0,1,\"Comment\",\"still */\"],"
            "[8,7,\"Space\",\" \"],[9,8,\"String\",\"\\\"\xC3\xA9\\\"\"]],\"end\":0}\n");
}

// Output goes through a buffer of about a megabyte: a token of megabytes that JSON must
// escape all along, and many lines without tokens, come out whole and in order.
TEST_F(CliTest, TokensOfAHugeTokenAndManyEmptyLines) {
  std::string text = "/* ", json = "/* ";
  while (text.size() < (size_t{3} << 20)) {
    text += "ab\"\x01\xE9\\";
    json += "ab\\\"\\u0001\xC3\xA9\\\\";
  }
  text += " */";
  json += " */";
  std::string expected =
      "{\"line\":0,\"state\":0,\"tokens\":[[0,1,\"Comment\",\"" + json + "\"]],\"end\":0}\n";
  text += '\n';
  for (int i = 1; i <= 100000; ++i) {
    text += '\n';
    expected += "{\"line\":" + std::to_string(i) + ",\"state\":0,\"tokens\":[],\"end\":0}\n";
  }
  CliRun r = Cli("tokens " + Write("huge.c", text));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.out == expected) << r.out.size() << " bytes, " << expected.size() << " expected";
}

// Text is tested for escapes several bytes at a time: a byte that needs one is found at every
// place in a line, at every length short and long, next to bytes that need none.
TEST_F(CliTest, LinesEscapeEveryByteThatNeedsItWhereverItStands) {
  const std::pair<char, std::string> cases[] = {
      {'\x01', "\\u0001"}, {'\x1F', "\\u001f"},  {'\t', "\\t"},        {' ', " "},
      {'!', "!"},          {'"', "\\\""},        {'\\', "\\\\"},       {'~', "~"},
      {'\x7F', "\\u007f"}, {'\x80', "\xC2\x80"}, {'\xFF', "\xC3\xBF"}, {'a', "a"},
  };
  std::string text, expected = "{\"format\":\"Lf\",\"lines\":[";
  bool first = true;
  for (const auto& [byte, json] : cases) {
    for (size_t length = 1; length <= 70; ++length) {
      for (size_t at = 0; at < length; ++at) {
        std::string line(length, 'b'), out(at, 'b');
        line[at] = byte;
        out += json + std::string(length - at - 1, 'b');
        text += line + '\n';
        expected += (first ? "\"" : ",\"") + out + "\"";
        first = false;
      }
    }
  }
  expected += "]}\n";
  CliRun r = Cli("lines " + Write("bytes.txt", text));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, expected);
}

// Columns across every number of digits, up to past ten thousand.
TEST_F(CliTest, TokensColumnsOfEveryWidth) {
  std::string text, expected = "{\"line\":0,\"state\":0,\"tokens\":[";
  for (int column = 0; column < 12002; column += 2) {
    text += "a ";
    expected += (column ? ",[" : "[") + std::to_string(column) + ",3,\"Identifier\",\"a\"],[" +
                std::to_string(column + 1) + ",7,\"Space\",\" \"]";
  }
  expected += "],\"end\":0}\n";
  CliRun r = Cli("tokens " + Write("wide.c", text + "\n"));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, expected);
}

TEST_F(CliTest, TokensFromStandardInputNeedALanguage) {
  CliRun r = Cli("tokens --lang cpp -", "a\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "{\"line\":0,\"state\":0,\"tokens\":[[0,3,\"Identifier\",\"a\"]],\"end\":0}\n");
  r = Cli("tokens", "a\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(r.out.empty());
  EXPECT_NE(r.err.find("--lang"), std::string::npos);
}

TEST_F(CliTest, BadUsageExitsTwoWithNothingOnStdout) {
  std::string c = Write("a.c", "x\n");
  const std::string cases[] = {
      "",                                         // no command
      "frobnicate",                               // unknown command
      "tokens --lang klingon " + c,               // unknown language
      "tokens " + Write("notes.xyz", "x"),        // no language for the name
      "tokens " + (dir_ / "missing.c").string(),  // unreadable file
      "tokens --set Nonsense=1 " + c,             // unknown setting
      "tokens --set Enabled=maybe " + c,          // bad value
      "tokens --bogus " + c,                      // unknown option
      "highlight --format pdf " + c,              // unknown format
      "lines",                                    // missing file
      "copy " + c,                                // missing output
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args);
    CliRun r = Cli(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_FALSE(r.err.empty());
  }
}

TEST_F(CliTest, HelpVersionAndLanguages) {
  CliRun r = Cli("--help");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("tokens [--lang KEY]"), std::string::npos);
  EXPECT_EQ(Cli("--version").out, "quillpad-cli 1.0\n");
  r = Cli("languages");
  ASSERT_EQ(r.status, 0);
  std::istringstream lines(r.out);
  std::string line, keys;
  int n = 0;
  while (std::getline(lines, line)) {
    keys += line.substr(0, line.find('\t')) + " ";
    ++n;
  }
  EXPECT_EQ(n, 18);
  EXPECT_EQ(keys,
            "cpp pascal vb html java javascript php perl sql asm css ini xml bat python fortran "
            "vbscript foxpro ");
  EXPECT_NE(r.out.find("cpp\tC/C++\t*.cpp;*.c;*.h;*.hpp\n"), std::string::npos);
}

TEST_F(CliTest, LanguageFollowsTheFileNameIgnoringCase) {
  CliRun r = Cli("tokens " + Write("MAIN.CPP", "x\n"));
  EXPECT_EQ(r.status, 0) << r.err;
  r = Cli("tokens " + Write("prog.ASM", "x\n"));
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(CliTest, LinesAndCopyKeepTheStoreFormat) {
  std::string f = Write("a.txt", "a\nb\n");
  CliRun r = Cli("lines " + f);
  EXPECT_EQ(r.out, "{\"format\":\"Lf\",\"lines\":[\"a\",\"b\"]}\n");
  r = Cli("lines " + Write("b.txt", "a\r\n\r\nc"));
  EXPECT_EQ(r.out, "{\"format\":\"CrLf\",\"lines\":[\"a\",\"\",\"c\"]}\n");
  std::string out = (dir_ / "copy.txt").string();
  r = Cli("copy " + Write("c.txt", "x\ry") + " " + out);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Slurp(out), "x\ry\r");
}

TEST_F(CliTest, HighlightAnsiUsesTheEditorColoursAndFallbacks) {
  CliRun r = Cli("highlight " + Write("k.c", "int\n"));
  ASSERT_EQ(r.status, 0) << r.err;
  // "Reserved word": bold, clPurple on the editor's window colour (the Space attribute sets no
  // background); the row ends in the same background. The page starts in the editor's own
  // colours (black on the window colour) and ends with the terminal's; a line ends in its
  // last style where that has the window colour, and the next line starts from there.
  EXPECT_EQ(r.out, "\x1b[0;38;2;0;0;0;48;2;255;255;255m\x1b[1;38;2;128;0;128mint\x1b[K\n\x1b[0m");
}

TEST_F(CliTest, HighlightNeverPassesControlCharactersThrough) {
  CliRun r = Cli("highlight --lang cpp -", "a\x1b[2Jb\t\n");
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.out.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(r.out.find("\xE2\x90\x9B"), std::string::npos);  // the picture of ESC
}

TEST_F(CliTest, HighlightHtmlEscapesAndDecodes) {
  CliRun r = Cli("highlight --format html " + Write("a.c", "x = \"<&>\"; // caf\xC3\xA9\n"));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("<!DOCTYPE html>"), std::string::npos);
  EXPECT_NE(r.out.find("&quot;&lt;&amp;&gt;&quot;"), std::string::npos);
  EXPECT_NE(r.out.find("caf\xC3\xA9"), std::string::npos);  // valid UTF-8 stays UTF-8
  r = Cli("highlight --format html " + Write("b.c", "// caf\xE9\n"));
  EXPECT_NE(r.out.find("caf\xC3\xA9"), std::string::npos);  // otherwise Latin-1
}

// Several threads paint chunks of lines at once, each from a guessed start state, and chunks
// whose guess was wrong are mended. The output must be byte for byte that of one thread, for
// languages with constructs that run across many lines (long comments, strings, tags, heredocs,
// directives) and wherever the chunks are cut.
TEST_F(CliTest, HighlightWithThreadsIsByteForByteOnePass) {
  // Blocks that open a construct, run on for up to 400 lines (past a whole chunk), and close.
  struct Block {
    const char* open;
    const char* body;
    int share;  // the body runs for n / share lines
    const char* close;
  };
  const Block blocks[] = {
      {"/* comment\n", "   still <inside> { the (* comment *) \"x\n", 1, "*/ int x = 1; // done\n"},
      {"{ pascal comment\n", "  text 'quote\t} not yet\n", 1, "} begin end;\n"},
      {"<!-- html\n", "  <b>comment</b> --x\n", 3, "-->\n"},
      {"s = \"\"\"python string\n", "   ''' and \"\" inside\n", 1, "\"\"\"\n"},
      {"#define LONG \\\n", "  continued \\\n", 4, "  end\n"},
      {"<?php $a = 'single\n", "  quoted\n", 2, "'; ?>\n<style> a { color: red; }\n</style>\n"},
      {"print <<EOT;\n", "heredoc line\n", 2, "EOT\n"},
      {"", "\tx += y[i]; /* c */ \n", 10, ""},
      // A switch of style at every byte: output far beyond a chunk's usual room.
      {"", "a+b-c*d/e%f^g&h|i<j>k\n", 1, ""},
  };
  std::string text;
  for (int k = 0; text.size() < (300u << 10); ++k) {
    const Block& b = blocks[k % std::size(blocks)];
    const int n = (k * 37) % 400 / b.share;
    text += b.open;
    for (int i = 0; i < n; ++i) text += b.body;
    text += b.close;
  }
  std::string file = Write("mix.txt", text);
  for (const char* lang : {"cpp", "pascal", "html", "php", "perl", "python", "css", "xml"}) {
    for (const char* format : {"ansi", "html"}) {
      SCOPED_TRACE(std::string(lang) + " " + format);
      std::string common = std::string("highlight --lang ") + lang + " --format " + format + " ";
      CliRun one = Cli(common + "--jobs 1 " + file);
      CliRun many = Cli(common + "--jobs 7 " + file);
      ASSERT_EQ(one.status, 0) << one.err;
      ASSERT_EQ(many.status, 0) << many.err;
      EXPECT_TRUE(one.out == many.out) << "outputs differ";
      EXPECT_GT(one.out.size(), text.size());
    }
  }
}

// A regular file is read in chunks, standard input whole into the line store: the bytes are
// the same either way, for breaks of every kind, characters and comments across chunks.
TEST_F(CliTest, HighlightOfAFileEqualsThatOfTheSameBytesOnStandardInput) {
  std::string text;
  for (int i = 0; text.size() < (600u << 10); ++i) {
    text += "int v" + std::to_string(i) + " = 1; /* caf\xC3\xA9\r\n";
    text += i % 7 ? "\t*/ x();\n" : std::string("*/\r\0\n", 5);
    if (i % 100 == 0) text += "/* long\n" + std::string(70000, 'x') + "\r*/\r";
  }
  std::string file = Write("big.c", text);
  for (const char* format : {"ansi", "html"}) {
    SCOPED_TRACE(format);
    std::string common = std::string("highlight --line-numbers --format ") + format +
                         (format == std::string("html") ? " --title t" : "");
    CliRun piped = Cli(common + " --lang cpp -", text);
    ASSERT_EQ(piped.status, 0) << piped.err;
    for (const char* jobs : {"1", "6"}) {
      CliRun read = Cli(common + " --jobs " + jobs + " " + file);
      ASSERT_EQ(read.status, 0) << read.err;
      EXPECT_TRUE(read.out == piped.out) << jobs;
    }
  }
}

// A write that fails ends the command with status 1 and a message, the threads stopped.
TEST_F(CliTest, HighlightIntoAFullDeviceFails) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  std::string text;
  while (text.size() < (400u << 10)) text += "int x = 1; /* comment */ call(y);\n";
  std::string file = Write("big.c", text);
  for (const char* jobs : {"1", "4"}) {
    SCOPED_TRACE(jobs);
    std::string err = (dir_ / "stderr").string();
    int rc = std::system((std::string(QUILLPAD_CLI) + " highlight --jobs " + jobs + " " + file +
                          " >/dev/full 2>" + err)
                             .c_str());
    ASSERT_TRUE(WIFEXITED(rc));
    EXPECT_EQ(WEXITSTATUS(rc), 1);
    EXPECT_NE(Slurp(err).find("cannot write the output"), std::string::npos) << Slurp(err);
  }
}

// Whether the text is UTF-8 is decided for the whole file, though threads check it in parts:
// one Latin-1 byte near the end turns an early UTF-8 sequence into two Latin-1 characters.
TEST_F(CliTest, HighlightWithThreadsDecidesUtf8ForTheWholeFile) {
  std::string text = "// caf\xC3\xA9\n";
  while (text.size() < (200u << 10)) text += "int x; /* ok */\n";
  std::string file = Write("late.c", text + "// \xE9t\xE9\n");
  CliRun one = Cli("highlight --jobs 1 " + file);
  CliRun many = Cli("highlight --jobs 5 " + file);
  ASSERT_EQ(many.status, 0) << many.err;
  EXPECT_TRUE(one.out == many.out);
  EXPECT_NE(many.out.find("caf\xC3\x83\xC2\xA9"), std::string::npos);
}

// How words are read: "--" ends the options, --help is a value where an option takes one, an
// empty --lang is refused, and messages show control characters instead of sending them.
TEST_F(CliTest, ArgumentCases) {
  std::string c = Write("a.c", "x\n");
  std::string esc = Write("e\x1b[31m\a.c", "z\n");
  struct Case {
    std::string args;
    int status;
    std::string outHas, errHas;
  };
  const Case cases[] = {
      {"tokens --lang= " + c, 2, "", "--lang"},
      {"tokens --lang '' " + c, 2, "", "--lang"},
      {"tokens --lang=cpp -- " + c, 0, "\"x\"", ""},
      {"tokens -- -d.c", 2, "", "file \"-d.c\""},  // not an option: a file (missing here)
      {"tokens --lang --help " + c, 2, "", "unknown language \"--help\""},
      {"tokens --set --help " + c, 2, "", "NAME=VALUE"},
      {"print --header --help", 2, "", "needs a FILE"},
      {"print --title -h --footer --help", 2, "", "needs a FILE"},
      {"tokens " + c + " --help", 0, "Usage: quillpad-cli tokens", ""},
      {"tokens -- --help", 2, "", "\"--help\""},
      {"tokens --lang", 2, "", "--lang needs a value"},
      {"tokens --bogus " + c, 2, "", "unknown option \"--bogus\""},
      {"tokens " + c + " " + c, 0, "{\"file\":", ""},  // several files in turn
      {"tokens - " + c + " -", 2, "", "standard input (-) can be read once"},
      {"highlight --theme light " + c, 2, "", "--theme takes editor or dark"},
      {"highlight --background black " + c, 2, "", "--background takes editor or none"},
      {"highlight --format html " + c + " " + c, 2, "", "--output-dir"},
      {"highlight --jobs=0 " + c, 2, "", "--jobs"},
      {"highlight --lang= " + c, 2, "", "--lang"},
      {"tokens --lang cpp --lang klingon " + c, 2, "", "klingon"},  // the last one counts
      {"tokens --set Enabled=true " + c, 0, "\"x\"", ""},           // one value, then FILE
      {"lines '" + esc + "x'", 2, "", "e\\x1b[31m\\x07.cx"},
      {"tokens '" + esc + "'", 0, "\"z\"", ""},
      {"'frob\x1b]0;t\a'", 2, "", "frob\\x1b]0;t\\x07"},
      {"tokens '" + (dir_ / "\xC2\x9B\xFFq.c").string() + "'", 2, "", "\\xc2\\x9b\\xffq.c"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.args);
    CliRun r = Cli(k.args);
    EXPECT_EQ(r.status, k.status) << r.err;
    EXPECT_NE(r.out.find(k.outHas), std::string::npos) << r.out;
    EXPECT_NE(r.err.find(k.errHas), std::string::npos) << r.err;
    for (char ctl : {'\x1b', '\a'}) EXPECT_EQ(r.err.find(ctl), std::string::npos);
    EXPECT_EQ(r.err.find("\xC2\x9B"), std::string::npos);
  }
  // After "--" a word that looks like an option is a file.
  Write("-d.c", "y\n");
  std::string out = (dir_ / "dashed.out").string();
  ASSERT_EQ(
      std::system(
          ("cd " + dir_.string() + " && " + QUILLPAD_CLI + " tokens -- -d.c >" + out).c_str()),
      0);
  EXPECT_NE(Slurp(out).find("\"y\""), std::string::npos);
}

// Several files in turn: each under its header exactly as it is highlighted alone; a file
// that fails is reported, the others go on, and the status says that one failed.
TEST_F(CliTest, SeveralFilesInTurnAndOneThatFails) {
  std::string a = Write("a.c", "int x; /* open\n"), b = Write("b.py", "def f(): pass\n");
  std::string missing = (dir_ / "missing.c").string(), odd = Write("notes.zzz", "words\n");
  CliRun alone_a = Cli("highlight --line-numbers " + a),
         alone_b = Cli("highlight --line-numbers " + b);
  CliRun r = Cli("highlight --line-numbers " + a + " " + missing + " " + odd + " " + b);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "\x1b[0;1m==> " + a + " <==\x1b[0m\n" + alone_a.out + "\n\x1b[0;1m==> " + b +
                       " <==\x1b[0m\n" + alone_b.out);
  EXPECT_NE(r.err.find("missing.c"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("notes.zzz"), std::string::npos) << r.err;

  CliRun t = Cli("tokens " + a + " " + missing + " " + b);
  EXPECT_EQ(t.status, 1);
  EXPECT_EQ(t.out, "{\"file\":\"" + a + "\"}\n" + Cli("tokens " + a).out + "{\"file\":\"" + b +
                       "\"}\n" + Cli("tokens " + b).out);
  EXPECT_NE(t.err.find("missing.c"), std::string::npos);
}

// A tree into an output directory: a page per file a language claims (by name or first line),
// paths kept, the others skipped and counted; the index links them with their names escaped; a
// file whose page cannot be written fails alone; nothing is written outside the directory,
// neither through a symbolic link in the tree nor through one already in the directory.
TEST_F(CliTest, TreeOfPagesIntoAnOutputDirectory) {
  fs::create_directories(dir_ / "src/sub/deeper");
  fs::create_directories(dir_ / "outside");
  Write("src/a.c", "int a; /* x */\n");
  Write("src/sub/script", "#!/usr/bin/env python3\nx = 1\n");
  Write("src/sub/deeper/<b>&\"q.css", "p { color: red }\n");
  Write("src/README", "words\n");
  Write("src/bad.c", "int bad;\n");
  Write("outside/secret.c", "int secret;\n");
  fs::create_directory_symlink(dir_ / "outside", dir_ / "src/link");
  const fs::path out = dir_ / "out";
  fs::create_directories(out / "bad.c.html");  // a directory where the page would go
  fs::create_directory_symlink(dir_ / "outside", out / "sub");
  CliRun r = Cli("highlight --output-dir " + out.string() + " --title 'My <tree>' " +
                 (dir_ / "src").string());
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.out.empty());
  EXPECT_NE(r.err.find("bad.c.html"), std::string::npos) << r.err;
  // The pages below sub/ cannot be made through the link out of the directory.
  EXPECT_NE(r.err.find("sub/script.html"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("skipped (no language claims them): 1; failed: 3"), std::string::npos)
      << r.err;
  EXPECT_EQ(std::vector<std::string>{"secret.c"}, [&] {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(dir_ / "outside"))
      names.push_back(e.path().filename().string());
    return names;
  }());
  EXPECT_FALSE(fs::exists(out / "link"));
  const std::string page = Slurp(out / "a.c.html");
  EXPECT_EQ(page, Cli("highlight --format html --title a.c " + (dir_ / "src/a.c").string()).out);
  const std::string index = Slurp(out / "index.html");
  EXPECT_NE(index.find("<title>My &lt;tree&gt;</title>"), std::string::npos);
  EXPECT_NE(index.find("<a href=\"a.c.html\">a.c</a>"), std::string::npos) << index;
  EXPECT_EQ(index.find("README"), std::string::npos);
  EXPECT_EQ(index.find("bad.c"), std::string::npos);
  EXPECT_EQ(index.find("secret"), std::string::npos);

  // Again into a clean directory: every page is made, below the paths of the tree.
  const fs::path clean = dir_ / "clean";
  r = Cli("highlight --css --line-numbers --output-dir " + clean.string() + " " +
          (dir_ / "src").string() + " " + (dir_ / "src/a.c").string());
  EXPECT_EQ(r.status, 1);  // the second a.c would have the same page as the first
  EXPECT_NE(r.err.find("already has the page"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::is_regular_file(clean / "sub/script.html"));
  EXPECT_TRUE(fs::is_regular_file(clean / "quillpad.css"));
  const std::string deep = Slurp(clean / "sub/deeper/<b>&\"q.css.html");
  EXPECT_NE(deep.find("<link rel=\"stylesheet\" href=\"../../quillpad.css\">"), std::string::npos);
  EXPECT_NE(deep.find("<title>sub/deeper/&lt;b&gt;&amp;&quot;q.css</title>"), std::string::npos);
  EXPECT_NE(Slurp(clean / "index.html")
                .find("<a href=\"sub/deeper/%3Cb%3E%26%22q.css.html\">sub/deeper/"
                      "&lt;b&gt;&amp;&quot;q.css</a>"),
            std::string::npos);
  EXPECT_NE(Slurp(clean / "quillpad.css").find(".qp-python .qp-reserved-word {"),
            std::string::npos);

  // An output directory inside the tree is left out of the walk, run after run.
  for (int run = 0; run < 2; ++run)
    Cli("highlight --output-dir " + (dir_ / "src/html").string() + " " + (dir_ / "src").string());
  EXPECT_FALSE(fs::exists(dir_ / "src/html/html"));
  EXPECT_EQ(Slurp(dir_ / "src/html/index.html").find("\"html/"), std::string::npos);
}

// The colour of every run of text, as a browser resolves a page's classes: (declarations,
// text) in the order of the page.
std::vector<std::pair<std::string, std::string>> ColouredRuns(const std::string& page,
                                                              const std::string& css) {
  std::map<std::string, std::string> rules;
  std::regex rule("\\.(?:qp-[a-z0-9-]+ )?\\.?([a-z0-9-]+) \\{([^}]*)\\}");
  for (std::sregex_iterator it(css.begin(), css.end(), rule), end; it != end; ++it)
    rules[(*it)[1]] = (*it)[2];
  std::vector<std::pair<std::string, std::string>> runs;
  std::regex span("<span class=\"([a-z0-9-]+)\">([^<]*)</span>");
  for (std::sregex_iterator it(page.begin(), page.end(), span), end; it != end; ++it) {
    EXPECT_TRUE(rules.count((*it)[1])) << (*it)[1];
    runs.emplace_back(rules[(*it)[1]], (*it)[2]);
  }
  return runs;
}

TEST_F(CliTest, ClassesGiveTheSameColoursAsThePagesOwnStyles) {
  const std::pair<const char*, const char*> files[] = {
      {"a.cpp", "#include <x>\nint main() { return 0x1F; /* c */ }\n\"s\" 'c'\n"},
      {"a.html", "<!DOCTYPE html>\n<p class=\"x\">&amp; text</p><!-- c -->\n"},
      {"a.py", "def f(x):\n    return 'a' + 1.5 # c\n"},
      {"a.sql", "SELECT a FROM t WHERE b = 'x'; -- c\n"},
  };
  for (auto [name, text] : files) {
    SCOPED_TRACE(name);
    std::string f = Write(name, text);
    for (const char* look : {"", "--theme dark", "--background none --theme dark"}) {
      CliRun inline_ = Cli(std::string("highlight --format html ") + look + " " + f);
      CliRun classes = Cli(std::string("highlight --css ") + look + " " + f);
      ASSERT_EQ(classes.status, 0) << classes.err;
      EXPECT_NE(classes.out.find("<span class=\"qp-"), std::string::npos);
      EXPECT_EQ(classes.out.find("class=\"s1\""), std::string::npos);
      auto a = ColouredRuns(inline_.out, inline_.out), b = ColouredRuns(classes.out, classes.out);
      EXPECT_GT(a.size(), 3u);
      EXPECT_EQ(a, b);
    }
  }
}

// Every option of highlight is in its --help, the manual page, the bash completion and the
// README, each with an example.
TEST_F(CliTest, EveryHighlightOptionIsDocumented) {
  const std::string help = Cli("highlight --help").out;
  const fs::path source = QUILL_SOURCE_DIR;
  const std::string man =
      std::regex_replace(Slurp(source / "data/quillpad-cli.1"), std::regex("\\\\-"), "-");
  const std::string completion = Slurp(source / "data/quillpad-cli.bash");
  const std::string readme = Slurp(source / "README.md");
  ASSERT_FALSE(man.empty());
  for (const char* option : {"--lang", "--format", "--line-numbers", "--theme", "--background",
                             "--css", "--title", "--output-dir", "--jobs"}) {
    SCOPED_TRACE(option);
    // An example: a line that runs highlight with the option.
    const std::regex example(std::string("(^|\\n)[^\\n]*highlight [^\\n]*") + option);
    EXPECT_TRUE(std::regex_search(help, example));
    EXPECT_TRUE(std::regex_search(man, example));
    EXPECT_TRUE(std::regex_search(
        readme, std::regex(std::string("`quillpad-cli highlight [^`\\n]*") + option)));
    EXPECT_NE(completion.find(option), std::string::npos);
  }
}

TEST_F(CliTest, HelpAndVersionIntoAFullDeviceFail) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  for (const char* args : {"--help", "-h", "help", "--version", "tokens --help", "copy -h"}) {
    SCOPED_TRACE(args);
    int rc =
        std::system((std::string(QUILLPAD_CLI) + " " + args + " >/dev/full 2>/dev/null").c_str());
    ASSERT_TRUE(WIFEXITED(rc));
    EXPECT_EQ(WEXITSTATUS(rc), 1);
  }
}

// Standard output is written where it stands: "-" or /dev/stdout, whether it is a pipe or a
// file the shell opened (never replaced, so what the shell wrote around it stays).
TEST_F(CliTest, CopyToStandardOutput) {
  std::string in = Write("in.txt", "a\r\nb\r\n");
  const std::string cli = QUILLPAD_CLI;
  CliRun r = Cli("copy " + in + " -");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "a\r\nb\r\n");
  std::string xy = Write("xy", "x\ny");
  ASSERT_EQ(std::system(("cd " + dir_.string() + " && " + cli + " copy - - <xy >xy.out").c_str()),
            0);
  EXPECT_EQ(Slurp(dir_ / "xy.out"), "x\ny\n");
  EXPECT_FALSE(fs::exists(dir_ / "-"));
  fs::path out = dir_ / "out.txt";
  for (std::string shell : {"{ echo head; CLI copy IN /dev/stdout; echo tail; } >OUT",
                            "{ echo head; CLI copy IN /dev/stdout; echo tail; } | cat >OUT",
                            "echo head >OUT; CLI copy IN OUT >>OUT; echo tail >>OUT"}) {
    SCOPED_TRACE(shell);
    for (auto [word, value] :
         {std::pair<std::string, std::string>{"CLI", cli}, {"IN", in}, {"OUT", out.string()}})
      for (size_t at; (at = shell.find(word)) != std::string::npos;)
        shell.replace(at, word.size(), value);
    ASSERT_EQ(std::system(shell.c_str()), 0);
    EXPECT_EQ(Slurp(out), "head\na\r\nb\r\ntail\n");
  }
}

// A file name that is not UTF-8 is decoded for the page's title as the text of such a file
// is, so that the page stays UTF-8 as it declares.
TEST_F(CliTest, HighlightHtmlTitleOfANameThatIsNotUtf8) {
  CliRun r = Cli("highlight --format html '" + Write("n\xFF.c", "int x;\n") + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("<title>n\xC3\xBF.c</title>"), std::string::npos);
  EXPECT_EQ(r.out.find("n\xFF"), std::string::npos);
}

// Standard input is read up to a bound (QUILLPAD_STDIN_LIMIT, else 1 GiB), so that a stream
// that never ends is refused instead of taking all memory.
TEST_F(CliTest, StandardInputIsBounded) {
  std::string input(1000, 'a');
  CliRun r = Cli("tokens --lang cpp -", input);
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string cli = QUILLPAD_CLI;
  for (auto [bytes, status] : {std::pair<size_t, int>{1000, 0}, {1001, 1}, {70000, 1}}) {
    SCOPED_TRACE(bytes);
    std::string in = Write("in", std::string(bytes, 'a'));
    std::string err = (dir_ / "err").string();
    int rc = std::system(
        ("QUILLPAD_STDIN_LIMIT=1000 " + cli + " lines - <" + in + " >/dev/null 2>" + err).c_str());
    ASSERT_TRUE(WIFEXITED(rc));
    EXPECT_EQ(WEXITSTATUS(rc), status) << Slurp(err);
    if (status) {
      EXPECT_NE(Slurp(err).find("longer than 1000 bytes"), std::string::npos);
    }
  }
  if (!fs::exists("/dev/zero")) return;
  std::string err = (dir_ / "err").string();
  int rc = std::system(("QUILLPAD_STDIN_LIMIT=1000000 " + cli +
                        " tokens --lang cpp - </dev/zero >/dev/null 2>" + err)
                           .c_str());
  EXPECT_EQ(WEXITSTATUS(rc), 1) << Slurp(err);
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// Too little memory for a file is said as such, with status 1 (not 2: the usage was right).
// A sparse file of 4 GiB costs no disk; a limit on the address space makes loading it fail.
TEST_F(CliTest, NotEnoughMemoryToLoadAFile) {
  fs::path big = dir_ / "big\x1b.txt";
  { std::ofstream(big, std::ios::binary); }
  fs::resize_file(big, std::uintmax_t{4} << 30);
  std::string err = (dir_ / "err").string();
  for (const char* command : {"lines", "copy", "tokens --lang cpp"}) {
    SCOPED_TRACE(command);
    std::string tail = std::string(command) == "copy" ? " " + (dir_ / "o").string() : "";
    int rc = std::system(("ulimit -v 1000000; " + std::string(QUILLPAD_CLI) + " " + command + " '" +
                          big.string() + "'" + tail + " >/dev/null 2>" + err)
                             .c_str());
    ASSERT_TRUE(WIFEXITED(rc));
    EXPECT_EQ(WEXITSTATUS(rc), 1) << Slurp(err);
    EXPECT_NE(Slurp(err).find("not enough memory to load \"" + dir_.string() + "/big\\x1b.txt\""),
              std::string::npos)
        << Slurp(err);
  }
}
#endif

}  // namespace
