// Stand-in until the VBScript scanner is written: the selector entry works with plain text.
#include "highlight/PlainHighlighter.h"
#include "highlight/languages/Languages.h"

namespace quill {

std::unique_ptr<TCustomHighlighter> CreateVBS() {
  return std::make_unique<TPlainHighlighter>("VBScript", "VBScript Files (*.vbs)|*.vbs");
}

}  // namespace quill
