// Scanning throughput of the Pascal highlighter over the Pascal sources found on this machine
// (the Free Pascal source tree and documentation examples, searched at run time), or over a
// generated corpus that uses every rule when none are installed.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "highlight/languages/Languages.h"

namespace {

constexpr size_t kCorpusBytes = 24u << 20;

void SplitLines(const std::string& text, std::vector<std::string>& lines, size_t& bytes) {
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c != '\n' && c != '\r') continue;
    lines.emplace_back(text, start, i - start);
    bytes += i - start;
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) {
    lines.emplace_back(text, start);
    bytes += text.size() - start;
  }
}

bool IsPascalFile(const std::filesystem::path& p) {
  std::string ext = p.extension().string();
  return ext == ".pas" || ext == ".pp" || ext == ".dpr" || ext == ".lpr";
}

std::vector<std::string> FoundCorpus() {
  std::vector<std::string> lines;
  size_t bytes = 0;
  namespace fs = std::filesystem;
  for (const char* root : {"/usr/share/fpcsrc", "/usr/share/doc", "/usr/lib/fpc", "/usr/src"}) {
    std::error_code ec;
    if (!fs::is_directory(root, ec)) continue;
    for (auto it = fs::recursive_directory_iterator(
             root, fs::directory_options::skip_permission_denied, ec);
         it != fs::recursive_directory_iterator() && bytes < kCorpusBytes; it.increment(ec)) {
      if (ec) break;
      if (!it->is_regular_file(ec) || !IsPascalFile(it->path())) continue;
      std::ifstream in(it->path(), std::ios::binary);
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      SplitLines(text, lines, bytes);
    }
  }
  return lines;
}

// Every rule of the scanner: keywords with and without conditions, property and exports
// states, assembler blocks, both comment forms across lines, directives, strings, numbers,
// hexadecimal and character codes, symbols and unknown bytes.
std::vector<std::string> GeneratedCorpus() {
  const char* const block[] = {
      "unit Sample;",
      "{$MODE DELPHI}{$H+}",
      "interface",
      "uses SysUtils, Classes;",
      "type",
      "  TThing = class(TObject)",
      "  private",
      "    FSize: Integer; // the size in bytes",
      "  published",
      "    property Size: Integer read FSize write SetSize stored True default 0;",
      "    procedure Draw; virtual; abstract; overload; deprecated;",
      "  end;",
      "exports Foo index 1 name 'Foo', Bar;",
      "resourcestring SHello = 'It''s a test';",
      "{ a comment that runs",
      "  over two lines }",
      "(* another one",
      "   that ends here *) x := y;",
      "implementation",
      "function Sum(const A: array of Double): Extended;",
      "var I: Integer; C: Char;",
      "begin",
      "  Result := 0.0; C := #13; C := #$0A;",
      "  for I := Low(A) to High(A) do Result := Result + A[I] * 1.5e-3;",
      "  if (I <> $FF) and (I >= 10) or not (I <= 2) then Exit;",
      "  P := @Sum; Q := P^; R := [1..5];",
      "  asm",
      "    mov eax, [ebp+8]  { load }",
      "    (* two-line",
      "       asm comment *) add eax, 1",
      "  end;",
      "end;",
      "\t\t|| \xE9\xFF ? ! %",
  };
  std::vector<std::string> lines;
  size_t bytes = 0;
  while (bytes < (8u << 20)) {
    for (const char* l : block) {
      lines.emplace_back(l);
      bytes += lines.back().size();
    }
  }
  return lines;
}

size_t TotalBytes(const std::vector<std::string>& lines) {
  size_t n = 0;
  for (const auto& l : lines) n += l.size() + 1;  // count the line break too
  return n;
}

void Scan(benchmark::State& state, const std::vector<std::string>& lines) {
  auto h = quill::CreatePAS();
  for (auto _ : state) {
    h->ResetState();
    int i = 0;
    for (const auto& l : lines) {
      h->StartLine(l, i++);
      while (!h->AtLineEnd()) h->NextToken();
    }
    benchmark::DoNotOptimize(h->LineEndState());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(TotalBytes(lines)));
  state.counters["lines"] = static_cast<double>(lines.size());
}

void BM_PascalFoundSources(benchmark::State& state) {
  static const std::vector<std::string> lines = FoundCorpus();
  if (lines.empty()) {
    state.SkipWithError("no Pascal sources on this machine");
    return;
  }
  Scan(state, lines);
}
BENCHMARK(BM_PascalFoundSources)->Unit(benchmark::kMillisecond);

void BM_PascalGenerated(benchmark::State& state) {
  static const std::vector<std::string> lines = GeneratedCorpus();
  Scan(state, lines);
}
BENCHMARK(BM_PascalGenerated)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
