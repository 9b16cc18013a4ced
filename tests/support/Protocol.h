// Checks of the scanning protocol that every highlighter keeps, for any bytes: the tokens of a
// line cover it in order without gap or overlap; scanning ends (no step loops, only a few
// empty tokens in a row); the state at the end of a line is the same whether its tabs are
// expanded or not; and ScanLine (ScanKinds) gives the tokens, attributes (kinds) and end state
// of the walk. Shared by the unit tests and the fuzzer.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "highlight/EditHighlighter.h"

namespace quill::protocol {

// The line with every tab replaced by the run of tab characters up to the next multiple of
// `tabWidth`, as the editor paints it.
std::string ExpandTabs(std::string_view line, int tabWidth);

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
  std::vector<TLineToken> walked;  // each token's end and attribute number, as walked
  std::vector<TKindToken> kinds;   // each token's start, end and kind, as walked
};

// Scans one line from `startState` and checks coverage and progress, then scans it again with
// ScanLine and checks that both agree.
LineResult ScanChecked(TCustomHighlighter& h, std::string_view bytes, uint32_t startState,
                       int maxEmptyRun = 4);

// All checks for one line: coverage and progress of the raw and the tab-expanded line, and
// the same end state for both (tab widths 8 and 3).
LineResult CheckLine(TCustomHighlighter& h, std::string_view bytes, uint32_t startState);

}  // namespace quill::protocol
