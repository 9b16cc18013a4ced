// Stand-in until the HTML scanner is written: the selector entry works with plain text.
#include "highlight/PlainHighlighter.h"
#include "highlight/languages/Languages.h"

namespace quill {

std::unique_ptr<TCustomHighlighter> CreateHTML() {
  return std::make_unique<TPlainHighlighter>("HTML", "HTML Document (*.htm,*.html)|*.htm;*.html");
}

}  // namespace quill
