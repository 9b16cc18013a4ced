// The scanning frame that the language highlighters share over TCustomHighlighter: the start
// of a line, and the call of a character-dispatch routine.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "highlight/EditHighlighter.h"

namespace quill {

// `Derived` is the language class itself; it provides `NextToken` and its dispatch routines.
template <class Derived>
class TLanguageHighlighter : public TCustomHighlighter {
 public:
  // Keeps a view of the line (no copy), remembers its index, puts the scan position at its
  // start and makes the first token current. The scanner state stays as it is.
  void StartLine(std::string_view line, int lineIndex) override {
    line_ = line;
    lineIndex_ = lineIndex;
    run_ = 0;
    static_cast<Derived*>(this)->Derived::NextToken();
  }

  // The number of the current token's attribute, for ScanLine. A language whose attribute
  // follows from its token kind may hide this with a table.
  int TokenAttributeNumber() const {
    return AttributeNumber(static_cast<const Derived*>(this)->Derived::TokenAttribute());
  }

  // The walk of the protocol with the language's own operations called directly, and all that
  // they call inlined where the compiler can (flatten), so that a line is one loop.
  [[gnu::flatten]] void ScanLine(std::string_view line, int lineIndex,
                                 std::vector<TLineToken>& tokens) override {
    Derived& self = static_cast<Derived&>(*this);
    tokens.clear();
    self.Derived::StartLine(line, lineIndex);
    while (!self.Derived::AtLineEnd()) {
      tokens.push_back(
          {self.Derived::TokenStart() + (run_ - tokenPos_), self.Derived::TokenAttributeNumber()});
      self.Derived::NextToken();
    }
  }

 protected:
  using Proc = void (Derived::*)();

  // Runs the dispatch routine `p`. The routines listed in `Fast` (the language's most frequent
  // tokens: member routines of Derived or of a base of it) are called directly, so that they
  // are inlined into NextToken and the branch stays predictable; every other routine goes
  // through the pointer.
  template <auto... Fast>
  void RunProc(Proc p) {
    Derived& self = static_cast<Derived&>(*this);
    if (!((p == Fast && ((self.*Fast)(), true)) || ...)) (self.*p)();
  }
};

// Puts the language class `H` into the process-wide class list under `className`, with its
// language name and a constructor that gives its defaults. A language source registers itself
// with `const bool gRegistered = RegisterLanguage<TFooHighlighter>("TFooHighlighter");`.
template <class H>
bool RegisterLanguage(const char* className) {
  static const THighlighterClass cls = {
      className, &H::ClassLanguageName,
      []() -> std::unique_ptr<TCustomHighlighter> { return std::make_unique<H>(); }};
  RegisterHighlighter(&cls);
  return true;
}

}  // namespace quill
