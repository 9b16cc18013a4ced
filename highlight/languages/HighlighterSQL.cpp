// Stand-in until the SQL scanner is written: the selector entry works with plain text.
#include "highlight/PlainHighlighter.h"
#include "highlight/languages/Languages.h"

namespace quill {

std::unique_ptr<TCustomHighlighter> CreateSQL() {
  return std::make_unique<TPlainHighlighter>("SQL", "SQL Files (*.sql)|*.sql");
}

}  // namespace quill
