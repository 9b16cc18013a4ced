// The desktop's clipboard behind the editor's clipboard interface.
#pragma once

#include "platform/Clipboard.h"

namespace quill {

// Reads and writes the application's clipboard (a QGuiApplication must exist).
class TQtClipboard : public TEditorClipboard {
 public:
  std::string Text() const override;
  void SetText(std::string_view utf8) override;
};

}  // namespace quill
