// Find and replace over the line store: a plain text, compared byte for byte (ASCII letters
// without case unless asked), optionally only as a whole word (the highlighter's word
// characters decide where a word ends). A match never spans a line break.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "editor/model/HighlightScanner.h"
#include "highlight/EditHighlighter.h"
#include "text/EditStringList.h"

namespace quill {

struct TSearchOptions {
  bool matchCase = false;
  bool wholeWord = false;
  bool wrapAround = false;
  bool backward = false;
};

// The first match of `what` in text[from, to) (the last one when `backward`) into `found`;
// false when there is none. `backward` here overrides the options' own direction.
bool FindInLine(std::string_view text, int from, int to, std::string_view what,
                const TSearchOptions& options, bool backward, const TCharSet& wordChars,
                int& found);

// The next match from `start` on: forward, the first that starts at or after it; backward,
// the last that ends at or before it. At the document's end (its first line, backward) the
// search goes on from the other end with wrapAround, up to `start` again, and stops without
// it. `start` lies in the text, `what` is not empty and holds no line break.
std::optional<TTextPos> FindFrom(const TEditStringList& lines, TTextPos start,
                                 std::string_view what, const TSearchOptions& options,
                                 const TCharSet& wordChars);

// The text with every match of `what`, left to right and not overlapping, replaced by `with`,
// into `out`; the number of replacements (`out` is left empty when there is none).
int ReplaceInLine(std::string_view text, std::string_view what, std::string_view with,
                  const TSearchOptions& options, const TCharSet& wordChars, std::string& out);

}  // namespace quill
