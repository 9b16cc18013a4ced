// The pages around a tree of highlighted files: the index that links them, and the links
// themselves.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quill {

struct THtmlIndexEntry {
  std::string path;      // the file's path in the tree (bytes as they are)
  std::string page;      // its page, relative to the index
  std::string language;  // the language's selector text
};

// A path as a relative URL: every byte but letters, digits, "-._~" and '/' percent-encoded, so
// that any file name links to its page.
std::string UrlPath(std::string_view path);

// The index page (HTML5): `title`, one link per entry in the order given, and how many files
// were skipped and failed.
std::string HtmlIndexPage(std::string_view title, const std::vector<THtmlIndexEntry>& entries,
                          size_t skipped, size_t failed);

}  // namespace quill
