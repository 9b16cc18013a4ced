// Tab expansion as the line store does it, for everything that shows a line with its tabs
// expanded alike (the store's expanded lines and lengths, the painters).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quill {

// Appends `text` with its tabs expanded exactly as the store expands its lines: with a tab
// width of 1 or less each tab becomes a space, otherwise the run of tab characters that
// reaches the next multiple of the width.
void AppendExpandedTabs(std::string_view text, int tabWidth, std::string& out);

namespace detail {

// Expands the tabs of a text (appending to out, when given) and returns the expanded length.
using TabExpander = size_t (*)(std::string_view text, int width, std::string* out);

// The expander for a tab width: the store picks it once per width.
TabExpander ExpanderFor(int width);

}  // namespace detail

}  // namespace quill
