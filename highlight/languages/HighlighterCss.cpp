#include "highlight/languages/HighlighterCss.h"

#include <climits>
#include <cstring>

#include "highlight/languages/Languages.h"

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

const TCharSet& CssIdentifierChars() {
  static const TCharSet set = Latin1WordChars("_");
  return set;
}

constexpr std::string_view kKindNames[] = {"Comment", "Identifier", "Key",    "Null",   "Number",
                                           "Space",   "String",     "Symbol", "Unknown"};

std::unique_ptr<TCustomHighlighter> CreateDefault() {
  return std::make_unique<TCssHighlighter>();
}

const THighlighterClass kClass = {"TCssHighlighter", &TCssHighlighter::ClassLanguageName,
                                  &CreateDefault};
const bool gRegistered = (RegisterHighlighter(&kClass), true);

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

TCssHighlighter::TCssHighlighter() : fKeywords(kSlotCount, Identifier) {
  (void)gRegistered;
  fCommentAttri = AddAttribute("Comment");
  fCommentAttri->SetStyle(fsItalic);
  fIdentifierAttri = AddAttribute("Identifier");
  fKeyAttri = AddAttribute("Key");
  fKeyAttri->SetStyle(fsBold);
  fNumberAttri = AddAttribute("Number");
  fSpaceAttri = AddAttribute("Space");
  fStringAttri = AddAttribute("String");
  fSymbolAttri = AddAttribute("Symbol");
  BindAttributes();
  SetAttributeRoles({.comment = fCommentAttri,
                     .identifier = fIdentifierAttri,
                     .keyword = fKeyAttri,
                     .string = fStringAttri,
                     .whitespace = fSpaceAttri,
                     .symbol = fSymbolAttri});

  for (const char* k : kKeywords) {
    int len = 0;
    int32_t h = KeywordHash(k, static_cast<int>(std::strlen(k)), len);
    fKeywords.Add(h, k, Key);
  }
  fKeywords.Finish();

  for (int c = 0; c < 256; ++c) {
    Proc p = &Run<&TCssHighlighter::UnknownProc>;
    if (c == 0)
      p = &Run<&TCssHighlighter::NullProc>;
    else if (c == 10)
      p = &Run<&TCssHighlighter::LineFeedProc>;
    else if (c == 13)
      p = &Run<&TCssHighlighter::CarriageReturnProc>;
    else if (c <= 32)
      p = &Run<&TCssHighlighter::SpaceProc>;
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
    fProcTable[c] = p;
  }
  fState = InStyle;
  SetDefaultFilter("Cascading Stylesheets (*.css)|*.css");
}

const TCharSet& TCssHighlighter::IdentifierChars() const {
  return CssIdentifierChars();
}

std::string_view TCssHighlighter::TokenKindName(int kind) const {
  return kind >= 0 && kind < static_cast<int>(std::size(kKindNames)) ? kKindNames[kind] : "?";
}

bool TCssHighlighter::IsLanguageKeyword(std::string_view word) const {
  int len = 0;
  int32_t h = KeywordHash(word.data(), static_cast<int>(word.size()), len);
  if (len != static_cast<int>(word.size())) return false;
  return fKeywords.Find(h, word.data(), len, TKeywordCompare::Value, gTables.LetterValues.data()) !=
         nullptr;
}

THighlighterAttributes* TCssHighlighter::TokenAttribute() const {
  switch (fTokenID) {
    case Comment:
      return fCommentAttri;
    case Identifier:
    case Unknown:
      return fIdentifierAttri;
    case Key:
      return fKeyAttri;
    case Number:
      return fNumberAttri;
    case Space:
      return fSpaceAttri;
    case String:
      return fStringAttri;
    case Symbol:
      return fSymbolAttri;
    default:
      return nullptr;
  }
}

void TCssHighlighter::NextToken() {
  fTokenPos = fRun;
  if (fState == InComment)
    CommentProc();
  else
    fProcTable[CharAt(fRun)](*this);
}

// A hash outside the table (below zero with enough dashes, or past the last slot) is an
// identifier without any comparison.
inline int TCssHighlighter::KeywordKind(int wordStart) {
  fToIdent = wordStart;
  // The same sum as KeywordHash; the NUL after the line ends the word.
  const unsigned char* p = reinterpret_cast<const unsigned char*>(fLine.data() + wordStart);
  int32_t h = 0;
  int n = 0;
  for (int32_t v; (v = gWordValues[p[n]]) != kNotWord; ++n) h += v;
  fStringLen = n;
  if (h < 0 || h >= kSlotCount) return Identifier;
  const TKeywordEntry* e = fKeywords.Find(h, fLine.data() + wordStart, fStringLen,
                                          TKeywordCompare::Value, gTables.LetterValues.data());
  return e ? e->kind : fKeywords.DefaultKind();
}

// ---- character dispatch ------------------------------------------------------------------

void TCssHighlighter::NullProc() {
  if (AtEnd(fRun)) {
    fTokenID = Null;  // the position stays
    return;
  }
  // A NUL byte inside a line is no line end: a character without a rule, like any other.
  fTokenID = Unknown;
  ++fRun;
}

void TCssHighlighter::LineFeedProc() {
  fTokenID = Space;
  ++fRun;
}

void TCssHighlighter::CarriageReturnProc() {
  fTokenID = Space;
  ++fRun;
  if (CharAt(fRun) == 10) ++fRun;
}

void TCssHighlighter::SpaceProc() {
  fTokenID = Space;
  ++fRun;
  while (IsSpaceFollower(CharAt(fRun))) ++fRun;
}

void TCssHighlighter::WordProc() {
  fTokenID = KeywordKind(fRun);
  fRun += fStringLen;
}

// Digits with "." and exponents; a ".." or a unit beginning with "ex" or "em" ends it.
void TCssHighlighter::NumberProc() {
  fTokenID = Number;
  ++fRun;
  for (;;) {
    const unsigned char c = CharAt(fRun);
    if (c == '.') {
      if (CharAt(fRun + 1) == '.') return;
    } else if (c == 'e') {
      const unsigned char n = CharAt(fRun + 1);
      if (n == 'x' || n == 'm') return;
    } else if (!IsDigit(c) && c != 'E') {
      return;
    }
    ++fRun;
  }
}

void TCssHighlighter::HexProc() {
  fTokenID = Number;
  ++fRun;
  while (IsHexDigit(CharAt(fRun))) ++fRun;
}

// After a blank a dash may begin a negative number; anywhere else, and where no number
// follows, it is shown like a word.
void TCssHighlighter::DashProc() {
  const bool afterBlank = fRun > 0 && fLine[fRun - 1] == ' ';
  ++fRun;
  fTokenID = Identifier;
  if (!afterBlank) return;
  const unsigned char n = CharAt(fRun);
  if (IsDigit(n) || IsAsciiLetter(n)) {
    fTokenID = Number;
  } else if (n == '.') {
    const unsigned char m = CharAt(fRun + 1);
    if (IsDigit(m) || IsAsciiLetter(m)) {
      fTokenID = Number;
      ++fRun;
    }
  }
}

void TCssHighlighter::SlashProc() {
  if (CharAt(fRun + 1) != '*') {
    fTokenID = Symbol;
    ++fRun;
    return;
  }
  fTokenID = Comment;
  fState = InComment;
  fRun += 2;
  if (AtEnd(fRun)) return;
  CommentProc();
}

void TCssHighlighter::CommentProc() {
  if (AtEnd(fRun)) {
    fTokenID = Null;
    return;
  }
  fTokenID = Comment;
  for (;;) {
    if (fLine[fRun] == '*' && CharAt(fRun + 1) == '/') {
      fRun += 2;
      fState = InStyle;
      return;
    }
    ++fRun;
    if (AtEnd(fRun)) return;
    const char c = fLine[fRun];
    if (c == 10 || c == 13) return;
  }
}

// A string opened by three quotes skips the first two; a closing quote is part of it, a line
// end or a line break is not.
void TCssHighlighter::StringProc() {
  fTokenID = String;
  if (CharAt(fRun + 1) == '\'' && CharAt(fRun + 2) == '\'') fRun += 2;
  ++fRun;
  const int len = LineLength();
  while (fRun < len) {
    const char c = fLine[fRun];
    if (c == 10 || c == 13) return;
    ++fRun;
    if (c == '\'') return;
  }
}

void TCssHighlighter::RoundBracketProc() {
  fTokenID = Symbol;
  ++fRun;
}

// Braces take the string attribute, together with the digits right after them.
void TCssHighlighter::BraceProc() {
  fTokenID = String;
  ++fRun;
  while (IsDigit(CharAt(fRun))) ++fRun;
}

void TCssHighlighter::UnknownProc() {
  fTokenID = Unknown;
  ++fRun;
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
