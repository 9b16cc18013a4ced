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

void AppendHex6(std::string& out, TColor rgb) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", RedOf(rgb), GreenOf(rgb), BlueOf(rgb));
  out += buf;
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
    char buf[32];
    std::snprintf(buf, sizeof buf, alone ? "\x1b[48;2;%u;%u;%um" : "48;2;%u;%u;%u", RedOf(bg),
                  GreenOf(bg), BlueOf(bg));
    return buf;
  }
  std::string Transition(int from, int to) const {
    const TPaintStyle& b = styles_[static_cast<size_t>(to)];
    std::vector<std::string> codes;
    bool fromStart = from == kReset || from == static_cast<int>(styles_.size());
    TPaintStyle a =
        fromStart ? TPaintStyle{clNone, clNone, {}} : styles_[static_cast<size_t>(from)];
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

  std::vector<TPaintStyle> styles_;
  TColor fallbackBg_;
};

// Mark-up: one span per styled run; style 0 (no attribute) is plain text.
class THtmlWriter : public TTextWriter {
 public:
  THtmlWriter(const TPaintStyles& p, std::string title) : palette_(p), title_(std::move(title)) {
    const size_t n = palette_.Styles().size();
    codes_.start = 0;
    codes_.styles = n;
    for (size_t from = 0; from <= n; ++from) {
      for (size_t to = 0; to < n; ++to) {
        std::string s = from != 0 ? "</span>" : "";
        if (to != 0) s += "<span class=\"s" + std::to_string(to) + "\">";
        codes_.switches.push_back(TPaintCode::Of(s));
      }
      codes_.lineEnds.push_back(TPaintCode::Of(from != 0 ? "</span>\n" : "\n"));
    }
  }
  void Begin(std::string& out) override {
    const TPaintStyle& base = palette_.Styles()[0];
    out += "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>";
    TOutBuffer title;
    // A file name that is not UTF-8 is shown the way such a file's text is.
    TByteTable(IsValidUtf8(title_) ? TTextEncoding::teUtf8 : TTextEncoding::teWindows1252, true)
        .Write(title, title_, 0, title_.size());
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
  const TPaintStyles& palette_;
  std::string title_;
};
}  // namespace

std::unique_ptr<TTextWriter> MakeAnsiWriter(const TPaintStyles& styles) {
  return std::make_unique<TAnsiWriter>(styles);
}

std::unique_ptr<TTextWriter> MakeHtmlWriter(const TPaintStyles& styles, std::string title) {
  return std::make_unique<THtmlWriter>(styles, std::move(title));
}

}  // namespace quill
