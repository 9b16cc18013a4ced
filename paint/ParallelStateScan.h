// The full line-state scan on several threads, for documents whose start states are not yet
// known (a file just opened, a new highlighter).
#pragma once

#include <functional>
#include <memory>

#include "highlight/EditHighlighter.h"
#include "text/EditStringList.h"

namespace quill {

// Stores with every line the state at its start, exactly as ScanLineStates does. The lines are
// cut into chunks that `threads` threads (the caller's among them) scan at once, each chunk
// from the start state, as a guess; a chunk whose guess was wrong (a comment open across the
// cut) is then rescanned from the right state up to the first line whose stored state agrees.
// `make` gives each thread a highlighter of its own, configured as the one the states are for.
// Returns false, having stored nothing reliable, when it could not run (fewer than two
// threads asked for, no highlighter made, no thread started): the caller then scans on one
// thread.
//
// `alongside`, when given, is handed every line once, in runs [first, last) of a few hundred
// lines, on the thread that has just scanned them, so that other work on every line (the
// editor measures them) reads their text while it is still in that processor's cache. Runs
// come from several threads at once and in no order; it must not throw. After a false result
// `alongside` may have seen some of the lines.
using TLineRunVisitor = std::function<void(int first, int last)>;
bool ScanLineStatesParallel(TEditStringList& lines,
                            const std::function<std::unique_ptr<TCustomHighlighter>()>& make,
                            int threads, const TLineRunVisitor& alongside = {});

}  // namespace quill
