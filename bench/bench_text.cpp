// Line store throughput and footprint on ~100 MB of real C text: the system headers
// concatenated and repeated to size.
//
//   cmake -S . -B build-bench -G Ninja -DQUILLPAD_BENCH=ON
//   cmake --build build-bench --target bench_text && ./build-bench/bench/bench_text
//
// Goals: loading at 1 GB/s or more; the store of a loaded file uses at most the file's size
// plus 48 bytes per line (counter "budget_used" <= 1).

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>

#include "text/EditStringList.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kCorpusSize = 100u << 20;

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The headers under /usr/include, repeated until the text reaches 100 MB; cut after a line.
const std::string& Corpus() {
  static const std::string corpus = [] {
    std::string headers;
    std::error_code ec;
    fs::recursive_directory_iterator it("/usr/include",
                                        fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator() && headers.size() < kCorpusSize;
         it.increment(ec)) {
      std::error_code fileEc;
      if (it->path().extension() == ".h" && it->is_regular_file(fileEc)) {
        headers += ReadWhole(it->path());
      }
    }
    if (headers.empty()) headers = "int main(void) {\n\treturn 0;\n}\n";
    std::string text;
    text.reserve(kCorpusSize + headers.size());
    while (text.size() < kCorpusSize) text += headers;
    size_t cut = text.find('\n', kCorpusSize);
    text.resize(cut == std::string::npos ? text.size() : cut + 1);
    return text;
  }();
  return corpus;
}

// The corpus as a file, written once, removed at exit.
class CorpusFileHolder {
 public:
  CorpusFileHolder() {
    path_ = (fs::temp_directory_path() / "quillpad-bench-XXXXXX").string();
    int fd = ::mkstemp(path_.data());
    if (fd < 0) std::abort();
    ::close(fd);
    std::ofstream(path_, std::ios::binary | std::ios::trunc) << Corpus();
  }
  ~CorpusFileHolder() {
    std::error_code ec;
    fs::remove(path_, ec);
    fs::remove(path_ + ".saved", ec);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

const std::string& CorpusFile() {
  static const CorpusFileHolder holder;
  return holder.Path();
}

void Report(benchmark::State& state, const quill::TEditStringList& store) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(Corpus().size()));
  state.counters["lines"] = store.LineCount();
}

void BM_LoadBuffer(benchmark::State& state) {
  quill::TEditStringList store;
  for (auto _ : state) {
    state.PauseTiming();
    std::string copy = Corpus();
    state.ResumeTiming();
    store.LoadBuffer(std::move(copy));
    benchmark::DoNotOptimize(store.LineCount());
  }
  Report(state, store);
}
BENCHMARK(BM_LoadBuffer)->Unit(benchmark::kMillisecond)->UseRealTime();

// As the editor uses it: every line is announced to a subscriber.
void BM_LoadBufferNotified(benchmark::State& state) {
  quill::TEditStringList store;
  int64_t announced = 0;
  store.LineAdded = [&announced](int, std::string_view text) {
    announced += static_cast<int64_t>(text.size());
  };
  for (auto _ : state) {
    state.PauseTiming();
    std::string copy = Corpus();
    state.ResumeTiming();
    store.LoadBuffer(std::move(copy));
  }
  benchmark::DoNotOptimize(announced);
  Report(state, store);
}
BENCHMARK(BM_LoadBufferNotified)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadStream(benchmark::State& state) {
  const std::string& path = CorpusFile();
  quill::TEditStringList store;
  for (auto _ : state) {
    std::ifstream in(path, std::ios::binary);
    store.LoadStream(in);
    benchmark::DoNotOptimize(store.LineCount());
  }
  Report(state, store);
}
BENCHMARK(BM_LoadStream)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadFile(benchmark::State& state) {
  const std::string& path = CorpusFile();
  quill::TEditStringList store;
  for (auto _ : state) {
    store.LoadFile(path);
    benchmark::DoNotOptimize(store.LineCount());
  }
  Report(state, store);
}
BENCHMARK(BM_LoadFile)->Unit(benchmark::kMillisecond)->UseRealTime();

class NullSink : public quill::TByteSink {
 public:
  size_t Write(const char*, size_t size) override { return size; }
};

void BM_SaveToSink(benchmark::State& state) {
  quill::TEditStringList store;
  store.LoadFile(CorpusFile());
  store.SetFormat(quill::TLineBreakFormat::Lf);
  NullSink sink;
  for (auto _ : state) store.SaveToSink(sink);
  Report(state, store);
}
BENCHMARK(BM_SaveToSink)->Unit(benchmark::kMillisecond)->UseRealTime();

// Includes the fsync, so the figure depends on the device under the temporary directory.
void BM_SaveFile(benchmark::State& state) {
  quill::TEditStringList store;
  store.LoadFile(CorpusFile());
  store.SetFormat(quill::TLineBreakFormat::Lf);
  const std::string out = CorpusFile() + ".saved";
  for (auto _ : state) store.SaveFile(out);
  Report(state, store);
}
BENCHMARK(BM_SaveFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The same save into a file with a second hard link, which is written in place after a copy
// of its old contents is synced: the price of keeping the link.
void BM_SaveFileInPlace(benchmark::State& state) {
  quill::TEditStringList store;
  store.LoadFile(CorpusFile());
  store.SetFormat(quill::TLineBreakFormat::Lf);
  const std::string out = CorpusFile() + ".saved";
  const std::string link = CorpusFile() + ".link";
  store.SaveFile(out);
  std::error_code ec;
  fs::remove(link, ec);
  fs::create_hard_link(out, link, ec);
  for (auto _ : state) store.SaveFile(out);
  fs::remove(link, ec);
  Report(state, store);
}
BENCHMARK(BM_SaveFileInPlace)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

size_t HeapInUse() {
  struct mallinfo2 info = ::mallinfo2();
  return info.uordblks + info.hblkhd;  // small-block arena plus mmapped blocks
}

// Heap bytes held by a store that has just loaded the corpus, against the budget of the
// file's size plus 48 bytes per line.
void BM_StoreMemory(benchmark::State& state) {
  const std::string& path = CorpusFile();
  size_t used = 0;
  int lines = 0;
  for (auto _ : state) {
    const size_t before = HeapInUse();
    auto store = std::make_unique<quill::TEditStringList>();
    store->LoadFile(path);
    used = HeapInUse() - before;
    lines = store->LineCount();
    state.PauseTiming();
    store.reset();
    state.ResumeTiming();
  }
  const double size = static_cast<double>(Corpus().size());
  const double budget = size + 48.0 * lines;
  state.counters["file_MB"] = size / (1 << 20);
  state.counters["store_MB"] = static_cast<double>(used) / (1 << 20);
  state.counters["budget_MB"] = budget / (1 << 20);
  state.counters["budget_used"] = static_cast<double>(used) / budget;
  state.counters["bytes_per_line"] = (static_cast<double>(used) - size) / lines;
  state.counters["lines"] = lines;
}
BENCHMARK(BM_StoreMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The worst case per input byte: 64 MB of bare line breaks, one empty line per byte.
void BM_StoreMemoryOfBreaks(benchmark::State& state) {
  const size_t size = size_t{64} << 20;
  size_t used = 0;
  int lines = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::string breaks(size, '\n');
    state.ResumeTiming();
    const size_t before = HeapInUse();
    auto store = std::make_unique<quill::TEditStringList>();
    store->LoadBuffer(std::move(breaks));
    used = HeapInUse() - before;
    lines = store->LineCount();
    state.PauseTiming();
    store.reset();
    state.ResumeTiming();
  }
  state.counters["lines"] = lines;
  state.counters["store_MB"] = static_cast<double>(used) / (1 << 20);
  state.counters["bytes_per_line"] =
      (static_cast<double>(used) - static_cast<double>(size)) / lines;
  state.counters["bytes_per_input_byte"] = static_cast<double>(used) / static_cast<double>(size);
}
BENCHMARK(BM_StoreMemoryOfBreaks)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
