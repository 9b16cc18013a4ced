/*
 * Scans JavaScript one token per NextToken call, sending the byte at run_ through procTable_ to a
 * routine that sets tokenID_ and moves run_ past the token. A block comment is the exception:
 * SlashProc records it in state_, and while that holds, NextToken continues the comment without
 * looking at the table. Words are sorted by the keyword table, which the constructor loads from
 * three lists, so reserved words, browser object names and event handlers get separate kinds.
 * TokenAttribute maps the resulting kind to a style, and CreateJS returns a highlighter with its
 * own colours.
 */
#include "highlight/languages/HighlighterJScript.h"

#include <array>

#include "highlight/languages/Languages.h"

namespace quill {

namespace {

// Case matters in all three lists ("null" is reserved, "Null" is not); no word is in two.
// Reserved words.
constexpr const char* kKeyWords[] = {
    "abstract",  "boolean",    "break",        "byte",        "callee",     "case",     "catch",
    "char",      "class",      "const",        "constructor", "continue",   "debugger", "default",
    "delete",    "do",         "double",       "else",        "enum",       "export",   "extends",
    "false",     "final",      "finally",      "float",       "for",        "function", "goto",
    "if",        "implements", "import",       "in",          "instanceof", "int",      "interface",
    "long",      "NaN",        "native",       "new",         "null",       "package",  "private",
    "protected", "prototype",  "public",       "return",      "short",      "start",    "static",
    "super",     "switch",     "synchronized", "this",        "throw",      "throws",   "transient",
    "true",      "try",        "typeof",       "var",         "void",       "while",    "with",
};

// Predefined objects, properties, methods and constants of the browser object model.
// clang-format off
constexpr const char* kNonReservedKeyWords[] = {
    "abs", "acos", "action", "alert", "align", "alinkColor", "All", "all", "Anchor", "anchor",
    "anchors", "appCodeName", "Applet", "applets", "appName", "appVersion", "Area", "Arguments",
    "arguments", "Array", "asin", "atan", "atan2", "back", "background", "bgColor", "big", "blink",
    "blur", "body", "bold", "Boolean", "border", "bottom", "Button", "call", "caller",
    "captureEvents", "ceil", "charAt", "charCodeAt", "Checkbox", "checked", "clear",
    "clearInterval", "clearTimeout", "click", "close", "closed", "color", "complete", "concat",
    "confirm", "cookie", "cos", "current", "Date", "defaultChecked", "defaultSelected",
    "defaultStatus", "defaultValue", "description", "display", "document", "domain", "E",
    "elements", "Embed", "embeds", "enabledPlugin", "encoding", "escape", "eval", "event", "exp",
    "fgColor", "filename", "FileUpload", "find", "fixed", "Float", "floor", "focus", "fontcolor",
    "fontsize", "Form", "form", "forms", "forward", "Frame", "frames", "fromCharCode", "Function",
    "getDate", "getDay", "getElementById", "getFullYear", "getHours", "getMilliseconds",
    "getMinutes", "getMonth", "getSeconds", "getTime", "getTimezoneOffset", "getUTCDate",
    "getUTCDay", "getUTCFullYear", "getUTCHours", "getUTCMilliseconds", "getUTCMinutes",
    "getUTCMonth", "getUTCSeconds", "getYear", "Global", "go", "handleEvent", "hash", "height",
    "Hidden", "History", "history", "home", "host", "hostname", "href", "hspace", "Image", "images",
    "index", "indexOf", "Infinity", "innerHeight", "innerWidth", "input", "isFinite", "isNaN",
    "italics", "java", "javaEnabled", "join", "lastIndexOf", "lastModified", "Layer", "layers",
    "left", "length", "Link", "link", "linkColor", "links", "LN10", "LN2", "Location", "location",
    "locationbar", "log", "LOG10E", "LOG2E", "logon", "lowsrc", "match", "Math", "max", "MAX_VALUE",
    "menubar", "method", "MimeType", "mimeTypes", "min", "MIN_VALUE", "moveBy", "moveTo", "name",
    "Navigator", "navigator", "NEGATIVE_INFINITY", "netscape", "next", "Null", "Number", "Object",
    "open", "opener", "Option", "options", "outerHeight", "outerWidth", "Packages", "pageX",
    "pageXOffset", "pageY", "pageYOffset", "parent", "parse", "parseFloat", "parseInt", "Password",
    "pathname", "personalbar", "PI", "platform", "Plugin", "plugins", "port", "POSITIVE_INFINITY",
    "pow", "previous", "print", "prompt", "protocol", "Radio", "random", "referrer", "refresh",
    "RegExp", "releaseEvents", "reload", "replace", "Reset", "reset", "resizeBy", "resizeTo",
    "reverse", "right", "round", "routeEvent", "screen", "scroll", "scrollbars", "scrollBy",
    "scrollTo", "search", "Select", "select", "selected", "selectedIndex", "self", "setDate",
    "setFullYear", "setHours", "setInterval", "setMilliseconds", "setMinutes", "setMonth",
    "setSeconds", "setTime", "setTimeout", "setUTCDate", "setUTCFullYear", "setUTCHours",
    "setUTCMilliseconds", "setUTCMinutes", "setUTCMonth", "setUTCSeconds", "setYear", "sin",
    "slice", "small", "sort", "split", "sqrt", "SQRT1_2", "SQRT2", "src", "status", "statusbar",
    "stop", "strike", "String", "style", "sub", "Submit", "submit", "substr", "substring",
    "suffixes", "sup", "tags", "taint", "taintEnabled", "tan", "target", "Text", "text", "Textarea",
    "title", "toGMTString", "toLocaleString", "toLowerCase", "toolbar", "top", "toSource",
    "toString", "toUpperCase", "toUTCString", "type", "Undefined", "undefined", "unescape",
    "untaint", "unwatch", "URL", "userAgent", "UTC", "value", "valueOf", "visibility", "vlinkColor",
    "vspace", "watch", "width", "Window", "window", "write", "writeln", "zIndex",
};
// clang-format on

// Event-handler names.
constexpr const char* kEventWords[] = {
    "onAbort",     "onBlur",     "onChange", "onClick",  "onDblClick",  "onError",     "onFocus",
    "onKeyDown",   "onKeyPress", "onKeyUp",  "onLoad",   "onMouseDown", "onMouseMove", "onMouseOut",
    "onMouseOver", "onMouseUp",  "onReset",  "onSelect", "onSubmit",    "onUnload",
};

const TLetterTables gTables = CaseBlindWordTables();

// Built from gTables, so it must stay below it: objects in one source file are initialised in the
// order of their definitions, and the other order would read tables not yet filled.
const TWordValues gWordValues = WordValues(gTables);

// Indexed directly by token kind in TokenKindName, so the order must follow the kind values; a new
// kind needs its name at the matching position.
constexpr std::string_view kKindNames[] = {"Comment", "Identifier",     "Key",    "Null",
                                           "Number",  "Space",          "String", "Symbol",
                                           "Unknown", "NonReservedKey", "Event"};

bool IsDigit(unsigned char c) {
  return c >= '0' && c <= '9';
}
bool IsHexDigit(unsigned char c) {
  return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// The value itself is unimportant: the initialiser runs the registration during static
// initialisation, before any highlighter has to be looked up by this name.
const bool gRegistered = RegisterLanguage<TJScriptHighlighter>("TJScriptHighlighter");

}  // namespace

const TLetterTables& TJScriptHighlighter::Tables() {
  return gTables;
}

const TWordValues& TJScriptHighlighter::WordSums() {
  return gWordValues;
}

// This and the next two functions return views of the constant arrays, which last as long as the
// program; nothing is copied.
std::span<const char* const> TJScriptHighlighter::KeyWords() {
  return kKeyWords;
}
std::span<const char* const> TJScriptHighlighter::NonReservedKeyWords() {
  return kNonReservedKeyWords;
}
std::span<const char* const> TJScriptHighlighter::EventWords() {
  return kEventWords;
}

TJScriptHighlighter::TJScriptHighlighter() {
  (void)gRegistered;
  // Only the two styles special to this language are added here, and both must exist before the
  // binding call below.
  nonReservedKeyAttri_ = AddAttribute("Non-reserved keyword");
  eventAttri_ = AddAttribute("Event");
  BindWithRoles();

  // Each list carries the kind its words will get: "while" becomes Key, "alert" NonReservedKey and
  // "onClick" Event. All words have to be in before Finish closes the table.
  AddKeywords(kKeyWords, Key);
  AddKeywords(kNonReservedKeyWords, NonReservedKey);
  AddKeywords(kEventWords, Event);
  keywords_.Finish();

  // This fallback must come first, since the calls below overwrite its entries one by one. What
  // they leave over includes "$", so a "$" does not start a word here.
  DispatchLineChars(&TJScriptHighlighter::UnknownProc);  // # $ @ \ ^ ` 127..255
  Dispatch("\"'", &TJScriptHighlighter::StringProc);
  Dispatch("/", &TJScriptHighlighter::SlashProc);
  Dispatch("&", &TJScriptHighlighter::AndProc);
  Dispatch("|", &TJScriptHighlighter::OrProc);
  Dispatch("+", &TJScriptHighlighter::PlusProc);
  Dispatch("-", &TJScriptHighlighter::MinusProc);
  Dispatch("*%", &TJScriptHighlighter::SymbolEqualProc);
  Dispatch(".", &TJScriptHighlighter::PointProc);
  Dispatch("!(),:;<=>?[]{}~", &TJScriptHighlighter::SingleSymbolProc);
  DispatchIf([](int c) { return c >= '0' && c <= '9'; }, &TJScriptHighlighter::NumberProc);
  DispatchIf([](int c) { return (c >= 'A' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z'); },
             &TJScriptHighlighter::IdentProc);
  SetDefaultFilter("Javascript Files (*.js)|*.js");
}

std::string_view TJScriptHighlighter::TokenKindName(int kind) const {
  return kind >= 0 && kind < static_cast<int>(std::size(kKindNames)) ? kKindNames[kind] : "?";
}

THighlighterAttributes* TJScriptHighlighter::TokenAttribute() const {
  switch (tokenID_) {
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
      return symbolAttri_;
    case NonReservedKey:
      return nonReservedKeyAttri_;
    case Event:
      return eventAttri_;
    default:
      return nullptr;  // the line end, and unknown characters in the editor's own colours
  }
}

void TJScriptHighlighter::NextToken() {
  tokenPos_ = run_;
  // The state may come from an earlier line. Inside a comment the table must not be used, or
  // quotes and words in the comment text would be taken as code.
  if (state_ == InComment)
    CommentContinue(Comment);
  else
    DispatchCode();
}

// Words and blanks are most tokens: calling their routines directly lets them be inlined and
// keeps the branch predictable; the table serves every other character.
inline void TJScriptHighlighter::DispatchCode() {
  RunProc<&TJScriptHighlighter::IdentProc, &TJScriptHighlighter::SingleSymbolProc,
          &TJScriptHighlighter::SpaceProc>(procTable_[RunChar()]);
}

// ---- character dispatch ------------------------------------------------------------------

// Decimal digits and dots, or "0x" and hexadecimal digits; no exponents and no suffixes, so
// "1e5" is a number and a word. ".." ends a number.
void TJScriptHighlighter::NumberProc() {
  tokenID_ = Number;
  const int start = run_;
  ++run_;
  bool hex = false;
  for (;;) {
    unsigned char c = CharAt(run_);
    if (IsDigit(c)) {
      ++run_;
    } else if (c == '.') {
      // In "1..5" the number is just "1"; PointProc then takes the two dots singly. CharAt(run_ +
      // 1) reads the terminator at the furthest, because the byte at run_ is known to be a dot.
      if (CharAt(run_ + 1) == '.') return;
      // Dots are not counted, so "1.2.3" is one number and "1." keeps its dot. A leading dot never
      // gets here: ".5" is a symbol and a number.
      ++run_;
    } else if ((c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')) {
      // Without the "0x" prefix a letter ends the number, so "12ab" gives "12" and leaves "ab" to
      // be scanned as a word.
      if (!hex) return;
      ++run_;
    } else if (c == 'X' || c == 'x') {
      // The "x" counts only as the second character, after a "0" and before a hexadecimal digit.
      // "0x1F" is one token of four characters; "10x5" stops after "10", and "0xg" after "0".
      if (run_ != start + 1 || line_[start] != '0' || !IsHexDigit(CharAt(run_ + 1))) return;
      hex = true;
      ++run_;
    } else {
      return;
    }
  }
}

// Either quote opens a string, and three of them are taken as one.
void TJScriptHighlighter::StringProc() {
  // The quote under run_ is passed on as the delimiter, which lets one routine serve both kinds of
  // string.
  EscapedLiteral(RunChar(), true);
}

// The character after the slash decides between a block comment, a line comment, "/=" and a lone
// slash. At the end of the line it is the terminator, which falls to the last case.
void TJScriptHighlighter::SlashProc() {
  ++run_;
  unsigned char next = CharAt(run_);
  if (next == '*') {
    // The search for "*/" starts after "/*", so "/*/" stays open.
    tokenID_ = Comment;
    // Set before the body is scanned, because the scan may find the end of the comment on this
    // line. Set afterwards, it would reopen a comment already closed, and the code behind it would
    // be coloured as comment.
    state_ = InComment;
    ++run_;
    ScanCommentBody();
  } else if (next == '/') {
    LineCommentFrom(1);
  } else if (next == '=') {
    tokenID_ = Symbol;
    ++run_;
  } else {
    // Only the slash is taken and the next character is left for the following call. Regular
    // expressions have no rule of their own: "/ab/" is a symbol, a word and a symbol.
    tokenID_ = Symbol;
  }
}

void TJScriptHighlighter::MinusProc() {
  // The string lists the characters that may join the minus as a second one, giving "--", "-=" and
  // "->".
  SymbolWithSecond("-=>");
}
// "..." is one token; a single or a double dot is one token per dot.
void TJScriptHighlighter::PointProc() {
  tokenID_ = Symbol;
  ++run_;
  // run_ is already past the first dot, so two more make the token three long; "...." gives "..."
  // and then ".". The second test runs only if the first finds a dot, which keeps the read within
  // the line and its terminator.
  if (CharAt(run_) == '.' && CharAt(run_ + 1) == '.') run_ += 2;
}

// ---- the main window's JavaScript highlighter --------------------------------------------

std::unique_ptr<TCustomHighlighter> CreateJS() {
  // Starts from the constructor's styles and changes only those named below; numbers, strings and
  // the non-reserved words keep theirs, so "alert" does not take on the bold maroon of plain
  // identifiers.
  auto h = std::make_unique<TJScriptHighlighter>();
  h->CommentAttri()->SetForeground(clGray);
  h->IdentifierAttri()->SetForeground(clMaroon);
  h->IdentifierAttri()->SetStyle(fsBold);
  h->KeyAttri()->SetForeground(clRed);
  h->EventAttri()->SetForeground(clBlue);
  h->SymbolAttri()->SetForeground(clNavy);
  h->SetDefaultFilter("Javascript Files (*.js)|*.js");
  return h;
}

}  // namespace quill
