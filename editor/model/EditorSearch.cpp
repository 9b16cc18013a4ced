/*
 * Searches line by line for plain text, working on byte columns. FindInLine is the one matcher: it
 * clips the range to the line and tries start columns in the direction asked. FindFrom walks the
 * lines with it from a start position, while ReplaceInLine calls it repeatedly to rebuild a single
 * line. No state is kept between calls.
 */
#include "editor/model/EditorSearch.h"

#include <algorithm>
#include <climits>

namespace quill {

namespace {

// The caller must ensure that pos + what.size() stays within text, since the caseless loop indexes
// without a check; FindInLine's loop bounds do so.
bool EqualsAt(std::string_view text, size_t pos, std::string_view what, bool matchCase) {
  if (matchCase) return text.compare(pos, what.size(), what) == 0;
  for (size_t k = 0; k < what.size(); ++k) {
    auto a = static_cast<unsigned char>(text[pos + k]), b = static_cast<unsigned char>(what[k]);
    if (a >= 'A' && a <= 'Z') a = static_cast<unsigned char>(a + 32);
    if (b >= 'A' && b <= 'Z') b = static_cast<unsigned char>(b + 32);
    if (a != b) return false;
  }
  return true;
}

}  // namespace

bool FindInLine(std::string_view text, int from, int to, std::string_view what,
                const TSearchOptions& o, bool backward, const TCharSet& wordChars, int& found) {
  const int n = static_cast<int>(text.size()), w = static_cast<int>(what.size());
  to = std::min(to, n);
  from = std::max(from, 0);
  auto matches = [&](int p) {
    if (!EqualsAt(text, static_cast<size_t>(p), what, o.matchCase)) return false;
    if (!o.wholeWord) return true;
    // The neighbours come from the whole line, not from [from, to): "cat" in "concat" fails even
    // when from is 3, because the 'n' at 2 is a word character.
    bool before = p > 0 && wordChars.Contains(static_cast<unsigned char>(text[p - 1]));
    bool after = p + w < n && wordChars.Contains(static_cast<unsigned char>(text[p + w]));
    return !before && !after;
  };
  if (backward) {
    for (int p = to - w; p >= from; --p)
      if (matches(p)) return found = p, true;
  } else {
    for (int p = from; p + w <= to; ++p)
      if (matches(p)) return found = p, true;
  }
  return false;
}

std::optional<TTextPos> FindFrom(const TEditStringList& lines, TTextPos start,
                                 std::string_view what, const TSearchOptions& o,
                                 const TCharSet& wordChars) {
  const int count = lines.LineCount();
  const int w = static_cast<int>(what.size());
  int line = start.line, found = 0;
  for (int visited = 0; visited <= count; ++visited) {
    // The start line is looked at twice: first after the start, last (after wrapping) before it.
    bool first = visited == 0, last = visited == count;
    bool hit;
    if (o.backward) {
      int to = first ? start.col : INT_MAX;
      // Picks up where the first visit left off. With start.col 10 and w 3, that visit tried
      // starts up to 7, so this one begins at 8.
      int from = last ? start.col - w + 1 : 0;
      hit = FindInLine(lines.LineView(line), from, to, what, o, true, wordChars, found);
    } else {
      int from = first ? start.col : 0;
      // Lets matches start before start.col but run past it: with col 10 and w 3, to is 12 and the
      // last start tried is 9.
      int to = last ? start.col + w - 1 : INT_MAX;
      hit = FindInLine(lines.LineView(line), from, to, what, o, false, wordChars, found);
    }
    if (hit) return TTextPos{line, found};
    line += o.backward ? -1 : 1;
    if (line < 0 || line >= count) {
      if (!o.wrapAround) return std::nullopt;
      line = o.backward ? count - 1 : 0;
    }
  }
  return std::nullopt;
}

int ReplaceInLine(std::string_view text, std::string_view what, std::string_view with,
                  const TSearchOptions& o, const TCharSet& wordChars, std::string& out) {
  const int w = static_cast<int>(what.size());
  int from = 0, found = 0, hits = 0;
  out.clear();
  while (FindInLine(text, from, INT_MAX, what, o, false, wordChars, found)) {
    out.append(text.substr(from, found - from)).append(with);
    // Going on behind the match in the original text means inserted text is never searched: "aa"
    // in "aaa" is replaced once.
    from = found + w;
    ++hits;
  }
  if (hits) out.append(text.substr(from));
  return hits;
}

}  // namespace quill
