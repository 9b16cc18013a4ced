// Cell columns of a long line without walking its bytes from the start.
//
// The line is cut into blocks of a few KB at character starts. A block without a tab moves
// the cell column by its width; a block with a tab maps a column c to the tab stop after
// c + (the cells before its first tab), plus the cells after that tab, which do not depend
// on c because they start on a tab stop. Walking the blocks' summaries therefore gives the
// cell column of any block start, and only the block holding a position is walked byte by
// byte. An edit re-measures just the blocks it touches.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "paint/DisplayRule.h"

namespace quill {

// How bytes become cells, by the shared display rule: a tab runs to the next multiple of
// `tabWidth` (one cell when the width is 1 or less); every other character takes the cells
// of its code point in the document's encoding (wide East Asian characters and emoji two,
// combining marks none).
struct TCellRule {
  TTextEncoding enc = TTextEncoding::teUtf8;
  int tabWidth = 8;
  bool operator==(const TCellRule&) const = default;
  bool Utf8() const { return enc == TTextEncoding::teUtf8; }

  // The cell column after the character at `i` whose column is `cells`; `i` moves past it.
  int Step(std::string_view text, size_t& i, int cells) const {
    return StepCell(text, i, cells, enc, tabWidth);
  }
};

class TLineCells {
 public:
  // Lines at least this long keep block summaries; shorter ones are walked directly.
  static constexpr size_t kMinLength = 32 * 1024;
  static constexpr size_t kBlockBytes = 4096;

  void Build(std::string_view text, const TCellRule& rule);
  // The line changed: `removed` bytes at `col` became `inserted` bytes; `text` is the new line.
  void Edit(std::string_view text, size_t col, size_t removed, size_t inserted,
            const TCellRule& rule);
  // Cells from the start of the line to the byte column (at most the line's length).
  int CellAt(std::string_view text, size_t byteCol, const TCellRule& rule) const;
  // The byte column of the last character that starts at or before `cell` (a zero-width
  // character goes with the one before it); `cellsAtEnd` gets the line's width when `cell`
  // lies past it (and the result is then the line's length).
  size_t ByteAt(std::string_view text, int cell, const TCellRule& rule, int& cellsAtEnd) const;
  int Width(const TCellRule& rule) const;
  size_t BlockCount() const { return blocks_.size(); }
  bool HasTab() const;

 private:
  struct TBlock {
    uint32_t bytes = 0;
    int32_t head = 0;  // cells before the first tab (all cells without one)
    int32_t rest = 0;  // cells after the first tab, counted from a tab stop
    bool tab = false;  // a tab that moves to a tab stop
    bool anyTab = false;
    int Apply(int c, int tabWidth) const {
      return tab ? tabWidth * ((c + head) / tabWidth + 1) + rest : c + head;
    }
  };
  // Cuts text[from, to) into blocks at character starts and measures them.
  void Cut(std::string_view text, size_t from, size_t to, const TCellRule& rule,
           std::vector<TBlock>& out) const;

  std::vector<TBlock> blocks_;
  std::vector<TBlock> scratch_;
};

}  // namespace quill
