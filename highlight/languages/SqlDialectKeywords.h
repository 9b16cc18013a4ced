// The keyword lists of the eight SQL dialects. Each list is one text of comma-separated
// words, kept exactly as the dialect's table loads it, with the token kind its words yield.
#pragma once

#include <span>
#include <string_view>

#include "highlight/languages/HighlighterSQL.h"

namespace quill {

struct TSqlKeywordList {
  std::string_view title;  // "reserved words", "data types", ...
  int kind;                // a TSQLHighlighter token kind
  int wordCount;           // how many words `words` holds
  std::string_view words;
};

// The lists a dialect loads, in the order it adds them to its keyword table.
std::span<const TSqlKeywordList> SqlDialectKeywordLists(TSQLDialect dialect);

}  // namespace quill
