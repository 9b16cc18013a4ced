// The case-table driver every language's scanning tests go through: a case is a few lines,
// each with the tokens expected on it (kind name and text, every token before the end of the
// line, empty ones included) and, optionally, the state at its end. Lines are scanned in
// order with the state carried over, exactly as the editor scans a document.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "highlight/EditHighlighter.h"
#include "highlight/languages/HighlighterSet.h"

namespace quill::testing {

struct Tok {
  std::string kind;
  std::string text;
};

constexpr int64_t kAnyState = -1;

struct ScanLine {
  std::string text;
  std::vector<Tok> tokens;
  int64_t endState = kAnyState;
};

struct ScanCase {
  std::string name;
  std::vector<ScanLine> lines;
  // Published properties set before scanning (NAME, VALUE).
  std::vector<std::pair<std::string, std::string>> settings = {};
};

// `s` with its ASCII letters in upper case.
inline std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}

inline std::string Printable(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c == '\t') {
      out += "\\t";
    } else if (c < 32 || c >= 127) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

inline std::string Describe(const std::vector<Tok>& toks) {
  std::ostringstream o;
  for (const auto& t : toks) o << "{\"" << t.kind << "\", \"" << Printable(t.text) << "\"}, ";
  return o.str();
}

// Scans one line with the highlighter's current state; returns its tokens.
inline std::vector<Tok> ScanTokens(TCustomHighlighter& h, const std::string& line, int index) {
  std::vector<Tok> toks;
  h.StartLine(line, index);
  int guard = 0;
  while (!h.AtLineEnd()) {
    toks.push_back({std::string(h.TokenKindName(h.TokenKind())), h.TokenText()});
    h.NextToken();
    if (++guard > static_cast<int>(line.size()) * 4 + 16) {
      ADD_FAILURE() << "scanning does not end on line " << index << ": " << Printable(line);
      break;
    }
  }
  return toks;
}

inline void RunScanCase(TCustomHighlighter& h, const ScanCase& c) {
  SCOPED_TRACE("case: " + c.name);
  for (const auto& [name, value] : c.settings) {
    std::string err = h.SetProperty(name, value);
    ASSERT_TRUE(err.empty()) << err;
  }
  h.ResetState();
  for (size_t i = 0; i < c.lines.size(); ++i) {
    const ScanLine& l = c.lines[i];
    SCOPED_TRACE("line " + std::to_string(i) + ": " + Printable(l.text));
    std::vector<Tok> got = ScanTokens(h, l.text, static_cast<int>(i));
    bool same = got.size() == l.tokens.size();
    for (size_t k = 0; same && k < got.size(); ++k)
      same = got[k].kind == l.tokens[k].kind && got[k].text == l.tokens[k].text;
    EXPECT_TRUE(same) << "expected: " << Describe(l.tokens) << "\n     got: " << Describe(got);
    if (l.endState != kAnyState) {
      EXPECT_EQ(static_cast<int64_t>(h.LineEndState()), l.endState);
    }
  }
}

// Runs every case on a fresh highlighter of the language, configured as the main window does.
inline void RunScanCases(const std::string& languageKey, const std::vector<ScanCase>& cases) {
  for (const auto& c : cases) {
    std::unique_ptr<TCustomHighlighter> h = CreateHighlighterByKey(languageKey);
    ASSERT_TRUE(h) << "unknown language " << languageKey;
    RunScanCase(*h, c);
  }
}

}  // namespace quill::testing
