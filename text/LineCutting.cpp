/*
 * Counts break bytes, picks a thread count and splits a large text into parts that can be cut
 * independently. PlanLoadParts takes its part count from LoadThreads, moves each boundary past an
 * LF, then runs CutPart without records to fill in each part's line count. CutParts later needs
 * those counts to place each part's first record.
 */
#include "text/LineCutting.h"

#include <climits>
#include <cstring>

#include "text/SystemResources.h"

namespace quill::detail {

// A CR LF pair counts as two, so the result plus one is an upper bound on the lines, not their
// exact number.
size_t CountBreakBytes(const char* data, size_t size) {
  size_t count = 0;
  size_t pos = 0;
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i nul = _mm_setzero_si128();
  while (pos + 16 <= size) {
    // Byte counters: a hit is -1, subtracted; summed before any of them can wrap.
    __m128i counters = _mm_setzero_si128();
    for (int round = 0; round < 255 && pos + 16 <= size; ++round, pos += 16) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos));
      __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)),
                                 _mm_cmpeq_epi8(v, nul));
      counters = _mm_sub_epi8(counters, hit);
    }
    // Adds each half's eight counters, at most 8 * 255 = 2040, so the low 32 bits hold each sum.
    __m128i sums = _mm_sad_epu8(counters, nul);
    count += static_cast<size_t>(_mm_cvtsi128_si32(sums)) +
             static_cast<size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
  }
#endif
  for (; pos < size; ++pos) count += IsBreakByte(data[pos]);
  return count;
}

int LoadThreads(size_t size, int limit) {
  if (size < 2 * kParallelPart || limit == 1) return 1;
  size_t most = limit > 0 ? static_cast<size_t>(limit) : size_t{8};
  // With 8 processors and no limit, 5 MB gives min(8, 8, 5) = 5 threads.
  return static_cast<int>(
      std::min({static_cast<size_t>(AvailableProcessors()), most, size / kParallelPart}));
}

namespace {

// The record type of the counting pass, which fills none.
struct NoRecord {
  void SetLoaded(const char*, size_t) {}
};

}  // namespace

std::vector<LoadPart> PlanLoadParts(const char* text, size_t size, int threadLimit) {
  const int parts = LoadThreads(size, threadLimit);
  if (parts < 2) return {};
  char* data = const_cast<char*>(text);
  std::vector<LoadPart> cut(static_cast<size_t>(parts));
  size_t from = 0;
  for (int i = 0; i < parts; ++i) {
    size_t to = size;
    if (i + 1 < parts) {
      // A long line can push the previous cut past this nominal point; starting no earlier than
      // `from` keeps parts in order, though some may be empty.
      size_t nominal =
          std::max(from, size / static_cast<size_t>(parts) * static_cast<size_t>(i + 1));
      const void* lf = nominal < size ? std::memchr(data + nominal, '\n', size - nominal) : nullptr;
      if (lf) {
        to = static_cast<size_t>(static_cast<const char*>(lf) - data) + 1;
        // BreakEnd takes this NUL as part of the break; left to the next part, it would count as
        // an extra empty line.
        if (to < size && data[to] == '\0') ++to;
      }
    }
    cut[static_cast<size_t>(i)].begin = from;
    cut[static_cast<size_t>(i)].end = to;
    from = to;
  }
  if (cut[0].end == size) return {};  // no LF to cut at

  RunParts(parts, [&](int i) {
    CutPart(data, cut[static_cast<size_t>(i)], static_cast<NoRecord*>(nullptr));
  });
  int64_t total = 0;
  for (const LoadPart& p : cut) {
    // A part that stopped early has no line count, so the total would be short.
    if (p.tooLong) return {};
    total += p.lines;
  }
  if (total > INT_MAX) return {};
  return cut;
}

}  // namespace quill::detail
