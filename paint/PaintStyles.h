// The paint style of every attribute of a highlighter, with the front end's own colours where
// an attribute sets none (clNone): the editor's window text and window colour, the print job's
// font colour and paper.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "colors/Colors.h"
#include "highlight/EditHighlighter.h"

namespace quill {

struct TPaintStyle {
  TColor fg;  // RGB (unless the fallback rule keeps colours as they are); clNone: the
  TColor bg;  // terminal's or browser's own colour
  TFontStyles font;
  bool operator==(const TPaintStyle&) const = default;
};

// How a front end's fallbacks apply. The editor (and what copies it: highlight) fills a
// clNone background with the whitespace attribute's background where that is set, and draws
// in RGB; the print job uses its paper colour for every clNone background and hands its
// canvas the colours as they are.
struct TFallbackRule {
  bool whitespaceBackground = true;
  bool rgb = true;
};

class TPaintStyles {
 public:
  // Style 0 is text without an attribute (and all text when the highlighter is disabled):
  // `fallbackFg` on the fallback background in `fallbackFont`. An attribute's clNone
  // foreground gives `fallbackFg`; its clNone background gives the whitespace attribute's
  // background where that is set, else `fallbackBg`. Style k + 1 is attribute k: the style
  // index of a token is the number of its attribute (TCustomHighlighter::AttributeNumber).
  TPaintStyles(const TCustomHighlighter& h, TColor fallbackFg, TColor fallbackBg,
               TFontStyles fallbackFont = {}, TFallbackRule rule = {});
  // Style 0 only: a front end that paints without a highlighter.
  TPaintStyles(TColor fallbackFg, TColor fallbackBg, TFontStyles fallbackFont = {},
               TFallbackRule rule = {});

  // The style index of an attribute (0 for none): a small open-addressed table keyed by its
  // address, so a look-up costs one probe as a rule.
  int IndexOf(const THighlighterAttributes* a) const {
    if (!a) return 0;
    size_t slot = Slot(a);
    while (slots_[slot].attr != a) {
      if (!slots_[slot].attr) return 0;
      slot = (slot + 1) & (kSlots - 1);
    }
    return slots_[slot].index;
  }
  const std::vector<TPaintStyle>& Styles() const { return styles_; }
  const TPaintStyle& Style(int index) const { return styles_[static_cast<size_t>(index)]; }
  // The background of style 0 and of the row past the last token.
  TColor FallbackBackground() const { return fallbackBg_; }
  // Replaces the colours (a theme applied once): `styles` holds one entry per style, in order.
  void SetStyles(std::vector<TPaintStyle> styles, TColor fallbackBg) {
    styles_ = std::move(styles);
    fallbackBg_ = fallbackBg;
  }

 private:
  static constexpr size_t kSlots = 256;  // more than any highlighter has attributes
  static size_t Slot(const THighlighterAttributes* a) {
    return (reinterpret_cast<uintptr_t>(a) >> 4) & (kSlots - 1);
  }
  struct Entry {
    const THighlighterAttributes* attr = nullptr;
    int index = 0;
  };
  std::vector<TPaintStyle> styles_;
  TColor fallbackBg_;
  std::array<Entry, kSlots> slots_{};
};

}  // namespace quill
