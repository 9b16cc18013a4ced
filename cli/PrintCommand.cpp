// print: the file laid out by the editor's print job, on the current printer or into a PDF
// file. quillpad-cli itself needs only the standard library; once the options are checked, it
// hands the command over to quillpad-cli-print, installed beside it, which links the Qt
// printing adapters (PrintFile.cpp).
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "cli/Cli.h"
#include "cli/PrintOptions.h"

namespace quill::cli {

namespace {

// Runs quillpad-cli-print, the program beside this one that links the printing adapters,
// with the same arguments; returns only when it cannot be started.
[[noreturn]] void HandOverToPrintHelper(const std::vector<std::string>& args) {
  char self[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) throw CliError{kExitFailure, "cannot find the quillpad-cli-print program"};
  self[n] = 0;
  std::string helper = std::filesystem::path(self).parent_path() / "quillpad-cli-print";
  std::vector<std::string> words = {helper, "print"};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::fflush(stdout);
  ::execv(helper.c_str(), argv.data());
  throw CliError{kExitFailure, "cannot run " + helper + ": " + std::strerror(errno)};
}

int RunPrint(std::vector<std::string>& args) {
  const PrintOptions o = ParsePrintOptions(args);
  if (QUILLPAD_PRINT_HELPER) HandOverToPrintHelper(args);
  // Without the helper, bad usage and unreadable input are still told apart (status 2) from
  // the printing that this build cannot do (status 1).
  if (o.highlight || !o.lang.empty()) ResolveLanguage(o.lang, o.file);
  TEditStringList lines;
  LoadInput(lines, o.file);
  throw CliError{kExitFailure, "printing needs quillpad-cli built with Qt (QUILLPAD_GUI=ON)"};
}

const bool gRegistered = RegisterCommand({"print", kPrintUsage, kPrintSummary, RunPrint});

}  // namespace

}  // namespace quill::cli
