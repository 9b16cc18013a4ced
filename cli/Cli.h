// quillpad-cli: commands share the line store, the highlighter set and the print job with the
// editor. Each command lives in its own source and registers itself here.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

#include "highlight/EditHighlighter.h"
#include "text/EditStringList.h"

namespace quill::cli {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// A failure that ends the command: its message goes to stderr, nothing to stdout.
struct CliError {
  int status;
  std::string message;
};

struct Command {
  const char* name;
  const char* usage;    // "tokens [--lang KEY] [--set NAME=VALUE]... [FILE|-]"
  const char* summary;  // one line for --help
  int (*run)(std::vector<std::string>& args);
};

// Registers a command (call from a static initialiser in the command's source).
bool RegisterCommand(const Command& command);
const std::vector<Command>& Commands();
// Runs the command with its words and returns the exit status: a CliError, a lack of memory or
// any other failure is said on stderr as "quillpad-cli NAME: MESSAGE", and -h/--help prints
// the command's usage.
int RunCommand(const Command& command, std::vector<std::string>& args);

// ---- shared helpers ----------------------------------------------------------------------

// Loads FILE (or standard input for "-") into the store; unreadable input is a CliError(2),
// too little memory for it a CliError(1) ("not enough memory to load FILE"), and standard
// input longer than StdinLimit() a CliError(1): a stream that never ends (/dev/zero) is
// refused instead of taking all memory. Returns the size of the input in bytes as far as
// known (0 when not), a hint for planning.
size_t LoadInput(TEditStringList& lines, const std::string& file);

// The most bytes read from standard input: 1 GiB, or QUILLPAD_STDIN_LIMIT bytes when that
// environment variable holds a number.
size_t StdinLimit();

// The language key: `lang` when given (must be known), else from the file name; a CliError(2)
// says why when neither gives one.
std::string ResolveLanguage(const std::string& lang, const std::string& file);

// The highlighter of `key` as the main window configures it, with each NAME=VALUE applied.
std::unique_ptr<TCustomHighlighter> MakeHighlighter(const std::string& key,
                                                    const std::vector<std::string>& settings);

// JSON string contents: each byte as the code point of the same value, escaped.
void AppendJsonString(std::string& out, std::string_view bytes);

// Flushes stdout: `status`, or failure (said on stderr) when the output could not be written.
int FlushedStatus(int status);

// Ends the process with FlushedStatus(status) at once, without unwinding: for a command that
// has written everything and holds much memory (the system takes it back faster whole).
[[noreturn]] void EndProcess(int status);

// Writes all of `data` to stdout; a failed write is a CliError(1).
void WriteOut(std::string_view data);

// Asked for with -h or --help where an option is expected: main prints the command's usage.
struct HelpRequested {};

// One command's options, parsed by CLI11. "--" ends the options; "-h"/"--help" asks for the
// usage (HelpRequested) except where it is the value of an option ("--header --help"); an
// option given twice takes the last value; "--name=" gives the option an empty value (which
// the command judges) instead of taking the next word.
class CommandLine {
 public:
  CommandLine();
  CLI::App& App() { return app_; }
  // --lang KEY; an empty key is a usage error.
  CLI::Option* AddLanguage(std::string& key);
  // Parses `args` and returns the operands (files) in order; an unknown option or a missing
  // value is a usage error.
  std::vector<std::string> Parse(const std::vector<std::string>& args);

 private:
  CLI::App app_;
  std::vector<std::string> operands_;
};

[[noreturn]] void UsageError(const std::string& message);

// `text` fit for a message on a terminal: control characters, and bytes that are not UTF-8,
// as \xNN (tab, line feed and carriage return as \t, \n, \r), so that no file name can
// drive the terminal or garble the message.
std::string VisibleText(std::string_view text);

// A file name as messages quote it: "NAME" (visible), or "standard input" for "-".
std::string QuotedFileName(const std::string& file);

}  // namespace quill::cli
