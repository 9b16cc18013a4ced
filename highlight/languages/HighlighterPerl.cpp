// Stand-in until the Perl scanner is written: the selector entry works with plain text.
#include "highlight/PlainHighlighter.h"
#include "highlight/languages/Languages.h"

namespace quill {

std::unique_ptr<TCustomHighlighter> CreatePERL() {
  return std::make_unique<TPlainHighlighter>("Perl",
                                             "Perl Files (*.pl,*.pm,*.cgi)|*.pl;*.pm;*.cgi");
}

}  // namespace quill
