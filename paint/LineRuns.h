// The runs of a line: what every front end draws. Each run is a stretch of the raw line in
// one paint style, with the cells it covers under the display rule.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "highlight/EditHighlighter.h"
#include "paint/DisplayRule.h"
#include "paint/PaintStyles.h"
#include "text/EditStringList.h"

namespace quill {

struct TRun {
  int cellStart;
  int cellEnd;
  size_t byteStart;  // in the raw line (tabs not expanded)
  size_t byteEnd;
  int style;       // index into TPaintStyles
  bool tabs;       // the run is tabs only: drawn as cellEnd - cellStart blanks
  bool continues;  // the run goes on with the token of the run before it
  bool operator==(const TRun&) const = default;
};

// Calls f(byte, d, cell) for every character of a run that is not tabs: where it starts in
// the raw line, the character as DisplayCharAt reads it (d.cells is 0 for a combining mark)
// and the cell it starts at.
template <class F>
void ForEachCharOfRun(std::string_view raw, const TRun& r, TTextEncoding enc, F&& f) {
  int cell = r.cellStart;
  for (size_t i = r.byteStart; i < r.byteEnd;) {
    const unsigned char b = static_cast<unsigned char>(raw[i]);
    const TDisplayChar d = b < 0x80 ? TDisplayChar{b, 1, 1} : DisplayCharAt(raw, i, enc);
    f(i, d, cell);
    cell += d.cells;
    i += static_cast<size_t>(d.bytes);
  }
}

// Builds the runs of lines with one highlighter. The highlighter reads each line with its
// tabs expanded as the line store expands them (so its tokens and states are those the editor
// has always scanned); token ends are then mapped to characters of the raw line and to cells.
// A token end inside a character (a UTF-8 sequence, a tab's run) belongs to the end of that
// character. A token is one run, or several where it has tabs: a run is never tabs and other
// characters at once, so a front end can draw tabs as blanks without measuring. A line gives
// no runs when empty.
class TLineRunner {
 public:
  TLineRunner(TCustomHighlighter& h, const TPaintStyles& styles, TTextEncoding enc, int tabWidth);

  void SetEncoding(TTextEncoding enc) { enc_ = enc; }
  TTextEncoding Encoding() const { return enc_; }
  int TabWidth() const { return tabWidth_; }
  void SetTabWidth(int width) { tabWidth_ = width; }

  // Line `index` scanned from the state the highlighter holds; the state at its end is left
  // there (so consecutive lines need no restore).
  void Runs(std::string_view raw, int index, std::vector<TRun>& runs);
  // Line i of the store from the state stored with it.
  void StoredRuns(const TEditStringList& lines, int i, std::vector<TRun>& runs);

 private:
  void Put(std::vector<TRun>& runs, int style, bool tab, size_t bytes, int cells);

  TCustomHighlighter& h_;
  const TPaintStyles& styles_;
  TTextEncoding enc_;
  int tabWidth_;
  std::string expanded_;
  std::vector<TLineToken> tokens_;  // the tokens of the line, reused
  // The walk through the raw line: raw position, position in the expanded text, cell.
  size_t raw_ = 0;
  bool newToken_ = true;
  size_t x_ = 0;
  int cell_ = 0;
};

}  // namespace quill
