// highlight: the file coloured exactly as the editor paints it, for a terminal (24-bit ANSI
// escape codes) or as a standalone HTML page.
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
      attrs_.push_back(a);
      TColor fg = a->Foreground() == clNone ? kEditorFontColor : a->Foreground();
      TColor bg = a->Background() == clNone ? fallbackBg : a->Background();
      styles_.push_back({ColorToRGB(fg), ColorToRGB(bg), a->Style()});
    }
  }
  int IndexOf(const THighlighterAttributes* a) {
    if (!a) return 0;
    if (a == lastAttr_) return lastIndex_;
    for (size_t i = 0; i < attrs_.size(); ++i) {
      if (attrs_[i] == a) {
        lastAttr_ = a;
        lastIndex_ = static_cast<int>(i) + 1;
        return lastIndex_;
      }
    }
    return 0;
  }
  const std::vector<Style>& Styles() const { return styles_; }
  TColor FallbackBackground() const { return fallbackBg_; }

 private:
  std::vector<const THighlighterAttributes*> attrs_;
  std::vector<Style> styles_;
  TColor fallbackBg_;
  const THighlighterAttributes* lastAttr_ = nullptr;
  int lastIndex_ = 0;
};

// Appends one byte of text for display: tabs (already expanded to runs) become blanks,
// control characters become their visible pictures so that a file can never drive the
// terminal, and other bytes are UTF-8 (passed through) or Latin-1 (encoded).
inline void AppendDisplayByte(std::string& out, unsigned char c, bool utf8) {
  if (c == '\t') {
    out += ' ';
  } else if (c < 0x20) {
    out += "\xE2\x90";  // U+2400 + c: the control pictures
    out += static_cast<char>(0x80 + c);
  } else if (c == 0x7F) {
    out += "\xE2\x90\xA1";  // U+2421
  } else if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (utf8) {
    out += static_cast<char>(c);
  } else if (c < 0xA0) {
    out += "\xEF\xBF\xBD";  // C1 controls are shown as the replacement character
  } else {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// C1 controls encoded as UTF-8 (C2 80 .. C2 9F) are made harmless the same way.
inline bool IsUtf8C1(std::string_view s, size_t i) {
  return static_cast<unsigned char>(s[i]) == 0xC2 && i + 1 < s.size() &&
         static_cast<unsigned char>(s[i + 1]) >= 0x80 &&
         static_cast<unsigned char>(s[i + 1]) <= 0x9F;
}

class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual void Begin(std::string& out) = 0;
  virtual void Switch(std::string& out, int style) = 0;
  virtual void EndLine(std::string& out) = 0;
  virtual void End(std::string& out) = 0;
  virtual void Escape(std::string& out, unsigned char c, bool utf8) {
    AppendDisplayByte(out, c, utf8);
  }
};

void AppendHex6(std::string& out, TColor rgb) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", RedOf(rgb), GreenOf(rgb), BlueOf(rgb));
  out += buf;
}

class AnsiRenderer : public Renderer {
 public:
  explicit AnsiRenderer(const Palette& p) {
    for (const auto& s : p.Styles()) {
      std::string e = "\x1b[0";
      if (s.font.Contains(fsBold)) e += ";1";
      if (s.font.Contains(fsItalic)) e += ";3";
      if (s.font.Contains(fsUnderline)) e += ";4";
      if (s.font.Contains(fsStrikeOut)) e += ";9";
      char buf[64];
      std::snprintf(buf, sizeof buf, ";38;2;%u;%u;%u;48;2;%u;%u;%um", RedOf(s.fg), GreenOf(s.fg),
                    BlueOf(s.fg), RedOf(s.bg), GreenOf(s.bg), BlueOf(s.bg));
      e += buf;
      escapes_.push_back(e);
    }
    TColor bg = p.FallbackBackground();
    char buf[48];
    std::snprintf(buf, sizeof buf, "\x1b[0;48;2;%u;%u;%um\x1b[K\x1b[0m\n", RedOf(bg), GreenOf(bg),
                  BlueOf(bg));
    lineEnd_ = buf;
  }
  void Begin(std::string&) override {}
  void Switch(std::string& out, int style) override { out += escapes_[style]; }
  void EndLine(std::string& out) override { out += lineEnd_; }
  void End(std::string&) override {}

 private:
  std::vector<std::string> escapes_;
  std::string lineEnd_;
};

class HtmlRenderer : public Renderer {
 public:
  HtmlRenderer(const Palette& p, std::string title) : palette_(p), title_(std::move(title)) {}
  void Begin(std::string& out) override {
    const Style& base = palette_.Styles()[0];
    out += "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>";
    for (unsigned char c : title_) Escape(out, c, true);
    out += "</title>\n<style>\nbody { margin: 0; background: ";
    AppendHex6(out, base.bg);
    out += "; }\npre { margin: 0; padding: 4px; font-family: \"Courier New\", \"Liberation Mono\", "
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
  void Switch(std::string& out, int style) override {
    if (open_) out += "</span>";
    open_ = style != 0;
    if (open_) out += "<span class=\"s" + std::to_string(style) + "\">";
  }
  void EndLine(std::string& out) override {
    if (open_) out += "</span>";
    open_ = false;
    out += '\n';
  }
  void End(std::string& out) override { out += "</pre>\n</body>\n</html>\n"; }
  void Escape(std::string& out, unsigned char c, bool utf8) override {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      default: AppendDisplayByte(out, c, utf8);
    }
  }

 private:
  const Palette& palette_;
  std::string title_;
  bool open_ = false;
};

void ExpandInto(std::string& out, std::string_view line, int tabWidth) {
  out.clear();
  for (char c : line) {
    if (c == '\t') {
      size_t n = tabWidth <= 1 ? 1 : tabWidth - out.size() % tabWidth;
      out.append(n, tabWidth <= 1 ? ' ' : '\t');
    } else {
      out += c;
    }
  }
}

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
  ScanDocument(lines, *h);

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
  const int tabWidth = lines.TabWidth();
  for (int i = 0; i < lines.LineCount(); ++i) {
    std::string_view raw = lines.LineView(i);
    std::string_view text = raw;
    if (raw.find('\t') != std::string_view::npos) {
      ExpandInto(expanded, raw, tabWidth);
      text = expanded;
    }
    int current = -1;
    size_t next = 0;  // the next byte of `text` to write
    auto emit = [&](size_t end, int style) {
      for (; next < end; ++next) {
        unsigned char c = static_cast<unsigned char>(text[next]);
        // In UTF-8 a character's continuation bytes keep the style of its first byte.
        if (style != current && !(utf8 && (c & 0xC0) == 0x80)) {
          r->Switch(out, style);
          current = style;
        }
        if (utf8 && IsUtf8C1(text, next)) {
          out += "\xEF\xBF\xBD";
          ++next;
          continue;
        }
        r->Escape(out, c, utf8);
      }
    };
    if (h->Enabled()) {
      h->RestoreState(lines.GetLineState(i));
      h->StartLine(text, i);
      while (!h->AtLineEnd()) {
        emit(static_cast<size_t>(h->TokenStart()) + h->TokenView().size(),
             palette.IndexOf(h->TokenAttribute()));
        h->NextToken();
      }
    }
    emit(text.size(), 0);
    r->EndLine(out);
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
