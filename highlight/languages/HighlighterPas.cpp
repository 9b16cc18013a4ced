/*
 * Splits Pascal source into tokens, with keywords that depend on the Delphi dialect and on the
 * surrounding code. NextToken continues an open comment or runs the routine that procTable_ holds
 * for the current character; words go through IdentProc to KeywordKind, which hashes them, checks
 * the condition of a matching entry and may change state_. That state lasts across tokens and
 * lines and records an assembler block, a property declaration, an exports clause or an open
 * comment. TokenKind finally turns most kinds into Asm inside an assembler block, so callers have
 * to use it rather than tokenID_.
 */
#include "highlight/languages/HighlighterPas.h"

#include <array>

#include "highlight/languages/Languages.h"
#include "highlight/languages/ScanRoutines.h"

namespace quill {

namespace {

// Keyword hashes run from 0 to 191; KeywordKind treats a word with a larger sum as an identifier
// without looking it up.
constexpr int kSlotCount = 192;

// What a keyword does besides being one: the state it switches to, or the condition under
// which it is a keyword at all.
enum KeywordTag : int {
  // An entry has one tag, so it either switches the state or has a condition. Combined conditions
  // need a tag of their own, such as kIfPropertyDelphi3.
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

// The spelling in word sets no letter case: both the table lookup and IsLanguageKeyword ignore
// case.
struct KeywordDef {
  const char* word;
  int tag;
};

// Words here consist of ASCII letters; IsLanguageKeyword accepts no other character. The order
// does not matter to either lookup as long as no word appears twice.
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

// ASCII only, so accented Latin-1 letters end the hash walk.
bool IsLetter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsDigit(unsigned char c) {
  return c >= '0' && c <= '9';
}
bool IsHexDigit(unsigned char c) {
  return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Upper and lower case share a value here, which makes both the hash and the comparison ignore
// case. gLetterSum below is computed from it, so the order of the two has to stay.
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

// TokenKindName uses the token kind as the index, so a new kind needs its name at the same
// position.
constexpr std::string_view kKindNames[] = {"Asm",    "Comment", "Identifier", "Key",    "Null",
                                           "Number", "Space",   "String",     "Symbol", "Unknown",
                                           "Float",  "Hex",     "Directive",  "Char"};

// Used in both directions: the version is the index when the property is read, and the index is
// cast to the version when it is set. The order therefore has to follow TDelphiVersion, starting
// at 0.
constexpr std::string_view kVersionNames[] = {"dvDelphi1", "dvDelphi2", "dvDelphi3",
                                              "dvDelphi4", "dvDelphi5", "dvDelphi6"};

const bool gRegistered = RegisterLanguage<TPasHighlighter>("TPasHighlighter");

}  // namespace

const TLetterTables& TPasHighlighter::Tables() {
  return gTables;
}

// Adds up the letter values from the start of the word and stops at the first byte that is no
// letter. length may reach to the end of the line, so the caller need not find the end of the word
// first. For "End1;" the hash is that of "End", but comparedLength is 4 and the entry of length 3
// is passed over.
int32_t TPasHighlighter::KeywordHash(const char* word, int length, int& comparedLength) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(word);
  int32_t hash = 0;
  int i = 0;
  while (i < length) {
    int v = gLetterSum[p[i]];
    // 0 marks a byte that is no letter, which works only while every letter has a value above 0.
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

TPasHighlighter::TPasHighlighter() : keywords_(kSlotCount, Identifier) {
  (void)gRegistered;
  // Starts with the newest dialect and with package sources on, so the conditions on version and
  // package hold until a property is changed.
  d4syntax_ = true;
  delphiVersion_ = TDelphiVersion::dvDelphi6;
  packageSource_ = true;

  asmAttri_ = AddAttribute("Assembler");
  commentAttri_ = AddAttribute("Comment");
  commentAttri_->SetStyle(fsItalic);
  directiveAttri_ = AddAttribute("Preprocessor");
  directiveAttri_->SetStyle(fsItalic);
  identifierAttri_ = AddAttribute("Identifier");
  keyAttri_ = AddAttribute("Reserved word");
  keyAttri_->SetStyle(fsBold);
  numberAttri_ = AddAttribute("Number");
  floatAttri_ = AddAttribute("Float");
  hexAttri_ = AddAttribute("Hexadecimal");
  spaceAttri_ = AddAttribute("Space");
  stringAttri_ = AddAttribute("String");
  charAttri_ = AddAttribute("Character");
  symbolAttri_ = AddAttribute("Symbol");
  BindAttributes();
  SetAttributeRoles({.comment = commentAttri_,
                     .identifier = identifierAttri_,
                     .keyword = keyAttri_,
                     .string = stringAttri_,
                     .whitespace = spaceAttri_,
                     .symbol = symbolAttri_});

  // Entries are hashed by the same function that hashes the scanned words, so the two cannot
  // disagree about the slot.
  for (const KeywordDef& k : kKeywords) {
    std::string_view w(k.word);
    int len = 0;
    int32_t h = KeywordHash(k.word, static_cast<int>(w.size()), len);
    keywords_.Add(h, w, Key, k.tag);
  }
  keywords_.Finish();

  using P = TPasHighlighter;
  // Fills the table first; the calls below replace the entries of the characters they name and
  // would be lost if this came later.
  FillLineDispatch<Proc>(procTable_, &P::UnknownProc, &P::NullProc, &P::LFProc, &P::CRProc,
                         &P::SpaceProc);  // | and 127..255 stay without a rule
  DispatchChars<Proc>(procTable_, kAsciiLetters, &P::IdentProc);
  DispatchChars<Proc>(procTable_, "_", &P::IdentProc);
  DispatchChars<Proc>(procTable_, kAsciiDigits, &P::NumberProc);
  DispatchChars<Proc>(procTable_, "$", &P::HexProc);
  DispatchChars<Proc>(procTable_, "#", &P::CharCodeProc);
  DispatchChars<Proc>(procTable_, "'", &P::StringProc);
  DispatchChars<Proc>(procTable_, "{", &P::BraceOpenProc);
  DispatchChars<Proc>(procTable_, "(", &P::RoundOpenProc);
  DispatchChars<Proc>(procTable_, "/", &P::SlashProc);
  DispatchChars<Proc>(procTable_, ".", &P::PointProc);
  DispatchChars<Proc>(procTable_, ":>", &P::EqualFollowsProc);
  DispatchChars<Proc>(procTable_, "<", &P::LowerProc);
  DispatchChars<Proc>(procTable_, "@", &P::AddressOpProc);
  DispatchChars<Proc>(procTable_, ";", &P::SemicolonProc);
  DispatchChars<Proc>(procTable_, "!\"%&)*+,-=?[\\]^`}~", &P::SymbolProc);
  // A document starts in plain code, outside any assembler block.
  state_ = InCode;
  asmStart_ = false;
  SetDefaultFilter("Pascal Files (*.pas,*.dpr,*.dpk,*.inc)|*.pas;*.dpr;*.dpk;*.inc");
}

// ---- dialect properties ------------------------------------------------------------------

void TPasHighlighter::SetDelphiVersion(TDelphiVersion version) {
  // Both other settings follow the version, but not symmetrically: going to dvDelphi2 switches
  // package sources off, and going on to dvDelphi5 switches D4syntax on yet leaves package sources
  // off.
  delphiVersion_ = version;
  d4syntax_ = version >= TDelphiVersion::dvDelphi4;
  if (version < TDelphiVersion::dvDelphi3) packageSource_ = false;
}

// Switching package sources off leaves the dialect alone. Switching them on under dvDelphi2 writes
// dvDelphi3 straight to the field, because SetDelphiVersion would also recompute d4syntax_.
void TPasHighlighter::SetPackageSource(bool value) {
  packageSource_ = value;
  // Packages came with Delphi 3; D4syntax keeps what the dialect last recorded.
  if (value && delphiVersion_ < TDelphiVersion::dvDelphi3)
    delphiVersion_ = TDelphiVersion::dvDelphi3;
}

// The names added here are the ones that PropertyValue and SetProperty handle themselves, so the
// three have to be kept in step.
std::vector<std::string> TPasHighlighter::PropertyNames() const {
  std::vector<std::string> names = TCustomHighlighter::PropertyNames();
  names.insert(names.end(), {"D4syntax", "DelphiVersion", "PackageSource"});
  return names;
}

// Names are compared exactly, letter case included; one not found here is passed to the base
// class.
std::string TPasHighlighter::PropertyValue(std::string_view name) const {
  if (name == "DelphiVersion") return std::string(kVersionNames[static_cast<int>(delphiVersion_)]);
  if (name == "PackageSource") return packageSource_ ? "true" : "false";
  if (name == "D4syntax") return d4syntax_ ? "true" : "false";
  return TCustomHighlighter::PropertyValue(name);
}

// Returns an empty string on success and a message otherwise, with the setting unchanged. The
// order of calls matters: PackageSource "true" after dvDelphi2 raises the version to dvDelphi3,
// while dvDelphi2 after PackageSource "true" clears the package setting.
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
    // The value is parsed into a local first, so a bad one never reaches the setters.
    if (std::string error = ParseBooleanProperty(name, value, b); !error.empty()) return error;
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

// Answers for the word alone, without dialect or state: "name" counts as a keyword here although
// the scanner accepts it only in an exports clause. An empty word matches no entry.
bool TPasHighlighter::IsLanguageKeyword(std::string_view word) const {
  for (const KeywordDef& k : kKeywords) {
    std::string_view w(k.word);
    if (w.size() != word.size()) continue;
    bool same = true;
    for (size_t i = 0; same && i < w.size(); ++i) {
      unsigned char a = static_cast<unsigned char>(w[i]), b = static_cast<unsigned char>(word[i]);
      // 0x20 is the bit that separates the cases in ASCII: "E" is 0x45 and "e" is 0x65, and with
      // the bit set both are 0x65.
      same = IsLetter(b) && (a | 0x20) == (b | 0x20);
    }
    if (same) return true;
  }
  return false;
}

// Depends on state_ and asmStart_ as the last scan left them, so it describes the current token
// only until NextToken is called again. The "end" that closes the block has already set InCode and
// is therefore reported as a keyword.
int TPasHighlighter::TokenKind() const {
  // Inside an assembler block every token but comments, blanks and the line end is drawn
  // as assembler; the keyword "asm" that opens the block is not.
  if (!asmStart_ && state_ == InAsm && tokenID_ != Comment && tokenID_ != Null && tokenID_ != Space)
    return Asm;
  return tokenID_;
}

// Switches on TokenKind() and not on tokenID_, so assembler text gets its own attribute. Unknown
// characters are drawn as symbols, and Null has no attribute.
THighlighterAttributes* TPasHighlighter::TokenAttribute() const {
  switch (TokenKind()) {
    case Asm:
      return asmAttri_;
    case Comment:
      return commentAttri_;
    case Identifier:
      return identifierAttri_;
    case Key:
      return keyAttri_;
    case Number:
      return numberAttri_;
    case Space:
      return spaceAttri_;
    case String:
      return stringAttri_;
    case Symbol:
    case Unknown:
      return symbolAttri_;
    case Float:
      return floatAttri_;
    case Hex:
      return hexAttri_;
    case Directive:
      return directiveAttri_;
    case Char:
      return charAttri_;
    default:
      return nullptr;
  }
}

void TPasHighlighter::NextToken() {
  // The flag covers just the token "asm" itself; left set, it would keep the rest of the block
  // from being drawn as assembler.
  asmStart_ = false;
  tokenPos_ = run_;
  // The open comments come before the table, since their text must not be scanned as code. The
  // other states share the table, and the routines look at state_ where it matters.
  switch (state_) {
    case InParenComment:
    case InParenCommentAsm:
      ParenCommentProc();
      break;
    case InBraceComment:
    case InBraceCommentAsm:
      BraceCommentProc();
      break;
    default:
      (this->*procTable_[CharAt(run_)])();
      break;
  }
}

// ---- keywords ----------------------------------------------------------------------------

bool TPasHighlighter::ConditionHolds(int condition) const {
  using enum TDelphiVersion;
  // Reads state_ as it was before the word. In "property Count: Integer read FCount;" the first
  // word has set InProperty, so "read" is a keyword; after the ";" the same word is an identifier.
  switch (condition) {
    case kIfDelphi2:
      return delphiVersion_ >= dvDelphi2;
    case kIfDelphi3:
      return delphiVersion_ >= dvDelphi3;
    case kIfDelphi4:
      return delphiVersion_ >= dvDelphi4;
    case kIfDelphi6:
      // An exact test, equal to "or later" only because dvDelphi6 is the last version in
      // kVersionNames.
      return delphiVersion_ == dvDelphi6;
    case kIfPackage:
      return packageSource_;
    case kIfProperty:
      return state_ == InProperty;
    case kIfPropertyDelphi3:
      return state_ == InProperty && delphiVersion_ >= dvDelphi3;
    case kIfPropertyDelphi4:
      return state_ == InProperty && delphiVersion_ >= dvDelphi4;
    case kIfPropertyOrExports:
      return state_ == InProperty || state_ == InExports;
    case kIfExports:
      return state_ == InExports;
    // Reached by plain words and by those that set a state.
    default:
      return true;  // no condition
  }
}

// Also sets stringLen_, which IdentProc needs to move on, and may change state_, so it must run
// once per scanned word.
int TPasHighlighter::KeywordKind(int wordStart) {
  toIdent_ = wordStart;
  const char* word = line_.data() + wordStart;
  int32_t h = KeywordHash(word, LineLength() - wordStart, stringLen_);
  // Long identifiers add up to more than the table has slots, and this test keeps them from
  // indexing past it.
  if (h < 0 || h >= kSlotCount) return Identifier;
  for (const TKeywordEntry& e : keywords_.Slot(h)) {
    // Different words can share a hash. Length and condition are checked before the letters are
    // compared, and an entry whose condition fails is treated as if it were not in the table.
    if (e.length != stringLen_ || !ConditionHolds(e.tag)) continue;
    if (!TKeywordTable::Matches(e, word, stringLen_, TKeywordCompare::Value,
                                gTables.LetterValues.data()))
      continue;
    switch (e.tag) {
      case kSetsCode:
        state_ = InCode;
        break;
      case kSetsAsm:
        // asmStart_ goes with the state, so that "asm" itself is still drawn as a keyword.
        state_ = InAsm;
        asmStart_ = true;
        break;
      case kSetsExports:
        state_ = InExports;
        break;
      case kSetsProperty:
        state_ = InProperty;
        break;
      default:
        break;
    }
    return e.kind;
  }
  return keywords_.DefaultKind();
}

// ---- character dispatch ------------------------------------------------------------------

void TPasHighlighter::NullProc() {
  if (AtEnd(run_)) {
    tokenID_ = Null;  // the position stays
    return;
  }
  // A NUL byte inside a line is no line end: it is a character without a rule.
  tokenID_ = Unknown;
  ++run_;
}

// Joins a run of blanks and control characters up to 32 into one token. 0, 10 and 13 end it,
// because they have routines of their own.
void TPasHighlighter::SpaceProc() {
  tokenID_ = Space;
  ++run_;
  const int len = LineLength();
  while (run_ < len) {
    unsigned char c = static_cast<unsigned char>(line_[run_]);
    if (c == 0 || c == 10 || c == 13 || c > 32) break;
    ++run_;
  }
}

void TPasHighlighter::LFProc() {
  tokenID_ = Space;
  ++run_;
}

void TPasHighlighter::CRProc() {
  tokenID_ = Space;
  ++run_;
  // CR and LF together make one line end and one token; a CR alone is accepted too.
  if (CharAt(run_) == 10) ++run_;
}

// KeywordKind has to come first, since it sets stringLen_. For "end_x" that length is 4, and the
// loop then takes the "x" left over.
void TPasHighlighter::IdentProc() {
  tokenID_ = KeywordKind(run_);
  run_ += stringLen_;
  while (gTables.IdentifierTable[CharAt(run_)]) ++run_;
}

// Starts as an integer and becomes Float at a point or an exponent: "1.5E-3" is one Float token,
// while "1+2" stops after the "1".
void TPasHighlighter::NumberProc() {
  tokenID_ = Number;
  ++run_;
  for (;;) {
    unsigned char c = CharAt(run_);
    if (IsDigit(c)) {
      ++run_;
    } else if (c == '.') {
      if (CharAt(run_ + 1) == '.') break;  // a range: "1..5"
      tokenID_ = Float;
      ++run_;
    } else if (c == 'E' || c == 'e') {
      tokenID_ = Float;
      ++run_;
    } else if (c == '+' || c == '-') {
      unsigned char prev = CharAt(run_ - 1);
      // A sign belongs to the number only directly after the exponent letter; elsewhere it is an
      // operator.
      if (tokenID_ != Float || (prev != 'E' && prev != 'e')) break;
      ++run_;
    } else {
      break;
    }
  }
}

// A "$" without digits is still a Hex token, one character long.
void TPasHighlighter::HexProc() {
  tokenID_ = Hex;
  ++run_;
  while (IsHexDigit(CharAt(run_))) ++run_;
}

// Takes decimal and hexadecimal codes alike, as in "#13" and "#$0D". A further "#" ends the token,
// so "#13#10" gives two.
void TPasHighlighter::CharCodeProc() {
  tokenID_ = Char;
  ++run_;
  for (;;) {
    unsigned char c = CharAt(run_);
    if (c != '$' && !IsHexDigit(c)) break;
    ++run_;
  }
}

// Sets no state, so the next line starts as code. In 'it''s' the third quote is found right after
// the second and skipped with it, which makes the whole a single token of 7 characters.
void TPasHighlighter::StringProc() {
  tokenID_ = String;
  ++run_;
  const int len = LineLength();
  while (run_ < len) {
    char c = line_[run_];
    if (c == 10 || c == 13) return;  // an unterminated string ends with its line
    ++run_;
    if (c == '\'') {
      if (CharAt(run_) != '\'') return;
      ++run_;  // a doubled quote stands inside the string
    }
  }
}

void TPasHighlighter::BraceOpenProc() {
  // The state remembers whether the comment began inside an assembler block, so that its end can
  // lead back there.
  state_ = state_ == InAsm ? InBraceCommentAsm : InBraceComment;
  // run_ still stands on the "{", and tokenPos_ with it, which the test for "$" relies on.
  BraceCommentProc();
}

void TPasHighlighter::BraceCommentProc() {
  // At a break inside the comment the table supplies the token for the line end, and state_ keeps
  // the comment open.
  if (AtBreak()) {
    (this->*procTable_[CharAt(run_)])();
    return;
  }
  // "{$R+}" is a directive: its second character, counted from the token start, is "$".
  tokenID_ = CharAt(tokenPos_ + 1) == '$' ? Directive : Comment;
  const int len = LineLength();
  while (run_ < len) {
    char c = line_[run_];
    if (c == 10 || c == 13) return;  // the comment goes on on the next line
    ++run_;
    if (c == '}') {
      state_ = state_ == InBraceCommentAsm ? InAsm : InCode;
      return;
    }
  }
}

// "(" can open three things: the comment "(*", the symbol "(.", which stands for "[", or a plain
// parenthesis.
void TPasHighlighter::RoundOpenProc() {
  ++run_;
  unsigned char c = CharAt(run_);
  if (c == '*') {
    // The "*" is passed before the body is scanned, so it cannot serve as the closing one too:
    // "(*)" leaves the comment open.
    ++run_;
    state_ = state_ == InAsm ? InParenCommentAsm : InParenComment;
    tokenID_ = Comment;
    if (AtBreak()) return;
    ParenCommentBody();
  } else if (c == '.') {
    ++run_;
    tokenID_ = Symbol;
  } else {
    tokenID_ = Symbol;
  }
}

// Entered only for a comment that is already open; RoundOpenProc handles the opening and shares
// the body scan.
void TPasHighlighter::ParenCommentProc() {
  if (AtBreak()) {
    (this->*procTable_[CharAt(run_)])();
    return;
  }
  tokenID_ = Comment;
  ParenCommentBody();
}

// Leaves at a line end without touching state_, which is how the comment reaches the next line;
// "*)" leads back to assembler or to code.
void TPasHighlighter::ParenCommentBody() {
  const int len = LineLength();
  while (run_ < len) {
    char c = line_[run_];
    if (c == 10 || c == 13) return;
    if (c == '*' && CharAt(run_ + 1) == ')') {
      run_ += 2;
      state_ = state_ == InParenCommentAsm ? InAsm : InCode;
      return;
    }
    ++run_;
  }
}

void TPasHighlighter::SlashProc() {
  ++run_;
  // dvDelphi1 has no "//" comment, so there the two slashes come out as two symbols.
  if (CharAt(run_) == '/' && delphiVersion_ >= TDelphiVersion::dvDelphi2) {
    tokenID_ = Comment;
    const int len = LineLength();
    while (run_ < len && line_[run_] != 10 && line_[run_] != 13) ++run_;
    return;
  }
  tokenID_ = Symbol;
}

// Takes ".." and ".)", the counterpart of "(.", as one symbol. The range in "1..5" comes here
// because NumberProc stops before a double point.
void TPasHighlighter::PointProc() {
  tokenID_ = Symbol;
  ++run_;
  unsigned char c = CharAt(run_);
  if (c == ')' || c == '.') ++run_;
}

// Shared by ":" and ">", for ":=" and ">=".
void TPasHighlighter::EqualFollowsProc() {
  tokenID_ = Symbol;
  ++run_;
  if (CharAt(run_) == '=') ++run_;
}

// Covers "<=" and "<>"; "<<" stays two symbols.
void TPasHighlighter::LowerProc() {
  tokenID_ = Symbol;
  ++run_;
  unsigned char c = CharAt(run_);
  if (c == '=' || c == '>') ++run_;
}

// A doubled "@@" is taken as one symbol.
void TPasHighlighter::AddressOpProc() {
  tokenID_ = Symbol;
  ++run_;
  if (CharAt(run_) == '@') ++run_;
}

void TPasHighlighter::SemicolonProc() {
  tokenID_ = Symbol;
  ++run_;
  // Ends a property declaration or an exports clause, and with it the keywords that are valid only
  // there. An assembler block is left alone: ";" may occur inside it.
  if (state_ == InProperty || state_ == InExports) state_ = InCode;
}

void TPasHighlighter::SymbolProc() {
  tokenID_ = Symbol;
  ++run_;
}

void TPasHighlighter::UnknownProc() {
  tokenID_ = Unknown;
  ++run_;
}

// ---- the main window's Pascal highlighter ------------------------------------------------

std::unique_ptr<TCustomHighlighter> CreatePAS() {
  // Strings and blanks keep the constructor's settings, and so do the styles of comments,
  // directives and keywords, of which only the colours change here.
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
