// highlight: the file coloured exactly as the editor paints it, for a terminal (24-bit ANSI
// escape codes) or as a standalone HTML page.
#include <array>
#include <cstdio>
#include <string>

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

// How each byte of text is written: most bytes as they are, tabs (already expanded to runs)
// as blanks, control characters as their visible pictures so that a file can never drive the
// terminal, bytes of a non-UTF-8 file as Latin-1, and in HTML the mark-up characters escaped.
class ByteTable {
 public:
  ByteTable(bool utf8, bool html) {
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
      repl_[c] = r;
    }
  }
  // Writes text[next, end) and returns the position after what it wrote, which is past `end`
  // when a two-byte C1 control straddles it.
  size_t Write(std::string& out, std::string_view text, size_t next, size_t end) const {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
    while (next < end) {
      size_t run = next;
      while (next < end && kind_[p[next]] == kCopy) ++next;
      out.append(text.data() + run, next - run);
      if (next >= end) break;
      unsigned char c = p[next];
      if (kind_[c] == kReplace) {
        out += repl_[c];
        ++next;
      } else if (next + 1 < text.size() && p[next + 1] >= 0x80 && p[next + 1] <= 0x9F) {
        out += "\xEF\xBF\xBD";  // a C1 control written in UTF-8
        next += 2;
      } else {
        out += static_cast<char>(c);
        ++next;
      }
    }
    return next;
  }

 private:
  static constexpr uint8_t kCopy = 0, kReplace = 1, kC2 = 2;
  std::array<uint8_t, 256> kind_{};
  std::array<std::string, 256> repl_;
};

// Switches between paint styles. Style indexes are the palette's; Start() is the state at the
// beginning of a line (the terminal's own colours, or no open element).
class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual void Begin(std::string& out) = 0;
  virtual void Switch(std::string& out, int from, int to) = 0;
  virtual void EndLine(std::string& out, int current) = 0;
  virtual void End(std::string& out) = 0;
  virtual int Start() const = 0;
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
    trans_.resize(static_cast<size_t>((n + 1) * n));
    for (int from = 0; from <= n; ++from)
      for (int to = 0; to < n; ++to) trans_[Index(from, to)] = Transition(from, to);
  }
  void Begin(std::string&) override {}
  int Start() const override { return static_cast<int>(styles_.size()); }
  void Switch(std::string& out, int from, int to) override { out += trans_[Index(from, to)]; }
  void EndLine(std::string& out, int current) override {
    // The rest of the row gets the fallback background, as in the editor.
    if (current == Start() || styles_[current].bg != fallbackBg_) out += BgCode(fallbackBg_, true);
    out += "\x1b[K\x1b[0m\n";
  }
  void End(std::string&) override {}

 private:
  size_t Index(int from, int to) const {
    return static_cast<size_t>(from) * styles_.size() + static_cast<size_t>(to);
  }
  static std::string BgCode(TColor bg, bool alone) {
    char buf[32];
    std::snprintf(buf, sizeof buf, alone ? "\x1b[48;2;%u;%u;%um" : "48;2;%u;%u;%u", RedOf(bg),
                  GreenOf(bg), BlueOf(bg));
    return buf;
  }
  std::string Transition(int from, int to) const {
    const Style& b = styles_[static_cast<size_t>(to)];
    std::vector<std::string> codes;
    bool fromStart = from == Start();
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
  std::vector<std::string> trans_;
};

class HtmlRenderer : public Renderer {
 public:
  HtmlRenderer(const Palette& p, std::string title) : palette_(p), title_(std::move(title)) {}
  void Begin(std::string& out) override {
    const Style& base = palette_.Styles()[0];
    out += "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>";
    ByteTable(true, true).Write(out, title_, 0, title_.size());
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
    for (size_t i = 0; i < styles.size(); ++i)
      open_.push_back(i == 0 ? std::string() : "<span class=\"s" + std::to_string(i) + "\">");
  }
  int Start() const override { return 0; }
  void Switch(std::string& out, int from, int to) override {
    if (from != 0) out += "</span>";
    out += open_[static_cast<size_t>(to)];
  }
  void EndLine(std::string& out, int current) override {
    if (current != 0) out += "</span>";
    out += '\n';
  }
  void End(std::string& out) override { out += "</pre>\n</body>\n</html>\n"; }

 private:
  const Palette& palette_;
  std::string title_;
  std::vector<std::string> open_;
};

int RunHighlight(std::vector<std::string>& args) {
  std::string file, lang, format = "ansi";
  bool haveFile = false;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string v;
    if (TakeOption(args, i, "--lang", v)) {
      lang = v;
    } else if (TakeOption(args, i, "--format", v)) {
      if (v != "ansi" && v != "html") UsageError("--format takes ansi or html, not \"" + v + "\"");
      format = v;
    } else if (args[i] != "-" && args[i].size() > 1 && args[i][0] == '-') {
      UsageError("unknown option \"" + args[i] + "\"");
    } else if (haveFile) {
      UsageError("only one FILE may be given");
    } else {
      file = args[i];
      haveFile = true;
    }
  }
  if (!haveFile) file = "-";
  std::string key = ResolveLanguage(lang, file);
  auto h = MakeHighlighter(key, {});
  TEditStringList lines;
  LoadInput(lines, file);

  bool utf8 = true;
  for (int i = 0; i < lines.LineCount() && utf8; ++i) utf8 = IsValidUtf8(lines.LineView(i));

  Palette palette(*h);
  std::unique_ptr<Renderer> r;
  if (format == "html") {
    size_t slash = file.find_last_of('/');
    r = std::make_unique<HtmlRenderer>(
        palette, file == "-" ? std::string("standard input")
                             : (slash == std::string::npos ? file : file.substr(slash + 1)));
  } else {
    r = std::make_unique<AnsiRenderer>(palette);
  }

  std::string out, expanded;
  out.reserve(1 << 21);
  r->Begin(out);
  ByteTable bytes(utf8, format == "html");
  const auto& styles = palette.Styles();
  const int tabWidth = lines.TabWidth();
  // Blanks look the same in any style with the same background and no line through or under
  // them, so they do not switch the style.
  const size_t n = styles.size();
  std::vector<uint8_t> blankAlike(n * n);
  for (size_t a = 0; a < n; ++a) {
    for (size_t b = 0; b < n; ++b) {
      auto marks = [](TFontStyles f) { return f.Contains(fsUnderline) || f.Contains(fsStrikeOut); };
      blankAlike[a * n + b] =
          styles[a].bg == styles[b].bg && !marks(styles[a].font) && !marks(styles[b].font);
    }
  }
  auto sameBlank = [&](int a, int b) {
    return a >= 0 && a < static_cast<int>(n) && blankAlike[static_cast<size_t>(a) * n + b];
  };
  if (lines.LineCount() > 0) h->ResetState();
  for (int i = 0; i < lines.LineCount(); ++i) {
    std::string_view raw = lines.LineView(i);
    std::string_view text = raw;
    if (raw.find('\t') != std::string_view::npos) {
      expanded.clear();
      AppendExpandedTabs(raw, tabWidth, expanded);
      text = expanded;
    }
    int current = r->Start();
    size_t next = 0;  // the next byte of `text` to write
    auto emit = [&](size_t end, int style) {
      if (next >= end) return;
      if (style != current) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
        // A character's UTF-8 continuation bytes keep the style of its first byte.
        if (utf8 && current != r->Start()) {
          size_t k = next;
          while (k < end && (p[k] & 0xC0) == 0x80) ++k;
          next = bytes.Write(out, text, next, k);
          if (next >= end) return;
        }
        bool keep = sameBlank(current, style);
        for (size_t k = next; k < end && keep; ++k) keep = p[k] == ' ' || p[k] == '\t';
        if (!keep) {
          r->Switch(out, current, style);
          current = style;
        }
      }
      next = bytes.Write(out, text, next, end);
    };
    // One pass: the highlighter carries its state from line to line as the editor's full
    // scan does, and a line with tabs is scanned expanded, as the editor paints it; the state
    // at its end is the same either way.
    if (h->Enabled()) {
      h->StartLine(text, i);
      while (!h->AtLineEnd()) {
        emit(static_cast<size_t>(h->TokenStart()) + h->TokenView().size(),
             palette.IndexOf(h->TokenAttribute()));
        h->NextToken();
      }
    }
    emit(text.size(), 0);
    r->EndLine(out, current);
    if (out.size() > (1 << 20)) {
      WriteOut(out);
      out.clear();
    }
  }
  r->End(out);
  WriteOut(out);
  return kExitOk;
}

const bool gRegistered = RegisterCommand(
    {"highlight", "highlight [--lang KEY] [--format ansi|html] [FILE|-]",
     "the file coloured as the editor paints it: 24-bit ANSI escapes or a standalone HTML page",
     RunHighlight});

}  // namespace

}  // namespace quill::cli
