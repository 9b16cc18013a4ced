// Stand-in until the JavaScript scanner is written: the selector entry works with plain text.
#include "highlight/PlainHighlighter.h"
#include "highlight/languages/Languages.h"

namespace quill {

std::unique_ptr<TCustomHighlighter> CreateJS() {
  return std::make_unique<TPlainHighlighter>("JavaScript", "JavaScript Files (*.js)|*.js");
}

}  // namespace quill
