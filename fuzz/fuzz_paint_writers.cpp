// Property fuzzer of the ANSI and HTML writers and the threaded painter.
//
// Input: the first byte picks the language and the format painted with threads, the second the
// number of threads (2 to 4), the tab width, how far the document goes past the size that gives
// every thread chunks of its own, and whether a last line that is not UTF-8 is added; the rest is
// the text, cut by the file loader and repeated up to that size (so that the cuts between chunks
// fall inside comments, strings and embedded sections).
//
// The document is painted in both formats with one thread, and in one of them with several,
// from states the painter finds itself and from states stored by a full scan, and once more
// from valid states stored on the wrong lines; and as a file read in chunks (of 64 bytes to
// 8 KB, by the first byte) by those threads: every painting from the same states gives the
// same bytes, and the stored states of a full scan give what the painter finds itself; and:
//   ANSI  no control byte but the line feed and the ESC of a CSI code of the writer's own
//         (digits and ';', ending in 'm' or 'K'); the text between the codes is UTF-8
//         without C1 controls, one line feed per line.
//   HTML  every '<' opens a tag and every '&' an entity (in the body only span tags); the text
//         of the body, tags dropped and entities decoded, is the ANSI text.
//
// Build: see fuzz_highlighters.cpp (target fuzz_paint_writers).
// Run:   build-fuzz/fuzz/fuzz_paint_writers -max_len=4096 fuzz/corpus/paint_writers
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "highlight/LineStateScan.h"
#include "highlight/languages/HighlighterSet.h"
#include "paint/ThreadedPainter.h"
#include "text/EditStringList.h"

namespace {

[[noreturn]] void Fail(const char* what, std::string_view out, size_t at) {
  const size_t from = at > 40 ? at - 40 : 0;
  std::fprintf(stderr, "%s at byte %zu of %zu; around it:\n", what, at, out.size());
  for (size_t i = from; i < out.size() && i < at + 40; ++i) {
    unsigned char c = static_cast<unsigned char>(out[i]);
    if (c >= 0x20 && c < 0x7F)
      std::fputc(c, stderr);
    else
      std::fprintf(stderr, "\\x%02X", c);
  }
  std::fputc('\n', stderr);
  std::abort();
}

std::string Paint(const quill::TEditStringList& lines, const std::string& key,
                  quill::TPaintFormat format, int threads, quill::TStartStates states, size_t bytes,
                  const std::string& title) {
  std::string out;
  quill::TThreadedPainter painter(
      format, [&key] { return quill::CreateHighlighterByKey(key); }, threads, title);
  painter.Paint(lines, bytes, states, [&](std::string_view s) { out.append(s); });
  return out;
}

// Aborts, showing where they part, unless `got` is `want`.
void ExpectSame(const std::string& got, const std::string& want, const char* what) {
  if (got == want) return;
  size_t at = 0;
  while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
  std::fprintf(stderr, "(%zu bytes against %zu)\n", got.size(), want.size());
  Fail(what, got, at);
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The text of ANSI output with the writer's codes taken out; aborts on any other control.
std::string AnsiText(std::string_view out) {
  std::string text;
  for (size_t i = 0; i < out.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(out[i]);
    if (c == 0x1B) {
      size_t j = i + 1;
      if (j >= out.size() || out[j] != '[') Fail("ESC that starts no CSI code", out, i);
      for (++j; j < out.size() && (IsDigit(out[j]) || out[j] == ';'); ++j) {
      }
      if (j >= out.size() || (out[j] != 'm' && out[j] != 'K'))
        Fail("CSI code that is neither SGR nor erase-in-line", out, i);
      i = j;
    } else if ((c < 0x20 && c != '\n') || c == 0x7F) {
      Fail("raw control byte in ANSI output", out, i);
    } else {
      text += static_cast<char>(c);
    }
  }
  return text;
}

// Checks that `text` is UTF-8 with no C1 control (U+0080..U+009F), which a terminal may obey.
void CheckShownText(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    size_t n = c < 0x80             ? 1
               : (c & 0xE0) == 0xC0 ? 2
               : (c & 0xF0) == 0xE0 ? 3
               : (c & 0xF8) == 0xF0 ? 4
                                    : 0;
    if (n == 0 || i + n > text.size()) Fail("shown text is not UTF-8", text, i);
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
        Fail("shown text is not UTF-8", text, i);
    if (c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0)
      Fail("C1 control in shown text", text, i);
    i += n;
  }
}

bool StartsWith(std::string_view s, size_t at, std::string_view p) {
  return s.substr(at, p.size()) == p;
}

// The entity at out[i] ('&'): its length and the byte it stands for, or 0.
size_t Entity(std::string_view out, size_t i, char& decoded) {
  static const struct {
    std::string_view name;
    char c;
  } kEntities[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}};
  for (const auto& e : kEntities)
    if (StartsWith(out, i, e.name)) {
      decoded = e.c;
      return e.name.size();
    }
  return 0;
}

// The text of the HTML page's body with the mark-up taken out; aborts on a '<' or '&' that
// is not the writer's own.
std::string HtmlText(std::string_view out) {
  const size_t pre = out.find("<pre>");
  const size_t end = out.rfind("</pre>");
  if (pre == std::string_view::npos || end == std::string_view::npos || end < pre)
    Fail("HTML page without its <pre> body", out, 0);
  const size_t body = pre + 5;
  // The title: the text escaped, so nothing in it opens a tag or an entity.
  const size_t t0 = out.find("<title>"), t1 = out.rfind("</title>", pre);
  if (t0 == std::string_view::npos || t1 == std::string_view::npos || t1 < t0 + 7)
    Fail("HTML page without its title", out, 0);
  for (size_t i = t0 + 7; i < t1; ++i) {
    char d;
    if (out[i] == '<' || out[i] == '>') Fail("raw '<' or '>' in the title", out, i);
    if (out[i] == '&' && !Entity(out, i, d)) Fail("raw '&' in the title", out, i);
  }
  // The rest of the head and the tail: whole tags, and entities only.
  for (size_t i = 0; i < out.size(); ++i) {
    if (i == t0 + 7) i = t1;
    if (i == body) i = end;
    if (out[i] == '<') {
      size_t j = i + 1;
      bool quoted = false;
      for (; j < out.size() && (quoted || out[j] != '>'); ++j) {
        if (out[j] == '"') quoted = !quoted;
        if (out[j] == '<' || out[j] == '&') Fail("'<' or '&' inside a tag", out, j);
      }
      if (j >= out.size()) Fail("unclosed tag", out, i);
      i = j;
    } else if (out[i] == '&') {
      char d;
      if (!Entity(out, i, d)) Fail("raw '&' outside the body", out, i);
    }
  }
  std::string text;
  for (size_t i = body; i < end; ++i) {
    const char c = out[i];
    if (c == '<') {
      if (StartsWith(out, i, "</span>")) {
        i += 6;
        continue;
      }
      if (!StartsWith(out, i, "<span class=\"")) Fail("'<' that starts no span tag", out, i);
      size_t j = i + 13;
      while (j < end && out[j] != '"' && out[j] != '<' && out[j] != '&' && out[j] != '>') ++j;
      if (j == i + 13 || !StartsWith(out, j, "\">")) Fail("malformed span tag", out, i);
      i = j + 1;
    } else if (c == '&') {
      char d;
      size_t n = Entity(out, i, d);
      if (!n) Fail("raw '&' in HTML body", out, i);
      text += d;
      i += n - 1;
    } else if (c == '>' || c == '"') {
      Fail("raw '>' or '\"' in HTML body", out, i);
    } else {
      text += c;
    }
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static const std::vector<std::string>& keys = quill::LanguageKeys();
  const std::string& key = keys[data[0] % keys.size()];
  const uint8_t opts = data[1];
  const int threads = 2 + opts % 3;
  const int tabWidth = 1 << ((opts >> 2) & 3);  // 1, 2, 4 or 8
  // Just past what gives every thread a chunk of its own (chunks are 8 KB at least).
  const size_t target = static_cast<size_t>(threads) * (size_t{8} << 10) +
                        (static_cast<size_t>((opts >> 4) & 7) << 10);
  const bool oddLastLine = opts & 0x80;

  const std::string_view text(reinterpret_cast<const char*>(data) + 2, size - 2);
  std::string doc;
  if (!text.empty()) {
    while (doc.size() < target) {
      doc.append(text);
      // Each copy starts on a line of its own.
      doc += '\n';
    }
  }
  if (oddLastLine) doc += "\xFF end\n";
  const std::string title(text.substr(0, std::min<size_t>(text.size(), 24)));

  quill::TEditStringList lines;
  lines.SetTabWidth(tabWidth);
  lines.LoadBuffer(doc);
  const size_t bytes = doc.size();

  using quill::TPaintFormat;
  using quill::TStartStates;
  const std::string ansi =
      Paint(lines, key, TPaintFormat::pfAnsi, 1, TStartStates::ssUnknown, bytes, title);
  const std::string html =
      Paint(lines, key, TPaintFormat::pfHtml, 1, TStartStates::ssUnknown, bytes, title);
  const std::string shown = AnsiText(ansi);
  CheckShownText(shown);
  size_t breaks = 0;
  for (char c : shown) breaks += c == '\n';
  const int n = lines.LineCount();
  if (breaks != static_cast<size_t>(n)) Fail("not one line feed per line", shown, 0);
  ExpectSame(HtmlText(html), shown, "HTML text differs from ANSI text");

  // The threads in one format (the same code paints both: painting twice costs time).
  const TPaintFormat format =
      (data[0] / keys.size()) & 1 ? TPaintFormat::pfHtml : TPaintFormat::pfAnsi;
  const std::string& one = format == TPaintFormat::pfHtml ? html : ansi;
  ExpectSame(Paint(lines, key, format, threads, TStartStates::ssUnknown, bytes, title), one,
             "threads differ from one thread (states found)");

  auto h = quill::CreateHighlighterByKey(key);
  quill::ScanLineStates(lines, *h);
  ExpectSame(Paint(lines, key, format, threads, TStartStates::ssKnown, bytes, title), one,
             "stored states of a full scan differ from states found");

  // States the highlighter gave, but on other lines (the rotation keeps every value valid):
  // the lines are painted as each state says, the same with any number of threads.
  if (n > 1) {
    std::vector<uint32_t> states(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) states[static_cast<size_t>(i)] = lines.GetLineState(i);
    for (int i = 0; i < n; ++i) lines.SetLineState(i, states[static_cast<size_t>((i * 7 + 3) % n)]);
    const std::string moved = Paint(lines, key, format, 1, TStartStates::ssKnown, bytes, title);
    ExpectSame(Paint(lines, key, format, threads, TStartStates::ssKnown, bytes, title), moved,
               "threads differ from one thread (states on other lines)");
  }

  // The same bytes as a file read in chunks by the threads (the store's own tab width, as for
  // any file): what one thread paints of them loaded.
  const int fd = ::memfd_create("paint-file", MFD_CLOEXEC);
  if (fd < 0) return 0;
  bool written = true;
  for (size_t at = 0; written && at < doc.size();) {
    const ssize_t w = ::write(fd, doc.data() + at, doc.size() - at);
    written = w > 0;
    at += written ? static_cast<size_t>(w) : 0;
  }
  if (written) {
    quill::TEditStringList loaded;
    loaded.LoadBuffer(doc);
    const std::string want = Paint(loaded, key, format, 1, TStartStates::ssUnknown, bytes, title);
    std::string got;
    quill::TThreadedPainter painter(
        format, [&key] { return quill::CreateHighlighterByKey(key); }, threads, title);
    painter.SetChunkBytes(size_t{64} << ((data[0] / keys.size() / 2) % 8));
    const bool same = painter.PaintFile(fd, doc.size(), [&](std::string_view s) { got.append(s); });
    if (!same) Fail("a file that did not change was reported as changed", got, 0);
    ExpectSame(got, want, "a file read in chunks differs from the file loaded");
  }
  ::close(fd);
  return 0;
}
