// One document, one answer: the cell at which a character stands is the same in the editor, in
// the ANSI and HTML output and in the print job's rows, plain and highlighted.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "editor/model/CodeEditorModel.h"
#include "editor/model/LineWindow.h"
#include "highlight/languages/HighlighterSet.h"
#include "paint/DisplayRule.h"
#include "paint/LineRuns.h"
#include "paint/PaintStyles.h"
#include "paint/ThreadedPainter.h"
#include "print/EditPrint.h"
#include "support/RecordingCanvas.h"

namespace quill {
namespace {

struct DocCase {
  const char* name;
  std::string character;  // repeated before a tab and "b"
  int cells;              // its width
};

const std::vector<DocCase>& Cases() {
  static const std::vector<DocCase> cases = {
      {"ascii", "a", 1},
      {"windows-1252 e acute", "\xE9", 1},
      {"windows-1252 euro", "\x80", 1},
      {"windows-1252 quote", "\x93", 1},
      {"utf-8 accent", "\xC3\xA9", 1},
      {"cjk", "\xE4\xB8\xAD", 2},
      {"emoji", "\xF0\x9F\x98\x80", 2},
      {"combining mark", "e\xCC\x81", 1},
      {"control character", "\x01", 1},
  };
  return cases;
}

// The cells of UTF-8 text as a terminal counts them.
int CellsOf(std::string_view utf8) {
  int cells = 0;
  for (size_t i = 0; i < utf8.size();) {
    const TDisplayChar d = DisplayCharAt(utf8, i, TTextEncoding::teUtf8);
    cells += d.cells;
    i += static_cast<size_t>(d.bytes);
  }
  return cells;
}

// The text a terminal or a browser shows for one output line: escapes and tags dropped, the
// entities the writer uses read back.
std::string Visible(std::string_view line) {
  std::string out;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\x1b') {
      while (i < line.size() && !std::isalpha(static_cast<unsigned char>(line[i]))) ++i;
      continue;
    }
    if (line[i] == '<') {
      while (i < line.size() && line[i] != '>') ++i;
      continue;
    }
    if (line[i] == '&') {
      const size_t semi = line.find(';', i);
      const std::string_view e = line.substr(i, semi - i + 1);
      out += e == "&lt;" ? "<" : e == "&gt;" ? ">" : e == "&amp;" ? "&" : "\"";
      i = semi;
      continue;
    }
    out += line[i];
  }
  return out;
}

// The cell of the last "b" of each front end's first text line.
int AnsiOrHtmlCell(const TEditStringList& lines, TPaintFormat format) {
  std::string out;
  TThreadedPainter painter(
      format, [] { return CreateHighlighterByKey("cpp"); }, 1);
  painter.Paint(lines, 0, TStartStates::ssUnknown, [&](std::string_view s) { out.append(s); });
  if (format == TPaintFormat::pfHtml) out = out.substr(out.find("<pre>") + 5);
  const std::string visible = Visible(out.substr(0, out.find('\n')));
  return CellsOf(std::string_view(visible).substr(0, visible.rfind('b')));
}

int PrintCell(const TEditStringList& lines, bool highlighted) {
  TRecordingPrinter printer;
  TEditPrint job;
  job.SetPrinter(&printer);
  auto cpp = CreateHighlighterByKey("cpp");
  job.SetHighlighter(highlighted ? cpp.get() : nullptr);
  job.SetLines(lines);
  job.PrintAll();
  for (const TCanvasOp& op : printer.canvas.ops) {
    if (op.align != TTextAlign::taTop || op.x < job.Margins().LeftPx) continue;
    const size_t b = op.text.rfind('b');
    if (b == std::string::npos) continue;
    if (op.kind == TCanvasOpKind::Text)
      return (op.x - job.Margins().LeftPx) / job.CharWidth() + CellsOf(op.text.substr(0, b));
    int x = op.x;
    for (size_t i = 0; i < b; ++i) x += op.advances[i];
    return (x - job.Margins().LeftPx) / job.CellWidth();
  }
  return -1;
}

// The editor's display column of the last "b" of the first line (the caret's cell there).
int EditorCell(const TEditStringList& lines) {
  TCodeEditorModel model;
  auto cpp = CreateHighlighterByKey("cpp");
  model.SetHighlighter(cpp.get());
  for (int i = 0; i < lines.LineCount(); ++i) model.Lines().AddLine(lines.LineView(i));
  const std::string_view first = model.Lines().LineView(0);
  const int cell = model.DisplayColumn(0, static_cast<int>(first.rfind('b')));
  model.SetHighlighter(nullptr);
  return cell;
}

// The runs the editor's view paints, from the model, for each line of the document; and the
// print job's runs of the same lines, with its paper and ink as fallbacks.
struct EditorAndPrintRuns {
  std::vector<std::vector<TRun>> editor, print;
};

EditorAndPrintRuns RunsOf(const TEditStringList& lines, bool highlighted) {
  EditorAndPrintRuns out;
  auto cpp = CreateHighlighterByKey("cpp");
  cpp->SetEnabled(highlighted);
  TCodeEditorModel model;
  model.SetHighlighter(cpp.get());
  for (int i = 0; i < lines.LineCount(); ++i) model.Lines().AddLine(lines.LineView(i));
  const TPaintStyles editorStyles(*cpp, clWindowText, clWindow);
  const TPaintStyles printStyles(*cpp, clBlack, clWhite, {}, {false, false});
  TLineRunner printRunner(*cpp, printStyles, EncodingOf(lines), 8);
  TLineWindow window;
  std::vector<TRun> runs;
  for (int i = 0; i < lines.LineCount(); ++i) {
    window.Runs(model, i, 0, 1000, editorStyles, runs);
    out.editor.push_back(runs);
    printRunner.StoredRuns(model.Lines(), i, runs);
    out.print.push_back(runs);
  }
  model.SetHighlighter(nullptr);
  return out;
}

// The cell of the last "b" of a line in its runs.
int RunsCell(std::string_view raw, const std::vector<TRun>& runs, TTextEncoding enc) {
  const size_t b = raw.rfind('b');
  for (const TRun& r : runs) {
    if (r.tabs || b < r.byteStart || b >= r.byteEnd) continue;
    int found = -1;
    ForEachCharOfRun(raw, r, enc, [&](size_t at, const TDisplayChar&, int cell) {
      if (at == b) found = cell;
    });
    return found;
  }
  return -1;
}

TEST(FrontEndColumns, EveryFrontEndPutsTheSameCharacterInTheSameCell) {
  for (const DocCase& c : Cases()) {
    for (int repeat : {1, 4}) {
      SCOPED_TRACE(std::string(c.name) + " x" + std::to_string(repeat));
      std::string text = "x";
      for (int k = 0; k < repeat; ++k) text += c.character;
      TEditStringList lines;
      lines.AddLine(text + "\tb");
      lines.AddLine("// " + text + "\tb");  // the same in a comment
      const int expected = NextTabStop(1 + repeat * c.cells, 8);
      EXPECT_EQ(CellColumn(lines.LineView(0), lines.LineView(0).size() - 1, EncodingOf(lines), 8),
                expected);
      EXPECT_EQ(EditorCell(lines), expected);
      EXPECT_EQ(AnsiOrHtmlCell(lines, TPaintFormat::pfAnsi), expected);
      EXPECT_EQ(AnsiOrHtmlCell(lines, TPaintFormat::pfHtml), expected);
      EXPECT_EQ(PrintCell(lines, false), expected);
      EXPECT_EQ(PrintCell(lines, true), expected);
      // The editor's view paints runs the model makes: the print job's runs, with the same
      // styles, and the same cells as every front end.
      for (bool highlighted : {false, true}) {
        const EditorAndPrintRuns runs = RunsOf(lines, highlighted);
        EXPECT_EQ(RunsCell(lines.LineView(0), runs.editor[0], EncodingOf(lines)), expected);
        EXPECT_EQ(runs.editor, runs.print) << (highlighted ? "highlighted" : "plain");
      }
    }
  }
}

// The front ends look a token's style up by its attribute: an attribute that a highlighter
// does not list would lose its colours everywhere.
TEST(FrontEndColumns, EveryAttributeATokenCarriesHasAStyleOfItsOwn) {
  const std::string text =
      "int x = 0x1F; /* c */ // l\n<a href=\"v\">&amp;</a> <!-- c --> <?php echo $v; ?>\n"
      "<script>var s = 'q';</script><style>p { color: #fff; }</style>\n"
      "'vb\tREM r\nselect 'q' from t -- s\n[sec]\tk=v ; i\ndef f(a): \"\"\"d\"\"\" # p\n"
      "my $s = \"a\"; s/x/y/g;\nmov ax, 10h ; a\n      PROGRAM P\nC f\n* fox && n\n"
      "@echo off :: b %1\n(* p *) { b } 'it''s'\n";
  for (auto& e : CreateHighlighterSet()) {
    SCOPED_TRACE(e.key);
    TCustomHighlighter& h = *e.highlighter;
    const TPaintStyles styles(h, clWindowText, clWindow);
    TEditStringList lines;
    lines.LoadBuffer(text);
    h.ResetState();
    for (int i = 0; i < lines.LineCount(); ++i) {
      h.StartLine(lines.LineView(i), i);
      for (; !h.AtLineEnd(); h.NextToken()) {
        const THighlighterAttributes* a = h.TokenAttribute();
        if (!a) continue;
        EXPECT_GT(styles.IndexOf(a), 0) << "line " << i << " token " << h.TokenView();
      }
    }
  }
}

}  // namespace
}  // namespace quill
