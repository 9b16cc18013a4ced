/*
 * Resolves a colour to plain RGB, then hands its channels to Qt.
 */
#include "platform/qt/QtColors.h"

namespace quill {

QColor ToQColor(TColor c) {
  const TColor rgb = ColorToRGB(c, clBlack);
  return QColor(RedOf(rgb), GreenOf(rgb), BlueOf(rgb));
}

}  // namespace quill
