// Quillpad's colours (0x00BBGGRR values, system colours through the default table) as Qt
// shows them: the one conversion for the editor's view, the main window and printing.
#pragma once

#include <QColor>

#include "colors/Colors.h"

namespace quill {

// clNone and clDefault show as black; callers resolve their own fallbacks first.
QColor ToQColor(TColor c);

}  // namespace quill
