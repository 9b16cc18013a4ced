// Cutting a loaded buffer into lines: where the breaks are, how many there are, where a break
// ends and which format a text has, and the cut of a large buffer on several threads. Internal
// to the line store and the reader; the hot loops are here in the header so that they inline
// into the store's cut.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <system_error>
#include <vector>

#include "text/EditStringList.h"
#include "text/SystemResources.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quill::detail {

// Line lengths and expanded lengths are published as int.
inline constexpr size_t kMaxLineLength = INT32_MAX;

inline bool IsBreakByte(char c) {
  return c == '\r' || c == '\n' || c == '\0';
}

// Finds the break bytes (CR, LF, NUL) of a buffer 64 bytes at a time: one bit mask per block,
// so the lines of a block cost a bit scan each instead of a fresh search. Blocks are counted
// from `begin` and nothing outside [begin, end) is read, so threads may cut neighbouring
// parts of one buffer.
class BreakFinder {
 public:
  BreakFinder(const char* data, size_t begin, size_t end)
      : data_(data), begin_(begin), size_(end) {}

  // The first break byte at or after pos, or the end. Positions must not decrease between
  // calls.
  size_t Next(size_t pos) {
    while (pos < size_) {
      const size_t base = begin_ + ((pos - begin_) & ~size_t{63});
      if (base != base_) Load(base);
      const uint64_t mask = mask_ & (~uint64_t{0} << (pos - base));
      if (mask) return base + static_cast<size_t>(__builtin_ctzll(mask));
      pos = base + 64;
    }
    return size_;
  }

 private:
  void Load(size_t base) {
    base_ = base;
    mask_ = 0;
    if (base + 64 <= size_) {
#if defined(__SSE2__)
      const __m128i cr = _mm_set1_epi8('\r');
      const __m128i lf = _mm_set1_epi8('\n');
      const __m128i nul = _mm_setzero_si128();
      for (int part = 0; part < 4; ++part) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data_ + base + 16 * part));
        __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)),
                                   _mm_cmpeq_epi8(v, nul));
        mask_ |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(hit))} << (16 * part);
      }
      return;
#endif
    }
    const size_t end = std::min(base + 64, size_);
    for (size_t i = base; i < end; ++i) {
      if (IsBreakByte(data_[i])) mask_ |= uint64_t{1} << (i - base);
    }
  }

  const char* data_;
  size_t begin_;
  size_t size_;
  size_t base_ = SIZE_MAX;
  uint64_t mask_ = 0;
};

// The number of CR, LF and NUL bytes: every line of a loaded buffer but the last ends at one.
size_t CountBreakBytes(const char* data, size_t size);

// The end of the line break that starts at `end`, below `limit`: a CR, then an LF, then one
// NUL, each where it stands in that order. Notes the CR and the LF.
inline size_t BreakEnd(const char* data, size_t end, size_t limit, bool& sawCr, bool& sawLf) {
  size_t next = end;
  if (next < limit && data[next] == '\r') {
    sawCr = true;
    ++next;
  }
  if (next < limit && data[next] == '\n') {
    sawLf = true;
    ++next;
  }
  if (next < limit && data[next] == '\0') ++next;
  return next;
}

// The format of a loaded text: CR or LF alone where only that was seen, else CR LF.
inline TLineBreakFormat FormatOf(bool sawCr, bool sawLf) {
  if (sawCr && !sawLf) return TLineBreakFormat::Cr;
  if (sawLf && !sawCr) return TLineBreakFormat::Lf;
  return TLineBreakFormat::CrLf;
}

// The bytes a save writes after every line. Inline: the writers copy a break of one or two
// bytes per line, which the compiler then does without a call.
inline std::string_view BreakOf(TLineBreakFormat format) {
  switch (format) {
    case TLineBreakFormat::Lf:
      return "\n";
    case TLineBreakFormat::Cr:
      return "\r";
    case TLineBreakFormat::CrLf:
      break;
  }
  return "\r\n";
}

// --- the cut on several threads ----------------------------------------------------------

// Large loads are read and cut by several threads, each on a part of its own: page faults and
// copying then no longer queue behind one processor. Parts are at least 1 MB.
inline constexpr size_t kParallelPart = size_t{1} << 20;

// The threads a load of `size` bytes reads and cuts with; `limit` is the most the store may
// use (0: as many as help).
int LoadThreads(size_t size, int limit);

// Runs part(0) .. part(n - 1) at the same time: the first on the calling thread, the others on
// threads of their own (or on the calling thread after it, when a thread cannot be started).
// `part` must not throw.
template <typename Part>
void RunParts(int n, const Part& part) {
  std::vector<SpreadThread> threads;
  std::vector<int> left;
  threads.reserve(static_cast<size_t>(n));
  for (int i = 1; i < n; ++i) {
    try {
      threads.emplace_back(i, [&part, i] { part(i); });
    } catch (const std::system_error&) {
      left.push_back(i);
    }
  }
  part(0);
  for (int i : left) part(i);
  for (auto& t : threads) t.Join();
}

// One part of a load cut on several threads: its bytes, and what the count of it found.
struct LoadPart {
  size_t begin = 0, end = 0;
  int64_t lines = 0;
  bool cr = false, lf = false, tooLong = false;
};

// Cuts one part of a loaded buffer as the plain cut does. Without records (out == nullptr) it
// only counts the lines of the part; with them it fills their records (Record::SetLoaded) and
// ends each line's text with a NUL.
template <typename Record>
void CutPart(char* data, LoadPart& p, Record* out) {
  BreakFinder breaks(data, p.begin, p.end);
  size_t pos = p.begin;
  int64_t k = 0;
  while (pos < p.end) {
    const size_t end = breaks.Next(pos);
    if (end - pos > kMaxLineLength) {
      p.tooLong = true;
      return;
    }
    const size_t next = BreakEnd(data, end, p.end, p.cr, p.lf);
    if (out) {
      data[end] = '\0';
      out[k].SetLoaded(data + pos, end - pos);
    }
    ++k;
    pos = next;
  }
  p.lines = k;
}

// Where the parts of a large load begin and how many lines each holds, counted on several
// threads (counting writes nothing). The buffer is split after LF bytes: a line always starts
// there, or one byte later when a NUL follows, whatever came before. Empty when the buffer is
// to be cut in one pass instead: too small, no LF to cut at, a line too long, or more lines
// than the store can index.
std::vector<LoadPart> PlanLoadParts(const char* data, size_t size, int threadLimit);

// Fills the records of the counted parts, each part on a thread of its own: the lines of part i
// go to the records that follow those of the parts before it, from `first` on.
template <typename Record>
void CutParts(char* data, std::vector<LoadPart>& parts, Record* first) {
  std::vector<Record*> at(parts.size());
  for (size_t i = 0; i < parts.size(); ++i) {
    at[i] = first;
    first += parts[i].lines;
  }
  RunParts(static_cast<int>(parts.size()), [&](int i) {
    CutPart(data, parts[static_cast<size_t>(i)], at[static_cast<size_t>(i)]);
  });
}

}  // namespace quill::detail
