// Checks of the scanning protocol that every highlighter keeps, for any bytes: the tokens of a
// line cover it in order without gap or overlap; scanning ends (no step loops, only a few
// empty tokens in a row); and the state at the end of a line is the same whether its tabs are
// expanded or not. Shared by the unit tests and the fuzzer.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "highlight/EditHighlighter.h"
#include "text/EditTextBuffer.h"

namespace quill::protocol {

// The line with every tab replaced by the run of tab characters up to the next multiple of
// `tabWidth`, as the editor paints it.
inline std::string ExpandTabs(std::string_view line, int tabWidth) {
  std::string out;
  AppendExpandedTabs(line, tabWidth, out);
  return out;
}

// A copy of the bytes in a heap block of exactly size + 1 bytes (the last a NUL), so that
// an address checker sees any read past the line's terminator.
class ExactLine {
 public:
  explicit ExactLine(std::string_view s) : data_(new char[s.size() + 1]), size_(s.size()) {
    if (!s.empty()) std::memcpy(data_.get(), s.data(), s.size());
    data_[s.size()] = 0;
  }
  std::string_view view() const { return {data_.get(), size_}; }

 private:
  std::unique_ptr<char[]> data_;
  size_t size_;
};

struct LineResult {
  bool ok = true;
  std::string problem;
  uint32_t endState = 0;
  int tokens = 0;
};

// Scans one line from `startState` and checks coverage and progress.
inline LineResult ScanChecked(TCustomHighlighter& h, std::string_view bytes, uint32_t startState,
                              int maxEmptyRun = 4) {
  LineResult r;
  ExactLine line(bytes);
  h.RestoreState(startState);
  h.StartLine(line.view(), 0);
  int expected = 0, emptyRun = 0;
  const int limit = static_cast<int>(bytes.size()) * (maxEmptyRun + 1) + maxEmptyRun + 2;
  while (!h.AtLineEnd()) {
    int start = h.TokenStart();
    std::string_view text = h.TokenView();
    if (start != expected) {
      r.ok = false;
      r.problem =
          "token starts at " + std::to_string(start) + ", expected " + std::to_string(expected);
      return r;
    }
    if (std::string_view(bytes).substr(static_cast<size_t>(start), text.size()) != text ||
        start + text.size() > bytes.size()) {
      r.ok = false;
      r.problem = "token text is not the line's characters at " + std::to_string(start);
      return r;
    }
    expected = start + static_cast<int>(text.size());
    emptyRun = text.empty() ? emptyRun + 1 : 0;
    if (emptyRun > maxEmptyRun) {
      r.ok = false;
      r.problem = "too many empty tokens in a row at " + std::to_string(start);
      return r;
    }
    if (++r.tokens > limit) {
      r.ok = false;
      r.problem = "scanning does not end";
      return r;
    }
    h.NextToken();
  }
  if (h.TokenStart() != static_cast<int>(bytes.size()) ||
      expected != static_cast<int>(bytes.size())) {
    r.ok = false;
    r.problem = "tokens end at " + std::to_string(expected) + " of " +
                std::to_string(bytes.size()) + " (end token at " + std::to_string(h.TokenStart()) +
                ")";
    return r;
  }
  r.endState = h.LineEndState();
  return r;
}

// All checks for one line: coverage and progress of the raw and the tab-expanded line, and
// the same end state for both (tab widths 8 and 3).
inline LineResult CheckLine(TCustomHighlighter& h, std::string_view bytes, uint32_t startState) {
  LineResult raw = ScanChecked(h, bytes, startState);
  if (!raw.ok) return raw;
  for (int width : {8, 3}) {
    std::string expanded = ExpandTabs(bytes, width);
    if (expanded == bytes) continue;
    LineResult ex = ScanChecked(h, expanded, startState);
    if (!ex.ok) {
      ex.problem = "expanded line (tab width " + std::to_string(width) + "): " + ex.problem;
      return ex;
    }
    if (ex.endState != raw.endState) {
      ex.ok = false;
      ex.problem = "end state " + std::to_string(raw.endState) + " raw but " +
                   std::to_string(ex.endState) + " with tabs expanded (width " +
                   std::to_string(width) + ")";
      return ex;
    }
  }
  return raw;
}

}  // namespace quill::protocol
