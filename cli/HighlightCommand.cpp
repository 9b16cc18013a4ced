// highlight: the file coloured exactly as the editor paints it, for a terminal (24-bit ANSI
// escape codes) or as a standalone HTML page.
#include <sched.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <latch>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "cli/Cli.h"

namespace quill::cli {

namespace {

// The editor's own colours: its font colour, its background, and its font style.
constexpr TColor kEditorFontColor = clWindowText;
constexpr TColor kEditorColor = clWindow;

struct Style {
  TColor fg;
  TColor bg;
  TFontStyles font;
};

// The paint style of each attribute (index + 1) and of tokens without one (index 0), with the
// editor's fallbacks applied.
class Palette {
 public:
  explicit Palette(const TCustomHighlighter& h) {
    TColor fallbackBg = kEditorColor;
    if (auto* ws = h.DefaultAttribute(kRoleWhitespace); ws && ws->Background() != clNone)
      fallbackBg = ws->Background();
    fallbackBg_ = ColorToRGB(fallbackBg);
    styles_.push_back({ColorToRGB(kEditorFontColor), fallbackBg_, {}});
    for (int i = 0; i < h.AttributeCount(); ++i) {
      const THighlighterAttributes* a = h.AttributeAt(i);
      TColor fg = a->Foreground() == clNone ? kEditorFontColor : a->Foreground();
      TColor bg = a->Background() == clNone ? fallbackBg : a->Background();
      styles_.push_back({ColorToRGB(fg), ColorToRGB(bg), a->Style()});
      size_t slot = Slot(a);
      while (slots_[slot].attr) slot = (slot + 1) & (kSlots - 1);
      slots_[slot] = {a, i + 1};
    }
  }
  // The style index of an attribute: a small open-addressed table keyed by its address, so a
  // token costs one probe as a rule.
  int IndexOf(const THighlighterAttributes* a) const {
    if (!a) return 0;
    size_t slot = Slot(a);
    while (slots_[slot].attr != a) {
      if (!slots_[slot].attr) return 0;
      slot = (slot + 1) & (kSlots - 1);
    }
    return slots_[slot].index;
  }
  const std::vector<Style>& Styles() const { return styles_; }
  TColor FallbackBackground() const { return fallbackBg_; }

 private:
  static constexpr size_t kSlots = 256;  // more than any highlighter has attributes
  static size_t Slot(const THighlighterAttributes* a) {
    return (reinterpret_cast<uintptr_t>(a) >> 4) & (kSlots - 1);
  }
  struct Entry {
    const THighlighterAttributes* attr = nullptr;
    int index = 0;
  };
  std::vector<Style> styles_;
  TColor fallbackBg_;
  std::array<Entry, kSlots> slots_{};
};

// An output buffer written through a pointer: room is made once for each piece, and the
// pieces themselves are plain stores (codes are copied as fixed-size blocks).
class OutBuffer {
 public:
  OutBuffer() = default;
  OutBuffer(const OutBuffer&) = delete;
  OutBuffer& operator=(const OutBuffer&) = delete;
  ~OutBuffer() {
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

// A short escape sequence or mark-up piece, copied as one 64-byte block.
struct Code {
  static constexpr size_t kBlock = 64;
  char text[kBlock - 1] = {};
  uint8_t size = 0;

  static Code Of(const std::string& s) {
    if (s.size() > sizeof(text)) throw std::length_error("paint code too long: " + s);
    Code c;
    std::memcpy(c.text, s.data(), s.size());
    c.size = static_cast<uint8_t>(s.size());
    return c;
  }
  // Writes the code at p (which has kBlock bytes of room) and returns the end of it.
  char* Put(char* p) const {
    std::memcpy(p, text, kBlock);
    return p + size;
  }
};
static_assert(sizeof(Code) == Code::kBlock);

// How each byte of text is written: most bytes as they are, tabs (already expanded to runs)
// as blanks, control characters as their visible pictures so that a file can never drive the
// terminal, bytes of a non-UTF-8 file as Latin-1, and in HTML the mark-up characters escaped.
class ByteTable {
 public:
  // The most bytes one byte of text becomes ("&quot;"), and the room a piece must have beyond
  // that for the fixed-size stores.
  static constexpr size_t kMaxGrowth = 6, kSlack = 8;

  ByteTable(bool utf8, bool html) : html_(html) {
    for (int c = 0; c < 256; ++c) {
      std::string r;
      uint8_t kind = kReplace;
      if (c == '\t') {
        r = " ";
      } else if (c < 0x20) {
        const char picture[] = {'\xE2', '\x90', static_cast<char>(0x80 + c)};  // U+2400 + c
        r.assign(picture, 3);
      } else if (c == 0x7F) {
        r = "\xE2\x90\xA1";  // U+2421
      } else if (html && c == '<') {
        r = "&lt;";
      } else if (html && c == '>') {
        r = "&gt;";
      } else if (html && c == '&') {
        r = "&amp;";
      } else if (html && c == '"') {
        r = "&quot;";
      } else if (c < 0x80) {
        kind = kCopy;
      } else if (utf8) {
        kind = c == 0xC2 ? kC2 : kCopy;
      } else if (c < 0xA0) {
        r = "\xEF\xBF\xBD";  // C1 controls are shown as the replacement character
      } else {
        r += static_cast<char>(0xC0 | (c >> 6));
        r += static_cast<char>(0x80 | (c & 0x3F));
      }
      kind_[c] = kind;
      std::memcpy(repl_[c].text, r.data(), r.size());
      repl_[c].size = static_cast<uint8_t>(r.size());
    }
  }

  // Whether every byte of the text is ASCII written as it is, but for tabs, which become
  // blanks (the common line, which then needs no byte-by-byte translation).
  bool Plain(std::string_view text) const {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i low = _mm_set1_epi8(0x20), del = _mm_set1_epi8(0x7F), tab = _mm_set1_epi8('\t');
    for (; i + 16 <= text.size(); i += 16) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      // Signed: below 0x20 are the controls and every byte from 0x80 up.
      __m128i odd = _mm_or_si128(_mm_andnot_si128(_mm_cmpeq_epi8(v, tab), _mm_cmplt_epi8(v, low)),
                                 _mm_cmpeq_epi8(v, del));
      if (html_) {
        odd = _mm_or_si128(odd, _mm_cmpeq_epi8(v, _mm_set1_epi8('<')));
        odd = _mm_or_si128(odd, _mm_cmpeq_epi8(v, _mm_set1_epi8('>')));
        odd = _mm_or_si128(odd, _mm_cmpeq_epi8(v, _mm_set1_epi8('&')));
        odd = _mm_or_si128(odd, _mm_cmpeq_epi8(v, _mm_set1_epi8('"')));
      }
      if (_mm_movemask_epi8(odd)) return false;
    }
#endif
    for (; i < text.size(); ++i)
      if (p[i] >= 0x80 || (kind_[p[i]] != kCopy && p[i] != '\t')) return false;
    return true;
  }

  // Writes text[next, end) and returns the position after what it wrote, which is past `end`
  // when a two-byte C1 control straddles it.
  size_t Write(OutBuffer& out, std::string_view text, size_t next, size_t end) const {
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
struct PaintCodes {
  int start = 0;
  size_t styles = 0;
  std::vector<Code> switches;  // (styles + 1) x styles
  std::vector<Code> lineEnds;  // styles + 1
  const Code& Switch(int from, int to) const {
    return switches[static_cast<size_t>(from) * styles + static_cast<size_t>(to)];
  }
};

class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual void Begin(std::string& out) = 0;
  virtual void End(std::string& out) = 0;
  const PaintCodes& Codes() const { return codes_; }

 protected:
  PaintCodes codes_;
};

void AppendHex6(std::string& out, TColor rgb) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", RedOf(rgb), GreenOf(rgb), BlueOf(rgb));
  out += buf;
}

// 24-bit ANSI: each change of style writes only the codes that differ.
class AnsiRenderer : public Renderer {
 public:
  explicit AnsiRenderer(const Palette& p)
      : styles_(p.Styles()), fallbackBg_(p.FallbackBackground()) {
    const int n = static_cast<int>(styles_.size());
    codes_.start = n;
    codes_.styles = styles_.size();
    for (int from = 0; from <= n; ++from)
      for (int to = 0; to < n; ++to) codes_.switches.push_back(Code::Of(Transition(from, to)));
    for (int current = 0; current <= n; ++current) {
      // The rest of the row gets the fallback background, as in the editor.
      std::string e;
      if (current == n || styles_[static_cast<size_t>(current)].bg != fallbackBg_)
        e = BgCode(fallbackBg_, true);
      codes_.lineEnds.push_back(Code::Of(e + "\x1b[K\x1b[0m\n"));
    }
  }
  void Begin(std::string&) override {}
  void End(std::string&) override {}

 private:
  static std::string BgCode(TColor bg, bool alone) {
    char buf[32];
    std::snprintf(buf, sizeof buf, alone ? "\x1b[48;2;%u;%u;%um" : "48;2;%u;%u;%u", RedOf(bg),
                  GreenOf(bg), BlueOf(bg));
    return buf;
  }
  std::string Transition(int from, int to) const {
    const Style& b = styles_[static_cast<size_t>(to)];
    std::vector<std::string> codes;
    bool fromStart = from == codes_.start;
    Style a = fromStart ? Style{clNone, clNone, {}} : styles_[static_cast<size_t>(from)];
    if (fromStart) codes.push_back("0");
    struct Flag {
      TFontStyle s;
      const char* on;
      const char* off;
    };
    for (const Flag& f : {Flag{fsBold, "1", "22"}, Flag{fsItalic, "3", "23"},
                          Flag{fsUnderline, "4", "24"}, Flag{fsStrikeOut, "9", "29"}}) {
      bool had = a.font.Contains(f.s), has = b.font.Contains(f.s);
      if (had && !has) codes.push_back(f.off);
      if (!had && has) codes.push_back(f.on);
    }
    char buf[32];
    if (fromStart || a.fg != b.fg) {
      std::snprintf(buf, sizeof buf, "38;2;%u;%u;%u", RedOf(b.fg), GreenOf(b.fg), BlueOf(b.fg));
      codes.push_back(buf);
    }
    if (fromStart || a.bg != b.bg) codes.push_back(BgCode(b.bg, false));
    if (codes.empty()) return {};
    std::string e = "\x1b[";
    for (size_t i = 0; i < codes.size(); ++i) e += (i ? ";" : "") + codes[i];
    return e + "m";
  }

  std::vector<Style> styles_;
  TColor fallbackBg_;
};

// Mark-up: one span per styled run; style 0 (no attribute) is plain text.
class HtmlRenderer : public Renderer {
 public:
  HtmlRenderer(const Palette& p, std::string title) : palette_(p), title_(std::move(title)) {
    const size_t n = palette_.Styles().size();
    codes_.start = 0;
    codes_.styles = n;
    for (size_t from = 0; from <= n; ++from) {
      for (size_t to = 0; to < n; ++to) {
        std::string s = from != 0 ? "</span>" : "";
        if (to != 0) s += "<span class=\"s" + std::to_string(to) + "\">";
        codes_.switches.push_back(Code::Of(s));
      }
      codes_.lineEnds.push_back(Code::Of(from != 0 ? "</span>\n" : "\n"));
    }
  }
  void Begin(std::string& out) override {
    const Style& base = palette_.Styles()[0];
    out += "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>";
    OutBuffer title;
    ByteTable(IsValidUtf8(title_), true).Write(title, title_, 0, title_.size());
    out += title.View();
    out += "</title>\n<style>\nbody { margin: 0; background: ";
    AppendHex6(out, base.bg);
    out +=
        "; }\npre { margin: 0; padding: 4px; font-family: \"Courier New\", \"Liberation Mono\", "
        "monospace; font-size: 13px; color: ";
    AppendHex6(out, base.fg);
    out += "; background: ";
    AppendHex6(out, base.bg);
    out += "; }\n";
    const auto& styles = palette_.Styles();
    for (size_t i = 1; i < styles.size(); ++i) {
      out += ".s" + std::to_string(i) + " { color: ";
      AppendHex6(out, styles[i].fg);
      out += "; background: ";
      AppendHex6(out, styles[i].bg);
      out += ";";
      if (styles[i].font.Contains(fsBold)) out += " font-weight: bold;";
      if (styles[i].font.Contains(fsItalic)) out += " font-style: italic;";
      bool u = styles[i].font.Contains(fsUnderline), s = styles[i].font.Contains(fsStrikeOut);
      if (u || s) {
        out += " text-decoration:";
        if (u) out += " underline";
        if (s) out += " line-through";
        out += ";";
      }
      out += " }\n";
    }
    out += "</style>\n</head>\n<body>\n<pre>";
  }
  void End(std::string& out) override { out += "</pre>\n</body>\n</html>\n"; }

 private:
  const Palette& palette_;
  std::string title_;
};

// What every thread reads and nobody changes while the lines are painted.
struct Job {
  const TEditStringList& lines;
  const PaintCodes& codes;
  std::vector<uint8_t> blankAlike;  // styleCount x styleCount
  size_t styleCount = 0;
  int tabWidth = 8;

  // Blanks look the same in any style with the same background and no line through or under
  // them, so they do not switch the style.
  bool SameBlank(int a, int b) const {
    return a >= 0 && a < static_cast<int>(styleCount) &&
           blankAlike[static_cast<size_t>(a) * styleCount + static_cast<size_t>(b)];
  }
};

// One thread's painter: a highlighter of its own (the scanning state lives in the object) and
// the palette that maps that highlighter's attributes to paint styles.
class LinePainter {
 public:
  explicit LinePainter(std::unique_ptr<TCustomHighlighter> h) : h_(std::move(h)), palette_(*h_) {}
  TCustomHighlighter& Highlighter() { return *h_; }
  void UseBytes(const ByteTable& bytes, bool utf8) {
    bytes_ = &bytes;
    utf8_ = utf8;
  }

  // Appends line i, scanned from the state the highlighter holds, and leaves the state at its
  // end there.
  void Line(const Job& job, int i, OutBuffer& out) {
    std::string_view raw = job.lines.LineView(i);
    std::string_view text = raw;
    if (raw.find('\t') != std::string_view::npos) {
      expanded_.clear();
      AppendExpandedTabs(raw, job.tabWidth, expanded_);
      text = expanded_;
    }
    const PaintCodes& codes = job.codes;
    const ByteTable& bytes = *bytes_;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
    const int start = codes.start;
    int current = start;
    size_t next = 0;  // the end of what has been painted
    if (bytes.Plain(text)) {
      // Every byte is written as it is (a tab as a blank): the text between two switches goes
      // out in one copy.
      const char* source = text.data();
      if (source == expanded_.data()) {
        blanks_.assign(expanded_);
        std::replace(blanks_.begin(), blanks_.end(), '\t', ' ');
        source = blanks_.data();
      }
      size_t pending = 0;  // the first byte not yet written
      auto copy = [&](size_t to, const Code& code) {
        char* o = out.Room(to - pending + Code::kBlock);
        std::memcpy(o, source + pending, to - pending);
        out.SetEnd(code.Put(o + (to - pending)));
        pending = to;
      };
      Scan(text, i, [&](size_t end, int style) {
        if (next >= end) return;
        if (style != current && !Blank(job, current, style, p, next, end)) {
          copy(next, codes.Switch(current, style));
          current = style;
        }
        next = end;
      });
      copy(text.size(), codes.lineEnds[static_cast<size_t>(current)]);
      return;
    }
    Scan(text, i, [&](size_t end, int style) {
      if (next >= end) return;
      if (style != current) {
        // A character's UTF-8 continuation bytes keep the style of its first byte.
        if (utf8_ && current != start) {
          size_t k = next;
          while (k < end && (p[k] & 0xC0) == 0x80) ++k;
          next = bytes.Write(out, text, next, k);
          if (next >= end) return;
        }
        if (!Blank(job, current, style, p, next, end)) {
          out.SetEnd(codes.Switch(current, style).Put(out.Room(Code::kBlock)));
          current = style;
        }
      }
      next = bytes.Write(out, text, next, end);
    });
    out.SetEnd(codes.lineEnds[static_cast<size_t>(current)].Put(out.Room(Code::kBlock)));
  }

 private:
  // Calls emit(token end, style) for each token of the line and then emit(size, 0) for the
  // rest of it. A line with tabs is scanned expanded, as the editor paints it; the state at
  // its end is the same either way.
  template <typename Emit>
  void Scan(std::string_view text, int i, const Emit& emit) {
    if (h_->Enabled()) {
      h_->StartLine(text, i);
      while (!h_->AtLineEnd()) {
        emit(static_cast<size_t>(h_->TokenStart()) + h_->TokenView().size(),
             palette_.IndexOf(h_->TokenAttribute()));
        h_->NextToken();
      }
    }
    emit(text.size(), 0);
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
  Palette palette_;
  const ByteTable* bytes_ = nullptr;
  bool utf8_ = true;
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
  OutBuffer out;
};

// Paints chunk.first .. chunk.last - 1 from the state the painter's highlighter holds.
void PaintChunk(LinePainter& p, const Job& job, Chunk& chunk) {
  TCustomHighlighter& h = p.Highlighter();
  chunk.out.Clear();
  chunk.states.clear();
  chunk.offsets.clear();
  chunk.assumed = h.LineEndState();
  for (int i = chunk.first; i < chunk.last; ++i) {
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

// The processors this process may run on.
int AvailableProcessors() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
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
  ParallelPaint(int threads, size_t slotBytes, const ByteTable& utf8Bytes,
                const ByteTable& latinBytes)
      : threads_(threads),
        ring_(threads + 4),
        slots_(std::make_unique<Slot[]>(static_cast<size_t>(ring_))),
        storage_(static_cast<size_t>(ring_), slotBytes),
        utf8Bytes_(utf8Bytes),
        latinBytes_(latinBytes),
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
  void WriteAll(LinePainter& fix, uint32_t state) {
    OutBuffer mended;
    for (int c = 0; c < chunks_; ++c) {
      Slot& s = slots_[static_cast<size_t>(c % ring_)];
      for (;;) {
        int e = events_.load();
        if (failed_.load()) std::rethrow_exception(error_);
        if (s.ready.load() == c) break;
        events_.wait(e);
      }
      const Chunk& chunk = s.chunk;
      if (chunk.assumed == state) {
        WriteOut(chunk.out.View());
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
        WriteOut(mended.View());
        if (i < chunk.last) {
          WriteOut(chunk.out.View().substr(chunk.offsets[static_cast<size_t>(i - chunk.first)]));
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
    p->UseBytes(utf8 ? utf8Bytes_ : latinBytes_, utf8);
    for (int c; !stop_.load() && (c = next_.fetch_add(1)) < chunks_;) {
      // The slot is free once the chunk painted into it before has been written.
      for (int w = written_.load(); w < c - ring_ + 1 && !stop_.load(); w = written_.load())
        written_.wait(w);
      if (stop_.load()) break;
      Slot& s = slots_[static_cast<size_t>(c % ring_)];
      try {
        s.chunk.first = starts_[static_cast<size_t>(c)];
        s.chunk.last = starts_[static_cast<size_t>(c) + 1];
        p->Highlighter().ResetState();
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
  const ByteTable& utf8Bytes_;
  const ByteTable& latinBytes_;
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

int RunHighlight(std::vector<std::string>& args) {
  std::string lang, format = "ansi";
  int jobs = 0;
  CommandLine cl;
  cl.AddLanguage(lang);
  cl.App().add_option("--format", format)->type_name("ansi|html");
  std::string jobsText;
  cl.App().add_option("--jobs", jobsText)->type_name("N");
  std::vector<std::string> files = cl.Parse(args);
  if (format != "ansi" && format != "html")
    UsageError("--format takes ansi or html, not \"" + format + "\"");
  if (cl.App().count("--jobs")) {
    char* end = nullptr;
    errno = 0;
    long n = std::strtol(jobsText.c_str(), &end, 10);
    if (jobsText.empty() || *end || errno || n < 1 || n > 1024)
      UsageError("--jobs takes a number of threads from 1 to 1024, not \"" + jobsText + "\"");
    jobs = static_cast<int>(n);
  }
  if (files.size() > 1) UsageError("only one FILE may be given");
  const std::string file = files.empty() ? "-" : files[0];
  std::string key = ResolveLanguage(lang, file);
  const bool html = format == "html";
  const ByteTable utf8Bytes(true, html), latinBytes(false, html);
  LinePainter main(MakeHighlighter(key, {}));
  TCustomHighlighter& h = main.Highlighter();

  // Chunks of about 32 KB of text (by the average line), smaller for a small file so that
  // every thread gets some; a slot's output buffer serves chunk after chunk, so that painting
  // needs little fresh memory. The threads of a large file start (and make their
  // highlighters) while it is read.
  const int threads = jobs > 0 ? jobs : AvailableProcessors();
  auto chunkBytesFor = [threads](size_t size) {
    return std::clamp<size_t>(size / (static_cast<size_t>(threads) * 4), size_t{8} << 10,
                              size_t{32} << 10);
  };
  auto workersFor = [&](size_t size) {
    // Below a quarter of a megabyte, starting threads costs more than it saves.
    if (jobs == 0 && size < (size_t{256} << 10)) return 1;
    return static_cast<int>(std::min<size_t>(
        static_cast<size_t>(threads), (size + chunkBytesFor(size) - 1) / chunkBytesFor(size)));
  };
  std::optional<ParallelPaint> parallel;
  auto startThreads = [&](size_t expected) {
    const int workers = workersFor(expected);
    if (workers < 2) return;
    // ANSI output runs to about four times the text; room for six keeps most chunks in place.
    parallel.emplace(workers, 6 * chunkBytesFor(expected), utf8Bytes, latinBytes);
    if (!parallel->Start([&] { return MakeHighlighter(key, {}); })) parallel.reset();
  };
  struct stat st;
  if (file != "-" && ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode))
    startThreads(static_cast<size_t>(st.st_size));

  TEditStringList lines;
  const size_t size = LoadInput(lines, file);
  if (!parallel && file == "-") startThreads(size);

  Palette palette(h);
  std::unique_ptr<Renderer> r;
  if (html) {
    size_t slash = file.find_last_of('/');
    r = std::make_unique<HtmlRenderer>(
        palette, file == "-" ? std::string("standard input")
                             : (slash == std::string::npos ? file : file.substr(slash + 1)));
  } else {
    r = std::make_unique<AnsiRenderer>(palette);
  }

  Job job{lines, r->Codes(), {}, palette.Styles().size(), lines.TabWidth()};
  const auto& styles = palette.Styles();
  const size_t n = styles.size();
  job.blankAlike.resize(n * n);
  auto marks = [](TFontStyles f) { return f.Contains(fsUnderline) || f.Contains(fsStrikeOut); };
  for (size_t a = 0; a < n; ++a)
    for (size_t b = 0; b < n; ++b)
      job.blankAlike[a * n + b] =
          styles[a].bg == styles[b].bg && !marks(styles[a].font) && !marks(styles[b].font);

  // The threads read the job and the lines: they are stopped before those go, whatever ends
  // the command (a failed write, say).
  struct StopThreads {
    std::optional<ParallelPaint>& threads;
    ~StopThreads() { threads.reset(); }
  } stopThreads{parallel};

  const int count = lines.LineCount();
  const int64_t perChunk =
      std::max<int64_t>(1, static_cast<int64_t>(static_cast<double>(count) *
                                                static_cast<double>(chunkBytesFor(size)) /
                                                static_cast<double>(std::max<size_t>(size, 1))));
  std::vector<int> starts;
  for (int64_t first = 0; first < count; first += perChunk)
    starts.push_back(static_cast<int>(first));
  if (starts.empty()) starts.push_back(0);
  starts.push_back(count);

  std::string out;
  r->Begin(out);
  WriteOut(out);
  out.clear();
  if (count > 0) h.ResetState();
  if (parallel) {
    parallel->Plan(job, starts);
    const bool utf8 = parallel->Utf8();
    main.UseBytes(utf8 ? utf8Bytes : latinBytes, utf8);
    parallel->WriteAll(main, h.LineEndState());
  } else {
    const bool utf8 = ChunkIsUtf8(lines, 0, count);
    main.UseBytes(utf8 ? utf8Bytes : latinBytes, utf8);
    Chunk chunk;
    for (size_t c = 0; c + 1 < starts.size(); ++c) {
      chunk.first = starts[c];
      chunk.last = starts[c + 1];
      PaintChunk(main, job, chunk);  // the state carries on from the chunk before
      WriteOut(chunk.out.View());
    }
  }
  r->End(out);
  WriteOut(out);
  // The document and the threads' buffers go back to the system with the process, at once,
  // instead of being taken apart piece by piece.
  EndProcess(kExitOk);
}

const bool gRegistered = RegisterCommand(
    {"highlight", "highlight [--lang KEY] [--format ansi|html] [--jobs N] [FILE|-]",
     "the file coloured as the editor paints it: 24-bit ANSI escapes or a standalone HTML page;\n"
     "      --jobs: threads to paint with (default: one per processor available)",
     RunHighlight});

}  // namespace

}  // namespace quill::cli
