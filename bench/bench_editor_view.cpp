// The editor's window at 1920 x 1080, offscreen: scrolling by a page and repainting it, over
// a 100,000-line C file.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "editor/view/CodeEditor.h"
#include "highlight/languages/HighlighterSet.h"

namespace {

std::string Headers(size_t bytes) {
  std::string all;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator("/usr/include", ec);
       it != std::filesystem::recursive_directory_iterator() && all.size() < bytes;
       it.increment(ec)) {
    if (ec) break;
    auto ext = it->path().extension().string();
    if (!it->is_regular_file(ec) || (ext != ".h" && ext != ".c")) continue;
    std::ifstream in(it->path(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    all += s.str();
  }
  if (all.empty()) all = "int main(void) { return 0; } /* none */\n";
  return all;
}

void BM_PageDownRepaint1080p(benchmark::State& state) {
  auto cpp = quill::CreateHighlighterByKey("cpp");
  quill::TCodeEditor editor;
  editor.resize(1920, 1080);
  editor.Lines().LoadBuffer(Headers(8u << 20));
  while (editor.Lines().LineCount() > 100000) editor.Lines().RemoveLines(100000, 1 << 30);
  editor.SetHighlighter(cpp.get());
  editor.show();
  QImage target(editor.viewport()->size(), QImage::Format_RGB32);
  const int last = editor.Lines().LineCount() - editor.Model().LinesInWindow();
  for (auto _ : state) {
    if (editor.Model().TopLine() >= last) editor.Model().SetCaretPos({0, 0});
    editor.Model().ExecuteCommand(quill::TEditorCommand::ecPageDown);
    // The whole viewport, painted as a paint event paints it.
    editor.viewport()->render(&target);
  }
  state.counters["rows"] = editor.Model().LinesInWindow();
  state.counters["columns"] = editor.Model().CharsInWindow();
  editor.SetHighlighter(nullptr);
}
BENCHMARK(BM_PageDownRepaint1080p)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A keystroke at the end of a 20 MB line of minified C, then the repaint of the window that
// the caret keeps in view: the time from the key to the painted screen.
void BM_KeyToPaintAtEndOf20MBLine(benchmark::State& state) {
  auto cpp = quill::CreateHighlighterByKey("cpp");
  quill::TCodeEditor editor;
  editor.resize(1920, 1080);
  std::string line;
  line.reserve((20u << 20) + 64);
  for (int i = 0; line.size() < (20u << 20); ++i)
    line += i % 3 ? "if(a<b){f(\"s\",0x1F);}" : "/* c */x=y*2;";
  editor.Lines().LoadBuffer("int a;\n" + line + "\nint tail;\n");
  editor.SetHighlighter(cpp.get());
  editor.show();
  QImage target(editor.viewport()->size(), QImage::Format_RGB32);
  const int end = static_cast<int>(editor.Lines().LineView(1).size());
  editor.Model().SetCaretPos({1, end});
  editor.viewport()->render(&target);
  for (auto _ : state) {
    editor.Model().TypeText("x");
    editor.viewport()->render(&target);
    state.PauseTiming();
    editor.Model().Undo();
    state.ResumeTiming();
  }
  editor.SetHighlighter(nullptr);
}
BENCHMARK(BM_KeyToPaintAtEndOf20MBLine)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
