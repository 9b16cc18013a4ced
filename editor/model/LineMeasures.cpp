#include "editor/model/LineMeasures.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <system_error>

#include "paint/DisplayRule.h"
#include "text/SystemResources.h"

namespace quill {

namespace {

bool IsContinuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// True when every byte is ASCII other than a tab: the line is valid UTF-8 and as wide as it is
// long. Eight bytes at a time: a byte with its top bit set, or one that equals a tab.
bool AsciiWithoutTabs(std::string_view s) {
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
  constexpr uint64_t kTabs = kOnes * '\t';
  size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, s.data() + i, 8);
    const uint64_t x = w ^ kTabs;  // a zero byte where w holds a tab
    if ((w | ((x - kOnes) & ~x)) & kHigh) return false;
  }
  for (; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80 || c == '\t') return false;
  }
  return true;
}

}  // namespace

void TLineMeasures::SetLineUtf8(int line, bool valid) {
  const uint8_t bad = valid ? 0 : 1;
  uint8_t& kept = notUtf8_[static_cast<size_t>(line)];
  invalid_ += bad - kept;
  kept = bad;
}

bool TLineMeasures::Insert(const TEditStringList& lines, int index, int n, bool inBracket) {
  const int count = lines.LineCount();
  // Lines appended one at a time inside a bracket: keep that path free of extra work.
  const size_t at = std::min<size_t>(static_cast<size_t>(std::max(index, 0)), notUtf8_.size());
  if (at == notUtf8_.size())
    notUtf8_.resize(at + static_cast<size_t>(n));
  else
    notUtf8_.insert(notUtf8_.begin() + static_cast<std::ptrdiff_t>(at), static_cast<size_t>(n), 0);
  // The lines not yet measured are always the last ones, from appendedFrom_ on: lines
  // appended inside a bracket (a file loading), or put among those, join them and are measured
  // when the bracket closes.
  if (appendedFrom_ >= 0 && static_cast<int>(at) >= appendedFrom_) return false;
  if (appendedFrom_ >= 0) appendedFrom_ += n;
  if (appendedFrom_ < 0 && index + n == count && inBracket) {
    appendedFrom_ = index;
    return false;
  }
  for (int k = 0; k < n; ++k) {
    const uint8_t bad = IsValidUtf8(lines.LineView(index + k)) ? 0 : 1;
    notUtf8_[at + static_cast<size_t>(k)] = bad;
    invalid_ += bad;
  }
  return true;
}

void TLineMeasures::Remove(int index, int n) {
  auto from = notUtf8_.begin() + std::min<size_t>(static_cast<size_t>(index), notUtf8_.size());
  auto to = notUtf8_.begin() +
            std::min<size_t>(static_cast<size_t>(index) + static_cast<size_t>(n), notUtf8_.size());
  // (A line not yet measured counts 0 here.)
  for (auto it = from; it != to; ++it) invalid_ -= *it;
  notUtf8_.erase(from, to);
  if (appendedFrom_ >= index + n)
    appendedFrom_ -= n;
  else if (appendedFrom_ > index)
    appendedFrom_ = index;
  if (appendedFrom_ >= static_cast<int>(notUtf8_.size())) appendedFrom_ = -1;
}

void TLineMeasures::Clear() {
  notUtf8_.clear();
  appendedFrom_ = -1;
  invalid_ = 0;
  widest_ = 0;
}

TLineMeasures::TFound TLineMeasures::Measure(const TEditStringList& lines, int from, int to) {
  const int tw = lines.TabWidth();
  TFound m;
  for (int i = from; i < to; ++i) {
    const std::string_view text = lines.LineView(i);
    if (AsciiWithoutTabs(text)) {
      notUtf8_[static_cast<size_t>(i)] = 0;
      m.widest = std::max(m.widest, static_cast<int>(text.size()));
      continue;
    }
    const uint8_t bad = IsValidUtf8(text) ? 0 : 1;
    notUtf8_[static_cast<size_t>(i)] = bad;
    m.invalid += bad;
    int width = static_cast<int>(text.size());
    if (std::memchr(text.data(), '\t', text.size())) {
      width = 0;
      for (char c : text) width = c == '\t' ? NextTabStop(width, tw) : width + 1;
    }
    m.widest = std::max(m.widest, width);
  }
  return m;
}

void TLineMeasures::Add(const TFound& found) {
  invalid_ += found.invalid;
  Widen(found.widest);
}

void TLineMeasures::MeasureAppended(const TEditStringList& lines) {
  if (appendedFrom_ < 0) return;
  const int from = appendedFrom_, to = static_cast<int>(notUtf8_.size());
  appendedFrom_ = -1;
  if (from >= to) return;
  struct TPart {
    int from, to;
    TFound found;
  };
  constexpr int kLinesPerPart = 20000;
  const int n = to - from;
  int parts = std::min<int>(AvailableProcessors(), n / kLinesPerPart);
  std::vector<TPart> ranges;
  parts = std::max(parts, 1);
  for (int k = 0; k < parts; ++k)
    ranges.push_back({from + static_cast<int>(static_cast<long long>(n) * k / parts),
                      from + static_cast<int>(static_cast<long long>(n) * (k + 1) / parts),
                      {}});
  auto measure = [this, &lines](TPart& part) { part.found = Measure(lines, part.from, part.to); };
  std::vector<SpreadThread> threads;
  threads.reserve(ranges.size());
  try {
    for (size_t k = 1; k < ranges.size(); ++k)
      threads.emplace_back(static_cast<int>(k), [&measure, &ranges, k] { measure(ranges[k]); });
  } catch (const std::system_error&) {
    // No thread to be had: the parts left are measured here.
    for (size_t k = threads.size() + 1; k < ranges.size(); ++k) measure(ranges[k]);
  }
  measure(ranges[0]);
  for (auto& t : threads) t.Join();
  for (const TPart& part : ranges) Add(part.found);
}

bool TLineMeasures::Utf8AfterEdit(std::string_view s, size_t col, size_t removed, size_t inserted,
                                  bool wasValid) {
  if (!wasValid) {
    // ASCII put between bytes of a line cannot mend a bad sequence in it.
    if (removed == 0) {
      bool ascii = true;
      for (size_t i = col; i < col + inserted; ++i)
        ascii &= static_cast<unsigned char>(s[i]) < 0x80;
      if (ascii) return false;
    }
    return IsValidUtf8(s);
  }
  // The bytes before the last character that starts before the edit, and those from the
  // first character start after it, are whole characters of the old, valid line; only what
  // lies between needs a look.
  size_t from = col;
  if (from > 0) {
    --from;
    for (int k = 0; k < 3 && from > 0 && IsContinuation(s[from]); ++k) --from;
  }
  size_t to = col + inserted;
  for (int k = 0; k < 4 && to < s.size() && IsContinuation(s[to]); ++k) ++to;
  if (to < s.size() && IsContinuation(s[to])) return false;
  return IsValidUtf8(s.substr(from, to - from));
}

}  // namespace quill
