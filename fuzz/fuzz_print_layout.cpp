// Property fuzzer of the print layout, drawn on the recording printer.
//
// The first bytes choose the layout: fixed or proportional font, its size, the margins (down
// to a text column narrower than one character and a page of one row), line numbers, the tab
// width and a highlighter (or none); the rest is a file, loaded as the editor loads it. With
// wrapping on, every character of every line must be drawn on some page, in order (blanks
// aside, since tabs become blanks), nothing of the text column or the line numbers may reach
// below the bottom margin, and the pages drawn must be the pages counted.
//
// Build: see fuzz_highlighters.cpp (target fuzz_print_layout).
// Run:   build-fuzz/fuzz/fuzz_print_layout -max_len=4096 fuzz/corpus/print_layout
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "highlight/languages/HighlighterSet.h"
#include "paint/DisplayRule.h"
#include "print/EditPrint.h"
#include "support/RecordingCanvas.h"
#include "text/EditStringList.h"

namespace {

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "property failed: %s\n", what);
    std::abort();
  }
}

void AppendInk(std::string& out, std::string_view text) {
  for (char c : text)
    if (c != ' ' && c != '\t') out += c;
}

// A line as the job hands it to the printer: an 8-bit document reaches the device as UTF-8
// (Windows-1252, the bytes the code page leaves undefined as U+FFFD).
std::string DeviceText(std::string_view line, quill::TTextEncoding enc) {
  if (enc != quill::TTextEncoding::teWindows1252) return std::string(line);
  std::string out;
  for (unsigned char b : line) {
    char32_t cp = quill::Windows1252ToUnicode(b);
    if (cp >= 0x80 && quill::IsControl(cp)) cp = 0xFFFD;
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

const std::vector<std::string>& Keys() {
  static const std::vector<std::string> keys = quill::LanguageKeys();
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kHead = 8;
  if (size < kHead) return 0;
  const uint8_t* p = data;
  const bool proportional = p[0] & 1;
  const bool lineNumbers = p[0] & 2;
  const bool colors = p[0] & 4;
  const int fontSize = 4 + p[1] % 29;
  const int tabWidth = p[2] % 17;
  const double left = p[3] % 120, right = p[4] % 120;
  const double top = 5 + p[5] % 140, bottom = 5 + p[6] % 140;
  const size_t language = p[7];

  quill::TRecordingPrinter printer;
  printer.canvas.SetProportional(proportional);
  quill::TEditPrint job;
  job.SetPrinter(&printer);
  quill::TEditStringList text;
  text.LoadBuffer(std::string(reinterpret_cast<const char*>(data + kHead), size - kHead));
  job.SetLines(text);
  quill::TFont font;
  font.Size = fontSize;
  job.SetFont(font);
  job.SetWrap(true);
  job.SetLineNumbers(lineNumbers);
  job.SetColors(colors);
  job.SetTabWidth(tabWidth);
  job.Margins().SetLeft(left);
  job.Margins().SetRight(right);
  job.Margins().SetTop(top);
  job.Margins().SetBottom(bottom);
  std::unique_ptr<quill::TCustomHighlighter> h;
  if (language < Keys().size()) h = quill::CreateHighlighterByKey(Keys()[language]);
  job.SetHighlighter(h.get());
  job.PrintAll();

  const auto& m = job.Margins();
  // A page without room for one row between the margins cannot keep the rule.
  if (m.BottomPx - m.TopPx < job.LineHeightPx() || m.RightPx <= m.LeftPx) return 0;

  std::string want, drawn;
  const quill::TTextEncoding enc = quill::EncodingOf(text);
  for (int i = 0; i < text.LineCount(); ++i) AppendInk(want, DeviceText(text.LineView(i), enc));
  int lastPage = 0;
  for (const auto& op : printer.canvas.ops) {
    const bool isText =
        op.kind == quill::TCanvasOpKind::Text || op.kind == quill::TCanvasOpKind::TextSpaced;
    if (isText && op.align == quill::TTextAlign::taTop) {
      Check(op.y + job.LineHeightPx() <= m.BottomPx, "text below the bottom margin");
      Check(op.y >= m.TopPx, "text above the top margin");
      if (op.x >= m.LeftPx) AppendInk(drawn, op.text);
    }
    if (op.kind == quill::TCanvasOpKind::Fill)
      Check(op.y2 <= m.BottomPx, "a fill below the bottom margin");
    lastPage = std::max(lastPage, op.page);
  }
  Check(drawn == want, "every character drawn once, in order");
  Check(printer.pages == job.PageCount(), "pages drawn are the pages counted");
  Check(lastPage <= job.PageCount(), "nothing drawn past the last page");
  return 0;
}
