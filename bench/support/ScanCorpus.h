// What the scanning benchmarks share: building the corpus a highlighter is timed on (the
// machine's files found by extension, cut into lines, repeated or topped up with generated
// lines up to a size) and the timed passes that scan every line to its end, as the editor
// scans a document. Each benchmark keeps its own roots, extensions and generated text; this
// header holds only the mechanics, so that every benchmark measures the same way.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace quill::bench {

// No limit, for FileSearch::maxFileSize and for the byte goal of FileLines.
inline constexpr std::uintmax_t kNoFileSizeLimit = std::numeric_limits<std::uintmax_t>::max();
inline constexpr size_t kAllFiles = std::numeric_limits<size_t>::max();

// Which files of the machine a corpus is read from.
struct FileSearch {
  std::vector<std::string> roots;       // walked in this order, each to its full depth; a root
                                        // that is a file is read whatever its extension
  std::vector<std::string> extensions;  // with the dot, matched to the letter (case too);
                                        // none takes every file
  bool skipLinks = false;               // leave out symbolic links to files
  std::uintmax_t maxFileSize = kNoFileSizeLimit;  // larger files are left out
};

inline bool HasExtension(const std::filesystem::path& path,
                         const std::vector<std::string>& extensions) {
  if (extensions.empty()) return true;
  const std::string ext = path.extension().string();
  for (const auto& e : extensions)
    if (ext == e) return true;
  return false;
}

// Hands the content of every file that `search` finds, in directory order, to `take` for as
// long as `take` returns true. Directories that cannot be read are passed over; a root that
// cannot be walked adds nothing.
template <class Take>
void ForEachFile(const FileSearch& search, Take&& take) {
  namespace fs = std::filesystem;
  auto read = [](const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  for (const auto& root : search.roots) {
    std::error_code ec;
    if (fs::is_regular_file(root, ec)) {
      if (!take(read(root))) return;
      continue;
    }
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      std::error_code fe;
      if (!it->is_regular_file(fe)) continue;
      if (search.skipLinks && it->is_symlink(fe)) continue;
      if (!HasExtension(it->path(), search.extensions)) continue;
      if (search.maxFileSize != kNoFileSizeLimit && it->file_size(fe) > search.maxFileSize)
        continue;
      if (!take(read(it->path()))) return;
    }
  }
}

// The content of the files `search` finds, one after the other with `separator` after each,
// read until at least `want` bytes are in (or the files run out).
inline std::string ReadFiles(const FileSearch& search, size_t want,
                             std::string_view separator = {}) {
  std::string all;
  ForEachFile(search, [&](std::string text) {
    all += text;
    all += separator;
    return all.size() < want;
  });
  return all;
}

// `text` again and again until it holds at least `minBytes` (an empty text stays empty).
inline std::string Repeated(const std::string& text, size_t minBytes) {
  std::string out = text;
  while (out.size() < minBytes && !text.empty()) out += text;
  return out;
}

// The lines a highlighter is timed on, and the bytes they hold without their line breaks.
struct Corpus {
  std::vector<std::string> lines;
  size_t bytes = 0;
};

// Where a text is cut into lines.
enum class LineBreaks {
  // At each "\n", a "\r" just before it dropped; what follows the last "\n" is a line too,
  // even an empty one (so every text gives at least one line).
  Newline,
  // At each "\r", "\n", "\r\n" and NUL; what follows the last break is a line only when it is
  // not empty.
  Any,
  // At each "\r", "\n" and "\r\n" (a NUL is text); what follows the last break is a line
  // only when it is not empty.
  CrOrLf,
  // As Newline, but what follows the last "\n" is a line only when it is not empty.
  NewlineNoEmptyTail,
};

inline void AppendLines(std::string_view text, LineBreaks breaks, Corpus& corpus) {
  auto add = [&](size_t start, size_t len) {
    corpus.lines.emplace_back(text.substr(start, len));
    corpus.bytes += len;
  };
  if (breaks == LineBreaks::Newline || breaks == LineBreaks::NewlineNoEmptyTail) {
    for (size_t start = 0;;) {
      if (breaks == LineBreaks::NewlineNoEmptyTail && start >= text.size()) break;
      const size_t nl = text.find('\n', start);
      const size_t stop = nl == std::string_view::npos ? text.size() : nl;
      size_t len = stop - start;
      if (len > 0 && text[start + len - 1] == '\r') --len;
      add(start, len);
      if (nl == std::string_view::npos) break;
      start = nl + 1;
    }
    return;
  }
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n' || c == '\r' || (c == '\0' && breaks == LineBreaks::Any)) {
      add(start, i - start);
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  if (start < text.size()) add(start, text.size() - start);
}

// Copies of the corpus's lines added after them until it holds at least `minBytes`; a
// corpus without a byte stays as it is.
inline void Repeat(Corpus& corpus, size_t minBytes) {
  const std::vector<std::string> once = corpus.lines;
  const size_t unit = corpus.bytes;
  while (corpus.bytes < minBytes && unit > 0) {
    corpus.lines.insert(corpus.lines.end(), once.begin(), once.end());
    corpus.bytes += unit;
  }
}

// The lines (cut at `breaks`) of the files `search` finds, read until the lines hold at least
// `want` bytes; kAllFiles reads every file.
inline Corpus FileLines(const FileSearch& search, size_t want,
                        LineBreaks breaks = LineBreaks::Any) {
  Corpus corpus;
  ForEachFile(search, [&](std::string text) {
    AppendLines(text, breaks, corpus);
    return corpus.bytes < want;
  });
  return corpus;
}

// About `want` bytes of the files `search` finds (counted as file bytes), cut at
// LineBreaks::Newline and repeated until the lines hold at least `want` bytes. Empty when the
// files found hold no byte.
inline Corpus RepeatedFileLines(const FileSearch& search, size_t want) {
  Corpus corpus;
  size_t found = 0;
  ForEachFile(search, [&](std::string text) {
    found += text.size();
    AppendLines(text, LineBreaks::Newline, corpus);
    return found < want;
  });
  if (found == 0) return {};
  Repeat(corpus, want);
  return corpus;
}

// The generator of the generated corpora (xorshift): quick, and the same lines on every run.
struct Rng {
  explicit Rng(uint64_t seed) : s(seed) {}
  uint32_t Next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return static_cast<uint32_t>(s >> 11);
  }
  template <size_t N>
  const char* Pick(const char* const (&a)[N]) {
    return a[Next() % N];
  }
  uint64_t s;
};

// Room for one generated line.
using LineBuffer = char[256];

// Tops the corpus up with generated lines, each written by `makeLine` into a LineBuffer,
// until it holds at least `want` bytes (the generated lines counted with their line breaks).
template <class MakeLine>
void TopUp(Corpus& corpus, size_t want, MakeLine&& makeLine) {
  std::string text;
  while (corpus.bytes + text.size() < want) {
    LineBuffer buf;
    makeLine(buf);
    text += buf;
    text += '\n';
  }
  AppendLines(text, LineBreaks::Any, corpus);
}

// One scan of a document from its top, as the editor scans it: the state reset, then every
// line from its start to its end, each starting in the state the line before ended in.
template <class Highlighter, class LineAt>
void ScanOnce(Highlighter& h, int lineCount, const LineAt& lineAt) {
  h.ResetState();
  for (int i = 0; i < lineCount; ++i) {
    h.StartLine(lineAt(i), i);
    while (!h.AtLineEnd()) h.NextToken();
  }
}

// Times ScanOnce over the editor's own line list (anything with LineCount and LineView); the
// bytes processed count each line with one line break.
template <class Highlighter, class LineList>
void ScanLineList(benchmark::State& state, Highlighter& h, const LineList& lines) {
  size_t bytes = 0;
  for (int i = 0; i < lines.LineCount(); ++i) bytes += lines.LineView(i).size() + 1;
  for (auto _ : state) {
    ScanOnce(h, lines.LineCount(), [&](int i) { return lines.LineView(i); });
    benchmark::DoNotOptimize(h.LineEndState());
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
  state.counters["lines"] = lines.LineCount();
}

// How the bytes processed are counted.
enum class ByteCount {
  WithoutBreaks,  // the lines' bytes only
  WithBreaks,     // each line with one line break, as in the file
};

// Times ScanOnce over a corpus.
template <class Highlighter>
void ScanLines(benchmark::State& state, Highlighter& h, const Corpus& corpus,
               ByteCount count = ByteCount::WithoutBreaks) {
  const auto& lines = corpus.lines;
  const size_t bytes = corpus.bytes + (count == ByteCount::WithBreaks ? lines.size() : 0);
  for (auto _ : state) {
    ScanOnce(h, static_cast<int>(lines.size()),
             [&](int i) -> const std::string& { return lines[static_cast<size_t>(i)]; });
    benchmark::DoNotOptimize(h.LineEndState());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
  state.counters["lines"] = static_cast<double>(lines.size());
}

// Times a scan of every line of a corpus that starts each line from the state stored for it
// (the one the line before ended in), as the editor does line by line, and counts the
// tokens. The bytes processed count each line with one line break; the counters are the
// corpus size ("corpus_MB") and the tokens of one scan ("tokens").
template <class Highlighter>
void ScanLinesFromStoredState(benchmark::State& state, Highlighter& h, const Corpus& corpus) {
  const auto& lines = corpus.lines;
  size_t total = 0;
  for (const auto& l : lines) total += l.size() + 1;  // and its line break, as in the file
  long tokens = 0;
  for (auto _ : state) {
    h.ResetState();
    int index = 0;
    for (const auto& line : lines) {
      h.RestoreState(h.LineEndState());
      h.StartLine(line, index++);
      while (!h.AtLineEnd()) {
        ++tokens;
        h.NextToken();
      }
    }
    benchmark::DoNotOptimize(tokens);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(total));
  state.counters["corpus_MB"] = static_cast<double>(total) / (1 << 20);
  state.counters["tokens"] = static_cast<double>(tokens) / static_cast<double>(state.iterations());
}

}  // namespace quill::bench
