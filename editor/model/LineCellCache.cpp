/*
 * Keeps the block summaries of at most kCapacity lines, found by line number in a linear search.
 * Get returns a kept entry without comparing its text, so changes to the lines have to reach
 * MoveLines, Edit or Forget first. A different rule empties the cache at the next Get.
 */
#include "editor/model/LineCellCache.h"

#include <algorithm>

namespace quill {

TLineCellCache::TEntry* TLineCellCache::Find(int line) {
  for (auto& e : entries_)
    if (e.line == line) return &e;
  return nullptr;
}

void TLineCellCache::Erase(TEntry* e) {
  entries_.erase(entries_.begin() + (e - entries_.data()));
}

const TLineCells* TLineCellCache::Get(int line, std::string_view text, const TCellRule& rule) {
  if (!(rule == rule_)) {
    entries_.clear();
    rule_ = rule;
  }
  if (TEntry* e = Find(line)) {
    e->used = ++clock_;
    return &e->cells;
  }
  if (entries_.size() >= kCapacity)
    entries_.erase(std::min_element(entries_.begin(), entries_.end(),
                                    [](auto& a, auto& b) { return a.used < b.used; }));
  TEntry& e = entries_.emplace_back();
  e.line = line;
  e.used = ++clock_;
  e.cells.Build(text, rule);
  // This points into entries_, so it holds only until a later call adds, erases or clears entries.
  return &e.cells;
}

void TLineCellCache::MoveLines(int index, int delta) {
  for (size_t k = 0; k < entries_.size();) {
    TEntry& e = entries_[k];
    if (e.line >= index) {
      if (delta < 0 && e.line < index - delta) {
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(k));
        continue;
      }
      e.line += delta;
    }
    ++k;
  }
}

void TLineCellCache::Forget(int line) {
  if (TEntry* e = Find(line)) Erase(e);
}

void TLineCellCache::Edit(int line, std::string_view text, size_t col, size_t removed,
                          size_t inserted, const TCellRule& rule) {
  TEntry* e = Find(line);
  if (!e) return;
  if (text.size() >= TLineCells::kMinLength && rule == rule_)
    e->cells.Edit(text, col, removed, inserted, rule_);
  else
    Erase(e);
}

}  // namespace quill
