#include "highlight/languages/HighlighterHtml.h"

#include <cstring>

#include "highlight/AsciiCase.h"
#include "highlight/languages/Languages.h"
#include "highlight/languages/ScanRoutines.h"

namespace quill {

namespace {

constexpr int kSlotCount = 244;

// Known tag names: opening forms, closing forms, and the document type declaration. Letter
// case does not matter to the test, so the spelling is the table's own.
// clang-format off
constexpr const char* kTagNames[] = {
    // opening tags
    "A", "ABBR", "ACRONYM", "ADDRESS", "APPLET", "AREA", "B", "BASE", "BASEFONT", "BGSOUND",
    "BIG", "BLINK", "BLOCKQUOTE", "BODY", "BR", "BUTTON", "CAPTION", "CENTER", "CITE", "CODE",
    "COL", "COLGROUP", "COMMENT", "DD", "DEL", "DFN", "DIR", "DIV", "DL", "DT", "EM", "EMBED",
    "FIELDSET", "FONT", "FORM", "FRAME", "FRAMESET", "H1", "H2", "H3", "H4", "H5", "H6", "HEAD",
    "HR", "HTML", "I", "IFRAME", "ILAYER", "IMG", "INPUT", "INS", "ISINDEX", "KBD", "KEYGEN",
    "LABEL", "LAYER", "LEGend", "LI", "LINK", "LISTING", "MAP", "MARQUEE", "MENU", "META",
    "MULTICOL", "NEXTID", "NOBR", "NOEMBED", "NOFRAMES", "NOLAYER", "NOSCRIPT", "object", "OL",
    "OPTION", "P", "PARAM", "PLAINTEXT", "PRE", "Q", "S", "SAMP", "SCRIPT", "SELECT", "SERVER",
    "SMALL", "SPACER", "SPAN", "STRIKE", "STRONG", "STYLE", "SUB", "SUP", "TABLE", "TBODY", "TD",
    "TEXTAREA", "TFOOT", "TH", "THEAD", "TITLE", "TR", "TT", "U", "UL", "var", "WBR", "XMP",
    // closing tags
    "/A", "/ABBR", "/ACRONYM", "/ADDRESS", "/APPLET", "/B", "/BIG", "/BLINK", "/BLOCKQUOTE",
    "/BODY", "/BUTTON", "/CAPTION", "/CENTER", "/CITE", "/CODE", "/COLGROUP", "/COMMENT", "/DD",
    "/DEL", "/DFN", "/DIR", "/DIV", "/DL", "/DT", "/EM", "/EMBED", "/FIELDSET", "/FONT", "/FORM",
    "/FRAMESET", "/H1", "/H2", "/H3", "/H4", "/H5", "/H6", "/HEAD", "/HTML", "/I", "/IFRAME",
    "/ILAYER", "/INS", "/KBD", "/LABEL", "/LAYER", "/LEGend", "/LI", "/LISTING", "/MAP",
    "/MARQUEE", "/MENU", "/MULTICOL", "/NOBR", "/NOEMBED", "/NOFRAMES", "/NOLAYER", "/NOSCRIPT",
    "/object", "/OL", "/OPTION", "/P", "/PRE", "/Q", "/S", "/SAMP", "/SCRIPT", "/SELECT",
    "/SERVER", "/SMALL", "/SPAN", "/STRIKE", "/STRONG", "/STYLE", "/SUB", "/SUP", "/TABLE",
    "/TBODY", "/TD", "/TEXTAREA", "/TFOOT", "/TH", "/THEAD", "/TITLE", "/TR", "/TT", "/U", "/UL",
    "/var", "/XMP",
    // the document type declaration
    "!DOCTYPE",
};

// Character entities, searched in this order at an "&" in text; each with its "&" and ";".
constexpr const char* kEntities[] = {
    "&Alpha;", "&Beta;", "&Gamma;", "&Delta;", "&Epsilon;", "&Zeta;", "&Eta;", "&Theta;",
    "&Iota;", "&Kappa;", "&Lambda;", "&Mu;", "&Nu;", "&Xi;", "&Omicron;", "&Pi;", "&Rho;",
    "&Sigma;", "&Tau;", "&Upsilon;", "&Phi;", "&Chi;", "&Psi;", "&Omega;", "&alpha;", "&beta;",
    "&gamma;", "&delta;", "&epsilon;", "&zeta;", "&eta;", "&theta;", "&iota;", "&kappa;",
    "&lambda;", "&mu;", "&nu;", "&xi;", "&omicron;", "&pi;", "&rho;", "&sigmaf;", "&sigma;",
    "&tau;", "&upsilon;", "&phi;", "&chi;", "&psi;", "&omega;", "&thetasym;", "&upsih;", "&piv;",
    "&bull;", "&hellip;", "&prime;", "&Prime;", "&oline;", "&frasl;", "&weierp;", "&image;",
    "&real;", "&trade;", "&alefsym;", "&larr;", "&uarr;", "&rarr;", "&darr;", "&harr;", "&crarr;",
    "&lArr;", "&uArr;", "&rArr;", "&dArr;", "&hArr;", "&forall;", "&part;", "&exist;", "&empty;",
    "&nabla;", "&isin;", "&notin;", "&ni;", "&prod;", "&sum;", "&minus;", "&lowast;", "&radic;",
    "&prop;", "&infin;", "&ang;", "&and;", "&or;", "&cap;", "&cup;", "&int;", "&there4;", "&sim;",
    "&cong;", "&asymp;", "&ne;", "&equiv;", "&le;", "&ge;", "&sub;", "&sup;", "&nsub;", "&sube;",
    "&supe;", "&oplus;", "&otimes;", "&perp;", "&sdot;", "&lceil;", "&rceil;", "&lfloor;",
    "&rfloor;", "&lang;", "&rang;", "&loz;", "&spades;", "&clubs;", "&hearts;", "&diams;",
    "&lsquo;", "&rsquo;", "&sbquo;", "&ldquo;", "&rdquo;", "&bdquo;", "&dagger;", "&Dagger;",
    "&permil;", "&lsaquo;", "&rsaquo;", "&quot;", "&amp;", "&lt;", "&gt;", "&ndash;", "&mdash;",
    "&nbsp;", "&thinsp;", "&ensp;", "&emsp;", "&iexcl;", "&cent;", "&pound;", "&curren;", "&yen;",
    "&brvbar;", "&brkbar;", "&sect;", "&uml;", "&die;", "&copy;", "&ordf;", "&laquo;", "&not;",
    "&shy;", "&reg;", "&macr;", "&hibar;", "&deg;", "&plusmn;", "&sup2;", "&sup3;", "&acute;",
    "&micro;", "&para;", "&middot;", "&cedil;", "&sup1;", "&ordm;", "&raquo;", "&frac14;",
    "&frac12;", "&frac34;", "&iquest;", "&Agrave;", "&Aacute;", "&Acirc;", "&Atilde;", "&Auml;",
    "&Aring;", "&AElig;", "&Ccedil;", "&Egrave;", "&Eacute;", "&Ecirc;", "&Euml;", "&Igrave;",
    "&Iacute;", "&Icirc;", "&Iuml;", "&ETH;", "&Ntilde;", "&Ograve;", "&Oacute;", "&Ocirc;",
    "&Otilde;", "&Ouml;", "&times;", "&Oslash;", "&Ugrave;", "&Uacute;", "&Ucirc;", "&Uuml;",
    "&Yacute;", "&THORN;", "&szlig;", "&agrave;", "&aacute;", "&acirc;", "&atilde;", "&auml;",
    "&aring;", "&aelig;", "&ccedil;", "&egrave;", "&eacute;", "&ecirc;", "&euml;", "&igrave;",
    "&iacute;", "&icirc;", "&iuml;", "&eth;", "&ntilde;", "&ograve;", "&oacute;", "&ocirc;",
    "&otilde;", "&ouml;", "&divide;", "&oslash;", "&ugrave;", "&uacute;", "&ucirc;", "&uuml;",
    "&yacute;", "&thorn;", "&yuml;", "&euro;", "&OElig;", "&oelig;", "&scaron;", "&Scaron;",
    "&fnof;", "&circ;",
};
// clang-format on

// The scanner's tables, filled once when the source is initialised and shared by every
// instance. Letter values of the tag-name hash: letters 1..26 in either case, "!" 123, "/" 122.
struct TTagTables {
  std::array<int32_t, 256> LetterValues{};
  std::array<bool, 256> NameChar{};  // letters, "!" and "/": the first run of a tag name
  std::array<bool, 256> TextStop{};  // where a run of text ends: controls, "<" and "&"
  std::array<int32_t, std::size(kEntities)> EntityLength{};
  // The entities by the letter after their "&" (lower case), each group in table order, so
  // that a search visits only the entries that can match and still finds the first one.
  std::array<int16_t, 257> GroupStart{};
  std::array<int16_t, std::size(kEntities)> Grouped{};
};

TTagTables MakeTables() {
  TTagTables t;
  for (int c = 0; c < 256; ++c) {
    if (c >= 'A' && c <= 'Z') t.LetterValues[c] = c - 'A' + 1;
    if (c >= 'a' && c <= 'z') t.LetterValues[c] = c - 'a' + 1;
    t.NameChar[c] = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '!' || c == '/';
    t.TextStop[c] = c < 32 || c == '<' || c == '&';
  }
  t.LetterValues['!'] = 123;
  t.LetterValues['/'] = 122;
  std::array<int16_t, 257> count{};
  for (size_t i = 0; i < std::size(kEntities); ++i) {
    t.EntityLength[i] = static_cast<int32_t>(std::strlen(kEntities[i]));
    ++count[AsciiLower(static_cast<unsigned char>(kEntities[i][1]))];
  }
  for (int c = 0; c < 256; ++c)
    t.GroupStart[c + 1] = static_cast<int16_t>(t.GroupStart[c] + count[c]);
  std::array<int16_t, 256> fill{};
  for (size_t i = 0; i < std::size(kEntities); ++i) {
    unsigned char g = AsciiLower(static_cast<unsigned char>(kEntities[i][1]));
    t.Grouped[t.GroupStart[g] + fill[g]++] = static_cast<int16_t>(i);
  }
  return t;
}

const TTagTables gTables = MakeTables();

bool IsDigit(unsigned char c) {
  return c >= '0' && c <= '9';
}

// Followers of a space run: every control character except NUL, line breaks and the tab (a
// tab always starts a token of its own), and the blank.
bool IsSpaceFollower(unsigned char c) {
  return c != 0 && c != 9 && c != 10 && c != 13 && c <= 32;
}

using Blanks = TTableBlankRoutines<THTMLHighlighter, IsSpaceFollower>;

const TCharSet& HtmlIdentifierChars() {
  static const TCharSet set = Latin1WordChars("_");
  return set;
}

constexpr std::string_view kKindNames[] = {"Ampersand", "Asp",  "Comment",  "Identifier",
                                           "Key",       "Null", "Space",    "String",
                                           "Symbol",    "Text", "UndefKey", "Value"};

const bool gRegistered = RegisterLanguage<THTMLHighlighter>("THTMLHighlighter");

}  // namespace

std::span<const char* const> THTMLHighlighter::TagNames() {
  return kTagNames;
}

std::span<const char* const> THTMLHighlighter::Entities() {
  return kEntities;
}

const std::array<int32_t, 256>& THTMLHighlighter::LetterValues() {
  return gTables.LetterValues;
}

// A tag name is the run of letters, "!" and "/" (summing their letter values) and then the
// run of digits after it (each adding its numeric value). Without a first run there is no
// tag name, even where digits stand.
int32_t THTMLHighlighter::KeywordHash(const char* word, int limit, int& comparedLength) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(word);
  int32_t hash = 0;
  int i = 0;
  while (i < limit && gTables.NameChar[p[i]]) hash += gTables.LetterValues[p[i++]];
  if (i > 0)
    while (i < limit && IsDigit(p[i])) hash += p[i++] - '0';
  comparedLength = i;
  return hash;
}

THTMLHighlighter::THTMLHighlighter() : keywords_(kSlotCount, UndefKey) {
  (void)gRegistered;
  aspAttri_ = AddAttribute("Asp");
  aspAttri_->SetForeground(clBlack);
  aspAttri_->SetBackground(clYellow);
  commentAttri_ = AddAttribute("Comment");
  identifierAttri_ = AddAttribute("Identifier");
  identifierAttri_->SetStyle(fsBold);
  keyAttri_ = AddAttribute("Reserved word");
  keyAttri_->SetStyle(fsBold);
  keyAttri_->SetForeground(TColor(0xFF0080));
  spaceAttri_ = AddAttribute("Space");
  symbolAttri_ = AddAttribute("Symbol");
  symbolAttri_->SetStyle(fsBold);
  textAttri_ = AddAttribute("Text");
  undefKeyAttri_ = AddAttribute("Unknown word");
  undefKeyAttri_->SetStyle(fsBold);
  undefKeyAttri_->SetForeground(clRed);
  valueAttri_ = AddAttribute("Value");
  valueAttri_->SetForeground(TColor(0xFF8000));
  andAttri_ = AddAttribute("Escape ampersand");
  andAttri_->SetStyle(fsBold);
  andAttri_->SetForeground(clLime);
  BindAttributes();
  // no string role: values are not strings to bracket matching
  SetAttributeRoles({.comment = commentAttri_,
                     .identifier = identifierAttri_,
                     .keyword = keyAttri_,
                     .whitespace = spaceAttri_,
                     .symbol = symbolAttri_});

  for (const char* name : kTagNames) {
    int len = 0;
    int32_t h = KeywordHash(name, static_cast<int>(std::strlen(name)), len);
    keywords_.Add(h, name, Key);
  }
  keywords_.Finish();

  for (int c = 0; c < 256; ++c) {
    Proc p = &Run<&THTMLHighlighter::WordProc>;
    switch (c) {
      case 0:
        p = &Run<&THTMLHighlighter::NullProc>;
        break;
      case 10:
        p = &Blanks::LineFeed;
        break;
      case 13:
        p = &Blanks::CarriageReturn;
        break;
      case '"':
        p = &Run<&THTMLHighlighter::StringProc>;
        break;
      case '&':
        p = &Run<&THTMLHighlighter::AmpersandProc>;
        break;
      case '<':
        p = &Run<&THTMLHighlighter::TagOpenProc>;
        break;
      case '=':
        p = &Run<&THTMLHighlighter::EqualsProc>;
        break;
      case '>':
        p = &Run<&THTMLHighlighter::TagCloseProc>;
        break;
      default:
        if (c <= 32) p = &Blanks::Blanks;
        break;
    }
    procTable_[c] = p;
  }
  state_ = InText;
  SetDefaultFilter("HTML Document (*.htm,*.html)|*.htm;*.html");
}

const TCharSet& THTMLHighlighter::IdentifierChars() const {
  return HtmlIdentifierChars();
}

std::string_view THTMLHighlighter::TokenKindName(int kind) const {
  return kind >= 0 && kind < static_cast<int>(std::size(kKindNames)) ? kKindNames[kind] : "?";
}

bool THTMLHighlighter::IsLanguageKeyword(std::string_view word) const {
  int len = 0;
  int32_t h = KeywordHash(word.data(), static_cast<int>(word.size()), len);
  if (len != static_cast<int>(word.size()) || h >= kSlotCount) return false;
  return keywords_.Find(h, word.data(), len, TKeywordCompare::Value, gTables.LetterValues.data()) !=
         nullptr;
}

THighlighterAttributes* THTMLHighlighter::TokenAttribute() const {
  switch (tokenID_) {
    case Ampersand:
      return andAttri_;
    case Asp:
      return aspAttri_;
    case Comment:
      return commentAttri_;
    case Identifier:
      return identifierAttri_;
    case Key:
      return keyAttri_;
    case Space:
      return spaceAttri_;
    case String:
    case Value:
      return valueAttri_;
    case Symbol:
      return symbolAttri_;
    case Text:
      return textAttri_;
    case UndefKey:
      return undefKeyAttri_;
    default:
      return nullptr;
  }
}

// A matched entity belongs to the line it was found on: it is dropped with every new line or
// state, so that a caller that stops scanning early never leaves one behind for another line.
void THTMLHighlighter::StartLine(std::string_view line, int lineIndex) {
  matchedEntity_ = -1;
  TLanguageHighlighter::StartLine(line, lineIndex);
}

void THTMLHighlighter::RestoreState(uint32_t state) {
  state_ = static_cast<uint8_t>(state & 0xFF);
  matchedEntity_ = -1;
}

void THTMLHighlighter::ResetState() {
  state_ = InText;
  matchedEntity_ = -1;
}

void THTMLHighlighter::NextToken() {
  tokenPos_ = run_;
  switch (state_) {
    case InText:
      TextProc();
      break;
    case InComment:
      CommentProc();
      break;
    case InAsp:
      AspProc();
      break;
    default:
      Dispatch();
      break;
  }
}

int THTMLHighlighter::KeywordKind(int wordStart) {
  toIdent_ = wordStart;
  int32_t h = KeywordHash(line_.data() + wordStart, LineLength() - wordStart, stringLen_);
  if (h >= kSlotCount) return Identifier;
  const TKeywordEntry* e = keywords_.Find(h, line_.data() + wordStart, stringLen_,
                                          TKeywordCompare::Value, gTables.LetterValues.data());
  return e ? e->kind : keywords_.DefaultKind();
}

// The first entity that the characters at `pos` spell out (ASCII letters in either case).
int THTMLHighlighter::MatchEntity(int pos) const {
  const int avail = LineLength() - pos;
  const unsigned char* at = reinterpret_cast<const unsigned char*>(line_.data() + pos);
  if (avail < 2) return -1;
  const unsigned char g = AsciiLower(at[1]);
  for (int n = gTables.GroupStart[g]; n < gTables.GroupStart[g + 1]; ++n) {
    const int i = gTables.Grouped[n];
    const int len = gTables.EntityLength[i];
    if (len > avail) continue;
    const unsigned char* e = reinterpret_cast<const unsigned char*>(kEntities[i]);
    int k = 1;  // both begin with "&"
    while (k < len && AsciiLower(at[k]) == AsciiLower(e[k])) ++k;
    if (k == len) return i;
  }
  return -1;
}

// ---- character dispatch ------------------------------------------------------------------

void THTMLHighlighter::NullProc() {
  if (AtEnd(run_)) {
    tokenID_ = Null;  // the position stays
    return;
  }
  // A NUL byte inside a line is a control character like the others, which HTML treats as
  // white space; it stands alone, as it never continues a run.
  tokenID_ = Space;
  ++run_;
}

void THTMLHighlighter::StringProc() {
  if (state_ == InAttributeValue) {
    tokenID_ = Value;
    state_ = InTagBody;
  } else {
    tokenID_ = String;
  }
  ++run_;
  const int len = LineLength();
  while (run_ < len) {
    char c = line_[run_];
    if (c == 10 || c == 13) return;  // a string never spans lines
    ++run_;
    if (c == '"') return;
  }
}

// An "&" inside a tag, or the entity the text rule stopped on. Anything but an entity or a
// numeric reference ends the tag without consuming a character: the "&" is then text.
void THTMLHighlighter::AmpersandProc() {
  const int matched = matchedEntity_;
  matchedEntity_ = -1;
  state_ = InText;
  if (matched >= 0) {
    tokenID_ = Ampersand;
    run_ += gTables.EntityLength[matched];
    return;
  }
  if (CharAt(run_ + 1) == '#') {
    run_ += 2;
    while (IsDigit(CharAt(run_))) ++run_;
    if (CharAt(run_) == ';') {
      ++run_;
      tokenID_ = Ampersand;
    } else {
      tokenID_ = Text;
    }
    return;
  }
  // Nothing consumed; the state change lets the text rule take the "&" next.
  tokenID_ = Text;
}

void THTMLHighlighter::TagOpenProc() {
  ++run_;
  if (CharAt(run_) == '!' && CharAt(run_ + 1) == '-' && CharAt(run_ + 2) == '-') {
    run_ += 3;
    tokenID_ = Comment;
    state_ = InComment;
  } else if (CharAt(run_) == '%') {
    ++run_;
    tokenID_ = Asp;
    state_ = InAsp;
  } else {
    tokenID_ = Symbol;
    state_ = InTagName;
  }
}

void THTMLHighlighter::EqualsProc() {
  tokenID_ = Symbol;
  ++run_;
  state_ = InAttributeValue;
}

void THTMLHighlighter::TagCloseProc() {
  tokenID_ = Symbol;
  ++run_;
  state_ = InText;
}

void THTMLHighlighter::WordProc() {
  switch (state_) {
    case InTagName:
      // Exactly the tag name, which may be empty: the state change still moves the scan on.
      state_ = InTagBody;
      tokenID_ = KeywordKind(run_);
      run_ += stringLen_;
      return;
    case InAttributeValue:
      state_ = InTagBody;
      tokenID_ = Value;
      ++run_;
      for (unsigned char c = CharAt(run_); c > 32 && c != '>'; c = CharAt(run_)) ++run_;
      return;
    default:
      tokenID_ = Identifier;
      ++run_;
      for (unsigned char c = CharAt(run_); c > 32 && c != '"' && c != '=' && c != '>';
           c = CharAt(run_))
        ++run_;
      return;
  }
}

// ---- state routines ----------------------------------------------------------------------

void THTMLHighlighter::TextProc() {
  unsigned char c = CharAt(run_);
  if (c < 32 || c == '<') {
    Dispatch();
    return;
  }
  tokenID_ = Text;
  for (;;) {
    while (!gTables.TextStop[c = CharAt(run_)]) ++run_;
    if (c != '&') return;  // a control character, "<" or the line end
    if (CharAt(run_ + 1) == '#') {
      int p = run_ + 2;
      while (IsDigit(CharAt(p))) ++p;
      if (CharAt(p) == ';') {
        state_ = InAmpersand;  // a numeric reference: it becomes a token of its own
      } else {
        run_ = p;  // "&#" and the digits stay text, and the token ends after them
      }
      return;
    }
    const int matched = MatchEntity(run_);
    if (matched >= 0) {
      matchedEntity_ = matched;
      state_ = InAmpersand;
      return;
    }
    ++run_;  // a lone "&" is text
  }
}

void THTMLHighlighter::SectionProc(int kind, char mark, int markCount) {
  unsigned char c = CharAt(run_);
  if (AtEnd(run_) || c == 10 || c == 13) {
    Dispatch();
    return;
  }
  tokenID_ = kind;
  const int len = LineLength();
  const char* data = line_.data();
  while (run_ < len) {
    const void* gt = std::memchr(data + run_, '>', static_cast<size_t>(len - run_));
    if (!gt) {
      run_ = len;
      return;
    }
    const int at = static_cast<int>(static_cast<const char*>(gt) - data);
    bool closes = at >= markCount;
    for (int k = 1; closes && k <= markCount; ++k) closes = data[at - k] == mark;
    run_ = at + 1;
    if (closes) {
      state_ = InText;
      return;
    }
  }
}

void THTMLHighlighter::CommentProc() {
  SectionProc(Comment, '-', 2);
}

void THTMLHighlighter::AspProc() {
  SectionProc(Asp, '%', 1);
}

// ---- the main window's HTML highlighter --------------------------------------------------

std::unique_ptr<TCustomHighlighter> CreateHTML() {
  auto h = std::make_unique<THTMLHighlighter>();
  h->CommentAttri()->SetForeground(clAppWorkSpace);
  h->IdentifierAttri()->SetForeground(clPurple);
  h->SpaceAttri()->SetForeground(cl3DDkShadow);
  h->SymbolAttri()->SetForeground(clTeal);
  h->SetDefaultFilter("HTML Document (*.htm,*.html)|*.htm;*.html");
  return h;
}

}  // namespace quill
