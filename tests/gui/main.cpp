// The main window's tests need a QApplication (offscreen: no display).
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
  if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quillpad"));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
