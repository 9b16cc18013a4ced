#include "text/TabExpansion.h"

#include <algorithm>
#include <cstring>

namespace quill {

namespace {

// Tab width 1 or less: a tab is one space.
size_t ExpandToSpaces(std::string_view text, int, std::string* out) {
  if (out) {
    size_t start = out->size();
    out->append(text);
    std::replace(out->begin() + static_cast<std::ptrdiff_t>(start), out->end(), '\t', ' ');
  }
  return text.size();
}

// A tab becomes the run of tab characters that reaches the next tab stop, so the expanded
// line has the display width and a scanner still sees tabs as white space.
template <bool kPowerOfTwo>
size_t ExpandToStops(std::string_view text, int width, std::string* out) {
  const size_t w = static_cast<size_t>(width);
  size_t column = 0;
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    // The text up to the next tab goes as it is, in one piece.
    const char* tab = static_cast<const char*>(std::memchr(p, '\t', static_cast<size_t>(end - p)));
    const char* stop = tab ? tab : end;
    if (out) out->append(p, static_cast<size_t>(stop - p));
    column += static_cast<size_t>(stop - p);
    if (!tab) break;
    size_t run = kPowerOfTwo ? w - (column & (w - 1)) : w - column % w;
    if (out) out->append(run, '\t');
    column += run;
    p = tab + 1;
  }
  return column;
}

}  // namespace

namespace detail {

TabExpander ExpanderFor(int width) {
  if (width <= 1) return &ExpandToSpaces;
  if ((width & (width - 1)) == 0) return &ExpandToStops<true>;
  return &ExpandToStops<false>;
}

}  // namespace detail

void AppendExpandedTabs(std::string_view text, int tabWidth, std::string& out) {
  detail::ExpanderFor(tabWidth)(text, tabWidth, &out);
}

}  // namespace quill
