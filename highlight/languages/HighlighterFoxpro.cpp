// Stand-in until the FoxPro scanner is written: the selector entry works with plain text.
#include "highlight/PlainHighlighter.h"
#include "highlight/languages/Languages.h"

namespace quill {

std::unique_ptr<TCustomHighlighter> CreateFOX() {
  return std::make_unique<TPlainHighlighter>("FoxPro", "FoxPro Files (*.prg)|*.prg");
}

}  // namespace quill
