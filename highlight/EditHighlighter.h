// The common base of every language highlighter, the attribute class, and the process-wide
// list of highlighter classes.
//
// How the editor drives a highlighter: for each line it calls RestoreState (the state stored
// with the line) or ResetState, then StartLine, then reads TokenStart / TokenText / TokenKind /
// TokenAttribute and calls NextToken until AtLineEnd. LineEndState is then the state at the
// start of the next line. ScanLine does the same walk in one call, for the painters.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "colors/Colors.h"

namespace quill {

// A set of 8-bit characters.
class TCharSet {
 public:
  constexpr TCharSet() = default;
  // Every character of `chars`.
  explicit TCharSet(std::string_view chars) {
    for (unsigned char c : chars) bits_[c] = true;
  }
  static TCharSet Range(int from, int to) {
    TCharSet s;
    s.AddRange(from, to);
    return s;
  }
  TCharSet& AddRange(int from, int to) {
    for (int c = from; c <= to; ++c) bits_[static_cast<unsigned char>(c)] = true;
    return *this;
  }
  TCharSet& Add(std::string_view chars) {
    for (unsigned char c : chars) bits_[c] = true;
    return *this;
  }
  TCharSet& Remove(std::string_view chars) {
    for (unsigned char c : chars) bits_[c] = false;
    return *this;
  }
  bool Contains(unsigned char c) const { return bits_[c]; }
  bool operator[](unsigned char c) const { return bits_[c]; }
  TCharSet Minus(const TCharSet& o) const {
    TCharSet s;
    for (int i = 0; i < 256; ++i) s.bits_[i] = bits_[i] && !o.bits_[i];
    return s;
  }
  bool operator==(const TCharSet&) const = default;

 private:
  std::array<bool, 256> bits_{};
};

// A word-character set most languages use: the characters of `extra`, the digits, the ASCII
// letters and the Latin-1 letters (192 to 255 without the multiplication and division signs).
inline TCharSet Latin1WordChars(std::string_view extra) {
  return TCharSet(extra)
      .AddRange('0', '9')
      .AddRange('A', 'Z')
      .AddRange('a', 'z')
      .AddRange(192, 214)
      .AddRange(216, 246)
      .AddRange(248, 255);
}

// The "duplicate string" error of the attribute list (a programming error).
class EStringListError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class TCustomHighlighter;

// How one kind of token looks: colours and font style. Owned by its highlighter.
class THighlighterAttributes {
 public:
  explicit THighlighterAttributes(std::string name) : name_(std::move(name)) {}
  THighlighterAttributes(const THighlighterAttributes&) = delete;
  THighlighterAttributes& operator=(const THighlighterAttributes&) = delete;

  const std::string& Name() const { return name_; }
  TColor Background() const { return background_; }
  TColor Foreground() const { return foreground_; }
  TFontStyles Style() const { return style_; }
  void SetBackground(TColor c);
  void SetForeground(TColor c);
  void SetStyle(TFontStyles s);

  // Copies name, colours and style; notifies once when any of the three values differed.
  void Assign(const THighlighterAttributes& source);
  void NotifyChanged();

  // The change subscriber (the owning highlighter).
  std::function<void(THighlighterAttributes&)> OnChange;

 private:
  std::string name_;
  TColor background_ = clNone;
  TColor foreground_ = clNone;
  TFontStyles style_;
  // Where the attribute stands in its highlighter's list, kept by the highlighter.
  friend class TCustomHighlighter;
  const TCustomHighlighter* owner_ = nullptr;
  int number_ = 0;
};

// One token of a line scanned in one call (TCustomHighlighter::ScanLine).
struct TLineToken {
  int end;        // the position just past the token
  int attribute;  // the number of its attribute (TCustomHighlighter::AttributeNumber)
  bool operator==(const TLineToken&) const = default;
};

// Told when any attribute of a highlighter (or its Enabled) changes.
class TAttributeChangeSubscriber {
 public:
  virtual ~TAttributeChangeSubscriber() = default;
  virtual void HighlighterAttributesChanged(TCustomHighlighter& highlighter) = 0;
};

// Roles of DefaultAttribute.
constexpr int kRoleComment = 0;
constexpr int kRoleIdentifier = 1;
constexpr int kRoleKeyword = 2;
constexpr int kRoleString = 3;
constexpr int kRoleWhitespace = 4;
constexpr int kRoleSymbol = 5;

// The attributes that play the roles of DefaultAttribute; a role left out has none.
struct TAttributeRoles {
  THighlighterAttributes* comment = nullptr;
  THighlighterAttributes* identifier = nullptr;
  THighlighterAttributes* keyword = nullptr;
  THighlighterAttributes* string = nullptr;
  THighlighterAttributes* whitespace = nullptr;
  THighlighterAttributes* symbol = nullptr;
};

// Optional facilities a highlighter offers.
enum class TFacility : uint8_t { hcUserSettings = 1, hcRegistry = 2 };

class TCustomHighlighter {
 public:
  TCustomHighlighter();
  virtual ~TCustomHighlighter();
  TCustomHighlighter(const TCustomHighlighter&) = delete;
  TCustomHighlighter& operator=(const TCustomHighlighter&) = delete;

  // ---- virtual operations, in slot order ------------------------------------------------
  virtual int AttributeCount() const;
  // In display-name order (case-insensitive); nullptr outside the list.
  virtual THighlighterAttributes* AttributeAt(int index) const;
  // The attribute that plays `role` (kRoleComment ...), as the language set it with
  // SetAttributeRoles; nullptr for a role the language leaves empty or any other index.
  virtual THighlighterAttributes* DefaultAttribute(int role) const;
  virtual std::string DefaultFilter() const { return defaultFilter_; }
  virtual const TCharSet& IdentifierChars() const;
  virtual void SetWordBreakChars(const TCharSet& chars) { wordBreakChars_ = chars; }
  virtual std::string SampleText() const { return {}; }
  virtual bool DefaultFilterStored() const { return true; }
  virtual void SetDefaultFilter(std::string filter) { defaultFilter_ = std::move(filter); }
  virtual void SetSampleText(const std::string&) {}
  virtual uint8_t Facilities() const { return static_cast<uint8_t>(TFacility::hcRegistry); }
  virtual std::string LanguageName() const { return "<Unknown>"; }
  virtual bool AtLineEnd() const = 0;
  virtual uint32_t LineEndState() const { return 0; }
  // The current token's characters (a copy); TokenView gives them without one.
  virtual std::string TokenText() const { return std::string(TokenView()); }
  virtual THighlighterAttributes* TokenAttribute() const = 0;
  virtual int TokenKind() const = 0;
  virtual int TokenStart() const { return tokenPos_; }
  virtual bool IsLanguageKeyword(std::string_view) const { return false; }
  virtual void NextToken() = 0;
  // `line` must stay alive while it is scanned, and the byte just past its end must be
  // readable and NUL (std::string and the line store's views guarantee that); a NUL byte
  // inside the line is an ordinary character, not its end.
  virtual void StartLine(std::string_view line, int lineIndex) = 0;
  virtual void RestoreState(uint32_t) {}
  virtual void ResetState() {}
  virtual bool ApplyUserSettings(int) { return false; }
  virtual void ListUserSettings(std::vector<std::string>& list) { list.clear(); }
  // No registry here: nothing is read or written, and both report failure.
  virtual bool ReadRegistrySettings(std::string_view, std::string_view) { return false; }
  virtual bool WriteRegistrySettings(std::string_view, std::string_view) { return false; }

  // ---- Quillpad's own additions (for the command-line tool and tests) ---------------------
  // The name of a token kind as the language lists it ("Key", "Identifier", ...).
  virtual std::string_view TokenKindName(int kind) const = 0;
  // Published non-attribute properties: names, current values as text, and a setter that
  // returns an error message (empty on success). The base serves Enabled and DefaultFilter.
  virtual std::vector<std::string> PropertyNames() const;
  virtual std::string PropertyValue(std::string_view name) const;
  virtual std::string SetProperty(std::string_view name, std::string_view value);

  // Scans `line` (kept as StartLine keeps it) from the state held: the tokens StartLine and
  // NextToken give up to AtLineEnd, in order, each with its end and its attribute's number,
  // into `tokens` (the caller's, reused from line to line, so that it allocates once). The
  // highlighter is left as after that walk: at the line's end, with its end state. The base
  // walks the protocol; the language frame runs the walk without a call per token.
  virtual void ScanLine(std::string_view line, int lineIndex, std::vector<TLineToken>& tokens);

  // ---- resuming a scan inside a long line ------------------------------------------------
  // Between two tokens, everything NextToken reads besides the line: the position where the
  // next token starts, the scanner state and what a language keeps beside it.
  struct TScanPoint {
    int pos = 0;
    uint32_t state = 0;
    uint32_t extra = 0;
    bool SameScan(const TScanPoint& o) const { return state == o.state && extra == o.extra; }
  };
  // Taken while the current token is not the end-of-line token: resuming here yields the
  // tokens that follow the current one.
  TScanPoint ScanPointHere() const { return {run_, LineEndState(), ScanExtra()}; }
  // What a language carries from one token to the next besides its state (0: nothing).
  virtual uint32_t ScanExtra() const { return 0; }
  virtual void RestoreScanExtra(uint32_t) {}
  // Continues a scan of `line` at a point taken on the same bytes, exactly as the scan from
  // the line's start would continue there: the first token after the point is current.
  void ResumeLine(std::string_view line, int lineIndex, const TScanPoint& point) {
    line_ = line;
    lineIndex_ = lineIndex;
    RestoreState(point.state);
    RestoreScanExtra(point.extra);
    run_ = point.pos;
    NextToken();
  }

  // ---- non-virtual operations ------------------------------------------------------------
  // (The scanning protocol keeps 0 <= TokenStart <= run <= line length, so no check here.)
  std::string_view TokenView() const {
    return {line_.data() + tokenPos_, static_cast<size_t>(run_ - tokenPos_)};
  }
  const TCharSet& WordBreakChars() const { return wordBreakChars_; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Takes ownership and inserts the attribute under its display name; a second attribute
  // with the same name raises EStringListError.
  THighlighterAttributes* AppendAttribute(std::unique_ptr<THighlighterAttributes> attribute);
  // Creates an attribute with the given display name and appends it.
  THighlighterAttributes* AddAttribute(std::string name);
  // 1 + the index of `a` in AttributeAt order; 0 for none, or for an attribute that this
  // highlighter does not hold. (So it is the attribute's index in the paint styles.)
  int AttributeNumber(const THighlighterAttributes* a) const {
    return a && a->owner_ == this ? a->number_ : 0;
  }
  // Makes this highlighter the change subscriber of every attribute it holds.
  void BindAttributes();
  // Names the attributes that DefaultAttribute gives for each role.
  void SetAttributeRoles(const TAttributeRoles& roles);
  // Tells every attribute-change subscriber.
  void AttributesChanged();
  void HookAttributeChange(TAttributeChangeSubscriber* target);
  void UnhookAttributeChange(TAttributeChangeSubscriber* target);
  void ScanToLineEnd() {
    while (!AtLineEnd()) NextToken();
  }
  // Attributes by exact display name, sample source of the same class, word-break set,
  // DefaultFilter and Enabled.
  void Assign(const TCustomHighlighter& source);
  // The attribute with exactly this display name, or nullptr.
  THighlighterAttributes* AttributeByName(std::string_view name) const;

  static const TCharSet& BaseWordBreakChars();

 protected:
  // Reads the value of the boolean property `name` ("true", "True" or "1"; "false", "False"
  // or "0") into `out`. Returns the message for any other value (and leaves `out` alone), or
  // an empty string.
  static std::string ParseBooleanProperty(std::string_view name, std::string_view value, bool& out);

  // Scanning fields most languages share: the line (not a copy), its index, the scan
  // position and the start of the current token.
  std::string_view line_;
  int lineIndex_ = 0;
  int run_ = 0;
  int tokenPos_ = 0;

  // The character at `pos`, or NUL at and past the end of the line.
  unsigned char CharAt(int pos) const {
    return pos < static_cast<int>(line_.size()) ? static_cast<unsigned char>(line_[pos]) : 0;
  }
  // The character at the scan position, read without a bound check: the position never passes
  // the line's end, and the byte there is the line's NUL terminator.
  unsigned char RunChar() const { return static_cast<unsigned char>(line_.data()[run_]); }
  bool AtEnd(int pos) const { return pos >= static_cast<int>(line_.size()); }
  int LineLength() const { return static_cast<int>(line_.size()); }
  // The position of the first line break (CR or LF) at or after `pos`, or the line's length.
  // A NUL byte inside the line is an ordinary character; the one after it ends the walk.
  int LineBreakFrom(int pos) const {
    static constexpr std::array<bool, 256> kStops = [] {
      std::array<bool, 256> t{};
      t[0] = t[10] = t[13] = true;
      return t;
    }();
    const unsigned char* p = reinterpret_cast<const unsigned char*>(line_.data());
    const int len = LineLength();
    for (;;) {
      while (!kStops[p[pos]]) ++pos;
      if (p[pos] != 0 || pos >= len) return pos;
      ++pos;
    }
  }
  // Moves the scan position through the body of a "/* */" comment: past its "*/" (true), or
  // to the first line break or the line's end (false).
  bool SkipBlockCommentBody() {
    static constexpr std::array<bool, 256> kStops = [] {
      std::array<bool, 256> t{};
      t['*'] = t[0] = t[10] = t[13] = true;
      return t;
    }();
    const unsigned char* p = reinterpret_cast<const unsigned char*>(line_.data());
    const int len = LineLength();
    int i = run_;
    for (;;) {
      while (!kStops[p[i]]) ++i;  // p[len] is NUL, so this stops at the end
      unsigned char c = p[i];
      if (c == '*') {
        if (p[i + 1] == '/') {
          run_ = i + 2;
          return true;
        }
      } else if (c == 10 || c == 13 || i >= len) {
        run_ = i;
        return false;
      }
      ++i;
    }
  }

 private:
  std::vector<std::unique_ptr<THighlighterAttributes>> owned_;
  std::vector<THighlighterAttributes*> sorted_;
  std::vector<TAttributeChangeSubscriber*> subscribers_;
  std::array<THighlighterAttributes*, 6> roles_{};  // by role index
  TCharSet wordBreakChars_;
  std::string defaultFilter_;
  bool enabled_ = true;
};

// ---- the process-wide list of highlighter classes ---------------------------------------
struct THighlighterClass {
  const char* className;                            // "TCppHighlighter"
  std::string (*languageName)();                    // callable on the class
  std::unique_ptr<TCustomHighlighter> (*create)();  // the constructor's defaults
};

class THighlighterList {
 public:
  static THighlighterList& Instance();
  int Count() const { return static_cast<int>(classes_.size()); }
  const THighlighterClass* At(int i) const { return classes_[i]; }
  void Add(const THighlighterClass* cls);

 private:
  std::vector<const THighlighterClass*> classes_;
};

// Appends the class unless it is already in the list.
void RegisterHighlighter(const THighlighterClass* cls);

}  // namespace quill
