// The byte <-> UTF-8 conversion between a document and the clipboard, the find and replace
// texts and the window.
#include <gtest/gtest.h>

#include <string>

#include "editor/model/ClipboardText.h"

namespace quill {
namespace {

// Into the document, UTF-8 text keeps its bytes apart from line breaks, while Windows-1252 text is
// mapped character by character to single bytes.
constexpr auto kUtf8 = TTextEncoding::teUtf8;
constexpr auto k1252 = TTextEncoding::teWindows1252;

TEST(ClipboardText, FromTheClipboardIntoTheDocumentsBytes) {
  struct Case {
    const char* name;
    TTextEncoding enc;
    std::string utf8, bytes;
  } cases[] = {
      {"CR LF, lone CR and LF all become LF", kUtf8, "a\r\nb\rc\nd\r", "a\nb\nc\nd\n"},
      {"CR CR LF is two breaks", kUtf8, "a\r\r\nb", "a\n\nb"},
      {"valid UTF-8 goes as it is", kUtf8, "caf\xC3\xA9 \xE4\xB8\xAD", "caf\xC3\xA9 \xE4\xB8\xAD"},
      {"invalid UTF-8 gives nothing", kUtf8, "ok\xC3(", ""},
      {"a surrogate's bytes give nothing", kUtf8, "\xED\xA0\x80", ""},
      {"8-bit: Latin-1 letters and the euro", k1252, "caf\xC3\xA9 \xE2\x82\xAC", "caf\xE9 \x80"},
      {"8-bit: curly quotes", k1252, "\xE2\x80\x9Cq\xE2\x80\x9D", "\x93q\x94"},
      {"8-bit: no byte for it becomes ?", k1252, "a\xE4\xB8\xAD\xF0\x9F\x98\x80z", "a??z"},
      {"8-bit: U+0080 has no byte (0x80 is the euro)", k1252, "\xC2\x80", "?"},
      {"8-bit: breaks too", k1252, "\xC3\xA9\r\n\r", "\xE9\n\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(FromClipboardText(c.utf8, c.enc), c.bytes) << c.name;
}

TEST(ClipboardText, EveryByteOfAnEightBitDocumentComesBackWhole) {
  std::string all;
  // CR is left out because a lone CR comes back from the clipboard as LF, which would break the
  // round trip.
  for (int b = 1; b < 256; ++b)
    if (b != '\r') all += static_cast<char>(b);
  const std::string utf8 = ToClipboardText(all, k1252);
  EXPECT_TRUE(IsValidUtf8(utf8));
  EXPECT_EQ(FromClipboardText(utf8, k1252), all);
  // Byte 0x81 has no Windows-1252 character, so it goes out as U+0081 (C2 81) and can still return
  // as the same byte; 0x80 goes out as the euro, U+20AC.
  EXPECT_EQ(ToClipboardText("\x80\x81\xE9", k1252), "\xE2\x82\xAC\xC2\x81\xC3\xA9");
  // A UTF-8 document's bytes go out untouched, breaks included.
  EXPECT_EQ(ToClipboardText("a\r\n\xC3\xA9", kUtf8), "a\r\n\xC3\xA9");
}

TEST(ClipboardText, AppendUtf8WritesEachLength) {
  std::string out;
  // The code points take 1, 2, 3, 4 and 4 bytes, ending at the highest one Unicode allows; sharing
  // one string also shows that each call keeps what is already there.
  for (char32_t cp : {U'A', U'\u00E9', U'\u20AC', U'\U0001F600', U'\U0010FFFF'})
    AppendUtf8(out, cp);
  EXPECT_EQ(out, "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF");
}

}  // namespace
}  // namespace quill
