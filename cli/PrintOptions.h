// The options of `quillpad-cli print`, read the same way by quillpad-cli (which checks them
// before it hands the command over) and by quillpad-cli-print (which prints).
#pragma once

#include <string>
#include <vector>

namespace quill::cli {

struct PrintOptions {
  std::string lang, pdf, header, footer, title, file;
  bool highlight = false, colors = false, lineNumbers = false, wrap = true, titleGiven = false;
  int copies = 1;
};

extern const char* const kPrintUsage;
extern const char* const kPrintSummary;

// The options and the FILE of the command's words; bad usage is a CliError(2), -h/--help a
// HelpRequested.
PrintOptions ParsePrintOptions(const std::vector<std::string>& args);

// The whole command: loads FILE, lays it out with the editor's print job and prints it on the
// current printer or into the PDF file (quillpad-cli-print, which links the Qt adapters).
int PrintFile(std::vector<std::string>& args);

}  // namespace quill::cli
