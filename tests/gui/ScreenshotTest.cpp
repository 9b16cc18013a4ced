// Not a check: with QUILLPAD_SCREENSHOT=file.png set it shows the main window, opens
// samples/hello.cpp through the Open command and saves a picture of the window there, for
// looking at the colours on a real display (e.g. under xvfb-run). Skipped otherwise.
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTest>

#include "Fakes.h"

namespace quill::testing {
namespace {

TEST_F(WindowTest, ScreenshotOfHelloCpp) {
  const QByteArray target = qgetenv("QUILLPAD_SCREENSHOT");
  if (target.isEmpty()) GTEST_SKIP() << "set QUILLPAD_SCREENSHOT to a PNG path";
  ASSERT_TRUE(ShowActive());
  // QUILL_TEST_DATA is tests/data; the sample lies in samples/ at the top.
  Open(QDir::cleanPath(QStringLiteral(QUILL_TEST_DATA "/../../samples/hello.cpp")));
  ASSERT_TRUE(dialogs.errors.empty());
  QTest::qWait(300);
  ASSERT_TRUE(form->grab().save(QString::fromLocal8Bit(target), "PNG"));
}

}  // namespace
}  // namespace quill::testing
