/*
 * Decodes a line's bytes into characters with cell widths, and maps byte columns to cells and
 * back. EncodingOf settles one decoding for the whole document, which callers then pass to the
 * later calls. DisplayCharAt decodes a single character, and both column walks step through a line
 * with it; they must agree on tabs and widths, or a click would land beside the character drawn.
 */
#include "paint/DisplayRule.h"

#include <utf8proc.h>

#include <array>
#include <cstdint>
#include <cstring>

namespace quill {

namespace {

// 0x80 .. 0x9F of Windows-1252; the five bytes it leaves undefined keep their Latin-1 value.
constexpr std::array<char32_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The widths of the 256 Windows-1252 characters, looked up once.
struct Windows1252Widths {
  std::array<uint8_t, 256> cells{};
  Windows1252Widths() {
    for (int b = 0; b < 256; ++b)
      cells[static_cast<size_t>(b)] =
          static_cast<uint8_t>(CellWidth(Windows1252ToUnicode(static_cast<unsigned char>(b))));
  }
};

// The table is filled on the first call and only read afterwards, so a Windows-1252 byte costs an
// array read instead of a width lookup.
const Windows1252Widths& W1252Widths() {
  static const Windows1252Widths widths;
  return widths;
}

// Whether the eight bytes at p are ASCII other than a tab, each one character of one cell.
inline bool PlainAsciiWord(const char* p) {
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
  constexpr uint64_t kTabs = kOnes * '\t';
  uint64_t w;
  std::memcpy(&w, p, 8);
  const uint64_t x = w ^ kTabs;  // a zero byte where w holds a tab
  // Subtracting one from each byte of x borrows into the top bit where x is zero: a tab gives 00 -
  // 01 = FF, while 'A' gives 48 - 01 = 47. A borrow can spill into the next byte, but only above a
  // real tab, so the yes or no stays exact. Bytes from 0x80 up are caught by w itself, since ~x
  // clears their top bit.
  return ((w | ((x - kOnes) & ~x)) & kHigh) == 0;
}

}  // namespace

bool IsValidUtf8(std::string_view s) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data());
  size_t n = s.size(), i = 0;
  while (i < n) {
    // Plain ASCII, eight bytes at a time.
    while (i + 8 <= n) {
      uint64_t w;
      std::memcpy(&w, p + i, 8);
      if (w & 0x8080808080808080ull) break;
      i += 8;
    }
    if (i >= n) break;
    unsigned char c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    int len;
    uint32_t cp;
    // C0 and C1 could only begin overlong two-byte forms, and 80 to BF are continuation bytes, so
    // none of them may lead.
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (i + len > n) return false;
    for (int k = 1; k < len; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    // Well-formed lead and continuation bytes can still give an illegal value: E0 80 80 decodes to
    // 0 (overlong), ED A0 80 to the surrogate D800, F4 90 80 80 to 110000.
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += len;
  }
  return true;
}

TTextEncoding EncodingOf(const TEditStringList& lines) {
  for (int i = 0, n = lines.LineCount(); i < n; ++i)
    if (!IsValidUtf8(lines.LineView(i))) return TTextEncoding::teWindows1252;
  return TTextEncoding::teUtf8;
}

char32_t Windows1252ToUnicode(unsigned char b) {
  return b >= 0x80 && b < 0xA0 ? kWindows1252High[b - 0x80] : char32_t{b};
}

int UnicodeToWindows1252(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  // 0x80 to 0x9F must go through the table too: 0x81 finds itself there, while 0x80 is absent and
  // gives -1.
  for (size_t i = 0; i < kWindows1252High.size(); ++i)
    if (kWindows1252High[i] == cp) return static_cast<int>(0x80 + i);
  return -1;
}

int CellWidth(char32_t cp) {
  if (cp < 0x80 || IsControl(cp)) return 1;
  if (cp > 0x10FFFF) return 1;
  return utf8proc_charwidth(static_cast<utf8proc_int32_t>(cp));
}

TDisplayChar DisplayCharAt(std::string_view text, size_t pos, TTextEncoding enc) {
  if (pos >= text.size()) return {0, 0, 0};
  const unsigned char b = static_cast<unsigned char>(text[pos]);
  if (b < 0x80) return {b, 1, 1};
  if (enc == TTextEncoding::teWindows1252)
    return {Windows1252ToUnicode(b), 1, W1252Widths().cells[b]};
  utf8proc_int32_t cp = 0;
  const utf8proc_ssize_t n =
      utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + pos),
                       static_cast<utf8proc_ssize_t>(text.size() - pos), &cp);
  // A bad byte is taken alone, so a walk still moves forward and tries again at the next byte.
  if (n <= 0 || cp < 0) return {0xFFFD, 1, 1};
  const char32_t c = static_cast<char32_t>(cp);
  return {c, static_cast<int>(n), CellWidth(c)};
}

int CellColumn(std::string_view rawLine, size_t byteCol, TTextEncoding enc, int tabWidth) {
  return CellColumnFrom(rawLine, 0, 0, byteCol, enc, tabWidth);
}

int CellColumnFrom(std::string_view rawLine, size_t from, int fromCell, size_t byteCol,
                   TTextEncoding enc, int tabWidth) {
  int cell = fromCell;
  size_t pos = from;
  const size_t end = byteCol < rawLine.size() ? byteCol : rawLine.size();
  while (pos < end) {
    // Eight plain characters move eight cells.
    while (pos + 8 <= end && PlainAsciiWord(rawLine.data() + pos)) {
      pos += 8;
      cell += 8;
    }
    if (pos >= end) break;
    const unsigned char b = static_cast<unsigned char>(rawLine[pos]);
    if (b < 0x80) {
      cell = b == '\t' ? NextTabStop(cell, tabWidth) : cell + 1;
      ++pos;
      continue;
    }
    const TDisplayChar c = DisplayCharAt(rawLine, pos, enc);
    if (pos + static_cast<size_t>(c.bytes) > end) break;  // byteCol inside this character
    cell += c.cells;
    pos += static_cast<size_t>(c.bytes);
  }
  if (byteCol > rawLine.size()) cell += static_cast<int>(byteCol - rawLine.size());
  return cell;
}

size_t ByteColumnAtCell(std::string_view rawLine, int cell, TTextEncoding enc, int tabWidth) {
  int cellsAtEnd = 0;
  return ByteColumnAtCellFrom(rawLine, 0, 0, cell, enc, tabWidth, cellsAtEnd);
}

size_t ByteColumnAtCellFrom(std::string_view rawLine, size_t from, int fromCell, int cell,
                            TTextEncoding enc, int tabWidth, int& cellsAtEnd) {
  int at = fromCell;
  size_t pos = from;
  const size_t size = rawLine.size();
  while (pos < size) {
    // Eight plain characters that all end at or before the cell.
    while (pos + 8 <= size && at + 8 <= cell && PlainAsciiWord(rawLine.data() + pos)) {
      pos += 8;
      at += 8;
    }
    if (pos >= size) break;
    size_t next = pos;
    const int after = StepCell(rawLine, next, at, enc, tabWidth);
    // The next character would start past the cell: this one holds it.
    if (after > cell) return pos;
    // A zero-width character leaves `after` equal to `at` and is walked past: in 'a', combining
    // mark, 'b', cell 1 gives the byte of 'b'.
    at = after;
    pos = next;
  }
  // Reached only when the text ends at or before the cell; the early return leaves cellsAtEnd
  // untouched. For "abc" and cell 5 the result is 3 + 2 = 5.
  cellsAtEnd = at;
  return rawLine.size() + static_cast<size_t>(cell > at ? cell - at : 0);
}

}  // namespace quill
