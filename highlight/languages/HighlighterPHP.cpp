// Stand-in until the PHP scanner is written: the selector entry works with plain text.
#include "highlight/PlainHighlighter.h"
#include "highlight/languages/Languages.h"

namespace quill {

std::unique_ptr<TCustomHighlighter> CreatePHP() {
  return std::make_unique<TPlainHighlighter>(
      "PHP", "PHP Files (*.php,*.php3,*.phtml,*.inc)|*.php;*.php3;*.phtml;*.inc");
}

}  // namespace quill
