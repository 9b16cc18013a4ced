/*
 * Turns the words after "print" into a PrintOptions, or ends in a usage error. The command line
 * fills the fields first; the checks after it then settle what depends on several options or on
 * whether one was given at all. Both print programs parse the same words, so a rule changed here
 * changes for both.
 */
#include "cli/PrintOptions.h"

#include <filesystem>
#include <string>

#include "cli/Cli.h"

namespace quill::cli {

const char* const kPrintUsage =
    "print [--lang KEY] [--pdf OUT.pdf] [--highlight] [--colors] [--line-numbers] [--no-wrap] "
    "[--header TEXT] [--footer TEXT] [--title TEXT] [--copies N] FILE";
const char* const kPrintSummary =
    "the file laid out in pages on the current printer or into a PDF file; header and footer "
    "texts take $PAGENUM$, $PAGECOUNT$, $TITLE$, $DATE$, $TIME$";

PrintOptions ParsePrintOptions(const std::vector<std::string>& args) {
  PrintOptions o;
  CommandLine cl;
  CLI::App& app = cl.App();
  std::string copies;
  cl.AddLanguage(o.lang);
  app.add_option("--pdf", o.pdf)->type_name("OUT.pdf");
  app.add_option("--header", o.header)->type_name("TEXT");
  app.add_option("--footer", o.footer)->type_name("TEXT");
  app.add_option("--title", o.title)->type_name("TEXT");
  app.add_option("--copies", copies)->type_name("N");
  app.add_flag("--highlight", o.highlight);
  app.add_flag("--colors", o.colors);
  app.add_flag("--line-numbers", o.lineNumbers);
  bool noWrap = false;
  app.add_flag("--no-wrap", noWrap);
  std::vector<std::string> files = cl.Parse(args);
  // An empty name would otherwise pass for no --pdf at all, and the pages would go to the current
  // printer.
  if (app.count("--pdf") && o.pdf.empty()) UsageError("--pdf needs a file name");
  // Keeps --title "" apart from no title, which falls back on the file's base name.
  o.titleGiven = app.count("--title") > 0;
  if (app.count("--copies")) {
    size_t used = 0;
    int n = 0;
    try {
      // stoi stops at the first character that doesn't fit: "12x" gives 12 with used 2 against a
      // size of 3, and is refused. An empty text throws and leaves n at 0, below the range.
      n = std::stoi(copies, &used);
    } catch (const std::exception&) {
      used = 0;
    }
    if (used != copies.size() || n < 1 || n > 999)
      UsageError("--copies takes a number from 1 to 999, not \"" + copies + "\"");
    o.copies = n;
  }
  // PrintFile makes a highlighter only when highlight is set, so --colors has to imply it.
  o.highlight = o.highlight || o.colors;
  o.wrap = !noWrap;
  if (files.size() > 1) UsageError("print takes one FILE");
  if (files.empty()) UsageError("print needs a FILE (or - for standard input)");
  o.file = files[0];
  // The pages must never take the place of the text they were made from.
  std::error_code ec;
  // Compares the files themselves, so another path or a link to the input is caught too. With ec,
  // an output that doesn't exist yet gives false instead of throwing.
  if (!o.pdf.empty() && o.file != "-" && std::filesystem::equivalent(o.pdf, o.file, ec))
    UsageError("the PDF file \"" + o.pdf + "\" would replace the file being printed");
  return o;
}

}  // namespace quill::cli
