// Printing throughput: a 20,000-line C file laid out and rendered into a PDF file by the print
// job, plain and highlighted in colour, reported as pages per second (the whole request:
// copying the lines, counting pages, drawing every page, compressing and writing the file).
// BM_PrintPdfText prints 16 MB of the same code as one line and as lines of 80 columns: the
// time of a line grows with its length, so the two should take about as long.
//
//   bench_print                         runs the benchmarks
//   bench_print --write-sample=FILE     writes the C file the benchmarks print (for
//                                       bench/compare-print.sh)
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "highlight/languages/HighlighterSet.h"
#include "print/EditPrint.h"
#include "print/PrintRequest.h"
#include "text/EditStringList.h"

#ifdef QUILLPAD_HAVE_QT
#include <QtGui/QGuiApplication>

#include "platform/qt/QtPrinting.h"
#endif

namespace {

// A deterministic C file of `lines` lines that looks like ordinary code: comments,
// preprocessor lines, declarations, loops, string and number literals, and now and then a
// line too long for the page.
std::string MakeSample(int lines) {
  uint32_t seed = 12345;
  auto rnd = [&](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  static const char* types[] = {"int",   "unsigned long", "double",
                                "char*", "size_t",        "struct node*"};
  static const char* names[] = {"count",  "buffer", "index",  "total",  "next",  "value",
                                "length", "head",   "result", "offset", "flags", "item"};
  std::string out;
  int n = 0, fn = 0;
  auto line = [&](const std::string& s) {
    out += s;
    out += '\n';
    ++n;
  };
  while (n < lines) {
    std::string f = "process_" + std::to_string(fn++);
    line("/*");
    line(" * " + f + ": walks the list and returns the sum of the values it finds, or -1");
    line(" * when the list is empty. Called once per frame.");
    line(" */");
    if (rnd(3) == 0)
      line("#define LIMIT_" + std::to_string(fn) + " 0x" + std::to_string(100 + rnd(900)) + "UL");
    line(std::string("static ") + types[rnd(6)] + " " + f + "(struct node* head, int flags) {");
    int body = 8 + static_cast<int>(rnd(24));
    for (int k = 0; k < body && n < lines; ++k) {
      std::string a = names[rnd(12)], b = names[rnd(12)];
      switch (rnd(9)) {
        case 0:
          line("  " + std::string(types[rnd(6)]) + " " + a + " = " + std::to_string(rnd(1000)) +
               ";");
          break;
        case 1:
          line("  for (int i = 0; i < " + b + "; ++i) {");
          line("    " + a + " += table[i] * 3.25e-2;  // scaled");
          line("  }");
          break;
        case 2:
          line("  if (" + a + " != NULL && (" + b + " & 0x" + std::to_string(rnd(90) + 10) +
               ") == 0) {");
          line("    printf(\"%s: %d items\\n\", \"" + f + "\", " + a + "->" + b + ");");
          line("  }");
          break;
        case 3:
          line("  " + a + " = " + b + "->next;");
          break;
        case 4:
          line("  /* " + a + " may be shared with the caller: copy before changing " + b + " */");
          break;
        case 5:
          line("  while (" + a + "-- > 0) " + b + " = compute(" + b + ", " + a + ", 'x');");
          break;
        case 6:
          if (rnd(3) != 0) {
            line("  " + a + " = lookup(" + b + ", \"key\", flags);");
            break;
          }
          line("  result = lookup(" + a + ", \"a fairly long key string that describes " + b +
               " in detail\", " + std::to_string(rnd(100000)) + ", flags | OPTION_" + b + ", &" +
               a + "_out, sizeof(" + a + "));");
          break;
        case 7:
          line("");
          break;
        default:
          line("  " + a + " = (" + a + " << 2) + " + b + " % 17;");
      }
    }
    line("  return " + std::string(names[rnd(12)]) + ";");
    line("}");
    line("");
  }
  // Exactly `lines` lines.
  size_t cut = 0;
  for (int k = 0; k < lines; ++k) cut = out.find('\n', cut) + 1;
  out.resize(cut);
  return out;
}

// The sample's text with its line breaks turned into blanks, `bytes` long: one line, or
// (with `columns`) cut into lines of that many columns.
std::string SampleText(size_t bytes, size_t columns) {
  std::string flat;
  for (int lines = 20000; flat.size() < bytes; lines *= 2) flat = MakeSample(lines);
  flat.resize(bytes);
  for (char& c : flat)
    if (c == '\n') c = ' ';
  if (columns == 0) return flat + '\n';
  std::string cut;
  cut.reserve(bytes + bytes / columns + 1);
  for (size_t at = 0; at < bytes; at += columns) {
    cut.append(flat, at, columns);
    cut += '\n';
  }
  return cut;
}

#ifdef QUILLPAD_HAVE_QT
void SetCourier(quill::TEditPrint& job) {
  quill::TFont font;
  font.Name = "Courier New";
  font.Size = 10;
  font.Color = quill::clBlack;
  job.SetFont(font);
}

void BM_PrintPdf(benchmark::State& state, bool highlighted) {
  quill::TEditStringList lines;
  lines.LoadBuffer(MakeSample(20000));
  auto cpp = quill::CreateHighlighterByKey("cpp");
  quill::TEditPrint job;
  quill::ApplyMainWindowPrintDesign(job);
  SetCourier(job);
  job.SetColors(highlighted);
  std::string path = (std::filesystem::temp_directory_path() / "quillpad-bench-print.pdf").string();
  int pages = 0;
  for (auto _ : state) {
    auto r = quill::PrintLines(job, *quill::CreatePdfPrinter(path), lines,
                               highlighted ? cpp.get() : nullptr);
    if (r.Result != quill::TPrintResult::prPrinted) {
      state.SkipWithError(r.Message.c_str());
      break;
    }
    pages = r.Pages;
  }
  state.counters["pages"] = pages;
  state.counters["pages/s"] =
      benchmark::Counter(static_cast<double>(pages) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
  std::filesystem::remove(path);
}

void BM_PrintPdfText(benchmark::State& state, size_t columns, bool highlighted) {
  const size_t bytes = 16'000'000;
  quill::TEditStringList lines;
  lines.LoadBuffer(SampleText(bytes, columns));
  auto cpp = quill::CreateHighlighterByKey("cpp");
  quill::TEditPrint job;
  quill::ApplyMainWindowPrintDesign(job);
  SetCourier(job);
  job.SetColors(highlighted);
  std::string path =
      (std::filesystem::temp_directory_path() / "quillpad-bench-print-text.pdf").string();
  int pages = 0;
  for (auto _ : state) {
    auto r = quill::PrintLines(job, *quill::CreatePdfPrinter(path), lines,
                               highlighted ? cpp.get() : nullptr);
    if (r.Result != quill::TPrintResult::prPrinted) {
      state.SkipWithError(r.Message.c_str());
      break;
    }
    pages = r.Pages;
  }
  state.counters["pages"] = pages;
  state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
  std::filesystem::remove(path);
}
BENCHMARK_CAPTURE(BM_PrintPdfText, one_line_plain, 0, false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_PrintPdfText, columns80_plain, 80, false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_PrintPdfText, one_line_highlighted_colors, 0, true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_PrintPdfText, columns80_highlighted_colors, 80, true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_CAPTURE(BM_PrintPdf, plain, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_PrintPdf, highlighted_colors, true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
#endif

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--write-sample=", 15) == 0) {
      std::ofstream out(argv[i] + 15, std::ios::binary);
      out << MakeSample(20000);
      return out.good() ? 0 : 1;
    }
  }
#ifdef QUILLPAD_HAVE_QT
  static int qargc = 3;
  static char a0[] = "bench_print", a1[] = "-platform", a2[] = "offscreen";
  static char* qargv[] = {a0, a1, a2, nullptr};
  QGuiApplication app(qargc, qargv);
#else
  std::fprintf(stderr, "bench_print: built without Qt, nothing to render into\n");
#endif
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
