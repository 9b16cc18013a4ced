#include "paint/ThreadedPainter.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <mutex>
#include <optional>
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

// One block for the output buffers of all slots, in huge pages where the system offers them:
// a few page faults instead of one per 4 KB.
class SlotStorage {
 public:
  SlotStorage(size_t slots, size_t perSlot)
      : perSlot_(perSlot), block_(static_cast<char*>(ReallocateLarge(nullptr, slots * perSlot))) {}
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
  const TEditStringList& lines;
  const TPaintCodes& codes;
  std::vector<uint8_t> blankAlike;  // styleCount x styleCount
  size_t styleCount = 0;
  int tabWidth = 8;
  TStartStates states = TStartStates::ssUnknown;
  const TLineNumbers* numbers = nullptr;  // the prefix of every line, if numbered

  // The style a line that ends in `style` leaves for the next.
  int After(int style) const {
    return codes.afterLine.empty() ? codes.start : codes.afterLine[static_cast<size_t>(style)];
  }

  // Blanks look the same in any style with the same background and no line through or under
  // them, so they do not switch the style.
  bool SameBlank(int a, int b) const {
    return a >= 0 && a < static_cast<int>(styleCount) &&
           blankAlike[static_cast<size_t>(a) * styleCount + static_cast<size_t>(b)];
  }
};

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

  // Appends line i, scanned from the state the highlighter holds and written from paint style
  // `style`; leaves the state at its end there and returns the style the line leaves.
  int Line(const Job& job, int i, TOutBuffer& out, int style) {
    std::string_view raw = job.lines.LineView(i);
    const TByteTable& bytes = *bytes_;
    const TPaintCodes& codes = job.codes;
    if (job.numbers) {
      job.numbers->Put(i + 1, out);
      style = job.numbers->StyleAfter(codes);
    }
    bool tabbed;
    if (!bytes.Plain(raw, tabbed)) {
      int last;
      if (raw.find('\t') == std::string_view::npos) {
        last = LineOfTokens(job, raw, i, out, style);
      } else {
        runner_.SetTabWidth(job.tabWidth);
        last = LineOfRuns(job, raw, i, out, style);
      }
      return job.After(last);
    }
    // ASCII written as it is: a cell is a byte of the expanded line, and the text between two
    // switches goes out in one copy (the tabs of an expanded line turned into blanks on the
    // way).
    std::string_view text = raw;
    if (tabbed) {
      expanded_.clear();
      AppendExpandedTabs(raw, job.tabWidth, expanded_);
      text = expanded_;
    }
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
    size_t pending = 0;  // the first byte not yet written
    TSwitches switches(job, style);
    auto copy = [&](size_t to, const TPaintCode& code) {
      const size_t n = to - pending;
      char* o = out.Room(n + TPaintCode::kBlock);
      CopyText(o, text.data() + pending, n);
      if (tabbed) TabsToBlanks(o, n);
      out.SetEnd(code.Put(o + n));
      pending = to;
    };
    auto put = [&](size_t at, int from, int to) { copy(at, codes.Switch(from, to)); };
    if (h_->Enabled()) {
      h_->ScanLine(text, i, tokens_);
      size_t next = 0;  // the end of what has been painted
      for (const TLineToken& t : tokens_) {
        // Token ends never go back (an empty token changes nothing).
        const size_t end = static_cast<size_t>(t.end);
        switches.Token(next, end, t.attribute, p, put);
        next = end;
      }
    }
    switches.End(text.size(), put);
    copy(text.size(), codes.lineEnds[static_cast<size_t>(switches.Current())]);
    return job.After(switches.Current());
  }

 private:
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
      if (blankAt_ == kNone && style == current_) return;  // the common case
      const bool isBlank = IsBlank(blank, from, end);
      if (blankAt_ != kNone) {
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

  // Turns the tabs in o[0, n) into blanks; o has room for 15 bytes more, which it may change.
  static void TabsToBlanks(char* o, size_t n) {
    size_t k = 0;
#if defined(__SSE2__)
    const __m128i tab = _mm_set1_epi8('\t'), blank = _mm_set1_epi8(' ');
    for (; k < n; k += 16) {
      __m128i* at = reinterpret_cast<__m128i*>(o + k);
      const __m128i v = _mm_loadu_si128(at);
      const __m128i t = _mm_cmpeq_epi8(v, tab);
      _mm_storeu_si128(at, _mm_or_si128(_mm_andnot_si128(t, v), _mm_and_si128(t, blank)));
    }
#endif
    for (; k < n; ++k)
      if (o[k] == '\t') o[k] = ' ';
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
  std::vector<TLineToken> tokens_;  // the tokens of the line painted, reused
  std::string expanded_;            // a line with tabs, expanded as the editor paints it
};

// A run of whole lines painted in one go, with the state at the start of each line and where
// each line's output begins, so that a run painted from a guessed state can be mended.
struct Chunk {
  int first = 0;
  int last = 0;
  uint32_t assumed = 0;  // the state the run was painted from
  int assumedStyle = 0;  // and the paint style its first line was written from
  uint32_t endState = 0;
  int endStyle = 0;
  std::vector<uint32_t> states;
  std::vector<int> styles;  // the paint style each line is written from
  std::vector<size_t> offsets;
  TOutBuffer out;
};

// Paints chunk.first .. chunk.last - 1 from the state the painter's highlighter holds, the
// first line written from chunk.assumedStyle.
void PaintChunk(LinePainter& p, const Job& job, Chunk& chunk) {
  TCustomHighlighter& h = p.Highlighter();
  chunk.out.Clear();
  chunk.states.clear();
  chunk.styles.clear();
  chunk.offsets.clear();
  int style = chunk.assumedStyle;
  const bool known = job.states == TStartStates::ssKnown;
  chunk.assumed = h.LineEndState();
  for (int i = chunk.first; i < chunk.last; ++i) {
    // Known states: every line from its own, as the editor paints it.
    if (known) h.RestoreState(job.lines.GetLineState(i));
    chunk.states.push_back(h.LineEndState());
    chunk.styles.push_back(style);
    chunk.offsets.push_back(chunk.out.Size());
    style = p.Line(job, i, chunk.out, style);
  }
  chunk.endState = h.LineEndState();
  chunk.endStyle = style;
}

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

bool ChunkIsUtf8(const TEditStringList& lines, int first, int last) {
  for (int i = first; i < last; ++i) {
    const std::string_view line = lines.LineView(i);
    if (!Ascii(line) && !IsValidUtf8(line)) return false;
  }
  return true;
}

// Paints the document with `threads` threads. A line's colours depend only on the state at its
// start, which depends on every line before it; so each chunk of lines is painted from the
// start state of a fresh scan, and the chunks are then written in order. Where the state that
// really reaches a chunk differs from that guess (a comment open across the cut, say), its
// lines are painted again from the right state up to the first line whose start state agrees
// with the guessed run: from there on both are the same. The output equals a single pass.
class ParallelPaint {
 public:
  // `slotBytes`: the output one chunk needs as a rule.
  ParallelPaint(int threads, size_t slotBytes, const TByteTable& utf8Bytes,
                const TByteTable& w1252Bytes)
      : threads_(threads),
        ring_(threads + 4),
        slots_(std::make_unique<Slot[]>(static_cast<size_t>(ring_))),
        storage_(static_cast<size_t>(ring_), slotBytes),
        utf8Bytes_(utf8Bytes),
        w1252Bytes_(w1252Bytes),
        checked_(threads) {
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
      first_ = std::thread([this] {
        std::vector<std::thread> others;
        int started = 1;
        for (; started < threads_; ++started) {
          try {
            others.emplace_back([this] { Work(); });
          } catch (const std::system_error&) {
            break;
          }
        }
        if (started < threads_) checked_.Add(started - threads_);
        Work();
        for (auto& t : others) t.join();
      });
    } catch (const std::system_error&) {
      return false;
    }
    return true;
  }

  // Hands the loaded document to the threads (which may have been started before it was
  // loaded): `starts` holds the first line of each chunk, and the line count at the end.
  void Plan(const Job& job, std::vector<int> starts) {
    job_ = &job;
    starts_ = std::move(starts);
    chunks_ = static_cast<int>(starts_.size()) - 1;
    planned_.Set(1);
  }

  // Waits for the UTF-8 check of all chunks.
  bool Utf8() {
    checked_.WaitUntil([](int left) { return left <= 0; });
    return !invalid_.load();
  }

  // Writes the chunks in order, mending those painted from a wrong guess with `fix`.
  void WriteAll(LinePainter& fix, uint32_t state, const TPaintSink& sink) {
    TOutBuffer mended;
    int style = job_->codes.start;
    for (int c = 0; c < chunks_; ++c) {
      Slot& s = slots_[static_cast<size_t>(c % ring_)];
      s.ready.WaitUntil([&](int ready) { return ready == c || failed_.load(); });
      if (failed_.load()) std::rethrow_exception(error_);
      const Chunk& chunk = s.chunk;
      const bool known = job_->states == TStartStates::ssKnown;
      if ((known || chunk.assumed == state) && chunk.assumedStyle == style) {
        sink(chunk.out.View());
        state = chunk.endState;
        style = chunk.endStyle;
      } else {
        TCustomHighlighter& h = fix.Highlighter();
        h.RestoreState(state);
        mended.Clear();
        int i = chunk.first;
        for (; i < chunk.last; ++i) {
          const size_t k = static_cast<size_t>(i - chunk.first);
          if (i > chunk.first && (known || h.LineEndState() == chunk.states[k]) &&
              style == chunk.styles[k])
            break;
          if (known) h.RestoreState(job_->lines.GetLineState(i));
          style = fix.Line(*job_, i, mended, style);
        }
        sink(mended.View());
        if (i < chunk.last) {
          sink(chunk.out.View().substr(chunk.offsets[static_cast<size_t>(i - chunk.first)]));
          state = chunk.endState;
          style = chunk.endStyle;
        } else {
          state = h.LineEndState();
        }
      }
      s.written.Set(c);
    }
  }

 private:
  struct Slot {
    Chunk chunk;
    Signal ready{-1};    // the chunk painted into this slot
    Signal written{-1};  // the chunk last written from this slot
  };

  // Keeps the first error for the writer, and wakes it.
  void Fail() {
    {
      std::lock_guard<std::mutex> lock(errorMutex_);
      if (!error_) error_ = std::current_exception();
    }
    failed_.store(true);
    // A new value wakes the writer wherever it waits.
    for (int i = 0; i < ring_; ++i) slots_[static_cast<size_t>(i)].ready.Set(INT_MIN);
  }

  void Work() {
    std::optional<LinePainter> p;
    try {
      p.emplace(make_());
    } catch (...) {
      Fail();
    }
    planned_.WaitUntil([](int planned) { return planned != 0; });
    // Stopped before any plan came (the document could not be loaded): nothing to do. Once a
    // plan has come, every thread passes the UTF-8 check, on which the others wait.
    if (!job_) return;
    const Job& job = *job_;
    for (int c; !stop_.load() && !invalid_.load() && (c = nextCheck_.fetch_add(1)) < chunks_;)
      if (!ChunkIsUtf8(job.lines, starts_[static_cast<size_t>(c)],
                       starts_[static_cast<size_t>(c) + 1]))
        invalid_.store(true);
    checked_.Add(-1);
    checked_.WaitUntil([](int left) { return left <= 0; });
    if (!p) return;
    const bool utf8 = !invalid_.load();
    p->UseBytes(utf8 ? utf8Bytes_ : w1252Bytes_,
                utf8 ? TTextEncoding::teUtf8 : TTextEncoding::teWindows1252);
    for (int c; !stop_.load() && (c = next_.fetch_add(1)) < chunks_;) {
      // The slot is free once the chunk painted into it before has been written.
      Slot& s = slots_[static_cast<size_t>(c % ring_)];
      s.written.WaitUntil([&](int w) { return w >= c - ring_ || stop_.load(); });
      if (stop_.load()) break;
      try {
        s.chunk.first = starts_[static_cast<size_t>(c)];
        s.chunk.last = starts_[static_cast<size_t>(c) + 1];
        p->Highlighter().ResetState();  // the guess (known states are restored per line)
        s.chunk.assumedStyle = job.codes.start;
        PaintChunk(*p, job, s.chunk);
      } catch (...) {
        Fail();
      }
      s.ready.Set(c);
    }
  }

  void Stop() {
    stop_.store(true);
    planned_.Set(1);
    for (int i = 0; i < ring_; ++i) slots_[static_cast<size_t>(i)].written.Set(INT_MAX);
    if (first_.joinable()) first_.join();
  }

  const Job* job_ = nullptr;
  std::vector<int> starts_;
  int chunks_ = 0;
  Signal planned_{0};
  const int threads_;
  const int ring_;
  std::unique_ptr<Slot[]> slots_;
  SlotStorage storage_;
  const TByteTable& utf8Bytes_;
  const TByteTable& w1252Bytes_;
  std::function<std::unique_ptr<TCustomHighlighter>()> make_;
  std::thread first_;
  Signal checked_;  // the threads yet to pass the UTF-8 check
  std::atomic<int> nextCheck_{0};
  std::atomic<bool> invalid_{false};
  std::atomic<int> next_{0};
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

  // Chunks of about 128 KB of text (by the average line), smaller for a small document so
  // that every thread gets some; a slot's output buffer serves chunk after chunk, so that
  // painting needs little fresh memory.
  size_t ChunkBytesFor(size_t size) const {
    return std::clamp<size_t>(size / (static_cast<size_t>(threads) * 4), size_t{8} << 10,
                              size_t{128} << 10);
  }
  int WorkersFor(size_t size) const {
    // Below a quarter of a megabyte, starting threads costs more than it saves.
    if (jobs == 0 && size < (size_t{256} << 10)) return 1;
    return static_cast<int>(std::min<size_t>(
        static_cast<size_t>(threads), (size + ChunkBytesFor(size) - 1) / ChunkBytesFor(size)));
  }

  const bool html;
  THighlighterFactory make;
  const int jobs;
  const int threads;
  std::string title;
  TPaintOptions options;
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

void TThreadedPainter::Prepare(size_t expectedBytes) {
  Impl& m = *impl_;
  if (m.prepared) return;
  m.prepared = true;
  const int workers = m.WorkersFor(expectedBytes);
  if (workers < 2) return;
  // ANSI output runs to about four times the text; room for six keeps most chunks in place.
  m.parallel.emplace(workers, 6 * m.ChunkBytesFor(expectedBytes), m.utf8Bytes, m.w1252Bytes);
  if (!m.parallel->Start(m.make)) m.parallel.reset();
}

void TThreadedPainter::Paint(const TEditStringList& lines, size_t size, TStartStates states,
                             const TPaintSink& sink) {
  Impl& m = *impl_;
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
  if (o.lineNumbers) numbers.emplace(m.html, styles, LineNumberColor(o.look), lines.LineCount());

  Job job{lines,
          writer->Codes(),
          {},
          styles.Styles().size(),
          lines.TabWidth(),
          states,
          numbers ? &*numbers : nullptr};
  const auto& all = styles.Styles();
  const size_t n = all.size();
  job.blankAlike.resize(n * n);
  auto marks = [](TFontStyles f) { return f.Contains(fsUnderline) || f.Contains(fsStrikeOut); };
  for (size_t a = 0; a < n; ++a)
    for (size_t b = 0; b < n; ++b)
      job.blankAlike[a * n + b] =
          all[a].bg == all[b].bg && !marks(all[a].font) && !marks(all[b].font);

  const int count = lines.LineCount();
  const int64_t perChunk =
      std::max<int64_t>(1, static_cast<int64_t>(static_cast<double>(count) *
                                                static_cast<double>(m.ChunkBytesFor(size)) /
                                                static_cast<double>(std::max<size_t>(size, 1))));
  std::vector<int> starts;
  for (int64_t first = 0; first < count; first += perChunk)
    starts.push_back(static_cast<int>(first));
  if (starts.empty()) starts.push_back(0);
  starts.push_back(count);

  // The threads read the job and the lines: they are stopped before those go, whatever ends
  // the painting (a failed write, say). Declared after them, so that it goes first.
  struct StopThreads {
    std::optional<ParallelPaint>& threads;
    bool done = false;
    ~StopThreads() {
      if (!done) threads.reset();
    }
  } stopThreads{m.parallel};

  std::string out;
  writer->Begin(out);
  sink(out);
  out.clear();
  if (count > 0) h.ResetState();
  auto encoding = [](bool utf8) {
    return utf8 ? TTextEncoding::teUtf8 : TTextEncoding::teWindows1252;
  };
  if (m.parallel) {
    m.parallel->Plan(job, starts);
    const bool utf8 = m.parallel->Utf8();
    main.UseBytes(utf8 ? m.utf8Bytes : m.w1252Bytes, encoding(utf8));
    m.parallel->WriteAll(main, h.LineEndState(), sink);
  } else {
    const bool utf8 = ChunkIsUtf8(lines, 0, count);
    main.UseBytes(utf8 ? m.utf8Bytes : m.w1252Bytes, encoding(utf8));
    Chunk chunk;
    chunk.endStyle = job.codes.start;
    for (size_t c = 0; c + 1 < starts.size(); ++c) {
      chunk.first = starts[c];
      chunk.last = starts[c + 1];
      chunk.assumedStyle = chunk.endStyle;
      PaintChunk(main, job, chunk);  // the state carries on from the chunk before
      sink(chunk.out.View());
    }
  }
  writer->End(out);
  sink(out);
  // Every chunk is painted: the threads read nothing more and end by themselves.
  stopThreads.done = true;
}

}  // namespace quill
