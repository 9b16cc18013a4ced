#include "highlight/languages/HighlighterCss.h"

#include <climits>
#include <cstring>

#include "highlight/languages/Languages.h"
#include "highlight/languages/ScanRoutines.h"

namespace quill {

namespace {

constexpr int kSlotCount = 255;

// Property names and units; letter case does not matter to the test.
// clang-format off
constexpr const char* kKeywords[] = {
    "ascent", "azimuth", "b-box", "background", "background-attachment", "background-color",
    "background-image", "background-position", "background-position-x", "background-position-y",
    "baseline", "behavior", "border", "border-bottom", "border-bottom-color",
    "border-bottom-style", "border-bottom-width", "border-collapse", "border-color",
    "border-left", "border-left-color", "border-left-style", "border-left-width", "border-right",
    "border-right-color", "border-right-style", "border-right-width", "border-spacing",
    "border-style", "border-top", "border-top-color", "border-top-style", "border-top-width",
    "border-width", "bottom", "cap-height", "caption-side", "centerline", "clear", "clip", "cm",
    "color", "content", "counter", "counter-increment", "counter-reset", "cue", "cue-after",
    "cue-before", "cursor", "definition-src", "deg", "descent", "direction", "display",
    "elevation", "em", "empty-cells", "ex", "filter", "float", "font", "font-family", "font-size",
    "font-size-adjust", "font-stretch", "font-style", "font-variant", "font-weight", "grad",
    "height", "Hz", "ime-mode", "in", "kHz", "layout-grid", "layout-grid-line",
    "layout-grid-mode", "layout-grid-type", "left", "letter-spacing", "line-break", "line-height",
    "list-style", "list-style-image", "list-style-position", "list-style-type", "margin",
    "margin-bottom", "margin-left", "margin-right", "margin-top", "marker-offset", "marks",
    "mathline", "max-height", "max-width", "min-height", "min-width", "mm", "ms", "orphans",
    "outline", "outline-color", "outline-style", "outline-width", "overflow", "overflow-x",
    "overflow-y", "padding", "padding-bottom", "padding-left", "padding-right", "padding-top",
    "page", "page-break-after", "page-break-before", "page-break-inside", "panose-1", "pause",
    "pause-after", "pause-before", "pc", "pitch", "pitch-range", "play-during", "position", "pt",
    "px", "quotes", "rad", "richness", "right", "ruby-align", "ruby-overhang", "ruby-position",
    "run-in", "s", "scrollbar-3d-light-color", "scrollbar-arrow-color", "scrollbar-base-color",
    "scrollbar-dark-shadow-color", "scrollbar-face-color", "scrollbar-highlight-color",
    "scrollbar-shadow-color", "size", "slope", "speak", "speak-header", "speak-numeral",
    "speak-punctuation", "speech-rate", "src", "stemh", "stemv", "stress", "table-layout",
    "text-align", "text-autospace", "text-decoration", "text-indent", "text-justify",
    "text-kashida-space", "text-shadow", "text-transform", "text-underline-position", "top",
    "top-line", "unicode-bidi", "unicode-range", "units-per-em", "vertical-align", "visibility",
    "voice-family", "volume", "white-space", "widows", "width", "widths", "word-break",
    "word-spacing", "word-wrap", "writing-mode", "x-height", "z-index", "zoom",
};
// clang-format on

// Words are runs of "-", digits, letters and "_"; letters count 1..26 in either case, "_" 31
// and "-" minus 19, so a word with many dashes can sum below zero.
TLetterTables MakeTables() {
  TLetterTables t;
  for (int c = 0; c < 256; ++c) {
    t.IdentifierTable[c] = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                           (c >= 'a' && c <= 'z') || c == '_' || c == '-';
    if (c >= 'A' && c <= 'Z') t.LetterValues[c] = c - 'A' + 1;
    if (c >= 'a' && c <= 'z') t.LetterValues[c] = c - 'a' + 1;
  }
  t.LetterValues['_'] = 31;
  t.LetterValues['-'] = -19;
  return t;
}

const TLetterTables gTables = MakeTables();

// The two tables in one, for the scanning loop: a word character's letter value, or
// kNotWord for a character that ends the word (NUL among them, so the line's terminator
// stops the walk).
constexpr int32_t kNotWord = INT32_MIN;

std::array<int32_t, 256> MakeWordValues() {
  std::array<int32_t, 256> v{};
  for (int c = 0; c < 256; ++c)
    v[c] = gTables.IdentifierTable[c] ? gTables.LetterValues[c] : kNotWord;
  return v;
}

const std::array<int32_t, 256> gWordValues = MakeWordValues();

bool IsDigit(unsigned char c) {
  return c >= '0' && c <= '9';
}

bool IsAsciiLetter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsHexDigit(unsigned char c) {
  return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Followers of a space run: every control character except NUL and the line breaks, tabs
// included, and the blank.
bool IsSpaceFollower(unsigned char c) {
  return c != 0 && c != 10 && c != 13 && c <= 32;
}

using Blanks = TTableBlankRoutines<TCssHighlighter, IsSpaceFollower>;

const TCharSet& CssIdentifierChars() {
  static const TCharSet set = Latin1WordChars("_");
  return set;
}

const bool gRegistered = RegisterLanguage<TCssHighlighter>("TCssHighlighter");

}  // namespace

std::span<const char* const> TCssHighlighter::Keywords() {
  return kKeywords;
}

const TLetterTables& TCssHighlighter::Tables() {
  return gTables;
}

int32_t TCssHighlighter::KeywordHash(const char* word, int limit, int& comparedLength) {
  return LetterSumHash(word, limit, gTables.IdentifierTable, gTables.LetterValues, comparedLength);
}

TCssHighlighter::TCssHighlighter() : keywords_(kSlotCount, Identifier) {
  (void)gRegistered;
  commentAttri_ = AddAttribute("Comment");
  commentAttri_->SetStyle(fsItalic);
  identifierAttri_ = AddAttribute("Identifier");
  keyAttri_ = AddAttribute("Key");
  keyAttri_->SetStyle(fsBold);
  numberAttri_ = AddAttribute("Number");
  spaceAttri_ = AddAttribute("Space");
  stringAttri_ = AddAttribute("String");
  symbolAttri_ = AddAttribute("Symbol");
  BindAttributes();
  SetAttributeRoles({.comment = commentAttri_,
                     .identifier = identifierAttri_,
                     .keyword = keyAttri_,
                     .string = stringAttri_,
                     .whitespace = spaceAttri_,
                     .symbol = symbolAttri_});

  for (const char* k : kKeywords) {
    int len = 0;
    int32_t h = KeywordHash(k, static_cast<int>(std::strlen(k)), len);
    keywords_.Add(h, k, Key);
  }
  keywords_.Finish();

  for (int c = 0; c < 256; ++c) {
    Proc p = &Run<&TCssHighlighter::UnknownProc>;
    if (c == 0)
      p = &Run<&TCssHighlighter::NullProc>;
    else if (c == 10)
      p = &Blanks::LineFeed;
    else if (c == 13)
      p = &Blanks::CarriageReturn;
    else if (c <= 32)
      p = &Blanks::Blanks;
    else if (IsAsciiLetter(static_cast<unsigned char>(c)) || c == '_')
      p = &Run<&TCssHighlighter::WordProc>;
    else if (IsDigit(static_cast<unsigned char>(c)))
      p = &Run<&TCssHighlighter::NumberProc>;
    else {
      switch (c) {
        case '#':
        case '$':
          p = &Run<&TCssHighlighter::HexProc>;
          break;
        case '-':
          p = &Run<&TCssHighlighter::DashProc>;
          break;
        case '/':
          p = &Run<&TCssHighlighter::SlashProc>;
          break;
        case '\'':
          p = &Run<&TCssHighlighter::StringProc>;
          break;
        case '(':
        case ')':
          p = &Run<&TCssHighlighter::RoundBracketProc>;
          break;
        case '{':
        case '}':
          p = &Run<&TCssHighlighter::BraceProc>;
          break;
        default:
          break;
      }
    }
    procTable_[c] = p;
  }
  state_ = InStyle;
  SetDefaultFilter("Cascading Stylesheets (*.css)|*.css");
}

const TCharSet& TCssHighlighter::IdentifierChars() const {
  return CssIdentifierChars();
}

std::string_view TCssHighlighter::TokenKindName(int kind) const {
  return PlainTokenKindName(kind);
}

bool TCssHighlighter::IsLanguageKeyword(std::string_view word) const {
  int len = 0;
  int32_t h = KeywordHash(word.data(), static_cast<int>(word.size()), len);
  if (len != static_cast<int>(word.size())) return false;
  return keywords_.Find(h, word.data(), len, TKeywordCompare::Value, gTables.LetterValues.data()) !=
         nullptr;
}

THighlighterAttributes* TCssHighlighter::TokenAttribute() const {
  return PlainTokenAttribute(*this, tokenID_);
}

void TCssHighlighter::NextToken() {
  tokenPos_ = run_;
  if (state_ == InComment)
    CommentProc();
  else
    procTable_[CharAt(run_)](*this);
}

// A hash outside the table (below zero with enough dashes, or past the last slot) is an
// identifier without any comparison.
inline int TCssHighlighter::KeywordKind(int wordStart) {
  toIdent_ = wordStart;
  // The same sum as KeywordHash; the NUL after the line ends the word.
  const unsigned char* p = reinterpret_cast<const unsigned char*>(line_.data() + wordStart);
  int32_t h = 0;
  int n = 0;
  for (int32_t v; (v = gWordValues[p[n]]) != kNotWord; ++n) h += v;
  stringLen_ = n;
  if (h < 0 || h >= kSlotCount) return Identifier;
  const TKeywordEntry* e = keywords_.Find(h, line_.data() + wordStart, stringLen_,
                                          TKeywordCompare::Value, gTables.LetterValues.data());
  return e ? e->kind : keywords_.DefaultKind();
}

// ---- character dispatch ------------------------------------------------------------------

void TCssHighlighter::NullProc() {
  if (AtEnd(run_)) {
    tokenID_ = Null;  // the position stays
    return;
  }
  // A NUL byte inside a line is no line end: a character without a rule, like any other.
  tokenID_ = Unknown;
  ++run_;
}

void TCssHighlighter::WordProc() {
  tokenID_ = KeywordKind(run_);
  run_ += stringLen_;
}

// Digits with "." and exponents; a ".." or a unit beginning with "ex" or "em" ends it.
void TCssHighlighter::NumberProc() {
  tokenID_ = Number;
  ++run_;
  for (;;) {
    const unsigned char c = CharAt(run_);
    if (c == '.') {
      if (CharAt(run_ + 1) == '.') return;
    } else if (c == 'e') {
      const unsigned char n = CharAt(run_ + 1);
      if (n == 'x' || n == 'm') return;
    } else if (!IsDigit(c) && c != 'E') {
      return;
    }
    ++run_;
  }
}

void TCssHighlighter::HexProc() {
  tokenID_ = Number;
  ++run_;
  while (IsHexDigit(CharAt(run_))) ++run_;
}

// After a blank a dash may begin a negative number; anywhere else, and where no number
// follows, it is shown like a word.
void TCssHighlighter::DashProc() {
  const bool afterBlank = run_ > 0 && line_[run_ - 1] == ' ';
  ++run_;
  tokenID_ = Identifier;
  if (!afterBlank) return;
  const unsigned char n = CharAt(run_);
  if (IsDigit(n) || IsAsciiLetter(n)) {
    tokenID_ = Number;
  } else if (n == '.') {
    const unsigned char m = CharAt(run_ + 1);
    if (IsDigit(m) || IsAsciiLetter(m)) {
      tokenID_ = Number;
      ++run_;
    }
  }
}

void TCssHighlighter::SlashProc() {
  if (CharAt(run_ + 1) != '*') {
    tokenID_ = Symbol;
    ++run_;
    return;
  }
  tokenID_ = Comment;
  state_ = InComment;
  run_ += 2;
  if (AtEnd(run_)) return;
  CommentProc();
}

void TCssHighlighter::CommentProc() {
  if (AtEnd(run_)) {
    tokenID_ = Null;
    return;
  }
  tokenID_ = Comment;
  for (;;) {
    if (line_[run_] == '*' && CharAt(run_ + 1) == '/') {
      run_ += 2;
      state_ = InStyle;
      return;
    }
    ++run_;
    if (AtEnd(run_)) return;
    const char c = line_[run_];
    if (c == 10 || c == 13) return;
  }
}

// A string opened by three quotes skips the first two; a closing quote is part of it, a line
// end or a line break is not.
void TCssHighlighter::StringProc() {
  tokenID_ = String;
  if (CharAt(run_ + 1) == '\'' && CharAt(run_ + 2) == '\'') run_ += 2;
  ++run_;
  const int len = LineLength();
  while (run_ < len) {
    const char c = line_[run_];
    if (c == 10 || c == 13) return;
    ++run_;
    if (c == '\'') return;
  }
}

void TCssHighlighter::RoundBracketProc() {
  tokenID_ = Symbol;
  ++run_;
}

// Braces take the string attribute, together with the digits right after them.
void TCssHighlighter::BraceProc() {
  tokenID_ = String;
  ++run_;
  while (IsDigit(CharAt(run_))) ++run_;
}

void TCssHighlighter::UnknownProc() {
  tokenID_ = Unknown;
  ++run_;
}

// ---- the main window's CSS highlighter ---------------------------------------------------

std::unique_ptr<TCustomHighlighter> CreateCSS() {
  auto h = std::make_unique<TCssHighlighter>();
  h->CommentAttri()->SetForeground(clGray);
  h->IdentifierAttri()->SetForeground(clFuchsia);
  h->SymbolAttri()->SetForeground(clNavy);
  h->SetDefaultFilter("Cascading Stylesheets (*.css)|*.css");
  return h;
}

}  // namespace quill
