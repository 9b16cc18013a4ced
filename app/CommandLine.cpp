/*
 * Sorts the arguments into flags, file names and a first error in one pass, and supplies the help
 * and version texts. The parser neither prints nor exits; its caller acts on the returned
 * structure.
 */
#include "app/CommandLine.h"

namespace quill {

TCommandLine ParseCommandLine(const std::vector<std::string>& args) {
  TCommandLine line;
  // Turns false at the first "--"; after that each non-empty argument is a file, so "-- -h" yields
  // a file named "-h".
  bool options = true;
  for (const std::string& a : args) {
    if (options && a == "--") {
      options = false;
    } else if (options && (a == "-h" || a == "--help")) {
      line.Help = true;
    } else if (options && (a == "-v" || a == "--version")) {
      line.Version = true;
    } else if (options && a.size() > 1 && a[0] == '-') {
      // The size test lets a lone "-" through as a file name. The first unknown option is the one
      // kept, and parsing goes on, so Help or Version can be set together with Error.
      if (line.Error.empty()) line.Error = "unknown option \"" + a + "\" (see: quillpad --help)";
    } else if (!a.empty()) {  // an empty argument names no file
      line.Files.push_back(a);
    }
  }
  return line;
}

std::string CommandLineHelp() {
  return "Usage: quillpad [OPTION]... [FILE]...\n"
         "Quillpad, a fast source-code editor with eighteen language highlighters.\n"
         "\n"
         "Opens FILE for editing; Save writes it back. A FILE that does not exist yet starts an\n"
         "empty document under its name, created by the first Save. The highlighter follows\n"
         "the file name, else the file's first line (#! interpreter lines, <?xml, <!DOCTYPE\n"
         "html, <html, <?php); with neither, C/C++ stays selected. Each further FILE opens in\n"
         "a window of its own. Without FILE the window starts with an empty document.\n"
         "\n"
         "  -h, --help     show this help and exit\n"
         "  -v, --version  show the version and exit\n"
         "      --         treat every following argument as a FILE\n"
         "\n"
         "Qt's own options (-platform NAME, -style NAME, ...) are taken as well.\n";
}

std::string CommandLineVersion() {
  return std::string("quillpad ") + QUILLPAD_VERSION + "\n";
}

}  // namespace quill
