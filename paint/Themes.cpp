#include "paint/Themes.h"

#include <algorithm>
#include <cmath>

namespace quill {

namespace {

struct Hsl {
  double h, s, l;  // h in [0, 6), s and l in [0, 1]
};

Hsl ToHsl(TColor rgb) {
  const double r = RedOf(rgb) / 255.0, g = GreenOf(rgb) / 255.0, b = BlueOf(rgb) / 255.0;
  const double hi = std::max({r, g, b}), lo = std::min({r, g, b});
  Hsl c{0, 0, (hi + lo) / 2};
  const double d = hi - lo;
  if (d <= 0) return c;
  c.s = d / (1 - std::fabs(2 * c.l - 1));
  if (hi == r)
    c.h = std::fmod((g - b) / d + 6, 6);
  else if (hi == g)
    c.h = (b - r) / d + 2;
  else
    c.h = (r - g) / d + 4;
  return c;
}

TColor FromHsl(Hsl c) {
  const double chroma = (1 - std::fabs(2 * c.l - 1)) * c.s;
  const double x = chroma * (1 - std::fabs(std::fmod(c.h, 2) - 1));
  double r = 0, g = 0, b = 0;
  switch (static_cast<int>(c.h) % 6) {
    case 0:
      r = chroma, g = x;
      break;
    case 1:
      r = x, g = chroma;
      break;
    case 2:
      g = chroma, b = x;
      break;
    case 3:
      g = x, b = chroma;
      break;
    case 4:
      r = x, b = chroma;
      break;
    default:
      r = chroma, b = x;
      break;
  }
  const double m = c.l - chroma / 2;
  auto byte = [](double v) {
    return static_cast<uint8_t>(std::clamp(std::lround(v * 255), 0L, 255L));
  };
  return RGBColor(byte(r + m), byte(g + m), byte(b + m));
}

// `fg` moved in lightness, its hue kept, as little as gives `minimum` contrast against `bg`.
TColor WithContrast(TColor fg, TColor bg, double minimum) {
  if (ContrastRatio(fg, bg) >= minimum) return fg;
  Hsl c = ToHsl(fg);
  // Towards white on a dark background, towards black on a light one; either end reaches
  // at least 4.58 against any colour.
  const double end = RelativeLuminance(bg) < 0.18 ? 1.0 : 0.0;
  double near = c.l, far = end;
  for (int i = 0; i < 30; ++i) {
    const double mid = (near + far) / 2;
    if (ContrastRatio(FromHsl({c.h, c.s, mid}), bg) >= minimum)
      far = mid;
    else
      near = mid;
  }
  // Rounding to bytes can land a shade short: step on until the figure holds.
  TColor out = FromHsl({c.h, c.s, far});
  for (double l = far; ContrastRatio(out, bg) < minimum && l >= 0 && l <= 1;
       l += end > 0.5 ? 0.002 : -0.002)
    out = FromHsl({c.h, c.s, std::clamp(l, 0.0, 1.0)});
  return out;
}

}  // namespace

double RelativeLuminance(TColor rgb) {
  auto channel = [](uint8_t v) {
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(RedOf(rgb)) + 0.7152 * channel(GreenOf(rgb)) +
         0.0722 * channel(BlueOf(rgb));
}

double ContrastRatio(TColor a, TColor b) {
  const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TColor InvertLightness(TColor rgb) {
  Hsl c = ToHsl(rgb);
  c.l = 1 - c.l;
  return FromHsl(c);
}

TPaintStyles StylesInLook(const TPaintStyles& styles, TPaintLook look) {
  std::vector<TPaintStyle> out = styles.Styles();
  TColor fallbackBg = styles.FallbackBackground();
  if (look.theme == TTheme::thDark) {
    fallbackBg = InvertLightness(fallbackBg);
    for (TPaintStyle& s : out) {
      s.bg = InvertLightness(s.bg);
      s.fg = WithContrast(InvertLightness(s.fg), s.bg, kDarkThemeContrast);
    }
  }
  if (look.background == TBackground::bgNone) {
    // Window text is the text of style 0; on the terminal's own background it becomes the
    // terminal's own foreground (else black text on a black terminal would vanish).
    const TColor windowText = out.empty() ? clNone : out[0].fg;
    fallbackBg = clNone;
    for (TPaintStyle& s : out) {
      s.bg = clNone;
      if (s.fg == windowText) s.fg = clNone;
    }
  }
  TPaintStyles result = styles;
  result.SetStyles(std::move(out), fallbackBg);
  return result;
}

TColor LineNumberColor(TPaintLook look) {
  return look.theme == TTheme::thDark ? InvertLightness(clGray) : clGray;
}

}  // namespace quill
