/*
 * Splits a line of Perl source into tokens and gives them a kind and a display attribute. The
 * constructor loads the word lists into one hash table and assigns a scanning routine to the
 * characters a line can hold; NextToken then picks the routine by the character at run_. That
 * routine sets tokenID_ and moves run_ past the token, and TokenAttribute later turns tokenID_
 * into an attribute. Words are found by a sum of character codes, so the table and the line scan
 * must count the same characters, which is why both hash functions read gTables.WordChars.
 * CreatePERL builds a ready-coloured instance.
 */
#include "highlight/languages/HighlighterPerl.h"

#include "highlight/languages/Languages.h"

namespace quill {

namespace {

using P = TPerlHighlighter;

// Quote-like words such as "m", "q", "qq" and "tr" are plain entries: only the word itself becomes
// a Key, and no routine here treats the delimited text after it specially.
constexpr const char* kKeys[] = {
    "abs",
    "accept",
    "alarm",
    "atan2",
    "bind",
    "binmode",
    "bless",
    "caller",
    "chdir",
    "chmod",
    "chomp",
    "chop",
    "chown",
    "chr",
    "chroot",
    "close",
    "closedir",
    "connect",
    "cos",
    "crypt",
    "dbmclose",
    "dbmopen",
    "defined",
    "delete",
    "die",
    "do",
    "dump",
    "each",
    "else",
    "elsif",
    "endgrent",
    "endhostent",
    "endnetent",
    "endprotoent",
    "endpwent",
    "endservent",
    "eof",
    "eval",
    "exec",
    "exists",
    "exit",
    "exp",
    "fcntl",
    "fileno",
    "flock",
    "for",
    "foreach",
    "fork",
    "format",
    "formline",
    "getc",
    "getgrent",
    "getgrgid",
    "getgrnam",
    "gethostbyaddr",
    "gethostbyname",
    "gethostent",
    "getlogin",
    "getnetbyaddr",
    "getnetbyname",
    "getnetent",
    "getpeername",
    "getpgrp",
    "getppid",
    "getpriority",
    "getprotobyname",
    "getprotobynumber",
    "getprotoent",
    "getpwent",
    "getpwnam",
    "getpwuid",
    "getservbyname",
    "getservbyport",
    "getservent",
    "getsockname",
    "getsockopt",
    "glob",
    "gmtime",
    "goto",
    "grep",
    "hex",
    "if",
    "import",
    "index",
    "int",
    "ioctl",
    "join",
    "keys",
    "kill",
    "last",
    "lc",
    "lcfirst",
    "length",
    "link",
    "listen",
    "local",
    "localtime",
    "log",
    "lstat",
    "m",
    "map",
    "mkdir",
    "msgctl",
    "msgget",
    "msgrcv",
    "msgsnd",
    "my",
    "next",
    "no",
    "oct",
    "open",
    "opendir",
    "ord",
    "pack",
    "package",
    "pipe",
    "pop",
    "pos",
    "print",
    "push",
    "q",
    "qq",
    "quotemeta",
    "qw",
    "qx",
    "rand",
    "read",
    "readdir",
    "readlink",
    "recv",
    "redo",
    "ref",
    "rename",
    "require",
    "reset",
    "return",
    "reverse",
    "rewinddir",
    "rindex",
    "rmdir",
    "scalar",
    "seek",
    "seekdir",
    "select",
    "semctl",
    "semget",
    "semop",
    "send",
    "setgrent",
    "sethostent",
    "setnetent",
    "setpgrp",
    "setpriority",
    "setprotoent",
    "setpwent",
    "setservent",
    "setsockopt",
    "shift",
    "shmctl",
    "shmget",
    "shmread",
    "shmwrite",
    "shutdown",
    "sin",
    "sleep",
    "socket",
    "socketpair",
    "sort",
    "splice",
    "split",
    "sprintf",
    "sqrt",
    "srand",
    "stat",
    "study",
    "sub",
    "substr",
    "symlink",
    "syscall",
    "sysread",
    "system",
    "syswrite",
    "tell",
    "telldir",
    "tie",
    "time",
    "times",
    "tr",
    "truncate",
    "uc",
    "ucfirst",
    "umask",
    "undef",
    "unless",
    "unlink",
    "unpack",
    "unshift",
    "untie",
    "use",
    "utime",
    "values",
    "vec",
    "wait",
    "waitpid",
    "wantarray",
    "warn",
    "while",
    "write",
};

constexpr const char* kOperators[] = {
    "and", "cmp", "eq", "ge", "gt", "le", "lt", "ne", "not", "or", "xor",
};

constexpr const char* kPragmas[] = {
    "constant", "diagnostics", "integer", "less", "locale", "sigtrap", "strict", "subs", "vars",
};

// A word is looked up together with its leading "$", "@" or "%", so "$ARGV" and "@ARGV" need an
// entry each. Punctuation variables such as "$_" need none, because WordProc recognises them
// before it consults the table.
constexpr const char* kVariables[] = {
    "$ACCUMULATOR",
    "$ARG",
    "$ARGV",
    "@ARGV",
    "$BASETIME",
    "$CHILD_ERROR",
    "$DEBUGGING",
    "$EFFECTIVE_GROUP_ID",
    "$EFFECTIVE_USER_ID",
    "$EGID",
    "$ENV",
    "$ERRNO",
    "$EUID",
    "$EVAL_ERROR",
    "$EXECUTABLE_NAME",
    "$FORMAT_FORMFEED",
    "$FORMAT_LINE_BREAK_CHARACTERS",
    "$FORMAT_LINES_LEFT",
    "$FORMAT_LINES_PER_PAGE",
    "$FORMAT_NAME",
    "$FORMAT_PAGE_NUMBER",
    "$FORMAT_TOP_NAME",
    "$GID",
    "%INC",
    "@INC",
    "$INPLACE_EDIT",
    "$INPUT_LINE_NUMBER",
    "$INPUT_RECORD_SEPARATOR",
    "$LAST_PAREN_MATCH",
    "$LIST_SEPARATOR",
    "$MATCH",
    "$MULTILINE_MATCHING",
    "$NR",
    "$OFMT",
    "$ORS",
    "$OS_ERROR",
    "$OUTPUT_AUTOFLUSH",
    "$OUTPUT_FIELD_SEPARATOR",
    "$PERL_VERSION",
    "$PERLDB",
    "$PID",
    "$POSTMATCH",
    "$PREMATCH",
    "$PROCESS_ID",
    "$PROGRAM_NAME",
    "$REAL_GROUP_ID",
    "$REAL_USER_ID",
    "$RS",
    "$SIG",
    "$SUBSCRIPT_SEPARATOR",
    "$SUBSEP",
    "$SYSTEM_FD_MAX",
    "$UID",
    "$WARNING",
};

// Pairs a token kind with its words. The constructor stores that kind with the word, and
// KeywordKind returns it unchanged as the token kind. Taking the counts from std::size lets a list
// grow without a second edit.
constexpr P::KeywordList kLists[] = {
    {P::Key, kKeys, static_cast<int>(std::size(kKeys))},
    {P::Operator, kOperators, static_cast<int>(std::size(kOperators))},
    {P::Pragma, kPragmas, static_cast<int>(std::size(kPragmas))},
    {P::Variable, kVariables, static_cast<int>(std::size(kVariables))},
};

// Indexed directly by token kind in TokenKindName, so the order here must follow the kind
// ordinals; a new kind needs its name at the matching place.
constexpr std::string_view kKindNames[] = {
    "Comment", "Identifier", "Key",    "Null",   "Number",  "Operator",
    "Pragma",  "Space",      "String", "Symbol", "Unknown", "Variable",
};

// The character classes of the scanner, filled once when this source is initialised.
struct TPerlTables {
  // "$", "%", "@", digits, letters and "_": what a word (and its hash) takes.
  std::array<bool, 256> WordChars{};
  // Digits, ".", "-", "_", hexadecimal letters and "x"/"X": what continues a number.
  std::array<bool, 256> NumberChars{};
  // The characters after "$" that make a two-character punctuation variable ("$_", "$0").
  std::array<bool, 256> PunctuationVariable{};
  // The characters after "$^" that make a three-character control variable ("$^W").
  std::array<bool, 256> ControlVariable{};
  // Blanks and control characters that a space run takes (not LF, CR or NUL).
  // NUL, LF and CR: where a comment or string stops (a NUL only at the line's end).
  std::array<bool, 256> LineBreak{};
};

TPerlTables MakeTables() {
  TPerlTables t;
  for (int c = 0; c < 256; ++c) {
    bool digit = c >= '0' && c <= '9';
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    // The three sigils belong to a word, so "$count" is one token with one hash. Changing this set
    // changes both the stored hashes and the lengths WordProc advances by.
    t.WordChars[c] = digit || letter || c == '_' || c == '$' || c == '%' || c == '@';
    // "." and "-" are admitted here only as candidates: NumberProc still stops at them when they
    // belong to a range or a subtraction.
    t.NumberChars[c] = digit || c == '.' || c == '-' || c == '_' || (c >= 'A' && c <= 'F') ||
                       (c >= 'a' && c <= 'f') || c == 'X' || c == 'x';
    // The ranges run from "!" to "+" and from "-" to "@", leaving out the comma (44). Letters are
    // absent so that "$name" goes on to the word lookup, and "^" is absent so that WordProc can
    // test for the longer "$^W" form.
    t.PunctuationVariable[c] = (c >= 33 && c <= 43) || (c >= 45 && c <= 64) || c == '[' ||
                               c == '\\' || c == ']' || c == '_' || c == '`' || c == '|' ||
                               c == '~';
    t.LineBreak[c] = c == 0 || c == 10 || c == 13;
  }
  for (unsigned char c : std::string_view("ADFILPTWX")) t.ControlVariable[c] = true;
  return t;
}

// Defined ahead of gRegistered, so within this source the tables are filled before the language is
// registered.
const TPerlTables gTables = MakeTables();

bool IsLetter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

const TCharSet& PerlIdentifierChars() {
  static const TCharSet set = Latin1WordChars("$%@_");
  return set;
}

// The registration is a side effect of initialising this constant. The constructor mentions the
// constant only to count it as used.
const bool gRegistered = RegisterLanguage<TPerlHighlighter>("TPerlHighlighter");

}  // namespace

// Hands out the same static lists the constructor loads. The array lives as long as the program,
// so the caller must not free it.
const TPerlHighlighter::KeywordList* TPerlHighlighter::KeywordLists(int& listCount) {
  listCount = static_cast<int>(std::size(kLists));
  return kLists;
}

// Stops at the limit or at the first character that is not part of a word, and reports in
// comparedLength how many characters were summed. Different words can share a sum: "my" is 109 +
// 121 = 230 and "tr" is 116 + 114 = 230, so a hash alone never identifies a keyword and the text
// must be compared too.
int32_t TPerlHighlighter::KeywordHash(const char* word, int limit, int& comparedLength) {
  // Every character counts with its own code. A 64-bit sum cannot overflow for any line
  // length; past the last slot the word cannot be a keyword.
  const unsigned char* p = reinterpret_cast<const unsigned char*>(word);
  int64_t hash = 0;
  int i = 0;
  while (i < limit && gTables.WordChars[p[i]]) hash += p[i++];
  comparedLength = i;
  return hash < kSlotCount ? static_cast<int32_t>(hash) : kSlotCount;
}

// The same walk over a line, which ends in a NUL byte that no word takes: no length bound is
// needed on the way.
int32_t TPerlHighlighter::LineWordHash(const char* word, int& comparedLength) {
  // Must yield the same sum as KeywordHash for the same word. If the two drifted apart, words
  // stored by the constructor would no longer be found while scanning.
  const unsigned char* p = reinterpret_cast<const unsigned char*>(word);
  int64_t hash = 0;
  const unsigned char* q = p;
  while (gTables.WordChars[*q]) hash += *q++;
  comparedLength = static_cast<int>(q - p);
  return hash < kSlotCount ? static_cast<int32_t>(hash) : kSlotCount;
}

TPerlHighlighter::TPerlHighlighter() : keywords_(kSlotCount, Identifier) {
  (void)gRegistered;
  commentAttri_ = AddAttribute("Comment");
  commentAttri_->SetStyle(fsItalic);
  identifierAttri_ = AddAttribute("Identifier");
  invalidAttri_ = AddAttribute("Illegal char");
  keyAttri_ = AddAttribute("Reserved word");
  keyAttri_->SetStyle(fsBold);
  numberAttri_ = AddAttribute("Number");
  operatorAttri_ = AddAttribute("Operator");
  pragmaAttri_ = AddAttribute("Pragma");
  pragmaAttri_->SetStyle(fsBold);
  spaceAttri_ = AddAttribute("Space");
  spaceAttri_->SetForeground(clWindow);
  stringAttri_ = AddAttribute("String");
  symbolAttri_ = AddAttribute("Symbol");
  variableAttri_ = AddAttribute("Variable");
  variableAttri_->SetStyle(fsBold);
  BindAttributes();
  SetAttributeRoles({.comment = commentAttri_,
                     .identifier = identifierAttri_,
                     .keyword = keyAttri_,
                     .string = stringAttri_,
                     .whitespace = spaceAttri_,
                     .symbol = symbolAttri_});

  // The four lists share one table, so a single lookup both finds a word and tells its kind. The
  // hash includes the sigil: "$ARGV" sums to 340 and "@ARGV" to 368.
  for (const KeywordList& list : kLists) {
    for (int i = 0; i < list.count; ++i) {
      std::string_view w(list.words[i]);
      int len = 0;
      int32_t h = KeywordHash(w.data(), static_cast<int>(w.size()), len);
      keywords_.Add(h, w, list.kind);
    }
  }
  keywords_.Finish();

  // This default has to come first: the calls below replace it for the characters they name, and
  // the ones noted here are what remains.
  DispatchLineChars(&P::UnknownProc);  // backquote, 127..255
  Dispatch("\"", &P::StringInterpProc);
  Dispatch("'", &P::StringLiteralProc);
  Dispatch("#", &P::CommentProc);
  Dispatch("!", &P::NotProc);
  Dispatch("&", &P::AndProc);
  Dispatch("*", &P::StarProc);
  Dispatch("+", &P::PlusProc);
  Dispatch("-", &P::MinusProc);
  Dispatch("/", &P::SlashProc);
  Dispatch(":", &P::ColonProc);
  Dispatch("<", &P::LowerProc);
  Dispatch("=", &P::EqualProc);
  Dispatch(">", &P::GreaterProc);
  Dispatch("^", &P::XorProc);
  Dispatch("|", &P::OrProc);
  Dispatch("(),;?[\\]{}~", &P::SingleSymbolProc);
  // The point shares the digits' routine because ".5" is a number; NumberProc itself sorts out the
  // operators that begin with a point.
  DispatchIf([](int c) { return (c >= '0' && c <= '9') || c == '.'; }, &P::NumberProc);
  // "%" and "x" also arrive here although they can be operators; WordProc decides that from the
  // character that follows.
  DispatchIf(
      [](int c) {
        return IsLetter(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '%' ||
               c == '@';
      },
      &P::WordProc);
  SetDefaultFilter("Perl Files (*.pl,*.pm,*.cgi)|*.pl;*.pm;*.cgi");
}

const TCharSet& TPerlHighlighter::IdentifierChars() const {
  return PerlIdentifierChars();
}

std::string_view TPerlHighlighter::TokenKindName(int kind) const {
  // A kind outside the table yields "?" instead of reading past the array.
  return kind >= 0 && kind < static_cast<int>(std::size(kKindNames)) ? kKindNames[kind] : "?";
}

bool TPerlHighlighter::IsLanguageKeyword(std::string_view word) const {
  int len = 0;
  int32_t h = KeywordHash(word.data(), static_cast<int>(word.size()), len);
  // The hash stops at the first character no word takes, so a shorter length means the text is not
  // a single word. For "use strict" it stops after 3 of 10 characters; without this test the
  // leading "use" would be accepted.
  if (len != static_cast<int>(word.size())) return false;
  return keywords_.Find(h, word.data(), len, TKeywordCompare::Exact, nullptr) != nullptr;
}

THighlighterAttributes* TPerlHighlighter::TokenAttribute() const {
  switch (tokenID_) {
    case Comment:
      return commentAttri_;
    case Identifier:
      return identifierAttri_;
    case Key:
      return keyAttri_;
    case Number:
      return numberAttri_;
    case Operator:
      return operatorAttri_;
    case Pragma:
      return pragmaAttri_;
    case Space:
      return spaceAttri_;
    case String:
      return stringAttri_;
    case Symbol:
      return symbolAttri_;
    case Unknown:
      return invalidAttri_;
    case Variable:
      return variableAttri_;
    default:
      // The Null kind has no attribute, so a caller must be ready for a null pointer.
      return nullptr;
  }
}

void TPerlHighlighter::NextToken() {
  // Remembers where the token starts. The chosen routine moves run_ to its end, so afterwards the
  // token spans from tokenPos_ up to, but not including, run_.
  tokenPos_ = run_;
  // The most frequent routines are called directly, so that they are inlined here.
  RunProc<&P::WordProc, &P::SpaceProc>(procTable_[CharAt(run_)]);
}

// Besides returning the kind, leaves the word's length in stringLen_, which WordProc needs to
// advance. A word in none of the lists, "$count" for instance, is an Identifier.
int TPerlHighlighter::KeywordKind(int wordStart) {
  int32_t h = LineWordHash(line_.data() + wordStart, stringLen_);
  const TKeywordEntry* e =
      keywords_.Find(h, line_.data() + wordStart, stringLen_, TKeywordCompare::Exact, nullptr);
  return e ? e->kind : Identifier;
}

// ---- character dispatch ------------------------------------------------------------------

void TPerlHighlighter::SymbolWithSecond(std::string_view seconds) {
  tokenID_ = Symbol;
  ++run_;
  unsigned char c = CharAt(run_);
  if (c != 0 && seconds.find(static_cast<char>(c)) != std::string_view::npos) ++run_;
}

// The two tests are independent, which covers four forms. For "&&=" both succeed and three
// characters are taken; for "&=" only the second does; for a lone "&" neither does.
void TPerlHighlighter::DoubledSymbol() {
  tokenID_ = Symbol;
  const char first = line_[run_];
  ++run_;
  if (CharAt(run_) == static_cast<unsigned char>(first)) ++run_;
  if (CharAt(run_) == '=') ++run_;
}

void TPerlHighlighter::NotProc() {
  SymbolWithSecond("=~");  // != !~
}
void TPerlHighlighter::AndProc() {
  DoubledSymbol();  // &&= && &= &
}
void TPerlHighlighter::StarProc() {
  DoubledSymbol();  // **= ** *= *
}
void TPerlHighlighter::PlusProc() {
  SymbolWithSecond("+=");
}
void TPerlHighlighter::MinusProc() {
  SymbolWithSecond("-=>");
}
void TPerlHighlighter::SlashProc() {
  SymbolWithSecond("=");
}
// A colon is not a word character, so "Foo::Bar" becomes a word, the symbol "::" and another word.
void TPerlHighlighter::ColonProc() {
  SymbolWithSecond(":");
}
void TPerlHighlighter::EqualProc() {
  SymbolWithSecond("=>~");
}
void TPerlHighlighter::XorProc() {
  SymbolWithSecond("=");
}
void TPerlHighlighter::OrProc() {
  DoubledSymbol();  // ||= || |= |
}
void TPerlHighlighter::GreaterProc() {
  DoubledSymbol();  // >>= >> >= >
}

// Cannot use DoubledSymbol because of "<=>": after "<=" a further ">" still belongs to the
// operator, while after "<<" only "=" does.
void TPerlHighlighter::LowerProc() {
  tokenID_ = Symbol;
  ++run_;
  unsigned char c = CharAt(run_);
  if (c == '<') {
    ++run_;
    if (CharAt(run_) == '=') ++run_;  // <<=
  } else if (c == '=') {
    ++run_;
    if (CharAt(run_) == '>') ++run_;  // <=>
  }
}

// Runs up to the line break but leaves the break itself to the next token. The "#" of "$#" does
// not get here, since WordProc takes both characters together.
void TPerlHighlighter::CommentProc() {
  tokenID_ = Comment;
  run_ = LineBreakFrom(run_ + 1);
}

void TPerlHighlighter::StringInterpProc() {
  tokenID_ = String;
  // A string that opens with three quotes is scanned from the third of them, so that """"
  // is one token.
  if (CharAt(run_ + 1) == '"' && CharAt(run_ + 2) == '"') run_ += 2;
  for (;;) {
    if (AtLineBreak(run_)) return;  // not closed on its line
    if (line_[run_] == '\\' && CharAt(run_ + 1) == '"') ++run_;
    ++run_;
    // Looked at only after a step forward, so the opening quote is not mistaken for the closing
    // one. For an empty string the step lands on the second quote, and the token is two characters
    // long.
    if (CharAt(run_) == '"') {
      ++run_;
      return;
    }
  }
}

void TPerlHighlighter::StringLiteralProc() {
  tokenID_ = String;
  ++run_;
  while (!AtLineBreak(run_)) {
    // The position advances inside the test, so the closing quote is part of the token. Without
    // one, the loop ends in front of the line break and the token is whatever was passed.
    if (line_[run_++] == '\'') return;
  }
}

// Tests the special forms first and falls back to the word lookup. The order matters: the lookup
// would take "$0" as an ordinary word, and it would read "$$" followed by letters as one long
// word.
void TPerlHighlighter::WordProc() {
  const unsigned char* p = At(run_);
  const unsigned char c = p[0];
  const unsigned char next = p[1];  // a word character is never the final NUL
  if (c == '$') {
    if (gTables.PunctuationVariable[next]) {
      tokenID_ = Variable;  // $_ $0 $$ $# $@ ...
      run_ += 2;
      return;
    }
    if (next == '^') {
      // "$^" with nothing after it on the line still counts as a variable, two characters long.
      if (AtLineBreak(run_ + 2)) {
        tokenID_ = Variable;
        run_ += 2;
        return;
      }
      // Any other character after "$^" falls through to the lookup, which takes just the "$", as
      // "^" is no word character; the "^" is then scanned as a separate symbol.
      if (gTables.ControlVariable[p[2]]) {
        tokenID_ = Variable;  // $^W
        run_ += 3;
        return;
      }
    }
  } else if (c == '%' || c == 'x') {
    // With nothing after it on the line, "%" cannot begin a name, so it is taken as an operator,
    // and a lone "x" likewise. This concerns only an "x" that starts the word: "max" enters with
    // "m" and "$x" with "$", so both go to the lookup whole.
    if (AtLineBreak(run_ + 1)) {
      tokenID_ = Symbol;
      ++run_;
      return;
    }
    if (next == '=') {
      tokenID_ = Symbol;  // %= x=
      run_ += 2;
      return;
    }
  }
  // Has to precede the advance below, because it sets stringLen_. The length is at least 1, since
  // the dispatch sends only word characters here, so the scan always moves on.
  tokenID_ = KeywordKind(run_);
  run_ += stringLen_;
}

void TPerlHighlighter::NumberProc() {
  // A leading point is first checked against the operators it can begin; ".5" matches none of them
  // and continues as a number.
  if (line_[run_] == '.') {
    const unsigned char next = CharAt(run_ + 1);
    if (next == '.') {
      tokenID_ = Symbol;  // .. ...
      run_ += 2;
      if (CharAt(run_) == '.') ++run_;
      return;
    }
    if (next == '=') {
      tokenID_ = Symbol;  // .=
      run_ += 2;
      return;
    }
    if (IsLetter(next) || next == '_') {
      tokenID_ = Symbol;  // concatenation before a bareword
      ++run_;
      return;
    }
  }
  tokenID_ = Number;
  // Starts one past the first character, which was already accepted, so looking back at p[-1]
  // stays inside the token.
  const unsigned char* p = At(run_ + 1);
  for (;;) {
    const unsigned char d = *p;
    if (!gTables.NumberChars[d]) break;                   // also the line's final NUL
    // In "1..10" the number ends after "1"; the next token is "..", and "10" follows as a number
    // of its own.
    if (d == '.' && p[1] == '.') break;                   // 1..10
    // A minus continues the number only right after an exponent letter: "1e-5" is one token, while
    // "10-5" gives "10", "-" and "5".
    if (d == '-' && p[-1] != 'e' && p[-1] != 'E') break;  // 10-5
    ++p;
  }
  run_ = PosOf(p);
}

// ---- the main window's Perl highlighter --------------------------------------------------

std::unique_ptr<TCustomHighlighter> CreatePERL() {
  auto h = std::make_unique<TPerlHighlighter>();
  h->CommentAttri()->SetForeground(clGray);
  h->IdentifierAttri()->SetForeground(clPurple);
  h->InvalidAttri()->SetForeground(clRed);
  h->KeyAttri()->SetForeground(clBlue);
  h->NumberAttri()->SetForeground(clGreen);
  h->OperatorAttri()->SetForeground(clNavy);
  h->PragmaAttri()->SetForeground(clMenuHighlight);
  h->SymbolAttri()->SetForeground(clMaroon);
  h->VariableAttri()->SetForeground(clTeal);
  h->SetDefaultFilter("Perl Files (*.pl,*.pm,*.cgi)|*.pl;*.pm;*.cgi");
  return h;
}

}  // namespace quill
