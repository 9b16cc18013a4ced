/*
 * Resolves each attribute's colours against the fallbacks once, so that painting only indexes a
 * list. Style 0 goes in first, which is why attribute i has index i + 1 both in the list and in
 * the address table.
 */
#include "paint/PaintStyles.h"

namespace quill {

TPaintStyles::TPaintStyles(const TCustomHighlighter& h, TColor fallbackFg, TColor fallbackBg,
                           TFontStyles fallbackFont, TFallbackRule rule) {
  auto resolve = [&](TColor c) { return rule.rgb ? ColorToRGB(c) : c; };
  TColor rowBg = fallbackBg;
  if (auto* ws = h.DefaultAttribute(kRoleWhitespace);
      rule.whitespaceBackground && ws && ws->Background() != clNone)
    rowBg = ws->Background();
  fallbackBg_ = resolve(rowBg);
  styles_.push_back({resolve(fallbackFg), fallbackBg_, fallbackFont});
  for (int i = 0; i < h.AttributeCount(); ++i) {
    const THighlighterAttributes* a = h.AttributeAt(i);
    const TColor fg = a->Foreground() == clNone ? fallbackFg : a->Foreground();
    const TColor bg = a->Background() == clNone ? rowBg : a->Background();
    styles_.push_back({resolve(fg), resolve(bg), a->Style()});
    // Colliding addresses take the next free slot, wrapping from 255 to 0. Both this search and
    // IndexOf's search for an unknown address stop only at an empty slot.
    size_t slot = Slot(a);
    while (slots_[slot].attr) slot = (slot + 1) & (kSlots - 1);
    slots_[slot] = {a, i + 1};
  }
}

// The address table stays empty, so IndexOf gives 0 for any attribute.
TPaintStyles::TPaintStyles(TColor fallbackFg, TColor fallbackBg, TFontStyles fallbackFont,
                           TFallbackRule rule) {
  auto resolve = [&](TColor c) { return rule.rgb ? ColorToRGB(c) : c; };
  fallbackBg_ = resolve(fallbackBg);
  styles_.push_back({resolve(fallbackFg), fallbackBg_, fallbackFont});
}

}  // namespace quill
