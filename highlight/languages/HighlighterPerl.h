// Perl: built-in functions and statements, word operators, pragmas, the predefined variables,
// numbers, both kinds of quoted strings, "#" comments and the operator symbols. Every line is
// scanned on its own: POD blocks, here-documents and the bodies of quote-like operators are
// shown as ordinary tokens, so the editor never has to rescan following lines.
#pragma once

#include <cstdint>
#include <string_view>

#include "highlight/EditHighlighter.h"
#include "highlight/KeywordTable.h"
#include "highlight/languages/ScanRoutines.h"

namespace quill {

class TPerlHighlighter : public TScanRoutines<TPerlHighlighter> {
 public:
  enum TokenKindOrdinal : int {
    Comment = 0,
    Identifier = 1,
    Key = 2,
    Null = 3,
    Number = 4,
    Operator = 5,
    Pragma = 6,
    Space = 7,
    String = 8,
    Symbol = 9,
    Unknown = 10,
    Variable = 11,
  };

  // Slots of the keyword table: the longest keyword sums to 2167.
  static constexpr int kSlotCount = 2168;

  TPerlHighlighter();

  const TCharSet& IdentifierChars() const override;
  std::string LanguageName() const override { return ClassLanguageName(); }
  static std::string ClassLanguageName() { return "Perl"; }
  THighlighterAttributes* TokenAttribute() const override;
  bool IsLanguageKeyword(std::string_view word) const override;
  void NextToken() override;
  std::string_view TokenKindName(int kind) const override;

  THighlighterAttributes* CommentAttri() const { return commentAttri_; }
  THighlighterAttributes* IdentifierAttri() const { return identifierAttri_; }
  THighlighterAttributes* InvalidAttri() const { return invalidAttri_; }
  THighlighterAttributes* KeyAttri() const { return keyAttri_; }
  THighlighterAttributes* NumberAttri() const { return numberAttri_; }
  THighlighterAttributes* OperatorAttri() const { return operatorAttri_; }
  THighlighterAttributes* PragmaAttri() const { return pragmaAttri_; }
  THighlighterAttributes* SpaceAttri() const { return spaceAttri_; }
  THighlighterAttributes* StringAttri() const { return stringAttri_; }
  THighlighterAttributes* SymbolAttri() const { return symbolAttri_; }
  THighlighterAttributes* VariableAttri() const { return variableAttri_; }

  // The sum of the character codes of the word at `word` (at most `limit` characters), and
  // the word's length. Sums past the last slot are reported as kSlotCount.
  static int32_t KeywordHash(const char* word, int limit, int& comparedLength);
  static int32_t LineWordHash(const char* word, int& comparedLength);

  // The keywords as typed, by the kind they yield (for tests and IsLanguageKeyword).
  struct KeywordList {
    int kind;
    const char* const* words;
    int count;
  };
  static const KeywordList* KeywordLists(int& listCount);

 private:
  int KeywordKind(int wordStart);

  // Character dispatch routines.
  void WordProc();           // $ % @ A..Z _ a..z
  void NumberProc();         // 0..9 .
  void StringInterpProc();   // "
  void StringLiteralProc();  // '
  void CommentProc();        // #
  void NotProc();            // !
  void AndProc();            // &
  void StarProc();           // *
  void PlusProc();           // +
  void MinusProc();          // -
  void SlashProc();          // /
  void ColonProc();          // :
  void LowerProc();          // <
  void EqualProc();          // =
  void GreaterProc();        // >
  void XorProc();            // ^
  void OrProc();             // |

  // A symbol of the character at the scan position plus one of `seconds`, if one follows.
  void SymbolWithSecond(std::string_view seconds);
  // A doubled symbol ("&&", "**", "||", "<<", ">>") with an optional "=" after it, else the
  // character with an optional "=" after it.
  void DoubledSymbol();
  // The line's bytes from `pos`; the line is followed by a NUL byte, which the scanning
  // loops stop at.
  bool AtLineBreak(int pos) const {
    unsigned char c = CharAt(pos);
    return c == 10 || c == 13 || AtEnd(pos);
  }

  THighlighterAttributes* commentAttri_;
  THighlighterAttributes* identifierAttri_;
  THighlighterAttributes* invalidAttri_;
  THighlighterAttributes* keyAttri_;
  THighlighterAttributes* numberAttri_;
  THighlighterAttributes* operatorAttri_;
  THighlighterAttributes* pragmaAttri_;
  THighlighterAttributes* spaceAttri_;
  THighlighterAttributes* stringAttri_;
  THighlighterAttributes* symbolAttri_;
  THighlighterAttributes* variableAttri_;

  TKeywordTable keywords_;
};

}  // namespace quill
