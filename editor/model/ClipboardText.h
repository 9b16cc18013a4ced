// How the document's bytes travel to and from the clipboard, the find and replace texts and
// the window: always as UTF-8. A UTF-8 document's bytes go as they are; an 8-bit document is
// read as Windows-1252 on the way out and written back in Windows-1252 on the way in.
#pragma once

#include <string>
#include <string_view>

#include "paint/DisplayRule.h"

namespace quill {

// Appends the UTF-8 bytes of a code point (which must be at most U+10FFFF).
void AppendUtf8(std::string& out, char32_t cp);

// The bytes of a document of the given encoding as UTF-8.
std::string ToClipboardText(std::string_view bytes, TTextEncoding encoding);

// UTF-8 text as the bytes of a document of the given encoding: CR LF and CR become LF; in an
// 8-bit document a character the code page has no byte for becomes "?". Text that is not valid
// UTF-8 gives nothing for a UTF-8 document.
std::string FromClipboardText(std::string_view utf8, TTextEncoding encoding);

}  // namespace quill
