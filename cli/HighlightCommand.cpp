// highlight: files coloured exactly as the editor paints them, for a terminal (24-bit ANSI
// escape codes) or as standalone HTML pages.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "paint/ThreadedPainter.h"

namespace quill::cli {

namespace {

struct HighlightSettings {
  std::string lang;
  bool html = false;
  int jobs = 0;
  TPaintOptions options;
  std::string title;  // --title, when given
  bool titleGiven = false;
};

std::string BaseName(const std::string& file) {
  size_t slash = file.find_last_of('/');
  return slash == std::string::npos ? file : file.substr(slash + 1);
}

// Paints `file` (in the language `key`) into `sink`, the page titled `title`.
void PaintFile(const HighlightSettings& s, const std::string& file, const std::string& key,
               const std::string& title, int jobs, const TPaintSink& sink,
               const std::function<void()>& beforeOutput = {}) {
  TThreadedPainter painter(
      s.html ? TPaintFormat::pfHtml : TPaintFormat::pfAnsi,
      [&] { return MakeHighlighter(key, {}); }, jobs, title);
  TPaintOptions options = s.options;
  if (options.html.classes) options.html.scope = "qp-" + key;
  painter.SetOptions(std::move(options));
  // The threads of a large file start (and make their highlighters) while it is read.
  struct stat st;
  if (file != "-" && ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode))
    painter.Prepare(static_cast<size_t>(st.st_size));
  TEditStringList lines;
  const size_t size = LoadInput(lines, file);
  if (beforeOutput) beforeOutput();
  painter.Paint(lines, size, TStartStates::ssUnknown, sink);
}

void Report(const std::string& message) {
  std::fprintf(stderr, "quillpad-cli highlight: %s\n", VisibleText(message).c_str());
}

int RunHighlight(std::vector<std::string>& args) {
  HighlightSettings s;
  std::string format = "ansi";
  CommandLine cl;
  cl.AddLanguage(s.lang);
  cl.App().add_option("--format", format)->type_name("ansi|html");
  std::string jobsText;
  cl.App().add_option("--jobs", jobsText)->type_name("N");
  bool lineNumbers = false;
  std::string background = "editor", theme = "editor";
  cl.App().add_flag("--line-numbers", lineNumbers);
  cl.App().add_option("--background", background)->type_name("editor|none");
  cl.App().add_option("--theme", theme)->type_name("editor|dark");
  std::vector<std::string> files = cl.Parse(args);
  if (format != "ansi" && format != "html")
    UsageError("--format takes ansi or html, not \"" + format + "\"");
  if (background != "editor" && background != "none")
    UsageError("--background takes editor or none, not \"" + background + "\"");
  if (theme != "editor" && theme != "dark")
    UsageError("--theme takes editor or dark, not \"" + theme + "\"");
  s.html = format == "html";
  s.options.lineNumbers = lineNumbers;
  s.options.look = {theme == "dark" ? TTheme::thDark : TTheme::thEditor,
                    background == "none" ? TBackground::bgNone : TBackground::bgEditor};
  if (cl.App().count("--jobs")) {
    char* end = nullptr;
    errno = 0;
    long n = std::strtol(jobsText.c_str(), &end, 10);
    if (jobsText.empty() || *end || errno || n < 1 || n > 1024)
      UsageError("--jobs takes a number of threads from 1 to 1024, not \"" + jobsText + "\"");
    s.jobs = static_cast<int>(n);
  }
  if (files.empty()) files.push_back("-");
  if (s.html && files.size() > 1)
    UsageError("one HTML page is one FILE: give several with --output-dir DIR");
  int stdinCount = 0;
  for (const auto& f : files) stdinCount += f == "-";
  if (stdinCount > 1) UsageError("standard input (-) can be read once only");

  auto write = [](std::string_view piece) { WriteOut(piece); };
  if (files.size() == 1) {
    const std::string& file = files[0];
    std::string key = ResolveLanguage(s.lang, file);
    PaintFile(s, file, key, file == "-" ? std::string("standard input") : BaseName(file), s.jobs,
              write);
    // The document and the threads' buffers go back to the system with the process, at once,
    // instead of being taken apart piece by piece.
    EndProcess(kExitOk);
  }

  // Several files in turn, each under a header as head(1) writes it; a file that fails is
  // reported and the others go on. A failed write ends everything.
  bool failed = false, first = true;
  for (const auto& file : files) {
    bool writing = false;
    try {
      std::string key = ResolveLanguage(s.lang, file);
      PaintFile(s, file, key, BaseName(file), s.jobs, write, [&] {
        writing = true;
        std::string header = first ? "" : "\n";
        header += "\x1b[0;1m==> " +
                  (file == "-" ? std::string("standard input") : VisibleText(file)) +
                  " <==\x1b[0m\n";
        first = false;
        WriteOut(header);
      });
    } catch (const CliError& e) {
      if (writing && e.message.rfind("cannot write the output", 0) == 0) throw;
      Report(e.message);
      failed = true;
    }
  }
  return failed ? kExitFailure : kExitOk;
}

const bool gRegistered = RegisterCommand(
    {"highlight",
     "highlight [--lang KEY] [--format ansi|html] [--line-numbers] [--theme editor|dark]\n"
     "            [--background editor|none] [--jobs N] [FILE|-]...",
     "files coloured as the editor paints them: 24-bit ANSI escapes or a standalone HTML page;\n"
     "      several FILEs in turn, each under a \"==> FILE <==\" header; a file that fails is\n"
     "        reported and the others go on (exit status 1 at the end)\n"
     "      --line-numbers: each line's number before it (not selectable in HTML)\n"
     "      --theme dark: the editor's colours with their lightness turned over, for a dark\n"
     "        terminal; --background none: the terminal's own background and text colour\n"
     "      --jobs: threads to paint with (default: one per processor available)",
     RunHighlight});

}  // namespace

}  // namespace quill::cli
