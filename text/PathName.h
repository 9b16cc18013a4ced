// The parts of a file path that Quillpad names: the file's own name and the folder it is in.
// Paths are bytes split at "/" only; nothing is looked up on the disk.
#pragma once

#include <string_view>

namespace quill {

// What follows the last "/" ("b.txt" for "a/b.txt"), or the whole path when it has none.
constexpr std::string_view BaseName(std::string_view path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// What precedes the last "/" ("a" for "a/b.txt", "/" for "/b.txt"), or "." when it has none.
constexpr std::string_view DirectoryName(std::string_view path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string_view::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace quill
