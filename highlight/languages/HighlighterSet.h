// The highlighter set: the eighteen highlighters in selector order, with the selector texts,
// the main window's component names and Quillpad's language keys; and the file-dialog filter
// list, which also picks a language from a file name.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "highlight/EditHighlighter.h"

namespace quill {

struct THighlighterSetEntry {
  const char* key;            // "cpp", "pascal", ...
  const char* selectorText;   // "C/C++", "Pascal", ...
  const char* componentName;  // "CPP", "PAS", ...
  std::unique_ptr<TCustomHighlighter> highlighter;
};

// Builds all eighteen, exactly as the main window does, in selector order.
std::vector<THighlighterSetEntry> CreateHighlighterSet();

// Builds one by its key; nullptr for an unknown key.
std::unique_ptr<TCustomHighlighter> CreateHighlighterByKey(std::string_view key);

// A new highlighter of the same class as `h`, with the same attributes and settings (for a
// thread of its own); nullptr when the class is not in the highlighter class list.
std::unique_ptr<TCustomHighlighter> CloneHighlighter(const TCustomHighlighter& h);

// The language keys in selector order.
const std::vector<std::string>& LanguageKeys();

struct TFileFilter {
  const char* description;  // "C/C++ files"
  const char* patterns;     // "*.cpp;*.c;*.h;*.hpp"
  const char* key;          // language key, or nullptr for the last "*.*" entry
};

// The file dialogs' filter list in order (the last entry is the "all files" one; its
// description differs between the open and the save dialog).
const std::vector<TFileFilter>& FileFilters();
// "C/C++ files|*.cpp;...|...|All files|*.*" (open) or "...|*.*|*.*" (save).
std::string FilterText(bool forSaveDialog);

// The language key for a file name: the first filter entry with a matching pattern, case
// ignored; empty when no language entry matches.
std::string LanguageKeyForFileName(std::string_view fileName);

}  // namespace quill
