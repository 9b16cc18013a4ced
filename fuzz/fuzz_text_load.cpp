// Property fuzzer of the file loader and line cutter.
//
// The bytes are loaded with LoadBuffer and must give exactly the lines and the line-break
// format of a plain reference cut (below): CR LF, a lone CR, a lone LF and a NUL each end a
// line, a NUL right after a break belongs to that break, a break at the very end makes no
// empty last line; Cr when only CRs were seen, Lf when only LFs, else CrLf. Saving must give
// every line followed by the format's break, which for text in one convention, ending with a
// break and without NUL, is the very bytes loaded.
//
// With QUILLPAD_FUZZ_PARTS=1 in the environment every input is first repeated past 2 MB, so
// that the store cuts it in parts on several threads and the seams fall at every kind of place
// (between CR and LF, before a NUL, inside a line). Such a run takes about a second under the
// sanitizers, and the threads make its coverage vary from run to run, which would fill the
// corpus: it is a mode of its own.
//
// Build: see fuzz_highlighters.cpp (target fuzz_text_load).
// Run:   build-fuzz/fuzz/fuzz_text_load -max_len=4096 fuzz/corpus/text_load
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "text/EditStringList.h"

namespace {

struct ReferenceCut {
  std::vector<std::string_view> lines;
  quill::TLineBreakFormat format;
};

ReferenceCut Cut(std::string_view b) {
  ReferenceCut r;
  bool cr = false, lf = false;
  size_t i = 0;
  while (i < b.size()) {
    size_t start = i;
    while (i < b.size() && b[i] != '\r' && b[i] != '\n' && b[i] != '\0') ++i;
    r.lines.push_back(b.substr(start, i - start));
    if (i < b.size() && b[i] == '\r') {
      cr = true;
      ++i;
    }
    if (i < b.size() && b[i] == '\n') {
      lf = true;
      ++i;
    }
    if (i < b.size() && b[i] == '\0') ++i;
  }
  r.format = cr && !lf   ? quill::TLineBreakFormat::Cr
             : lf && !cr ? quill::TLineBreakFormat::Lf
                         : quill::TLineBreakFormat::CrLf;
  return r;
}

std::string_view Break(quill::TLineBreakFormat f) {
  switch (f) {
    case quill::TLineBreakFormat::Cr:
      return "\r";
    case quill::TLineBreakFormat::Lf:
      return "\n";
    default:
      return "\r\n";
  }
}

// A text in one convention throughout, ending with a break and without NUL, saves as itself.
bool SavesAsItself(std::string_view b, const ReferenceCut& cut) {
  if (b.empty()) return true;
  if (b.find('\0') != std::string_view::npos) return false;
  std::string_view br = Break(cut.format);
  if (b.size() < br.size() || b.substr(b.size() - br.size()) != br) return false;
  size_t breaks = 0;
  for (size_t at = 0; (at = b.find(br, at)) != std::string_view::npos; at += br.size()) ++breaks;
  size_t crs = 0, lfs = 0;
  for (char c : b) {
    crs += c == '\r';
    lfs += c == '\n';
  }
  // Every CR and LF is part of one break of the format, and no LF CR pair ends two lines.
  const size_t perBreak = br.size();
  return crs + lfs == breaks * perBreak && breaks == cut.lines.size();
}

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "property failed: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  static const bool parts = std::getenv("QUILLPAD_FUZZ_PARTS") != nullptr;
  if (parts && size > 0) {
    std::string tiled;
    const size_t target = (size_t{2} << 20) + 1 + data[0] * 257u;
    tiled.reserve(target + size);
    while (tiled.size() < target) tiled += bytes;
    bytes = std::move(tiled);
  }
  const ReferenceCut want = Cut(bytes);

  quill::TEditStringList lines;
  lines.LoadBuffer(bytes);
  Check(lines.LineCount() == static_cast<int>(want.lines.size()), "line count");
  Check(lines.Format() == want.format, "line-break format");
  std::string saved;
  saved.reserve(bytes.size() + want.lines.size() * 2);
  const bool small = bytes.size() < 65536;
  for (int i = 0; i < lines.LineCount(); ++i) {
    Check(lines.LineView(i) == want.lines[static_cast<size_t>(i)], "line text");
    if (small) Check(lines.GetLine(i) == want.lines[static_cast<size_t>(i)], "GetLine");
    saved += want.lines[static_cast<size_t>(i)];
    saved += Break(want.format);
  }
  Check(lines.SaveToString() == saved, "saved bytes");
  if (SavesAsItself(bytes, want)) Check(saved == bytes, "text in one convention saves as itself");

  // Loading the saved text again gives the same lines and format (for a store with lines).
  if (lines.LineCount() > 0 && small) {
    quill::TEditStringList again;
    again.LoadBuffer(saved);
    Check(again.LineCount() == lines.LineCount(), "reloaded line count");
    Check(again.Format() == lines.Format(), "reloaded format");
    Check(again.SaveToString() == saved, "saving is stable");
  }
  return 0;
}
