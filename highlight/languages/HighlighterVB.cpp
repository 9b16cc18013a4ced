// Stand-in until the Visual Basic scanner is written: the selector entry works with plain text.
#include "highlight/PlainHighlighter.h"
#include "highlight/languages/Languages.h"

namespace quill {

std::unique_ptr<TCustomHighlighter> CreateVB() {
  return std::make_unique<TPlainHighlighter>("Visual Basic", "Visual Basic Files (*.bas)|*.bas");
}

}  // namespace quill
