#include "paint/TextWriters.h"

#include <cstdio>

namespace quill {

TByteTable::TByteTable(TTextEncoding enc, bool html) : html_(html) {
  const bool utf8 = enc == TTextEncoding::teUtf8;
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
    } else {
      // Windows-1252, written in UTF-8; the C1 controls its undefined bytes leave are shown
      // as the replacement character.
      char32_t cp = Windows1252ToUnicode(static_cast<unsigned char>(c));
      if (IsControl(cp)) cp = 0xFFFD;
      if (cp < 0x800) {
        r += static_cast<char>(0xC0 | (cp >> 6));
      } else {
        r += static_cast<char>(0xE0 | (cp >> 12));
        r += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      }
      r += static_cast<char>(0x80 | (cp & 0x3F));
    }
    kind_[c] = kind;
    std::memcpy(repl_[c].text, r.data(), r.size());
    repl_[c].size = static_cast<uint8_t>(r.size());
  }
}

namespace {

// "R;G;B" of a colour in decimal, after `prefix`: the codes tables are built for every pair of
// styles at start-up, where a formatted print per code would cost more than the rest.
std::string RgbCode(const char* prefix, TColor rgb) {
  std::string out = prefix;
  for (const unsigned v : {RedOf(rgb), GreenOf(rgb), BlueOf(rgb)}) {
    if (out.size() > std::char_traits<char>::length(prefix)) out += ';';
    if (v >= 100) out += static_cast<char>('0' + v / 100);
    if (v >= 10) out += static_cast<char>('0' + v / 10 % 10);
    out += static_cast<char>('0' + v % 10);
  }
  return out;
}

void AppendHex6(std::string& out, TColor rgb) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", RedOf(rgb), GreenOf(rgb), BlueOf(rgb));
  out += buf;
}

// " color: #RRGGBB; background: #RRGGBB;" and the font's declarations; a clNone colour is
// left to the browser.
void AppendDeclarations(std::string& out, const TPaintStyle& style) {
  if (style.fg != clNone) {
    out += " color: ";
    AppendHex6(out, style.fg);
    out += ";";
  }
  if (style.bg != clNone) {
    out += " background: ";
    AppendHex6(out, style.bg);
    out += ";";
  }
  if (style.font.Contains(fsBold)) out += " font-weight: bold;";
  if (style.font.Contains(fsItalic)) out += " font-style: italic;";
  bool u = style.font.Contains(fsUnderline), s = style.font.Contains(fsStrikeOut);
  if (u || s) {
    out += " text-decoration:";
    if (u) out += " underline";
    if (s) out += " line-through";
    out += ";";
  }
}

// The page's background and its text in style 0.
void AppendPageRules(std::string& out, const TPaintStyle& base, const std::string& body,
                     const std::string& pre) {
  out += body + " { margin: 0;";
  if (base.bg != clNone) {
    out += " background: ";
    AppendHex6(out, base.bg);
    out += ";";
  }
  out += " }\n" + pre +
         " { margin: 0; padding: 4px; font-family: \"Courier New\", \"Liberation Mono\", "
         "monospace; font-size: 13px;";
  AppendDeclarations(out, TPaintStyle{base.fg, base.bg, {}});
  out += " }\n";
}

// 24-bit ANSI: each change of style writes only the codes that differ.
class TAnsiWriter : public TTextWriter {
 public:
  explicit TAnsiWriter(const TPaintStyles& p)
      : styles_(p.Styles()), fallbackBg_(p.FallbackBackground()) {
    const int n = static_cast<int>(styles_.size());
    // Every line starts in style 0, which the page begins with and every line ends in: the
    // terminal keeps it from line to line, so a line starts with a partial change at most and
    // still paints the same whatever came before it.
    codes_.start = 0;
    codes_.styles = styles_.size();
    for (int from = 0; from <= n; ++from)
      for (int to = 0; to < n; ++to)
        codes_.switches.push_back(TPaintCode::Of(Transition(from, to)));
    for (int current = 0; current <= n; ++current) {
      // The rest of the row gets style 0's background, the fallback, as in the editor. A line
      // that ends in a style with that background and no line under or through it leaves the
      // style as it is for the next line (most often the same again: a comment goes on).
      const bool keep = current < n && styles_[static_cast<size_t>(current)].bg == fallbackBg_ &&
                        !styles_[static_cast<size_t>(current)].font.Contains(fsUnderline) &&
                        !styles_[static_cast<size_t>(current)].font.Contains(fsStrikeOut);
      codes_.lineEnds.push_back(TPaintCode::Of(
          (keep ? std::string() : Transition(current == n ? kReset : current, 0)) + "\x1b[K\n"));
      codes_.afterLine.push_back(keep ? current : 0);
    }
  }
  void Begin(std::string& out) override { out += Transition(kReset, 0); }
  void End(std::string& out) override { out += "\x1b[0m"; }

 private:
  static constexpr int kReset = -1;  // the terminal's own state, before the page
  static std::string BgCode(TColor bg, bool alone) {
    if (bg == clNone) return alone ? "\x1b[49m" : "49";  // the terminal's own
    return alone ? RgbCode("\x1b[48;2;", bg) + "m" : RgbCode("48;2;", bg);
  }
  std::string Transition(int from, int to) const {
    const TPaintStyle& b = styles_[static_cast<size_t>(to)];
    bool fromStart = from == kReset || from == static_cast<int>(styles_.size());
    TPaintStyle a =
        fromStart ? TPaintStyle{clNone, clNone, {}} : styles_[static_cast<size_t>(from)];
    // The codes joined by ';' as they come, in one string.
    std::string e = "\x1b[";
    const size_t opening = e.size();
    auto add = [&](std::string_view code) {
      if (e.size() > opening) e += ';';
      e += code;
    };
    if (fromStart) add("0");
    struct Flag {
      TFontStyle s;
      const char* on;
      const char* off;
    };
    for (const Flag& f : {Flag{fsBold, "1", "22"}, Flag{fsItalic, "3", "23"},
                          Flag{fsUnderline, "4", "24"}, Flag{fsStrikeOut, "9", "29"}}) {
      bool had = a.font.Contains(f.s), has = b.font.Contains(f.s);
      if (had && !has) add(f.off);
      if (!had && has) add(f.on);
    }
    if (fromStart && b.fg == clNone) {
      // The reset leaves the terminal's own foreground.
    } else if (b.fg == clNone && a.fg != b.fg) {
      add("39");
    } else if (fromStart || a.fg != b.fg) {
      add(RgbCode("38;2;", b.fg));
    }
    if (fromStart ? b.bg != clNone : a.bg != b.bg) add(BgCode(b.bg, false));
    if (e.size() == opening) return {};
    return e + "m";
  }

  std::vector<TPaintStyle> styles_;
  TColor fallbackBg_;
};

// Mark-up: one span per styled run; style 0 (no attribute) is plain text.
class THtmlWriter : public TTextWriter {
 public:
  THtmlWriter(const TPaintStyles& p, std::string title, THtmlOptions options)
      : palette_(p), title_(std::move(title)), options_(std::move(options)) {
    const size_t n = palette_.Styles().size();
    if (options_.classes && options_.classNames.size() != n)
      throw std::invalid_argument("HTML classes: one name per style is needed");
    codes_.start = 0;
    codes_.styles = n;
    for (size_t from = 0; from <= n; ++from) {
      for (size_t to = 0; to < n; ++to) {
        std::string s = from != 0 ? "</span>" : "";
        if (to != 0 && options_.classes)
          s += "<span class=\"" + options_.classNames[to] + "\">";
        else if (to != 0)
          s += "<span class=\"s" + std::to_string(to) + "\">";
        codes_.switches.push_back(TPaintCode::Of(s));
      }
      codes_.lineEnds.push_back(TPaintCode::Of(from != 0 ? "</span>\n" : "\n"));
    }
  }
  void Begin(std::string& out) override {
    out += "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>";
    AppendHtmlText(out, title_);
    out += "</title>\n";
    if (options_.classes) {
      if (!options_.stylesheet.empty()) {
        out += "<link rel=\"stylesheet\" href=\"";
        AppendHtmlText(out, options_.stylesheet);
        out += "\">\n";
      } else {
        out += "<style>\n";
        AppendHtmlClassRules(out, palette_, options_.classNames, options_.scope);
        if (options_.lineNumbers) AppendHtmlLineNumberRules(out, options_.lineNumberColor);
        out += "</style>\n";
      }
      out += "</head>\n<body class=\"" + options_.scope + "\">\n<pre class=\"" + options_.scope +
             "\">";
      return;
    }
    out += "<style>\n";
    AppendPageRules(out, palette_.Styles()[0], "body", "pre");
    const auto& styles = palette_.Styles();
    for (size_t i = 1; i < styles.size(); ++i) {
      out += ".s" + std::to_string(i) + " {";
      AppendDeclarations(out, styles[i]);
      out += " }\n";
    }
    if (options_.lineNumbers) AppendHtmlLineNumberRules(out, options_.lineNumberColor);
    out += "</style>\n</head>\n<body>\n<pre>";
  }
  void End(std::string& out) override { out += "</pre>\n</body>\n</html>\n"; }

 private:
  const TPaintStyles& palette_;
  std::string title_;
  THtmlOptions options_;
};
}  // namespace

void AppendHtmlText(std::string& out, std::string_view text) {
  TOutBuffer buffer;
  TByteTable(IsValidUtf8(text) ? TTextEncoding::teUtf8 : TTextEncoding::teWindows1252, true)
      .Write(buffer, text, 0, text.size());
  out += buffer.View();
}

std::unique_ptr<TTextWriter> MakeAnsiWriter(const TPaintStyles& styles) {
  return std::make_unique<TAnsiWriter>(styles);
}

std::unique_ptr<TTextWriter> MakeHtmlWriter(const TPaintStyles& styles, std::string title) {
  return std::make_unique<THtmlWriter>(styles, std::move(title), THtmlOptions{});
}

std::unique_ptr<TTextWriter> MakeHtmlWriter(const TPaintStyles& styles, std::string title,
                                            THtmlOptions options) {
  return std::make_unique<THtmlWriter>(styles, std::move(title), std::move(options));
}

std::string HtmlClassOf(std::string_view name) {
  std::string out = "qp";
  bool gap = true;
  for (char c : name) {
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!alnum) {
      gap = true;
      continue;
    }
    if (gap) out += '-';
    gap = false;
    out += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return out;
}

std::vector<std::string> HtmlClassesOf(const TCustomHighlighter& h) {
  std::vector<std::string> out{std::string()};
  for (int i = 0; i < h.AttributeCount(); ++i) out.push_back(HtmlClassOf(h.AttributeAt(i)->Name()));
  return out;
}

void AppendHtmlClassRules(std::string& out, const TPaintStyles& styles,
                          const std::vector<std::string>& classNames, const std::string& scope) {
  AppendPageRules(out, styles.Styles()[0], "body." + scope, "pre." + scope);
  for (size_t i = 1; i < styles.Styles().size() && i < classNames.size(); ++i) {
    out += "." + scope + " ." + classNames[i] + " {";
    AppendDeclarations(out, styles.Styles()[i]);
    out += " }\n";
  }
}

void AppendHtmlLineNumberRules(std::string& out, TColor color) {
  // Generated content is not part of the text: selecting and copying the code leaves the
  // numbers out.
  out += ".qp-line-number { user-select: none; -webkit-user-select: none;";
  AppendDeclarations(out, TPaintStyle{color, clNone, {}});
  out += " }\n.qp-line-number::before { content: attr(data-n) \" \"; }\n";
}

TLineNumbers::TLineNumbers(bool html, const TPaintStyles& styles, TColor color, int lineCount) {
  for (int n = lineCount; n >= 10; n /= 10) ++width_;
  html_ = html;
  if (html) {
    before_ = TPaintCode::Of("<span class=\"qp-line-number\" data-n=\"");
    after_ = TPaintCode::Of("\"></span>");
    return;
  }
  std::string codes = "\x1b[0";
  char buf[48];
  if (color != clNone) {
    std::snprintf(buf, sizeof buf, ";38;2;%u;%u;%u", RedOf(color), GreenOf(color), BlueOf(color));
    codes += buf;
  }
  const TColor bg = styles.FallbackBackground();
  if (bg != clNone) {
    std::snprintf(buf, sizeof buf, ";48;2;%u;%u;%u", RedOf(bg), GreenOf(bg), BlueOf(bg));
    codes += buf;
  }
  before_ = TPaintCode::Of(codes + "m");
  after_ = TPaintCode::Of(" \x1b[0m");
}

}  // namespace quill
