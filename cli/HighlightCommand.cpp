// highlight: the file coloured exactly as the editor paints it, for a terminal (24-bit ANSI
// escape codes) or as a standalone HTML page.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "paint/ThreadedPainter.h"

namespace quill::cli {

namespace {

int RunHighlight(std::vector<std::string>& args) {
  std::string lang, format = "ansi";
  int jobs = 0;
  CommandLine cl;
  cl.AddLanguage(lang);
  cl.App().add_option("--format", format)->type_name("ansi|html");
  std::string jobsText;
  cl.App().add_option("--jobs", jobsText)->type_name("N");
  std::vector<std::string> files = cl.Parse(args);
  if (format != "ansi" && format != "html")
    UsageError("--format takes ansi or html, not \"" + format + "\"");
  if (cl.App().count("--jobs")) {
    char* end = nullptr;
    errno = 0;
    long n = std::strtol(jobsText.c_str(), &end, 10);
    if (jobsText.empty() || *end || errno || n < 1 || n > 1024)
      UsageError("--jobs takes a number of threads from 1 to 1024, not \"" + jobsText + "\"");
    jobs = static_cast<int>(n);
  }
  if (files.size() > 1) UsageError("only one FILE may be given");
  const std::string file = files.empty() ? "-" : files[0];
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
  lines.SetLoadThreads(jobs);  // --jobs 1: one thread throughout, loading too
  const size_t size = LoadInput(lines, file);
  // Into a pipe, a buffer of a megabyte lets the painter hand over a whole chunk of output
  // at a time instead of waking the reader every 64 KB (where the system allows it).
  struct stat out;
  if (::fstat(STDOUT_FILENO, &out) == 0 && S_ISFIFO(out.st_mode))
    (void)::fcntl(STDOUT_FILENO, F_SETPIPE_SZ, 1 << 20);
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
