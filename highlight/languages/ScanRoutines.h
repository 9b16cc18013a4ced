// The dispatch routines most languages read alike, over TLanguageHighlighter: the line end and
// a NUL byte inside a line, the line breaks, blank runs, a character without a rule and a
// one-character symbol; the current token's kind; and the table that sends each character to
// its routine. They set the language's own kinds.
//
// `Derived` provides the token kinds Null, Space and Unknown (and Symbol, if it uses
// SingleSymbolProc).
#pragma once

#include <array>
#include <string_view>

#include "highlight/EditHighlighter.h"
#include "highlight/LanguageHighlighter.h"

namespace quill {

inline constexpr std::string_view kAsciiLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
inline constexpr std::string_view kAsciiDigits = "0123456789";

// Building a table that sends each character of a line to its routine: NUL, LF, CR and the
// other blanks (1 to 32) go to their own routines, every other character to `other`.
template <class Proc>
void FillLineDispatch(Proc (&table)[256], Proc other, Proc nul, Proc lf, Proc cr, Proc blank) {
  for (int c = 0; c < 256; ++c) table[c] = other;
  for (int c = 1; c <= 32; ++c) table[c] = blank;
  table[0] = nul;
  table[10] = lf;
  table[13] = cr;
}
// Every character of `chars` goes to `p`.
template <class Proc>
void DispatchChars(Proc (&table)[256], std::string_view chars, Proc p) {
  for (unsigned char c : chars) table[c] = p;
}
// Every character `take` accepts goes to `p`.
template <class Proc, class Take>
void DispatchCharsIf(Proc (&table)[256], Take take, Proc p) {
  for (int c = 0; c < 256; ++c)
    if (take(c)) table[c] = p;
}

// The line break and blank routines of a scanner that keeps its own token kind and calls its
// routines through a table of plain functions `void (*)(H&)`. `H` gives the kind Space, keeps
// the kind in tokenID_ and names these routines its friends; `Follows` tells which characters
// continue a run of blanks.
template <class H, bool (*Follows)(unsigned char)>
struct TTableBlankRoutines {
  static void LineFeed(H& h) {
    h.tokenID_ = H::Space;
    ++h.run_;
  }
  static void CarriageReturn(H& h) {
    h.tokenID_ = H::Space;
    ++h.run_;
    if (h.CharAt(h.run_) == 10) ++h.run_;
  }
  static void Blanks(H& h) {
    h.tokenID_ = H::Space;
    ++h.run_;
    while (Follows(h.CharAt(h.run_))) ++h.run_;
  }
};

template <class Derived>
class TScanRoutines : public TLanguageHighlighter<Derived> {
  using Base = TLanguageHighlighter<Derived>;

 public:
  bool AtLineEnd() const override { return tokenID_ == Derived::Null; }
  int TokenKind() const override { return tokenID_; }
  // Latin-1 letters and digits and "_" make a word, unless the language says otherwise.
  const TCharSet& IdentifierChars() const override {
    static const TCharSet set = Latin1WordChars("_");
    return set;
  }

 protected:
  using Base::AtEnd;
  using Base::CharAt;
  using Base::line_;
  using Base::run_;
  using Base::RunChar;

  using Proc = void (Derived::*)();

  TScanRoutines() : tokenID_(Derived::Null) {}

  // Sends every character to `other`, then NUL, the line breaks and the blanks to the
  // routines here.
  void DispatchLineChars(Proc other) {
    FillLineDispatch<Proc>(procTable_, other, &TScanRoutines::NullProc, &TScanRoutines::LFProc,
                           &TScanRoutines::CRProc, &TScanRoutines::SpaceProc);
  }
  // Every character of `chars` goes to `p`.
  void Dispatch(std::string_view chars, Proc p) { DispatchChars(procTable_, chars, p); }
  // Every character `take` accepts goes to `p`.
  template <class Take>
  void DispatchIf(Take take, Proc p) {
    DispatchCharsIf(procTable_, take, p);
  }

  void NullProc() {
    if (AtEnd(run_)) {
      tokenID_ = Derived::Null;  // the position stays
      return;
    }
    // A NUL byte inside a line is no line end but a character without a rule.
    UnknownProc();
  }
  void LFProc() {
    tokenID_ = Derived::Space;
    ++run_;
  }
  void CRProc() {
    tokenID_ = Derived::Space;
    ++run_;
    if (CharAt(run_) == 10) ++run_;
  }
  // Every control character and the space make a run, except the line breaks and NUL (the
  // line's final NUL ends every run).
  void SpaceProc() {
    tokenID_ = Derived::Space;
    const unsigned char* p = At(run_ + 1);
    while (kRunBlank[*p]) ++p;
    run_ = PosOf(p);
  }
  void UnknownProc() {
    tokenID_ = Derived::Unknown;
    ++run_;
  }
  void SingleSymbolProc() {
    tokenID_ = Derived::Symbol;
    ++run_;
  }
  // A quoted string that never leaves its line (`Derived` provides the kind String): the
  // quote that opens it closes it, and one opened by three quotes runs to the first quote
  // after them. No escapes.
  void LineStringProc() {
    tokenID_ = Derived::String;
    const char q = line_[run_];
    if (CharAt(run_ + 1) == static_cast<unsigned char>(q) &&
        CharAt(run_ + 2) == static_cast<unsigned char>(q))
      run_ += 2;
    const int len = this->LineLength();
    while (run_ < len) {
      char c = line_[run_];
      if (c == 10 || c == 13) break;
      ++run_;
      if (run_ < len && line_[run_] == q) break;
    }
    if (run_ < len) ++run_;
  }

  // The shared routines as template arguments of RunProc in a derived class template (which
  // cannot name an inherited protected routine there).
  static constexpr auto SpaceProcPointer() { return &TScanRoutines::SpaceProc; }
  static constexpr auto SingleSymbolProcPointer() { return &TScanRoutines::SingleSymbolProc; }

  // The line's bytes from `pos` on, and back from a pointer into them to a position.
  const unsigned char* At(int pos) const {
    return reinterpret_cast<const unsigned char*>(line_.data()) + pos;
  }
  int PosOf(const unsigned char* p) const {
    return static_cast<int>(p - reinterpret_cast<const unsigned char*>(line_.data()));
  }

  static constexpr bool IsRunBlank(unsigned char c) {
    return c >= 1 && c <= 32 && c != 10 && c != 13;
  }
  static constexpr std::array<bool, 256> kRunBlank = [] {
    std::array<bool, 256> t{};
    for (int c = 0; c < 256; ++c) t[c] = IsRunBlank(static_cast<unsigned char>(c));
    return t;
  }();

  int tokenID_;
  Proc procTable_[256];
  int stringLen_ = 0;  // how many characters the lookup of the current word took
};

}  // namespace quill
