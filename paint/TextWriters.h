// The ANSI and HTML writers: how runs of text in paint styles become bytes for a terminal or
// a standalone HTML page. Everything a line needs is looked up in tables built once per
// document (codes per pair of styles, one entry per byte), so writing allocates nothing.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "paint/DisplayRule.h"
#include "paint/PaintStyles.h"

namespace quill {

// An output buffer written through a pointer: room is made once for each piece, and the
// pieces themselves are plain stores (codes are copied as fixed-size blocks).
class TOutBuffer {
 public:
  TOutBuffer() = default;
  TOutBuffer(const TOutBuffer&) = delete;
  TOutBuffer& operator=(const TOutBuffer&) = delete;
  ~TOutBuffer() {
    if (owned_) std::free(begin_);
  }

  // Writes into `storage` (capacity bytes, the caller's) until more is needed.
  void UseStorage(char* storage, size_t capacity) {
    if (owned_) std::free(begin_);
    begin_ = end_ = storage;
    cap_ = storage + capacity;
    owned_ = false;
  }
  void Clear() { end_ = begin_; }
  size_t Size() const { return static_cast<size_t>(end_ - begin_); }
  std::string_view View() const { return {begin_, Size()}; }
  // A pointer to at least n writable bytes at the end.
  char* Room(size_t n) {
    if (static_cast<size_t>(cap_ - end_) < n) Grow(n);
    return end_;
  }
  void SetEnd(char* end) { end_ = end; }

 private:
  void Grow(size_t n) {
    const size_t size = Size();
    const size_t capacity =
        std::max({size + n, 2 * static_cast<size_t>(cap_ - begin_), size_t{64} << 10});
    char* p = static_cast<char*>(owned_ ? std::realloc(begin_, capacity) : std::malloc(capacity));
    if (!p) throw std::bad_alloc();
    if (!owned_ && size > 0) std::memcpy(p, begin_, size);
    begin_ = p;
    end_ = p + size;
    cap_ = p + capacity;
    owned_ = true;
  }

  char* begin_ = nullptr;
  char* end_ = nullptr;
  char* cap_ = nullptr;
  bool owned_ = true;  // begin_ is a malloc block of this buffer's (or null)
};

// A short escape sequence or mark-up piece, copied as one 64-byte block.
struct TPaintCode {
  static constexpr size_t kBlock = 64;
  char text[kBlock - 1] = {};
  uint8_t size = 0;

  static TPaintCode Of(const std::string& s) {
    if (s.size() > sizeof(text)) throw std::length_error("paint code too long: " + s);
    TPaintCode c;
    std::memcpy(c.text, s.data(), s.size());
    c.size = static_cast<uint8_t>(s.size());
    return c;
  }
  // Writes the code at p (which has kBlock bytes of room) and returns the end of it: half
  // the block where that holds the code (most colour switches), else all of it.
  char* Put(char* p) const {
    if (size < kBlock / 2)
      std::memcpy(p, text, kBlock / 2);
    else
      std::memcpy(p, text, kBlock);
    return p + size;
  }
};
static_assert(sizeof(TPaintCode) == TPaintCode::kBlock);

// How each byte of text is written: most bytes as they are, tabs (already expanded to runs)
// as blanks, control characters as their visible pictures so that a file can never drive the
// terminal, bytes of a non-UTF-8 file as Latin-1, and in HTML the mark-up characters escaped.
class TByteTable {
 public:
  // The most bytes one byte of text becomes ("&quot;"), and the room a piece must have beyond
  // that for the fixed-size stores.
  static constexpr size_t kMaxGrowth = 6, kSlack = 8;

  TByteTable(TTextEncoding enc, bool html);

  // Whether every byte of the text is ASCII written as it is, but for tabs, which become
  // blanks (the common line, which then needs no byte-by-byte translation). `tabs` tells
  // whether there is a tab, found in the same pass.
  bool Plain(std::string_view text, bool& tabs) const {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
    size_t i = 0;
    tabs = false;
#if defined(__SSE2__)
    const __m128i low = _mm_set1_epi8(0x20), del = _mm_set1_epi8(0x7F), tab = _mm_set1_epi8('\t');
    __m128i seen = _mm_setzero_si128();
    const size_t n = text.size();
    // Whether the 16 bytes of v are all plain; notes the tabs among them.
    auto plainBlock = [&](__m128i v) {
      const __m128i isTab = _mm_cmpeq_epi8(v, tab);
      seen = _mm_or_si128(seen, isTab);
      return _mm_movemask_epi8(OddBytes(v, isTab, low, del)) == 0;
    };
    if (n >= 16) {
      // Blocks of 16 bytes; the last one is read whole too, overlapping the one before it.
      for (size_t at = 0;; at = std::min(at + 16, n - 16)) {
        if (!plainBlock(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at)))) return false;
        if (at == n - 16) break;
      }
      i = n;
    } else if (n >= 4) {
      // A short line as one block of reads that overlap (and blanks, which are plain).
      __m128i v;
      if (n >= 8) {
        int64_t a, b;
        std::memcpy(&a, p, 8);
        std::memcpy(&b, p + n - 8, 8);
        v = _mm_set_epi64x(b, a);
      } else {
        int32_t a, b;
        std::memcpy(&a, p, 4);
        std::memcpy(&b, p + n - 4, 4);
        v = _mm_set_epi32(0x20202020, 0x20202020, b, a);
      }
      if (!plainBlock(v)) return false;
      i = n;
    }
    tabs = _mm_movemask_epi8(seen) != 0;
#endif
    for (; i < text.size(); ++i) {
      if (p[i] == '\t') {
        tabs = true;
        continue;
      }
      if (p[i] >= 0x80 || kind_[p[i]] != kCopy) return false;
    }
    return true;
  }
  bool Plain(std::string_view text) const {
    bool tabs;
    return Plain(text, tabs);
  }

  // The length of the line at `text`: the bytes before its first line-break byte (CR, LF or
  // NUL), and in the same pass whether they are Plain (with `tabs` as Plain gives it; false
  // where they are not plain). Reads sixteen bytes at a time: the fifteen past the break must
  // be readable.
  size_t PlainLine(const char* text, bool& plain, bool& tabs) const {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
#if defined(__SSE2__)
    const __m128i low = _mm_set1_epi8(0x20), del = _mm_set1_epi8(0x7F), tab = _mm_set1_epi8('\t');
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n'), nul = _mm_setzero_si128();
    unsigned seen = 0;  // the tabs of the blocks before
    for (size_t at = 0;; at += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
      const __m128i isTab = _mm_cmpeq_epi8(v, tab);
      // As in Plain; the break bytes are among the odd ones, being controls.
      const unsigned o = static_cast<unsigned>(_mm_movemask_epi8(OddBytes(v, isTab, low, del)));
      if (o == 0) {
        seen |= static_cast<unsigned>(_mm_movemask_epi8(isTab));
        continue;
      }
      const unsigned b = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
          _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)), _mm_cmpeq_epi8(v, nul))));
      const unsigned before = (b & (0u - b)) - 1;  // the line's bytes of the block (all: no break)
      if ((o & before) == 0) {                     // the first odd byte is the break
        plain = true;
        tabs = (seen | (static_cast<unsigned>(_mm_movemask_epi8(isTab)) & before)) != 0;
        return at + static_cast<size_t>(__builtin_ctz(b));
      }
      plain = tabs = false;
      if (b != 0) return at + static_cast<size_t>(__builtin_ctz(b));
      for (at += 16;; at += 16) {
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
        const unsigned k = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(w, cr), _mm_cmpeq_epi8(w, lf)), _mm_cmpeq_epi8(w, nul))));
        if (k != 0) return at + static_cast<size_t>(__builtin_ctz(k));
      }
    }
#else
    plain = true;
    tabs = false;
    for (size_t i = 0;; ++i) {
      const unsigned char c = p[i];
      if (c == '\r' || c == '\n' || c == 0) {
        if (!plain) tabs = false;
        return i;
      }
      if (c == '\t')
        tabs = true;
      else if (c >= 0x80 || kind_[c] != kCopy)
        plain = false;
    }
#endif
  }

  // Writes text[next, end) and returns the position after what it wrote, which is past `end`
  // when a two-byte C1 control straddles it.
  size_t Write(TOutBuffer& out, std::string_view text, size_t next, size_t end) const {
    if (next >= end) return next;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
    char* o = out.Room((end - next + 1) * kMaxGrowth + kSlack);
    while (next < end) {
      size_t run = next;
      while (next < end && kind_[p[next]] == kCopy) ++next;
      std::memcpy(o, text.data() + run, next - run);
      o += next - run;
      if (next >= end) break;
      unsigned char c = p[next];
      if (kind_[c] == kReplace) {
        std::memcpy(o, repl_[c].text, sizeof(Repl));
        o += repl_[c].size;
        ++next;
      } else if (next + 1 < text.size() && p[next + 1] >= 0x80 && p[next + 1] <= 0x9F) {
        std::memcpy(o, "\xEF\xBF\xBD", 3);  // a C1 control written in UTF-8
        o += 3;
        next += 2;
      } else {
        *o++ = static_cast<char>(c);
        ++next;
      }
    }
    out.SetEnd(o);
    return next;
  }

 private:
#if defined(__SSE2__)
  // The bytes of v that are not written as they stand (tabs, `isTab`, aside): below 0x20 and
  // from 0x80 up (`low`, a signed compare), 0x7F (`del`), and in HTML the mark-up characters.
  __m128i OddBytes(__m128i v, __m128i isTab, __m128i low, __m128i del) const {
    __m128i odd =
        _mm_or_si128(_mm_andnot_si128(isTab, _mm_cmplt_epi8(v, low)), _mm_cmpeq_epi8(v, del));
    if (html_) {
      odd = _mm_or_si128(odd, _mm_cmpeq_epi8(v, _mm_set1_epi8('<')));
      odd = _mm_or_si128(odd, _mm_cmpeq_epi8(v, _mm_set1_epi8('>')));
      odd = _mm_or_si128(odd, _mm_cmpeq_epi8(v, _mm_set1_epi8('&')));
      odd = _mm_or_si128(odd, _mm_cmpeq_epi8(v, _mm_set1_epi8('"')));
    }
    return odd;
  }
#endif
  static constexpr uint8_t kCopy = 0, kReplace = 1, kC2 = 2;
  struct Repl {
    char text[7] = {};
    uint8_t size = 0;
  };
  bool html_;
  std::array<uint8_t, 256> kind_{};
  std::array<Repl, 256> repl_{};
};

// The codes of a format: what switches from one paint style to another (from Start, the state
// at the beginning of a line, too) and what ends a line in each style.
struct TPaintCodes {
  int start = 0;
  size_t styles = 0;
  std::vector<TPaintCode> switches;  // (styles + 1) x styles
  std::vector<TPaintCode> lineEnds;  // styles + 1
  // The style the terminal is left in after a line ends in each style (the next line starts
  // from it); empty: Start.
  std::vector<int> afterLine;  // styles + 1
  const TPaintCode& Switch(int from, int to) const {
    return switches[static_cast<size_t>(from) * styles + static_cast<size_t>(to)];
  }
};

class TTextWriter {
 public:
  virtual ~TTextWriter() = default;
  virtual void Begin(std::string& out) = 0;
  virtual void End(std::string& out) = 0;
  const TPaintCodes& Codes() const { return codes_; }

 protected:
  TPaintCodes codes_;
};

// 24-bit ANSI escapes: each change of style writes only the codes that differ, and the rest
// of a row gets the fallback background, as in the editor. A clNone colour is the terminal's
// own (no code from the start of a line, the reset code on a change).
std::unique_ptr<TTextWriter> MakeAnsiWriter(const TPaintStyles& styles);

// How an HTML page is marked up beyond its colours.
struct THtmlOptions {
  // Class names instead of the page's own numbered styles: span classes named after the
  // highlighter's attributes (`classNames`, one per style, [0] unused), under `scope` (the
  // language's class, "qp-cpp"), with the rules in the page or, when `stylesheet` is given,
  // in that stylesheet (a relative URL) which the page links.
  bool classes = false;
  std::vector<std::string> classNames;
  std::string scope;
  std::string stylesheet;
  bool lineNumbers = false;  // the rules for TLineNumbers' mark-up, in this colour
  TColor lineNumberColor = clGray;
};

// A standalone HTML page: one span per styled run; style 0 (no attribute) is plain text.
std::unique_ptr<TTextWriter> MakeHtmlWriter(const TPaintStyles& styles, std::string title);
std::unique_ptr<TTextWriter> MakeHtmlWriter(const TPaintStyles& styles, std::string title,
                                            THtmlOptions options);

// Text in mark-up (a title, a name, a URL in an attribute), escaped; a name that is not UTF-8
// is shown the way such a file's text is, control characters as their pictures.
void AppendHtmlText(std::string& out, std::string_view text);

// The stable class of an attribute in HTML pages: "qp-" and its name in lower case, each run
// of other characters than letters and digits as one '-' ("Reserved word" -> "qp-reserved-word").
std::string HtmlClassOf(std::string_view attributeName);
// The classes of a highlighter's styles, as THtmlOptions::classNames takes them.
std::vector<std::string> HtmlClassesOf(const TCustomHighlighter& h);

// The style rules of class mode for one language: its page background and text, and a rule
// for each attribute class under `scope`.
void AppendHtmlClassRules(std::string& out, const TPaintStyles& styles,
                          const std::vector<std::string>& classNames, const std::string& scope);
// The rules of line numbers in HTML pages (one set for any number of languages).
void AppendHtmlLineNumberRules(std::string& out, TColor color);

// The number put before each line: right-aligned to the widest number of the document, in
// its own colour, and in HTML a generated ::before content, so it is never selected or copied
// with the text. Everything is built once; Put allocates nothing.
class TLineNumbers {
 public:
  // `styles`: the styles of the document (for the background); `color`: the numbers' colour.
  TLineNumbers(bool html, const TPaintStyles& styles, TColor color, int lineCount);
  // Writes the prefix of the line numbered `number` (1 for the first).
  void Put(int number, TOutBuffer& out) const {
    char* o = before_.Put(out.Room(2 * TPaintCode::kBlock + 16));
    char digits[12];
    int n = 0;
    unsigned v = static_cast<unsigned>(number);
    do digits[n++] = static_cast<char>('0' + v % 10);
    while ((v /= 10) != 0);
    for (int k = n; k < width_; ++k) *o++ = ' ';
    while (n > 0) *o++ = digits[--n];
    out.SetEnd(after_.Put(o));
  }
  int Width() const { return width_; }
  // The paint style a line goes on in after its number: the writer's own start in HTML (the
  // number's span is closed), the terminal's reset state in ANSI (the number ends in a reset).
  int StyleAfter(const TPaintCodes& codes) const {
    return html_ ? codes.start : static_cast<int>(codes.styles);
  }

 private:
  TPaintCode before_, after_;
  int width_ = 1;
  bool html_ = false;
};

}  // namespace quill
