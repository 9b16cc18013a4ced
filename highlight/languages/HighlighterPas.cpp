#include "highlight/languages/HighlighterPas.h"

#include <array>

#include "highlight/languages/Languages.h"

namespace quill {

namespace {

constexpr int kSlotCount = 192;

// What a keyword does besides being one: the state it switches to, or the condition under
// which it is a keyword at all.
enum KeywordTag : int {
  kPlain = 0,
  kSetsCode,      // "End"
  kSetsAsm,       // "Asm"
  kSetsExports,   // "Exports"
  kSetsProperty,  // "Property"
  kIfDelphi2,
  kIfDelphi3,
  kIfDelphi4,
  kIfDelphi6,
  kIfPackage,
  kIfProperty,
  kIfPropertyDelphi3,
  kIfPropertyDelphi4,
  kIfPropertyOrExports,
  kIfExports,
};

struct KeywordDef {
  const char* word;
  int tag;
};

constexpr KeywordDef kKeywords[] = {
    {"Absolute", kPlain},
    {"Abstract", kPlain},
    {"And", kPlain},
    {"Array", kPlain},
    {"As", kPlain},
    {"Asm", kSetsAsm},
    {"Assembler", kPlain},
    {"Begin", kPlain},
    {"Case", kPlain},
    {"Class", kPlain},
    {"Const", kPlain},
    {"Constructor", kPlain},
    {"Default", kPlain},
    {"Destructor", kPlain},
    {"Div", kPlain},
    {"Do", kPlain},
    {"Downto", kPlain},
    {"Dynamic", kPlain},
    {"Else", kPlain},
    {"End", kSetsCode},
    {"Except", kPlain},
    {"Export", kPlain},
    {"Exports", kSetsExports},
    {"External", kPlain},
    {"Far", kPlain},
    {"File", kPlain},
    {"Finally", kPlain},
    {"For", kPlain},
    {"Forward", kPlain},
    {"Function", kPlain},
    {"Goto", kPlain},
    {"If", kPlain},
    {"Implementation", kPlain},
    {"In", kPlain},
    {"Inherited", kPlain},
    {"Initialization", kPlain},
    {"Inline", kPlain},
    {"Interface", kPlain},
    {"Is", kPlain},
    {"Label", kPlain},
    {"Library", kPlain},
    {"Message", kPlain},
    {"Mod", kPlain},
    {"Near", kPlain},
    {"Nil", kPlain},
    {"Not", kPlain},
    {"Object", kPlain},
    {"Of", kPlain},
    {"on", kPlain},
    {"Or", kPlain},
    {"Out", kPlain},
    {"Override", kPlain},
    {"Packed", kPlain},
    {"Pascal", kPlain},
    {"Private", kPlain},
    {"Procedure", kPlain},
    {"Program", kPlain},
    {"Property", kSetsProperty},
    {"Protected", kPlain},
    {"Public", kPlain},
    {"Published", kPlain},
    {"Raise", kPlain},
    {"Record", kPlain},
    {"Register", kPlain},
    {"Repeat", kPlain},
    {"Set", kPlain},
    {"Shl", kPlain},
    {"Shr", kPlain},
    {"String", kPlain},
    {"Then", kPlain},
    {"To", kPlain},
    {"Try", kPlain},
    {"Type", kPlain},
    {"Unit", kPlain},
    {"Until", kPlain},
    {"Uses", kPlain},
    {"Var", kPlain},
    {"Virtual", kPlain},
    {"While", kPlain},
    {"With", kPlain},
    {"Xor", kPlain},
    // Keywords only in some dialects, in package sources, or inside a property declaration
    // or an exports clause.
    {"Cdecl", kIfDelphi2},
    {"Finalization", kIfDelphi2},
    {"Stdcall", kIfDelphi2},
    {"Automated", kIfDelphi3},
    {"Dispid", kIfDelphi3},
    {"Dispinterface", kIfDelphi3},
    {"Resourcestring", kIfDelphi3},
    {"Safecall", kIfDelphi3},
    {"Stringresource", kIfDelphi3},
    {"Threadvar", kIfDelphi3},
    {"overload", kIfDelphi4},
    {"Reintroduce", kIfDelphi4},
    {"deprecated", kIfDelphi6},
    {"platform", kIfDelphi6},
    {"contains", kIfPackage},
    {"package", kIfPackage},
    {"requires", kIfPackage},
    {"Nodefault", kIfProperty},
    {"Read", kIfProperty},
    {"Stored", kIfProperty},
    {"Write", kIfProperty},
    {"Readonly", kIfPropertyDelphi3},
    {"Writeonly", kIfPropertyDelphi3},
    {"Implements", kIfPropertyDelphi4},
    {"Index", kIfPropertyOrExports},
    {"name", kIfExports},
};

bool IsLetter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsDigit(unsigned char c) {
  return c >= '0' && c <= '9';
}
bool IsHexDigit(unsigned char c) {
  return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

const TLetterTables gTables = CaseBlindWordTables();

// The letter values of letters only (0 for every other byte), so that the hash walk needs
// one lookup per character to both test and sum it.
const std::array<uint8_t, 256> gLetterSum = [] {
  std::array<uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c)
    if (IsLetter(c)) t[c] = static_cast<uint8_t>(gTables.LetterValues[c]);
  return t;
}();

const TCharSet& PasIdentifierChars() {
  static const TCharSet set = Latin1WordChars("_");
  return set;
}

constexpr std::string_view kKindNames[] = {"Asm",    "Comment", "Identifier", "Key",    "Null",
                                           "Number", "Space",   "String",     "Symbol", "Unknown",
                                           "Float",  "Hex",     "Directive",  "Char"};

constexpr std::string_view kVersionNames[] = {"dvDelphi1", "dvDelphi2", "dvDelphi3",
                                              "dvDelphi4", "dvDelphi5", "dvDelphi6"};

bool ParseBool(std::string_view value, bool& out) {
  if (value == "true" || value == "True" || value == "1") {
    out = true;
    return true;
  }
  if (value == "false" || value == "False" || value == "0") {
    out = false;
    return true;
  }
  return false;
}

std::unique_ptr<TCustomHighlighter> CreateDefault() {
  return std::make_unique<TPasHighlighter>();
}

const THighlighterClass kClass = {"TPasHighlighter", &TPasHighlighter::ClassLanguageName,
                                  &CreateDefault};
const bool gRegistered = (RegisterHighlighter(&kClass), true);

}  // namespace

const TLetterTables& TPasHighlighter::Tables() {
  return gTables;
}

int32_t TPasHighlighter::KeywordHash(const char* word, int length, int& comparedLength) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(word);
  int32_t hash = 0;
  int i = 0;
  while (i < length) {
    int v = gLetterSum[p[i]];
    if (v == 0) break;
    hash += v;
    ++i;
  }
  // A digit or "_" right after the letters belongs to the compared word, so that "End1" or
  // "end_x" can never match a keyword.
  if (i < length && (IsDigit(p[i]) || p[i] == '_')) ++i;
  comparedLength = i;
  return hash;
}

TPasHighlighter::TPasHighlighter() : fKeywords(kSlotCount, Identifier) {
  (void)gRegistered;
  fD4syntax = true;
  fDelphiVersion = TDelphiVersion::dvDelphi6;
  fPackageSource = true;

  fAsmAttri = AddAttribute("Assembler");
  fCommentAttri = AddAttribute("Comment");
  fCommentAttri->SetStyle(fsItalic);
  fDirectiveAttri = AddAttribute("Preprocessor");
  fDirectiveAttri->SetStyle(fsItalic);
  fIdentifierAttri = AddAttribute("Identifier");
  fKeyAttri = AddAttribute("Reserved word");
  fKeyAttri->SetStyle(fsBold);
  fNumberAttri = AddAttribute("Number");
  fFloatAttri = AddAttribute("Float");
  fHexAttri = AddAttribute("Hexadecimal");
  fSpaceAttri = AddAttribute("Space");
  fStringAttri = AddAttribute("String");
  fCharAttri = AddAttribute("Character");
  fSymbolAttri = AddAttribute("Symbol");
  BindAttributes();
  SetAttributeRoles({.comment = fCommentAttri,
                     .identifier = fIdentifierAttri,
                     .keyword = fKeyAttri,
                     .string = fStringAttri,
                     .whitespace = fSpaceAttri,
                     .symbol = fSymbolAttri});

  for (const KeywordDef& k : kKeywords) {
    std::string_view w(k.word);
    int len = 0;
    int32_t h = KeywordHash(k.word, static_cast<int>(w.size()), len);
    fKeywords.Add(h, w, Key, k.tag);
  }
  fKeywords.Finish();

  for (int c = 0; c < 256; ++c) {
    Proc p = &TPasHighlighter::UnknownProc;  // | and 127..255
    if (c == 0)
      p = &TPasHighlighter::NullProc;
    else if (c == 10)
      p = &TPasHighlighter::LFProc;
    else if (c == 13)
      p = &TPasHighlighter::CRProc;
    else if (c <= 32)
      p = &TPasHighlighter::SpaceProc;
    else if (IsLetter(c) || c == '_')
      p = &TPasHighlighter::IdentProc;
    else if (IsDigit(c))
      p = &TPasHighlighter::NumberProc;
    else {
      switch (c) {
        case '$':
          p = &TPasHighlighter::HexProc;
          break;
        case '#':
          p = &TPasHighlighter::CharCodeProc;
          break;
        case '\'':
          p = &TPasHighlighter::StringProc;
          break;
        case '{':
          p = &TPasHighlighter::BraceOpenProc;
          break;
        case '(':
          p = &TPasHighlighter::RoundOpenProc;
          break;
        case '/':
          p = &TPasHighlighter::SlashProc;
          break;
        case '.':
          p = &TPasHighlighter::PointProc;
          break;
        case ':':
        case '>':
          p = &TPasHighlighter::EqualFollowsProc;
          break;
        case '<':
          p = &TPasHighlighter::LowerProc;
          break;
        case '@':
          p = &TPasHighlighter::AddressOpProc;
          break;
        case ';':
          p = &TPasHighlighter::SemicolonProc;
          break;
        case '!':
        case '"':
        case '%':
        case '&':
        case ')':
        case '*':
        case '+':
        case ',':
        case '-':
        case '=':
        case '?':
        case '[':
        case '\\':
        case ']':
        case '^':
        case '`':
        case '}':
        case '~':
          p = &TPasHighlighter::SymbolProc;
          break;
        default:
          break;
      }
    }
    fProcTable[c] = p;
  }
  fState = InCode;
  fAsmStart = false;
  SetDefaultFilter("Pascal Files (*.pas,*.dpr,*.dpk,*.inc)|*.pas;*.dpr;*.dpk;*.inc");
}

// ---- dialect properties ------------------------------------------------------------------

void TPasHighlighter::SetDelphiVersion(TDelphiVersion version) {
  fDelphiVersion = version;
  fD4syntax = version >= TDelphiVersion::dvDelphi4;
  if (version < TDelphiVersion::dvDelphi3) fPackageSource = false;
}

void TPasHighlighter::SetPackageSource(bool value) {
  fPackageSource = value;
  // Packages came with Delphi 3; D4syntax keeps what the dialect last recorded.
  if (value && fDelphiVersion < TDelphiVersion::dvDelphi3)
    fDelphiVersion = TDelphiVersion::dvDelphi3;
}

std::vector<std::string> TPasHighlighter::PropertyNames() const {
  std::vector<std::string> names = TCustomHighlighter::PropertyNames();
  names.insert(names.end(), {"D4syntax", "DelphiVersion", "PackageSource"});
  return names;
}

std::string TPasHighlighter::PropertyValue(std::string_view name) const {
  if (name == "DelphiVersion") return std::string(kVersionNames[static_cast<int>(fDelphiVersion)]);
  if (name == "PackageSource") return fPackageSource ? "true" : "false";
  if (name == "D4syntax") return fD4syntax ? "true" : "false";
  return TCustomHighlighter::PropertyValue(name);
}

std::string TPasHighlighter::SetProperty(std::string_view name, std::string_view value) {
  if (name == "DelphiVersion") {
    for (size_t i = 0; i < std::size(kVersionNames); ++i) {
      if (value == kVersionNames[i]) {
        SetDelphiVersion(static_cast<TDelphiVersion>(i));
        return {};
      }
    }
    return "DelphiVersion takes dvDelphi1 to dvDelphi6, not \"" + std::string(value) + "\"";
  }
  if (name == "PackageSource" || name == "D4syntax") {
    bool b = false;
    if (!ParseBool(value, b))
      return std::string(name) + " takes true or false, not \"" + std::string(value) + "\"";
    if (name == "PackageSource")
      SetPackageSource(b);
    else
      SetD4syntax(b);
    return {};
  }
  return TCustomHighlighter::SetProperty(name, value);
}

// ---- base operations ---------------------------------------------------------------------

const TCharSet& TPasHighlighter::IdentifierChars() const {
  return PasIdentifierChars();
}

std::string_view TPasHighlighter::TokenKindName(int kind) const {
  return kind >= 0 && kind < static_cast<int>(std::size(kKindNames)) ? kKindNames[kind] : "?";
}

bool TPasHighlighter::IsLanguageKeyword(std::string_view word) const {
  for (const KeywordDef& k : kKeywords) {
    std::string_view w(k.word);
    if (w.size() != word.size()) continue;
    bool same = true;
    for (size_t i = 0; same && i < w.size(); ++i) {
      unsigned char a = static_cast<unsigned char>(w[i]), b = static_cast<unsigned char>(word[i]);
      same = IsLetter(b) && (a | 0x20) == (b | 0x20);
    }
    if (same) return true;
  }
  return false;
}

int TPasHighlighter::TokenKind() const {
  // Inside an assembler block every token but comments, blanks and the line end is drawn
  // as assembler; the keyword "asm" that opens the block is not.
  if (!fAsmStart && fState == InAsm && fTokenID != Comment && fTokenID != Null && fTokenID != Space)
    return Asm;
  return fTokenID;
}

THighlighterAttributes* TPasHighlighter::TokenAttribute() const {
  switch (TokenKind()) {
    case Asm:
      return fAsmAttri;
    case Comment:
      return fCommentAttri;
    case Identifier:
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
    case Unknown:
      return fSymbolAttri;
    case Float:
      return fFloatAttri;
    case Hex:
      return fHexAttri;
    case Directive:
      return fDirectiveAttri;
    case Char:
      return fCharAttri;
    default:
      return nullptr;
  }
}

void TPasHighlighter::NextToken() {
  fAsmStart = false;
  fTokenPos = fRun;
  switch (fState) {
    case InParenComment:
    case InParenCommentAsm:
      ParenCommentProc();
      break;
    case InBraceComment:
    case InBraceCommentAsm:
      BraceCommentProc();
      break;
    default:
      (this->*fProcTable[CharAt(fRun)])();
      break;
  }
}

// ---- keywords ----------------------------------------------------------------------------

bool TPasHighlighter::ConditionHolds(int condition) const {
  using enum TDelphiVersion;
  switch (condition) {
    case kIfDelphi2:
      return fDelphiVersion >= dvDelphi2;
    case kIfDelphi3:
      return fDelphiVersion >= dvDelphi3;
    case kIfDelphi4:
      return fDelphiVersion >= dvDelphi4;
    case kIfDelphi6:
      return fDelphiVersion == dvDelphi6;
    case kIfPackage:
      return fPackageSource;
    case kIfProperty:
      return fState == InProperty;
    case kIfPropertyDelphi3:
      return fState == InProperty && fDelphiVersion >= dvDelphi3;
    case kIfPropertyDelphi4:
      return fState == InProperty && fDelphiVersion >= dvDelphi4;
    case kIfPropertyOrExports:
      return fState == InProperty || fState == InExports;
    case kIfExports:
      return fState == InExports;
    default:
      return true;  // no condition
  }
}

int TPasHighlighter::KeywordKind(int wordStart) {
  fToIdent = wordStart;
  const char* word = fLine.data() + wordStart;
  int32_t h = KeywordHash(word, LineLength() - wordStart, fStringLen);
  if (h < 0 || h >= kSlotCount) return Identifier;
  for (const TKeywordEntry& e : fKeywords.Slot(h)) {
    if (e.length != fStringLen || !ConditionHolds(e.tag)) continue;
    if (!TKeywordTable::Matches(e, word, fStringLen, TKeywordCompare::Value,
                                gTables.LetterValues.data()))
      continue;
    switch (e.tag) {
      case kSetsCode:
        fState = InCode;
        break;
      case kSetsAsm:
        fState = InAsm;
        fAsmStart = true;
        break;
      case kSetsExports:
        fState = InExports;
        break;
      case kSetsProperty:
        fState = InProperty;
        break;
      default:
        break;
    }
    return e.kind;
  }
  return fKeywords.DefaultKind();
}

// ---- character dispatch ------------------------------------------------------------------

void TPasHighlighter::NullProc() {
  if (AtEnd(fRun)) {
    fTokenID = Null;  // the position stays
    return;
  }
  // A NUL byte inside a line is no line end: it is a character without a rule.
  fTokenID = Unknown;
  ++fRun;
}

void TPasHighlighter::SpaceProc() {
  fTokenID = Space;
  ++fRun;
  const int len = LineLength();
  while (fRun < len) {
    unsigned char c = static_cast<unsigned char>(fLine[fRun]);
    if (c == 0 || c == 10 || c == 13 || c > 32) break;
    ++fRun;
  }
}

void TPasHighlighter::LFProc() {
  fTokenID = Space;
  ++fRun;
}

void TPasHighlighter::CRProc() {
  fTokenID = Space;
  ++fRun;
  if (CharAt(fRun) == 10) ++fRun;
}

void TPasHighlighter::IdentProc() {
  fTokenID = KeywordKind(fRun);
  fRun += fStringLen;
  while (gTables.IdentifierTable[CharAt(fRun)]) ++fRun;
}

void TPasHighlighter::NumberProc() {
  fTokenID = Number;
  ++fRun;
  for (;;) {
    unsigned char c = CharAt(fRun);
    if (IsDigit(c)) {
      ++fRun;
    } else if (c == '.') {
      if (CharAt(fRun + 1) == '.') break;  // a range: "1..5"
      fTokenID = Float;
      ++fRun;
    } else if (c == 'E' || c == 'e') {
      fTokenID = Float;
      ++fRun;
    } else if (c == '+' || c == '-') {
      unsigned char prev = CharAt(fRun - 1);
      if (fTokenID != Float || (prev != 'E' && prev != 'e')) break;
      ++fRun;
    } else {
      break;
    }
  }
}

void TPasHighlighter::HexProc() {
  fTokenID = Hex;
  ++fRun;
  while (IsHexDigit(CharAt(fRun))) ++fRun;
}

void TPasHighlighter::CharCodeProc() {
  fTokenID = Char;
  ++fRun;
  for (;;) {
    unsigned char c = CharAt(fRun);
    if (c != '$' && !IsHexDigit(c)) break;
    ++fRun;
  }
}

void TPasHighlighter::StringProc() {
  fTokenID = String;
  ++fRun;
  const int len = LineLength();
  while (fRun < len) {
    char c = fLine[fRun];
    if (c == 10 || c == 13) return;  // an unterminated string ends with its line
    ++fRun;
    if (c == '\'') {
      if (CharAt(fRun) != '\'') return;
      ++fRun;  // a doubled quote stands inside the string
    }
  }
}

void TPasHighlighter::BraceOpenProc() {
  fState = fState == InAsm ? InBraceCommentAsm : InBraceComment;
  BraceCommentProc();
}

void TPasHighlighter::BraceCommentProc() {
  if (AtBreak()) {
    (this->*fProcTable[CharAt(fRun)])();
    return;
  }
  fTokenID = CharAt(fTokenPos + 1) == '$' ? Directive : Comment;
  const int len = LineLength();
  while (fRun < len) {
    char c = fLine[fRun];
    if (c == 10 || c == 13) return;  // the comment goes on on the next line
    ++fRun;
    if (c == '}') {
      fState = fState == InBraceCommentAsm ? InAsm : InCode;
      return;
    }
  }
}

void TPasHighlighter::RoundOpenProc() {
  ++fRun;
  unsigned char c = CharAt(fRun);
  if (c == '*') {
    ++fRun;
    fState = fState == InAsm ? InParenCommentAsm : InParenComment;
    fTokenID = Comment;
    if (AtBreak()) return;
    ParenCommentBody();
  } else if (c == '.') {
    ++fRun;
    fTokenID = Symbol;
  } else {
    fTokenID = Symbol;
  }
}

void TPasHighlighter::ParenCommentProc() {
  if (AtBreak()) {
    (this->*fProcTable[CharAt(fRun)])();
    return;
  }
  fTokenID = Comment;
  ParenCommentBody();
}

void TPasHighlighter::ParenCommentBody() {
  const int len = LineLength();
  while (fRun < len) {
    char c = fLine[fRun];
    if (c == 10 || c == 13) return;
    if (c == '*' && CharAt(fRun + 1) == ')') {
      fRun += 2;
      fState = fState == InParenCommentAsm ? InAsm : InCode;
      return;
    }
    ++fRun;
  }
}

void TPasHighlighter::SlashProc() {
  ++fRun;
  if (CharAt(fRun) == '/' && fDelphiVersion >= TDelphiVersion::dvDelphi2) {
    fTokenID = Comment;
    const int len = LineLength();
    while (fRun < len && fLine[fRun] != 10 && fLine[fRun] != 13) ++fRun;
    return;
  }
  fTokenID = Symbol;
}

void TPasHighlighter::PointProc() {
  fTokenID = Symbol;
  ++fRun;
  unsigned char c = CharAt(fRun);
  if (c == ')' || c == '.') ++fRun;
}

void TPasHighlighter::EqualFollowsProc() {
  fTokenID = Symbol;
  ++fRun;
  if (CharAt(fRun) == '=') ++fRun;
}

void TPasHighlighter::LowerProc() {
  fTokenID = Symbol;
  ++fRun;
  unsigned char c = CharAt(fRun);
  if (c == '=' || c == '>') ++fRun;
}

void TPasHighlighter::AddressOpProc() {
  fTokenID = Symbol;
  ++fRun;
  if (CharAt(fRun) == '@') ++fRun;
}

void TPasHighlighter::SemicolonProc() {
  fTokenID = Symbol;
  ++fRun;
  if (fState == InProperty || fState == InExports) fState = InCode;
}

void TPasHighlighter::SymbolProc() {
  fTokenID = Symbol;
  ++fRun;
}

void TPasHighlighter::UnknownProc() {
  fTokenID = Unknown;
  ++fRun;
}

// ---- the main window's Pascal highlighter ------------------------------------------------

std::unique_ptr<TCustomHighlighter> CreatePAS() {
  auto h = std::make_unique<TPasHighlighter>();
  h->AsmAttri()->SetForeground(clBlue);
  h->AsmAttri()->SetStyle(fsBold);
  h->CommentAttri()->SetForeground(clBtnShadow);
  h->DirectiveAttri()->SetForeground(clGreen);
  h->IdentifierAttri()->SetForeground(clNavy);
  h->KeyAttri()->SetForeground(clBlack);
  h->NumberAttri()->SetForeground(static_cast<TColor>(16776176));
  h->FloatAttri()->SetForeground(clGradientInactiveCaption);
  h->HexAttri()->SetForeground(clTeal);
  h->CharAttri()->SetForeground(clMenuBar);
  h->SymbolAttri()->SetForeground(clBlack);
  h->SetDefaultFilter("Pascal Files (*.pas,*.dpr,*.dpk,*.inc)|*.pas;*.dpr;*.dpk;*.inc");
  return h;
}

}  // namespace quill
