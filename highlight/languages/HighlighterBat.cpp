// Stand-in until the Batch scanner is written: the selector entry works with plain text.
#include "highlight/PlainHighlighter.h"
#include "highlight/languages/Languages.h"

namespace quill {

std::unique_ptr<TCustomHighlighter> CreateBAT() {
  return std::make_unique<TPlainHighlighter>("Batch", "Batch Files (*.bat;*.cmd)|*.bat;*.cmd");
}

}  // namespace quill
