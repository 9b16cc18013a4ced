#include <sys/stat.h>

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <iostream>

#include "cli/Cli.h"
#include "highlight/languages/HighlighterSet.h"
#include "highlight/languages/LanguageDetection.h"

namespace quill::cli {

namespace {

std::vector<Command>& Registry() {
  static std::vector<Command> commands;
  return commands;
}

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
  app_.allow_extras();
  app_.add_option("FILE", operands_);
}

CLI::Option* CommandLine::AddLanguage(std::string& key) {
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
    if (options && w.size() > 3 && w.compare(0, 2, "--") == 0 && w.find('=') == w.size() - 1) {
      words.push_back(w.substr(0, w.size() - 1));
      words.emplace_back();
    } else {
      words.push_back(w);
    }
  }
  std::reverse(words.begin(), words.end());  // CLI11 takes the words last first
  try {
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

size_t StdinLimit() {
  static const size_t limit = [] {
    const char* v = std::getenv("QUILLPAD_STDIN_LIMIT");
    size_t n = size_t{1} << 30;
    if (v && *v) {
      auto [end, ec] = std::from_chars(v, v + std::strlen(v), n);
      if (ec != std::errc() || *end) n = size_t{1} << 30;
    }
    return n;
  }();
  return limit;
}

size_t LoadInput(TEditStringList& lines, const std::string& file) {
  try {
    if (file == "-") {
      const size_t limit = StdinLimit();
      std::string buffer;
      char chunk[1 << 16];
      size_t n;
      while ((n = std::fread(chunk, 1, sizeof chunk, stdin)) > 0) {
        if (n > limit - buffer.size())
          throw CliError{
              kExitFailure,
              "standard input is longer than " + std::to_string(limit) +
                  " bytes (the bound QUILLPAD_STDIN_LIMIT sets): give the text as a FILE"};
        buffer.append(chunk, n);
      }
      if (std::ferror(stdin)) throw CliError{kExitUsage, "cannot read standard input"};
      const size_t size = buffer.size();
      lines.LoadBuffer(std::move(buffer));
      return size;
    }
    lines.LoadFile(file);
  } catch (const std::bad_alloc&) {
    throw CliError{kExitFailure, "not enough memory to load " + QuotedFileName(file)};
  } catch (const std::exception& e) {
    throw CliError{kExitUsage, e.what()};
  }
  struct stat st;
  return ::stat(file.c_str(), &st) == 0 && st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0;
}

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
    head.resize(static_cast<size_t>(in.gcount()));
  }
  std::string key = DetectLanguageKey(file, head);
  if (key.empty())
    throw CliError{kExitUsage, "no language matches the file name \"" + file +
                                   "\" or its first line: give one with --lang (see: "
                                   "quillpad-cli languages)"};
  return key;
}

std::unique_ptr<TCustomHighlighter> MakeHighlighter(const std::string& key,
                                                    const std::vector<std::string>& settings) {
  auto h = CreateHighlighterByKey(key);
  if (!h) throw CliError{kExitUsage, "unknown language \"" + key + "\""};
  for (const auto& s : settings) {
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

void ScanDocument(TEditStringList& lines, TCustomHighlighter& h) {
  int count = lines.LineCount();
  if (count == 0) return;
  h.ResetState();
  for (int i = 0; i < count; ++i) {
    lines.SetLineState(i, h.LineEndState());
    h.StartLine(lines.LineView(i), i);
    h.ScanToLineEnd();
  }
}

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
          out += static_cast<char>(0xC0 | (c >> 6));
          out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
  }
}

bool IsValidUtf8(std::string_view s) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data());
  size_t n = s.size(), i = 0;
  while (i < n) {
    // Plain ASCII, eight bytes at a time.
    while (i + 8 <= n) {
      uint64_t w;
      std::memcpy(&w, p + i, 8);
      if (w & 0x8080808080808080ull) break;
      i += 8;
    }
    if (i >= n) break;
    unsigned char c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    int len;
    uint32_t cp;
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (i + len > n) return false;
    for (int k = 1; k < len; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += len;
  }
  return true;
}

int FlushedStatus(int status) {
  if (std::fflush(stdout) != 0) {
    std::fprintf(stderr, "quillpad-cli: cannot write the output: %s\n", std::strerror(errno));
    return kExitFailure;
  }
  return status;
}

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
      const bool c1 = c == 0xC2 && i + 1 < n && p[i + 1] < 0xA0;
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

std::string QuotedFileName(const std::string& file) {
  return file == "-" ? std::string("standard input") : "\"" + VisibleText(file) + "\"";
}

void OutputStream::PutNumber(int64_t value) {
  char digits[24];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  Put(std::string_view(digits, static_cast<size_t>(end - digits)));
}

void OutputStream::PutJsonString(std::string_view bytes) {
  // A byte becomes at most six ("\u00XX"): slices of a sixteenth of the limit keep the
  // buffer within about kLimit * 1.4 however long the bytes are.
  constexpr size_t kSlice = kLimit / 16;
  for (size_t at = 0; at < bytes.size(); at += kSlice) {
    AppendJsonString(buffer_, bytes.substr(at, kSlice));
    if (buffer_.size() >= kLimit) Flush();
  }
}

void OutputStream::Flush() {
  WriteOut(buffer_);
  buffer_.clear();
}

void EndProcess(int status) {
  std::_Exit(FlushedStatus(status));
}

void WriteOut(std::string_view data) {
  if (data.empty()) return;
  if (std::fwrite(data.data(), 1, data.size(), stdout) != data.size())
    throw CliError{kExitFailure, std::string("cannot write the output: ") + std::strerror(errno)};
}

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
  program.prefix_command();
  bool version = false;
  program.add_flag("--version", version);
  std::vector<std::string> words(args.rbegin(), args.rend());
  try {
    program.parse(words);
  } catch (const CLI::CallForHelp&) {
    PrintHelp(stdout);
    return FlushedStatus(kExitOk);
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "quillpad-cli: %s\n", VisibleText(e.what()).c_str());
    return kExitUsage;
  }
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
    rest.erase(rest.begin());
    try {
      return FlushedStatus(c.run(rest));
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
  std::fprintf(stderr, "quillpad-cli: unknown command \"%s\" (see: quillpad-cli --help)\n",
               VisibleText(rest[0]).c_str());
  return kExitUsage;
}
