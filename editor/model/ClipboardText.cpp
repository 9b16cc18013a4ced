/*
 * Converts text between a document's bytes and UTF-8. Going out, Windows-1252 bytes are widened
 * one by one through AppendUtf8; coming in, line breaks are unified first, and the result is then
 * checked as UTF-8 or narrowed to one byte per character, depending on the encoding.
 */
#include "editor/model/ClipboardText.h"

namespace quill {

namespace {

// Decodes one UTF-8 character at `i` of valid text and advances `i`.
char32_t DecodeUtf8(std::string_view s, size_t& i) {
  auto b = static_cast<unsigned char>(s[i++]);
  if (b < 0x80) return b;
  int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
  // The lead byte keeps 5, 4 or 3 payload bits: the mask is 0x1F, 0x0F or 0x07 for one, two or
  // three following bytes.
  char32_t cp = b & (0x3F >> extra);
  for (int k = 0; k < extra && i < s.size(); ++k) cp = (cp << 6) | (s[i++] & 0x3F);
  return cp;
}

}  // namespace

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    // U+20AC takes this branch and gives E2 82 AC.
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string ToClipboardText(std::string_view bytes, TTextEncoding encoding) {
  if (encoding == TTextEncoding::teUtf8) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size());
  for (unsigned char c : bytes) AppendUtf8(out, Windows1252ToUnicode(c));
  return out;
}

std::string FromClipboardText(std::string_view utf8, TTextEncoding encoding) {
  std::string text;
  text.reserve(utf8.size());
  // One break convention inside the editor: CR LF and CR become LF.
  for (size_t i = 0; i < utf8.size(); ++i) {
    if (utf8[i] == '\r') {
      text += '\n';
      // The LF of a CR LF pair is skipped, so "a\r\nb\rc" becomes "a\nb\nc".
      if (i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
    } else {
      text += utf8[i];
    }
  }
  if (encoding == TTextEncoding::teUtf8) return IsValidUtf8(text) ? text : std::string();
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const int b = UnicodeToWindows1252(DecodeUtf8(text, i));
    out += b < 0 ? '?' : static_cast<char>(b);
  }
  return out;
}

}  // namespace quill
