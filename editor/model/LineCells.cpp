/*
 * Each block acts as a function from the column where it is entered to the column where it is
 * left, so lookups chain Apply over the blocks in order. Build cuts the whole line, while Edit
 * recuts only a stretch and splices the result in. Blocks hold no text: callers pass the current
 * line and the rule the blocks were measured with.
 */
#include "editor/model/LineCells.h"

#include <algorithm>
#include <cstring>

namespace quill {

namespace {

bool IsContinuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

void TLineCells::Cut(std::string_view text, size_t from, size_t to, const TCellRule& rule,
                     std::vector<TBlock>& out) const {
  const bool tabStops = rule.tabWidth > 1;
  size_t pos = from;
  while (pos < to) {
    // In UTF-8 a block may run a few bytes past kBlockBytes, so that no character is split between
    // two blocks.
    size_t end = std::min(pos + kBlockBytes, to);
    if (rule.Utf8())
      while (end < to && IsContinuation(text[end])) ++end;
    TBlock b;
    b.bytes = static_cast<uint32_t>(end - pos);
    size_t i = pos;
    const void* tab = std::memchr(text.data() + pos, '\t', end - pos);
    b.anyTab = tab != nullptr;
    if (tabStops && tab) {
      // From the first tab on the columns start on a tab stop.
      const size_t at = static_cast<size_t>(static_cast<const char*>(tab) - text.data());
      b.tab = true;
      // With tab width 8, three cells before the tab and five after it give head 3 and rest 5;
      // entered at column 6, the block is left at 8 * (9 / 8 + 1) + 5 = 21.
      b.head = CellColumnFrom(text, pos, 0, at, rule.enc, rule.tabWidth);
      i = at + 1;
    }
    (b.tab ? b.rest : b.head) = CellColumnFrom(text, i, 0, end, rule.enc, rule.tabWidth);
    out.push_back(b);
    pos = end;
  }
}

void TLineCells::Build(std::string_view text, const TCellRule& rule) {
  blocks_.clear();
  Cut(text, 0, text.size(), rule, blocks_);
}

void TLineCells::Edit(std::string_view text, size_t col, size_t removed, size_t inserted,
                      const TCellRule& rule) {
  // Cutting an empty text leaves no blocks, so there is nothing to locate the edit in.
  if (blocks_.empty()) {
    Build(text, rule);
    return;
  }
  // The blocks that hold the first and the last byte of the edit, in the old line.
  size_t start = 0, b0 = 0;
  while (b0 + 1 < blocks_.size() && start + blocks_[b0].bytes <= col) start += blocks_[b0++].bytes;
  size_t b1 = b0, end = start + blocks_[b0].bytes;
  const size_t last = col + removed;
  while (b1 + 1 < blocks_.size() && end < last) end += blocks_[++b1].bytes;
  // Blocks shrunk by deletions join their neighbour, so the count stays near length / size.
  if (end - start - removed + inserted < kBlockBytes / 2 && b1 + 1 < blocks_.size())
    end += blocks_[++b1].bytes;
  // The bytes after the edit only shift, so this is the old block boundary in the new text: with
  // 10 bytes replaced by 4 at column 5000, a block from 4096 to 8192 is recut up to 8186.
  const size_t newEnd = end - removed + inserted;
  scratch_.clear();
  Cut(text, start, newEnd, rule, scratch_);
  blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(b0),
                blocks_.begin() + static_cast<std::ptrdiff_t>(b1) + 1);
  blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(b0), scratch_.begin(),
                 scratch_.end());
}

int TLineCells::CellAt(std::string_view text, size_t byteCol, const TCellRule& rule) const {
  size_t start = 0;
  int c = 0;
  for (const TBlock& b : blocks_) {
    // A block ending exactly at byteCol is still applied whole.
    if (start + b.bytes > byteCol) break;
    c = b.Apply(c, rule.tabWidth);
    start += b.bytes;
  }
  return CellColumnFrom(text, start, c, byteCol, rule.enc, rule.tabWidth);
}

size_t TLineCells::ByteAt(std::string_view text, int cell, const TCellRule& rule,
                          int& cellsAtEnd) const {
  size_t start = 0;
  int c = 0;
  size_t k = 0;
  for (; k < blocks_.size(); ++k) {
    const int next = blocks_[k].Apply(c, rule.tabWidth);
    if (next > cell) break;
    c = next;
    start += blocks_[k].bytes;
  }
  // No block ended past `cell`, so it lies at or beyond the line's width, which is now in c.
  if (k == blocks_.size()) {
    cellsAtEnd = c;
    return text.size();
  }
  // The block holds the cell: the walk ends inside it.
  return ByteColumnAtCellFrom(text, start, c, cell, rule.enc, rule.tabWidth, cellsAtEnd);
}

bool TLineCells::HasTab() const {
  for (const TBlock& b : blocks_)
    if (b.anyTab) return true;
  return false;
}

int TLineCells::Width(const TCellRule& rule) const {
  int c = 0;
  for (const TBlock& b : blocks_) c = b.Apply(c, rule.tabWidth);
  return c;
}

}  // namespace quill
