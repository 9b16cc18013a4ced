// quillpad-cli-print: the program that quillpad-cli hands `print` over to, with the words
// "print" and the command's own; it links the Qt printing adapters.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "cli/PrintOptions.h"

int main(int argc, char** argv) {
  using namespace quill::cli;
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] != "print") {
    std::fprintf(stderr, "quillpad-cli-print: run by quillpad-cli print\n");
    return kExitUsage;
  }
  args.erase(args.begin());
  return RunCommand({"print", kPrintUsage, kPrintSummary, PrintFile}, args);
}
