// Not a check but a tool for looking at the colours: scripts/screenshot.sh runs it. It shows
// the main window, opens QUILLPAD_SCREENSHOT_FILE through the Open command and saves a
// picture of the window as QUILLPAD_SCREENSHOT (a PNG path). Disabled, so the test runs
// never see it.
#include <QApplication>
#include <QPixmap>
#include <QTest>

#include "Fakes.h"

namespace quill::testing {
namespace {

TEST_F(WindowTest, DISABLED_Screenshot) {
  const QByteArray target = qgetenv("QUILLPAD_SCREENSHOT");
  const QByteArray file = qgetenv("QUILLPAD_SCREENSHOT_FILE");
  ASSERT_FALSE(target.isEmpty() || file.isEmpty()) << "run scripts/screenshot.sh";
  ASSERT_TRUE(ShowActive());
  Open(QString::fromLocal8Bit(file));
  ASSERT_TRUE(dialogs.errors.empty());
  QTest::qWait(300);
  ASSERT_TRUE(form->grab().save(QString::fromLocal8Bit(target), "PNG"));
}

}  // namespace
}  // namespace quill::testing
