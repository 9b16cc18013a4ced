#include <sys/stat.h>

#include <cstring>
#include <exception>
#include <fstream>
#include <iostream>

#include "cli/Cli.h"
#include "highlight/languages/HighlighterSet.h"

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

bool TakeOption(const std::vector<std::string>& args, size_t& i, std::string_view name,
                std::string& value) {
  const std::string& a = args[i];
  if (a == name) {
    if (i + 1 >= args.size()) UsageError("option " + std::string(name) + " needs a value");
    value = args[++i];
    return true;
  }
  if (a.size() > name.size() && a.compare(0, name.size(), name) == 0 && a[name.size()] == '=') {
    value = a.substr(name.size() + 1);
    return true;
  }
  return false;
}

size_t LoadInput(TEditStringList& lines, const std::string& file) {
  if (file == "-") {
    std::string buffer;
    char chunk[1 << 16];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, stdin)) > 0) buffer.append(chunk, n);
    if (std::ferror(stdin)) throw CliError{kExitUsage, "cannot read standard input"};
    const size_t size = buffer.size();
    lines.LoadBuffer(std::move(buffer));
    return size;
  }
  try {
    lines.LoadFile(file);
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
  std::string key = LanguageKeyForFileName(file);
  if (key.empty())
    throw CliError{kExitUsage, "no language matches the file name \"" + file +
                                   "\": give one with --lang (see: quillpad-cli languages)"};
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

void AppendJsonString(std::string& out, std::string_view bytes) {
  static const char* hex = "0123456789abcdef";
  for (unsigned char c : bytes) {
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
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    PrintHelp(stdout);
    return kExitOk;
  }
  if (args[0] == "--version") {
    std::printf("quillpad-cli 1.0\n");
    return kExitOk;
  }
  for (const auto& c : Commands()) {
    if (args[0] != c.name) continue;
    std::vector<std::string> rest(args.begin() + 1, args.end());
    for (const auto& a : rest) {
      if (a == "--help" || a == "-h") {
        std::printf("Usage: quillpad-cli %s\n  %s\n", c.usage, c.summary);
        return kExitOk;
      }
    }
    try {
      return FlushedStatus(c.run(rest));
    } catch (const CliError& e) {
      std::fprintf(stderr, "quillpad-cli %s: %s\n", c.name, e.message.c_str());
      return e.status;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "quillpad-cli %s: %s\n", c.name, e.what());
      return kExitFailure;
    }
  }
  std::fprintf(stderr, "quillpad-cli: unknown command \"%s\" (see: quillpad-cli --help)\n",
               args[0].c_str());
  return kExitUsage;
}
