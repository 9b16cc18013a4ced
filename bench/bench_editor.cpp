// The editor model on large documents: opening a 100 MB C file (load plus the full state
// scan), a keystroke in the middle of it (edit, undo record, rescan), a keystroke inside a
// line that opens or closes nothing in a 100,000-line file, and keystrokes at the end and in
// the middle of one 20 MB line of minified C.
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "editor/model/CodeEditorModel.h"
#include "highlight/languages/HighlighterSet.h"

namespace {

// The machine's C/C++ headers, repeated up to `bytes`.
std::string HeaderCorpus(size_t bytes) {
  std::string all;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator("/usr/include", ec);
       it != std::filesystem::recursive_directory_iterator() && all.size() < bytes;
       it.increment(ec)) {
    if (ec) break;
    auto ext = it->path().extension().string();
    if (!it->is_regular_file(ec) || (ext != ".h" && ext != ".hpp" && ext != ".c")) continue;
    std::ifstream in(it->path(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    all += s.str();
  }
  if (all.empty()) all = "int main(void) { return 0; } /* none */\n";
  std::string out;
  out.reserve(bytes + all.size());
  while (out.size() < bytes) out += all;
  out.resize(bytes);
  out += '\n';
  return out;
}

// A 100 MB C file on disk, written once.
const std::string& BigFile() {
  static const std::string path = [] {
    std::string p = (std::filesystem::temp_directory_path() / "quillpad_bench_100mb.c").string();
    std::error_code ec;
    if (std::filesystem::file_size(p, ec) != (100u << 20) + 1) {
      std::ofstream out(p, std::ios::binary);
      out << HeaderCorpus(100u << 20);
    }
    return p;
  }();
  return path;
}

// Processor time of the whole process (every thread), in milliseconds.
double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The CPU column is the calling thread's time; all_threads_cpu_ms adds that of every thread the
// open runs on, so the two show how much of the work is left to the calling thread.
void BM_Open100MBFile(benchmark::State& state) {
  auto cpp = quill::CreateHighlighterByKey("cpp");
  long long lines = 0;
  double cpu = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto m = std::make_unique<quill::TCodeEditorModel>();
    // As the editor's window sets it up: the line states of a large file on all processors.
    m->Scanner().SetCloner(
        [](const quill::TCustomHighlighter& h) { return quill::CloneHighlighter(h); });
    m->SetHighlighter(cpp.get());
    state.ResumeTiming();
    const double before = ProcessCpuMs();
    m->Lines().LoadFile(BigFile());
    cpu += ProcessCpuMs() - before;
    lines = m->Scanner().LinesScanned();
    state.PauseTiming();
    m->SetHighlighter(nullptr);
    m.reset();
    state.ResumeTiming();
  }
  state.counters["lines_scanned"] = static_cast<double>(lines);
  state.counters["all_threads_cpu_ms"] = cpu / static_cast<double>(state.iterations());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (100 << 20));
}
BENCHMARK(BM_Open100MBFile)->Unit(benchmark::kMillisecond)->Iterations(3);

// A keystroke at a fixed place: TypeText edits the line, records it for undo and rescans.
// Every 256 keystrokes the typed run is undone (outside the timing) so the line stays short.
void TypeInTheMiddle(benchmark::State& state, quill::TCodeEditorModel& m, quill::TTextPos at) {
  m.SetCaretPos(at);
  m.Scanner().ResetLinesScanned();
  long long keys = 0;
  for (auto _ : state) {
    m.TypeText("x");
    if (++keys % 256 == 0) {
      state.PauseTiming();
      m.Undo();
      m.SetCaretPos(at);
      state.ResumeTiming();
    }
  }
  state.counters["lines_scanned_per_key"] =
      static_cast<double>(m.Scanner().LinesScanned()) / static_cast<double>(keys);
}

// The first line at or after `from` that is code neither opening nor closing a construct.
quill::TTextPos PlainLine(quill::TCodeEditorModel& m, int from) {
  for (int i = from; i + 1 < m.Lines().LineCount(); ++i) {
    std::string_view t = m.Lines().LineView(i);
    if (t.size() > 8 && m.Lines().GetLineState(i) == 0 && m.Lines().GetLineState(i + 1) == 0 &&
        t.find_first_of("\"'/*\\#") == std::string_view::npos)
      return {i, 4};
  }
  return {from, 0};
}

void BM_KeystrokeIn100MBFile(benchmark::State& state) {
  auto cpp = quill::CreateHighlighterByKey("cpp");
  quill::TCodeEditorModel m;
  m.SetHighlighter(cpp.get());
  m.Lines().LoadFile(BigFile());
  TypeInTheMiddle(state, m, PlainLine(m, m.Lines().LineCount() / 2));
  m.SetHighlighter(nullptr);
}
BENCHMARK(BM_KeystrokeIn100MBFile)->Unit(benchmark::kMicrosecond);

void BM_KeystrokeIn100kLines(benchmark::State& state) {
  auto cpp = quill::CreateHighlighterByKey("cpp");
  quill::TCodeEditorModel m;
  m.SetHighlighter(cpp.get());
  std::string text = HeaderCorpus(8u << 20);
  m.Lines().LoadBuffer(text);
  while (m.Lines().LineCount() > 100000) m.Lines().RemoveLines(100000, m.Lines().LineCount());
  TypeInTheMiddle(state, m, PlainLine(m, 50000));
  state.counters["lines"] = m.Lines().LineCount();
  m.SetHighlighter(nullptr);
}
BENCHMARK(BM_KeystrokeIn100kLines)->Unit(benchmark::kMicrosecond);

// Minified C: one line of `bytes` bytes between a short first and a short last line, so that
// an edit of the long line has a following line whose state the rescan must check.
std::string MinifiedC(size_t bytes) {
  static const char* const kPieces[] = {
      "static int x_%d=0x1F+42;",
      "/* note %d */",
      "char*s%d=\"str\\\"q\";",
      "if(a<b){f(a,%d);}",
      "for(int i=0;i<%d;++i)g[i]=i*2.5e3;",
      "while(p!=0){p=p->next;}",
  };
  std::string line;
  line.reserve(bytes + 64);
  char buf[64];
  for (int i = 0; line.size() < bytes; ++i) {
    std::snprintf(buf, sizeof buf, kPieces[i % 6], i);
    line += buf;
  }
  line.resize(bytes);
  return "/* generated */\n" + line + "\nint tail;\n";
}

// The same with a tab in place of every tenth blank or semicolon, as generated code indented
// with tabs has them.
std::string MinifiedCWithTabs(size_t bytes) {
  std::string text = MinifiedC(bytes);
  int n = 0;
  for (size_t i = 16; i + 11 < text.size(); ++i)
    if ((text[i] == ' ' || text[i] == ';') && ++n % 10 == 0) text[i] = '\t';
  return text;
}

// One keystroke and its undo per iteration, at `col` of the long line (negative: its end).
void KeyAndUndoIn20MBLine(benchmark::State& state, long col, bool tabs = false) {
  auto cpp = quill::CreateHighlighterByKey("cpp");
  quill::TCodeEditorModel m;
  m.SetHighlighter(cpp.get());
  m.Lines().LoadBuffer(tabs ? MinifiedCWithTabs(20u << 20) : MinifiedC(20u << 20));
  const int len = static_cast<int>(m.Lines().LineView(1).size());
  const quill::TTextPos at{1, col < 0 ? len : static_cast<int>(col)};
  m.Scanner().ResetLinesScanned();
  for (auto _ : state) {
    m.SetCaretPos(at);
    m.TypeText("x");
    m.Undo();
  }
  state.counters["lines_scanned_per_key"] =
      static_cast<double>(m.Scanner().LinesScanned()) / static_cast<double>(state.iterations());
  m.SetHighlighter(nullptr);
}

void BM_KeystrokeAtEndOf20MBLine(benchmark::State& state) {
  KeyAndUndoIn20MBLine(state, -1);
}
BENCHMARK(BM_KeystrokeAtEndOf20MBLine)->Unit(benchmark::kMillisecond);

void BM_KeystrokeInMiddleOf20MBLine(benchmark::State& state) {
  KeyAndUndoIn20MBLine(state, 10L << 20);
}
BENCHMARK(BM_KeystrokeInMiddleOf20MBLine)->Unit(benchmark::kMillisecond);

void BM_KeystrokeAtEndOf20MBLineWithTabs(benchmark::State& state) {
  KeyAndUndoIn20MBLine(state, -1, true);
}
BENCHMARK(BM_KeystrokeAtEndOf20MBLineWithTabs)->Unit(benchmark::kMillisecond);

void BM_KeystrokeInMiddleOf20MBLineWithTabs(benchmark::State& state) {
  KeyAndUndoIn20MBLine(state, 10L << 20, true);
}
BENCHMARK(BM_KeystrokeInMiddleOf20MBLineWithTabs)->Unit(benchmark::kMillisecond);

// End, Home, and a click far into the 20 MB line (the byte under a cell and back).
void BM_EndHomeClickIn20MBLine(benchmark::State& state) {
  auto cpp = quill::CreateHighlighterByKey("cpp");
  quill::TCodeEditorModel m;
  m.SetHighlighter(cpp.get());
  m.Lines().LoadBuffer(MinifiedC(20u << 20));
  m.SetCaretPos({1, 0});
  const int far = m.DisplayColumn(1, 15 << 20);
  for (auto _ : state) {
    m.ExecuteCommand(quill::TEditorCommand::ecLineEnd);
    m.ExecuteCommand(quill::TEditorCommand::ecLineStart);
    m.SetCaretPos({1, m.ByteColumnAt(1, far, false)});
    benchmark::DoNotOptimize(m.DisplayColumn(m.CaretPos()));
  }
  m.SetHighlighter(nullptr);
}
BENCHMARK(BM_EndHomeClickIn20MBLine)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
