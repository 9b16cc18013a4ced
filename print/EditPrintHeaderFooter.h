// The page header and footer: rows of text items with macros ($PAGENUM$, $PAGECOUNT$,
// $TITLE$, $DATE$, $TIME$, $DATETIME$, $TIMEDATE$), fonts and alignments, and an optional
// frame (a line facing the text, an outline, shading). A header hangs above HeaderPx, a
// footer stands below FooterPx.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Canvas.h"
#include "print/EditPrintTypes.h"

namespace quill {

class TEditPrintMargins;

class THeaderFooterItem {
 public:
  const std::string& Text() const { return text_; }
  const TFont& Font() const { return font_; }
  int Row() const { return row_; }
  TAlignment Alignment() const { return alignment_; }
  int Index() const { return index_; }

 private:
  friend class THeaderFooter;
  std::string text_;
  TFont font_;
  int row_ = 1;
  TAlignment alignment_ = TAlignment::taLeftJustify;
  int index_ = 0;
};

struct TLineInfo {
  int RowHeight = 0;
  int RowBaseline = 0;
};

enum class THeaderFooterType : uint8_t { hftHeader = 0, hftFooter = 1 };

// Today's date and the time now, as the print request shows them on every page.
using TDateTimeSource = void (*)(std::string& date, std::string& time);
// The local date and time in the user's short date and long time formats.
void LocalDateTime(std::string& date, std::string& time);

class THeaderFooter {
 public:
  explicit THeaderFooter(THeaderFooterType type);
  THeaderFooter(const THeaderFooter&) = delete;
  THeaderFooter& operator=(const THeaderFooter&) = delete;
  virtual ~THeaderFooter();

  TFrameTypes FrameTypes() const { return frameTypes_; }
  void SetFrameTypes(TFrameTypes t) { frameTypes_ = t; }
  TColor ShadedColor() const { return shadedColor_; }
  void SetShadedColor(TColor c) { shadedColor_ = c; }
  TColor LineColor() const { return lineColor_; }
  void SetLineColor(TColor c) { lineColor_ = c; }
  const TFont& DefaultFont() const { return defaultFont_; }
  void SetDefaultFont(const TFont& f) { defaultFont_ = f; }
  bool RomanNumbers() const { return romanNumbers_; }
  void SetRomanNumbers(bool on) { romanNumbers_ = on; }
  bool MirrorPosition() const { return mirrorPosition_; }
  void SetMirrorPosition(bool on) { mirrorPosition_ = on; }
  THeaderFooterType Type() const { return type_; }

  // Adds an item with a copy of `font` (DefaultFont when null); rows below 1 become row 1.
  int AddTextItem(const std::string& text, const TFont* font, TAlignment alignment, int row);
  void ClearItems();
  int ItemCount() const { return static_cast<int>(items_.size()); }
  const THeaderFooterItem& Item(int i) const { return *items_[static_cast<size_t>(i)]; }
  void Assign(const THeaderFooter& source);

  void PrepareForPrinting(TCanvas& canvas, int pageCount, const std::string& title,
                          TEditPrintMargins* margins);
  void PrintOnPage(TCanvas& canvas, int pageNumber);
  // The item text with its macros replaced, with the values of the current print request.
  std::string ExpandMacros(const std::string& text, int pageNumber) const;

  int FrameHeight() const { return frameHeight_; }
  int RowCount() const { return rowCount_; }
  const std::vector<TLineInfo>& RowInfo() const { return rows_; }

  TDateTimeSource DateTimeSource = &LocalDateTime;

 private:
  void DrawFrame(TCanvas& canvas);

  THeaderFooterType type_;
  TFrameTypes frameTypes_ = TFrameType::ftLine;
  TColor shadedColor_ = clSilver;
  TColor lineColor_ = clBlack;
  std::vector<std::unique_ptr<THeaderFooterItem>> items_;
  TFont defaultFont_;
  std::string date_;
  std::string time_;
  int pageCount_ = 0;
  std::string title_;
  TEditPrintMargins* margins_ = nullptr;
  int frameHeight_ = -1;
  bool romanNumbers_ = false;
  std::vector<TLineInfo> rows_;
  int rowCount_ = 0;
  bool mirrorPosition_ = false;
};

class THeader : public THeaderFooter {
 public:
  THeader() : THeaderFooter(THeaderFooterType::hftHeader) {}
};

class TFooter : public THeaderFooter {
 public:
  TFooter() : THeaderFooter(THeaderFooterType::hftFooter) {}
};

}  // namespace quill
