// Long lines: cell columns from block summaries, edits put in place, UTF-8 validity followed
// through edits, and scan points kept in step so that an edit rescans only near itself.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "editor/model/CodeEditorModel.h"
#include "editor/model/LineCells.h"
#include "highlight/languages/HighlighterCpp.h"
#include "highlight/languages/HighlighterSet.h"
#include "paint/DisplayRule.h"

namespace quill {
namespace {

// The cell column of a byte column by the shared display rule.
int CellsByWalk(std::string_view text, size_t byteCol, const TCellRule& rule) {
  return CellColumn(text, byteCol, rule.enc, rule.tabWidth);
}

bool IsCharStart(std::string_view text, size_t at, const TCellRule& rule) {
  return !rule.Utf8() || at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
}

std::string Repeat(std::string_view piece, size_t bytes) {
  std::string s;
  while (s.size() < bytes) s += piece;
  return s;
}

struct CellCase {
  const char* name;
  const char* piece;
  TTextEncoding enc;
};
constexpr auto kUtf8 = TTextEncoding::teUtf8;

const CellCase kCellCases[] = {
    {"ascii", "int x = 42; ", kUtf8},
    {"tabs", "a\tbc\t\tdefghij\t", kUtf8},
    {"utf8", "caf\xc3\xa9 \xe4\xb8\xad\xe6\x96\x87\t\xf0\x9f\x98\x80x", kUtf8},
    {"combining", "e\xcc\x81\tn\xcc\x83\xcc\x8ax ", kUtf8},
    {"bytes", "caf\xe9\t\x80\x93q", TTextEncoding::teWindows1252},
};

TEST(LineCellsTest, AgreeWithAWalkFromTheLineStartThroughEdits) {
  std::mt19937 rng(7);
  for (const CellCase& cc : kCellCases) {
    for (int tw : {1, 4, 8}) {
      SCOPED_TRACE(std::string(cc.name) + " tab width " + std::to_string(tw));
      const TCellRule rule{cc.enc, tw};
      std::string text = Repeat(cc.piece, 3 * TLineCells::kBlockBytes + 123);
      TLineCells cells;
      cells.Build(text, rule);
      for (int round = 0; round < 40; ++round) {
        // Probe character starts (any byte in an 8-bit line).
        for (int probe = 0; probe < 30; ++probe) {
          size_t at = rng() % (text.size() + 1);
          while (!IsCharStart(text, at, rule)) ++at;
          const int want = CellsByWalk(text, at, rule);
          ASSERT_EQ(cells.CellAt(text, at, rule), want) << "byte " << at;
          int width = -1;
          ASSERT_EQ(cells.ByteAt(text, want, rule, width),
                    ByteColumnAtCell(text, want, rule.enc, rule.tabWidth))
              << "cell " << want;
        }
        int width = -1;
        EXPECT_EQ(cells.ByteAt(text, CellsByWalk(text, text.size(), rule) + 5, rule, width),
                  text.size());
        EXPECT_EQ(width, CellsByWalk(text, text.size(), rule));
        EXPECT_EQ(cells.Width(rule), width);
        // An edit at a character start: a piece of the pattern in, some characters out.
        size_t col = rng() % (text.size() + 1), end = col + rng() % 300;
        end = std::min(end, text.size());
        auto toStart = [&](size_t& p) {
          while (!IsCharStart(text, p, rule)) ++p;
        };
        toStart(col);
        if (end < col) end = col;
        toStart(end);
        std::string ins = round % 3 == 0 ? std::string() : Repeat(cc.piece, rng() % 5000);
        text.replace(col, end - col, ins);
        cells.Edit(text, col, end - col, ins.size(), rule);
      }
      EXPECT_LE(cells.BlockCount(), text.size() / (TLineCells::kBlockBytes / 4) + 2);
    }
  }
}

std::string LongC(size_t bytes) {
  return Repeat("if(a<b){f(\"s\",0x1F);}/* c */x=y*2;", bytes);
}

struct LongDoc {
  TCppHighlighter cpp;
  TCodeEditorModel m;
  explicit LongDoc(const std::string& text, THighlightScanner::TPointSettings s = {1024, 64, 256}) {
    m.Scanner().SetPointSettings(s);
    m.SetHighlighter(&cpp);
    m.Lines().LoadBuffer(text);
  }
  // The stored states equal those of a fresh document with the same text, and every scan
  // point kept is one the fresh scan passes through (a point at each of its token ends).
  void ExpectSameAsFreshScan() {
    std::string all;
    for (int i = 0; i < m.Lines().LineCount(); ++i) (all += m.Lines().GetLine(i)) += '\n';
    THighlightScanner::TPointSettings everyToken = m.Scanner().PointSettings();
    everyToken.spacing = 1;
    LongDoc fresh(all, everyToken);
    ASSERT_EQ(fresh.m.Lines().LineCount(), m.Lines().LineCount());
    for (int i = 0; i < m.Lines().LineCount(); ++i) {
      ASSERT_EQ(m.Lines().GetLineState(i), fresh.m.Lines().GetLineState(i)) << "line " << i;
      auto* mine = m.Scanner().PointsOf(i);
      if (!mine) continue;
      auto* theirs = fresh.m.Scanner().PointsOf(i);
      ASSERT_NE(theirs, nullptr) << "line " << i;
      size_t k = 0;
      for (const auto& p : *mine) {
        while (k < theirs->size() && (*theirs)[k].pos < p.pos) ++k;
        ASSERT_LT(k, theirs->size()) << "line " << i << " point at " << p.pos;
        ASSERT_EQ((*theirs)[k].pos, p.pos) << "line " << i << ": no token ends there";
        ASSERT_TRUE((*theirs)[k].SameScan(p)) << "line " << i << " point at " << p.pos;
      }
      // Points stay about `spacing` apart.
      EXPECT_LE(
          static_cast<int>(mine->size()),
          static_cast<int>(m.Lines().LineView(i).size()) / m.Scanner().PointSettings().spacing + 1);
    }
  }
};

TEST(LongLineTest, EditsRescanNearThemselvesAndKeepStatesAndPointsExact) {
  LongDoc d("int a;\n" + LongC(20000) + "\nint tail;\nint end;\n");
  const int len = static_cast<int>(d.m.Lines().LineView(1).size());
  struct Step {
    int col;
    const char* text;
    bool mayScanAll;  // the edit changes what follows it
  } steps[] = {
      {len, "z", false},     {len / 2, "q", false}, {100, "/*", true},     {5000, "*/", true},
      {len - 3, "\"", true}, {0, "x", false},       {len / 3, "//", true}, {len / 4, "\t\t", false},
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(std::string("typing ") + st.text + " at " + std::to_string(st.col));
    d.m.Scanner().ResetLinesScanned();
    d.m.SetCaretPos({1, st.col});
    d.m.TypeText(st.text);
    d.ExpectSameAsFreshScan();
    d.m.Undo();
    d.ExpectSameAsFreshScan();
    d.m.Redo();
    d.ExpectSameAsFreshScan();
  }
  // Typing far from any construct's edge rescans one line and stops at the next point.
  d.m.SetCaretPos({1, 7000});
  d.m.Scanner().ResetLinesScanned();
  d.m.TypeText("k");
  EXPECT_EQ(d.m.Scanner().LinesScanned(), 1);
  d.ExpectSameAsFreshScan();
}

TEST(LongLineTest, StructuralEditsMoveOrDropPoints) {
  LongDoc d("int a;\n" + LongC(5000) + "\n" + LongC(3000) + "\n");
  d.m.SetCaretPos({0, 0});
  d.m.TypeText("x\ny\n");  // two lines more above the long ones
  d.ExpectSameAsFreshScan();
  d.m.SetCaretPos({3, 50});
  d.m.TypeText("\n");  // the first long line is cut in two
  d.ExpectSameAsFreshScan();
  d.m.Undo();
  d.ExpectSameAsFreshScan();
  d.m.SelectAll();
  d.m.DeleteSelection();
  d.ExpectSameAsFreshScan();
}

TEST(LongLineTest, CellsAndUtf8FollowEditsOfALongLine) {
  TCodeEditorModel m;
  std::string line = Repeat("ab\tc\xc3\xa9 ", TLineCells::kMinLength + 999);
  m.Lines().LoadBuffer(line + "\nshort\n");
  ASSERT_TRUE(m.IsUtf8());
  auto check = [&] {
    std::string_view text = m.Lines().LineView(0);
    const TCellRule rule{m.Encoding(), m.TabWidth()};
    for (size_t at : {size_t{0}, size_t{5}, text.size() / 2, text.size()}) {
      while (!IsCharStart(text, at, rule)) ++at;
      const int cell = CellsByWalk(text, at, rule);
      ASSERT_EQ(m.DisplayColumn(0, static_cast<int>(at)), cell) << "byte " << at;
      ASSERT_EQ(m.ByteColumnAt(0, cell, false), static_cast<int>(at)) << "cell " << cell;
    }
    EXPECT_EQ(m.DisplayColumn(0, static_cast<int>(text.size()) + 3),
              CellsByWalk(text, text.size(), rule) + 3);
  };
  check();
  m.SetCaretPos({0, 2});
  m.TypeText("\t\xe4\xb8\xad");
  EXPECT_TRUE(m.IsUtf8());
  check();
  // A lone byte in the middle makes the document 8-bit; taking it out makes it UTF-8 again.
  m.SetCaretPos({0, 20000});
  m.TypeText("\xe9");
  EXPECT_FALSE(m.IsUtf8());
  check();
  m.Undo();
  EXPECT_TRUE(m.IsUtf8());
  check();
  m.SetTabWidth(3);
  check();
  EXPECT_TRUE(m.LineHasTabs(0));
  EXPECT_FALSE(m.LineHasTabs(1));
}

// A byte inside a character is shown where the character starts, the cell a caret there is
// drawn at and a click on it lands on, on a short line as on a long one with cell summaries.
TEST(LongLineTest, AByteInsideACharacterIsShownWhereTheCharacterStarts) {
  // "a" tab "中" (bytes 2..4, cells 8..9) "é" (bytes 5..6, cell 10) "z"; the second copy
  // starts at cell 12 and its tab reaches 16, 8 cells on from the first.
  const std::string piece = "a\t\xe4\xb8\xad\xc3\xa9z";
  struct Inside {
    size_t byte;  // in the piece
    int cell;     // from the piece's start, which is on a tab stop
  };
  const Inside kInside[] = {{3, 8}, {4, 8}, {6, 10}};
  for (size_t before : {size_t{0}, TLineCells::kMinLength + 7 * 8}) {
    SCOPED_TRACE("bytes before " + std::to_string(before));
    TCodeEditorModel m;
    const std::string lead(before, 'x');  // a multiple of the tab width
    m.Lines().LoadBuffer(lead + piece + piece + "\n");
    ASSERT_TRUE(m.IsUtf8());
    EXPECT_EQ(m.CellsOf(0) != nullptr, before > 0);
    for (const Inside& in : kInside) {
      for (size_t copy : {size_t{0}, piece.size()}) {
        const int at = static_cast<int>(before + copy + in.byte);
        const int cell = static_cast<int>(before) + (copy ? 8 : 0) + in.cell;
        EXPECT_EQ(m.DisplayColumn(0, at), cell) << "byte " << at;
        EXPECT_EQ(CellColumn(m.Lines().LineView(0), static_cast<size_t>(at), kUtf8, 8), cell);
        EXPECT_EQ(m.DisplayColumn(0, m.ByteColumnAt(0, cell, false)), cell) << "cell " << cell;
      }
    }
  }
}

TEST(LongLineTest, ResumingAtAnyPointGivesTheTokensOfAScanFromTheLineStart) {
  // Constructs of many languages on a few lines; an entity after text is carried from one
  // token to the next (HTML), so it needs the point's extra state.
  const std::string text =
      "<p class=\"a\">x &amp; y &lt;z</p><!-- c --> <?php echo $v; ?> <% d %>\n"
      "int f(){ /* c */ return 0x1F+'c'; } // end\n"
      "{$I x} (* p *) 'it''s' #13 SELECT * FROM t -- c\n"
      "[sec] key=val ; c REM x @echo %1 :label\n"
      "def f(x): return \"\"\"doc\"\"\" # c \\\n"
      "s/a/b/g; m{x}; $h{k}=<<EOF; .c { color: #fff; } C fortran\n";
  for (auto& entry : CreateHighlighterSet()) {
    SCOPED_TRACE(entry.key);
    TCustomHighlighter& h = *entry.highlighter;
    TEditStringList lines;
    THighlightScanner scanner(lines);
    scanner.SetPointSettings({0, 1, 256});  // a point after every token
    scanner.AttachToLines();
    lines.LoadBuffer(text);
    scanner.SetHighlighter(&h);
    for (int i = 0; i < lines.LineCount(); ++i) {
      struct Tok {
        int start, end, kind;
        bool operator==(const Tok&) const = default;
      };
      auto drain = [&](std::vector<Tok>& out) {
        out.clear();
        while (!h.AtLineEnd()) {
          out.push_back({h.TokenStart(), h.TokenStart() + static_cast<int>(h.TokenView().size()),
                         h.TokenKind()});
          h.NextToken();
        }
        return h.LineEndState();
      };
      std::vector<Tok> full, resumed;
      h.RestoreState(lines.GetLineState(i));
      h.StartLine(lines.LineView(i), i);
      const uint32_t end = drain(full);
      const auto* points = scanner.PointsOf(i);
      ASSERT_NE(points, nullptr);
      ASSERT_GE(points->size() + 8, full.size()) << "line " << i;  // (HTML has empty tokens)
      for (size_t k = 0; k < points->size(); ++k) {
        // The point follows the first token that ends there.
        const int pos = (*points)[k].pos;
        size_t t = 0;
        while (t < full.size() && full[t].end != pos) ++t;
        ASSERT_LT(t + 1, full.size()) << "line " << i << ": no token ends at " << pos;
        h.ResumeLine(lines.LineView(i), i, (*points)[k]);
        EXPECT_EQ(drain(resumed), end) << "line " << i << " point at " << pos;
        ASSERT_TRUE(std::equal(resumed.begin(), resumed.end(), full.begin() + t + 1, full.end()))
            << "line " << i << " point at " << pos;
      }
    }
    scanner.SetHighlighter(nullptr);
  }
}

}  // namespace
}  // namespace quill
