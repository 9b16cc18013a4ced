// What the editor keeps about each line of its document so that it need not walk the lines
// again: whether the line is valid UTF-8 (the document is shown as UTF-8 only while every
// line is), and the widest line in cells. Lines appended inside a change bracket (a file
// being loaded) are left unmeasured until the bracket closes, then measured in one go, on
// several threads when there are many.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "text/EditStringList.h"

namespace quill {

class TLineMeasures {
 public:
  // What measuring a run of lines found: the widest, the count of lines not valid UTF-8.
  struct TFound {
    int widest = 0, invalid = 0;
  };

  bool AllUtf8() const { return invalid_ == 0; }
  // The widest line in cells, as far as the lines measured tell.
  int Widest() const { return widest_; }
  void Widen(int width) {
    if (width > widest_) widest_ = width;
  }
  void SetWidest(int width) { widest_ = width; }

  // Whether `line` is known here and measured (not among the appended lines still to measure).
  bool Measured(int line) const {
    return line >= 0 && line < static_cast<int>(notUtf8_.size()) &&
           (appendedFrom_ < 0 || line < appendedFrom_);
  }
  bool LineIsUtf8(int line) const { return !notUtf8_[static_cast<size_t>(line)]; }
  void SetLineUtf8(int line, bool valid);

  // `n` lines were inserted at `index` of `lines`. Lines appended at the end inside a change
  // bracket (`inBracket`), or put among lines still to measure, join those and false is
  // returned; else their validity is taken now and true is returned (their widths are for
  // the caller to note).
  bool Insert(const TEditStringList& lines, int index, int n, bool inBracket);
  // `n` lines were removed at `index`.
  void Remove(int index, int n);
  void Clear();

  // The appended lines still to measure, [from, to); from is -1 when there are none.
  int AppendedFrom() const { return appendedFrom_; }
  int LineCount() const { return static_cast<int>(notUtf8_.size()); }
  // Measures lines [from, to) of `lines` (tab stops counted in bytes, which is never less
  // than the cells); safe on several threads for disjoint runs. What it finds is added with
  // Add.
  TFound Measure(const TEditStringList& lines, int from, int to);
  void Add(const TFound& found);
  // The appended lines were measured (by Measure and Add).
  void AppendedMeasured() { appendedFrom_ = -1; }
  // Measures the appended lines, on several threads when there are many.
  void MeasureAppended(const TEditStringList& lines);

  // Whether `text` is valid UTF-8 after `removed` bytes at `col` became the `inserted` bytes
  // there, knowing whether the line was before: only the characters around the edit are
  // looked at when it was.
  static bool Utf8AfterEdit(std::string_view text, size_t col, size_t removed, size_t inserted,
                            bool wasValid);

 private:
  // Per line: 1 when the line is not valid UTF-8; kept in step with the store.
  std::vector<uint8_t> notUtf8_;
  int appendedFrom_ = -1;  // first line appended and not yet measured, -1 when none
  int invalid_ = 0;
  int widest_ = 0;
};

}  // namespace quill
