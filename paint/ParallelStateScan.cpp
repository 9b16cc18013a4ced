#include "paint/ParallelStateScan.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <system_error>
#include <vector>

#include "text/SystemResources.h"

namespace quill {

namespace {

struct StateChunk {
  int first = 0;
  int last = 0;
  uint32_t assumed = 0;   // the state the chunk was scanned from
  uint32_t endState = 0;  // the state after its last line, from that guess
};

// Lines handed to the visitor at a time: their text (some tens of KB) is still in the cache.
constexpr int kVisitLines = 512;

// Scans lines [c.first, c.last) from the highlighter's start state, storing the states.
void ScanChunk(TEditStringList& lines, TCustomHighlighter& h, StateChunk& c,
               const TLineRunVisitor& alongside) {
  h.ResetState();
  c.assumed = h.LineEndState();
  for (int from = c.first; from < c.last;) {
    const int to = alongside ? std::min(c.last, from + kVisitLines) : c.last;
    for (int i = from; i < to; ++i) {
      lines.SetLineState(i, h.LineEndState());
      h.StartLine(lines.LineView(i), i);
      h.ScanToLineEnd();
    }
    if (alongside) alongside(from, to);
    from = to;
  }
  c.endState = h.LineEndState();
}

}  // namespace

bool ScanLineStatesParallel(TEditStringList& lines,
                            const std::function<std::unique_ptr<TCustomHighlighter>()>& make,
                            int threads, const TLineRunVisitor& alongside) {
  if (threads < 2) return false;
  std::unique_ptr<TCustomHighlighter> own;
  try {
    own = make();
  } catch (...) {
    return false;
  }
  if (!own) return false;
  const int count = lines.LineCount();
  if (count == 0) return true;

  // Several chunks per thread, so that a thread that meets long lines does not hold the rest
  // back; not so small that the guesses cost more than they save.
  constexpr int kMinChunkLines = 1024;
  const int perChunk = std::max(kMinChunkLines, count / (threads * 8) + 1);
  std::vector<StateChunk> chunks;
  for (int first = 0; first < count; first += perChunk)
    chunks.push_back({first, std::min(count, first + perChunk), 0, 0});

  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
  auto work = [&](TCustomHighlighter& h) {
    for (size_t c;
         !failed.load(std::memory_order_relaxed) && (c = next.fetch_add(1)) < chunks.size();)
      ScanChunk(lines, h, chunks[c], alongside);
  };
  std::vector<SpreadThread> others;
  if (chunks.size() > 1) {
    const int wanted = std::min<int>(threads, static_cast<int>(chunks.size())) - 1;
    for (int t = 0; t < wanted; ++t) {
      try {
        others.emplace_back(t + 1, [&] {
          try {
            std::unique_ptr<TCustomHighlighter> h = make();
            if (!h) throw std::bad_function_call();
            work(*h);
          } catch (...) {
            failed.store(true);
          }
        });
      } catch (const std::system_error&) {
        break;
      }
    }
  }
  if (!others.empty() || chunks.size() == 1) work(*own);
  for (auto& t : others) t.Join();
  if (failed.load() || (others.empty() && chunks.size() > 1)) return false;

  // Mend in order: the state that really reaches each chunk is the end of the one before.
  uint32_t state = chunks[0].endState;
  for (size_t c = 1; c < chunks.size(); ++c) {
    const StateChunk& chunk = chunks[c];
    if (chunk.assumed == state) {
      state = chunk.endState;
      continue;
    }
    own->RestoreState(state);
    int i = chunk.first;
    for (; i < chunk.last; ++i) {
      if (i > chunk.first && own->LineEndState() == lines.GetLineState(i)) break;
      lines.SetLineState(i, own->LineEndState());
      own->StartLine(lines.LineView(i), i);
      own->ScanToLineEnd();
    }
    state = i < chunk.last ? chunk.endState : own->LineEndState();
  }
  return true;
}

}  // namespace quill
