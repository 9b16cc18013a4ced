/*
 * Converts margin lengths between the chosen unit and millimetres, and computes the dot positions
 * of one page from them. Since the stored lengths stay in millimetres, changing the unit alters
 * only how they read. PreparePage overwrites the previous page's positions, so with mirrored
 * margins it must run again when moving between odd and even pages.
 */
#include "print/EditPrintMargins.h"

#include <string>

#include "platform/Canvas.h"
#include "print/EditPrinterInfo.h"

namespace quill {

double TEditPrintMargins::ToMillimetres(double v) const {
  switch (unitSystem_) {
    case TUnitSystem::usMM:
      return v;
    case TUnitSystem::usCM:
      return v * 10;
    case TUnitSystem::usInch:
      return v * 25.4;
    case TUnitSystem::muThousandthsOfInches:
      return v * 25.4 / 1000;
  }
  return v;
}

double TEditPrintMargins::FromMillimetres(double v) const {
  switch (unitSystem_) {
    case TUnitSystem::usMM:
      return v;
    case TUnitSystem::usCM:
      return v / 10;
    case TUnitSystem::usInch:
      return v / 25.4;
    case TUnitSystem::muThousandthsOfInches:
      return v * 1000 / 25.4;
  }
  return v;
}

void TEditPrintMargins::Assign(const TEditPrintMargins& s) {
  left_ = s.left_;
  right_ = s.right_;
  top_ = s.top_;
  bottom_ = s.bottom_;
  header_ = s.header_;
  footer_ = s.footer_;
  leftHFTextIndent_ = s.leftHFTextIndent_;
  rightHFTextIndent_ = s.rightHFTextIndent_;
  hfInternalMargin_ = s.hfInternalMargin_;
  gutter_ = s.gutter_;
  mirrorMargins_ = s.mirrorMargins_;
  unitSystem_ = s.unitSystem_;
}

void TEditPrintMargins::PreparePage(TCanvas& canvas, int32_t pageNumber, TEditPrinterInfo& metrics,
                                    bool lineNumbers, bool lineNumbersInMargin,
                                    int32_t maxLineNumber) {
  // The binding side (left + gutter) goes right on even pages when the margins mirror.
  if (!mirrorMargins_ || pageNumber % 2 != 0) {
    LeftPx = metrics.XFromLeftEdge(left_ + gutter_);
    // Positions count from the printable area's left edge: with a width of 2358, a right margin of
    // 15 mm at 300 dpi and 58 unprintable dots, this is 2358 - 119 = 2239.
    RightPx = metrics.GetPrintAreaWidth() - metrics.XFromRightEdge(right_);
  } else {
    LeftPx = metrics.XFromLeftEdge(right_);
    RightPx = metrics.GetPrintAreaWidth() - metrics.XFromRightEdge(left_ + gutter_);
  }
  if (lineNumbers && !lineNumbersInMargin)
    LeftPx += canvas.TextWidth(std::to_string(maxLineNumber) + ": ");
  TopPx = metrics.YFromTopEdge(top_);
  BottomPx = metrics.GetPrintAreaHeight() - metrics.YFromBottomEdge(bottom_);
  HeaderPx = metrics.YFromTopEdge(header_);
  FooterPx = metrics.GetPrintAreaHeight() - metrics.YFromBottomEdge(footer_);
  HFInternalMarginPx =
      RoundHalfEven(static_cast<double>(metrics.GetDotsPerMmY()) * hfInternalMargin_);
  RightHFTextIndentPx =
      RightPx - RoundHalfEven(static_cast<double>(metrics.GetDotsPerMmX()) * rightHFTextIndent_);
  LeftHFTextIndentPx =
      LeftPx + RoundHalfEven(static_cast<double>(metrics.GetDotsPerMmX()) * leftHFTextIndent_);
}

}  // namespace quill
