// What the print job draws on: a canvas with a selected font, pen, brush and text alignment,
// measured in device dots. The printer adapters (Qt printer, PDF file) and the recording
// canvas of the tests implement it; the print job never sees more than this.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "colors/Colors.h"

namespace quill {

enum class TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };
enum class TPenStyle : uint8_t { psSolid, psClear };
enum class TBrushStyle : uint8_t { bsSolid, bsClear };
// Where the y of a text output lies: the top of the text cell, or its baseline.
enum class TTextAlign : uint8_t { taTop, taBaseline };

// Fonts are given by point size, so a font keeps its physical size on any resolution.
struct TFont {
  std::string Name = "Arial";
  int Size = 10;  // points
  TColor Color = clWindowText;
  TFontStyles Style;

  // The size of a font given as a character height in screen pixels (96 per inch), the way
  // design values give it: a negative height is the character height, rounded to points.
  void SetHeight(int screenPixels) {
    int h = screenPixels < 0 ? -screenPixels : screenPixels;
    Size = (h * 72 + 48) / 96;
  }
  bool operator==(const TFont&) const = default;
};

struct TPen {
  TColor Color = clBlack;
  TPenStyle Style = TPenStyle::psSolid;
  int Width = 1;
  bool operator==(const TPen&) const = default;
};

struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = TBrushStyle::bsSolid;
  bool operator==(const TBrush&) const = default;
};

// Metrics of the selected font, in dots.
struct TTextMetric {
  int Height = 0;  // Ascent + Descent
  int Ascent = 0;
  int Descent = 0;
  int InternalLeading = 0;
  int ExternalLeading = 0;
  int AveCharWidth = 0;
};

struct TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool operator==(const TRect&) const = default;
};

// The canvas keeps the selected objects itself; an implementation hears of each change
// through the Changed hooks and does the measuring and drawing.
class TCanvas {
 public:
  virtual ~TCanvas() = default;

  const TFont& Font() const { return font_; }
  void SetFont(const TFont& font) {
    if (font == font_) return;
    font_ = font;
    FontChanged();
  }
  void SetFontStyle(TFontStyles style) {
    if (style == font_.Style) return;
    font_.Style = style;
    FontChanged();
  }
  void SetFontColor(TColor color) { font_.Color = color; }
  const TPen& Pen() const { return pen_; }
  void SetPen(const TPen& pen) { pen_ = pen; }
  const TBrush& Brush() const { return brush_; }
  void SetBrush(const TBrush& brush) { brush_ = brush; }
  TTextAlign TextAlign() const { return align_; }
  void SetTextAlign(TTextAlign align) { align_ = align; }

  // Bytes are characters: one byte, one character (the device decides how a byte looks).
  virtual TTextMetric TextMetrics() = 0;
  virtual int TextWidth(std::string_view text) = 0;
  virtual int TextHeight(std::string_view text) = 0;
  // Draws the text with the font colour; with a solid brush the text cell is filled with the
  // brush colour first.
  virtual void TextOut(int x, int y, std::string_view text) = 0;
  // The same, but character i advances by advances[i] dots instead of its own width.
  virtual void TextOutSpaced(int x, int y, std::string_view text, const int* advances) = 0;
  // Fills with the brush colour (whatever the brush style).
  virtual void FillRect(const TRect& r) = 0;
  // Outlined with the pen unless the pen is clear, filled unless the brush is clear.
  virtual void Rectangle(const TRect& r) = 0;
  // A line with the pen (nothing when the pen is clear).
  virtual void Line(int x1, int y1, int x2, int y2) = 0;

 protected:
  virtual void FontChanged() {}

 private:
  TFont font_;
  TPen pen_;
  TBrush brush_;
  TTextAlign align_ = TTextAlign::taTop;
};

}  // namespace quill
