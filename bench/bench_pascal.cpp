// Scanning throughput of the Pascal highlighter over the Pascal sources found on this machine
// (the Free Pascal source tree and documentation examples, searched at run time), or over a
// generated corpus that uses every rule when none are installed.
#include <benchmark/benchmark.h>

#include "highlight/languages/Languages.h"
#include "support/ScanCorpus.h"

namespace {

constexpr size_t kCorpusBytes = 24u << 20;

quill::bench::Corpus FoundCorpus() {
  return quill::bench::FileLines(
      {.roots = {"/usr/share/fpcsrc", "/usr/share/doc", "/usr/lib/fpc", "/usr/src"},
       .extensions = {".pas", ".pp", ".dpr", ".lpr"}},
      kCorpusBytes, quill::bench::LineBreaks::CrOrLf);
}

// Every rule of the scanner: keywords with and without conditions, property and exports
// states, assembler blocks, both comment forms across lines, directives, strings, numbers,
// hexadecimal and character codes, symbols and unknown bytes.
quill::bench::Corpus GeneratedCorpus() {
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
  quill::bench::Corpus corpus;
  for (const char* l : block) {
    corpus.lines.emplace_back(l);
    corpus.bytes += corpus.lines.back().size();
  }
  quill::bench::Repeat(corpus, 8u << 20);
  return corpus;
}

void Scan(benchmark::State& state, const quill::bench::Corpus& corpus) {
  auto h = quill::CreatePAS();
  quill::bench::ScanLines(state, *h, corpus, quill::bench::ByteCount::WithBreaks);
}

void BM_PascalFoundSources(benchmark::State& state) {
  static const quill::bench::Corpus corpus = FoundCorpus();
  if (corpus.lines.empty()) {
    state.SkipWithError("no Pascal sources on this machine");
    return;
  }
  Scan(state, corpus);
}
BENCHMARK(BM_PascalFoundSources)->Unit(benchmark::kMillisecond);

void BM_PascalGenerated(benchmark::State& state) {
  static const quill::bench::Corpus corpus = GeneratedCorpus();
  Scan(state, corpus);
}
BENCHMARK(BM_PascalGenerated)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
