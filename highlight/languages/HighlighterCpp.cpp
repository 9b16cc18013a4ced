/*
 * Splits C and C++ source, line by line, into tokens and gives each a kind and an attribute for
 * painting. NextToken starts at run_ and lets state_ decide whether to resume an unfinished
 * comment, string or directive or to dispatch on the next character; the routine it picks moves
 * run_ past the token and sets tokenID_. state_ is what one line hands to the next, so it has to
 * be reset or restored before a line is scanned out of sequence. Words are looked up in a keyword
 * table built at start-up. TokenKind and the attribute getters report the finished token,
 * relabelling code inside assembler sections.
 */
#include "highlight/languages/HighlighterCpp.h"

#include <array>
#include <cstring>

#include "highlight/languages/Languages.h"

namespace quill {

namespace {

// The keywords; "asm", "_asm" and "__asm" also open an assembler section.
constexpr const char* kKeywords[] = {
    "__asm",       "__automated",  "__cdecl",    "__classid",   "__closure",
    "__declspec",  "__dispid",     "__except",   "__export",    "__fastcall",
    "__finally",   "__import",     "__int16",    "__int32",     "__int64",
    "__int8",      "__pascal",     "__property", "__published", "__rtti",
    "__stdcall",   "__thread",     "__try",      "_asm",        "_cdecl",
    "_export",     "_fastcall",    "_import",    "_pascal",     "_stdcall",
    "asm",         "auto",         "bool",       "break",       "case",
    "catch",       "cdecl",        "char",       "class",       "const",
    "const_cast",  "continue",     "default",    "delete",      "do",
    "double",      "dynamic_cast", "else",       "enum",        "explicit",
    "extern",      "false",        "float",      "for",         "friend",
    "goto",        "if",           "inline",     "int",         "long",
    "mutable",     "namespace",    "new",        "operator",    "pascal",
    "private",     "protected",    "public",     "register",    "reinterpret_cast",
    "return",      "short",        "signed",     "sizeof",      "static",
    "static_cast", "struct",       "switch",     "template",    "this",
    "throw",       "true",         "try",        "typedef",     "typeid",
    "typename",    "union",        "unsigned",   "using",       "virtual",
    "void",        "volatile",     "wchar_t",    "while",
};

// Builds the word-character test and the letter values in one pass over all byte values. NUL is
// not a word character, which is what lets WordLength stop at the end of a line without knowing
// its length.
TLetterTables MakeTables() {
  TLetterTables t;
  for (int c = 0; c < 256; ++c) {
    bool word =
        (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z');
    t.IdentifierTable[c] = word;
    // The two cases count differently: "A" to "Z" give 1 to 26, "a" to "z" give 2 to 27. Digits
    // and "_" are word characters with the value 0.
    if (c >= 'A' && c <= 'Z')
      t.LetterValues[c] = c - 64;
    else if (c >= 'a' && c <= 'z')
      t.LetterValues[c] = c - 95;
    else
      t.LetterValues[c] = 0;
  }
  return t;
}

// Defined ahead of the other tables and read by the scanning helpers below; it does not change
// after start-up.
const TLetterTables gTables = MakeTables();

// The set is built on the first call and lives until the program ends, so the reference stays
// valid. The scanner does not consult it: its own word test is IdentifierTable, which holds ASCII
// characters only.
const TCharSet& CppIdentifierChars() {
  static const TCharSet set = Latin1WordChars("_");
  return set;
}

// Indexed by token kind, so the order has to match TokenKindOrdinal: entry 4 is "Key" because Key
// is 4.
constexpr std::string_view kKindNames[] = {
    "Asm",    "Comment", "Directive", "Identifier", "Key",   "Null", "Number", "Space",
    "String", "Symbol",  "Unknown",   "Char",       "Float", "Hex",  "Octal"};

bool IsHexDigit(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
bool IsDigit(unsigned char c) {
  return c >= '0' && c <= '9';
}
bool IsWordChar(unsigned char c) {
  return gTables.IdentifierTable[c];
}

// Keyword recognition. Every keyword has 2 to 16 characters and starts with a lower-case
// letter or "_"; any other word is an identifier at once. A candidate is looked up in an
// open-addressed table keyed on its length and two overlapping reads that together cover it
// (its first and last 2, 4 or 8 bytes), which also compare it whole in two steps.
constexpr int kMinKeyword = 2;
// The upper limit is what two 8-byte reads can cover. In a longer word the bytes between them
// would go uncompared; "reinterpret_cast" fills the 16 exactly.
constexpr int kMaxKeyword = 16;

// Two words are equal exactly when their keys are. The length has to be part of it, because
// overlapping reads alone cannot tell "aa" from "aaa": both give "aa" as head and tail.
struct TWordKey {
  uint64_t head = 0;
  uint64_t tail = 0;
  int length = 0;
  bool operator==(const TWordKey&) const = default;
};

// The key of the word w[0, n) (2 <= n <= 16); reads no byte outside it.
TWordKey WordKey(const unsigned char* w, int n) {
  TWordKey k;
  k.length = n;
  // For 8 to 16 bytes the reads meet or overlap: an 8-letter word such as "volatile" has the same
  // head and tail, one of 16 has two separate halves. memcpy makes the reads legal at any
  // alignment, and byte order does not matter because stored and searched keys are made the same
  // way.
  if (n >= 8) {
    std::memcpy(&k.head, w, 8);
    std::memcpy(&k.tail, w + n - 8, 8);
  } else if (n >= 4) {
    // For 4 to 7 bytes: "while" gives the head "whil" and the tail "hile". The narrower values are
    // widened on assignment, so the upper half of each field is zero.
    uint32_t h, t;
    std::memcpy(&h, w, 4);
    std::memcpy(&t, w + n - 4, 4);
    k.head = h;
    k.tail = t;
  } else {
    // For 2 or 3 bytes: "int" gives "in" and "nt". A single character must not get here, since the
    // tail would start one byte before the word.
    uint16_t h, t;
    std::memcpy(&h, w, 2);
    std::memcpy(&t, w + n - 2, 2);
    k.head = h;
    k.tail = t;
  }
  return k;
}

// A hash table in two layers: small slots that hold numbers and a dense array of entries in
// keyword order. It is filled once by the constructor and only read afterwards.
class TKeywordIndex {
 public:
  static constexpr int kBits = 10;
  static constexpr size_t kSlots = size_t{1} << kBits;  // ten times the keywords: short probes

  TKeywordIndex() {
    for (const char* k : kKeywords) {
      const std::string_view w(k);
      Entry e;
      e.key = WordKey(reinterpret_cast<const unsigned char*>(k), static_cast<int>(w.size()));
      e.opensAsm = w == "asm" || w == "_asm" || w == "__asm";
      entries_[count_] = e;
      // Linear probing: a taken slot passes the entry on to the next one, and the mask wraps 1023
      // round to 0. Find walks the same path, so both must start at Slot and step alike.
      size_t s = Slot(e.key);
      while (slots_[s]) s = (s + 1) & (kSlots - 1);
      // The count is raised before it is stored, so the entry at index 0 is recorded as 1 and 0
      // remains free to mean an empty slot.
      slots_[s] = static_cast<uint8_t>(++count_);
    }
  }

  // The keyword that w[0, n) is (2 <= n <= 16), or nullptr.
  struct Entry {
    TWordKey key;
    bool opensAsm = false;
  };
  const Entry* Find(const unsigned char* w, int n) const {
    const TWordKey k = WordKey(w, n);
    // The loop has no bound of its own. It ends because fewer than 255 of the 1024 slots are ever
    // filled, so each probe path meets an empty one.
    for (size_t s = Slot(k);; s = (s + 1) & (kSlots - 1)) {
      const uint8_t i = slots_[s];
      if (i == 0) return nullptr;
      if (entries_[i - 1].key == k) return &entries_[i - 1];
    }
  }

 private:
  static size_t Slot(const TWordKey& k) {
    // The multiplications spread head, tail and length over the 64 bits. The product's highest
    // bits depend on the most input bits, so the slot is taken from there: a shift by 54 leaves 0
    // to 1023.
    const uint64_t x =
        (k.head * 0x9E3779B97F4A7C15ull ^ (k.tail + static_cast<uint64_t>(k.length))) *
        0xBF58476D1CE4E5B9ull;
    return static_cast<size_t>(x >> (64 - kBits));
  }

  std::array<uint8_t, kSlots> slots_{};  // 1 + the entry's index; 0: empty
  std::array<Entry, std::size(kKeywords)> entries_{};
  int count_ = 0;
};
// Slots hold an entry's index plus one in a byte, so a longer list would wrap and point at wrong
// entries or at none.
static_assert(std::size(kKeywords) < 255);

const TKeywordIndex gKeywordIndex;

// The length of the word at w (w[0] a word character); the line's NUL terminator ends it.
int WordLength(const unsigned char* w) {
  // Four tests per round save loop steps. Each byte is read only after the one before it proved to
  // be a word character, so the walk does not pass the terminator.
  const auto& word = gTables.IdentifierTable;
  for (int n = 1;; n += 4) {
    if (!word[w[n]]) return n;
    if (!word[w[n + 1]]) return n + 1;
    if (!word[w[n + 2]]) return n + 2;
    if (!word[w[n + 3]]) return n + 3;
  }
}

// What the first character of a token in code selects.
enum TCharClass : uint8_t {
  ccUnknown,
  ccNull,
  ccLineBreak,
  ccSpace,
  ccIdent,
  ccNumber,
  ccSingleSymbol,
  ccNot,
  ccString,
  ccDirective,
  ccMod,
  ccAnd,
  ccChar,
  ccStar,
  ccPlus,
  ccMinus,
  ccPoint,
  ccSlash,
  ccColon,
  ccSemiColon,
  ccLower,
  ccEqual,
  ccGreater,
  ccXor,
  ccBraceOpen,
  ccOr,
  ccBraceClose,
};

// Maps each byte to the case that CodeToken takes, worked out at compile time. A new character
// class needs an entry here and a case there; without the case it falls to UnknownProc.
constexpr std::array<uint8_t, 256> kCharClass = [] {
  std::array<uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) {
    uint8_t k = ccUnknown;  // $ \ @ ` 127..255
    if (c == 0)
      k = ccNull;
    else if (c == 10 || c == 13)
      k = ccLineBreak;
    else if (c <= 32)
      k = ccSpace;
    else if ((c >= 'A' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z'))
      k = ccIdent;
    else if (c >= '0' && c <= '9')
      k = ccNumber;
    t[static_cast<size_t>(c)] = k;
  }
  // The punctuation is entered after the loop, which writes all 256 entries and would otherwise
  // put ccUnknown back. These characters are complete symbols whatever follows them.
  for (unsigned char c : std::string_view("(),?[]~")) t[c] = ccSingleSymbol;
  t['!'] = ccNot;
  t['"'] = ccString;
  t['#'] = ccDirective;
  t['%'] = ccMod;
  t['&'] = ccAnd;
  t['\''] = ccChar;
  t['*'] = ccStar;
  t['+'] = ccPlus;
  t['-'] = ccMinus;
  t['.'] = ccPoint;
  t['/'] = ccSlash;
  t[':'] = ccColon;
  t[';'] = ccSemiColon;
  t['<'] = ccLower;
  t['='] = ccEqual;
  t['>'] = ccGreater;
  t['^'] = ccXor;
  t['{'] = ccBraceOpen;
  t['|'] = ccOr;
  t['}'] = ccBraceClose;
  return t;
}();

// The characters that continue a run of blanks: the controls and the blank, but for the line
// breaks and NUL.
constexpr std::array<bool, 256> kSpaceMore = [] {
  std::array<bool, 256> t{};
  for (int c = 1; c <= 32; ++c) t[static_cast<size_t>(c)] = c != 10 && c != 13;
  return t;
}();

// The registration happens as a side effect of initializing this flag at start-up; its value
// decides nothing.
const bool gRegistered = RegisterLanguage<TCppHighlighter>("TCppHighlighter");

}  // namespace

const TLetterTables& TCppHighlighter::Tables() {
  return gTables;
}

int32_t TCppHighlighter::KeywordHash(const char* word, int& comparedLength) {
  return LetterSumHash(word, 1 << 30, gTables.IdentifierTable, gTables.LetterValues,
                       comparedLength);
}

TCppHighlighter::TCppHighlighter() {
  (void)gRegistered;
  asmAttri_ = AddAttribute("Assembler");
  commentAttri_ = AddAttribute("Comment");
  commentAttri_->SetStyle(fsItalic);
  identifierAttri_ = AddAttribute("Identifier");
  invalidAttri_ = AddAttribute("Illegal char");
  keyAttri_ = AddAttribute("Reserved word");
  keyAttri_->SetStyle(fsBold);
  numberAttri_ = AddAttribute("Number");
  charAttri_ = AddAttribute("Character");
  floatAttri_ = AddAttribute("Float");
  hexAttri_ = AddAttribute("Hexadecimal");
  octalAttri_ = AddAttribute("Octal");
  spaceAttri_ = AddAttribute("Space");
  spaceAttri_->SetForeground(clWindow);
  stringAttri_ = AddAttribute("String");
  symbolAttri_ = AddAttribute("Symbol");
  direcAttri_ = AddAttribute("Preprocessor");
  BindAttributes();
  SetAttributeRoles({.comment = commentAttri_,
                     .identifier = identifierAttri_,
                     .keyword = keyAttri_,
                     .string = stringAttri_,
                     .whitespace = spaceAttri_,
                     .symbol = symbolAttri_});
  // Each token kind's attribute, looked up for every token painted; the line end has none.
  kindAttri_ = {asmAttri_,     commentAttri_, direcAttri_, identifierAttri_, keyAttri_,
                nullptr,       numberAttri_,  spaceAttri_, stringAttri_,     symbolAttri_,
                invalidAttri_, charAttri_,    floatAttri_, hexAttri_,        octalAttri_};
  // Has to follow the filling of kindAttri_, which it reads, and the last AddAttribute, so that
  // the stored numbers are those of the full attribute list.
  for (int k = 0; k < kKindCount; ++k)
    kindNumber_[static_cast<size_t>(k)] = AttributeNumber(kindAttri_[static_cast<size_t>(k)]);

  // Scanning begins in plain code, the same state that ResetState sets.
  state_ = InCode;
  asmStart_ = false;
  SetDefaultFilter("C++ Files (*.c,*.cpp,*.h,*.hpp)|*.c;*.cpp;*.h;*.hpp");
}

const TCharSet& TCppHighlighter::IdentifierChars() const {
  return CppIdentifierChars();
}

std::string_view TCppHighlighter::TokenKindName(int kind) const {
  return kind >= 0 && kind < static_cast<int>(std::size(kKindNames)) ? kKindNames[kind] : "?";
}

// Compares the whole word, case included, with the list itself and not with the hash index, so
// words of any length may be passed, the empty one too. The scanner does not come this way.
bool TCppHighlighter::IsLanguageKeyword(std::string_view word) const {
  for (const char* k : kKeywords)
    if (word == k) return true;
  return false;
}

// In "asm { nop }" the word "asm" stays a keyword and "{" a symbol because asmStart_ is set for
// them, and "nop" becomes Asm. The "}" has already put state_ back to InCode when the kind is
// asked for, so it is a symbol again. Blanks and comments keep their own kind throughout.
int TCppHighlighter::TokenKind() const {
  if ((state_ == InAsm || state_ == InAsmBlock) && !asmStart_ && tokenID_ != Comment &&
      tokenID_ != Null && tokenID_ != Space)
    return Asm;
  return tokenID_;
}

THighlighterAttributes* TCppHighlighter::TokenAttribute() const {
  const int kind = TokenKind();
  return kind >= 0 && kind < kKindCount ? kindAttri_[kind] : nullptr;
}

// The shortcut rests on the numbering of State: 0 to 3 are code and comments, and InAsm is 4. The
// directive and string states lie above it and take the longer way to the same result. Renumbering
// the states can break this test.
int TCppHighlighter::TokenAttributeNumber() const {
  // Below InAsm (code and the comments outside assembler) the kind is the token's own.
  if (state_ < InAsm) [[likely]]
    return kindNumber_[static_cast<size_t>(tokenID_)];
  return kindNumber_[static_cast<size_t>(TokenKind())];
}

// asmStart_ holds for one token only, so it is cleared before the routine that may set it again.
// At the end of the line a call gives Null and moves nothing.
void TCppHighlighter::NextToken() {
  asmStart_ = false;
  tokenPos_ = run_;
  if (state_ == InCode) {  // most tokens
    CodeToken();
    return;
  }
  // These states were left by an earlier token or line. Their routines run without looking at the
  // first character, since a quote, "#" or "/" there does not begin anything new.
  switch (state_) {
    case InComment:
    case InAsmComment:
    case InAsmBlockComment:
    case InDirectiveComment:
      BlockCommentProc();
      break;
    case InMultiLineString:
      StringEndProc();
      break;
    case InMultiLineDirective:
      DirectiveEndProc();
      break;
    default:
      // RestoreState accepts any byte, so a value that names no state, such as 6, is turned into
      // plain code here. The assembler states stay, because their text is split by the same rules
      // as code.
      if (state_ != InAsm && state_ != InAsmBlock) state_ = InCode;
      CodeToken();
      break;
  }
}

// Inlined into NextToken: a call per token costs more than the dispatch itself.
[[gnu::always_inline]] inline void TCppHighlighter::CodeToken() {
  switch (kCharClass[RunChar()]) {
    case ccNull:
      NullProc();
      break;
    case ccLineBreak:
      LineBreakProc();
      break;
    case ccSpace:
      SpaceProc();
      break;
    case ccIdent:
      IdentProc();
      break;
    case ccNumber:
      NumberProc();
      break;
    case ccSingleSymbol:
      SingleSymbolProc();
      break;
    case ccNot:
      NotSymbolProc();
      break;
    case ccString:
      StringProc();
      break;
    case ccDirective:
      DirectiveProc();
      break;
    case ccMod:
      ModSymbolProc();
      break;
    case ccAnd:
      AndSymbolProc();
      break;
    case ccChar:
      CharProc();
      break;
    case ccStar:
      StarProc();
      break;
    case ccPlus:
      PlusProc();
      break;
    case ccMinus:
      MinusProc();
      break;
    case ccPoint:
      PointProc();
      break;
    case ccSlash:
      SlashProc();
      break;
    case ccColon:
      ColonProc();
      break;
    case ccSemiColon:
      SemiColonProc();
      break;
    case ccLower:
      LowerProc();
      break;
    case ccEqual:
      EqualProc();
      break;
    case ccGreater:
      GreaterProc();
      break;
    case ccXor:
      XorProc();
      break;
    case ccBraceOpen:
      BraceOpenProc();
      break;
    case ccOr:
      OrProc();
      break;
    case ccBraceClose:
      BraceCloseProc();
      break;
    default:
      UnknownProc();
      break;
  }
}

// ---- character dispatch ------------------------------------------------------------------

void TCppHighlighter::NullProc() {
  if (AtEnd(run_)) {
    tokenID_ = Null;  // the position stays
    return;
  }
  // A NUL byte inside a line is no line end: it is an illegal character like any other.
  tokenID_ = Unknown;
  ++run_;
}

// Takes one character at a time: CR and LF inside a line make two tokens, and a run of blanks
// stops before either.
void TCppHighlighter::LineBreakProc() {
  tokenID_ = Space;
  ++run_;
}

void TCppHighlighter::SpaceProc() {
  tokenID_ = Space;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(line_.data());
  int i = run_ + 1;
  while (kSpaceMore[p[i]]) ++i;  // the NUL after the line ends the walk
  run_ = i;
}

void TCppHighlighter::UnknownProc() {
  tokenID_ = Unknown;
  ++run_;
}

void TCppHighlighter::SingleSymbolProc() {
  tokenID_ = Symbol;
  ++run_;
}

// `seconds` is a set of alternatives, not a sequence, and at most one of them is taken: "->*"
// becomes "->" and then "*". The test for 0 keeps the end of the line from counting as a match.
void TCppHighlighter::SymbolWithSecond(std::string_view seconds) {
  tokenID_ = Symbol;
  ++run_;
  const char c = static_cast<char>(CharAt(run_));
  // A loop over the one to three seconds, not a library search: this runs for most symbols.
  if (c != 0)
    for (const char second : seconds)
      if (second == c) {
        ++run_;
        break;
      }
}

void TCppHighlighter::NotSymbolProc() {
  SymbolWithSecond("=");
}
void TCppHighlighter::ModSymbolProc() {
  SymbolWithSecond("=");
}
void TCppHighlighter::AndSymbolProc() {
  SymbolWithSecond("&=");
}
void TCppHighlighter::StarProc() {
  SymbolWithSecond("=");
}
void TCppHighlighter::PlusProc() {
  SymbolWithSecond("+=");
}
void TCppHighlighter::MinusProc() {
  SymbolWithSecond("-=>");
}
void TCppHighlighter::ColonProc() {
  SymbolWithSecond(":");
}
void TCppHighlighter::EqualProc() {
  SymbolWithSecond("=");
}
void TCppHighlighter::XorProc() {
  SymbolWithSecond("=");
}
void TCppHighlighter::OrProc() {
  SymbolWithSecond("=|");
}

// Has its own routine because the symbol can be three characters long. It yields "<", "<=", "<<"
// or "<<=", so "<=>" is split into "<=" and ">".
void TCppHighlighter::LowerProc() {
  tokenID_ = Symbol;
  ++run_;
  if (CharAt(run_) == '<') {
    ++run_;
    if (CharAt(run_) == '=') ++run_;
  } else if (CharAt(run_) == '=') {
    ++run_;
  }
}

// The counterpart of LowerProc. Two closing template brackets written together come out as one
// ">>" token.
void TCppHighlighter::GreaterProc() {
  tokenID_ = Symbol;
  ++run_;
  if (CharAt(run_) == '>') {
    ++run_;
    if (CharAt(run_) == '=') ++run_;
  } else if (CharAt(run_) == '=') {
    ++run_;
  }
}

// Ends an assembler section that has no braces. Inside a block state_ is InAsmBlock, so a
// semicolon there changes nothing.
void TCppHighlighter::SemiColonProc() {
  tokenID_ = Symbol;
  ++run_;
  if (state_ == InAsm) state_ = InCode;
}

// A brace after "asm" turns the section into a block that ends at "}" instead of ";". Setting
// asmStart_ again keeps this brace a symbol, although the state is already an assembler one.
void TCppHighlighter::BraceOpenProc() {
  tokenID_ = Symbol;
  ++run_;
  if (state_ == InAsm) {
    state_ = InAsmBlock;
    asmStart_ = true;
  }
}

void TCppHighlighter::BraceCloseProc() {
  tokenID_ = Symbol;
  ++run_;
  if (state_ == InAsmBlock) state_ = InCode;
}

// Takes the whole word first and then decides whether it is a keyword. The length test also keeps
// WordKey's precondition, so it must stay ahead of Find. Matching is case-sensitive: "Int" is an
// identifier.
void TCppHighlighter::IdentProc() {
  const unsigned char* w = reinterpret_cast<const unsigned char*>(line_.data()) + run_;
  const int n = WordLength(w);
  run_ += n;
  tokenID_ = Identifier;
  // '_' and the lower-case letters are the word characters from '_' up.
  if (n < kMinKeyword || n > kMaxKeyword || w[0] < '_') return;
  const TKeywordIndex::Entry* e = gKeywordIndex.Find(w, n);
  if (!e) return;
  tokenID_ = Key;
  // The section starts with the text after this word; SemiColonProc or BraceCloseProc ends it,
  // possibly on a later line.
  if (e->opensAsm) {
    state_ = InAsm;
    asmStart_ = true;
  }
}

void TCppHighlighter::PointProc() {
  unsigned char next = CharAt(run_ + 1);
  if (next == '.' && CharAt(run_ + 2) == '.') {
    tokenID_ = Symbol;
    run_ += 3;
  } else if (IsDigit(next)) {
    // ScanNumber begins its loop one past the position it is given, so passing run_ - 1 makes it
    // meet the point first and set the kind to Float.
    ScanNumber(run_ - 1);
  } else {
    tokenID_ = Symbol;
    ++run_;
  }
}

void TCppHighlighter::SlashProc() {
  unsigned char next = CharAt(run_ + 1);
  // state_ is left alone, so an assembler section goes on in the next line after such a comment.
  if (next == '/') {
    tokenID_ = Comment;
    run_ = LineLength();
    return;
  }
  if (next == '*') {
    tokenID_ = Comment;
    // Both states are derived from state_ before it is overwritten. `inside` remains only if the
    // comment is still open at the end of the line; a comment closed on this line leads back to
    // `after`.
    uint8_t inside = state_ == InAsm        ? InAsmComment
                     : state_ == InAsmBlock ? InAsmBlockComment
                                            : InComment;
    uint8_t after = state_ == InAsm ? InAsm : state_ == InAsmBlock ? InAsmBlock : InCode;
    state_ = inside;
    int close = FindCommentEnd(run_ + 2);
    if (close < 0) {
      run_ = LineLength();
    } else {
      run_ = close + 2;
      state_ = after;
    }
    return;
  }
  SymbolWithSecond("=");
}

void TCppHighlighter::NumberProc() {
  ScanNumber(run_);
}

// `first` is the position of the number's first character (one before the token for a
// number that begins with "."; -1 at the line start holds no character).
void TCppHighlighter::ScanNumber(int first) {
  auto at = [this](int p) -> unsigned char { return p >= 0 ? CharAt(p) : 0; };
  // Tells whether a letter, in either case, has already occurred in the number; used to catch a
  // repeated exponent or suffix.
  auto occurs = [&](int from, int to, char a, char b) {
    for (int p = from < 0 ? 0 : from; p <= to; ++p)
      if (at(p) == a || at(p) == b) return true;
    return false;
  };
  int kind = Number;
  run_ = first + 1;
  const unsigned char firstChar = at(first);
  for (;;) {
    unsigned char c = at(run_);
    bool stop = false;
    switch (c) {
      case '.':
        // Two points in a row are not part of the number, so "1..5" gives the number "1" first.
        if (at(run_ + 1) == '.') {
          stop = true;
        } else if (kind == Hex) {
          tokenID_ = Unknown;
          return;
        } else {
          kind = Float;
          ++run_;
        }
        break;
      case '+':
      case '-': {
        unsigned char prev = at(run_ - 1);
        // A sign belongs to the number only directly after the exponent letter. "1e+5" is one
        // token, whereas "1+5" ends before the sign with the kind found so far.
        if (kind != Float || (prev != 'E' && prev != 'e')) {
          tokenID_ = kind;
          return;
        }
        unsigned char next = at(run_ + 1);
        ++run_;
        if (!(next == '+' || next == '-' || IsDigit(next))) {
          tokenID_ = Unknown;
          return;
        }
        break;
      }
      case '0':
      case '1':
      case '2':
      case '3':
      case '4':
      case '5':
      case '6':
      case '7':
        // A digit right after a leading 0 makes the number octal, as in "017". A lone "0" never
        // gets here and stays a plain Number.
        if (run_ == first + 1 && firstChar == '0') kind = Octal;
        ++run_;
        break;
      case '8':
      case '9':
        // The verdict is not final: "018" is illegal, but in "018.5" the point that follows
        // changes the kind to Float.
        if (firstChar == '0' && kind != Hex && kind != Float) kind = Unknown;
        ++run_;
        break;
      case 'A':
      case 'B':
      case 'C':
      case 'D':
      case 'a':
      case 'b':
      case 'c':
      case 'd':
        if (kind != Hex)
          stop = true;
        else
          ++run_;
        break;
      case 'E':
      case 'e':
        // In a hexadecimal number "E" is a digit, so this test has to come before those for an
        // exponent. "0xE+1" therefore ends before the sign.
        if (kind == Hex) {
          ++run_;
        } else if (!IsDigit(at(run_ - 1))) {
          stop = true;
        } else if (occurs(first, run_ - 1, 'E', 'e')) {
          tokenID_ = Unknown;
          return;
        } else {
          unsigned char next = at(run_ + 1);
          // The letter is taken only if an exponent can follow: "1e5" becomes a Float, while "1em"
          // stops before the "e" and is then marked illegal by the check after the loop.
          if (next == '+' || next == '-' || IsDigit(next)) {
            kind = Float;
            ++run_;
          } else {
            stop = true;
          }
        }
        break;
      case 'F':
      case 'f':
        if (kind == Hex) {
          ++run_;
        } else if (occurs(first, run_ - 1, 'F', 'f')) {
          tokenID_ = Unknown;
          return;
        } else if (kind == Float) {
          // Suffixes for float and long do not combine: in "1.5Lf" the scan stops at the "f", and
          // the remaining letter makes the number illegal. The case for "L" does the same the
          // other way round.
          unsigned char prev = at(run_ - 1);
          if (prev == 'L' || prev == 'l')
            stop = true;
          else
            ++run_;
        } else {
          kind = Float;
          ++run_;
        }
        break;
      case 'L':
      case 'l': {
        if (occurs(first, run_ - 1, 'L', 'l')) {
          tokenID_ = Unknown;
          return;
        }
        unsigned char prev = at(run_ - 1);
        if (kind == Float && (prev == 'F' || prev == 'f'))
          stop = true;
        else
          ++run_;
        break;
      }
      case 'U':
      case 'u':
        if (kind == Float) {
          stop = true;
        } else if (occurs(first, run_ - 1, 'U', 'u')) {
          tokenID_ = Unknown;
          return;
        } else {
          ++run_;
        }
        break;
      case 'X':
      case 'x':
        // Only a "0" followed directly by "x" and a hexadecimal digit opens a Hex number: "0x1F"
        // is taken whole, since A to F count as digits once the kind is Hex.
        if (run_ == first + 1 && firstChar == '0' && IsHexDigit(at(run_ + 1))) {
          kind = Hex;
          ++run_;
        } else {
          // A bare "0x" before a blank or symbol is taken as one illegal token. With another word
          // character after it, as in "0xZ", the token is just "0", illegal because of the letter
          // that follows.
          if (!IsWordChar(at(run_ + 1))) {
            unsigned char second = at(first + 1);
            if (second == 'X' || second == 'x') {
              ++run_;
              kind = Unknown;
            }
          }
          stop = true;
        }
        break;
      default:
        stop = true;
        break;
    }
    if (stop) break;
  }
  unsigned char c = at(run_);
  // A number must not run straight into a word. In "12ab" the token is "12" and illegal, and "ab"
  // follows as an identifier.
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_') kind = Unknown;
  tokenID_ = kind;
}

// Leaves run_ after the closing quote or at the end of the line. Only a backslash as the very last
// character carries the string over; an unclosed string without one ends with its line and leaves
// state_ as it was.
void TCppHighlighter::ScanStringBody() {
  int len = LineLength();
  while (run_ < len) {
    char c = line_[run_];
    if (c == '\\') {
      if (run_ + 1 == len) {
        ++run_;
        state_ = InMultiLineString;
        return;
      }
      char n = line_[run_ + 1];
      // Only an escaped quote or backslash has to be skipped as a pair. In "a\\" the second
      // backslash would otherwise hide the closing quote; other escapes, such as \n, pass as two
      // plain characters.
      run_ += (n == '"' || n == '\\') ? 2 : 1;
      continue;
    }
    ++run_;
    if (c == '"') return;
  }
}

void TCppHighlighter::StringProc() {
  tokenID_ = String;
  ++run_;
  ScanStringBody();
}

void TCppHighlighter::StringEndProc() {
  if (AtEnd(run_)) {
    tokenID_ = Null;
    return;
  }
  tokenID_ = String;
  // Set before the scan, because ScanStringBody puts InMultiLineString back when this line too
  // ends in a backslash.
  state_ = InCode;
  ScanStringBody();
}

// Works like a string but does not continue on the next line: without a closing quote the token
// takes the rest of the line.
void TCppHighlighter::CharProc() {
  tokenID_ = Char;
  ++run_;
  int len = LineLength();
  while (run_ < len) {
    char c = line_[run_];
    if (c == '\\' && run_ + 1 < len && (line_[run_ + 1] == '\'' || line_[run_ + 1] == '\\')) {
      run_ += 2;
      continue;
    }
    ++run_;
    if (c == '\'') return;
  }
}

void TCppHighlighter::DirectiveProc() {
  // A directive only where the "#" is the first character of the line that is neither a
  // blank nor a control character.
  for (int p = 0; p < run_; ++p) {
    if (static_cast<unsigned char>(line_[p]) > 32) {
      tokenID_ = Unknown;
      ++run_;
      return;
    }
  }
  tokenID_ = Directive;
  ++run_;
  ScanDirectiveBody();
}

// The rest of a preprocessor line: up to "//" (state InCode) or "/*" (InDirectiveComment),
// else to the end of the line, where a final backslash continues it.
void TCppHighlighter::ScanDirectiveBody() {
  const char* data = line_.data();
  const char* from = data + run_;
  const char* end = data + line_.size();
  while (from < end) {
    const char* slash = static_cast<const char*>(std::memchr(from, '/', end - from));
    if (!slash) break;
    // A single slash is ordinary text: in "#include <a/b> // c" the first one is passed over, and
    // the token ends before the "//", which the next call scans as a comment.
    if (slash + 1 < end && (slash[1] == '/' || slash[1] == '*')) {
      run_ = static_cast<int>(slash - data);
      state_ = slash[1] == '/' ? InCode : InDirectiveComment;
      return;
    }
    from = slash + 1;
  }
  int len = LineLength();
  // The backslash must be the last character; a blank after it ends the directive with this line.
  if (len > run_ && line_[len - 1] == '\\') state_ = InMultiLineDirective;
  run_ = len;
}

void TCppHighlighter::DirectiveEndProc() {
  if (AtEnd(run_)) {
    tokenID_ = Null;
    return;
  }
  tokenID_ = Directive;
  // The default for the text that follows; ScanDirectiveBody overwrites it if the line is
  // continued or a block comment begins.
  state_ = InCode;
  ScanDirectiveBody();
}

// Resumes a comment left open by a previous line, and also scans the one at which a directive
// stopped. An empty line gives Null and keeps the state, so the comment goes on below it.
void TCppHighlighter::BlockCommentProc() {
  if (AtEnd(run_)) {
    tokenID_ = Null;
    return;
  }
  tokenID_ = Comment;
  int len = LineLength();
  int close = FindCommentEnd(run_);
  if (close < 0) {
    run_ = len;
    return;
  }
  run_ = close + 2;
  switch (state_) {
    case InAsmComment:
      state_ = InAsm;
      break;
    case InAsmBlockComment:
      state_ = InAsmBlock;
      break;
    case InDirectiveComment:
      state_ = run_ < len ? InMultiLineDirective : InCode;
      break;
    default:
      state_ = InCode;
      break;
  }
}

// The position of the first "*/" at or after `from`, or -1.
int TCppHighlighter::FindCommentEnd(int from) const {
  const char* data = line_.data();
  const char* p = data + from;
  const char* end = data + line_.size();
  while (p < end) {
    const char* star = static_cast<const char*>(std::memchr(p, '*', end - p));
    // A star in the last position has no room for the slash, and a close is not recognized across
    // two lines.
    if (!star || star + 1 >= end) return -1;
    if (star[1] == '/') return static_cast<int>(star - data);
    p = star + 1;
  }
  return -1;
}

// ---- the main window's C/C++ highlighter -------------------------------------------------

std::unique_ptr<TCustomHighlighter> CreateCPP() {
  auto h = std::make_unique<TCppHighlighter>();
  h->AsmAttri()->SetForeground(clTeal);
  h->CommentAttri()->SetForeground(clGray);
  h->IdentifierAttri()->SetForeground(clNavy);
  h->InvalidAttri()->SetForeground(clRed);
  h->KeyAttri()->SetForeground(clPurple);
  h->CharAttri()->SetForeground(clMenuHighlight);
  h->HexAttri()->SetForeground(clFuchsia);
  h->OctalAttri()->SetForeground(clRed);
  h->SymbolAttri()->SetForeground(clBlack);
  h->DirecAttri()->SetForeground(clGreen);
  h->DirecAttri()->SetStyle(fsBold);
  h->SetDefaultFilter("C++ Files (*.c,*.cpp,*.h,*.hpp)|*.c;*.cpp;*.h;*.hpp");
  return h;
}

}  // namespace quill
