// Stand-in until the INI scanner is written: the selector entry works with plain text.
#include "highlight/PlainHighlighter.h"
#include "highlight/languages/Languages.h"

namespace quill {

std::unique_ptr<TCustomHighlighter> CreateINI() {
  return std::make_unique<TPlainHighlighter>("INI", "INI Files (*.ini)|*.ini");
}

}  // namespace quill
