#include "highlight/languages/HighlighterXML.h"

#include <cstring>

#include "highlight/languages/Languages.h"

namespace quill {

namespace {

// Characters of element and attribute names.
struct TNameTable {
  std::array<bool, 256> name{};
  std::array<bool, 256> textStop{};  // where character data ends: controls, "&" and "<"
};

TNameTable MakeNameTable() {
  TNameTable t;
  for (int c = 0; c < 256; ++c) {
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

bool IsLineBreak(unsigned char c) {
  return c == 10 || c == 13;
}

const TCharSet& XmlIdentifierChars() {
  static const TCharSet set = Latin1WordChars("-._");
  return set;
}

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

std::unique_ptr<TCustomHighlighter> CreateDefault() {
  return std::make_unique<TXMLHighlighter>();
}

const THighlighterClass kClass = {"TXMLHighlighter", &TXMLHighlighter::ClassLanguageName,
                                  &CreateDefault};
const bool gRegistered = (RegisterHighlighter(&kClass), true);

}  // namespace

TXMLHighlighter::TXMLHighlighter() {
  (void)gRegistered;
  fSymbolAttri = AddAttribute("Symbol");
  fSymbolAttri->SetForeground(clBlue);
  fProcessingInstrAttri = AddAttribute("Processing Instruction");
  fProcessingInstrAttri->SetForeground(clBlue);
  fDocTypeAttri = AddAttribute("DOCTYPE Section");
  fDocTypeAttri->SetForeground(clBlue);
  fDocTypeAttri->SetStyle(fsItalic);
  fCommentAttri = AddAttribute("Comment");
  fCommentAttri->SetForeground(clGray);
  fCommentAttri->SetBackground(clSilver);
  fCommentAttri->SetStyle(fsBold | fsItalic);
  fElementAttri = AddAttribute("Element Name");
  fElementAttri->SetForeground(clMaroon);
  fElementAttri->SetStyle(fsBold);
  fAttributeAttri = AddAttribute("Attribute Name");
  fAttributeAttri->SetForeground(clMaroon);
  fNamespaceAttributeAttri = AddAttribute("Namespace Attribute Name");
  fNamespaceAttributeAttri->SetForeground(clRed);
  fAttributeValueAttri = AddAttribute("Attribute Value");
  fAttributeValueAttri->SetForeground(clNavy);
  fAttributeValueAttri->SetStyle(fsBold);
  fNamespaceAttributeValueAttri = AddAttribute("Namespace Attribute Value");
  fNamespaceAttributeValueAttri->SetForeground(clRed);
  fNamespaceAttributeValueAttri->SetStyle(fsBold);
  fEntityRefAttri = AddAttribute("Entity Reference");
  fEntityRefAttri->SetForeground(clBlue);
  fEntityRefAttri->SetStyle(fsBold);
  fCDATAAttri = AddAttribute("CDATA Section");
  fCDATAAttri->SetForeground(clOlive);
  fCDATAAttri->SetStyle(fsItalic);
  fSpaceAttri = AddAttribute("Whitespace");
  fTextAttri = AddAttribute("Text");
  fTextAttri->SetForeground(clBlack);
  fTextAttri->SetStyle(fsBold);
  BindAttributes();
  SetAttributeRoles({.comment = fCommentAttri,
                     .identifier = fAttributeAttri,
                     .keyword = fElementAttri,
                     .whitespace = fSpaceAttri,
                     .symbol = fSymbolAttri});

  for (int c = 0; c < 256; ++c) {
    Proc p = &Run<&TXMLHighlighter::WordProc>;
    if (c == 0)
      p = &Run<&TXMLHighlighter::NullProc>;
    else if (c == 10)
      p = &Run<&TXMLHighlighter::LineFeedProc>;
    else if (c == 13)
      p = &Run<&TXMLHighlighter::CarriageReturnProc>;
    else if (c <= 32)
      p = &Run<&TXMLHighlighter::SpaceProc>;
    else if (c == '<')
      p = &Run<&TXMLHighlighter::TagOpenProc>;
    else if (c == '>')
      p = &Run<&TXMLHighlighter::TagCloseProc>;
    fProcTable[c] = p;
  }
  fState = InText;
  SetDefaultFilter("XML Document (*.xml,*.xsd,*.xsl,*.xslt,*.dtd)|*.xml;*.xsd;*.xsl;*.xslt;*.dtd");
}

const TCharSet& TXMLHighlighter::IdentifierChars() const {
  return XmlIdentifierChars();
}

std::string_view TXMLHighlighter::TokenKindName(int kind) const {
  return kind >= 0 && kind < static_cast<int>(std::size(kKindNames)) ? kKindNames[kind] : "?";
}

std::vector<std::string> TXMLHighlighter::PropertyNames() const {
  std::vector<std::string> names = TCustomHighlighter::PropertyNames();
  names.emplace_back("WantBracesParsed");
  return names;
}

std::string TXMLHighlighter::PropertyValue(std::string_view name) const {
  if (name == "WantBracesParsed") return fWantBracesParsed ? "true" : "false";
  return TCustomHighlighter::PropertyValue(name);
}

std::string TXMLHighlighter::SetProperty(std::string_view name, std::string_view value) {
  if (name != "WantBracesParsed") return TCustomHighlighter::SetProperty(name, value);
  if (value == "true" || value == "True" || value == "1") {
    SetWantBracesParsed(true);
  } else if (value == "false" || value == "False" || value == "0") {
    SetWantBracesParsed(false);
  } else {
    return "WantBracesParsed takes true or false, not \"" + std::string(value) + "\"";
  }
  return {};
}

THighlighterAttributes* TXMLHighlighter::TokenAttribute() const {
  switch (fTokenID) {
    case SingleQuotedValue:
    case DoubleQuotedValue:
      return fAttributeValueAttri;
    case SingleQuotedValueEntity:
    case DoubleQuotedValueEntity:
    case TextEntity:
    case NamespaceSingleQuotedValueEntity:
    case NamespaceDoubleQuotedValueEntity:
      return fEntityRefAttri;
    case AttributeName:
      return fAttributeAttri;
    case CData:
      return fCDATAAttri;
    case Comment:
      return fCommentAttri;
    case ElementName:
      return fElementAttri;
    case Equals:
    case NamespaceEquals:
    case Symbol:
      return fSymbolAttri;
    case ProcessingInstruction:
      return fProcessingInstrAttri;
    case Space:
      return fSpaceAttri;
    case Text:
      return fTextAttri;
    case NamespaceSingleQuotedValue:
    case NamespaceDoubleQuotedValue:
      return fNamespaceAttributeValueAttri;
    case NamespaceAttributeName:
      return fNamespaceAttributeAttri;
    case DocType:
      return fDocTypeAttri;
    default:
      return nullptr;
  }
}

void TXMLHighlighter::NextToken() {
  fTokenPos = fRun;
  switch (fState) {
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
  return LineLength() - pos >= static_cast<int>(word.size()) &&
         std::memcmp(fLine.data() + pos, word.data(), word.size()) == 0;
}

// ---- character dispatch ------------------------------------------------------------------

void TXMLHighlighter::NullProc() {
  if (AtEnd(fRun)) {
    fTokenID = Null;  // the position stays
    return;
  }
  // A NUL byte inside a line is a control character like the others, which the scanner
  // treats as white space; it stands alone, as it never continues a run.
  fTokenID = Space;
  ++fRun;
}

void TXMLHighlighter::LineFeedProc() {
  fTokenID = Space;
  ++fRun;
}

void TXMLHighlighter::CarriageReturnProc() {
  fTokenID = Space;
  ++fRun;
  if (CharAt(fRun) == 10) ++fRun;
}

void TXMLHighlighter::SpaceProc() {
  fTokenID = Space;
  ++fRun;
  while (IsSpaceFollower(CharAt(fRun))) ++fRun;
}

void TXMLHighlighter::TagOpenProc() {
  ++fRun;
  if (CharAt(fRun) == '/') ++fRun;
  const unsigned char c = CharAt(fRun);
  if (c == '!') {
    if (Follows(fRun + 1, "--")) {
      fRun += 3;
      fTokenID = Symbol;
      fState = InComment;
    } else if (Follows(fRun + 1, "DOCTYPE")) {
      fRun += 8;
      fTokenID = DocType;
      fState = InDocType;
    } else if (Follows(fRun + 1, "[CDATA[")) {
      fRun += 8;
      fTokenID = CData;
      fState = InCData;
    } else {
      ++fRun;
      fTokenID = Symbol;
      fState = InElementName;
    }
  } else if (c == '?') {
    ++fRun;
    fTokenID = ProcessingInstruction;
    fState = InProcessingInstruction;
  } else {
    fTokenID = Symbol;
    fState = InElementName;
  }
}

void TXMLHighlighter::TagCloseProc() {
  fTokenID = Symbol;
  ++fRun;
  fState = InText;
}

void TXMLHighlighter::WordProc() {
  switch (fState) {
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
      fTokenID = Text;
      ++fRun;
      break;
  }
}

// ---- words by position -------------------------------------------------------------------

// The name may be empty (a character that no name holds); the state change moves the scan on.
void TXMLHighlighter::ElementNameProc() {
  if (CharAt(fRun) == '/') ++fRun;
  while (gNames.name[CharAt(fRun)]) ++fRun;
  fTokenID = ElementName;
  fState = InAttributeName;
}

void TXMLHighlighter::AttributeNameProc() {
  const unsigned char c = CharAt(fRun);
  if (c == '"' || c == '\'') {
    // The closing quote of a value.
    ++fRun;
    fTokenID = Symbol;
    return;
  }
  const int start = fRun;
  while (gNames.name[CharAt(fRun)]) ++fRun;
  const std::string_view name =
      fLine.substr(static_cast<size_t>(start), static_cast<size_t>(fRun - start));
  if (name.find("xmlns") != std::string_view::npos) {
    fTokenID = NamespaceAttributeName;
    fState = InNamespaceEquals;
  } else {
    fTokenID = AttributeName;
    fState = InEquals;
  }
}

// From the attribute name up to and including the opening quote of its value.
void TXMLHighlighter::EqualsProc() {
  const bool ns = fState == InNamespaceEquals;
  fTokenID = ns ? NamespaceEquals : Equals;
  const int len = LineLength();
  while (fRun < len) {
    const char c = fLine[fRun];
    if (IsLineBreak(static_cast<unsigned char>(c))) return;
    ++fRun;
    if (c == '"') {
      fState = ns ? InNamespaceDoubleQuotedValue : InDoubleQuotedValue;
      return;
    }
    if (c == '\'') {
      fState = ns ? InNamespaceSingleQuotedValue : InSingleQuotedValue;
      return;
    }
    if (c == '/') {
      fTokenID = Symbol;
      fState = InElementName;
      return;
    }
  }
}

// Stops before the value's own quote (shown as a symbol next) or before an "&".
void TXMLHighlighter::ValueProc() {
  char quote = '"';
  uint8_t entityState = InDoubleQuotedValueEntity;
  switch (fState) {
    case InDoubleQuotedValue:
      fTokenID = DoubleQuotedValue;
      break;
    case InNamespaceDoubleQuotedValue:
      fTokenID = NamespaceDoubleQuotedValue;
      entityState = InNamespaceDoubleQuotedValueEntity;
      break;
    case InSingleQuotedValue:
      fTokenID = SingleQuotedValue;
      quote = '\'';
      entityState = InSingleQuotedValueEntity;
      break;
    default:
      fTokenID = NamespaceSingleQuotedValue;
      quote = '\'';
      entityState = InNamespaceSingleQuotedValueEntity;
      break;
  }
  const int len = LineLength();
  while (fRun < len) {
    const char c = fLine[fRun];
    if (IsLineBreak(static_cast<unsigned char>(c))) return;
    if (c == quote) {
      fState = InAttributeName;
      return;
    }
    if (c == '&') {
      fState = entityState;
      return;
    }
    ++fRun;
  }
}

void TXMLHighlighter::EntityRefProc() {
  uint8_t back = InText;
  switch (fState) {
    case InTextEntity:
      fTokenID = TextEntity;
      break;
    case InDoubleQuotedValueEntity:
      fTokenID = DoubleQuotedValueEntity;
      back = InDoubleQuotedValue;
      break;
    case InNamespaceDoubleQuotedValueEntity:
      fTokenID = NamespaceDoubleQuotedValueEntity;
      back = InNamespaceDoubleQuotedValue;
      break;
    case InSingleQuotedValueEntity:
      fTokenID = SingleQuotedValueEntity;
      back = InSingleQuotedValue;
      break;
    default:
      fTokenID = NamespaceSingleQuotedValueEntity;
      back = InNamespaceSingleQuotedValue;
      break;
  }
  for (unsigned char c = CharAt(fRun); c > 32 && c != ';'; c = CharAt(fRun)) ++fRun;
  if (CharAt(fRun) == ';') ++fRun;
  fState = back;
}

// ---- state routines ----------------------------------------------------------------------

void TXMLHighlighter::TextProc() {
  unsigned char c = CharAt(fRun);
  if (c < 32 || c == '<') {
    Dispatch();
    return;
  }
  fTokenID = Text;
  while (!gNames.textStop[c = CharAt(fRun)]) ++fRun;
  if (c == '&' && !AtEnd(fRun)) fState = InTextEntity;
}

void TXMLHighlighter::CommentProc() {
  if (Follows(fRun, "-->")) {
    fRun += 3;
    fTokenID = Symbol;
    fState = InText;
    return;
  }
  const unsigned char c = CharAt(fRun);
  if (AtEnd(fRun) || IsLineBreak(c)) {
    Dispatch();
    return;
  }
  fTokenID = Comment;
  const size_t end = fLine.find("-->", static_cast<size_t>(fRun));
  fRun = end == std::string_view::npos ? LineLength() : static_cast<int>(end);
}

void TXMLHighlighter::SectionProc(int kind, char mark) {
  const unsigned char c = CharAt(fRun);
  if (AtEnd(fRun) || IsLineBreak(c)) {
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
    fRun = at + 1;
    if (at > 0 && data[at - 1] == mark) {
      fState = InText;
      return;
    }
  }
}

void TXMLHighlighter::DocTypeProc() {
  const unsigned char c = CharAt(fRun);
  if (AtEnd(fRun) || IsLineBreak(c)) {
    Dispatch();
    return;
  }
  fTokenID = DocType;
  const int len = LineLength();
  if (fState == InDocTypeBrackets) {
    while (fRun < len) {
      if (fLine[fRun++] == ']') {
        fState = InDocType;
        return;
      }
    }
    return;
  }
  while (fRun < len) {
    const char ch = fLine[fRun++];
    if (ch == '>') {
      fState = InText;
      return;
    }
    if (ch == '[') {
      // The internal part: to its "]" on this line, or on into the lines that follow.
      while (fRun < len) {
        if (fLine[fRun++] == ']') return;
      }
      fState = InDocTypeBrackets;
      return;
    }
  }
}

// ---- the main window's XML highlighter ---------------------------------------------------

std::unique_ptr<TCustomHighlighter> CreateXML() {
  auto h = std::make_unique<TXMLHighlighter>();
  h->SetWantBracesParsed(false);
  h->SetDefaultFilter(
      "XML Document (*.xml,*.xsd,*.xsl,*.xslt,*.dtd)|*.xml;*.xsd;*.xsl;*.xslt;*.dtd");
  return h;
}

}  // namespace quill
