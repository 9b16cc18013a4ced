// quillpad-cli: commands share the line store, the highlighter set and the print job with the
// editor. Each command lives in its own source and registers itself here.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "highlight/EditHighlighter.h"
#include "text/EditTextBuffer.h"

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

// ---- shared helpers ----------------------------------------------------------------------

// Loads FILE (or standard input for "-") into the store; unreadable input is a CliError(2).
// Returns the size of the input in bytes as far as known (0 when not), a hint for planning.
size_t LoadInput(TEditStringList& lines, const std::string& file);

// The language key: `lang` when given (must be known), else from the file name; a CliError(2)
// says why when neither gives one.
std::string ResolveLanguage(const std::string& lang, const std::string& file);

// The highlighter of `key` as the main window configures it, with each NAME=VALUE applied.
std::unique_ptr<TCustomHighlighter> MakeHighlighter(const std::string& key,
                                                    const std::vector<std::string>& settings);

// JSON string contents: each byte as the code point of the same value, escaped.
void AppendJsonString(std::string& out, std::string_view bytes);

// Whether the bytes are valid UTF-8 (no overlongs, no surrogates, nothing above U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

// Flushes stdout: `status`, or failure (said on stderr) when the output could not be written.
int FlushedStatus(int status);

// Ends the process with FlushedStatus(status) at once, without unwinding: for a command that
// has written everything and holds much memory (the system takes it back faster whole).
[[noreturn]] void EndProcess(int status);

// Writes all of `data` to stdout; a failed write is a CliError(1).
void WriteOut(std::string_view data);

// Option parsing: takes "--name VALUE" or "--name=VALUE" at args[i]; advances i.
bool TakeOption(const std::vector<std::string>& args, size_t& i, std::string_view name,
                std::string& value);

[[noreturn]] void UsageError(const std::string& message);

}  // namespace quill::cli
