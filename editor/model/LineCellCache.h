// The cell summaries (TLineCells) of the few long lines lately used: the caret's line, the
// lines in the window. A summary follows its line when lines come and go above it, is
// brought up to date in place by an edit of its line, and all go when the way bytes become
// cells changes (the document's encoding or the tab width).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "editor/model/LineCells.h"

namespace quill {

class TLineCellCache {
 public:
  static constexpr size_t kCapacity = 8;

  // The summaries of line `line` whose text is `text` (at least TLineCells::kMinLength
  // long), built now when missing; the least lately used one makes room.
  const TLineCells* Get(int line, std::string_view text, const TCellRule& rule);
  // The rule the kept summaries were built with.
  const TCellRule& Rule() const { return rule_; }
  // `delta` lines were inserted (more than 0) or removed (less than 0) at `index`.
  void MoveLines(int index, int delta);
  // The line changed in a way its summaries cannot follow.
  void Forget(int line);
  // The line `line`, now `text`, had `removed` bytes at `col` replaced by `inserted` bytes.
  void Edit(int line, std::string_view text, size_t col, size_t removed, size_t inserted,
            const TCellRule& rule);
  void Clear() { entries_.clear(); }

 private:
  struct TEntry {
    int line = 0;
    TLineCells cells;
    uint64_t used = 0;
  };
  TEntry* Find(int line);
  void Erase(TEntry* e);

  std::vector<TEntry> entries_;
  TCellRule rule_;
  uint64_t clock_ = 0;
};

}  // namespace quill
