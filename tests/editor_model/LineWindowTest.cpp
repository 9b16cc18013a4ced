// The window's part of a line for painting: tokens from the scan point before the window, on
// the store's bytes or a tab-expanded stretch, equal those of a scan of the whole expanded
// line; long tokens come from the line's scan.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "editor/model/CodeEditorModel.h"
#include "editor/model/LineWindow.h"
#include "highlight/languages/HighlighterSet.h"
#include "paint/LineRuns.h"
#include "paint/PaintStyles.h"

namespace quill {
namespace {

// Something that opens and closes what most of the languages know.
constexpr const char* kMixed =
    "int x = 0x1F; /* block\tcomment */ // line\n"
    "<a href=\"v\">&amp; &lt;</a> <!-- c --> <?php echo $v; ?>\n"
    "'vb comment\tREM r\n"
    "select 'str''q' from t -- sql\n"
    "{ color: #fff; } [sec]\tkey=val ; ini\n"
    "def f(a):\t\"\"\"doc\"\"\" # py\n"
    "my $s = \"a\\\"b\"; s/x/y/g; @a = (1, 2.5e3);\n"
    "mov ax, 10h\t; asm\n"
    "      PROGRAM P\n"
    "C fortran comment\n"
    "* foxpro && note\n"
    "@echo off\t:: bat %1\n"
    "(* pascal *) { brace } 'it''s'\n";

// Inserts tabs at random places, some in runs.
std::string WithTabs(std::string text, std::mt19937& rng) {
  std::string out;
  for (char c : text) {
    if (rng() % 7 == 0) out.append(1 + rng() % 3, '\t');
    out += c;
  }
  return out;
}

// The position in the whole expanded line of a byte column of the raw line.
int ExpandedPos(std::string_view raw, int p, const TCellRule& rule) {
  int cells = 0, pos = 0;
  size_t i = 0;
  while (i < static_cast<size_t>(p)) {
    const size_t from = i;
    const int next = rule.Step(raw, i, cells);
    pos += raw[from] == '\t' ? (rule.tabWidth <= 1 ? 1 : next - cells) : static_cast<int>(i - from);
    cells = next;
  }
  return pos;
}

// Paints cells [left, right) of the line through TLineWindow and checks every byte that shows
// against a scan of the whole expanded line: the same attribute, and the same token starts.
void ExpectWindowLikeWholeLine(TCodeEditorModel& m, int line, int left, int right) {
  TCustomHighlighter& h = *m.Highlighter();
  const std::string_view raw = m.Lines().LineView(line);
  std::string full;
  m.ExpandLine(line, full);
  std::vector<const void*> attr(full.size() + 1, nullptr);
  std::vector<char> starts(full.size() + 1, 0);
  h.RestoreState(m.Lines().GetLineState(line));
  h.StartLine(full, line);
  for (; !h.AtLineEnd(); h.NextToken()) {
    const int s = h.TokenStart(), e = s + static_cast<int>(h.TokenView().size());
    starts[s] = 1;
    for (int p = s; p < e; ++p) attr[p] = h.TokenAttribute();
  }

  TLineWindow::TRequest r;
  r.line = line;
  r.rule = m.CellRule();
  r.cells = m.CellsOf(line);
  r.rawFirst = m.ByteColumnAt(line, left, false);
  r.firstCell = m.DisplayColumn(line, r.rawFirst);
  r.rawRight = m.ByteColumnAt(line, right + 1, false);
  TLineWindow w;
  w.Start(m.Scanner(), r);
  ASSERT_TRUE(w.Highlighted());
  const int offset = ExpandedPos(raw, r.rawFirst, r.rule) - w.TextPos(r.rawFirst);
  const int first = w.FirstByte(), limit = w.TextPos(r.rawRight);
  ASSERT_EQ(ExpandedPos(raw, r.rawRight, r.rule) - offset, limit);
  std::vector<const void*> mine(static_cast<size_t>(limit > first ? limit - first : 0), nullptr);
  std::vector<char> mineStarts(mine.size(), 0), seen(mine.size(), 0);
  TLineWindow::TToken t;
  int lastEnd = -1;
  while (w.Next(t)) {
    ASSERT_LE(t.start, t.end);
    if (lastEnd >= 0) {
      ASSERT_EQ(t.start, lastEnd) << "tokens follow each other";
    }
    lastEnd = t.end;
    if (t.start >= first && t.start < limit) mineStarts[t.start - first] = 1;
    for (int p = std::max(t.start, first); p < std::min(t.end, limit); ++p) {
      mine[p - first] = t.attribute;
      seen[p - first] = 1;
    }
    if (t.end >= limit) break;
  }
  // Inside a long token that the line's scan recorded only the attribute counts: HTML and XML
  // start a whitespace token at every tab character, not once per tab.
  std::vector<char> inLong(full.size() + 1, 0);
  if (const auto* scan = m.Scanner().LongLineScan(line))
    for (const auto& lt : scan->tokens) {
      const int to = ExpandedPos(raw, lt.end, r.rule);
      for (int p = ExpandedPos(raw, lt.start, r.rule) + 1; p < to; ++p) inLong[p] = 1;
    }
  for (int p = first; p < limit; ++p) {
    ASSERT_TRUE(seen[p - first]) << "byte " << p << " of the window has no token";
    ASSERT_EQ(mine[p - first], attr[p + offset]) << "line " << line << " byte " << p + offset;
    if (p > first && !inLong[p + offset]) {
      ASSERT_EQ(mineStarts[p - first], starts[p + offset])
          << "line " << line << " token start at " << p + offset << " [" << raw << "] first "
          << r.rawFirst;
    }
  }
}

TEST(LineWindowTest, TabbedLinesFromAScanPointPaintAsTheWholeExpandedLine) {
  for (auto& e : CreateHighlighterSet()) {
    SCOPED_TRACE(e.key);
    std::mt19937 rng(11);
    for (int tw : {1, 4, 8}) {
      SCOPED_TRACE("tab width " + std::to_string(tw));
      TCodeEditorModel m;
      m.SetTabWidth(tw);
      // Points close together on every line, and a margin that still covers a window.
      m.Scanner().SetPointSettings({0, 5, 96});
      m.SetHighlighter(e.highlighter.get());
      m.Lines().LoadBuffer(WithTabs(kMixed, rng));
      for (int line = 0; line < m.Lines().LineCount(); ++line) {
        const int width = m.DisplayColumn(line, static_cast<int>(m.Lines().LineView(line).size()));
        for (int left : {0, 1, 3, 9, 17, width / 2, std::max(width - 4, 0)})
          ExpectWindowLikeWholeLine(m, line, left, left + 12);
      }
      m.SetHighlighter(nullptr);
    }
  }
}

TEST(LineWindowTest, ALongTabbedLineStaysRightThroughEdits) {
  // One line long enough for cell summaries, with tabs, wide characters and combining marks.
  std::mt19937 rng(5);
  std::string line;
  while (line.size() < 48 * 1024)
    line += WithTabs("a = \"s\xc3\xa9\" + /* \xe4\xb8\xad */ b; // x\n", rng).substr(0, 40) + ' ';
  for (char& c : line)
    if (c == '\n') c = ' ';
  for (const char* key : {"cpp", "html", "python"}) {
    SCOPED_TRACE(key);
    auto h = CreateHighlighterByKey(key);
    TCodeEditorModel m;
    m.Scanner().SetPointSettings({1024, 700, 256});
    m.SetHighlighter(h.get());
    m.Lines().LoadBuffer("x\n" + line + "\ny\n");
    ASSERT_NE(m.CellsOf(1), nullptr);
    for (int round = 0; round < 12; ++round) {
      const int width = m.DisplayColumn(1, static_cast<int>(m.Lines().LineView(1).size()));
      for (int probe = 0; probe < 6; ++probe) {
        const int left = static_cast<int>(rng() % static_cast<unsigned>(width));
        ExpectWindowLikeWholeLine(m, 1, left, left + 80);
      }
      // Type a tab, a comment opener or closer, or delete, somewhere in the line.
      m.SetCaretPos({1, m.ByteColumnAt(1, static_cast<int>(rng() % width), false)});
      static const char* const kTyped[] = {"\t", "/*", "*/", "\"", "\t\tq"};
      if (round % 3 == 2)
        m.ExecuteCommand(TEditorCommand::ecDeleteChar);
      else
        m.TypeText(kTyped[rng() % 5]);
    }
    m.SetHighlighter(nullptr);
  }
}

TEST(LineWindowTest, AHugeCommentIsTakenFromTheLineScan) {
  // A comment of 200 KB between code, with and without tabs.
  for (bool tabs : {false, true}) {
    SCOPED_TRACE(tabs ? "tabs" : "no tabs");
    std::string comment = "/*";
    while (comment.size() < 200 * 1024) comment += tabs ? "c\tc " : "cc c ";
    const std::string text = "int a; " + comment + "*/ int b;";
    auto h = CreateHighlighterByKey("cpp");
    TCodeEditorModel m;
    m.SetHighlighter(h.get());
    m.Lines().LoadBuffer(text + "\n");
    const auto* scan = m.Scanner().LongLineScan(0);
    ASSERT_NE(scan, nullptr);
    ASSERT_EQ(scan->tokens.size(), 1u);
    EXPECT_EQ(scan->tokens[0].start, 7);
    EXPECT_EQ(scan->tokens[0].end, static_cast<int>(7 + comment.size() + 2));
    const int width = m.DisplayColumn(0, static_cast<int>(m.Lines().LineView(0).size()));
    for (int left : {0, 5, 1000, width / 2, width - 30, width - 5})
      ExpectWindowLikeWholeLine(m, 0, left, left + 100);
    // Closing the comment early splits it; the rest becomes code.
    m.SetCaretPos({0, 5000});
    m.TypeText("*/");
    ASSERT_EQ(m.Scanner().LongLineScan(0)->tokens.size(), 0u);
    for (int left : {4990, width / 2}) ExpectWindowLikeWholeLine(m, 0, left, left + 100);
    m.Undo();
    ASSERT_EQ(m.Scanner().LongLineScan(0)->tokens.size(), 1u);
    for (int left : {4990, width / 2}) ExpectWindowLikeWholeLine(m, 0, left, left + 100);
    m.SetHighlighter(nullptr);
  }
}

// The runs of the whole line cut to the characters that show: those from the one at
// `rawFirst` on that start before cell `right`. A run cut on the left continues its token.
std::vector<TRun> Clipped(std::string_view raw, const std::vector<TRun>& whole, size_t rawFirst,
                          int right, const TCellRule& rule) {
  std::vector<TRun> out;
  for (TRun r : whole) {
    if (r.byteEnd <= rawFirst) continue;
    size_t i = r.byteStart;
    int cell = r.cellStart;
    while (i < rawFirst) cell = rule.Step(raw, i, cell);
    if (r.byteStart < rawFirst) {
      r.byteStart = rawFirst;
      r.cellStart = cell;
      r.continues = true;
    }
    if (r.cellStart >= right) break;
    while (i < r.byteEnd && cell < right) cell = rule.Step(raw, i, cell);
    const bool cut = i < r.byteEnd;
    r.byteEnd = i;
    r.cellEnd = cell;
    out.push_back(r);
    if (cut) break;
  }
  return out;
}

std::string RunsText(const std::vector<TRun>& runs) {
  std::ostringstream s;
  for (const TRun& r : runs)
    s << "[" << r.cellStart << "," << r.cellEnd << ") b" << r.byteStart << "-" << r.byteEnd << " s"
      << r.style << (r.tabs ? " tabs" : "") << (r.continues ? " +" : "") << "\n";
  return s.str();
}

struct RunDoc {
  const char* name;
  std::string text;
};

// Tabs, wide characters, combining marks and controls next to tokens of most languages, in
// UTF-8 and in Windows-1252, and a line long enough to be painted from a stretch around the
// window.
std::vector<RunDoc> RunDocs() {
  std::mt19937 rng(3);
  std::string longLine;
  while (longLine.size() < 2500)
    longLine +=
        WithTabs("a = \"s\xc3\xa9\" + /* \xe4\xb8\xad */ b; // x e\xcc\x81 <b>&amp;</b>", rng);
  for (char& c : longLine)
    if (c == '\n') c = ' ';
  return {
      {"mixed", WithTabs(kMixed, rng)},
      {"utf-8",
       "x\xe4\xb8\xad\ty = \"\xc3\xa9\t\xf0\x9f\x98\x80\"; // e\xcc\x81\t\xe4\xb8\xad\n"
       "\t/* \xe4\xb8\xad\xe6\x96\x87 */\tint\x01\x7f a;\te\xcc\x81\xcc\x83x\n"
       "<p>\xc3\xa9\t&amp;\t<!--\t\xe4\xb8\xad\t--></p>\n"},
      {"windows-1252", "caf\xe9\t= '\x93q\x94';\t// \x80\t\x81\nx\t\xe9\xe9\t/*\x85*/\n"},
      {"long line", "int a;\n" + longLine + "\nint b;\n"},
  };
}

// Every window over a line, cut anywhere or over the whole line, gives the runs that the
// runner of the print job and quillpad-cli gives for the whole line, cut to the window.
// With a tab width of 1 a scan resumed at a point may start a token at the window where the
// scan of the whole line, which reads the tab as a blank, joins it to the blanks before it:
// `exactFirst` false lets the first run's `continues` differ then.
void ExpectWindowRunsAreTheLineRunsClipped(TCodeEditorModel& m, TCustomHighlighter& h,
                                           bool exactFirst) {
  const TPaintStyles styles(h, clWindowText, clWindow);
  TLineRunner runner(h, styles, m.Encoding(), m.TabWidth());
  TLineWindow w;
  std::vector<TRun> whole, mine, clipped;
  for (int line = 0; line < m.Lines().LineCount(); ++line) {
    const std::string_view raw = m.Lines().LineView(line);
    runner.StoredRuns(m.Lines(), line, whole);
    const int width = m.DisplayColumn(line, static_cast<int>(raw.size()));
    w.Runs(m, line, 0, INT_MAX, styles, mine);
    ASSERT_EQ(RunsText(mine), RunsText(whole)) << "line " << line << " [" << raw << "]";
    const int step = width > 200 ? 17 : 1;
    for (int left = 0; left <= width + 1; left += step)
      for (int cols : {1, 2, 7, 80}) {
        w.Runs(m, line, left, left + cols, styles, mine);
        const size_t first = static_cast<size_t>(m.ByteColumnAt(line, left, false));
        clipped = Clipped(raw, whole, first, left + cols, m.CellRule());
        if (!exactFirst && !mine.empty() && !clipped.empty())
          mine[0].continues = clipped[0].continues;
        ASSERT_EQ(RunsText(mine), RunsText(clipped))
            << "line " << line << " [" << raw << "] cells " << left << "+" << cols;
      }
  }
}

TEST(LineWindowTest, AWindowGivesTheRunsOfTheWholeLineClippedToIt) {
  // The short lines without scan points (every window scans its line from the start) and with
  // points and recorded long tokens every few bytes; the long line from points far apart,
  // painted from a stretch around the window.
  const THighlightScanner::TPointSettings none, dense{0, 5, 96}, apart{1000, 64, 96};
  for (auto& e : CreateHighlighterSet()) {
    SCOPED_TRACE(e.key);
    for (const RunDoc& doc : RunDocs()) {
      for (const auto& points :
           doc.text.size() > 1000 ? std::vector{apart} : std::vector{none, dense}) {
        for (int tw : {1, 4, 8}) {
          SCOPED_TRACE(std::string(doc.name) + " tab width " + std::to_string(tw) +
                       " points from " + std::to_string(points.minLength) + " every " +
                       std::to_string(points.spacing));
          TCodeEditorModel m;
          m.SetTabWidth(tw);
          m.Scanner().SetPointSettings(points);
          m.SetHighlighter(e.highlighter.get());
          m.Lines().LoadBuffer(doc.text);
          const bool exactFirst = tw > 1 || doc.text.size() < static_cast<size_t>(points.minLength);
          ExpectWindowRunsAreTheLineRunsClipped(m, *e.highlighter, exactFirst);
          // Disabled, every line is one stretch of plain text.
          e.highlighter->SetEnabled(false);
          ExpectWindowRunsAreTheLineRunsClipped(m, *e.highlighter, true);
          e.highlighter->SetEnabled(true);
          m.SetHighlighter(nullptr);
        }
      }
    }
  }
}

}  // namespace
}  // namespace quill
