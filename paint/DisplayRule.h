// How a document's bytes are shown: one decoding for the whole document (UTF-8 when all of it
// is valid UTF-8, else Windows-1252), the cells each character takes, and tab stops counted in
// cells. The editor, the print job and quillpad-cli all map bytes to cells through these
// functions, so the same document lines up the same way everywhere. The line store's bytes are
// never changed.
#pragma once

#include <cstddef>
#include <string_view>

#include "text/EditStringList.h"

namespace quill {

enum class TTextEncoding { teUtf8, teWindows1252 };

// Whether the bytes are valid UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view bytes);

// teUtf8 when every line of the document is valid UTF-8, else teWindows1252.
TTextEncoding EncodingOf(const TEditStringList& lines);

// The character of a Windows-1252 byte (0x80 is U+20AC, 0x93 U+201C ...). The five bytes the
// code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) are read as Latin-1.
char32_t Windows1252ToUnicode(unsigned char b);

// The Windows-1252 byte of a character, or -1 when the code page has none.
int UnicodeToWindows1252(char32_t cp);

// The cells a character takes: 2 for wide East Asian characters and emoji, 0 for combining
// marks and other zero-width characters, 1 otherwise. Control characters take 1: they are
// shown as a visible picture.
int CellWidth(char32_t cp);

// Whether a character is shown as a picture of itself rather than as itself: the C0 controls
// and DEL (U+2400 + c, U+2421), and the C1 controls (U+FFFD).
inline bool IsControl(char32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp < 0xA0);
}

struct TDisplayChar {
  char32_t cp;  // the character (U+FFFD for a byte that starts no valid UTF-8 sequence)
  int bytes;    // its length in the text, at least 1 (0 only at or past the end)
  int cells;    // its width (a tab counts 1 here: its width depends on its column)
};

// The character that starts at text[pos].
TDisplayChar DisplayCharAt(std::string_view text, size_t pos, TTextEncoding enc);

// The cell a tab that starts at `cell` reaches.
inline int NextTabStop(int cell, int tabWidth) {
  return tabWidth <= 1 ? cell + 1 : (cell / tabWidth + 1) * tabWidth;
}

// The cell after the character at text[pos] (pos < text.size()) when it starts at `cell`:
// a tab runs to the next tab stop, every other character takes its width. `pos` moves past
// the character.
inline int StepCell(std::string_view text, size_t& pos, int cell, TTextEncoding enc, int tabWidth) {
  const unsigned char b = static_cast<unsigned char>(text[pos]);
  if (b < 0x80) {
    ++pos;
    return b == '\t' ? NextTabStop(cell, tabWidth) : cell + 1;
  }
  const TDisplayChar c = DisplayCharAt(text, pos, enc);
  pos += static_cast<size_t>(c.bytes);
  return cell + c.cells;
}

// The cell at which the character at byte `byteCol` of the raw line (tabs not expanded) is
// shown, with a tab stop every `tabWidth` cells (a tab is one cell when tabWidth <= 1). A
// byte inside a character is shown where that character starts: that is where the caret
// stands and where a click lands. Past the end of the line every byte counts one cell.
int CellColumn(std::string_view rawLine, size_t byteCol, TTextEncoding enc, int tabWidth);

// The same, walking from byte `from` of the line, a character start shown at `fromCell`
// (the cells before it are known), to `byteCol` (at least `from`).
int CellColumnFrom(std::string_view rawLine, size_t from, int fromCell, size_t byteCol,
                   TTextEncoding enc, int tabWidth);

// The byte column of the last character of the raw line that starts at or before `cell` (a
// zero-width character goes with the one before it). Past the end of the line every cell
// counts one byte.
size_t ByteColumnAtCell(std::string_view rawLine, int cell, TTextEncoding enc, int tabWidth);

// The same, walking from byte `from`, a character start shown at `fromCell` (at most `cell`).
// When `cell` lies past the end of the line, `cellsAtEnd` gets the line's width.
size_t ByteColumnAtCellFrom(std::string_view rawLine, size_t from, int fromCell, int cell,
                            TTextEncoding enc, int tabWidth, int& cellsAtEnd);

}  // namespace quill
