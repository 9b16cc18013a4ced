#include "paint/ThreadedPainter.h"

#include <sched.h>
#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <latch>
#include <limits>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "paint/DisplayRule.h"
#include "paint/LineRuns.h"
#include "paint/PaintStyles.h"
#include "paint/TextWriters.h"

namespace quill {

namespace {

// The editor's own colours: its font colour and its background.
constexpr TColor kEditorFontColor = clWindowText;
constexpr TColor kEditorColor = clWindow;

// One block for the output buffers of all slots, in huge pages where the system offers them:
// a few page faults instead of one per 4 KB.
class SlotStorage {
 public:
  SlotStorage(size_t slots, size_t perSlot) : perSlot_(perSlot) {
    constexpr size_t kHuge = size_t{2} << 20;
    const size_t size = (slots * perSlot + kHuge - 1) & ~(kHuge - 1);
    void* p = nullptr;
    if (::posix_memalign(&p, kHuge, size) != 0) throw std::bad_alloc();
#if defined(MADV_HUGEPAGE)
    ::madvise(p, size, MADV_HUGEPAGE);
#endif
    block_.reset(static_cast<char*>(p));
  }
  char* Slot(size_t i) const {
    return block_.get() + i * perSlot_;
  }
  size_t PerSlot() const {
    return perSlot_;
  }

 private:
  struct Free {
    void operator()(char* p) const { std::free(p); }
  };
  size_t perSlot_;
  std::unique_ptr<char, Free> block_;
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

  // Appends line i, scanned from the state the highlighter holds, and leaves the state at its
  // end there.
  void Line(const Job& job, int i, TOutBuffer& out) {
    std::string_view raw = job.lines.LineView(i);
    const TByteTable& bytes = *bytes_;
    const TPaintCodes& codes = job.codes;
    const int start = codes.start;
    int current = start;
    if (job.numbers) job.numbers->Put(i + 1, out);
    if (!bytes.Plain(raw)) {
      if (raw.find('\t') == std::string_view::npos) {
        LineOfTokens(job, raw, i, out);
      } else {
        runner_.SetTabWidth(job.tabWidth);
        LineOfRuns(job, raw, i, out);
      }
      return;
    }
    // ASCII written as it is: a cell is a byte of the expanded line, and the text between two
    // switches goes out in one copy (tabs as blanks).
    std::string_view text = raw;
    const char* source = raw.data();
    if (raw.find('\t') != std::string_view::npos) {
      expanded_.clear();
      AppendExpandedTabs(raw, job.tabWidth, expanded_);
      text = expanded_;
      blanks_.assign(expanded_);
      std::replace(blanks_.begin(), blanks_.end(), '\t', ' ');
      source = blanks_.data();
    }
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
    size_t next = 0;     // the end of what has been painted
    size_t pending = 0;  // the first byte not yet written
    auto copy = [&](size_t to, const TPaintCode& code) {
      char* o = out.Room(to - pending + TPaintCode::kBlock);
      std::memcpy(o, source + pending, to - pending);
      out.SetEnd(code.Put(o + (to - pending)));
      pending = to;
    };
    auto emit = [&](size_t end, int style) {
      if (next >= end) return;
      if (style != current && !Blank(job, current, style, p, next, end)) {
        copy(next, codes.Switch(current, style));
        current = style;
      }
      next = end;
    };
    if (h_->Enabled()) {
      h_->StartLine(text, i);
      while (!h_->AtLineEnd()) {
        emit(static_cast<size_t>(h_->TokenStart()) + h_->TokenView().size(),
             styles_.IndexOf(h_->TokenAttribute()));
        h_->NextToken();
      }
    }
    emit(text.size(), 0);
    copy(text.size(), codes.lineEnds[static_cast<size_t>(current)]);
  }

 private:
  // A line with other characters than ASCII (or controls, or mark-up) but no tab. A terminal
  // and a browser find the cells themselves; only tabs need them counted. So the line is
  // written token by token as it stands, a token end inside a character moved to its end.
  void LineOfTokens(const Job& job, std::string_view text, int i, TOutBuffer& out) {
    const TPaintCodes& codes = job.codes;
    const TByteTable& bytes = *bytes_;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
    const bool utf8 = runner_.Encoding() == TTextEncoding::teUtf8;
    const int start = codes.start;
    int current = start;
    size_t next = 0;  // the end of what has been painted
    auto emit = [&](size_t end, int style) {
      if (next >= end) return;
      if (style != current) {
        // A character's UTF-8 continuation bytes keep the style of its first byte.
        if (utf8 && current != start) {
          size_t k = next;
          while (k < end && (p[k] & 0xC0) == 0x80) ++k;
          next = bytes.Write(out, text, next, k);
          if (next >= end) return;
        }
        if (!Blank(job, current, style, p, next, end)) {
          out.SetEnd(codes.Switch(current, style).Put(out.Room(TPaintCode::kBlock)));
          current = style;
        }
      }
      next = bytes.Write(out, text, next, end);
    };
    if (h_->Enabled()) {
      h_->StartLine(text, i);
      while (!h_->AtLineEnd()) {
        emit(static_cast<size_t>(h_->TokenStart()) + h_->TokenView().size(),
             styles_.IndexOf(h_->TokenAttribute()));
        h_->NextToken();
      }
    }
    emit(text.size(), 0);
    out.SetEnd(codes.lineEnds[static_cast<size_t>(current)].Put(out.Room(TPaintCode::kBlock)));
  }

  // A line with tabs and other characters than ASCII: drawn from its runs, so that each tab
  // takes the cells up to its stop.
  void LineOfRuns(const Job& job, std::string_view raw, int i, TOutBuffer& out) {
    const TPaintCodes& codes = job.codes;
    const TByteTable& bytes = *bytes_;
    int current = codes.start;
    runner_.Runs(raw, i, runs_);
    for (size_t k = 0; k < runs_.size(); ++k) {
      const TRun& r = runs_[k];
      if (r.style != current && !(job.SameBlank(current, r.style) && BlankToken(raw, k))) {
        out.SetEnd(codes.Switch(current, r.style).Put(out.Room(TPaintCode::kBlock)));
        current = r.style;
      }
      if (r.tabs) {
        const size_t n = static_cast<size_t>(r.cellEnd - r.cellStart);
        std::memset(out.Room(n), ' ', n);
        out.SetEnd(out.Room(0) + n);
      } else {
        bytes.Write(out, raw, r.byteStart, r.byteEnd);
      }
    }
    out.SetEnd(codes.lineEnds[static_cast<size_t>(current)].Put(out.Room(TPaintCode::kBlock)));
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

  // Whether text[from, end) can keep the current style instead of switching: blanks only, in
  // a style that paints blanks alike.
  static bool Blank(const Job& job, int current, int style, const unsigned char* p, size_t from,
                    size_t end) {
    bool keep = job.SameBlank(current, style);
    for (size_t k = from; k < end && keep; ++k) keep = p[k] == ' ' || p[k] == '\t';
    return keep;
  }

  std::unique_ptr<TCustomHighlighter> h_;
  TPaintStyles styles_;
  TLineRunner runner_;
  const TByteTable* bytes_ = nullptr;
  std::vector<TRun> runs_;
  std::string expanded_;  // a line with tabs, expanded as the editor paints it
  std::string blanks_;    // the same with blanks for the tabs, as it is written
};

// A run of whole lines painted in one go, with the state at the start of each line and where
// each line's output begins, so that a run painted from a guessed state can be mended.
struct Chunk {
  int first = 0;
  int last = 0;
  uint32_t assumed = 0;  // the state the run was painted from
  uint32_t endState = 0;
  std::vector<uint32_t> states;
  std::vector<size_t> offsets;
  TOutBuffer out;
};

// Paints chunk.first .. chunk.last - 1 from the state the painter's highlighter holds.
void PaintChunk(LinePainter& p, const Job& job, Chunk& chunk) {
  TCustomHighlighter& h = p.Highlighter();
  chunk.out.Clear();
  chunk.states.clear();
  chunk.offsets.clear();
  const bool known = job.states == TStartStates::ssKnown;
  chunk.assumed = h.LineEndState();
  for (int i = chunk.first; i < chunk.last; ++i) {
    // Known states: every line from its own, as the editor paints it.
    if (known) h.RestoreState(job.lines.GetLineState(i));
    chunk.states.push_back(h.LineEndState());
    chunk.offsets.push_back(chunk.out.Size());
    p.Line(job, i, chunk.out);
  }
  chunk.endState = h.LineEndState();
}

bool ChunkIsUtf8(const TEditStringList& lines, int first, int last) {
  for (int i = first; i < last; ++i)
    if (!IsValidUtf8(lines.LineView(i))) return false;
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
        if (started < threads_) checked_.count_down(threads_ - started);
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
    planned_.store(true);
    planned_.notify_all();
  }

  // Waits for the UTF-8 check of all chunks.
  bool Utf8() {
    checked_.wait();
    return !invalid_.load();
  }

  // Writes the chunks in order, mending those painted from a wrong guess with `fix`.
  void WriteAll(LinePainter& fix, uint32_t state, const TPaintSink& sink) {
    TOutBuffer mended;
    for (int c = 0; c < chunks_; ++c) {
      Slot& s = slots_[static_cast<size_t>(c % ring_)];
      for (;;) {
        int e = events_.load();
        if (failed_.load()) std::rethrow_exception(error_);
        if (s.ready.load() == c) break;
        events_.wait(e);
      }
      const Chunk& chunk = s.chunk;
      if (chunk.assumed == state || job_->states == TStartStates::ssKnown) {
        sink(chunk.out.View());
        state = chunk.endState;
      } else {
        TCustomHighlighter& h = fix.Highlighter();
        h.RestoreState(state);
        mended.Clear();
        int i = chunk.first;
        for (; i < chunk.last; ++i) {
          if (i > chunk.first &&
              h.LineEndState() == chunk.states[static_cast<size_t>(i - chunk.first)])
            break;
          fix.Line(*job_, i, mended);
        }
        sink(mended.View());
        if (i < chunk.last) {
          sink(chunk.out.View().substr(chunk.offsets[static_cast<size_t>(i - chunk.first)]));
          state = chunk.endState;
        } else {
          state = h.LineEndState();
        }
      }
      written_.store(c + 1);
      written_.notify_all();
    }
  }

 private:
  struct Slot {
    Chunk chunk;
    std::atomic<int> ready{-1};  // the chunk painted into this slot
  };

  // Keeps the first error for the writer, and wakes it.
  void Fail() {
    {
      std::lock_guard<std::mutex> lock(errorMutex_);
      if (!error_) error_ = std::current_exception();
    }
    failed_.store(true);
    events_.fetch_add(1);
    events_.notify_all();
  }

  void Work() {
    std::optional<LinePainter> p;
    try {
      p.emplace(make_());
    } catch (...) {
      Fail();
    }
    while (!planned_.load()) planned_.wait(false);
    // Stopped before any plan came (the document could not be loaded): nothing to do. Once a
    // plan has come, every thread passes the UTF-8 check, on which the others wait.
    if (!job_) return;
    const Job& job = *job_;
    for (int c; !stop_.load() && !invalid_.load() && (c = nextCheck_.fetch_add(1)) < chunks_;)
      if (!ChunkIsUtf8(job.lines, starts_[static_cast<size_t>(c)],
                       starts_[static_cast<size_t>(c) + 1]))
        invalid_.store(true);
    checked_.arrive_and_wait();
    if (!p) return;
    const bool utf8 = !invalid_.load();
    p->UseBytes(utf8 ? utf8Bytes_ : w1252Bytes_,
                utf8 ? TTextEncoding::teUtf8 : TTextEncoding::teWindows1252);
    for (int c; !stop_.load() && (c = next_.fetch_add(1)) < chunks_;) {
      // The slot is free once the chunk painted into it before has been written.
      for (int w = written_.load(); w < c - ring_ + 1 && !stop_.load(); w = written_.load())
        written_.wait(w);
      if (stop_.load()) break;
      Slot& s = slots_[static_cast<size_t>(c % ring_)];
      try {
        s.chunk.first = starts_[static_cast<size_t>(c)];
        s.chunk.last = starts_[static_cast<size_t>(c) + 1];
        p->Highlighter().ResetState();  // the guess (known states are restored per line)
        PaintChunk(*p, job, s.chunk);
      } catch (...) {
        Fail();
      }
      s.ready.store(c);
      events_.fetch_add(1);
      events_.notify_all();
    }
  }

  void Stop() {
    stop_.store(true);
    planned_.store(true);
    planned_.notify_all();
    written_.store(std::numeric_limits<int>::max());
    written_.notify_all();
    if (first_.joinable()) first_.join();
  }

  const Job* job_ = nullptr;
  std::vector<int> starts_;
  int chunks_ = 0;
  std::atomic<bool> planned_{false};
  const int threads_;
  const int ring_;
  std::unique_ptr<Slot[]> slots_;
  SlotStorage storage_;
  const TByteTable& utf8Bytes_;
  const TByteTable& w1252Bytes_;
  std::function<std::unique_ptr<TCustomHighlighter>()> make_;
  std::thread first_;
  std::latch checked_;
  std::atomic<int> nextCheck_{0};
  std::atomic<bool> invalid_{false};
  std::atomic<int> next_{0};
  std::atomic<int> written_{0};
  std::atomic<int> events_{0};
  std::atomic<bool> stop_{false};
  std::atomic<bool> failed_{false};
  std::mutex errorMutex_;
  std::exception_ptr error_;
};

}  // namespace

int AvailableProcessors() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

struct TThreadedPainter::Impl {
  Impl(TPaintFormat format, THighlighterFactory make, int jobs, std::string title)
      : html(format == TPaintFormat::pfHtml),
        make(std::move(make)),
        jobs(jobs),
        threads(jobs > 0 ? jobs : AvailableProcessors()),
        title(std::move(title)),
        utf8Bytes(TTextEncoding::teUtf8, html),
        w1252Bytes(TTextEncoding::teWindows1252, html) {}

  // Chunks of about 32 KB of text (by the average line), smaller for a small document so
  // that every thread gets some; a slot's output buffer serves chunk after chunk, so that
  // painting needs little fresh memory.
  size_t ChunkBytesFor(size_t size) const {
    return std::clamp<size_t>(size / (static_cast<size_t>(threads) * 4), size_t{8} << 10,
                              size_t{32} << 10);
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
    for (size_t c = 0; c + 1 < starts.size(); ++c) {
      chunk.first = starts[c];
      chunk.last = starts[c + 1];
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
