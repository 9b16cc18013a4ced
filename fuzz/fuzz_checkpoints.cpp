// Property fuzzer of the scan points that long lines keep (THighlightScanner).
//
// The input is cut into lines at LF and loaded into a line store whose scanner keeps points
// on every line, close together. For every highlighter of the set:
//  1. Resuming at any point of a line gives exactly the tokens (start, end, kind, attribute)
//     and the end state that the scan from the line's start gives from there on.
//  2. Painting a window of a line (TLineWindow: from the point before the window, over the
//     line's bytes or, with tabs, over the expanded stretch around the window, long tokens as
//     the line's scan recorded them) gives every byte that shows the attribute, and every token
//     start, of a scan of the whole tab-expanded line. Half of the inputs get tabs sprinkled in.
//  3. The lines are then edited inside a line at random, as the editor edits them (the edit
//     announced, then put in place); after every edit the stored states equal those of a full
//     scan of the edited document, and every point kept is a token end of a fresh scan with
//     the same scanner there. The margin before an edit is far smaller than the editor's, so
//     a scanner that looked far ahead to end a token would show here.
//
// Build:  cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DQUILLPAD_FUZZ=ON \
//           -DQUILLPAD_GUI=OFF -DQUILLPAD_TESTS=OFF
//         cmake --build build-fuzz --target fuzz_checkpoints
// Run:    build-fuzz/fuzz/fuzz_checkpoints -max_len=4096 fuzz/corpus
// One language only: QUILLPAD_FUZZ_LANG=perl build-fuzz/fuzz/fuzz_checkpoints ...
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "editor/model/HighlightScanner.h"
#include "editor/model/LineWindow.h"
#include "fuzz/FuzzLanguages.h"
#include "highlight/languages/HighlighterSet.h"
#include "text/EditStringList.h"

namespace {

using quill::TCustomHighlighter;
using TScanPoint = TCustomHighlighter::TScanPoint;

std::vector<quill::THighlighterSetEntry>& Set() {
  return quill::fuzz::FuzzedLanguages();
}

// A second highlighter of each language, for the fresh scans.
TCustomHighlighter& Twin(size_t index) {
  static std::vector<quill::THighlighterSetEntry> twins = quill::CreateHighlighterSet();
  const char* key = Set()[index].key;
  for (auto& e : twins)
    if (std::string_view(e.key) == key) return *e.highlighter;
  std::abort();
}

struct Rng {
  uint64_t s;
  uint32_t Next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return static_cast<uint32_t>(s >> 16);
  }
  int Below(int n) { return n <= 0 ? 0 : static_cast<int>(Next() % static_cast<uint32_t>(n)); }
};

struct Token {
  int start, end, kind;
  const void* attribute;
  bool operator==(const Token&) const = default;
};

// The tokens from the highlighter's current one to the line's end; the end state.
uint32_t Drain(TCustomHighlighter& h, std::vector<Token>& out) {
  out.clear();
  for (int guard = 0; !h.AtLineEnd(); ++guard) {
    if (guard > (1 << 20)) {
      std::fprintf(stderr, "scanning does not end\n");
      std::abort();
    }
    const int start = h.TokenStart();
    out.push_back(
        {start, start + static_cast<int>(h.TokenView().size()), h.TokenKind(), h.TokenAttribute()});
    h.NextToken();
  }
  return h.LineEndState();
}

[[noreturn]] void Fail(const char* key, const char* what, int line, int at) {
  std::fprintf(stderr, "%s: %s (line %d, byte %d)\n", key, what, line, at);
  std::abort();
}

// Property 1 on every line of the store.
void CheckResuming(const char* key, TCustomHighlighter& h, quill::TEditStringList& lines,
                   quill::THighlightScanner& scanner) {
  std::vector<Token> full, resumed;
  for (int i = 0; i < lines.LineCount(); ++i) {
    const std::string_view text = lines.LineView(i);
    h.RestoreState(lines.GetLineState(i));
    h.StartLine(text, i);
    const uint32_t end = Drain(h, full);
    const auto* points = scanner.PointsOf(i);
    if (!points) continue;
    for (const TScanPoint& p : *points) {
      h.ResumeLine(text, i, p);
      const uint32_t resumedEnd = Drain(h, resumed);
      size_t k = 0;
      while (k < full.size() && full[k].start < p.pos) ++k;
      if (k == full.size() || full[k].start != p.pos) Fail(key, "a point between tokens", i, p.pos);
      if (resumed.size() != full.size() - k) Fail(key, "resumed token count", i, p.pos);
      for (size_t t = 0; t < resumed.size(); ++t)
        if (!(resumed[t] == full[k + t])) Fail(key, "resumed token differs", i, resumed[t].start);
      if (resumedEnd != end) Fail(key, "resumed end state differs", i, p.pos);
    }
  }
}

// The line with its tabs expanded as the editor paints it, and where each raw byte went.
void ExpandWhole(std::string_view raw, const quill::TCellRule& rule, std::string& out,
                 std::vector<int>& posOf) {
  out.clear();
  posOf.assign(raw.size() + 1, 0);
  int cells = 0;
  size_t i = 0;
  while (i < raw.size()) {
    const size_t from = i;
    const int next = rule.Step(raw, i, cells);
    for (size_t k = from; k < i; ++k) posOf[k] = static_cast<int>(out.size());
    if (raw[from] == '\t')
      out.append(rule.tabWidth <= 1 ? 1 : static_cast<size_t>(next - cells),
                 rule.tabWidth <= 1 ? ' ' : '\t');
    else
      out.append(raw.substr(from, i - from));
    cells = next;
  }
  posOf[raw.size()] = static_cast<int>(out.size());
}

// Property 2 on windows of every line.
void CheckWindows(const char* key, TCustomHighlighter& h, quill::TEditStringList& lines,
                  quill::THighlightScanner& scanner, const quill::TCellRule& rule, Rng& rng) {
  std::string full;
  std::vector<int> posOf;
  std::vector<const void*> attr;
  std::vector<char> starts, inLong;
  quill::TLineWindow w;
  for (int i = 0; i < lines.LineCount(); ++i) {
    const std::string_view raw = lines.LineView(i);
    ExpandWhole(raw, rule, full, posOf);
    attr.assign(full.size() + 1, nullptr);
    starts.assign(full.size() + 1, 0);
    inLong.assign(full.size() + 1, 0);
    h.RestoreState(lines.GetLineState(i));
    h.StartLine(full, i);
    for (; !h.AtLineEnd(); h.NextToken()) {
      const int s = h.TokenStart(), e = s + static_cast<int>(h.TokenView().size());
      starts[s] = 1;
      for (int p = s; p < e; ++p) attr[p] = h.TokenAttribute();
    }
    if (const auto* scan = scanner.LongLineScan(i))
      for (const auto& lt : scan->tokens)
        for (int p = posOf[lt.start] + 1; p < posOf[lt.end]; ++p) inLong[p] = 1;
    for (int probe = 0; probe < 4; ++probe) {
      quill::TLineWindow::TRequest r;
      r.line = i;
      r.rule = rule;
      r.rawFirst = rng.Below(static_cast<int>(raw.size()) + 1);
      if (rule.Utf8())
        while (r.rawFirst < static_cast<int>(raw.size()) &&
               (static_cast<unsigned char>(raw[r.rawFirst]) & 0xC0) == 0x80)
          ++r.rawFirst;
      r.firstCell = quill::CellColumn(raw, r.rawFirst, rule.enc, rule.tabWidth);
      r.rawRight = std::min(static_cast<int>(raw.size()), r.rawFirst + rng.Below(64));
      if (rule.Utf8())
        while (r.rawRight < static_cast<int>(raw.size()) &&
               (static_cast<unsigned char>(raw[r.rawRight]) & 0xC0) == 0x80)
          ++r.rawRight;
      w.Start(scanner, r);
      const int offset = posOf[r.rawFirst] - w.TextPos(r.rawFirst);
      const int first = w.FirstByte(), limit = w.TextPos(r.rawRight);
      if (limit + offset != posOf[r.rawRight])
        Fail(key, "window text is not the expansion", i, r.rawRight);
      quill::TLineWindow::TToken t;
      int at = first, lastEnd = -1;
      while (at < limit && w.Next(t)) {
        if (lastEnd >= 0 && t.start != lastEnd) Fail(key, "window tokens leave a gap", i, t.start);
        lastEnd = t.end;
        if (t.start > first && t.start < limit && !inLong[t.start + offset] &&
            !starts[t.start + offset])
          Fail(key, "window token starts inside a token", i, t.start + offset);
        for (int p = std::max(t.start, first); p < std::min(t.end, limit); ++p) {
          if (p != at) Fail(key, "window tokens out of order", i, p + offset);
          if (attr[p + offset] != t.attribute) Fail(key, "window attribute differs", i, p + offset);
          if (p > first && starts[p + offset] && p != t.start && !inLong[p + offset])
            Fail(key, "window misses a token start", i, p + offset);
          ++at;
        }
      }
      if (at < limit) Fail(key, "window tokens end early", i, at + offset);
    }
  }
}

// Property 3: the states and points after edits against a fresh store.
void CheckEdited(const char* key, TCustomHighlighter& twin, quill::TEditStringList& lines,
                 quill::THighlightScanner& scanner, quill::THighlightScanner::TPointSettings s) {
  quill::TEditStringList fresh;
  for (int i = 0; i < lines.LineCount(); ++i) fresh.AddLine(lines.LineView(i));
  quill::THighlightScanner freshScanner(fresh);
  s.spacing = 1;  // a point at every token end
  freshScanner.SetPointSettings(s);
  freshScanner.AttachToLines();
  freshScanner.SetHighlighter(&twin);
  for (int i = 0; i < lines.LineCount(); ++i) {
    if (lines.GetLineState(i) != fresh.GetLineState(i)) Fail(key, "stored state", i, 0);
    const auto* mine = scanner.PointsOf(i);
    if (!mine) continue;
    const auto* all = freshScanner.PointsOf(i);
    if (!all) Fail(key, "fresh scan keeps no points", i, 0);
    size_t k = 0;
    for (const TScanPoint& p : *mine) {
      while (k < all->size() && (*all)[k].pos < p.pos) ++k;
      if (k == all->size() || (*all)[k].pos != p.pos) Fail(key, "point is no token end", i, p.pos);
      if (!(*all)[k].SameScan(p)) Fail(key, "point's scanner differs", i, p.pos);
    }
  }
  freshScanner.SetHighlighter(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The first byte sets how far apart the points are.
  // (Some inputs keep no points at all: painting then scans from the line's start.)
  quill::THighlightScanner::TPointSettings settings{data[0] % 48 == 47 ? 1 << 30 : 0,
                                                    1 + data[0] % 48, 256};
  std::string_view given(reinterpret_cast<const char*>(data) + 1, size - 1);
  uint64_t seed = 1469598103934665603ull;
  for (unsigned char c : given) seed = (seed ^ c) * 1099511628211ull;
  // Tabs sprinkled in (every 1 in 2 to 9 bytes, some in runs) for half of the inputs; a tab
  // width of 1, 2, 4 or 8; UTF-8 or Windows-1252 cells.
  std::string tabbed;
  if (data[0] & 0x80) {
    Rng t{seed | 1};
    const int every = 2 + static_cast<int>((data[0] >> 3) & 7);
    for (char c : given) {
      if (t.Below(every) == 0) tabbed.append(1 + t.Below(3), '\t');
      tabbed += c;
    }
    given = tabbed;
  }
  const std::string_view input = given;
  const quill::TCellRule rule{
      (data[0] & 0x40) ? quill::TTextEncoding::teWindows1252 : quill::TTextEncoding::teUtf8,
      1 << ((data[0] >> 4) & 3)};
  for (size_t e = 0; e < Set().size(); ++e) {
    auto& entry = Set()[e];
    TCustomHighlighter& h = *entry.highlighter;
    quill::TEditStringList lines;
    size_t start = 0;
    for (size_t i = 0; i <= input.size(); ++i) {
      if (i == input.size() || input[i] == '\n') {
        lines.AddLine(input.substr(start, i - start));
        start = i + 1;
      }
    }
    quill::THighlightScanner scanner(lines);
    scanner.SetPointSettings(settings);
    scanner.AttachToLines();
    scanner.SetHighlighter(&h);
    CheckResuming(entry.key, h, lines, scanner);
    Rng rng{seed | 1};
    CheckWindows(entry.key, h, lines, scanner, rule, rng);
    for (int step = 0; step < 6; ++step) {
      const int line = rng.Below(lines.LineCount());
      const int len = static_cast<int>(lines.LineView(line).size());
      const int col = rng.Below(len + 1);
      const int removed = rng.Below(std::min(len - col, 8) + 1);
      // Inserted bytes come from the input itself, so they hold what its language opens.
      const int from = rng.Below(static_cast<int>(input.size()));
      std::string inserted(input.substr(static_cast<size_t>(from), rng.Below(6)));
      for (char& c : inserted)
        if (c == '\n' || c == '\r') c = ' ';
      // The editor puts its edits inside a change bracket, where the scanner waits for its end.
      const bool deferred = rng.Below(2);
      if (deferred) scanner.BeginDeferred();
      scanner.NoteLineEdit(line, col, removed, static_cast<int>(inserted.size()));
      lines.ReplaceInLine(line, col, removed, inserted);
      if (deferred) scanner.EndDeferred();
      CheckEdited(entry.key, Twin(e), lines, scanner, settings);
      CheckResuming(entry.key, h, lines, scanner);
      CheckWindows(entry.key, h, lines, scanner, rule, rng);
    }
    scanner.SetHighlighter(nullptr);
  }
  return 0;
}
