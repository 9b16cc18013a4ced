// quillpad-cli: the program's own options (--help, --version), then the command named first.
#include <cstdio>

#include "cli/Cli.h"
#include "highlight/languages/HighlighterSet.h"

namespace quill::cli {

namespace {

// The caller picks the stream: stdout when help was asked for, stderr when a missing command makes
// it part of a usage error.
void PrintHelp(FILE* to) {
  std::fprintf(to,
               "Usage: quillpad-cli COMMAND [OPTIONS]\n"
               "The command-line companion of the Quillpad editor: the same line store,\n"
               "highlighters and print job as the editor.\n\nCommands:\n");
  for (const auto& c : Commands()) std::fprintf(to, "  %s\n      %s\n", c.usage, c.summary);
  std::fprintf(to,
               "\nOptions:\n  --help       show this text\n  --version    show the version\n"
               "\nLanguage keys:");
  for (const auto& k : LanguageKeys()) std::fprintf(to, " %s", k.c_str());
  std::fprintf(to,
               "\nWithout --lang the language follows the file name (the editor's file "
               "filters).\nExit status: 0 success, 1 failure, 2 bad usage or unreadable input.\n");
}

}  // namespace

}  // namespace quill::cli

int main(int argc, char** argv) {
  using namespace quill::cli;
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    PrintHelp(stderr);
    return kExitUsage;
  }
  // The program's own options stand before the command; the command's words follow it.
  CLI::App program;
  // Parsing stops at the first word that is no option of the program and leaves the rest unread.
  // In "tokens --lang KEY", --lang thus reaches the command instead of being refused here.
  program.prefix_command();
  bool version = false;
  program.add_flag("--version", version);
  // CLI11 takes a vector of words from its back, so they go in reversed.
  std::vector<std::string> words(args.rbegin(), args.rend());
  try {
    program.parse(words);
  } catch (const CLI::CallForHelp&) {
    // CallForHelp derives from ParseError, so this handler must stand first, or --help would end
    // as bad usage.
    PrintHelp(stdout);
    return FlushedStatus(kExitOk);
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "quillpad-cli: %s\n", VisibleText(e.what()).c_str());
    return kExitUsage;
  }
  // Tested before the command is looked up: "--version tokens" prints the version and runs
  // nothing, while in "tokens --version" the flag is left to the command.
  if (version) {
    std::printf("quillpad-cli 1.0\n");
    return FlushedStatus(kExitOk);
  }
  std::vector<std::string> rest = program.remaining();
  if (rest.empty()) {
    PrintHelp(stderr);
    return kExitUsage;
  }
  if (rest[0] == "help") {
    PrintHelp(stdout);
    return FlushedStatus(kExitOk);
  }
  for (const auto& c : Commands()) {
    if (rest[0] != c.name) continue;
    // The handler gets only the words after the command's name.
    rest.erase(rest.begin());
    return RunCommand(c, rest);
  }
  std::fprintf(stderr, "quillpad-cli: unknown command \"%s\" (see: quillpad-cli --help)\n",
               VisibleText(rest[0]).c_str());
  return kExitUsage;
}
