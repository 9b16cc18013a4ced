// Stand-in until the Fortran scanner is written: the selector entry works with plain text.
#include "highlight/PlainHighlighter.h"
#include "highlight/languages/Languages.h"

namespace quill {

std::unique_ptr<TCustomHighlighter> CreateFT() {
  return std::make_unique<TPlainHighlighter>("Fortran", "Fortran Files (*.for)|*.for");
}

}  // namespace quill
