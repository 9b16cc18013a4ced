// The full line-state scan: what the editor does when a highlighter is set or a file is opened,
// and what the print job and quillpad-cli do before they paint.
#pragma once

#include "highlight/EditHighlighter.h"
#include "text/EditStringList.h"

namespace quill {

// Scans the whole document from the highlighter's start state, storing with every line the
// state at its start. States are computed from the raw lines (a run of tabs gives the same
// state as its expansion).
void ScanLineStates(TEditStringList& lines, TCustomHighlighter& h);

}  // namespace quill
