/*
 * Scans one line into XML tokens with a state machine, in which state_ says where the scan stands
 * and stays set from one line to the next. NextToken hands character data, comments, processing
 * instructions, CDATA and DOCTYPE to a routine of their own; in the remaining states the next byte
 * picks a routine from the dispatch table, and WordProc then goes by the state. Inside a tag the
 * states follow a cycle: element name, attribute name, equals sign with opening quote, value, and
 * attribute name again. A token may be empty, provided that its routine has changed the state.
 */
#include "highlight/languages/HighlighterXML.h"

#include <cstring>

#include "highlight/languages/Languages.h"
#include "highlight/languages/ScanRoutines.h"

namespace quill {

namespace {

// Characters of element and attribute names.
struct TNameTable {
  std::array<bool, 256> name{};
  // NUL is below 32 and so among the stops, which ends the text loop at the end of the line as
  // well as at a NUL inside it.
  std::array<bool, 256> textStop{};  // where character data ends: controls, "&" and "<"
};

TNameTable MakeNameTable() {
  TNameTable t;
  for (int c = 0; c < 256; ++c) {
    // The colon belongs to the name, so a prefixed name such as "xs:element" is one token. Bytes
    // from 128 up are in neither table: they end a name but run on as character data.
    t.name[c] = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                c == '-' || c == '.' || c == ':' || c == '_';
    t.textStop[c] = c < 32 || c == '&' || c == '<';
  }
  return t;
}

const TNameTable gNames = MakeNameTable();

// Followers of a space run: every control character except NUL, line breaks and the tab (a
// tab always starts a token of its own), and the blank.
bool IsSpaceFollower(unsigned char c) {
  return c != 0 && c != 9 && c != 10 && c != 13 && c <= 32;
}

using Blanks = TTableBlankRoutines<TXMLHighlighter, IsSpaceFollower>;

bool IsLineBreak(unsigned char c) {
  return c == 10 || c == 13;
}

// Serves IdentifierChars() only. The scan routines take names from gNames, so a change to this set
// does not alter the tokens.
const TCharSet& XmlIdentifierChars() {
  static const TCharSet set = Latin1WordChars("-._");
  return set;
}

// Indexed by TokenKindOrdinal, so the order here must match the enumerator values: entry 2 is
// AttributeName, entry 21 is DocType. A new kind needs its name at the same position.
constexpr std::string_view kKindNames[] = {"SingleQuotedValue",
                                           "SingleQuotedValueEntity",
                                           "AttributeName",
                                           "CData",
                                           "Comment",
                                           "ElementName",
                                           "TextEntity",
                                           "Equals",
                                           "Null",
                                           "ProcessingInstruction",
                                           "DoubleQuotedValue",
                                           "DoubleQuotedValueEntity",
                                           "Space",
                                           "Symbol",
                                           "Text",
                                           "NamespaceSingleQuotedValue",
                                           "NamespaceSingleQuotedValueEntity",
                                           "NamespaceAttributeName",
                                           "NamespaceEquals",
                                           "NamespaceDoubleQuotedValue",
                                           "NamespaceDoubleQuotedValueEntity",
                                           "DocType"};

const bool gRegistered = RegisterLanguage<TXMLHighlighter>("TXMLHighlighter");

}  // namespace

TXMLHighlighter::TXMLHighlighter() {
  (void)gRegistered;
  symbolAttri_ = AddAttribute("Symbol");
  symbolAttri_->SetForeground(clBlue);
  processingInstrAttri_ = AddAttribute("Processing Instruction");
  processingInstrAttri_->SetForeground(clBlue);
  docTypeAttri_ = AddAttribute("DOCTYPE Section");
  docTypeAttri_->SetForeground(clBlue);
  docTypeAttri_->SetStyle(fsItalic);
  commentAttri_ = AddAttribute("Comment");
  commentAttri_->SetForeground(clGray);
  commentAttri_->SetBackground(clSilver);
  commentAttri_->SetStyle(fsBold | fsItalic);
  elementAttri_ = AddAttribute("Element Name");
  elementAttri_->SetForeground(clMaroon);
  elementAttri_->SetStyle(fsBold);
  attributeAttri_ = AddAttribute("Attribute Name");
  attributeAttri_->SetForeground(clMaroon);
  namespaceAttributeAttri_ = AddAttribute("Namespace Attribute Name");
  namespaceAttributeAttri_->SetForeground(clRed);
  attributeValueAttri_ = AddAttribute("Attribute Value");
  attributeValueAttri_->SetForeground(clNavy);
  attributeValueAttri_->SetStyle(fsBold);
  namespaceAttributeValueAttri_ = AddAttribute("Namespace Attribute Value");
  namespaceAttributeValueAttri_->SetForeground(clRed);
  namespaceAttributeValueAttri_->SetStyle(fsBold);
  entityRefAttri_ = AddAttribute("Entity Reference");
  entityRefAttri_->SetForeground(clBlue);
  entityRefAttri_->SetStyle(fsBold);
  cdataAttri_ = AddAttribute("CDATA Section");
  cdataAttri_->SetForeground(clOlive);
  cdataAttri_->SetStyle(fsItalic);
  spaceAttri_ = AddAttribute("Whitespace");
  textAttri_ = AddAttribute("Text");
  textAttri_->SetForeground(clBlack);
  textAttri_->SetStyle(fsBold);
  BindAttributes();
  // XML has no keywords or identifiers of its own, so element names fill the keyword role and
  // attribute names the identifier role.
  SetAttributeRoles({.comment = commentAttri_,
                     .identifier = attributeAttri_,
                     .keyword = elementAttri_,
                     .whitespace = spaceAttri_,
                     .symbol = symbolAttri_});

  // The tests run from special to general: NUL, line feed and carriage return must be taken out
  // before the "c <= 32" test, which would otherwise give them the blank routine. What no test
  // claims, including "&", quotes, "=" and "/", stays with WordProc.
  for (int c = 0; c < 256; ++c) {
    Proc p = &Run<&TXMLHighlighter::WordProc>;
    if (c == 0)
      p = &Run<&TXMLHighlighter::NullProc>;
    else if (c == 10)
      p = &Blanks::LineFeed;
    else if (c == 13)
      p = &Blanks::CarriageReturn;
    else if (c <= 32)
      p = &Blanks::Blanks;
    else if (c == '<')
      p = &Run<&TXMLHighlighter::TagOpenProc>;
    else if (c == '>')
      p = &Run<&TXMLHighlighter::TagCloseProc>;
    procTable_[c] = p;
  }
  state_ = InText;
  SetDefaultFilter("XML Document (*.xml,*.xsd,*.xsl,*.xslt,*.dtd)|*.xml;*.xsd;*.xsl;*.xslt;*.dtd");
}

const TCharSet& TXMLHighlighter::IdentifierChars() const {
  return XmlIdentifierChars();
}

std::string_view TXMLHighlighter::TokenKindName(int kind) const {
  // A kind outside the table, negative or too large, gives "?" instead of reading past the array.
  return kind >= 0 && kind < static_cast<int>(std::size(kKindNames)) ? kKindNames[kind] : "?";
}

std::vector<std::string> TXMLHighlighter::PropertyNames() const {
  std::vector<std::string> names = TCustomHighlighter::PropertyNames();
  names.emplace_back("WantBracesParsed");
  return names;
}

std::string TXMLHighlighter::PropertyValue(std::string_view name) const {
  if (name == "WantBracesParsed") return wantBracesParsed_ ? "true" : "false";
  return TCustomHighlighter::PropertyValue(name);
}

std::string TXMLHighlighter::SetProperty(std::string_view name, std::string_view value) {
  if (name != "WantBracesParsed") return TCustomHighlighter::SetProperty(name, value);
  // Starts from the current value, and the setter runs only when parsing reports no error, so a
  // bad value leaves the setting as it was and its message goes back to the caller.
  bool want = wantBracesParsed_;
  std::string error = ParseBooleanProperty(name, value, want);
  if (error.empty()) SetWantBracesParsed(want);
  return error;
}

// Several kinds share one attribute: all five entity kinds look alike wherever they stand, and
// both kinds of equals sign show as symbols. Null has no attribute, so the result is a null
// pointer at the end of a line.
THighlighterAttributes* TXMLHighlighter::TokenAttribute() const {
  switch (tokenID_) {
    case SingleQuotedValue:
    case DoubleQuotedValue:
      return attributeValueAttri_;
    case SingleQuotedValueEntity:
    case DoubleQuotedValueEntity:
    case TextEntity:
    case NamespaceSingleQuotedValueEntity:
    case NamespaceDoubleQuotedValueEntity:
      return entityRefAttri_;
    case AttributeName:
      return attributeAttri_;
    case CData:
      return cdataAttri_;
    case Comment:
      return commentAttri_;
    case ElementName:
      return elementAttri_;
    case Equals:
    case NamespaceEquals:
    case Symbol:
      return symbolAttri_;
    case ProcessingInstruction:
      return processingInstrAttri_;
    case Space:
      return spaceAttri_;
    case Text:
      return textAttri_;
    case NamespaceSingleQuotedValue:
    case NamespaceDoubleQuotedValue:
      return namespaceAttributeValueAttri_;
    case NamespaceAttributeName:
      return namespaceAttributeAttri_;
    case DocType:
      return docTypeAttri_;
    default:
      return nullptr;
  }
}

// Each call yields one token, from tokenPos_ up to the new run_. The states listed here look at
// the text before the dispatch table does, because "<", ">" or blanks inside a comment or a
// section must not act as markup.
void TXMLHighlighter::NextToken() {
  tokenPos_ = run_;
  switch (state_) {
    case InText:
      TextProc();
      break;
    case InComment:
      CommentProc();
      break;
    case InProcessingInstruction:
      SectionProc(ProcessingInstruction, '?');
      break;
    case InCData:
      SectionProc(CData, ']');
      break;
    case InDocType:
    case InDocTypeBrackets:
      DocTypeProc();
      break;
    default:
      Dispatch();
      break;
  }
}

bool TXMLHighlighter::Follows(int pos, std::string_view word) const {
  // The length test comes first so that memcmp stays within the line. Casting the word's size to
  // int keeps the comparison signed; if pos lay past the end, the negative remainder would
  // otherwise turn into a huge unsigned number and pass.
  return LineLength() - pos >= static_cast<int>(word.size()) &&
         std::memcmp(line_.data() + pos, word.data(), word.size()) == 0;
}

// ---- character dispatch ------------------------------------------------------------------

void TXMLHighlighter::NullProc() {
  if (AtEnd(run_)) {
    tokenID_ = Null;  // the position stays
    return;
  }
  // A NUL byte inside a line is a control character like the others, which the scanner
  // treats as white space; it stands alone, as it never continues a run.
  tokenID_ = Space;
  ++run_;
}

// Takes the opening mark only and sets the state for what follows. For "<!--" run_ stands on the
// "!", and adding 3 passes "!--"; for "<!DOCTYPE" and "<![CDATA[" adding 8 passes the "!" and
// seven more characters. The words are matched with case.
void TXMLHighlighter::TagOpenProc() {
  ++run_;
  if (CharAt(run_) == '/') ++run_;
  const unsigned char c = CharAt(run_);
  if (c == '!') {
    if (Follows(run_ + 1, "--")) {
      run_ += 3;
      tokenID_ = Symbol;
      state_ = InComment;
    } else if (Follows(run_ + 1, "DOCTYPE")) {
      run_ += 8;
      tokenID_ = DocType;
      state_ = InDocType;
    } else if (Follows(run_ + 1, "[CDATA[")) {
      run_ += 8;
      tokenID_ = CData;
      state_ = InCData;
    } else {
      // Other declarations, such as "<!ELEMENT", show "<!" as a symbol, and the word after it is
      // scanned as an element name.
      ++run_;
      tokenID_ = Symbol;
      state_ = InElementName;
    }
  } else if (c == '?') {
    ++run_;
    tokenID_ = ProcessingInstruction;
    state_ = InProcessingInstruction;
  } else {
    tokenID_ = Symbol;
    state_ = InElementName;
  }
}

// Ends the tag, and character data begins. A ">" within character data does not come here, since
// TextProc keeps it as text.
void TXMLHighlighter::TagCloseProc() {
  tokenID_ = Symbol;
  ++run_;
  state_ = InText;
}

void TXMLHighlighter::WordProc() {
  switch (state_) {
    case InElementName:
      ElementNameProc();
      break;
    case InAttributeName:
      AttributeNameProc();
      break;
    case InEquals:
    case InNamespaceEquals:
      EqualsProc();
      break;
    case InDoubleQuotedValue:
    case InNamespaceDoubleQuotedValue:
    case InSingleQuotedValue:
    case InNamespaceSingleQuotedValue:
      ValueProc();
      break;
    case InTextEntity:
    case InDoubleQuotedValueEntity:
    case InNamespaceDoubleQuotedValueEntity:
    case InSingleQuotedValueEntity:
    case InNamespaceSingleQuotedValueEntity:
      EntityRefProc();
      break;
    default:
      // Only a state that no line can end in gets here (every state with a rule of its own
      // sends no word to the dispatch): take the character as text.
      tokenID_ = Text;
      ++run_;
      break;
  }
}

// ---- words by position -------------------------------------------------------------------

// The name may be empty (a character that no name holds); the state change moves the scan on.
void TXMLHighlighter::ElementNameProc() {
  // TagOpenProc has already taken the slash of "</a>"; one is met here when it stands apart from
  // the "<", as in "< /a".
  if (CharAt(run_) == '/') ++run_;
  while (gNames.name[CharAt(run_)]) ++run_;
  tokenID_ = ElementName;
  state_ = InAttributeName;
}

void TXMLHighlighter::AttributeNameProc() {
  const unsigned char c = CharAt(run_);
  if (c == '"' || c == '\'') {
    // The closing quote of a value.
    ++run_;
    // The state stays InAttributeName, so the next attribute can follow directly.
    tokenID_ = Symbol;
    return;
  }
  // The name may be empty, and then only the state moves on. In "<br/>" the slash gives an empty
  // attribute name here, the next call reaches EqualsProc with the same slash, and that shows it
  // as a symbol.
  const int start = run_;
  while (gNames.name[CharAt(run_)]) ++run_;
  const std::string_view name =
      line_.substr(static_cast<size_t>(start), static_cast<size_t>(run_ - start));
  // Matches "xmlns" anywhere in the name, so both "xmlns" and "xmlns:xs" start a namespace
  // declaration. The choice is kept in the state, which gives the equals sign and the value their
  // namespace kinds.
  if (name.find("xmlns") != std::string_view::npos) {
    tokenID_ = NamespaceAttributeName;
    state_ = InNamespaceEquals;
  } else {
    tokenID_ = AttributeName;
    state_ = InEquals;
  }
}

// From the attribute name up to and including the opening quote of its value.
void TXMLHighlighter::EqualsProc() {
  const bool ns = state_ == InNamespaceEquals;
  tokenID_ = ns ? NamespaceEquals : Equals;
  const int len = LineLength();
  while (run_ < len) {
    const char c = line_[run_];
    // The state is left alone, so a value may open on a later line. The same holds when the line
    // simply ends.
    if (IsLineBreak(static_cast<unsigned char>(c))) return;
    ++run_;
    if (c == '"') {
      state_ = ns ? InNamespaceDoubleQuotedValue : InDoubleQuotedValue;
      return;
    }
    if (c == '\'') {
      state_ = ns ? InNamespaceSingleQuotedValue : InSingleQuotedValue;
      return;
    }
    // A slash before any quote means that the tag closes without a value, as in "<a b/>". The
    // InElementName state then lets the ">" go through the dispatch to TagCloseProc.
    if (c == '/') {
      tokenID_ = Symbol;
      state_ = InElementName;
      return;
    }
  }
}

// Stops before the value's own quote (shown as a symbol next) or before an "&".
void TXMLHighlighter::ValueProc() {
  // These initial values are those of the plain double-quoted case, which sets only its token
  // kind; the other cases replace what differs.
  char quote = '"';
  uint8_t entityState = InDoubleQuotedValueEntity;
  switch (state_) {
    case InDoubleQuotedValue:
      tokenID_ = DoubleQuotedValue;
      break;
    case InNamespaceDoubleQuotedValue:
      tokenID_ = NamespaceDoubleQuotedValue;
      entityState = InNamespaceDoubleQuotedValueEntity;
      break;
    case InSingleQuotedValue:
      tokenID_ = SingleQuotedValue;
      quote = '\'';
      entityState = InSingleQuotedValueEntity;
      break;
    default:
      tokenID_ = NamespaceSingleQuotedValue;
      quote = '\'';
      entityState = InNamespaceSingleQuotedValueEntity;
      break;
  }
  const int len = LineLength();
  while (run_ < len) {
    const char c = line_[run_];
    if (IsLineBreak(static_cast<unsigned char>(c))) return;
    // The quote is not consumed: AttributeNameProc shows it as a symbol on the next call. For an
    // empty value such as "" the value token has no length, and the state change keeps the scan
    // moving.
    if (c == quote) {
      state_ = InAttributeName;
      return;
    }
    if (c == '&') {
      state_ = entityState;
      return;
    }
    ++run_;
  }
}

// Takes the reference from its "&" through the ";" and goes back to the state it interrupted. In
// x="a&lt;b" the value token "a" is at 3, the entity at 4 to 7, and the value resumes with "b" at
// 8.
void TXMLHighlighter::EntityRefProc() {
  uint8_t back = InText;
  switch (state_) {
    case InTextEntity:
      tokenID_ = TextEntity;
      break;
    case InDoubleQuotedValueEntity:
      tokenID_ = DoubleQuotedValueEntity;
      back = InDoubleQuotedValue;
      break;
    case InNamespaceDoubleQuotedValueEntity:
      tokenID_ = NamespaceDoubleQuotedValueEntity;
      back = InNamespaceDoubleQuotedValue;
      break;
    case InSingleQuotedValueEntity:
      tokenID_ = SingleQuotedValueEntity;
      back = InSingleQuotedValue;
      break;
    default:
      tokenID_ = NamespaceSingleQuotedValueEntity;
      back = InNamespaceSingleQuotedValue;
      break;
  }
  // A blank, a control character or the end of the line also ends the reference, so a lone "&"
  // before a blank is an entity token of one character. The "&" itself is above 32, so the scan
  // advances.
  for (unsigned char c = CharAt(run_); c > 32 && c != ';'; c = CharAt(run_)) ++run_;
  if (CharAt(run_) == ';') ++run_;
  state_ = back;
}

// ---- state routines ----------------------------------------------------------------------

void TXMLHighlighter::TextProc() {
  unsigned char c = CharAt(run_);
  // Only control characters and "<" go to the dispatch. A blank (32) is not among them, so text
  // that begins with spaces is one text token, while a leading tab is white space.
  if (c < 32 || c == '<') {
    Dispatch();
    return;
  }
  tokenID_ = Text;
  while (!gNames.textStop[c = CharAt(run_)]) ++run_;
  // The "&" is left for EntityRefProc. When the text begins with it, this token is empty and the
  // new state moves the scan on.
  if (c == '&' && !AtEnd(run_)) state_ = InTextEntity;
}

void TXMLHighlighter::CommentProc() {
  // Tested before anything else, so "<!---->" gives two symbols and no comment token between them.
  if (Follows(run_, "-->")) {
    run_ += 3;
    tokenID_ = Symbol;
    state_ = InText;
    return;
  }
  const unsigned char c = CharAt(run_);
  // The dispatch must handle the end of the line: only NullProc reports Null, which AtLineEnd()
  // waits for. The state remains InComment, so the next line goes on as a comment.
  if (AtEnd(run_) || IsLineBreak(c)) {
    Dispatch();
    return;
  }
  tokenID_ = Comment;
  // Stops in front of the closing mark, which becomes a symbol of its own on the next call.
  const size_t end = line_.find("-->", static_cast<size_t>(run_));
  run_ = end == std::string_view::npos ? LineLength() : static_cast<int>(end);
}

void TXMLHighlighter::SectionProc(int kind, char mark) {
  const unsigned char c = CharAt(run_);
  if (AtEnd(run_) || IsLineBreak(c)) {
    Dispatch();
    return;
  }
  tokenID_ = kind;
  const int len = LineLength();
  const char* data = line_.data();
  while (run_ < len) {
    // Jumps from one ">" to the next and checks the character before each. In "<?a?>" the opening
    // mark took 0 and 1; the ">" is found at 4, position 3 holds the "?", and the scan ends at 5
    // in InText.
    const void* gt = std::memchr(data + run_, '>', static_cast<size_t>(len - run_));
    if (!gt) {
      run_ = len;
      return;
    }
    const int at = static_cast<int>(static_cast<const char*>(gt) - data);
    run_ = at + 1;
    // A ">" in the first column has no character before it on this line, so it cannot close the
    // section. The mark may lie before the start of this token, as the test reads the line and not
    // the token.
    if (at > 0 && data[at - 1] == mark) {
      state_ = InText;
      return;
    }
  }
}

void TXMLHighlighter::DocTypeProc() {
  const unsigned char c = CharAt(run_);
  if (AtEnd(run_) || IsLineBreak(c)) {
    Dispatch();
    return;
  }
  tokenID_ = DocType;
  const int len = LineLength();
  // Carries on an internal part that an earlier line opened. After its "]" the state is InDocType
  // again, and the next token looks for the closing ">".
  if (state_ == InDocTypeBrackets) {
    while (run_ < len) {
      if (line_[run_++] == ']') {
        state_ = InDocType;
        return;
      }
    }
    return;
  }
  while (run_ < len) {
    const char ch = line_[run_++];
    if (ch == '>') {
      state_ = InText;
      return;
    }
    if (ch == '[') {
      // The internal part: to its "]" on this line, or on into the lines that follow.
      while (run_ < len) {
        // The state is still InDocType here, so the rest of the declaration follows as another
        // token. A ">" between the brackets does not end the declaration, because this loop looks
        // for "]" alone.
        if (line_[run_++] == ']') return;
      }
      state_ = InDocTypeBrackets;
      return;
    }
  }
}

// ---- the main window's XML highlighter ---------------------------------------------------

std::unique_ptr<TCustomHighlighter> CreateXML() {
  auto h = std::make_unique<TXMLHighlighter>();
  // The class starts with this setting on. Turning it off changes what PropertyValue reports, not
  // the tokens.
  h->SetWantBracesParsed(false);
  h->SetDefaultFilter(
      "XML Document (*.xml,*.xsd,*.xsl,*.xslt,*.dtd)|*.xml;*.xsd;*.xsl;*.xslt;*.dtd");
  return h;
}

}  // namespace quill
