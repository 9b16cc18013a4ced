#include "paint/ThreadedPainter.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "paint/DisplayRule.h"
#include "paint/LineRuns.h"
#include "paint/PaintStyles.h"
#include "paint/TextWriters.h"
#include "text/SystemResources.h"

namespace quill {

namespace {

// The editor's own colours: its font colour and its background.
constexpr TColor kEditorFontColor = clWindowText;
constexpr TColor kEditorColor = clWindow;

// One block for the output buffers of all slots. Small pages: only what a chunk's output
// reaches is ever touched (a huge page is cleared whole at its first byte, and on a virtual
// machine fresh memory is the dearest part of painting a few megabytes).
class SlotStorage {
 public:
  SlotStorage(size_t slots, size_t perSlot)
      : perSlot_(perSlot), block_(static_cast<char*>(std::malloc(slots * perSlot))) {
    if (!block_) throw std::bad_alloc();
  }
  char* Slot(size_t i) const { return block_.get() + i * perSlot_; }
  size_t PerSlot() const { return perSlot_; }

 private:
  struct Free {
    void operator()(char* p) const { std::free(p); }
  };
  size_t perSlot_;
  std::unique_ptr<char, Free> block_;
};

// Sleeping and waking without spinning: the thread that waits sleeps in the kernel at once
// (std::atomic::wait first spins and yields, which on a busy machine costs more than it
// saves), and whoever changes the word wakes it only when someone sleeps on it.
static_assert(sizeof(std::atomic<int>) == sizeof(int) && std::atomic<int>::is_always_lock_free);

// Sleeps while `word` holds `value` (or until a spurious wake: callers look again).
void SleepWhile(std::atomic<int>& word, int value) {
  ::syscall(SYS_futex, reinterpret_cast<int*>(&word), FUTEX_WAIT_PRIVATE, value, nullptr, nullptr,
            0);
}

void WakeAll(std::atomic<int>& word) {
  ::syscall(SYS_futex, reinterpret_cast<int*>(&word), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr,
            0);
}

// A word that one side sets and the other waits on; a wake is sent only to a sleeper.
class Signal {
 public:
  explicit Signal(int value = 0) : value_(value) {}
  int Load() const { return value_.load(); }
  void Set(int value) {
    value_.store(value);
    if (sleepers_.load() > 0) WakeAll(value_);
  }
  void Add(int delta) {
    value_.fetch_add(delta);
    if (sleepers_.load() > 0) WakeAll(value_);
  }
  // Waits until done(value) holds; done is asked again after every wake.
  template <typename Done>
  void WaitUntil(const Done& done) {
    for (int v = value_.load(); !done(v); v = value_.load()) {
      sleepers_.fetch_add(1);
      // Set stores before it reads sleepers_, and this reads the value after it counted
      // itself: either Set sees the sleeper or the sleep below returns at once.
      SleepWhile(value_, v);
      sleepers_.fetch_sub(1);
    }
  }

 private:
  std::atomic<int> value_{0};
  std::atomic<int> sleepers_{0};
};

// What every thread reads and nobody changes while the lines are painted.
struct Job {
  const TEditStringList* lines;  // the line store painted, or null for a file read in chunks
  const TPaintCodes& codes;
  // (styleCount + 1) x styleCount: the last row, that of the style past the table (the
  // terminal's reset state), is like no other.
  std::vector<uint8_t> blankAlike;
  size_t styleCount = 0;
  int tabWidth = 8;
  TStartStates states = TStartStates::ssUnknown;
  const TLineNumbers* numbers = nullptr;  // the prefix of every line, if numbered
  bool utf8 = true;                       // the document's decoding: UTF-8 or Windows-1252

  // The style a line that ends in `style` leaves for the next.
  int After(int style) const {
    return codes.afterLine.empty() ? codes.start : codes.afterLine[static_cast<size_t>(style)];
  }

  // Blanks look the same in any style with the same background and no line through or under
  // them, so they do not switch the style.
  // A style outside the table (below 0 too: one compare) is like no other.
  bool SameBlank(int a, int b) const {
    const size_t row = static_cast<size_t>(static_cast<unsigned>(a));
    return row < styleCount && blankAlike.data()[row * styleCount + static_cast<size_t>(b)];
  }
};

// The first line-break byte (CR, LF or NUL) of p[0, n), or n.
size_t FindBreak(const char* p, size_t n) {
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n'), nul = _mm_setzero_si128();
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const int hit = _mm_movemask_epi8(_mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)), _mm_cmpeq_epi8(v, nul)));
    if (hit) return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(hit)));
  }
#endif
  for (; i < n; ++i)
    if (p[i] == '\r' || p[i] == '\n' || p[i] == '\0') return i;
  return n;
}

// The length of the line break that `t` starts with, as the line store cuts a loaded text:
// one CR, then one LF, then one NUL, each where it stands in that order. From an LF or a NUL
// on, the count is the same whether that byte begins the break or goes on with one, so a cut
// at any break byte finds where the next line starts.
size_t BreakLength(std::string_view t) {
  size_t n = 0;
  if (n < t.size() && t[n] == '\r') ++n;
  if (n < t.size() && t[n] == '\n') ++n;
  if (n < t.size() && t[n] == '\0') ++n;
  return n > 0 ? n : 1;
}

// One thread's painter: a highlighter of its own (the scanning state lives in the object), the
// paint styles of its attributes, and the runner that maps its tokens to runs.
class LinePainter {
 public:
  explicit LinePainter(std::unique_ptr<TCustomHighlighter> h)
      : h_(std::move(h)),
        styles_(*h_, kEditorFontColor, kEditorColor),
        runner_(*h_, styles_, TTextEncoding::teUtf8, 8) {}
  TCustomHighlighter& Highlighter() { return *h_; }
  const TPaintStyles& Styles() const { return styles_; }
  void UseBytes(const TByteTable& bytes, TTextEncoding enc) {
    bytes_ = &bytes;
    runner_.SetEncoding(enc);
  }

  // Appends line i (`raw`, followed by a NUL), scanned from the state the highlighter holds and
  // written from paint style `style`; leaves the state at its end there and returns the style the
  // line leaves.
  int Line(const Job& job, std::string_view raw, int i, TOutBuffer& out, int style) {
    bool tabbed;
    const bool plain = bytes_->Plain(raw, tabbed);
    return Line(job, raw, i, out, style, plain, tabbed, false);
  }

  // Paints the lines of data[0, n), which begins where a line begins and ends where a break
  // ends (or the file does), as Line paints those that CutLines cuts from it: each line is cut
  // where it is painted, the same pass finding its end and whether it is plain. A NUL stands
  // at data[n], and the fifteen bytes past it are readable. The lines are numbered from
  // `first`; `style` is the paint style the first is written from, and then the one the last
  // leaves. Returns the number of lines.
  int64_t CutAndPaint(const Job& job, char* data, size_t n, int64_t first, TOutBuffer& out,
                      int& style) {
    const TByteTable& bytes = *bytes_;
    int64_t k = 0;
    for (size_t pos = 0; pos < n; ++k) {
      bool plain, tabbed;
      const size_t end = pos + bytes.PlainLine(data + pos, plain, tabbed);
      const size_t next = end < n ? end + BreakLength({data + end, n - end}) : n;
      data[end] = '\0';
      style = Line(job, {data + pos, end - pos}, static_cast<int>(first + k), out, style, plain,
                   tabbed, true);
      pos = next;
    }
    return k;
  }

 private:
  // Line, with whether the line is Plain (and has tabs) found.
  // `readPast`: the sixteen bytes from any byte of the line are readable.
  int Line(const Job& job, std::string_view raw, int i, TOutBuffer& out, int style, bool plain,
           bool tabbed, bool readPast) {
    const TPaintCodes& codes = job.codes;
    if (job.numbers) {
      job.numbers->Put(i + 1, out);
      style = job.numbers->StyleAfter(codes);
    }
    if (!plain) {
      int last;
      if (raw.find('\t') == std::string_view::npos) {
        last = LineOfTokens(job, raw, i, out, style);
      } else {
        runner_.SetTabWidth(job.tabWidth);
        last = LineOfRuns(job, raw, i, out, style);
      }
      return job.After(last);
    }
    // An expanded line has room past it.
    if (readPast || tabbed) return PlainLine<true>(job, raw, tabbed, i, out, style);
    return PlainLine<false>(job, raw, tabbed, i, out, style);
  }

  // A plain line: ASCII written as it is. A cell is a byte of the expanded line, and the text
  // between two switches goes out in one copy. `kReadPast`: the sixteen bytes from any byte
  // of the line (expanded or not) are readable.
  template <bool kReadPast>
  int PlainLine(const Job& job, std::string_view raw, bool tabbed, int i, TOutBuffer& out,
                int style) {
    const TPaintCodes& codes = job.codes;
    // The scanner reads the expanded line with its tabs; what is written is the same line
    // with blanks for them.
    const std::string_view text = tabbed ? ExpandTabs(raw, job.tabWidth) : raw;
    const char* const shown = tabbed ? text.data() + expandedRoom_ : raw.data();
    const bool scanned = h_->Enabled();
    if (scanned) h_->ScanLine(text, i, tokens_);
    // Room for the whole line at once: its text, and a code for each switch (at most two per
    // token: the blanks before it, then the token) and for the line's end.
    const size_t switchCount = scanned ? 2 * tokens_.size() + 2 : 2;
    char* o = out.Room(text.size() + switchCount * TPaintCode::kBlock);
    size_t pending = 0;  // the first byte not yet written
    auto copy = [&](size_t to, const TPaintCode& code) {
      const size_t n = to - pending;
      // A short piece with sixteen bytes of the line from its start goes in one store: the
      // bytes past it are written over by the code that follows (it has the room of a block).
      if (n <= 16 && (kReadPast || text.size() - pending >= 16))
        std::memcpy(o, shown + pending, 16);
      else
        CopyText(o, shown + pending, n);
      o = code.Put(o + n);
      pending = to;
    };
    const int last =
        scanned ? PlainTokens(job, reinterpret_cast<const unsigned char*>(shown), style, copy)
                : style;
    copy(text.size(), codes.lineEnds[static_cast<size_t>(last)]);
    out.SetEnd(o);
    return job.After(last);
  }

  // Where the style switches of a line go. Blanks show only their background (unless a line
  // goes under or through them), so a run of blanks keeps the style before it where the
  // backgrounds agree, and takes the style of the token after it where those agree; only
  // blanks that differ from both get a switch of their own. `put(at, from, to)` writes the
  // switch from style `from` to `to` before byte `at`.
  class TSwitches {
   public:
    TSwitches(const Job& job, int start) : job_(job), current_(start) {}
    int Current() const { return current_; }

    // The token [from, end) in `style`: `blank` tells whether it is blanks only, either the
    // bytes themselves (blank[from, end)) or a call that says so; asked only where it matters.
    template <typename Blank, typename Put>
    void Token(size_t from, size_t end, int style, const Blank& blank, const Put& put) {
      if (from >= end) return;
      if (style == current_ && blankAt_ == kNone) return;  // the common case
      const bool isBlank = IsBlank(blank, from, end);
      if (blankAt_ != kNone) [[unlikely]] {
        if (job_.SameBlank(blankStyle_, style)) {
          if (isBlank) return;  // more of the same blanks
          // The blanks go with this token.
          if (style != current_) put(blankAt_, current_, style);
          current_ = style;
          blankAt_ = kNone;
          return;
        }
        put(blankAt_, current_, blankStyle_);
        current_ = blankStyle_;
        blankAt_ = kNone;
      }
      if (style == current_) return;
      if (isBlank) {
        if (job_.SameBlank(current_, style)) return;
        blankAt_ = from;
        blankStyle_ = style;
        return;
      }
      put(from, current_, style);
      current_ = style;
    }
    // The end of the line at byte `end`: the row past it has style 0's background.
    template <typename Put>
    void End(size_t end, const Put& put) {
      if (blankAt_ == kNone) return;
      const int style = job_.SameBlank(blankStyle_, 0) ? 0 : blankStyle_;
      if (style != current_) put(blankAt_, current_, style);
      current_ = style;
      blankAt_ = kNone;
      (void)end;
    }
    // Blanks held back, not yet written (for writers that write as they go).
    bool Holding() const { return blankAt_ != kNone; }

   private:
    static bool IsBlank(const unsigned char* p, size_t from, size_t end) {
      // Most tokens asked are no blanks, which their first byte tells.
      if (p[from] != ' ' && p[from] != '\t') return false;
      size_t k = from + 1;
      // Eight bytes at a time (indentation, and the tab runs of an expanded line): each must
      // be a blank or a tab. The high bit of a byte of Zeros(x) is set where x's byte is 0.
      constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
      auto zeros = [](uint64_t x) { return ~(((x & kLow7) + kLow7) | x | kLow7); };
      for (uint64_t w; k + 8 <= end; k += 8) {
        std::memcpy(&w, p + k, 8);
        if ((zeros(w ^ 0x2020202020202020ull) | zeros(w ^ 0x0909090909090909ull)) != ~kLow7) break;
      }
      for (; k < end; ++k)
        if (p[k] != ' ' && p[k] != '\t') return false;
      return true;
    }
    template <typename Call>
    static bool IsBlank(const Call& call, size_t, size_t) {
      return call();
    }

    static constexpr size_t kNone = static_cast<size_t>(-1);
    const Job& job_;
    int current_;
    size_t blankAt_ = kNone;  // where blanks without a switch yet begin
    int blankStyle_ = 0;
  };

  // The switches of a plain line's tokens, as TSwitches places them, from style `current`;
  // `copy(at, code)` writes the text up to byte `at`, then the code. `p`: the line as written,
  // no tab in it. Returns the style the line ends in. The same walk as TSwitches, with the
  // current style's row of codes and of blank likeness at hand: most tokens only compare a
  // style, and most that switch it write a code.
  template <typename Copy>
  int PlainTokens(const Job& job, const unsigned char* p, int current, const Copy& copy) {
    // The tables in locals: the stores of the text written could alias the job's fields. The
    // codes and the blank likeness have rows of the same length, one per style, so that the
    // current style's row in both is one index.
    const TPaintCode* const switches = job.codes.switches.data();
    const uint8_t* const blankAlike = job.blankAlike.data();
    const size_t styles = job.styleCount;
    size_t row = static_cast<size_t>(current) * styles;
    auto to = [&](size_t at, int style) {
      copy(at, switches[row + static_cast<size_t>(style)]);
      current = style;
      row = static_cast<size_t>(style) * styles;
    };
    auto sameBlank = [&](int a, int b) {
      return blankAlike[static_cast<size_t>(a) * styles + static_cast<size_t>(b)] != 0;
    };
    const TLineToken* t = tokens_.data();
    const TLineToken* const last = t + tokens_.size();
    size_t next = 0;  // the end of what has been painted (token ends never go back)
    while (t != last) {
      const size_t from = next, end = static_cast<size_t>(t->end);
      const int style = t->attribute;
      ++t;
      next = end;
      if (style == current || from >= end) continue;  // an empty token changes nothing
      if (!BlankRun(p, from, end)) {
        to(from, style);
        continue;
      }
      if (blankAlike[row + static_cast<size_t>(style)]) continue;
      // Blanks that look unlike those of the style before them: held until a token tells
      // whether they go with it.
      size_t heldAt = from;
      int held = style;
      for (;;) {
        if (t == last) {
          // The row past the line has style 0's background.
          const int s = sameBlank(held, 0) ? 0 : held;
          if (s != current) to(heldAt, s);
          return current;
        }
        const size_t f = next, e = static_cast<size_t>(t->end);
        const int s = t->attribute;
        ++t;
        next = e;
        if (f >= e) continue;
        const bool blank = BlankRun(p, f, e);
        if (sameBlank(held, s)) {
          if (blank) continue;              // more of the same blanks
          if (s != current) to(heldAt, s);  // the blanks go with this token
          break;
        }
        to(heldAt, held);
        if (s == current) break;
        if (blank) {
          if (blankAlike[row + static_cast<size_t>(s)]) break;
          heldAt = f;
          held = s;
          continue;
        }
        to(f, s);
        break;
      }
    }
    return current;
  }

  // Whether p[from, end) (from < end, no tab in it) is blanks only. Most tokens asked are
  // none, which their first byte tells; no byte outside the token is read.
  static bool BlankRun(const unsigned char* p, size_t from, size_t end) {
    if (p[from] != ' ') return false;
    const size_t n = end - from;
    if (n <= 3) return p[from + n / 2] == ' ' && p[end - 1] == ' ';
    if (n <= 8) {
      uint32_t a, b;
      std::memcpy(&a, p + from, 4);
      std::memcpy(&b, p + end - 4, 4);
      return ((a ^ 0x20202020u) | (b ^ 0x20202020u)) == 0;
    }
    constexpr uint64_t kBlanks = 0x2020202020202020ull;
    uint64_t w;
    for (size_t k = from; k + 8 < end; k += 8) {
      std::memcpy(&w, p + k, 8);
      if (w != kBlanks) return false;
    }
    std::memcpy(&w, p + end - 8, 8);
    return w == kBlanks;
  }

  // Copies s[0, n) to o: the short pieces between two switches (most of them) with a few
  // overlapping word stores rather than a call.
  static void CopyText(char* o, const char* s, size_t n) {
    auto copyWords = [&](auto word) {
      decltype(word) a, b;
      std::memcpy(&a, s, sizeof a);
      std::memcpy(&b, s + n - sizeof b, sizeof b);
      std::memcpy(o, &a, sizeof a);
      std::memcpy(o + n - sizeof b, &b, sizeof b);
    };
    if (n > 16) {
      std::memcpy(o, s, n);
    } else if (n >= 8) {
      copyWords(uint64_t{});
    } else if (n >= 4) {
      copyWords(uint32_t{});
    } else if (n > 0) {
      o[0] = s[0];
      o[n / 2] = s[n / 2];
      o[n - 1] = s[n - 1];
    }
  }

  // The line with its tabs expanded as the line store expands them (a tab becomes the run of
  // tabs that reaches the next stop, or one blank where the width is 1 or less), a NUL after
  // it; it stays valid until the next call. The same line with blanks for the tabs, as it is
  // written, stands expandedRoom_ bytes after it.
  std::string_view ExpandTabs(std::string_view raw, int tabWidth) {
    const size_t w = tabWidth > 1 ? static_cast<size_t>(tabWidth) : 1;
    const size_t room = raw.size() * w + 32;  // the widest expansion, and 16-byte stores past it
    if (room > expandedRoom_) {
      expandedRoom_ = std::max(room, 2 * expandedRoom_);
      expanded_ = std::make_unique<char[]>(2 * expandedRoom_);
    }
    char* const o = expanded_.get();
    char* const b = o + expandedRoom_;
    const char* const p = raw.data();
    const size_t n = raw.size();
    const bool powerOfTwo = (w & (w - 1)) == 0;
    size_t i = 0, col = 0;  // col: the expanded length so far, the column of byte i
    for (;;) {
#if defined(__SSE2__)
      // Sixteen bytes at a time, stored whole: a tab among them is written over below.
      const __m128i tab = _mm_set1_epi8('\t'), blank = _mm_set1_epi8(' ');
      for (; i + 16 <= n; i += 16, col += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + col), v);
        const __m128i tabs = _mm_cmpeq_epi8(v, tab);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(b + col),
                         _mm_or_si128(_mm_andnot_si128(tabs, v), _mm_and_si128(tabs, blank)));
        const unsigned hit = static_cast<unsigned>(_mm_movemask_epi8(tabs));
        if (hit) {
          const size_t k = static_cast<size_t>(__builtin_ctz(hit));
          i += k;
          col += k;
          break;
        }
      }
#endif
      for (; i < n && p[i] != '\t'; ++i, ++col) o[col] = b[col] = p[i];
      if (i >= n) break;
      ++i;
      if (w == 1) {
        o[col] = b[col] = ' ';
        ++col;
        continue;
      }
      const size_t run = w - (powerOfTwo ? col & (w - 1) : col % w);
      if (w <= 16) {
#if defined(__SSE2__)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + col), tab);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(b + col), blank);
#else
        std::memset(o + col, '\t', 16);
        std::memset(b + col, ' ', 16);
#endif
      } else {
        std::memset(o + col, '\t', run);
        std::memset(b + col, ' ', run);
      }
      col += run;
    }
    o[col] = b[col] = '\0';
    return {o, col};
  }

  static void PutBlanks(TOutBuffer& out, size_t n) {
    if (n == 0) return;
    std::memset(out.Room(n), ' ', n);
    out.SetEnd(out.Room(0) + n);
  }

  // A line with other characters than ASCII (or controls, or mark-up) but no tab. A terminal
  // and a browser find the cells themselves; only tabs need them counted. So the line is
  // written token by token as it stands, a token end inside a character moved to its end.
  int LineOfTokens(const Job& job, std::string_view text, int i, TOutBuffer& out, int style) {
    const TPaintCodes& codes = job.codes;
    const TByteTable& bytes = *bytes_;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
    const bool utf8 = runner_.Encoding() == TTextEncoding::teUtf8;
    TSwitches switches(job, style);
    size_t next = 0;     // the end of what has been painted
    size_t written = 0;  // the end of what has been written (blanks may wait for a switch)
    auto put = [&](size_t at, int from, int to) {
      PutBlanks(out, at - written);
      out.SetEnd(codes.Switch(from, to).Put(out.Room(TPaintCode::kBlock)));
      written = at;
    };
    auto emit = [&](size_t end, int token) {
      if (next >= end) return;
      // A character's UTF-8 continuation bytes keep the style of its first byte: no code may
      // stand inside a character.
      if (utf8 && next > 0 && (p[next] & 0xC0) == 0x80) {
        size_t k = next;
        while (k < end && (p[k] & 0xC0) == 0x80) ++k;
        written = next = bytes.Write(out, text, next, k);
        if (next >= end) return;
      }
      switches.Token(next, end, token, p, put);
      if (!switches.Holding()) {
        PutBlanks(out, next - written);
        written = next = bytes.Write(out, text, next, end);
      } else {
        next = end;
      }
    };
    if (h_->Enabled()) {
      h_->ScanLine(text, i, tokens_);
      for (const TLineToken& t : tokens_) emit(static_cast<size_t>(t.end), t.attribute);
    }
    emit(text.size(), 0);
    switches.End(text.size(), put);
    PutBlanks(out, next - written);
    out.SetEnd(
        codes.lineEnds[static_cast<size_t>(switches.Current())].Put(out.Room(TPaintCode::kBlock)));
    return switches.Current();
  }

  // A line with tabs and other characters than ASCII: drawn from its runs, so that each tab
  // takes the cells up to its stop. Held-back blanks are counted in cells.
  int LineOfRuns(const Job& job, std::string_view raw, int i, TOutBuffer& out, int style) {
    const TPaintCodes& codes = job.codes;
    const TByteTable& bytes = *bytes_;
    TSwitches switches(job, style);
    runner_.Runs(raw, i, runs_);
    size_t cells = 0, written = 0;  // in cells, for the blanks held back
    auto put = [&](size_t at, int from, int to) {
      PutBlanks(out, at - written);
      out.SetEnd(codes.Switch(from, to).Put(out.Room(TPaintCode::kBlock)));
      written = at;
    };
    for (size_t k = 0; k < runs_.size(); ++k) {
      const TRun& r = runs_[k];
      const size_t width = static_cast<size_t>(r.cellEnd - r.cellStart);
      if (!r.continues) {
        // A token (its runs up to the next that does not continue it) in one style.
        size_t last = k + 1;
        while (last < runs_.size() && runs_[last].continues) ++last;
        switches.Token(
            cells, static_cast<size_t>(runs_[last - 1].cellEnd), r.style,
            [&] { return BlankToken(raw, k); }, put);
      }
      if (switches.Holding()) {
        cells += width;
        continue;
      }
      PutBlanks(out, cells - written);
      if (r.tabs)
        PutBlanks(out, width);
      else
        bytes.Write(out, raw, r.byteStart, r.byteEnd);
      cells += width;
      written = cells;
    }
    switches.End(cells, put);
    PutBlanks(out, cells - written);
    out.SetEnd(
        codes.lineEnds[static_cast<size_t>(switches.Current())].Put(out.Room(TPaintCode::kBlock)));
    return switches.Current();
  }

  // Whether the token that starts with run k is blanks only.
  bool BlankToken(std::string_view raw, size_t k) const {
    for (size_t j = k; j < runs_.size() && (j == k || runs_[j].continues); ++j) {
      if (runs_[j].tabs) continue;
      for (size_t b = runs_[j].byteStart; b < runs_[j].byteEnd; ++b)
        if (raw[b] != ' ') return false;
    }
    return true;
  }

  std::unique_ptr<TCustomHighlighter> h_;
  TPaintStyles styles_;
  TLineRunner runner_;
  const TByteTable* bytes_ = nullptr;
  std::vector<TRun> runs_;
  std::vector<TLineToken> tokens_;    // the tokens of the line painted, reused
  std::unique_ptr<char[]> expanded_;  // a line with tabs, expanded as the editor paints it
  size_t expandedRoom_ = 0;
};

// Whether every byte is below 0x80: most lines of source code, which then need no UTF-8
// decoding to be known valid.
bool Ascii(std::string_view s) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data());
  size_t i = 0;
#if defined(__SSE2__)
  __m128i any = _mm_setzero_si128();
  for (; i + 16 <= s.size(); i += 16)
    any = _mm_or_si128(any, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)));
  if (_mm_movemask_epi8(any)) return false;
#endif
  uint64_t high = 0;
  for (uint64_t w; i + 8 <= s.size(); i += 8) {
    std::memcpy(&w, p + i, 8);
    high |= w;
  }
  // The rest (under eight bytes) as two reads that overlap, or byte by byte in a short line.
  const size_t n = s.size();
  if (n >= 8 && i < n) {
    uint64_t w;
    std::memcpy(&w, p + n - 8, 8);
    high |= w;
  } else if (n >= 4 && i < n) {
    uint32_t a, b;
    std::memcpy(&a, p + i, 4);
    std::memcpy(&b, p + n - 4, 4);
    high |= a | b;
  } else {
    for (; i < n; ++i) high |= p[i];
  }
  return (high & 0x8080808080808080ull) == 0;
}

// Bytes that are used again for piece after piece: a large file read in chunks touches the
// same pages over and over instead of fresh ones. It grows to the largest piece and keeps a
// few bytes of room past every piece (the NUL after the text, reads a little past the end).
class ByteBuffer {
 public:
  static constexpr size_t kSlack = 16;
  char* Data() const { return data_.get(); }
  // Room for n bytes; what the buffer held is lost when it grows.
  char* Reserve(size_t n) {
    if (n + kSlack > capacity_) {
      const size_t capacity = std::max(n + kSlack, 2 * capacity_);
      data_.reset();
      data_.reset(static_cast<char*>(std::malloc(capacity)));
      capacity_ = data_ ? capacity : 0;
      if (!data_) throw std::bad_alloc();
    }
    return data_.get();
  }

 private:
  struct Free {
    void operator()(char* p) const { std::free(p); }
  };
  std::unique_ptr<char, Free> data_;
  size_t capacity_ = 0;
};

// Reads bytes [at, at + n) of the file into `buffer`, a NUL after them, with pread (which
// leaves the file position alone, so threads share the descriptor). Fewer bytes where the
// file has become shorter: `shortRead` is set then.
std::string_view ReadAt(int fd, size_t at, size_t n, ByteBuffer& buffer, bool& shortRead) {
  char* data = buffer.Reserve(n);
  size_t got = 0;
  while (got < n) {
    const ssize_t r = ::pread(fd, data + got, n - got, static_cast<off_t>(at + got));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) throw std::system_error(errno, std::generic_category(), "cannot read the file");
    if (r == 0) {
      shortRead = true;
      break;
    }
    got += static_cast<size_t>(r);
  }
  // The NUL after the text, and the rest of the slack cleared too: the painter reads a few
  // bytes past a line's end (never in a way that changes what it writes).
  std::memset(data + got, 0, ByteBuffer::kSlack);
  return {data, got};
}

// Cuts bytes of whole lines in place into `lines`, as the line store cuts a loaded file: each
// line ends at its first break byte, which becomes the NUL after its text (data[n] is one too).
void CutLines(char* data, size_t n, std::vector<std::string_view>& lines) {
  for (size_t pos = 0; pos < n;) {
    const size_t end = pos + FindBreak(data + pos, n - pos);
    const size_t next = end < n ? end + BreakLength({data + end, n - end}) : n;
    data[end] = '\0';
    lines.emplace_back(data + pos, end - pos);
    pos = next;
  }
}

// A window onto a regular file for the first pass: the bytes from some offset on, read anew
// from a later offset when more are asked for. Nothing at or past `limit` is read: the size
// the file had when it was measured, or less where a read came up short.
class FileWindow {
 public:
  // `window`: the bytes read at a time, at least.
  FileWindow(int fd, size_t limit, size_t window) : fd_(fd), limit_(limit), window_(window) {}
  size_t Limit() const { return limit_; }
  bool Short() const { return short_; }
  // Its bytes are changed (cut into lines): the next From reads anew.
  void Forget() { size_ = 0; }
  // The bytes from `at` to the window's end, at least `want` of them (or up to the limit).
  std::string_view From(size_t at, size_t want) {
    if (at >= limit_) return {};
    want = std::min(want, limit_ - at);
    if (at < at_ || at + want > at_ + size_) {
      bool shortRead = false;
      const std::string_view got =
          ReadAt(fd_, at, std::min(std::max(want, window_), limit_ - at), buffer_, shortRead);
      at_ = at;
      size_ = got.size();
      if (shortRead) {
        short_ = true;
        limit_ = at + got.size();
      }
    }
    return {buffer_.Data() + (at - at_), at_ + size_ - at};
  }

 private:
  int fd_;
  size_t limit_;
  const size_t window_;
  bool short_ = false;
  ByteBuffer buffer_;
  size_t at_ = 0, size_ = 0;
};

// A regular file is read in chunks of about `chunkBytes`. With line numbers a first pass finds
// where each chunk's lines begin and end, counts them (the line numbers need their total, and
// every line its index) and checks the text for UTF-8, which is decided for the whole file;
// the second reads a chunk's lines again to paint them. Without, the scan of a chunk is made
// as it is read for painting (the line count left out). Chunk c holds the lines from the first
// line that starts after a break byte at or past c * chunkBytes (a line always starts there) to
// the first one whose break ends past (c + 1) * chunkBytes, so that neighbouring chunks,
// scanned by different threads, meet without either reading what the other holds.
struct ChunkScan {
  size_t begin = 0, end = 0;
  bool empty = false;  // no line starts in its bytes
  int64_t lines = 0;
  bool ascii = true;
  bool utf8 = true;
  bool shortRead = false;
};

constexpr size_t kLineWant = 4096;  // bytes read ahead for a line at a window's end

// Where the next line starts after the first break byte at or past `at`: the end of the file
// when no break follows, kNone when none comes before `before`.
constexpr size_t kNone = SIZE_MAX;
size_t LineStartAfter(FileWindow& w, size_t at, size_t before = kNone) {
  for (size_t pos = at;;) {
    if (pos >= before) return kNone;
    std::string_view v = w.From(pos, kLineWant);
    if (v.empty()) return std::min(pos, w.Limit());
    if (before != kNone) v = v.substr(0, before - pos);
    const size_t k = FindBreak(v.data(), v.size());
    if (k == v.size()) {
      pos += k;
      continue;
    }
    return pos + k + BreakLength(w.From(pos + k, 3));
  }
}

// The bits set in x (of 16; without relying on a popcount instruction).
inline int Bits(unsigned x) {
  x = x - ((x >> 1) & 0x5555u);
  x = (x & 0x3333u) + ((x >> 2) & 0x3333u);
  x = (x + (x >> 4)) & 0x0F0Fu;
  return static_cast<int>((x + (x >> 8)) & 0x1Fu);
}

// The lines of p[0, n), which begins where a line begins and ends where a line break ends (or
// at the end of the file): its breaks, counted from the break bytes less those that go on
// with the break before them (an LF after a CR, a NUL after a CR or an LF), and a last line
// without a break.
int64_t CountLines(const char* p, size_t n) {
  if (n == 0) return 0;
  int64_t breaks = 0;
  size_t i = 0;
  unsigned afterCr = 0, afterCrLf = 0;  // whether the byte before is a CR; a CR or an LF
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n'), nul = _mm_setzero_si128();
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const unsigned c = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr)));
    const unsigned l = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)));
    const unsigned z = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, nul)));
    if ((c | l | z) == 0 && (afterCr | afterCrLf) == 0) continue;
    // The bytes that go on with a break: LFs after a CR, NULs after a CR or an LF.
    const unsigned more = ((((c << 1) | afterCr) & l) | ((((c | l) << 1) | afterCrLf) & z));
    breaks += Bits((c | l | z) & ~more);
    afterCr = (c >> 15) & 1;
    afterCrLf = ((c | l) >> 15) & 1;
  }
#endif
  for (; i < n; ++i) {
    const bool isCr = p[i] == '\r', isLf = p[i] == '\n', isNul = p[i] == '\0';
    breaks += (isCr || isLf || isNul) - (isLf && afterCr) - (isNul && afterCrLf);
    afterCr = isCr;
    afterCrLf = isCr || isLf;
  }
  const char last = p[n - 1];
  return breaks + (last != '\r' && last != '\n' && last != '\0');
}

// Raises std::length_error where a line of `text` is longer than an int counts (only a text of
// that size can hold one).
void CheckLineLengths(std::string_view text) {
  if (text.size() <= size_t{INT32_MAX}) return;
  for (size_t pos = 0; pos < text.size();) {
    const size_t k = FindBreak(text.data() + pos, text.size() - pos);
    if (k > size_t{INT32_MAX}) throw std::length_error("a line longer than 2147483647 bytes");
    pos += k + (pos + k < text.size() ? BreakLength(text.substr(pos + k)) : 0);
  }
}

// `count`: the lines counted too (for their numbers, and to see a file that changes between
// the passes); without, `lines` stays 0.
void ScanChunk(FileWindow& w, size_t chunkBytes, int c, int chunks, ChunkScan& s,
               bool count = true) {
  const size_t from = static_cast<size_t>(c) * chunkBytes;
  s = ChunkScan{};
  w.From(from, 0);  // the chunk's window, read once
  // No break in the chunk's own bytes (inside a long line): no line starts in it, and the
  // chunk before it reads on to the end of that line. Otherwise the chunk reads on to the
  // first line start past its bytes.
  s.begin = c == 0 ? 0 : LineStartAfter(w, from, from + chunkBytes);
  if (s.begin == kNone) {
    s.empty = true;
    return;
  }
  s.end = c + 1 == chunks ? w.Limit() : LineStartAfter(w, from + chunkBytes);
  s.end = std::max(s.end, s.begin);
  const std::string_view text = w.From(s.begin, s.end - s.begin).substr(0, s.end - s.begin);
  s.end = s.begin + text.size();  // less where the file has become shorter
  if (count) s.lines = CountLines(text.data(), text.size());
  s.ascii = Ascii(text);
  s.utf8 = s.ascii || IsValidUtf8(text);
  CheckLineLengths(text);
  s.shortRead = w.Short();
}

// The first pass over chunk c of a file painted as it is read, the chunks before it read and
// numbered up to `numberedEnd`: that is where its lines begin (no line does when the chunk's
// bytes lie before it). The lines of an ASCII chunk are counted when they are cut for painting.
void ScanChunkAsRead(FileWindow& w, size_t chunkBytes, int c, int chunks, size_t numberedEnd,
                     ChunkScan& s) {
  const size_t from = static_cast<size_t>(c) * chunkBytes;
  s = ChunkScan{};
  if (c > 0 && numberedEnd >= from + chunkBytes) {
    s.empty = true;
    s.shortRead = w.Short();
    return;
  }
  s.begin = numberedEnd;
  s.end = std::max(c + 1 == chunks ? w.Limit() : LineStartAfter(w, from + chunkBytes), s.begin);
  const std::string_view text = w.From(s.begin, s.end - s.begin).substr(0, s.end - s.begin);
  s.end = s.begin + text.size();
  s.ascii = Ascii(text);
  if (!s.ascii) {
    s.utf8 = IsValidUtf8(text);
    s.lines = CountLines(text.data(), text.size());
  }
  CheckLineLengths(text);
  s.shortRead = w.Short();
}

// Where the chunks of the document come from: the lines of a store, or a regular file read in
// chunks by its first pass.
struct Source {
  const TEditStringList* lines = nullptr;
  // The index of each chunk's first line, and the line count at the end.
  std::vector<int> starts;
  // A file.
  int fd = -1;
  size_t size = 0;
  size_t chunkBytes = 0;
  std::vector<ChunkScan> scans;
  bool changed = false;  // it read differently from one pass, or one chunk, to the next

  int Chunks() const {
    return lines ? static_cast<int>(starts.size()) - 1 : static_cast<int>(scans.size());
  }
  // Numbers the lines of a file's chunks once the first pass has scanned them all, and
  // joins the chunks where a file that changed while read made them disagree.
  bool Utf8AfterScan() {
    starts.clear();
    numberedLines = 0;
    numberedEnd = 0;
    bool utf8 = true;
    for (size_t c = 0; c < scans.size(); ++c) utf8 = Number(c) && utf8;
    starts.push_back(static_cast<int>(numberedLines));
    return utf8;
  }
  // Numbers the lines of chunk c, the chunks before it numbered: whether it is UTF-8.
  bool Number(size_t c) {
    ChunkScan& s = scans[c];
    const size_t at = numberedEnd;
    if (s.empty) s.begin = s.end = at;
    if (s.begin != at || s.shortRead) changed = true;
    s.begin = at;
    s.end = std::max(s.end, at);
    numberedEnd = s.end;
    starts.push_back(static_cast<int>(numberedLines));
    numberedLines += s.lines;
    if (numberedLines > INT_MAX) throw std::length_error("more than 2147483647 lines");
    return s.utf8;
  }
  int64_t numberedLines = 0;  // the lines of the chunks numbered
  size_t numberedEnd = 0;     // and where the last of them ends
};

// A run of whole lines painted in one go, with the state at the start of each line and where
// each line's output begins, so that a run painted from a guessed state can be mended.
struct Chunk {
  int first = 0;  // the index of its first line
  std::vector<std::string_view> lines;
  uint32_t assumed = 0;  // the state the run was painted from
  int assumedStyle = 0;  // and the paint style its first line was written from
  uint32_t endState = 0;
  int endStyle = 0;
  std::vector<uint32_t> states;
  std::vector<int> styles;  // the paint style each line is written from
  std::vector<size_t> offsets;
  TOutBuffer out;
  ByteBuffer text;       // a file's chunk: its bytes
  bool changed = false;  // a file's chunk that did not read as the first pass found it
  bool utf8 = true;      // a file painted in one pass: the decoding it was painted in
};

// Fetches chunk c's lines: views into the store, or the file's bytes read and cut.
void LoadChunk(const Source& src, int c, Chunk& chunk) {
  chunk.lines.clear();
  chunk.first = src.starts[static_cast<size_t>(c)];
  if (src.lines) {
    for (int i = chunk.first; i < src.starts[static_cast<size_t>(c) + 1]; ++i)
      chunk.lines.push_back(src.lines->LineView(i));
    return;
  }
  const ChunkScan& s = src.scans[static_cast<size_t>(c)];
  bool shortRead = false;
  const std::string_view bytes = ReadAt(src.fd, s.begin, s.end - s.begin, chunk.text, shortRead);
  CutLines(chunk.text.Data(), bytes.size(), chunk.lines);
  chunk.changed = shortRead || static_cast<int64_t>(chunk.lines.size()) != s.lines;
}

// Fetches file chunk c's bytes from the window ScanChunkAsRead has just read into chunk.text,
// its lines numbered on from the chunks before (they are counted as they are painted): how
// many bytes it has.
size_t LoadChunkAsRead(FileWindow& w, const Source& src, int c, Chunk& chunk) {
  chunk.lines.clear();
  const ChunkScan& s = src.scans[static_cast<size_t>(c)];
  const size_t n = s.end - s.begin;
  const std::string_view bytes = n > 0 ? w.From(s.begin, n).substr(0, n) : std::string_view();
  char* data = chunk.text.Reserve(bytes.size());
  if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
  std::memset(data + bytes.size(), 0, ByteBuffer::kSlack);  // as ReadAt leaves it
  chunk.first = static_cast<int>(src.numberedLines);
  chunk.changed = bytes.size() != n;
  return bytes.size();
}

// Fetches file chunk c's bytes into chunk.text, as LoadChunk does but for the cut: how many
// bytes it has, and whether it read short.
size_t ReadChunk(const Source& src, int c, Chunk& chunk, bool& shortRead) {
  chunk.lines.clear();
  chunk.first = src.starts[static_cast<size_t>(c)];
  const ChunkScan& s = src.scans[static_cast<size_t>(c)];
  shortRead = false;
  return ReadAt(src.fd, s.begin, s.end - s.begin, chunk.text, shortRead).size();
}

// A chunk about to be painted from the state the highlighter holds: nothing of its output or
// of its lines' records kept from before.
void StartChunk(const TCustomHighlighter& h, Chunk& chunk) {
  chunk.out.Clear();
  chunk.states.clear();
  chunk.styles.clear();
  chunk.offsets.clear();
  chunk.assumed = h.LineEndState();
}

// Paints the n bytes of a file's chunk in chunk.text as PaintChunk paints the lines CutLines
// cuts from them, not mendable (the state carries on from the chunk before): the lines are
// cut as they are painted, with no list of them. Returns the number of lines.
int64_t PaintChunkBytes(LinePainter& p, const Job& job, Chunk& chunk, size_t n) {
  TCustomHighlighter& h = p.Highlighter();
  StartChunk(h, chunk);
  int style = chunk.assumedStyle;
  const int64_t lines = p.CutAndPaint(job, chunk.text.Data(), n, chunk.first, chunk.out, style);
  chunk.endState = h.LineEndState();
  chunk.endStyle = style;
  return lines;
}

// Paints the chunk's lines from the state the painter's highlighter holds, the first line
// written from chunk.assumedStyle. `mendable`: with the state, style and output offset of each
// line kept, for a chunk painted from a guess (a chunk that follows on from the one before
// needs none of them).
void PaintChunk(LinePainter& p, const Job& job, Chunk& chunk, bool mendable = true) {
  TCustomHighlighter& h = p.Highlighter();
  StartChunk(h, chunk);
  int style = chunk.assumedStyle;
  const bool known = job.states == TStartStates::ssKnown;
  for (size_t k = 0; k < chunk.lines.size(); ++k) {
    const int i = chunk.first + static_cast<int>(k);
    // Known states: every line from its own, as the editor paints it.
    if (known) h.RestoreState(job.lines->GetLineState(i));
    if (mendable) {
      chunk.states.push_back(h.LineEndState());
      chunk.styles.push_back(style);
      chunk.offsets.push_back(chunk.out.Size());
    }
    style = p.Line(job, chunk.lines[k], i, chunk.out, style);
  }
  chunk.endState = h.LineEndState();
  chunk.endStyle = style;
}

bool ChunkIsUtf8(const TEditStringList& lines, int first, int last) {
  for (int i = first; i < last; ++i) {
    const std::string_view line = lines.LineView(i);
    if (!Ascii(line) && !IsValidUtf8(line)) return false;
  }
  return true;
}

void WakeOne(std::atomic<int>& word) {
  ::syscall(SYS_futex, reinterpret_cast<int*>(&word), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

// Paints the document with `threads` threads. A line's colours depend only on the state at its
// start, which depends on every line before it; so each chunk of lines is painted from the
// start state of a fresh scan, and the chunks are then written in order. Where the state that
// really reaches a chunk differs from that guess (a comment open across the cut, say), its
// lines are painted again from the right state up to the first line whose start state agrees
// with the guessed run: from there on both are the same. The output equals a single pass.
//
// The chunks are painted into a ring of slots; a slot is free again once its chunk is written.
// A thread that finds no free slot sleeps until several are free, and the writer wakes one
// sleeper at a time, so that into a slow sink a few threads paint chunk after chunk between
// two sleeps. A writer whose next chunk is not painted yet paints an unclaimed one itself
// rather than sleep.
class ParallelPaint {
 public:
  // `slotBytes`: the output one chunk needs as a rule.
  ParallelPaint(int threads, size_t slotBytes, const TByteTable& utf8Bytes,
                const TByteTable& w1252Bytes)
      : threads_(threads),
        ring_(threads + 4),
        batch_(std::max(2, threads / 2)),
        slots_(std::make_unique<Slot[]>(static_cast<size_t>(ring_))),
        storage_(static_cast<size_t>(ring_), slotBytes),
        utf8Bytes_(utf8Bytes),
        w1252Bytes_(w1252Bytes),
        checked_(1) {
    for (int i = 0; i < ring_; ++i)
      slots_[static_cast<size_t>(i)].chunk.out.UseStorage(storage_.Slot(static_cast<size_t>(i)),
                                                          storage_.PerSlot());
  }

  ~ParallelPaint() { Stop(); }

  // Starts the threads, each making its own highlighter; false when none could start. The
  // first thread starts the others, so that the caller goes on at once.
  bool Start(std::function<std::unique_ptr<TCustomHighlighter>()> make) {
    make_ = std::move(make);
    try {
      first_ = SpreadThread(1, [this] {
        std::vector<SpreadThread> others;
        others.reserve(static_cast<size_t>(threads_));
        for (int started = 1; started < threads_; ++started) {
          try {
            others.emplace_back(started, [this] { Work(); });
          } catch (const std::system_error&) {
            break;
          }
        }
        Work();
      });
    } catch (const std::system_error&) {
      return false;
    }
    return true;
  }

  // Hands the document to the threads (which may have been started before it was loaded):
  // they check it for UTF-8 (a file: its first pass), then wait for the job. `onePass`: a file
  // whose chunks are read once, as they are painted (no line numbers): there is no check before;
  // the decoding is decided when the first chunk that is not ASCII is to be written (ASCII paints
  // the same in either).
  void Plan(Source& src, bool onePass = false) {
    src_ = &src;
    chunks_ = src.Chunks();
    onePass_ = onePass;
    if (onePass) {
      verdictScans_.resize(static_cast<size_t>(chunks_));
      readUtf8_ = std::make_unique<std::atomic<uint8_t>[]>(static_cast<size_t>(chunks_));
    }
    checked_.Set(chunks_);
    planned_.Set(1);
  }

  // Checks chunks beside the threads and waits for the check of all: whether the text is UTF-8
  // (for a store; a file's chunks have their own verdicts).
  bool Checked() {
    CheckChunks();
    checked_.WaitUntil([](int left) { return left <= 0; });
    if (failed_.load()) std::rethrow_exception(error_);
    return !invalid_.load();
  }

  // Hands over the job, which the threads paint by.
  void Run(const Job& job) {
    job_ = &job;
    planned_.Set(2);
  }

  // Writes the chunks in order, mending those painted from a wrong guess with `fix`; whether
  // any of a file's chunks read differently from its first pass.
  bool WriteAll(LinePainter& fix, uint32_t state, const TPaintSink& sink) {
    TOutBuffer mended;
    ByteBuffer reread;  // a chunk read again where its neighbours disagree
    int style = job_->codes.start;
    const bool known = job_->states == TStartStates::ssKnown;
    bool changed = false;
    int lastWake = 0;
    for (int c = 0; c < chunks_; ++c) {
      Slot& s = slots_[static_cast<size_t>(c % ring_)];
      while (s.ready.Load() != c) {
        if (failed_.load()) std::rethrow_exception(error_);
        // Not yet claimed: the writer paints it. Never a later one: the chunks painted
        // meanwhile would wait for the writer, and the threads for their slots.
        if (int n = c; next_.compare_exchange_strong(n, c + 1)) {
          if (c + 1 == chunks_) Ended();
          PaintSlot(fix, c);
          continue;
        }
        if (idle_.load() > 0 && Worth()) WakeOne(written_);
        s.ready.WaitUntil([&](int ready) { return ready == c || failed_.load(); });
      }
      if (failed_.load()) std::rethrow_exception(error_);
      Chunk& chunk = s.chunk;
      changed = changed || chunk.changed;
      bool repaint = false;  // every line again, from the state that reaches the chunk
      if (onePass_) repaint = Settle(c, chunk, fix, reread, changed);
      if (repaint) {
        TCustomHighlighter& h = fix.Highlighter();
        h.RestoreState(state);
        mended.Clear();
        for (size_t k = 0; k < chunk.lines.size(); ++k)
          style = fix.Line(*job_, chunk.lines[k], chunk.first + static_cast<int>(k), mended, style);
        sink(mended.View());
        state = h.LineEndState();
      } else if ((known || chunk.assumed == state) && chunk.assumedStyle == style) {
        sink(chunk.out.View());
        state = chunk.endState;
        style = chunk.endStyle;
      } else {
        TCustomHighlighter& h = fix.Highlighter();
        h.RestoreState(state);
        mended.Clear();
        size_t k = 0;
        for (; k < chunk.lines.size(); ++k) {
          const int i = chunk.first + static_cast<int>(k);
          if (k > 0 && (known || h.LineEndState() == chunk.states[k]) && style == chunk.styles[k])
            break;
          if (known) h.RestoreState(job_->lines->GetLineState(i));
          style = fix.Line(*job_, chunk.lines[k], i, mended, style);
        }
        sink(mended.View());
        if (k < chunk.lines.size()) {
          sink(chunk.out.View().substr(chunk.offsets[k]));
          state = chunk.endState;
          style = chunk.endStyle;
        } else {
          state = h.LineEndState();
        }
      }
      written_.store(c + 1);
      // One more thread to paint once a batch of slots is free, and none while one of them
      // is still on its way to the free slots.
      if (idle_.load() > 0 && c + 1 - lastWake >= batch_ && Worth()) {
        lastWake = c + 1;
        WakeOne(written_);
      }
    }
    return changed;
  }

 private:
  struct Slot {
    Chunk chunk;
    Signal ready{-1};                  // the chunk painted into this slot
    std::optional<FileWindow> window;  // a file painted in one pass: the chunk's bytes
  };

  // Before chunk c of a file painted in one pass is written: whether its lines are to be
  // painted again (with `fix`, set to the document's decoding where they are not ASCII). They
  // are where the document's decoding turns out other than the chunk was painted in, and where
  // the chunk does not begin where the one before it ends (the file changed while it was read:
  // its bytes are then read again from there, into `reread`).
  bool Settle(int c, Chunk& chunk, LinePainter& fix, ByteBuffer& reread, bool& changed) {
    ChunkScan& sc = src_->scans[static_cast<size_t>(c)];
    const size_t at = writtenEnd_;
    bool repaint = false;
    bool rereadUtf8 = true;  // the bytes read again, where they were, are UTF-8
    if (sc.shortRead) changed = true;
    if (sc.empty) {
      sc.begin = sc.end = at;
    } else if (sc.begin != at) {
      changed = repaint = true;
      sc.begin = at;
      sc.end = std::max(sc.end, at);
      bool shortRead = false;
      const std::string_view bytes =
          ReadAt(src_->fd, sc.begin, sc.end - sc.begin, reread, shortRead);
      chunk.lines.clear();
      CutLines(reread.Data(), bytes.size(), chunk.lines);
      sc.ascii = Ascii(bytes);
      rereadUtf8 = sc.ascii || IsValidUtf8(bytes);
      changed = changed || shortRead;
    }
    writtenEnd_ = sc.end;
    if (!sc.ascii) {
      // Bytes that changed into others than UTF-8 are shown as Windows-1252, whatever the
      // chunks before them were written in.
      const bool utf8 = DocumentIsUtf8() && rereadUtf8;
      fix.UseBytes(utf8 ? utf8Bytes_ : w1252Bytes_,
                   utf8 ? TTextEncoding::teUtf8 : TTextEncoding::teWindows1252);
      repaint = repaint || chunk.utf8 != utf8;
    }
    return repaint;
  }

  // Whether a file painted in one pass is UTF-8: known once a chunk showed other bytes, or
  // else once every chunk is checked (the threads with nothing to paint help).
  bool DocumentIsUtf8() {
    if (verdict_.load() == kVerdictUnknown) {
      if (!invalidSeen_.load()) {
        checkWanted_.store(true);
        if (idle_.load() > 0) WakeAll(written_);
        CheckChunks();
        checked_.WaitUntil([](int left) { return left <= 0; });
        if (failed_.load()) std::rethrow_exception(error_);
      }
      bool utf8 = !invalidSeen_.load();
      for (const ChunkScan& v : verdictScans_) utf8 = utf8 && v.utf8;
      verdict_.store(utf8 ? kVerdictUtf8 : kVerdictW1252);
    }
    return verdict_.load() == kVerdictUtf8;
  }

  bool CheckWanted() const { return checkWanted_.load() && nextCheck_.load() < chunks_; }

  // Whether a thread woken now finds a batch of free slots to paint into (or the chunks left,
  // or none left, so that it ends).
  bool Worth() const {
    const int next = next_.load();
    return written_.load() + ring_ - next >= std::min(batch_, chunks_ - next);
  }

  // Claims the next chunk when its slot is free.
  bool Claim(int& c) {
    c = next_.load();
    while (c < chunks_ && c < written_.load() + ring_)
      if (next_.compare_exchange_weak(c, c + 1)) {
        if (c + 1 == chunks_) Ended();
        return true;
      }
    return false;
  }

  // The last chunk is claimed: the threads asleep end now, beside the writer, rather than when
  // the painter goes.
  void Ended() {
    if (idle_.load() > 0) WakeAll(written_);
  }

  // Fetches and paints chunk c into its slot, from the guess (known states are restored per
  // line), and tells the writer.
  void PaintSlot(LinePainter& p, int c) {
    Slot& s = slots_[static_cast<size_t>(c % ring_)];
    try {
      if (onePass_)
        ReadChunk(p, c, s);
      else
        LoadChunk(*src_, c, s.chunk);
      p.Highlighter().ResetState();
      s.chunk.assumedStyle = job_->codes.start;
      PaintChunk(p, *job_, s.chunk);
    } catch (...) {
      Fail();
    }
    s.ready.Set(c);
  }

  // Reads chunk c of a file painted in one pass into its slot's window, finds its lines and
  // cuts them there, and sets `p` to the decoding to paint them in: any for ASCII; for other
  // bytes the document's where known, else UTF-8 (the writer paints them again if the
  // document turns out otherwise).
  void ReadChunk(LinePainter& p, int c, Slot& s) {
    const Source& src = *src_;
    if (!s.window) s.window.emplace(src.fd, src.size, src.chunkBytes + kLineWant);
    FileWindow& w = *s.window;
    ChunkScan& sc = src_->scans[static_cast<size_t>(c)];
    ScanChunk(w, src.chunkBytes, c, chunks_, sc, false);
    s.chunk.lines.clear();
    s.chunk.first = 0;  // line indices are for line numbers, which take the two passes
    s.chunk.changed = false;
    if (!sc.empty && sc.end > sc.begin) {
      const size_t n = sc.end - sc.begin;
      const std::string_view text = w.From(sc.begin, n).substr(0, n);
      CutLines(const_cast<char*>(text.data()), text.size(), s.chunk.lines);
      w.Forget();
    }
    if (!sc.utf8) invalidSeen_.store(true);
    readUtf8_[static_cast<size_t>(c)].store(sc.utf8 ? kReadUtf8 : kReadOther);
    const bool utf8 = sc.ascii || (sc.utf8 && verdict_.load() != kVerdictW1252 && !invalidSeen_);
    s.chunk.utf8 = utf8;
    p.UseBytes(utf8 ? utf8Bytes_ : w1252Bytes_,
               utf8 ? TTextEncoding::teUtf8 : TTextEncoding::teWindows1252);
  }

  // Keeps the first error for the writer, and wakes it.
  void Fail() {
    {
      std::lock_guard<std::mutex> lock(errorMutex_);
      if (!error_) error_ = std::current_exception();
    }
    failed_.store(true);
    checked_.Set(0);
    // A new value wakes the writer wherever it waits.
    for (int i = 0; i < ring_; ++i) slots_[static_cast<size_t>(i)].ready.Set(INT_MIN);
  }

  // The check of a chunk: UTF-8 in a store's lines; a file's first pass.
  void Check(std::optional<FileWindow>& window, int c) {
    Source& src = *src_;
    if (src.lines) {
      if (!ChunkIsUtf8(*src.lines, src.starts[static_cast<size_t>(c)],
                       src.starts[static_cast<size_t>(c) + 1]))
        invalid_.store(true);
      return;
    }
    if (!window) window.emplace(src.fd, src.size, src.chunkBytes + kLineWant);
    // A file painted in one pass is checked for its decoding only, beside the painting; a
    // chunk read for painting already is not read again.
    if (onePass_ && readUtf8_[static_cast<size_t>(c)].load() != kNotRead)
      verdictScans_[static_cast<size_t>(c)].utf8 =
          readUtf8_[static_cast<size_t>(c)].load() == kReadUtf8;
    else if (onePass_)
      ScanChunk(*window, src.chunkBytes, c, chunks_, verdictScans_[static_cast<size_t>(c)], false);
    else
      ScanChunk(*window, src.chunkBytes, c, chunks_, src.scans[static_cast<size_t>(c)]);
  }

  // Checks chunks while any is left. The caller takes part, so that the check never waits for
  // threads still starting: those come to paint.
  void CheckChunks() {
    std::optional<FileWindow> window;
    try {
      for (int c; !stop_.load() && !invalid_.load() && (c = nextCheck_.fetch_add(1)) < chunks_;) {
        Check(window, c);
        checked_.Add(-1);
      }
      // Lines that are not UTF-8 need no more checking.
      if (invalid_.load()) checked_.Set(0);
    } catch (...) {
      Fail();
    }
  }

  void Work() {
    std::optional<LinePainter> p;
    try {
      p.emplace(make_());
    } catch (...) {
      Fail();
    }
    planned_.WaitUntil([](int planned) { return planned != 0; });
    // Stopped before any plan came (the document could not be loaded): nothing to do.
    if (!src_) return;
    if (!onePass_) CheckChunks();
    planned_.WaitUntil([](int planned) { return planned == 2; });
    if (!p || !job_ || stop_.load()) return;
    // The job is read only with a chunk claimed: once the last chunk is written the caller
    // returns and the job goes, while a late thread may only now be getting here.
    bool ready = false;
    while (!stop_.load()) {
      if (CheckWanted()) {
        CheckChunks();
        continue;
      }
      int c;
      if (Claim(c)) {
        if (!ready) {
          const bool utf8 = job_->utf8;
          p->UseBytes(utf8 ? utf8Bytes_ : w1252Bytes_,
                      utf8 ? TTextEncoding::teUtf8 : TTextEncoding::teWindows1252);
          ready = true;
        }
        PaintSlot(*p, c);
        continue;
      }
      if (next_.load() >= chunks_) break;
      // No free slot: sleep until a batch of them is free.
      idle_.fetch_add(1);
      for (;;) {
        const int w = written_.load();
        if (stop_.load() || Worth() || CheckWanted()) break;
        SleepWhile(written_, w);
      }
      idle_.fetch_sub(1);
    }
  }

  void Stop() {
    stop_.store(true);
    planned_.Set(2);
    // A new value, so that a thread about to sleep on the old one does not.
    written_.fetch_add(1 << 24);
    WakeAll(written_);
    first_.Join();
  }

  Source* src_ = nullptr;
  const Job* job_ = nullptr;
  int chunks_ = 0;
  Signal planned_{0};  // 1: the document to check, 2: the job to paint by
  const int threads_;
  const int ring_;
  const int batch_;
  std::unique_ptr<Slot[]> slots_;
  SlotStorage storage_;
  const TByteTable& utf8Bytes_;
  const TByteTable& w1252Bytes_;
  std::function<std::unique_ptr<TCustomHighlighter>()> make_;
  SpreadThread first_;
  Signal checked_;  // the chunks yet to be checked
  bool onePass_ = false;
  std::vector<ChunkScan> verdictScans_;  // one pass: the check of each chunk's decoding
  // One pass: whether each chunk read for painting was UTF-8 (or ASCII), or other bytes.
  static constexpr uint8_t kNotRead = 0, kReadUtf8 = 1, kReadOther = 2;
  std::unique_ptr<std::atomic<uint8_t>[]> readUtf8_;
  std::atomic<bool> checkWanted_{false};  // one pass: the decoding is wanted
  std::atomic<bool> invalidSeen_{false};  // one pass: a chunk read is not UTF-8
  static constexpr int kVerdictUnknown = 0, kVerdictUtf8 = 1, kVerdictW1252 = 2;
  std::atomic<int> verdict_{kVerdictUnknown};
  size_t writtenEnd_ = 0;  // one pass: where the chunks written end (the writer's own)
  std::atomic<int> nextCheck_{0};
  std::atomic<bool> invalid_{false};
  std::atomic<int> next_{0};     // the first chunk not claimed
  std::atomic<int> written_{0};  // the chunks written
  std::atomic<int> idle_{0};     // threads asleep for want of a free slot
  std::atomic<bool> stop_{false};
  std::atomic<bool> failed_{false};
  std::mutex errorMutex_;
  std::exception_ptr error_;
};

}  // namespace

struct TThreadedPainter::Impl {
  Impl(TPaintFormat format, THighlighterFactory make, int jobs, std::string title)
      : html(format == TPaintFormat::pfHtml),
        make(std::move(make)),
        jobs(jobs),
        threads(jobs > 0 ? jobs : AvailableProcessors()),
        title(std::move(title)),
        utf8Bytes(TTextEncoding::teUtf8, html),
        w1252Bytes(TTextEncoding::teWindows1252, html) {}

  // Chunks of up to 128 KB of text (by the average line), smaller for a smaller document so
  // that every thread gets ten or so: the first chunk of each thread comes slowly (its memory
  // is fresh, its caches cold), and the threads start one after another. A slot's output
  // buffer serves chunk after chunk, so that painting needs little fresh memory.
  size_t ChunkBytesFor(size_t size) const {
    if (chunkBytes > 0) return chunkBytes;
    return std::clamp<size_t>(size / (static_cast<size_t>(threads) * 10), size_t{16} << 10,
                              size_t{128} << 10);
  }
  int WorkersFor(size_t size) const {
    // Below a quarter of a megabyte, starting threads costs more than it saves.
    if (jobs == 0 && size < (size_t{256} << 10)) return 1;
    return static_cast<int>(std::min<size_t>(
        static_cast<size_t>(threads), (size + ChunkBytesFor(size) - 1) / ChunkBytesFor(size)));
  }

  void Prepare(size_t expectedBytes);
  bool PaintSource(Source& src, size_t size, TStartStates states, const TPaintSink& sink);

  const bool html;
  THighlighterFactory make;
  const int jobs;
  const int threads;
  std::string title;
  TPaintOptions options;
  size_t chunkBytes = 0;  // 0: by the size
  const TByteTable utf8Bytes, w1252Bytes;
  bool prepared = false;
  bool painted = false;
  std::optional<ParallelPaint> parallel;
};

TThreadedPainter::TThreadedPainter(TPaintFormat format, THighlighterFactory make, int threads,
                                   std::string title)
    : impl_(std::make_unique<Impl>(format, std::move(make), threads, std::move(title))) {}

TThreadedPainter::~TThreadedPainter() = default;

void TThreadedPainter::SetOptions(TPaintOptions options) {
  impl_->options = std::move(options);
}

void TThreadedPainter::SetChunkBytes(size_t bytes) {
  impl_->chunkBytes = bytes;
}

void TThreadedPainter::Prepare(size_t expectedBytes) {
  impl_->Prepare(expectedBytes);
}

void TThreadedPainter::Impl::Prepare(size_t expectedBytes) {
  if (prepared) return;
  prepared = true;
  const int workers = WorkersFor(expectedBytes);
  if (workers < 2) return;
  // ANSI output runs to about four times the text; room for six keeps most chunks in place.
  parallel.emplace(workers, 6 * ChunkBytesFor(expectedBytes), utf8Bytes, w1252Bytes);
  if (!parallel->Start(make)) parallel.reset();
}

void TThreadedPainter::Paint(const TEditStringList& lines, size_t size, TStartStates states,
                             const TPaintSink& sink) {
  Impl& m = *impl_;
  Source src;
  src.lines = &lines;
  const int count = lines.LineCount();
  const int64_t perChunk =
      std::max<int64_t>(1, static_cast<int64_t>(static_cast<double>(count) *
                                                static_cast<double>(m.ChunkBytesFor(size)) /
                                                static_cast<double>(std::max<size_t>(size, 1))));
  for (int64_t first = 0; first < count; first += perChunk)
    src.starts.push_back(static_cast<int>(first));
  if (src.starts.empty()) src.starts.push_back(0);
  src.starts.push_back(count);
  m.PaintSource(src, size, states, sink);
}

bool TThreadedPainter::PaintFile(int fd, size_t size, const TPaintSink& sink) {
  Impl& m = *impl_;
  Source src;
  src.fd = fd;
  src.size = size;
  src.chunkBytes = m.ChunkBytesFor(size);
  src.scans.resize(std::max<size_t>(1, (size + src.chunkBytes - 1) / src.chunkBytes));
  bool changed = m.PaintSource(src, size, TStartStates::ssUnknown, sink);
  // A file that grew while it was read has more than was painted.
  char probe;
  ssize_t n;
  while ((n = ::pread(fd, &probe, 1, static_cast<off_t>(size))) < 0 && errno == EINTR) {
  }
  return !changed && n == 0;
}

bool TThreadedPainter::Impl::PaintSource(Source& src, size_t size, TStartStates states,
                                         const TPaintSink& sink) {
  Impl& m = *this;
  // The threads of an earlier document have ended: a new document starts them afresh.
  if (m.painted) {
    m.parallel.reset();
    m.prepared = false;
  }
  m.painted = true;
  Prepare(size);
  LinePainter main(m.make());
  TCustomHighlighter& h = main.Highlighter();
  // The look changes only the colours: every thread's styles index the attributes alike.
  const TPaintOptions& o = m.options;
  const TPaintStyles styles = StylesInLook(main.Styles(), o.look);
  THtmlOptions html = o.html;
  html.lineNumbers = o.lineNumbers;
  html.lineNumberColor = LineNumberColor(o.look);
  if (html.classes && html.classNames.empty()) html.classNames = HtmlClassesOf(h);
  std::unique_ptr<TTextWriter> writer =
      m.html ? MakeHtmlWriter(styles, m.title, std::move(html)) : MakeAnsiWriter(styles);
  std::optional<TLineNumbers> numbers;
  std::optional<Job> job;

  // The threads read the job and the document: they are stopped before those go, whatever
  // ends the painting (a failed write, say). Declared after them, so that it goes first.
  struct StopThreads {
    std::optional<ParallelPaint>& threads;
    bool done = false;
    ~StopThreads() {
      if (!done) threads.reset();
    }
  } stopThreads{m.parallel};

  // The decoding of the whole document, and for a file its lines, found before anything is
  // painted; but a file painted by one thread without line numbers is scanned as it is painted
  // while its text is ASCII, which paints the same in either decoding.
  const bool asRead = !m.parallel && !src.lines && !o.lineNumbers;
  const bool onePass = m.parallel && !src.lines && !o.lineNumbers;
  bool utf8 = true;
  if (asRead) {
  } else if (onePass) {
    m.parallel->Plan(src, true);
  } else if (m.parallel) {
    m.parallel->Plan(src);
    utf8 = m.parallel->Checked();
    if (!src.lines) utf8 = src.Utf8AfterScan();
  } else if (src.lines) {
    utf8 = ChunkIsUtf8(*src.lines, 0, src.lines->LineCount());
  } else {
    FileWindow window(src.fd, src.size, src.chunkBytes + kLineWant);
    for (int c = 0; c < src.Chunks(); ++c)
      ScanChunk(window, src.chunkBytes, c, src.Chunks(), src.scans[static_cast<size_t>(c)]);
    utf8 = src.Utf8AfterScan();
  }
  const int count = asRead || onePass ? 0 : src.starts.back();  // for the line numbers
  if (o.lineNumbers) numbers.emplace(m.html, styles, LineNumberColor(o.look), count);
  // A file's lines are expanded by the line store's own tab width.
  job.emplace(Job{src.lines,
                  writer->Codes(),
                  {},
                  styles.Styles().size(),
                  src.lines ? src.lines->TabWidth() : TEditStringList().TabWidth(),
                  states,
                  numbers ? &*numbers : nullptr,
                  utf8});
  const auto& all = styles.Styles();
  const size_t n = all.size();
  // The plain-line walk indexes the codes and the blank likeness by one row.
  if (job->codes.styles != n) throw std::logic_error("the writer's codes are for other styles");
  job->blankAlike.assign((n + 1) * n, 0);
  auto marks = [](TFontStyles f) { return f.Contains(fsUnderline) || f.Contains(fsStrikeOut); };
  for (size_t a = 0; a < n; ++a)
    for (size_t b = 0; b < n; ++b)
      job->blankAlike[a * n + b] =
          all[a].bg == all[b].bg && !marks(all[a].font) && !marks(all[b].font);

  std::string out;
  writer->Begin(out);
  sink(out);
  out.clear();
  if (count > 0 || asRead || onePass) h.ResetState();
  main.UseBytes(utf8 ? m.utf8Bytes : m.w1252Bytes,
                utf8 ? TTextEncoding::teUtf8 : TTextEncoding::teWindows1252);
  bool changed = src.changed;
  if (m.parallel) {
    m.parallel->Run(*job);
    changed = m.parallel->WriteAll(main, h.LineEndState(), sink) || changed;
  } else {
    Chunk chunk;
    chunk.endStyle = job->codes.start;
    int c = 0;
    if (asRead) {
      FileWindow window(src.fd, src.size, src.chunkBytes + kLineWant);
      const int chunks = src.Chunks();
      for (; c < chunks; ++c) {
        ChunkScan& s = src.scans[static_cast<size_t>(c)];
        ScanChunkAsRead(window, src.chunkBytes, c, chunks, src.numberedEnd, s);
        if (!s.ascii) break;
        const size_t n = LoadChunkAsRead(window, src, c, chunk);
        chunk.assumedStyle = chunk.endStyle;
        s.lines = PaintChunkBytes(main, *job, chunk, n);
        src.Number(static_cast<size_t>(c));
        changed = changed || chunk.changed;
        sink(chunk.out.View());
      }
      // Other bytes than ASCII: the rest of the file decides the decoding before it is painted.
      utf8 = true;
      for (int k = c; k < chunks; ++k) {
        if (k > c) ScanChunk(window, src.chunkBytes, k, chunks, src.scans[static_cast<size_t>(k)]);
        utf8 = src.Number(static_cast<size_t>(k)) && utf8;
      }
      src.starts.push_back(static_cast<int>(src.numberedLines));
      changed = changed || src.changed;
      main.UseBytes(utf8 ? m.utf8Bytes : m.w1252Bytes,
                    utf8 ? TTextEncoding::teUtf8 : TTextEncoding::teWindows1252);
    }
    for (; c < src.Chunks(); ++c) {
      chunk.assumedStyle = chunk.endStyle;
      // The state carries on from the chunk before.
      if (src.lines) {
        LoadChunk(src, c, chunk);
        PaintChunk(main, *job, chunk, false);
      } else {
        bool shortRead;
        const size_t n = ReadChunk(src, c, chunk, shortRead);
        const int64_t lines = PaintChunkBytes(main, *job, chunk, n);
        chunk.changed = shortRead || lines != src.scans[static_cast<size_t>(c)].lines;
      }
      changed = changed || chunk.changed;
      sink(chunk.out.View());
    }
  }
  writer->End(out);
  sink(out);
  // Every chunk is painted: the threads read nothing more and end by themselves.
  stopThreads.done = true;
  return changed;
}

}  // namespace quill
