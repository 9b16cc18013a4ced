// The Qt printers: PDF sheet metrics, font metrics and text measuring on the canvas, and the
// PDF file appearing only when its document ends. Headless (offscreen platform).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QtGui/QGuiApplication>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/qt/QtPrinting.h"
#include "print/EditPrint.h"
#include "print/PrintRequest.h"

namespace quill {
namespace {

namespace fs = std::filesystem;

class QtPrintingTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!QCoreApplication::instance()) {
      static int argc = 3;
      static char a0[] = "test", a1[] = "-platform", a2[] = "offscreen";
      static char* argv[] = {a0, a1, a2, nullptr};
      app_ = new QGuiApplication(argc, argv);
    }
  }
  static void TearDownTestSuite() {
    delete app_;
    app_ = nullptr;
  }
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("quillpad-qt-print-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  static std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  static QGuiApplication* app_;
  fs::path dir_;
};
QGuiApplication* QtPrintingTest::app_ = nullptr;

TEST_F(QtPrintingTest, PdfSheetsAreWholeA4Pages) {
  auto pdf = CreatePdfPrinter((dir_ / "a.pdf").string(), 600);
  EXPECT_EQ(pdf->PrinterCount(), 1);
  TPrinterCaps c = pdf->Caps();
  // The sheet of the PDF file: 595 x 842 points.
  EXPECT_NEAR(c.PhysicalWidth, 210 / 25.4 * 600, 3);
  EXPECT_NEAR(c.PhysicalHeight, 297 / 25.4 * 600, 3);
  EXPECT_EQ(c.PageWidth, c.PhysicalWidth);
  EXPECT_EQ(c.PageHeight, c.PhysicalHeight);
  EXPECT_EQ(c.PhysicalOffsetX, 0);
  EXPECT_EQ(c.LogPixelsY, 600);
}

TEST_F(QtPrintingTest, TheCanvasMeasuresAFixedPitchFontAtThePrinterResolution) {
  auto pdf = CreatePdfPrinter((dir_ / "m.pdf").string(), 600);
  pdf->BeginDoc();
  TCanvas& c = pdf->Canvas();
  TFont f;
  f.Name = "Courier New";
  f.Size = 10;
  c.SetFont(f);
  TTextMetric m = c.TextMetrics();
  // 10 points at 600 dots per inch: an em of 83 dots, characters 0.6 em wide.
  EXPECT_NEAR(m.AveCharWidth, 50, 2);
  EXPECT_GT(m.Height, 83);
  EXPECT_LT(m.Height, 120);
  EXPECT_EQ(m.Height, m.Ascent + m.Descent);
  const int w = c.TextWidth("W");
  EXPECT_NEAR(c.TextWidth("WWWWWWWWWW"), 10 * w, 5);
  EXPECT_NEAR(c.TextWidth("iiiiiiiiii"), 10 * w, 5);  // fixed pitch
  // Valid UTF-8 is one character per code point; other bytes are Latin-1 characters.
  EXPECT_NEAR(c.TextWidth("caf\xC3\xA9"), 4 * w, 2);
  EXPECT_NEAR(c.TextWidth("caf\xE9"), 4 * w, 2);
  // A missing font falls back to a fixed-pitch face as well.
  f.Name = "No Such Font Anywhere";
  c.SetFont(f);
  EXPECT_NEAR(c.TextWidth("iiii"), c.TextWidth("WWWW"), 4);
  pdf->EndDoc();
}

// Qt's own measure of one long string overflows its fixed-point type (2 MB of UTF-8 came out
// at a third of its width): a long UTF-8 text must measure as the sum of its parts.
TEST_F(QtPrintingTest, ALongUtf8TextMeasuresAsTheSumOfItsParts) {
  auto pdf = CreatePdfPrinter((dir_ / "long.pdf").string(), 600);
  pdf->BeginDoc();
  TCanvas& c = pdf->Canvas();
  TFont f;
  f.Name = "Courier New";
  f.Size = 10;
  c.SetFont(f);
  // Nine characters in 14 bytes: the characters of two and three bytes straddle any cut of
  // the text into pieces of a power of two bytes.
  const std::string unit = "caf\xC3\xA9 \xE2\x82\xAC\xCE\xB1\xD0\x96-";
  constexpr size_t kUnits = (size_t{2} << 20) / 14, kParts = 64;
  std::string part;
  for (size_t i = 0; i < kUnits / kParts; ++i) part += unit;
  std::string text;
  for (size_t i = 0; i < kParts; ++i) text += part;
  const int64_t whole = c.TextWidth(text);
  const int64_t half = c.TextWidth(std::string_view(text).substr(0, text.size() / 2));
  const int64_t parts = int64_t{c.TextWidth(part)} * static_cast<int64_t>(kParts);
  // Each part's width is rounded to a whole dot.
  EXPECT_NEAR(whole, parts, kParts / 2 + 1);
  EXPECT_NEAR(whole, 2 * half, 2);
  // And every character takes the fixed pitch (about 50 dots here; 67 million in all).
  const double chars = 9.0 * static_cast<double>(text.size() / unit.size());
  EXPECT_NEAR(static_cast<double>(whole), chars * c.TextWidth("WWWWWWWWWW") / 10, chars * 0.01);
  pdf->EndDoc();
}

TEST_F(QtPrintingTest, APdfFileAppearsOnlyWhenItsDocumentEnds) {
  fs::path path = dir_ / "out.pdf";
  std::ofstream(path) << "old";
  {
    auto pdf = CreatePdfPrinter(path.string());
    pdf->BeginDoc();
    pdf->Canvas().TextOut(100, 100, "dropped");
    pdf->Abort();
    EXPECT_FALSE(pdf->Printing());
  }
  EXPECT_EQ(Slurp(path), "old");
  {
    auto pdf = CreatePdfPrinter(path.string());
    pdf->BeginDoc();
    pdf->Canvas().TextOut(100, 100, "kept");
    pdf->NewPage();
    pdf->EndDoc();
  }
  EXPECT_EQ(Slurp(path).substr(0, 5), "%PDF-");
  // A printer destroyed in the middle of a document drops it too.
  fs::path other = dir_ / "other.pdf";
  {
    auto pdf = CreatePdfPrinter(other.string());
    pdf->BeginDoc();
  }
  EXPECT_FALSE(fs::exists(other));
}

TEST_F(QtPrintingTest, PrintingIntoAPdfFileReportsThePages) {
  TEditStringList lines;
  for (int i = 0; i < 200; ++i) lines.AddLine("line " + std::to_string(i));
  TEditPrint job;
  ApplyMainWindowPrintDesign(job);
  TPrintOutcome r = PrintLines(job, *CreatePdfPrinter((dir_ / "job.pdf").string()), lines, nullptr);
  EXPECT_EQ(r.Result, TPrintResult::prPrinted) << r.Message;
  EXPECT_GE(r.Pages, 2);
  EXPECT_TRUE(fs::exists(dir_ / "job.pdf"));
  r = PrintLines(job, *CreatePdfPrinter((dir_ / "no" / "such" / "dir.pdf").string()), lines,
                 nullptr);
  EXPECT_EQ(r.Result, TPrintResult::prFailed);
  EXPECT_NE(r.Message.find("Cannot create the PDF file"), std::string::npos) << r.Message;
}

TEST_F(QtPrintingTest, AFailedPdfOpenNamesTheFileOnceWithTheReason) {
  fs::create_directories(dir_ / "taken.pdf");
  const struct {
    fs::path path;
    const char* reason;
  } cases[] = {{dir_ / "no" / "x.pdf", "No such file or directory"},
               {dir_ / "taken.pdf", "Is a directory"}};
  for (const auto& c : cases) {
    auto pdf = CreatePdfPrinter(c.path.string(), 600);
    try {
      pdf->BeginDoc();
      ADD_FAILURE() << c.path << " opened";
    } catch (const EPrinter& e) {
      EXPECT_EQ(std::string(e.what()),
                "Cannot create the PDF file \"" + c.path.string() + "\": " + c.reason);
    }
  }
}

// A PDF file goes through the editor's save path: a device or a pipe named as the output is
// written, never replaced by a regular file, and a hard-linked file stays linked.
TEST_F(QtPrintingTest, PdfIntoSpecialFilesWritesThemInPlace) {
  TEditStringList lines;
  lines.AddLine("int main() {}");
  TEditPrint job;
  ApplyMainWindowPrintDesign(job);

  const fs::path fifo = dir_ / "pipe.pdf";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string got;
  std::thread reader([&] { got = Slurp(fifo); });
  TPrintOutcome r = PrintLines(job, *CreatePdfPrinter(fifo.string()), lines, nullptr);
  reader.join();
  EXPECT_EQ(r.Result, TPrintResult::prPrinted) << r.Message;
  EXPECT_EQ(got.substr(0, 5), "%PDF-");
  EXPECT_NE(got.find("%%EOF"), std::string::npos);
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(fifo)));

  const fs::path linked = dir_ / "linked.pdf";
  std::ofstream(dir_ / "first.pdf") << "old";
  fs::create_hard_link(dir_ / "first.pdf", linked);
  r = PrintLines(job, *CreatePdfPrinter((dir_ / "first.pdf").string()), lines, nullptr);
  EXPECT_EQ(r.Result, TPrintResult::prPrinted) << r.Message;
  EXPECT_EQ(Slurp(linked).substr(0, 5), "%PDF-");
  EXPECT_EQ(fs::hard_link_count(linked), 2u);

  // A node like /dev/null, made here so that no system device is at stake.
  const fs::path null = dir_ / "null";
  if (::mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
    GTEST_SKIP() << "cannot make a device node here";
  }
  r = PrintLines(job, *CreatePdfPrinter(null.string()), lines, nullptr);
  EXPECT_EQ(r.Result, TPrintResult::prPrinted) << r.Message;
  EXPECT_TRUE(fs::is_character_file(fs::symlink_status(null)));
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_)) ++entries;
  EXPECT_EQ(entries, 4);  // pipe, the two links, the node: nothing left over
}

}  // namespace
}  // namespace quill
