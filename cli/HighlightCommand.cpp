// highlight: the file coloured exactly as the editor paints it, for a terminal (24-bit ANSI
// escape codes) or as a standalone HTML page.
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "paint/ThreadedPainter.h"

namespace quill::cli {

namespace {

int RunHighlight(std::vector<std::string>& args) {
  std::string file, lang, format = "ansi";
  int jobs = 0;
  bool haveFile = false;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string v;
    if (TakeOption(args, i, "--lang", v)) {
      lang = v;
    } else if (TakeOption(args, i, "--format", v)) {
      if (v != "ansi" && v != "html") UsageError("--format takes ansi or html, not \"" + v + "\"");
      format = v;
    } else if (TakeOption(args, i, "--jobs", v)) {
      char* end = nullptr;
      errno = 0;
      long n = std::strtol(v.c_str(), &end, 10);
      if (v.empty() || *end || errno || n < 1 || n > 1024)
        UsageError("--jobs takes a number of threads from 1 to 1024, not \"" + v + "\"");
      jobs = static_cast<int>(n);
    } else if (args[i] != "-" && args[i].size() > 1 && args[i][0] == '-') {
      UsageError("unknown option \"" + args[i] + "\"");
    } else if (haveFile) {
      UsageError("only one FILE may be given");
    } else {
      file = args[i];
      haveFile = true;
    }
  }
  if (!haveFile) file = "-";
  std::string key = ResolveLanguage(lang, file);
  std::string title;
  if (format == "html") {
    size_t slash = file.find_last_of('/');
    title = file == "-" ? std::string("standard input")
                        : (slash == std::string::npos ? file : file.substr(slash + 1));
  }
  TThreadedPainter painter(
      format == "html" ? TPaintFormat::pfHtml : TPaintFormat::pfAnsi,
      [&] { return MakeHighlighter(key, {}); }, jobs, title);
  // The threads of a large file start (and make their highlighters) while it is read.
  struct stat st;
  if (file != "-" && ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode))
    painter.Prepare(static_cast<size_t>(st.st_size));
  TEditStringList lines;
  const size_t size = LoadInput(lines, file);
  painter.Paint(lines, size, TStartStates::ssUnknown, [](std::string_view s) { WriteOut(s); });
  // The document and the threads' buffers go back to the system with the process, at once,
  // instead of being taken apart piece by piece.
  EndProcess(kExitOk);
}

const bool gRegistered = RegisterCommand(
    {"highlight", "highlight [--lang KEY] [--format ansi|html] [--jobs N] [FILE|-]",
     "the file coloured as the editor paints it: 24-bit ANSI escapes or a standalone HTML page;\n"
     "      --jobs: threads to paint with (default: one per processor available)",
     RunHighlight});

}  // namespace

}  // namespace quill::cli
