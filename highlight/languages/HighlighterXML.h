// XML documents and their relatives (schemas, style sheets, DTDs): character data, element
// and attribute names (namespace declarations apart), quoted values, entity references,
// comments, processing instructions, CDATA sections and DOCTYPE declarations. There are no
// keywords: what a word is follows from where it stands, and that is the scanner state,
// carried across line ends so that every construct may span lines.
#pragma once

#include <cstdint>

#include "highlight/EditHighlighter.h"
#include "highlight/LanguageHighlighter.h"

namespace quill {

class TXMLHighlighter : public TLanguageHighlighter<TXMLHighlighter> {
 public:
  enum TokenKindOrdinal : int {
    SingleQuotedValue = 0,
    SingleQuotedValueEntity = 1,
    AttributeName = 2,
    CData = 3,
    Comment = 4,
    ElementName = 5,
    TextEntity = 6,
    Equals = 7,
    Null = 8,
    ProcessingInstruction = 9,
    DoubleQuotedValue = 10,
    DoubleQuotedValueEntity = 11,
    Space = 12,
    Symbol = 13,
    Text = 14,
    NamespaceSingleQuotedValue = 15,
    NamespaceSingleQuotedValueEntity = 16,
    NamespaceAttributeName = 17,
    NamespaceEquals = 18,
    NamespaceDoubleQuotedValue = 19,
    NamespaceDoubleQuotedValueEntity = 20,
    DocType = 21,
  };
  enum State : uint8_t {
    InSingleQuotedValue = 0,
    InSingleQuotedValueEntity = 1,
    InAttributeName = 2,
    InCData = 3,
    InComment = 4,
    InElementName = 5,
    InTextEntity = 6,
    InEquals = 7,
    InProcessingInstruction = 8,
    InDoubleQuotedValue = 9,
    InDoubleQuotedValueEntity = 10,
    InText = 11,
    InNamespaceSingleQuotedValue = 12,
    InNamespaceSingleQuotedValueEntity = 13,
    InNamespaceEquals = 14,
    InNamespaceDoubleQuotedValue = 15,
    InNamespaceDoubleQuotedValueEntity = 16,
    InDocType = 17,
    InDocTypeBrackets = 18,
  };

  TXMLHighlighter();

  const TCharSet& IdentifierChars() const override;
  std::string LanguageName() const override { return ClassLanguageName(); }
  static std::string ClassLanguageName() { return "XML document"; }
  bool AtLineEnd() const override { return tokenID_ == Null; }
  uint32_t LineEndState() const override { return state_; }
  THighlighterAttributes* TokenAttribute() const override;
  int TokenKind() const override { return tokenID_; }
  void NextToken() override;
  void RestoreState(uint32_t state) override { state_ = static_cast<uint8_t>(state & 0xFF); }
  void ResetState() override { state_ = InText; }
  std::string_view TokenKindName(int kind) const override;
  std::vector<std::string> PropertyNames() const override;
  std::string PropertyValue(std::string_view name) const override;
  std::string SetProperty(std::string_view name, std::string_view value) override;

  // A setting kept for the main window's design; the scanner does not depend on it.
  bool WantBracesParsed() const { return wantBracesParsed_; }
  void SetWantBracesParsed(bool value) { wantBracesParsed_ = value; }

  THighlighterAttributes* SymbolAttri() const { return symbolAttri_; }
  THighlighterAttributes* ProcessingInstructionAttri() const { return processingInstrAttri_; }
  THighlighterAttributes* DocTypeAttri() const { return docTypeAttri_; }
  THighlighterAttributes* CommentAttri() const { return commentAttri_; }
  THighlighterAttributes* ElementAttri() const { return elementAttri_; }
  THighlighterAttributes* AttributeAttri() const { return attributeAttri_; }
  THighlighterAttributes* NamespaceAttributeAttri() const { return namespaceAttributeAttri_; }
  THighlighterAttributes* AttributeValueAttri() const { return attributeValueAttri_; }
  THighlighterAttributes* NamespaceAttributeValueAttri() const {
    return namespaceAttributeValueAttri_;
  }
  THighlighterAttributes* EntityRefAttri() const { return entityRefAttri_; }
  THighlighterAttributes* CDATAAttri() const { return cdataAttri_; }
  THighlighterAttributes* SpaceAttri() const { return spaceAttri_; }
  THighlighterAttributes* TextAttri() const { return textAttri_; }

 private:
  // A dispatch entry is a plain function that runs one of the member routines below: the
  // routine is inlined into it, and the call through the table needs no member-pointer step.
  using Proc = void (*)(TXMLHighlighter&);
  template <class, bool (*)(unsigned char)>
  friend struct TTableBlankRoutines;
  template <void (TXMLHighlighter::*Routine)()>
  static void Run(TXMLHighlighter& h) {
    (h.*Routine)();
  }

  void Dispatch() { procTable_[CharAt(run_)](*this); }
  // Whether `word` stands at `pos` on the line.
  bool Follows(int pos, std::string_view word) const;

  // Character dispatch routines.
  void NullProc();
  void TagOpenProc();   // <
  void TagCloseProc();  // >
  void WordProc();      // every other character from #33

  // What a word is, by the state.
  void ElementNameProc();
  void AttributeNameProc();
  void EqualsProc();
  void ValueProc();
  void EntityRefProc();

  // State routines.
  void TextProc();
  void CommentProc();
  void DocTypeProc();
  // Runs to the end of the line, or through a ">" that follows `mark` on the line (the end of
  // a processing instruction or a CDATA section).
  void SectionProc(int kind, char mark);

  THighlighterAttributes* symbolAttri_;
  THighlighterAttributes* processingInstrAttri_;
  THighlighterAttributes* docTypeAttri_;
  THighlighterAttributes* commentAttri_;
  THighlighterAttributes* elementAttri_;
  THighlighterAttributes* attributeAttri_;
  THighlighterAttributes* namespaceAttributeAttri_;
  THighlighterAttributes* attributeValueAttri_;
  THighlighterAttributes* namespaceAttributeValueAttri_;
  THighlighterAttributes* entityRefAttri_;
  THighlighterAttributes* cdataAttri_;
  THighlighterAttributes* spaceAttri_;
  THighlighterAttributes* textAttri_;

  int tokenID_ = Null;
  uint8_t state_ = InText;
  bool wantBracesParsed_ = true;
  Proc procTable_[256];
};

}  // namespace quill
