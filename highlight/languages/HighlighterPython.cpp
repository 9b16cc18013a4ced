// Stand-in until the Python scanner is written: the selector entry works with plain text.
#include "highlight/PlainHighlighter.h"
#include "highlight/languages/Languages.h"

namespace quill {

std::unique_ptr<TCustomHighlighter> CreatePYTH() {
  return std::make_unique<TPlainHighlighter>("Python", "Python Files (*.py)|*.py");
}

}  // namespace quill
