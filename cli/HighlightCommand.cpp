// highlight: files coloured exactly as the editor paints them, for a terminal (24-bit ANSI
// escape codes) or as standalone HTML pages.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "cli/Cli.h"
#include "highlight/languages/HighlighterSet.h"
#include "paint/HtmlPages.h"
#include "paint/ThreadedPainter.h"
#include "text/PathName.h"
#include "text/SystemResources.h"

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

// A file descriptor closed with its owner.
struct Fd {
  int fd = -1;
  explicit Fd(int f) : fd(f) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

std::string Errno() {
  return std::strerror(errno);
}

// Paints `file` (in the language `key`) into `sink`, the page titled `title`; `beforeOutput`
// runs just before the first byte goes out (not at all when the file cannot be read).
void PaintFile(const HighlightSettings& s, const std::string& file, const std::string& key,
               const std::string& title, int jobs, const TPaintSink& sink,
               const std::function<void()>& beforeOutput = {}) {
  TThreadedPainter painter(
      s.html ? TPaintFormat::pfHtml : TPaintFormat::pfAnsi,
      [&] { return MakeHighlighter(key, {}); }, jobs, title);
  TPaintOptions options = s.options;
  if (options.html.classes) options.html.scope = "qp-" + key;
  painter.SetOptions(std::move(options));
  bool started = false;
  const TPaintSink out = [&](std::string_view piece) {
    if (!started && beforeOutput) beforeOutput();
    started = true;
    sink(piece);
  };
  // A regular file is read in chunks, painted as they come: memory stays bounded, and
  // nothing waits for the whole file to be in memory. (Whatever else is opened once only, by
  // the load below: a FIFO's writer must find its reader there.)
  struct stat st;
  if (file != "-" && ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.fd < 0 || ::fstat(fd.fd, &st) != 0)
      throw CliError{kExitUsage, "Cannot open file \"" + file + "\". " + Errno()};
    if (S_ISREG(st.st_mode)) {
      const size_t size = static_cast<size_t>(st.st_size);
      // The threads start (and make their highlighters) while the first pass reads.
      painter.Prepare(size);
      bool same;
      try {
        same = painter.PaintFile(fd.fd, size, out);
      } catch (const std::bad_alloc&) {
        throw CliError{kExitFailure, "not enough memory to load " + QuotedFileName(file)};
      } catch (const std::length_error& e) {
        throw CliError{kExitFailure, "cannot load " + QuotedFileName(file) + ": " + e.what()};
      } catch (const std::system_error& e) {
        throw CliError{kExitFailure, "cannot read " + QuotedFileName(file) + ": " +
                                         std::strerror(e.code().value())};
      }
      if (!same)
        throw CliError{kExitFailure, QuotedFileName(file) +
                                         " changed while it was read: what was read is painted, "
                                         "which may not be the whole file"};
      return;
    }
  }
  // Standard input, a pipe, a device: loaded whole first.
  TEditStringList lines;
  lines.SetLoadThreads(jobs);  // --jobs 1: one thread throughout, loading too
  const size_t size = LoadInput(lines, file);
  painter.Paint(lines, size, TStartStates::ssUnknown, out);
}

void Report(const std::string& message) {
  std::fprintf(stderr, "quillpad-cli highlight: %s\n", VisibleText(message).c_str());
}

// ---- a tree of pages ---------------------------------------------------------------------

namespace fs = std::filesystem;

constexpr const char* kStylesheet = "quillpad.css";

// The output directory: every page is made below it, through directories opened one by one
// without following symbolic links, so that nothing is written outside it whatever the tree
// or the directory already holds.
class OutputTree {
 public:
  explicit OutputTree(const std::string& dir) : dir_(dir), root_(-1) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    root_.fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (root_.fd < 0)
      throw CliError{kExitFailure,
                     "cannot open the output directory " + QuotedFileName(dir) + ": " + Errno()};
    struct stat st;
    if (::fstat(root_.fd, &st) == 0) id_ = {st.st_dev, st.st_ino};
  }
  // Whether `st` is the output directory itself (which a walk of the tree leaves out).
  bool Is(const struct stat& st) const { return st.st_dev == id_.first && st.st_ino == id_.second; }

  // Writes `bytes` as the file at `rel` (a relative path without "." or ".." parts).
  void Write(const std::string& rel, const std::string& bytes) const {
    Writer w(*this, rel);
    w.Put(bytes);
    w.Close();
  }

  // A file being written below the directory; one that is not closed is removed.
  class Writer {
   public:
    Writer(const OutputTree& tree, const std::string& rel) : rel_(rel) {
      dir_.fd = ::fcntl(tree.root_.fd, F_DUPFD_CLOEXEC, 0);
      size_t at = 0;
      for (size_t slash; (slash = rel.find('/', at)) != std::string::npos; at = slash + 1) {
        const std::string part = rel.substr(at, slash - at);
        Check(part);
        if (::mkdirat(dir_.fd, part.c_str(), 0777) != 0 && errno != EEXIST) Fail("cannot make");
        int next = ::openat(dir_.fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) Fail("cannot enter");
        ::close(dir_.fd);
        dir_.fd = next;
      }
      name_ = rel.substr(at);
      Check(name_);
      fd_ = ::openat(dir_.fd, name_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC,
                     0666);
      if (fd_ < 0) Fail("cannot write");
      buffer_.reserve(kBuffer + 4096);
    }
    ~Writer() {
      if (fd_ >= 0) {
        ::close(fd_);
        ::unlinkat(dir_.fd, name_.c_str(), 0);
      }
    }
    void Put(std::string_view piece) {
      buffer_ += piece;
      if (buffer_.size() >= kBuffer) Flush();
    }
    void Close() {
      Flush();
      const int fd = fd_;
      fd_ = -1;
      if (::close(fd) != 0) {
        ::unlinkat(dir_.fd, name_.c_str(), 0);
        Fail("cannot write");
      }
    }

   private:
    static constexpr size_t kBuffer = size_t{1} << 20;
    void Check(const std::string& part) {
      if (part.empty() || part == "." || part == "..")
        throw CliError{kExitFailure, "refusing to write " + QuotedFileName(rel_) +
                                         ": it would leave the output directory"};
    }
    void Flush() {
      for (size_t at = 0; at < buffer_.size();) {
        ssize_t n = ::write(fd_, buffer_.data() + at, buffer_.size() - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) Fail("cannot write");
        at += static_cast<size_t>(n);
      }
      buffer_.clear();
    }
    [[noreturn]] void Fail(const char* what) {
      throw CliError{kExitFailure, std::string(what) + " " + QuotedFileName(rel_) +
                                       " in the output directory: " + Errno()};
    }
    std::string rel_, name_;
    Fd dir_{-1};  // closed also when the constructor fails
    int fd_ = -1;
    std::string buffer_;
  };

 private:
  std::string dir_;
  Fd root_;
  std::pair<dev_t, ino_t> id_{};
};

struct PageTask {
  std::string source;  // the file to read
  std::string path;    // its path in the tree: the page is path + ".html"
  bool walked;         // found in a directory (skipped when no language claims it)
  std::string key;     // its language, once found
  enum { tPending, tDone, tSkipped, tFailed } result = tPending;
};

// The files of FILE and DIRECTORY operands: a directory is walked recursively, without
// following symbolic links to directories and leaving out the output directory; a file stands
// in the tree under its own name, a directory's files under their paths within it.
std::vector<PageTask> CollectFiles(const std::vector<std::string>& operands, const OutputTree& out,
                                   bool& failed) {
  std::vector<PageTask> tasks;
  for (const auto& operand : operands) {
    struct stat st;
    if (::stat(operand.c_str(), &st) != 0) {
      Report("cannot read " + QuotedFileName(operand) + ": " + Errno());
      failed = true;
      continue;
    }
    if (!S_ISDIR(st.st_mode)) {
      tasks.push_back(
          {operand, fs::path(operand).filename().string(), false, {}, PageTask::tPending});
      continue;
    }
    if (out.Is(st)) continue;
    std::vector<PageTask> found;
    std::error_code ec;
    fs::recursive_directory_iterator it(operand, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      const fs::directory_entry& e = *it;
      struct stat est;
      if (::stat(e.path().c_str(), &est) != 0) continue;  // a dangling link, say
      if (S_ISDIR(est.st_mode)) {
        if (out.Is(est)) it.disable_recursion_pending();
        continue;
      }
      if (!S_ISREG(est.st_mode)) continue;  // devices, pipes, sockets are no source files
      found.push_back({e.path().string(),
                       e.path().lexically_relative(operand).string(),
                       true,
                       {},
                       PageTask::tPending});
    }
    if (ec) {
      Report("cannot walk " + QuotedFileName(operand) + ": " + ec.message());
      failed = true;
    }
    std::sort(found.begin(), found.end(),
              [](const PageTask& a, const PageTask& b) { return a.path < b.path; });
    for (auto& t : found) tasks.push_back(std::move(t));
  }
  return tasks;
}

// One line on stderr, rewritten in place, when stderr is a terminal.
class Progress {
 public:
  explicit Progress(size_t total) : total_(total), on_(::isatty(STDERR_FILENO) == 1) {}
  void Step() {
    const size_t done = ++done_;
    if (!on_) return;
    std::lock_guard<std::mutex> lock(mutex_);
    const auto now = std::chrono::steady_clock::now();
    if (done < total_ && now - last_ < std::chrono::milliseconds(50)) return;
    last_ = now;
    std::fprintf(stderr, "\r\x1b[Kquillpad-cli highlight: %zu/%zu files", done, total_);
  }
  // A message on a line of its own, above the counter.
  void Say(const std::string& message) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (on_) std::fputs("\r\x1b[K", stderr);
    Report(message);
  }
  void End() {
    if (on_) std::fputs("\r\x1b[K", stderr);
  }

 private:
  const size_t total_;
  const bool on_;
  std::atomic<size_t> done_{0};
  std::mutex mutex_;
  std::chrono::steady_clock::time_point last_{};
};

// The selector text of every language key, from one highlighter set.
std::vector<std::pair<std::string, std::string>> SelectorTexts() {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& e : CreateHighlighterSet()) out.emplace_back(e.key, e.selectorText);
  return out;
}

// The stylesheet of class mode: the rules of every language, each under its own class.
std::string ClassStylesheet(const TPaintOptions& options) {
  std::string out;
  for (const auto& key : LanguageKeys()) {
    auto h = MakeHighlighter(key, {});
    TPaintStyles styles = StylesInLook(TPaintStyles(*h, clWindowText, clWindow), options.look);
    AppendHtmlClassRules(out, styles, HtmlClassesOf(*h), "qp-" + key);
  }
  if (options.lineNumbers) AppendHtmlLineNumberRules(out, LineNumberColor(options.look));
  return out;
}

int RunTree(HighlightSettings& s, const std::string& dir,
            const std::vector<std::string>& operands) {
  OutputTree out(dir);
  bool failed = false;
  std::vector<PageTask> tasks = CollectFiles(operands, out, failed);
  // One page per path: a second file of the same path, and a file whose page would be the
  // index, fail.
  {
    std::vector<size_t> order(tasks.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return tasks[a].path < tasks[b].path; });
    for (size_t k = 0; k < order.size(); ++k) {
      PageTask& t = tasks[order[k]];
      if (t.path == "index") {
        Report(QuotedFileName(t.source) + ": its page would be the index page");
        t.result = PageTask::tFailed;
      } else if (k > 0 && tasks[order[k - 1]].path == t.path) {
        Report(QuotedFileName(t.source) + ": another file already has the page " +
               QuotedFileName(t.path + ".html"));
        t.result = PageTask::tFailed;
      }
    }
  }
  if (s.options.html.classes) {
    try {
      out.Write(kStylesheet, ClassStylesheet(s.options));
    } catch (const CliError& e) {
      Report(e.message);
      return kExitFailure;
    }
  }

  // One file per task, each painted on one thread, as many at once as there are processors.
  Progress progress(tasks.size());
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i; (i = next.fetch_add(1)) < tasks.size();) {
      PageTask& t = tasks[i];
      if (t.result != PageTask::tPending) {
        progress.Step();
        continue;
      }
      try {
        try {
          t.key = ResolveLanguage(s.lang, t.source);
        } catch (const CliError&) {
          if (!t.walked) throw;
          t.result = PageTask::tSkipped;
          progress.Step();
          continue;
        }
        HighlightSettings page = s;
        if (page.options.html.classes) {
          std::string up;
          for (char c : t.path) up += c == '/' ? "../" : "";
          page.options.html.stylesheet = up + kStylesheet;
        }
        OutputTree::Writer w(out, t.path + ".html");
        PaintFile(page, t.source, t.key, t.path, 1, [&](std::string_view piece) { w.Put(piece); });
        w.Close();
        t.result = PageTask::tDone;
      } catch (const CliError& e) {
        progress.Say(e.message);
        t.result = PageTask::tFailed;
      } catch (const std::bad_alloc&) {
        progress.Say("not enough memory for " + QuotedFileName(t.source));
        t.result = PageTask::tFailed;
      } catch (const std::exception& e) {
        progress.Say(QuotedFileName(t.source) + ": " + e.what());
        t.result = PageTask::tFailed;
      }
      progress.Step();
    }
  };
  const int threads = std::max(1, std::min<int>(s.jobs > 0 ? s.jobs : AvailableProcessors(),
                                                static_cast<int>(tasks.size())));
  std::vector<SpreadThread> pool;
  pool.reserve(static_cast<size_t>(threads));
  for (int k = 1; k < threads; ++k) pool.emplace_back(k, work);
  work();
  for (auto& t : pool) t.Join();
  progress.End();

  std::vector<THtmlIndexEntry> entries;
  size_t skipped = 0, failedFiles = 0;
  const auto selectorTexts = SelectorTexts();
  for (const PageTask& t : tasks) {
    if (t.result == PageTask::tDone) {
      std::string language = t.key;
      for (const auto& [key, text] : selectorTexts)
        if (key == t.key) language = text;
      entries.push_back({t.path, t.path + ".html", language});
    }
    skipped += t.result == PageTask::tSkipped;
    failedFiles += t.result == PageTask::tFailed;
  }
  try {
    out.Write("index.html", HtmlIndexPage(s.titleGiven ? s.title : "Highlighted files", entries,
                                          skipped, failedFiles));
  } catch (const CliError& e) {
    Report(e.message);
    failed = true;
  }
  std::fprintf(stderr,
               "quillpad-cli highlight: %zu pages in %s; skipped (no language claims them): %zu; "
               "failed: %zu\n",
               entries.size(), QuotedFileName(dir).c_str(), skipped, failedFiles);
  return failed || failedFiles > 0 ? kExitFailure : kExitOk;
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
  std::string outputDir;
  bool css = false;
  cl.App().add_option("--output-dir", outputDir)->type_name("DIR");
  cl.App().add_flag("--css", css);
  cl.App().add_option("--title", s.title)->type_name("TEXT");
  std::vector<std::string> files = cl.Parse(args);
  const bool tree = cl.App().count("--output-dir") > 0;
  s.titleGiven = cl.App().count("--title") > 0;
  // A tree of pages and class names are HTML whether --format says so or not.
  if ((tree || css) && !cl.App().count("--format")) format = "html";
  if (format != "ansi" && format != "html")
    UsageError("--format takes ansi or html, not \"" + format + "\"");
  if (background != "editor" && background != "none")
    UsageError("--background takes editor or none, not \"" + background + "\"");
  if (theme != "editor" && theme != "dark")
    UsageError("--theme takes editor or dark, not \"" + theme + "\"");
  s.html = format == "html";
  if (!s.html && (tree || css || s.titleGiven))
    UsageError(std::string(tree  ? "--output-dir"
                           : css ? "--css"
                                 : "--title") +
               " makes HTML pages: it goes with --format html");
  if (tree && outputDir.empty()) UsageError("--output-dir needs a directory");
  s.options.html.classes = css;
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
  if (tree) {
    if (files.empty()) UsageError("--output-dir needs FILEs or DIRECTORYs to highlight");
    for (const auto& f : files)
      if (f == "-") UsageError("--output-dir makes pages of files: standard input has no name");
    return RunTree(s, outputDir, files);
  }
  if (files.empty()) files.push_back("-");
  if (s.html && files.size() > 1)
    UsageError("one HTML page is one FILE: give several with --output-dir DIR");
  int stdinCount = 0;
  for (const auto& f : files) stdinCount += f == "-";
  if (stdinCount > 1) UsageError("standard input (-) can be read once only");

  // Into a pipe, a buffer of a megabyte lets the painter hand over a whole chunk of output
  // at a time instead of waking the reader every 64 KB (where the system allows it).
  struct stat out;
  if (::fstat(STDOUT_FILENO, &out) == 0 && S_ISFIFO(out.st_mode))
    (void)::fcntl(STDOUT_FILENO, F_SETPIPE_SZ, 1 << 20);
  auto write = [](std::string_view piece) { WriteOut(piece); };
  if (files.size() == 1) {
    const std::string& file = files[0];
    std::string key = ResolveLanguage(s.lang, file);
    PaintFile(s, file, key,
              s.titleGiven  ? s.title
              : file == "-" ? std::string("standard input")
                            : std::string(BaseName(file)),
              s.jobs, write);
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
      PaintFile(s, file, key, std::string(BaseName(file)), s.jobs, write, [&] {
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
     "            [--background editor|none] [--css] [--title TEXT] [--jobs N] [FILE|-]...\n"
     "  highlight --output-dir DIR [OPTIONS] FILE|DIRECTORY...",
     "files coloured as the editor paints them: 24-bit ANSI escapes or a standalone HTML page;\n"
     "      several FILEs in turn, each under a \"==> FILE <==\" header; a file that fails is\n"
     "      reported and the others go on (exit status 1 at the end)\n"
     "      --lang KEY          the language, whatever the name or first line say\n"
     "                          e.g. highlight --lang sql query.txt\n"
     "      --format ansi|html  terminal escapes (default) or a standalone HTML page\n"
     "                          e.g. highlight --format html a.py > a.html\n"
     "      --line-numbers      each line's number before it (in HTML not selectable)\n"
     "                          e.g. highlight --line-numbers main.c | less -R\n"
     "      --theme dark        the editor's colours with their lightness turned over, hue\n"
     "                          kept, for a dark terminal; e.g. highlight --theme dark main.c\n"
     "      --background none   no background colours, the terminal's own text colour for\n"
     "                          window text; e.g. highlight --theme dark --background none a.c\n"
     "      --css               HTML classes: the language's (qp-cpp, ...) and one per attribute\n"
     "                          (qp-comment, qp-reserved-word: its name in lower case, '-'\n"
     "                          between words), rules in the page or DIR/quillpad.css\n"
     "                          e.g. highlight --css query.sql > query.html\n"
     "      --title TEXT        the page's title (with --output-dir: the index's)\n"
     "                          e.g. highlight --format html --title Notes notes.ini\n"
     "      --output-dir DIR    one page per file (DIR/PATH.html; directories walked, files\n"
     "                          no language claims skipped), DIR/index.html linking them;\n"
     "                          files painted in parallel; e.g. highlight --output-dir site src\n"
     "      --jobs N            threads: of one large file, or files at once with --output-dir\n"
     "                          (default: one per processor); e.g. highlight --jobs 4 big.sql",
     RunHighlight});

}  // namespace

}  // namespace quill::cli
