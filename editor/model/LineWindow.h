// The part of a line that the editor's window shows, and its tokens, for painting.
//
// A line without tabs is painted from the store's own bytes. A line with tabs is handed to the
// highlighter with each tab expanded to the run of tab characters up to the next tab stop. A
// short line is expanded whole; of a long line only the stretch from just before the scan
// point ahead of the window to a little past the window is expanded, since the run of a tab
// depends only on the cell it starts at, which the line's cell summaries give at once. A long
// token (a huge comment or string) that reaches into the window is taken as the line's scan
// recorded it, so that it is never scanned again for painting.
//
// What the window paints comes out as runs (paint/LineRuns.h), the same runs the print job and
// quillpad-cli draw: for a window over the whole line they are those of TLineRunner, and a
// window cut inside the line gives those runs cut to the characters that show.
#pragma once

#include <climits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editor/model/HighlightScanner.h"
#include "editor/model/LineCells.h"
#include "paint/LineRuns.h"
#include "paint/PaintStyles.h"

namespace quill {

class TCodeEditorModel;

class TLineWindow {
 public:
  struct TToken {
    int start = 0, end = 0;  // positions in Text()
    THighlighterAttributes* attribute = nullptr;
  };
  struct TRequest {
    int line = 0;
    TCellRule rule;
    const TLineCells* cells = nullptr;  // the line's cell summaries, when it keeps them
    int rawFirst = 0;                   // byte column of the first character that shows
    int firstCell = 0;                  // its cell
    int rawRight = 0;  // a byte column at or past the end of the last character that shows
    bool highlight = true;
    int rightCell = INT_MAX;  // characters that start at or past this cell do not show
  };
  // Bytes a scanner may read before the point it resumes at.
  static constexpr int kLookBehind = 256;

  // Prepares the line for painting, with the scanner's highlighter when `highlight`.
  void Start(THighlightScanner& scanner, const TRequest& r);
  // The bytes to paint: the store's own, or tab-expanded text (a tab character is one cell).
  std::string_view Text() const { return text_; }
  // The first byte of Text() that can show, and its cell.
  int FirstByte() const { return firstByte_; }
  int FirstCell() const { return firstCell_; }
  // Whether there are tokens to paint (a highlighter is in use).
  bool Highlighted() const { return h_ != nullptr; }
  // Makes `t` the next token; false past the last one.
  bool Next(TToken& t);
  // The position in Text() of a byte column of the line within the stretch.
  int TextPos(int rawPos) const;

  // After Start, instead of the tokens: the runs of the characters that show, from the one
  // at rawFirst to the last that starts before rightCell, with byte ranges in the raw line
  // and each token's style from `styles`. The first run continues its token when that token
  // has characters left of the window.
  void Runs(const TPaintStyles& styles, std::vector<TRun>& runs);
  // Start and Runs for the cells [left, right) of a line of the editor.
  void Runs(TCodeEditorModel& m, int line, int left, int right, const TPaintStyles& styles,
            std::vector<TRun>& runs);

 private:
  enum class TMode { kFresh, kResume, kScanning, kDone };
  void Expand(int from, int to, int cell);
  int CellOf(int rawPos) const;
  void FindNextLong();
  bool NextToTab(int rawPos) const;
  // Whether the character before rawFirst belongs to the token that starts at text position
  // `tokenStart` (the end of the token before it).
  bool ContinuesLeft(int rawFirst, int tokenStart) const;

  THighlightScanner* scanner_ = nullptr;
  TCustomHighlighter* h_ = nullptr;
  const THighlightScanner::TLinePoints* scan_ = nullptr;
  std::string_view raw_, text_;
  TCellRule rule_;
  const TLineCells* cells_ = nullptr;
  int line_ = 0;
  int from_ = 0, to_ = 0;  // Text() holds the bytes [from_, to_) of the line
  int rawFirst_ = 0, firstByte_ = 0, firstCell_ = 0, rightCell_ = INT_MAX;
  TMode mode_ = TMode::kDone;
  TCustomHighlighter::TScanPoint resume_;  // in Text() positions
  int atText_ = 0;                         // where the next token starts
  size_t nextLong_ = 0;                    // the next long token that may come
  int nextLongText_ = INT_MAX;             // where it starts in Text()
  std::string buf_;
  // Every expanded tab: its byte column and the bytes its run added, up to and including it.
  std::vector<std::pair<int, int>> tabs_;
};

}  // namespace quill
