#include "highlight/languages/HighlighterHtml.h"

#include <cstring>

#include "highlight/languages/Languages.h"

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

unsigned char LowerAscii(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c;
}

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
    ++count[LowerAscii(static_cast<unsigned char>(kEntities[i][1]))];
  }
  for (int c = 0; c < 256; ++c)
    t.GroupStart[c + 1] = static_cast<int16_t>(t.GroupStart[c] + count[c]);
  std::array<int16_t, 256> fill{};
  for (size_t i = 0; i < std::size(kEntities); ++i) {
    unsigned char g = LowerAscii(static_cast<unsigned char>(kEntities[i][1]));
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

const TCharSet& HtmlIdentifierChars() {
  static const TCharSet set = Latin1WordChars("_");
  return set;
}

constexpr std::string_view kKindNames[] = {"Ampersand", "Asp",  "Comment",  "Identifier",
                                           "Key",       "Null", "Space",    "String",
                                           "Symbol",    "Text", "UndefKey", "Value"};

std::unique_ptr<TCustomHighlighter> CreateDefault() {
  return std::make_unique<THTMLHighlighter>();
}

const THighlighterClass kClass = {"THTMLHighlighter", &THTMLHighlighter::ClassLanguageName,
                                  &CreateDefault};
const bool gRegistered = (RegisterHighlighter(&kClass), true);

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

THTMLHighlighter::THTMLHighlighter() : fKeywords(kSlotCount, UndefKey) {
  (void)gRegistered;
  fASPAttri = AddAttribute("Asp");
  fASPAttri->SetForeground(clBlack);
  fASPAttri->SetBackground(clYellow);
  fCommentAttri = AddAttribute("Comment");
  fIdentifierAttri = AddAttribute("Identifier");
  fIdentifierAttri->SetStyle(fsBold);
  fKeyAttri = AddAttribute("Reserved word");
  fKeyAttri->SetStyle(fsBold);
  fKeyAttri->SetForeground(TColor(0xFF0080));
  fSpaceAttri = AddAttribute("Space");
  fSymbolAttri = AddAttribute("Symbol");
  fSymbolAttri->SetStyle(fsBold);
  fTextAttri = AddAttribute("Text");
  fUndefKeyAttri = AddAttribute("Unknown word");
  fUndefKeyAttri->SetStyle(fsBold);
  fUndefKeyAttri->SetForeground(clRed);
  fValueAttri = AddAttribute("Value");
  fValueAttri->SetForeground(TColor(0xFF8000));
  fAndAttri = AddAttribute("Escape ampersand");
  fAndAttri->SetStyle(fsBold);
  fAndAttri->SetForeground(clLime);
  BindAttributes();
  // no string role: values are not strings to bracket matching
  SetAttributeRoles({.comment = fCommentAttri,
                     .identifier = fIdentifierAttri,
                     .keyword = fKeyAttri,
                     .whitespace = fSpaceAttri,
                     .symbol = fSymbolAttri});

  for (const char* name : kTagNames) {
    int len = 0;
    int32_t h = KeywordHash(name, static_cast<int>(std::strlen(name)), len);
    fKeywords.Add(h, name, Key);
  }
  fKeywords.Finish();

  for (int c = 0; c < 256; ++c) {
    Proc p = &Run<&THTMLHighlighter::WordProc>;
    switch (c) {
      case 0:
        p = &Run<&THTMLHighlighter::NullProc>;
        break;
      case 10:
        p = &Run<&THTMLHighlighter::LineFeedProc>;
        break;
      case 13:
        p = &Run<&THTMLHighlighter::CarriageReturnProc>;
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
        if (c <= 32) p = &Run<&THTMLHighlighter::SpaceProc>;
        break;
    }
    fProcTable[c] = p;
  }
  fState = InText;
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
  return fKeywords.Find(h, word.data(), len, TKeywordCompare::Value, gTables.LetterValues.data()) !=
         nullptr;
}

THighlighterAttributes* THTMLHighlighter::TokenAttribute() const {
  switch (fTokenID) {
    case Ampersand:
      return fAndAttri;
    case Asp:
      return fASPAttri;
    case Comment:
      return fCommentAttri;
    case Identifier:
      return fIdentifierAttri;
    case Key:
      return fKeyAttri;
    case Space:
      return fSpaceAttri;
    case String:
    case Value:
      return fValueAttri;
    case Symbol:
      return fSymbolAttri;
    case Text:
      return fTextAttri;
    case UndefKey:
      return fUndefKeyAttri;
    default:
      return nullptr;
  }
}

// A matched entity belongs to the line it was found on: it is dropped with every new line or
// state, so that a caller that stops scanning early never leaves one behind for another line.
void THTMLHighlighter::StartLine(std::string_view line, int lineIndex) {
  fMatchedEntity = -1;
  TLanguageHighlighter::StartLine(line, lineIndex);
}

void THTMLHighlighter::RestoreState(uint32_t state) {
  fState = static_cast<uint8_t>(state & 0xFF);
  fMatchedEntity = -1;
}

void THTMLHighlighter::ResetState() {
  fState = InText;
  fMatchedEntity = -1;
}

void THTMLHighlighter::NextToken() {
  fTokenPos = fRun;
  switch (fState) {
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
  fToIdent = wordStart;
  int32_t h = KeywordHash(fLine.data() + wordStart, LineLength() - wordStart, fStringLen);
  if (h >= kSlotCount) return Identifier;
  const TKeywordEntry* e = fKeywords.Find(h, fLine.data() + wordStart, fStringLen,
                                          TKeywordCompare::Value, gTables.LetterValues.data());
  return e ? e->kind : fKeywords.DefaultKind();
}

// The first entity that the characters at `pos` spell out (ASCII letters in either case).
int THTMLHighlighter::MatchEntity(int pos) const {
  const int avail = LineLength() - pos;
  const unsigned char* at = reinterpret_cast<const unsigned char*>(fLine.data() + pos);
  if (avail < 2) return -1;
  const unsigned char g = LowerAscii(at[1]);
  for (int n = gTables.GroupStart[g]; n < gTables.GroupStart[g + 1]; ++n) {
    const int i = gTables.Grouped[n];
    const int len = gTables.EntityLength[i];
    if (len > avail) continue;
    const unsigned char* e = reinterpret_cast<const unsigned char*>(kEntities[i]);
    int k = 1;  // both begin with "&"
    while (k < len && LowerAscii(at[k]) == LowerAscii(e[k])) ++k;
    if (k == len) return i;
  }
  return -1;
}

// ---- character dispatch ------------------------------------------------------------------

void THTMLHighlighter::NullProc() {
  if (AtEnd(fRun)) {
    fTokenID = Null;  // the position stays
    return;
  }
  // A NUL byte inside a line is a control character like the others, which HTML treats as
  // white space; it stands alone, as it never continues a run.
  fTokenID = Space;
  ++fRun;
}

void THTMLHighlighter::LineFeedProc() {
  fTokenID = Space;
  ++fRun;
}

void THTMLHighlighter::CarriageReturnProc() {
  fTokenID = Space;
  ++fRun;
  if (CharAt(fRun) == 10) ++fRun;
}

void THTMLHighlighter::SpaceProc() {
  fTokenID = Space;
  ++fRun;
  while (IsSpaceFollower(CharAt(fRun))) ++fRun;
}

void THTMLHighlighter::StringProc() {
  if (fState == InAttributeValue) {
    fTokenID = Value;
    fState = InTagBody;
  } else {
    fTokenID = String;
  }
  ++fRun;
  const int len = LineLength();
  while (fRun < len) {
    char c = fLine[fRun];
    if (c == 10 || c == 13) return;  // a string never spans lines
    ++fRun;
    if (c == '"') return;
  }
}

// An "&" inside a tag, or the entity the text rule stopped on. Anything but an entity or a
// numeric reference ends the tag without consuming a character: the "&" is then text.
void THTMLHighlighter::AmpersandProc() {
  const int matched = fMatchedEntity;
  fMatchedEntity = -1;
  fState = InText;
  if (matched >= 0) {
    fTokenID = Ampersand;
    fRun += gTables.EntityLength[matched];
    return;
  }
  if (CharAt(fRun + 1) == '#') {
    fRun += 2;
    while (IsDigit(CharAt(fRun))) ++fRun;
    if (CharAt(fRun) == ';') {
      ++fRun;
      fTokenID = Ampersand;
    } else {
      fTokenID = Text;
    }
    return;
  }
  // Nothing consumed; the state change lets the text rule take the "&" next.
  fTokenID = Text;
}

void THTMLHighlighter::TagOpenProc() {
  ++fRun;
  if (CharAt(fRun) == '!' && CharAt(fRun + 1) == '-' && CharAt(fRun + 2) == '-') {
    fRun += 3;
    fTokenID = Comment;
    fState = InComment;
  } else if (CharAt(fRun) == '%') {
    ++fRun;
    fTokenID = Asp;
    fState = InAsp;
  } else {
    fTokenID = Symbol;
    fState = InTagName;
  }
}

void THTMLHighlighter::EqualsProc() {
  fTokenID = Symbol;
  ++fRun;
  fState = InAttributeValue;
}

void THTMLHighlighter::TagCloseProc() {
  fTokenID = Symbol;
  ++fRun;
  fState = InText;
}

void THTMLHighlighter::WordProc() {
  switch (fState) {
    case InTagName:
      // Exactly the tag name, which may be empty: the state change still moves the scan on.
      fState = InTagBody;
      fTokenID = KeywordKind(fRun);
      fRun += fStringLen;
      return;
    case InAttributeValue:
      fState = InTagBody;
      fTokenID = Value;
      ++fRun;
      for (unsigned char c = CharAt(fRun); c > 32 && c != '>'; c = CharAt(fRun)) ++fRun;
      return;
    default:
      fTokenID = Identifier;
      ++fRun;
      for (unsigned char c = CharAt(fRun); c > 32 && c != '"' && c != '=' && c != '>';
           c = CharAt(fRun))
        ++fRun;
      return;
  }
}

// ---- state routines ----------------------------------------------------------------------

void THTMLHighlighter::TextProc() {
  unsigned char c = CharAt(fRun);
  if (c < 32 || c == '<') {
    Dispatch();
    return;
  }
  fTokenID = Text;
  for (;;) {
    while (!gTables.TextStop[c = CharAt(fRun)]) ++fRun;
    if (c != '&') return;  // a control character, "<" or the line end
    if (CharAt(fRun + 1) == '#') {
      int p = fRun + 2;
      while (IsDigit(CharAt(p))) ++p;
      if (CharAt(p) == ';') {
        fState = InAmpersand;  // a numeric reference: it becomes a token of its own
      } else {
        fRun = p;  // "&#" and the digits stay text, and the token ends after them
      }
      return;
    }
    const int matched = MatchEntity(fRun);
    if (matched >= 0) {
      fMatchedEntity = matched;
      fState = InAmpersand;
      return;
    }
    ++fRun;  // a lone "&" is text
  }
}

void THTMLHighlighter::SectionProc(int kind, char mark, int markCount) {
  unsigned char c = CharAt(fRun);
  if (AtEnd(fRun) || c == 10 || c == 13) {
    Dispatch();
    return;
  }
  fTokenID = kind;
  const int len = LineLength();
  const char* data = fLine.data();
  while (fRun < len) {
    const void* gt = std::memchr(data + fRun, '>', static_cast<size_t>(len - fRun));
    if (!gt) {
      fRun = len;
      return;
    }
    const int at = static_cast<int>(static_cast<const char*>(gt) - data);
    bool closes = at >= markCount;
    for (int k = 1; closes && k <= markCount; ++k) closes = data[at - k] == mark;
    fRun = at + 1;
    if (closes) {
      fState = InText;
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
