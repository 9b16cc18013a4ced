/*
 * Passes text between the editor and the desktop's clipboard, converting between UTF-8 bytes and
 * Qt's strings on each call.
 */
#include "platform/qt/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QString>

namespace quill {

std::string TQtClipboard::Text() const {
  return QGuiApplication::clipboard()->text().toUtf8().toStdString();
}

void TQtClipboard::SetText(std::string_view utf8) {
  QGuiApplication::clipboard()->setText(
      QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

}  // namespace quill
