// Stand-in until the Assembler scanner is written: the selector entry works with plain text.
#include "highlight/PlainHighlighter.h"
#include "highlight/languages/Languages.h"

namespace quill {

std::unique_ptr<TCustomHighlighter> CreateASSM() {
  return std::make_unique<TPlainHighlighter>("Assembler", "x86 Assembly Files (*.asm)|*.ASM");
}

}  // namespace quill
