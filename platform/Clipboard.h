// The clipboard as the editor sees it: text in UTF-8 (the editor converts a Windows-1252
// document's bytes on the way in and out). Implemented by the Qt adapter (the desktop's
// clipboard) and by the editor's own memory clipboard, used while no other is attached.
#pragma once

#include <string>
#include <string_view>

namespace quill {

class TEditorClipboard {
 public:
  virtual ~TEditorClipboard() = default;
  virtual std::string Text() const = 0;
  virtual void SetText(std::string_view utf8) = 0;
};

// A clipboard that only remembers its text.
class TMemoryClipboard : public TEditorClipboard {
 public:
  std::string Text() const override { return text_; }
  void SetText(std::string_view utf8) override { text_ = utf8; }

 private:
  std::string text_;
};

}  // namespace quill
