// Looks for the painted text beside the editor's own: a dark theme (the editor's colours with
// their lightness turned over and their hue kept) and the terminal's own background. A look is
// applied once to the paint styles a writer is given; nothing changes on the painting path.
#pragma once

#include "colors/Colors.h"
#include "paint/PaintStyles.h"

namespace quill {

enum class TTheme { thEditor, thDark };
enum class TBackground { bgEditor, bgNone };

struct TPaintLook {
  TTheme theme = TTheme::thEditor;
  TBackground background = TBackground::bgEditor;
  bool operator==(const TPaintLook&) const = default;
};

// The least contrast the dark theme keeps between a style's text and its background (by the
// relative luminance of sRGB colours, as web accessibility guidelines reckon it).
constexpr double kDarkThemeContrast = 4.5;

// The relative luminance of an RGB colour (0 black .. 1 white), and the contrast ratio of two
// (1 .. 21).
double RelativeLuminance(TColor rgb);
double ContrastRatio(TColor a, TColor b);

// The colour with its HSL lightness turned over (l -> 1 - l), hue and saturation kept.
TColor InvertLightness(TColor rgb);

// The styles in `look`. Dark: every colour with its lightness turned over, and a text colour
// that would then stand too close to its background moved in lightness (hue kept) until it has
// kDarkThemeContrast. Background none: every background is clNone (the terminal's or the
// browser's own), and so is the foreground wherever the editor would draw window text.
TPaintStyles StylesInLook(const TPaintStyles& styles, TPaintLook look);

// The colour of line numbers in a look (clNone: the default foreground).
TColor LineNumberColor(TPaintLook look);

}  // namespace quill
