#include "highlight/languages/HighlighterCpp.h"

#include <array>
#include <cstring>

#include "highlight/languages/Languages.h"

namespace quill {

namespace {

constexpr int kSlotCount = 207;
constexpr int kTagAsm = 1;

// The keywords, each in the slot equal to its hash; "asm", "_asm" and "__asm" also open an
// assembler section.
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

TLetterTables MakeTables() {
  TLetterTables t;
  for (int c = 0; c < 256; ++c) {
    bool word =
        (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z');
    t.IdentifierTable[c] = word;
    if (c >= 'A' && c <= 'Z')
      t.LetterValues[c] = c - 64;
    else if (c >= 'a' && c <= 'z')
      t.LetterValues[c] = c - 95;
    else
      t.LetterValues[c] = 0;
  }
  return t;
}

const TLetterTables gTables = MakeTables();

const TWordValues gWordValues = WordValues(gTables);

const TCharSet& CppIdentifierChars() {
  static const TCharSet set = Latin1WordChars("_");
  return set;
}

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

const bool gRegistered = RegisterLanguage<TCppHighlighter>("TCppHighlighter");

}  // namespace

const TLetterTables& TCppHighlighter::Tables() {
  return gTables;
}

int32_t TCppHighlighter::KeywordHash(const char* word, int& comparedLength) {
  return LetterSumHash(word, 1 << 30, gTables.IdentifierTable, gTables.LetterValues,
                       comparedLength);
}

TCppHighlighter::TCppHighlighter() : keywords_(kSlotCount, Identifier) {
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

  for (const char* k : kKeywords) {
    std::string_view w(k);
    int len = 0;
    int32_t h = KeywordHash(k, len);
    int tag = (w == "asm" || w == "_asm" || w == "__asm") ? kTagAsm : 0;
    keywords_.Add(h, w, Key, tag);
  }
  keywords_.Finish();

  for (int c = 0; c < 256; ++c) {
    Proc p = &TCppHighlighter::UnknownProc;
    if (c == 0)
      p = &TCppHighlighter::NullProc;
    else if (c == 10 || c == 13)
      p = &TCppHighlighter::LineBreakProc;
    else if (c <= 32)
      p = &TCppHighlighter::SpaceProc;
    else if ((c >= 'A' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z'))
      p = &TCppHighlighter::IdentProc;
    else if (c >= '0' && c <= '9')
      p = &TCppHighlighter::NumberProc;
    else {
      switch (c) {
        case '!':
          p = &TCppHighlighter::NotSymbolProc;
          break;
        case '"':
          p = &TCppHighlighter::StringProc;
          break;
        case '#':
          p = &TCppHighlighter::DirectiveProc;
          break;
        case '%':
          p = &TCppHighlighter::ModSymbolProc;
          break;
        case '&':
          p = &TCppHighlighter::AndSymbolProc;
          break;
        case '\'':
          p = &TCppHighlighter::CharProc;
          break;
        case '(':
        case ')':
        case ',':
        case '?':
        case '[':
        case ']':
        case '~':
          p = &TCppHighlighter::SingleSymbolProc;
          break;
        case '*':
          p = &TCppHighlighter::StarProc;
          break;
        case '+':
          p = &TCppHighlighter::PlusProc;
          break;
        case '-':
          p = &TCppHighlighter::MinusProc;
          break;
        case '.':
          p = &TCppHighlighter::PointProc;
          break;
        case '/':
          p = &TCppHighlighter::SlashProc;
          break;
        case ':':
          p = &TCppHighlighter::ColonProc;
          break;
        case ';':
          p = &TCppHighlighter::SemiColonProc;
          break;
        case '<':
          p = &TCppHighlighter::LowerProc;
          break;
        case '=':
          p = &TCppHighlighter::EqualProc;
          break;
        case '>':
          p = &TCppHighlighter::GreaterProc;
          break;
        case '^':
          p = &TCppHighlighter::XorProc;
          break;
        case '{':
          p = &TCppHighlighter::BraceOpenProc;
          break;
        case '|':
          p = &TCppHighlighter::OrProc;
          break;
        case '}':
          p = &TCppHighlighter::BraceCloseProc;
          break;
        default:
          break;  // $ \ @ ` 127..255
      }
    }
    procTable_[c] = p;
  }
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

bool TCppHighlighter::IsLanguageKeyword(std::string_view word) const {
  for (const char* k : kKeywords)
    if (word == k) return true;
  return false;
}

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

void TCppHighlighter::NextToken() {
  asmStart_ = false;
  tokenPos_ = run_;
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
      if (state_ != InAsm && state_ != InAsmBlock) state_ = InCode;
      (this->*procTable_[CharAt(run_)])();
      break;
  }
}

int TCppHighlighter::KeywordKind(int wordStart) {
  toIdent_ = wordStart;
  // The walk needs no bound: the line's NUL terminator ends every word.
  int32_t h = TerminatedLetterSum(line_.data() + wordStart, gWordValues, stringLen_);
  if (h < 0 || h >= kSlotCount) return Identifier;
  const TKeywordEntry* e = keywords_.Find(h, line_.data() + wordStart, stringLen_,
                                          TKeywordCompare::Exact, gTables.LetterValues.data());
  if (!e) return keywords_.DefaultKind();
  if (e->tag == kTagAsm) {
    state_ = InAsm;
    asmStart_ = true;
  }
  return e->kind;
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

void TCppHighlighter::LineBreakProc() {
  tokenID_ = Space;
  ++run_;
}

void TCppHighlighter::SpaceProc() {
  tokenID_ = Space;
  ++run_;
  for (;;) {
    unsigned char c = CharAt(run_);
    if (c == 0 || c == 10 || c == 13 || c > 32) break;
    ++run_;
  }
}

void TCppHighlighter::UnknownProc() {
  tokenID_ = Unknown;
  ++run_;
}

void TCppHighlighter::SingleSymbolProc() {
  tokenID_ = Symbol;
  ++run_;
}

void TCppHighlighter::SymbolWithSecond(std::string_view seconds) {
  tokenID_ = Symbol;
  ++run_;
  unsigned char c = CharAt(run_);
  if (c != 0 && seconds.find(static_cast<char>(c)) != std::string_view::npos) ++run_;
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

void TCppHighlighter::SemiColonProc() {
  tokenID_ = Symbol;
  ++run_;
  if (state_ == InAsm) state_ = InCode;
}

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

void TCppHighlighter::IdentProc() {
  tokenID_ = KeywordKind(run_);
  run_ += stringLen_;
  while (IsWordChar(CharAt(run_))) ++run_;
}

void TCppHighlighter::PointProc() {
  unsigned char next = CharAt(run_ + 1);
  if (next == '.' && CharAt(run_ + 2) == '.') {
    tokenID_ = Symbol;
    run_ += 3;
  } else if (IsDigit(next)) {
    ScanNumber(run_ - 1);
  } else {
    tokenID_ = Symbol;
    ++run_;
  }
}

void TCppHighlighter::SlashProc() {
  unsigned char next = CharAt(run_ + 1);
  if (next == '/') {
    tokenID_ = Comment;
    run_ = LineLength();
    return;
  }
  if (next == '*') {
    tokenID_ = Comment;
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
        if (run_ == first + 1 && firstChar == '0') kind = Octal;
        ++run_;
        break;
      case '8':
      case '9':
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
        if (kind == Hex) {
          ++run_;
        } else if (!IsDigit(at(run_ - 1))) {
          stop = true;
        } else if (occurs(first, run_ - 1, 'E', 'e')) {
          tokenID_ = Unknown;
          return;
        } else {
          unsigned char next = at(run_ + 1);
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
        if (run_ == first + 1 && firstChar == '0' && IsHexDigit(at(run_ + 1))) {
          kind = Hex;
          ++run_;
        } else {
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
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_') kind = Unknown;
  tokenID_ = kind;
}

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
  state_ = InCode;
  ScanStringBody();
}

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
    if (slash + 1 < end && (slash[1] == '/' || slash[1] == '*')) {
      run_ = static_cast<int>(slash - data);
      state_ = slash[1] == '/' ? InCode : InDirectiveComment;
      return;
    }
    from = slash + 1;
  }
  int len = LineLength();
  if (len > run_ && line_[len - 1] == '\\') state_ = InMultiLineDirective;
  run_ = len;
}

void TCppHighlighter::DirectiveEndProc() {
  if (AtEnd(run_)) {
    tokenID_ = Null;
    return;
  }
  tokenID_ = Directive;
  state_ = InCode;
  ScanDirectiveBody();
}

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
