// Page margins, header and footer positions and header/footer indents, held in millimetres
// and published in the chosen unit; PreparePage turns them into the dot positions of a page.
#pragma once

#include <cstdint>

#include "print/EditPrintTypes.h"

namespace quill {

class TCanvas;
class TEditPrinterInfo;

class TEditPrintMargins {
 public:
  TEditPrintMargins() = default;

  TUnitSystem UnitSystem() const { return unitSystem_; }
  void SetUnitSystem(TUnitSystem u) { unitSystem_ = u; }
  double Left() const { return FromMillimetres(left_); }
  void SetLeft(double v) { left_ = ToMillimetres(v); }
  double Right() const { return FromMillimetres(right_); }
  void SetRight(double v) { right_ = ToMillimetres(v); }
  double Top() const { return FromMillimetres(top_); }
  void SetTop(double v) { top_ = ToMillimetres(v); }
  double Bottom() const { return FromMillimetres(bottom_); }
  void SetBottom(double v) { bottom_ = ToMillimetres(v); }
  double Header() const { return FromMillimetres(header_); }
  void SetHeader(double v) { header_ = ToMillimetres(v); }
  double Footer() const { return FromMillimetres(footer_); }
  void SetFooter(double v) { footer_ = ToMillimetres(v); }
  double LeftHFTextIndent() const { return FromMillimetres(leftHFTextIndent_); }
  void SetLeftHFTextIndent(double v) { leftHFTextIndent_ = ToMillimetres(v); }
  double RightHFTextIndent() const { return FromMillimetres(rightHFTextIndent_); }
  void SetRightHFTextIndent(double v) { rightHFTextIndent_ = ToMillimetres(v); }
  double HFInternalMargin() const { return FromMillimetres(hfInternalMargin_); }
  void SetHFInternalMargin(double v) { hfInternalMargin_ = ToMillimetres(v); }
  double Gutter() const { return FromMillimetres(gutter_); }
  void SetGutter(double v) { gutter_ = ToMillimetres(v); }
  bool MirrorMargins() const { return mirrorMargins_; }
  void SetMirrorMargins(bool on) { mirrorMargins_ = on; }

  // In and out of the current unit.
  double ToMillimetres(double v) const;
  double FromMillimetres(double v) const;

  // The stored lengths, the mirror flag and the unit; not the dot positions.
  void Assign(const TEditPrintMargins& source);

  // The dot positions of page `pageNumber`; the canvas measures the line-number strip in its
  // current font.
  void PreparePage(TCanvas& canvas, int32_t pageNumber, TEditPrinterInfo& metrics, bool lineNumbers,
                   bool lineNumbersInMargin, int32_t maxLineNumber);

  int32_t LeftPx = 0;
  int32_t RightPx = 0;
  int32_t TopPx = 0;
  int32_t BottomPx = 0;
  int32_t HeaderPx = 0;
  int32_t FooterPx = 0;
  int32_t LeftHFTextIndentPx = 0;
  int32_t RightHFTextIndentPx = 0;
  int32_t HFInternalMarginPx = 0;

 private:
  double left_ = 25;
  double right_ = 15;
  double top_ = 25;
  double bottom_ = 25;
  double header_ = 15;
  double footer_ = 15;
  double leftHFTextIndent_ = 2;
  double rightHFTextIndent_ = 2;
  double hfInternalMargin_ = 0.5;
  double gutter_ = 0;
  bool mirrorMargins_ = false;
  TUnitSystem unitSystem_ = TUnitSystem::usMM;
};

}  // namespace quill
