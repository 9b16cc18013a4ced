// The painting path: the full line-state scan on one thread and on several (start states
// unknown: guess and mend), the runs of a page of lines, and whole ANSI painting by threads.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "highlight/LineStateScan.h"
#include "highlight/languages/HighlighterSet.h"
#include "paint/LineRuns.h"
#include "paint/ParallelStateScan.h"
#include "paint/ThreadedPainter.h"

namespace {

// The machine's C headers, repeated up to 100 MB.
const std::string& CorpusText() {
  static const std::string text = [] {
    constexpr size_t kBytes = size_t{100} << 20;
    std::string all;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator("/usr/include", ec);
         it != std::filesystem::recursive_directory_iterator() && all.size() < (size_t{8} << 20);
         it.increment(ec)) {
      if (ec) break;
      if (!it->is_regular_file(ec) || it->path().extension() != ".h") continue;
      std::ifstream in(it->path(), std::ios::binary);
      std::stringstream s;
      s << in.rdbuf();
      all += s.str();
    }
    if (all.empty()) all = "int main(void) { return 0; } /* none */\n";
    std::string text;
    text.reserve(kBytes + all.size());
    while (text.size() < kBytes) text += all;
    return text;
  }();
  return text;
}

// The corpus loaded into a store.
quill::TEditStringList& Corpus() {
  static quill::TEditStringList lines;
  static const bool loaded = [] {
    lines.LoadBuffer(CorpusText());
    return true;
  }();
  (void)loaded;
  return lines;
}

// The corpus as a file in memory (/dev/shm where there is one), removed at the end.
const std::string& CorpusFile() {
  struct File {
    std::string path;
    File() {
      const std::filesystem::path dir = std::filesystem::is_directory("/dev/shm")
                                            ? std::filesystem::path("/dev/shm")
                                            : std::filesystem::temp_directory_path();
      path = (dir / ("quillpad-bench-paint-" + std::to_string(::getpid()) + ".c")).string();
      std::ofstream(path, std::ios::binary) << CorpusText();
    }
    ~File() { std::filesystem::remove(path); }
  };
  static const File file;
  return file.path;
}

void BM_ScanLineStates(benchmark::State& state) {
  auto& lines = Corpus();
  auto h = quill::CreateHighlighterByKey("cpp");
  for (auto _ : state) quill::ScanLineStates(lines, *h);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (int64_t{100} << 20));
}
BENCHMARK(BM_ScanLineStates)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ScanLineStatesParallel(benchmark::State& state) {
  auto& lines = Corpus();
  auto h = quill::CreateHighlighterByKey("cpp");
  const int threads = static_cast<int>(state.range(0));
  for (auto _ : state)
    if (!quill::ScanLineStatesParallel(
            lines, [&] { return quill::CloneHighlighter(*h); }, threads))
      state.SkipWithError("no threads");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (int64_t{100} << 20));
}
BENCHMARK(BM_ScanLineStatesParallel)
    ->Arg(4)
    ->Arg(8)
    ->Arg(static_cast<int64_t>(std::max(2u, std::thread::hardware_concurrency())))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The runs of 60 lines from their stored states: what a page repaint asks of the library.
void BM_PageOfRuns(benchmark::State& state) {
  auto& lines = Corpus();
  auto h = quill::CreateHighlighterByKey("cpp");
  quill::ScanLineStates(lines, *h);
  quill::TPaintStyles styles(*h, quill::clWindowText, quill::clWindow);
  quill::TLineRunner runner(*h, styles, quill::TTextEncoding::teUtf8, 8);
  std::vector<quill::TRun> runs;
  int first = 0;
  for (auto _ : state) {
    for (int i = first; i < first + 60; ++i) {
      runner.StoredRuns(lines, i, runs);
      benchmark::DoNotOptimize(runs.data());
    }
    first = (first + 60) % (lines.LineCount() - 60);
  }
}
BENCHMARK(BM_PageOfRuns)->Unit(benchmark::kMicrosecond);

}  // namespace

// The whole ANSI painting of the 100 MB corpus into a sink that only counts (the output floor
// left out): threads as the argument, 0 for one per processor. Reports input bytes per second
// and the output bytes per input byte.
void BM_PaintAnsi(benchmark::State& state) {
  auto& lines = Corpus();
  const size_t bytes = size_t{100} << 20;
  size_t out = 0;
  for (auto _ : state) {
    quill::TThreadedPainter painter(
        quill::TPaintFormat::pfAnsi, [] { return quill::CreateHighlighterByKey("cpp"); },
        static_cast<int>(state.range(0)));
    out = 0;
    painter.Paint(lines, bytes, quill::TStartStates::ssUnknown,
                  [&](std::string_view s) { out += s.size(); });
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
  state.counters["out_per_in"] = static_cast<double>(out) / static_cast<double>(bytes);
}
BENCHMARK(BM_PaintAnsi)->Arg(1)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same corpus painted from a file read in chunks (both passes, the reads included, the
// load into a store left out): what `quillpad-cli highlight FILE` does.
void BM_PaintAnsiFile(benchmark::State& state) {
  const std::string& path = CorpusFile();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    state.SkipWithError("cannot write the corpus file");
    return;
  }
  const size_t bytes = CorpusText().size();
  size_t out = 0;
  for (auto _ : state) {
    quill::TThreadedPainter painter(
        quill::TPaintFormat::pfAnsi, [] { return quill::CreateHighlighterByKey("cpp"); },
        static_cast<int>(state.range(0)));
    out = 0;
    if (!painter.PaintFile(fd, bytes, [&](std::string_view s) { out += s.size(); }))
      state.SkipWithError("the corpus file changed");
    benchmark::DoNotOptimize(out);
  }
  ::close(fd);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
  state.counters["out_per_in"] = static_cast<double>(out) / static_cast<double>(bytes);
}
BENCHMARK(BM_PaintAnsiFile)->Arg(1)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
