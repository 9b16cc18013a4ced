// Colours and font styles: system colours resolve through their one table, clNone falls back,
// and font styles keep the bits every front end reads.
#include <gtest/gtest.h>

#include "colors/Colors.h"

namespace quill {
namespace {

TEST(Colors, SystemColoursResolveAndNoneFallsBack) {
  EXPECT_EQ(ColorToRGB(clWindow), 0xFFFFFFu);
  EXPECT_EQ(ColorToRGB(clWindowText), 0x000000u);
  EXPECT_EQ(ColorToRGB(clInfoBk), RGBColor(255, 255, 225));
  EXPECT_EQ(ColorToRGB(clNavy), 0x800000u);
  EXPECT_EQ(ColorToRGB(clNone, 0x123456), 0x123456u);
  EXPECT_EQ(clNone, 536870911u);
}

// The editor view draws a token with the font of its style bits: bold 1, italic 2,
// underline 4, strike-out 8.
TEST(FlagSet, FontStylesKeepTheirBits) {
  EXPECT_EQ(TFontStyles(fsBold).Bits(), 1);
  EXPECT_EQ((fsItalic | fsUnderline).Bits(), 6);
  EXPECT_EQ((fsBold | fsStrikeOut).Bits(), 9);
  EXPECT_EQ(TFontStyles::FromBits(0xFF).Bits(), 15);  // no value beyond strike-out
  TFontStyles s = fsBold | fsItalic;
  s.Remove(fsBold);
  EXPECT_EQ(s, TFontStyles(fsItalic));
  EXPECT_FALSE(s.Contains(fsBold));
  s |= fsStrikeOut;
  EXPECT_TRUE(s.Contains(fsStrikeOut));
  EXPECT_TRUE(TFontStyles().Empty());
}

}  // namespace
}  // namespace quill
