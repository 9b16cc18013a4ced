// The desktop clipboard adapter carries UTF-8 both ways. Headless (offscreen platform).
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <string>

#include "platform/qt/QtClipboard.h"

namespace quill {
namespace {

class QtClipboardTest : public ::testing::Test {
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
  static QGuiApplication* app_;
};
QGuiApplication* QtClipboardTest::app_ = nullptr;

TEST_F(QtClipboardTest, TextGoesBothWaysAsUtf8) {
  TQtClipboard clipboard;
  // Accents, a wide character, an emoji (outside the BMP) and a break.
  const std::string text = "caf\xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x98\x80\nend";
  clipboard.SetText(text);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8(text.c_str()));
  EXPECT_EQ(clipboard.Text(), text);
  // What another program puts there is read back as UTF-8.
  QGuiApplication::clipboard()->setText(QString::fromUcs4(U"\u20AC\U0001F600x", 3));
  EXPECT_EQ(clipboard.Text(), "\xE2\x82\xAC\xF0\x9F\x98\x80x");
}

TEST_F(QtClipboardTest, TakesExactlyTheBytesOfAPieceOfText) {
  TQtClipboard clipboard;
  const std::string_view line = "first\xC3\xA9 second";
  clipboard.SetText(line.substr(0, 7));  // not terminated where it ends
  EXPECT_EQ(clipboard.Text(), "first\xC3\xA9");
  clipboard.SetText(std::string_view("a\0b", 3));  // an embedded NUL is a character too
  EXPECT_EQ(clipboard.Text(), std::string("a\0b", 3));
  clipboard.SetText({});
  EXPECT_EQ(clipboard.Text(), "");
}

}  // namespace
}  // namespace quill
