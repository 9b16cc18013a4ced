// quillpad-cli print as a user runs it: PDF files checked with poppler's pdftotext and
// pdfinfo, usage errors, and the missing printer.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CliFixture.h"

namespace {

namespace fs = std::filesystem;

using PrintRun = CliRun;

class PrintCliTest : public CliFixture {
 protected:
  PrintCliTest() : CliFixture("quillpad-print-test-") {}

  // Runs a shell command line; the print system is pointed at a server that does not exist,
  // so no test can ever reach a real printer.
  PrintRun Shell(const std::string& command) {
    return RunCaught("CUPS_SERVER=" + (dir_ / "no-cups.sock").string() + " " + command +
                     " </dev/null");
  }
  PrintRun Cli(const std::string& args) { return Shell(std::string(QUILLPAD_CLI) + " " + args); }
  static bool HavePoppler() {
    return std::system(
               "command -v pdftotext >/dev/null 2>&1 && command -v pdfinfo >/dev/null 2>&1") == 0;
  }
  // Whether this quillpad-cli was built with the Qt adapters that print and write PDF files.
  bool CanPrint() {
    static const bool can = [this] {
      PrintRun r = Cli("print --pdf " + (dir_ / "probe.pdf").string() + " " + Write("p.c", "x\n"));
      return r.err.find("built with Qt") == std::string::npos;
    }();
    return can;
  }
  int PdfPages(const std::string& pdf) {
    PrintRun r = Shell("pdfinfo " + pdf);
    size_t at = r.out.find("Pages:");
    return at == std::string::npos ? -1 : std::stoi(r.out.substr(at + 6));
  }
  std::string PdfText(const std::string& pdf) { return Shell("pdftotext " + pdf + " -").out; }
};

std::string WithoutBlanks(const std::string& s) {
  std::string r;
  for (char c : s)
    if (c != ' ' && c != '\n' && c != '\f' && c != '\t' && c != '\r') r += c;
  return r;
}

TEST_F(PrintCliTest, EveryLineOfALongFileReachesThePdfInOrder) {
  if (!CanPrint()) GTEST_SKIP() << "quillpad-cli was built without Qt";
  if (!HavePoppler()) GTEST_SKIP() << "pdftotext and pdfinfo (poppler-utils) are not installed";
  std::string text;
  std::vector<std::string> lines;
  for (int i = 1; i <= 500; ++i) {
    std::string l = "L" + std::to_string(i) + ":";
    if (i % 7 == 0) {
      l += std::string(230, static_cast<char>('a' + i % 26));  // nothing to break at
    } else if (i % 5 == 0) {
      l += "\tint f" + std::to_string(i) + "(int a, int b) { return a * b + " +
           std::to_string(i * 31) + "; }";
    } else {
      for (int w = 0; w < i % 40; ++w) l += " word" + std::to_string(w) + ",x" + std::to_string(i);
    }
    lines.push_back(l);
    text += l + "\n";
  }
  std::string src = Write("long.c", text), pdf = (dir_ / "long.pdf").string();
  PrintRun r = Cli("print --pdf " + pdf + " " + src);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  size_t colon = r.out.find(": ");
  ASSERT_NE(colon, std::string::npos) << r.out;
  int reported = std::stoi(r.out.substr(colon + 2));
  EXPECT_EQ(r.out, pdf + ": " + std::to_string(reported) + " pages\n");
  EXPECT_GT(reported, 10);
  EXPECT_EQ(PdfPages(pdf), reported);

  std::string printed = PdfText(pdf);
  // pdftotext ends every page with a form feed.
  EXPECT_EQ(static_cast<int>(std::count(printed.begin(), printed.end(), '\f')), reported);
  std::string flat = WithoutBlanks(printed);
  size_t at = 0;
  for (const auto& l : lines) {
    size_t found = flat.find(WithoutBlanks(l), at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << l;
    at = found + WithoutBlanks(l).size();
  }
  EXPECT_EQ(at, flat.size());  // nothing else on the pages

  // Highlighted, in colour and numbered, the same text is on the pages.
  r = Cli("print --colors --line-numbers --pdf " + pdf + " " + src);
  ASSERT_EQ(r.status, 0) << r.err;
  flat = WithoutBlanks(PdfText(pdf));
  at = 0;
  for (const auto& l : lines) {
    // A line number may stand between the rows of a line: look for each line's start.
    std::string head = WithoutBlanks(l).substr(0, 8);
    size_t found = flat.find(head, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << l;
    at = found + head.size();
  }
}

// A line of a megabyte, with a character that is not ASCII now and then, reaches the paper
// whole and in order, on the pages that the same text cut into lines of one row takes.
TEST_F(PrintCliTest, AMegabyteLineReachesThePdfWholeAndInOrder) {
  if (!CanPrint()) GTEST_SKIP() << "quillpad-cli was built without Qt";
  if (!HavePoppler()) GTEST_SKIP() << "pdftotext and pdfinfo (poppler-utils) are not installed";
  // Words of 8 bytes (identifiers, numbers, character literals, now and then a two-byte
  // UTF-8 letter), so that every row of 80 columns breaks after the blank that ends its
  // tenth word.
  std::string line, rows;
  char word[16];
  for (int i = 0; line.size() < 1'000'000; ++i) {
    const char* pattern[] = {"x%06d ", "%07d ", "'%05d' ", "\xc3\xa9%05d "};
    std::snprintf(word, sizeof word, pattern[i % 1000 == 999 ? 3 : i % 3], i % 100000);
    line += word;
    rows += word;
    if (i % 10 == 9) rows += '\n';
  }
  std::string one = Write("one.c", line + "\n"), cut = Write("rows.c", rows + "\n");
  std::string pdf = (dir_ / "one.pdf").string(), rowsPdf = (dir_ / "rows.pdf").string();
  auto pages = [](const PrintRun& r) {
    size_t colon = r.out.rfind(": ");
    return colon == std::string::npos ? -1 : std::atoi(r.out.c_str() + colon + 2);
  };

  PrintRun r = Cli("print --pdf " + rowsPdf + " " + cut);
  ASSERT_EQ(r.status, 0) << r.err;
  const int expected = pages(r);
  EXPECT_GT(expected, 150);
  const std::string flat = WithoutBlanks(line);
  for (const std::string options : {"", "--colors --line-numbers "}) {
    SCOPED_TRACE(options);
    r = Cli("print " + options + "--pdf " + pdf + " " + one);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(PdfPages(pdf), pages(r));
    std::string printed = WithoutBlanks(PdfText(pdf));
    if (options.find("--line-numbers") != std::string::npos) {
      // The number strip narrows the text column: more pages, and the number before the text.
      EXPECT_GT(pages(r), expected);
      EXPECT_EQ(printed.substr(0, 2), "1:");
      printed.erase(0, 2);
    } else {
      EXPECT_EQ(pages(r), expected);
    }
    // Compared in pieces, so that a failure shows where the text goes wrong.
    ASSERT_EQ(printed.size(), flat.size());
    for (size_t at = 0; at < flat.size(); at += 4096)
      ASSERT_EQ(printed.substr(at, 4096), flat.substr(at, 4096)) << "at byte " << at;
  }
}

TEST_F(PrintCliTest, HeaderAndFooterTakeThePageMacros) {
  if (!CanPrint()) GTEST_SKIP() << "quillpad-cli was built without Qt";
  if (!HavePoppler()) GTEST_SKIP() << "pdftotext and pdfinfo (poppler-utils) are not installed";
  std::string text;
  for (int i = 0; i < 150; ++i) text += "x\n";
  std::string pdf = (dir_ / "m.pdf").string();
  PrintRun r = Cli("print --pdf " + pdf + " --header 'Page $PAGENUM$ of $PAGECOUNT$' --footer " +
                   "'[$TITLE$]' --title Notes --copies 2 " + Write("m.txt", text));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, pdf + ": 3 pages, 2 copies\n");
  EXPECT_EQ(PdfPages(pdf), 6);
  std::string printed = PdfText(pdf);
  size_t at = 0;
  for (int copy = 0; copy < 2; ++copy) {
    for (int page = 1; page <= 3; ++page) {
      std::string want = "Page " + std::to_string(page) + " of 3";
      at = printed.find(want, at);
      ASSERT_NE(at, std::string::npos) << want;
    }
  }
  EXPECT_NE(printed.find("[Notes]"), std::string::npos);
}

TEST_F(PrintCliTest, WithoutAPrinterItSaysSoAndSuggestsAPdf) {
  if (!CanPrint()) GTEST_SKIP() << "quillpad-cli was built without Qt";
  PrintRun r = Cli("print " + Write("a.c", "int x;\n"));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("no printer is installed"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("--pdf"), std::string::npos) << r.err;
}

TEST_F(PrintCliTest, AnUnwritablePdfIsAFailureAndLeavesNoFile) {
  if (!CanPrint()) GTEST_SKIP() << "quillpad-cli was built without Qt";
  std::string pdf = (dir_ / "missing-dir" / "x.pdf").string();
  PrintRun r = Cli("print --pdf " + pdf + " " + Write("a.c", "int x;\n"));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("Cannot create the PDF file"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find(pdf), r.err.rfind(pdf)) << "the file is named once: " << r.err;
  EXPECT_FALSE(fs::exists(pdf));
}

TEST_F(PrintCliTest, BadUsageExitsTwoWithNothingOnStdout) {
  std::string c = Write("a.c", "x\n"), pdf = (dir_ / "o.pdf").string();
  const std::string cases[] = {
      "print",                                    // no file
      "print --copies 0 --pdf " + pdf + " " + c,  // copies from 1
      "print --copies x --pdf " + pdf + " " + c,
      "print --frob " + c,  // unknown option
      "print --pdf",        // option without its value
      "print --lang nosuch --pdf " + pdf + " " + c,
      "print --highlight --pdf " + pdf + " " + Write("notes.zzz", "x\n"),  // no language
      "print --pdf " + pdf + " " + (dir_ / "absent.c").string(),
      "print --pdf " + pdf + " " + c + " " + c,  // two files
      "print --pdf= " + c,                       // an empty file name
      "print --pdf " + c + " " + c,              // the pages would replace the text
  };
  for (const auto& args : cases) {
    PrintRun r = Cli(args);
    EXPECT_EQ(r.status, 2) << args << "\n" << r.err;
    EXPECT_EQ(r.out, "") << args;
    EXPECT_FALSE(r.err.empty()) << args;
  }
  EXPECT_FALSE(fs::exists(pdf));
  EXPECT_EQ(Slurp(c), "x\n");
}

}  // namespace
