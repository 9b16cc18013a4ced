// quillpad's command line: [OPTION]... [FILE]... It is read twice, once before the
// application object exists (so that --help and --version answer without a display) and
// once after Qt has taken its own options (-platform, -style, ...) out of it.
#pragma once

#include <string>
#include <vector>

namespace quill {

struct TCommandLine {
  bool Help = false;
  bool Version = false;
  std::vector<std::string> Files;  // in the order given
  std::string Error;               // an unknown option; empty when the line is good
};

// `args` without the program name.
TCommandLine ParseCommandLine(const std::vector<std::string>& args);

// The text of --help and of --version, each ending in a line break.
std::string CommandLineHelp();
std::string CommandLineVersion();

}  // namespace quill
