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

std::unique_ptr<TCustomHighlighter> CreateDefault() {
  return std::make_unique<TCppHighlighter>();
}

const THighlighterClass kClass = {"TCppHighlighter", &TCppHighlighter::ClassLanguageName,
                                  &CreateDefault};
const bool gRegistered = (RegisterHighlighter(&kClass), true);

}  // namespace

const TLetterTables& TCppHighlighter::Tables() {
  return gTables;
}

int32_t TCppHighlighter::KeywordHash(const char* word, int& comparedLength) {
  return LetterSumHash(word, 1 << 30, gTables.IdentifierTable, gTables.LetterValues,
                       comparedLength);
}

TCppHighlighter::TCppHighlighter() : fKeywords(kSlotCount, Identifier) {
  (void)gRegistered;
  fAsmAttri = AddAttribute("Assembler");
  fCommentAttri = AddAttribute("Comment");
  fCommentAttri->SetStyle(fsItalic);
  fIdentifierAttri = AddAttribute("Identifier");
  fInvalidAttri = AddAttribute("Illegal char");
  fKeyAttri = AddAttribute("Reserved word");
  fKeyAttri->SetStyle(fsBold);
  fNumberAttri = AddAttribute("Number");
  fCharAttri = AddAttribute("Character");
  fFloatAttri = AddAttribute("Float");
  fHexAttri = AddAttribute("Hexadecimal");
  fOctalAttri = AddAttribute("Octal");
  fSpaceAttri = AddAttribute("Space");
  fSpaceAttri->SetForeground(clWindow);
  fStringAttri = AddAttribute("String");
  fSymbolAttri = AddAttribute("Symbol");
  fDirecAttri = AddAttribute("Preprocessor");
  BindAttributes();
  SetAttributeRoles({.comment = fCommentAttri,
                     .identifier = fIdentifierAttri,
                     .keyword = fKeyAttri,
                     .string = fStringAttri,
                     .whitespace = fSpaceAttri,
                     .symbol = fSymbolAttri});
  // Each token kind's attribute, looked up for every token painted; the line end has none.
  fKindAttri = {fAsmAttri,     fCommentAttri, fDirecAttri, fIdentifierAttri, fKeyAttri,
                nullptr,       fNumberAttri,  fSpaceAttri, fStringAttri,     fSymbolAttri,
                fInvalidAttri, fCharAttri,    fFloatAttri, fHexAttri,        fOctalAttri};

  for (const char* k : kKeywords) {
    std::string_view w(k);
    int len = 0;
    int32_t h = KeywordHash(k, len);
    int tag = (w == "asm" || w == "_asm" || w == "__asm") ? kTagAsm : 0;
    fKeywords.Add(h, w, Key, tag);
  }
  fKeywords.Finish();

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
    fProcTable[c] = p;
  }
  fState = InCode;
  fAsmStart = false;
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
  if ((fState == InAsm || fState == InAsmBlock) && !fAsmStart && fTokenID != Comment &&
      fTokenID != Null && fTokenID != Space)
    return Asm;
  return fTokenID;
}

THighlighterAttributes* TCppHighlighter::TokenAttribute() const {
  const int kind = TokenKind();
  return kind >= 0 && kind < kKindCount ? fKindAttri[kind] : nullptr;
}

void TCppHighlighter::NextToken() {
  fAsmStart = false;
  fTokenPos = fRun;
  switch (fState) {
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
      if (fState != InAsm && fState != InAsmBlock) fState = InCode;
      (this->*fProcTable[CharAt(fRun)])();
      break;
  }
}

int TCppHighlighter::KeywordKind(int wordStart) {
  fToIdent = wordStart;
  // The walk needs no bound: the line's NUL terminator ends every word.
  int32_t h = TerminatedLetterSum(fLine.data() + wordStart, gWordValues, fStringLen);
  if (h < 0 || h >= kSlotCount) return Identifier;
  const TKeywordEntry* e = fKeywords.Find(h, fLine.data() + wordStart, fStringLen,
                                          TKeywordCompare::Exact, gTables.LetterValues.data());
  if (!e) return fKeywords.DefaultKind();
  if (e->tag == kTagAsm) {
    fState = InAsm;
    fAsmStart = true;
  }
  return e->kind;
}

// ---- character dispatch ------------------------------------------------------------------

void TCppHighlighter::NullProc() {
  if (AtEnd(fRun)) {
    fTokenID = Null;  // the position stays
    return;
  }
  // A NUL byte inside a line is no line end: it is an illegal character like any other.
  fTokenID = Unknown;
  ++fRun;
}

void TCppHighlighter::LineBreakProc() {
  fTokenID = Space;
  ++fRun;
}

void TCppHighlighter::SpaceProc() {
  fTokenID = Space;
  ++fRun;
  for (;;) {
    unsigned char c = CharAt(fRun);
    if (c == 0 || c == 10 || c == 13 || c > 32) break;
    ++fRun;
  }
}

void TCppHighlighter::UnknownProc() {
  fTokenID = Unknown;
  ++fRun;
}

void TCppHighlighter::SingleSymbolProc() {
  fTokenID = Symbol;
  ++fRun;
}

void TCppHighlighter::SymbolWithSecond(std::string_view seconds) {
  fTokenID = Symbol;
  ++fRun;
  unsigned char c = CharAt(fRun);
  if (c != 0 && seconds.find(static_cast<char>(c)) != std::string_view::npos) ++fRun;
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
  fTokenID = Symbol;
  ++fRun;
  if (CharAt(fRun) == '<') {
    ++fRun;
    if (CharAt(fRun) == '=') ++fRun;
  } else if (CharAt(fRun) == '=') {
    ++fRun;
  }
}

void TCppHighlighter::GreaterProc() {
  fTokenID = Symbol;
  ++fRun;
  if (CharAt(fRun) == '>') {
    ++fRun;
    if (CharAt(fRun) == '=') ++fRun;
  } else if (CharAt(fRun) == '=') {
    ++fRun;
  }
}

void TCppHighlighter::SemiColonProc() {
  fTokenID = Symbol;
  ++fRun;
  if (fState == InAsm) fState = InCode;
}

void TCppHighlighter::BraceOpenProc() {
  fTokenID = Symbol;
  ++fRun;
  if (fState == InAsm) {
    fState = InAsmBlock;
    fAsmStart = true;
  }
}

void TCppHighlighter::BraceCloseProc() {
  fTokenID = Symbol;
  ++fRun;
  if (fState == InAsmBlock) fState = InCode;
}

void TCppHighlighter::IdentProc() {
  fTokenID = KeywordKind(fRun);
  fRun += fStringLen;
  while (IsWordChar(CharAt(fRun))) ++fRun;
}

void TCppHighlighter::PointProc() {
  unsigned char next = CharAt(fRun + 1);
  if (next == '.' && CharAt(fRun + 2) == '.') {
    fTokenID = Symbol;
    fRun += 3;
  } else if (IsDigit(next)) {
    ScanNumber(fRun - 1);
  } else {
    fTokenID = Symbol;
    ++fRun;
  }
}

void TCppHighlighter::SlashProc() {
  unsigned char next = CharAt(fRun + 1);
  if (next == '/') {
    fTokenID = Comment;
    fRun = LineLength();
    return;
  }
  if (next == '*') {
    fTokenID = Comment;
    uint8_t inside = fState == InAsm        ? InAsmComment
                     : fState == InAsmBlock ? InAsmBlockComment
                                            : InComment;
    uint8_t after = fState == InAsm ? InAsm : fState == InAsmBlock ? InAsmBlock : InCode;
    fState = inside;
    int close = FindCommentEnd(fRun + 2);
    if (close < 0) {
      fRun = LineLength();
    } else {
      fRun = close + 2;
      fState = after;
    }
    return;
  }
  SymbolWithSecond("=");
}

void TCppHighlighter::NumberProc() {
  ScanNumber(fRun);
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
  fRun = first + 1;
  const unsigned char firstChar = at(first);
  for (;;) {
    unsigned char c = at(fRun);
    bool stop = false;
    switch (c) {
      case '.':
        if (at(fRun + 1) == '.') {
          stop = true;
        } else if (kind == Hex) {
          fTokenID = Unknown;
          return;
        } else {
          kind = Float;
          ++fRun;
        }
        break;
      case '+':
      case '-': {
        unsigned char prev = at(fRun - 1);
        if (kind != Float || (prev != 'E' && prev != 'e')) {
          fTokenID = kind;
          return;
        }
        unsigned char next = at(fRun + 1);
        ++fRun;
        if (!(next == '+' || next == '-' || IsDigit(next))) {
          fTokenID = Unknown;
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
        if (fRun == first + 1 && firstChar == '0') kind = Octal;
        ++fRun;
        break;
      case '8':
      case '9':
        if (firstChar == '0' && kind != Hex && kind != Float) kind = Unknown;
        ++fRun;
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
          ++fRun;
        break;
      case 'E':
      case 'e':
        if (kind == Hex) {
          ++fRun;
        } else if (!IsDigit(at(fRun - 1))) {
          stop = true;
        } else if (occurs(first, fRun - 1, 'E', 'e')) {
          fTokenID = Unknown;
          return;
        } else {
          unsigned char next = at(fRun + 1);
          if (next == '+' || next == '-' || IsDigit(next)) {
            kind = Float;
            ++fRun;
          } else {
            stop = true;
          }
        }
        break;
      case 'F':
      case 'f':
        if (kind == Hex) {
          ++fRun;
        } else if (occurs(first, fRun - 1, 'F', 'f')) {
          fTokenID = Unknown;
          return;
        } else if (kind == Float) {
          unsigned char prev = at(fRun - 1);
          if (prev == 'L' || prev == 'l')
            stop = true;
          else
            ++fRun;
        } else {
          kind = Float;
          ++fRun;
        }
        break;
      case 'L':
      case 'l': {
        if (occurs(first, fRun - 1, 'L', 'l')) {
          fTokenID = Unknown;
          return;
        }
        unsigned char prev = at(fRun - 1);
        if (kind == Float && (prev == 'F' || prev == 'f'))
          stop = true;
        else
          ++fRun;
        break;
      }
      case 'U':
      case 'u':
        if (kind == Float) {
          stop = true;
        } else if (occurs(first, fRun - 1, 'U', 'u')) {
          fTokenID = Unknown;
          return;
        } else {
          ++fRun;
        }
        break;
      case 'X':
      case 'x':
        if (fRun == first + 1 && firstChar == '0' && IsHexDigit(at(fRun + 1))) {
          kind = Hex;
          ++fRun;
        } else {
          if (!IsWordChar(at(fRun + 1))) {
            unsigned char second = at(first + 1);
            if (second == 'X' || second == 'x') {
              ++fRun;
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
  unsigned char c = at(fRun);
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_') kind = Unknown;
  fTokenID = kind;
}

void TCppHighlighter::ScanStringBody() {
  int len = LineLength();
  while (fRun < len) {
    char c = fLine[fRun];
    if (c == '\\') {
      if (fRun + 1 == len) {
        ++fRun;
        fState = InMultiLineString;
        return;
      }
      char n = fLine[fRun + 1];
      fRun += (n == '"' || n == '\\') ? 2 : 1;
      continue;
    }
    ++fRun;
    if (c == '"') return;
  }
}

void TCppHighlighter::StringProc() {
  fTokenID = String;
  ++fRun;
  ScanStringBody();
}

void TCppHighlighter::StringEndProc() {
  if (AtEnd(fRun)) {
    fTokenID = Null;
    return;
  }
  fTokenID = String;
  fState = InCode;
  ScanStringBody();
}

void TCppHighlighter::CharProc() {
  fTokenID = Char;
  ++fRun;
  int len = LineLength();
  while (fRun < len) {
    char c = fLine[fRun];
    if (c == '\\' && fRun + 1 < len && (fLine[fRun + 1] == '\'' || fLine[fRun + 1] == '\\')) {
      fRun += 2;
      continue;
    }
    ++fRun;
    if (c == '\'') return;
  }
}

void TCppHighlighter::DirectiveProc() {
  // A directive only where the "#" is the first character of the line that is neither a
  // blank nor a control character.
  for (int p = 0; p < fRun; ++p) {
    if (static_cast<unsigned char>(fLine[p]) > 32) {
      fTokenID = Unknown;
      ++fRun;
      return;
    }
  }
  fTokenID = Directive;
  ++fRun;
  ScanDirectiveBody();
}

// The rest of a preprocessor line: up to "//" (state InCode) or "/*" (InDirectiveComment),
// else to the end of the line, where a final backslash continues it.
void TCppHighlighter::ScanDirectiveBody() {
  const char* data = fLine.data();
  const char* from = data + fRun;
  const char* end = data + fLine.size();
  while (from < end) {
    const char* slash = static_cast<const char*>(std::memchr(from, '/', end - from));
    if (!slash) break;
    if (slash + 1 < end && (slash[1] == '/' || slash[1] == '*')) {
      fRun = static_cast<int>(slash - data);
      fState = slash[1] == '/' ? InCode : InDirectiveComment;
      return;
    }
    from = slash + 1;
  }
  int len = LineLength();
  if (len > fRun && fLine[len - 1] == '\\') fState = InMultiLineDirective;
  fRun = len;
}

void TCppHighlighter::DirectiveEndProc() {
  if (AtEnd(fRun)) {
    fTokenID = Null;
    return;
  }
  fTokenID = Directive;
  fState = InCode;
  ScanDirectiveBody();
}

void TCppHighlighter::BlockCommentProc() {
  if (AtEnd(fRun)) {
    fTokenID = Null;
    return;
  }
  fTokenID = Comment;
  int len = LineLength();
  int close = FindCommentEnd(fRun);
  if (close < 0) {
    fRun = len;
    return;
  }
  fRun = close + 2;
  switch (fState) {
    case InAsmComment:
      fState = InAsm;
      break;
    case InAsmBlockComment:
      fState = InAsmBlock;
      break;
    case InDirectiveComment:
      fState = fRun < len ? InMultiLineDirective : InCode;
      break;
    default:
      fState = InCode;
      break;
  }
}

// The position of the first "*/" at or after `from`, or -1.
int TCppHighlighter::FindCommentEnd(int from) const {
  const char* data = fLine.data();
  const char* p = data + from;
  const char* end = data + fLine.size();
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
