/*
 * Runs the highlighter over the lines in order, saving its state before StartLine reads the first
 * token.
 */
#include "highlight/LineStateScan.h"

namespace quill {

void ScanLineStates(TEditStringList& lines, TCustomHighlighter& h) {
  const int count = lines.LineCount();
  if (count == 0) return;
  h.ResetState();
  for (int i = 0; i < count; ++i) {
    lines.SetLineState(i, h.LineEndState());
    h.StartLine(lines.LineView(i), i);
    h.ScanToLineEnd();
  }
}

}  // namespace quill
