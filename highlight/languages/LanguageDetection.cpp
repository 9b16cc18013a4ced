#include "highlight/languages/LanguageDetection.h"

#include "highlight/languages/HighlighterSet.h"
#include "text/PathName.h"

namespace quill {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// Characters that continue a tag or declaration name: "<htmlx" is no "<html".
bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '.' || c == ':';
}

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether `s` starts with `word` (lower case; case ignored when `anyCase`) and the word ends
// there.
bool StartsWithWord(std::string_view s, std::string_view word, bool anyCase) {
  if (s.size() < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if ((anyCase ? Lower(s[i]) : s[i]) != word[i]) return false;
  return s.size() == word.size() || !IsNameChar(s[word.size()]);
}

void SkipBlanks(std::string_view& s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
}

std::string_view NextWord(std::string_view& s) {
  SkipBlanks(s);
  size_t n = 0;
  while (n < s.size() && !IsBlank(s[n])) ++n;
  std::string_view word = s.substr(0, n);
  s.remove_prefix(n);
  return word;
}

// "perl", "perl5.36", "python3", "python3.11", "php8.2": the name, then a version at most.
bool NamesInterpreter(std::string_view program, std::string_view name) {
  if (program.substr(0, name.size()) != name) return false;
  for (char c : program.substr(name.size()))
    if (!((c >= '0' && c <= '9') || c == '.')) return false;
  return true;
}

std::string KeyForInterpreterLine(std::string_view line) {
  std::string_view program = BaseName(NextWord(line));
  if (program == "env") {
    // env's own options (-S, -i) and VAR=value assignments come before the program.
    program = {};
    for (std::string_view word = NextWord(line); !word.empty(); word = NextWord(line)) {
      if (word.front() == '-' || word.find('=') != std::string_view::npos) continue;
      program = BaseName(word);
      break;
    }
  }
  for (std::string_view key : {"perl", "python", "php"})
    if (NamesInterpreter(program, key)) return std::string(key);
  return {};
}

}  // namespace

std::string LanguageKeyForFirstLine(std::string_view head) {
  std::string_view line = head.substr(0, head.find_first_of("\r\n"));
  if (line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);  // a UTF-8 byte-order mark
  if (line.substr(0, 2) == "#!") return KeyForInterpreterLine(line.substr(2));
  SkipBlanks(line);
  if (StartsWithWord(line, "<?xml", false)) return "xml";
  if (StartsWithWord(line, "<?php", true)) return "php";
  if (StartsWithWord(line, "<html", true)) return "html";
  if (StartsWithWord(line, "<!doctype", true)) {
    line.remove_prefix(9);
    if (line.empty() || !IsBlank(line.front())) return {};
    SkipBlanks(line);
    if (StartsWithWord(line, "html", true)) return "html";
  }
  return {};
}

std::string DetectLanguageKey(std::string_view fileName, std::string_view head) {
  std::string key = LanguageKeyForFileName(fileName);
  return key.empty() ? LanguageKeyForFirstLine(head) : key;
}

}  // namespace quill
