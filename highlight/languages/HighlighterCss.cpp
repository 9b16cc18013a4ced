// Stand-in until the CSS scanner is written: the selector entry works with plain text.
#include "highlight/PlainHighlighter.h"
#include "highlight/languages/Languages.h"

namespace quill {

std::unique_ptr<TCustomHighlighter> CreateCSS() {
  return std::make_unique<TPlainHighlighter>("CSS", "Cascading Stylesheets (*.css)|*.css");
}

}  // namespace quill
