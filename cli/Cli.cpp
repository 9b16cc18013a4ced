// The helpers that every quillpad-cli command shares: the command registry, option parsing,
// input loading, language choice, output and messages.
#include <sys/stat.h>

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <iostream>
#include <stdexcept>

#include "cli/Cli.h"
#include "highlight/languages/HighlighterSet.h"
#include "highlight/languages/LanguageDetection.h"
#include "paint/DisplayRule.h"

namespace quill::cli {

namespace {

// Shared plumbing for commands: a command's words are parsed, its input loaded and its highlighter
// chosen by helpers that report trouble by throwing CliError, which carries both the message and
// the exit status. RunCommand sits outside them all and turns whatever is thrown into a line on
// stderr and a status. Output goes through stdio's buffer, so a failed write may show only at the
// flush, and both RunCommand and EndProcess pass their status through FlushedStatus for that
// reason. The command list is a function-local static, built on first use, so registration works
// even during static initialisation.
std::vector<Command>& Registry() {
  static std::vector<Command> commands;
  return commands;
}

}  // namespace

// Stores a copy, in order of registration and without a check for duplicate names. The constant
// result lets a call serve as the initialiser of a variable.
bool RegisterCommand(const Command& command) {
  Registry().push_back(command);
  return true;
}

const std::vector<Command>& Commands() {
  return Registry();
}

void UsageError(const std::string& message) {
  throw CliError{kExitUsage, message};
}

CommandLine::CommandLine() {
  // An option given twice takes its last value, as it always has.
  app_.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  // Words CLI11 does not recognise are kept instead of raising its own error, so that Parse can
  // report them in its own wording.
  app_.allow_extras();
  // CLI11 keeps a reference to operands_ and fills it during parsing, so this object must stay
  // where it is once built.
  app_.add_option("FILE", operands_);
}

// The option is bound to `key` by reference: the caller's string must outlive Parse, which writes
// it.
CLI::Option* CommandLine::AddLanguage(std::string& key) {
  // A CLI11 validator accepts by returning an empty string; any other text is the error.
  auto notEmpty = [](std::string& v) {
    return v.empty() ? std::string("needs a language key") : std::string();
  };
  return app_.add_option("--lang", key)->type_name("KEY")->check(CLI::Validator(notEmpty, ""));
}

std::vector<std::string> CommandLine::Parse(const std::vector<std::string>& args) {
  // CLI11 reads "--name=" with nothing after the '=' as "--name" and takes the next word as
  // its value: it is the empty value, as "--name ''" gives.
  std::vector<std::string> words;
  bool options = true;
  for (const auto& w : args) {
    if (w == "--") options = false;
    // The first '=' must also be the last character: "--lang=" becomes "--lang" and an empty word,
    // while "--set=a=" has an earlier '=' and passes unchanged. The size test leaves "--=" alone,
    // and words after "--" are operands, never split.
    if (options && w.size() > 3 && w.compare(0, 2, "--") == 0 && w.find('=') == w.size() - 1) {
      words.push_back(w.substr(0, w.size() - 1));
      words.emplace_back();
    } else {
      words.push_back(w);
    }
  }
  std::reverse(words.begin(), words.end());  // CLI11 takes the words last first
  try {
    // CallForHelp and ArgumentMismatch derive from ParseError, so their handlers have to come
    // before the general one.
    app_.parse(words);
  } catch (const CLI::CallForHelp&) {
    throw HelpRequested{};
  } catch (const CLI::ArgumentMismatch& e) {
    // "--lang: 1 required KEY missing" said as Quillpad always has.
    std::string m = e.what();
    if (m.find(" required ") != std::string::npos && m.find("missing") != std::string::npos)
      UsageError("option " + m.substr(0, m.find(':')) + " needs a value");
    UsageError(m);
  } catch (const CLI::ParseError& e) {
    UsageError(e.what());
  }
  for (const auto& extra : app_.remaining())
    if (extra != "--") UsageError("unknown option \"" + extra + "\"");
  return operands_;
}

// The environment is read once, on the first call. Unset, empty, malformed or out-of-range values
// give 1 GiB; "0" is accepted and refuses any input that is not empty.
size_t StdinLimit() {
  static const size_t limit = [] {
    const char* v = std::getenv("QUILLPAD_STDIN_LIMIT");
    size_t n = size_t{1} << 30;
    if (v && *v) {
      auto [end, ec] = std::from_chars(v, v + std::strlen(v), n);
      // A number followed by other text has already been stored in n ("12k" leaves 12), so the
      // default is put back here.
      if (ec != std::errc() || *end) n = size_t{1} << 30;
    }
    return n;
  }();
  return limit;
}

// Returns the input's size in bytes: what was read for "-", otherwise what stat reports after
// loading, or 0 when stat fails or gives no positive size, as for a pipe.
size_t LoadInput(TEditStringList& lines, const std::string& file) {
  try {
    if (file == "-") {
      const size_t limit = StdinLimit();
      std::string buffer;
      char chunk[1 << 16];
      size_t n;
      while ((n = std::fread(chunk, 1, sizeof chunk, stdin)) > 0) {
        // buffer.size() never exceeds limit, so the subtraction cannot wrap, whereas adding n to
        // the size could. With a limit of 100000, a first chunk of 65536 leaves room for 34464
        // more.
        if (n > limit - buffer.size())
          throw CliError{
              kExitFailure,
              "standard input is longer than " + std::to_string(limit) +
                  " bytes (the bound QUILLPAD_STDIN_LIMIT sets): give the text as a FILE"};
        buffer.append(chunk, n);
      }
      if (std::ferror(stdin)) throw CliError{kExitUsage, "cannot read standard input"};
      // Taken before the move, which leaves the buffer's contents unspecified.
      const size_t size = buffer.size();
      lines.LoadBuffer(std::move(buffer));
      return size;
    }
    lines.LoadFile(file);
  } catch (const std::bad_alloc&) {
    throw CliError{kExitFailure, "not enough memory to load " + QuotedFileName(file)};
  } catch (const std::length_error& e) {
    // More than the line store can index (an endless device, say): a failure, not bad usage.
    throw CliError{kExitFailure, "cannot load " + QuotedFileName(file) + ": " + e.what()};
  } catch (const std::exception& e) {
    throw CliError{kExitUsage, e.what()};
  }
  struct stat st;
  return ::stat(file.c_str(), &st) == 0 && st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0;
}

// An explicit key wins and must match a known one exactly; only without it are the file name and
// then the start of the file consulted.
std::string ResolveLanguage(const std::string& lang, const std::string& file) {
  if (!lang.empty()) {
    for (const auto& k : LanguageKeys())
      if (k == lang) return lang;
    throw CliError{kExitUsage, "unknown language \"" + lang + "\" (see: quillpad-cli languages)"};
  }
  if (file == "-")
    throw CliError{kExitUsage, "standard input has no file name: give the language with --lang"};
  // The first line is read only from a regular file: a named pipe would lose what was read.
  std::string head;
  struct stat st;
  if (LanguageKeyForFileName(file).empty() && ::stat(file.c_str(), &st) == 0 &&
      S_ISREG(st.st_mode)) {
    std::ifstream in(file, std::ios::binary);
    head.resize(1024);
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    // A short read still sets gcount, so head shrinks to the bytes obtained, and to nothing if the
    // file could not be opened.
    head.resize(static_cast<size_t>(in.gcount()));
  }
  std::string key = DetectLanguageKey(file, head);
  if (key.empty())
    throw CliError{kExitUsage, "no language matches the file name \"" + file +
                                   "\" or its first line: give one with --lang (see: "
                                   "quillpad-cli languages)"};
  return key;
}

// Applies the settings in the order given and stops at the first bad one by throwing, so a caller
// never receives a partly configured highlighter.
std::unique_ptr<TCustomHighlighter> MakeHighlighter(const std::string& key,
                                                    const std::vector<std::string>& settings) {
  auto h = CreateHighlighterByKey(key);
  if (!h) throw CliError{kExitUsage, "unknown language \"" + key + "\""};
  for (const auto& s : settings) {
    // Splitting at the first '=' lets a value contain more of them: "A=b=c" sets A to "b=c". An
    // empty value is passed on, an empty name is refused.
    size_t eq = s.find('=');
    if (eq == std::string::npos || eq == 0)
      throw CliError{kExitUsage, "--set takes NAME=VALUE, not \"" + s + "\""};
    std::string name = s.substr(0, eq);
    bool known = false;
    for (const auto& p : h->PropertyNames()) known = known || p == name;
    if (!known) {
      std::string list;
      for (const auto& p : h->PropertyNames()) list += (list.empty() ? "" : ", ") + p;
      throw CliError{kExitUsage, "the " + key + " highlighter has no setting \"" + name +
                                     "\" (settings: " + list + ")"};
    }
    std::string err = h->SetProperty(name, s.substr(eq + 1));
    if (!err.empty()) throw CliError{kExitUsage, "bad setting " + s + ": " + err};
  }
  return h;
}

// Appends only the escaped contents; the surrounding quotes are left to the caller.
void AppendJsonString(std::string& out, std::string_view bytes) {
  static const char* hex = "0123456789abcdef";
  const size_t n = bytes.size();
  for (size_t i = 0; i < n;) {
    // Printable ASCII other than the quote and the backslash stands as it is: a run at once.
    size_t run = i;
    while (run < n) {
      const unsigned char b = static_cast<unsigned char>(bytes[run]);
      if (b < 0x20 || b >= 0x7F || b == '"' || b == '\\') break;
      ++run;
    }
    if (run > i) {
      out.append(bytes.data() + i, run - i);
      i = run;
      if (i == n) break;
    }
    const unsigned char c = static_cast<unsigned char>(bytes[i++]);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          out += "\\u00";
          out += hex[c >> 4];
          out += hex[c & 15];
        } else if (c < 0x80) {
          out += static_cast<char>(c);
        } else {
          // Each byte from 0x80 up is taken as the code point of the same number and written as
          // two UTF-8 bytes: 0xE9 gives 0xC3 0xA9. The output is thus valid UTF-8 whatever the
          // input's encoding, but a multibyte character in the input comes out as several
          // characters.
          out += static_cast<char>(0xC0 | (c >> 6));
          out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
  }
}

// A failed flush overrides the given status, so lost output is never reported as success.
int FlushedStatus(int status) {
  if (std::fflush(stdout) != 0) {
    std::fprintf(stderr, "quillpad-cli: cannot write the output: %s\n", std::strerror(errno));
    return kExitFailure;
  }
  return status;
}

// Meant for reading, not for decoding back: a backslash in the text is not itself escaped.
std::string VisibleText(std::string_view text) {
  static const char* hex = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  auto escape = [&](unsigned char c) {
    out += "\\x";
    out += hex[c >> 4];
    out += hex[c & 15];
  };
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    const unsigned char c = p[i];
    if (c == '\t' || c == '\n' || c == '\r') {
      out += '\\';
      out += c == '\t' ? 't' : c == '\n' ? 'n' : 'r';
      ++i;
    } else if (c < 0x20 || c == 0x7F) {
      escape(c);
      ++i;
    } else if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
    } else {
      // A well-formed UTF-8 sequence stands as it is, unless it is a C1 control (U+0080 to
      // U+009F, which some terminals obey); anything else byte by byte.
      size_t len = c >= 0xC2 && c <= 0xDF   ? 2
                   : c >= 0xE0 && c <= 0xEF ? 3
                   : c >= 0xF0 && c <= 0xF4 ? 4
                                            : 0;
      // U+009B, stored as C2 9B, is caught here: C2 is escaped alone, then 9B, which cannot start
      // a sequence, follows as "\x9b". U+00A0 (C2 A0) passes.
      const bool c1 = c == 0xC2 && i + 1 < n && p[i + 1] < 0xA0;
      // The lead byte only suggests a length; the bounds test must precede substr, which would
      // otherwise quietly return a shorter piece at the end of the text.
      if (len && i + len <= n && !c1 && IsValidUtf8(text.substr(i, len))) {
        out.append(text.substr(i, len));
        i += len;
      } else {
        escape(c);
        ++i;
      }
    }
  }
  return out;
}

// The name may pass through VisibleText again when RunCommand prints the message; that changes
// nothing, since no escapable bytes remain.
std::string QuotedFileName(const std::string& file) {
  return file == "-" ? std::string("standard input") : "\"" + VisibleText(file) + "\"";
}

// _Exit runs no destructors or atexit handlers and need not flush stdio, hence the explicit flush
// first.
void EndProcess(int status) {
  std::_Exit(FlushedStatus(status));
}

void WriteOut(std::string_view data) {
  if (data.empty()) return;
  if (std::fwrite(data.data(), 1, data.size(), stdout) != data.size())
    throw CliError{kExitFailure, std::string("cannot write the output: ") + std::strerror(errno)};
}

// Help counts as success and goes to stdout, errors to stderr. The bad_alloc handler must precede
// the std::exception one, its base, and prints fixed text without building a string.
int RunCommand(const Command& c, std::vector<std::string>& args) {
  try {
    return FlushedStatus(c.run(args));
  } catch (const HelpRequested&) {
    std::printf("Usage: quillpad-cli %s\n  %s\n", c.usage, c.summary);
    return FlushedStatus(kExitOk);
  } catch (const CliError& e) {
    std::fprintf(stderr, "quillpad-cli %s: %s\n", c.name, VisibleText(e.message).c_str());
    return e.status;
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "quillpad-cli %s: not enough memory\n", c.name);
    return kExitFailure;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quillpad-cli %s: %s\n", c.name, VisibleText(e.what()).c_str());
    return kExitFailure;
  }
}

}  // namespace quill::cli
