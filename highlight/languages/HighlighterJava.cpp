// Stand-in until the Java scanner is written: the selector entry works with plain text.
#include "highlight/PlainHighlighter.h"
#include "highlight/languages/Languages.h"

namespace quill {

std::unique_ptr<TCustomHighlighter> CreateJAVA() {
  return std::make_unique<TPlainHighlighter>("Java", "Java Files (*.java)|*.java");
}

}  // namespace quill
