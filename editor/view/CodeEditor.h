// TCodeEditor: the editor control's window. It paints the model (TCodeEditorModel) through the
// highlighter in its slot, draws the gutter with line numbers and bookmarks, turns Qt key
// events into the keystroke table's chords and mouse actions into caret, selection and
// drag-and-drop edits. Everything else (commands, undo, scanning) lives in the model.
#pragma once

#include <QAbstractScrollArea>
#include <QFont>
#include <QPointer>
#include <QString>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "editor/model/CodeEditorModel.h"
#include "editor/model/LineWindow.h"
#include "paint/LineRuns.h"
#include "paint/PaintStyles.h"
#include "platform/qt/QtClipboard.h"
#include "platform/qt/QtColors.h"

#include <QMenu>

namespace quill {

// The chord of the keystroke table for a Qt key and its modifiers (virtual-key code plus
// 0x2000 Shift, 0x4000 Ctrl, 0x8000 Alt); 0 for a key the table cannot name.
uint16_t ChordFromKey(int qtKey, Qt::KeyboardModifiers modifiers);

class TCodeEditor : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit TCodeEditor(QWidget* parent = nullptr);
  ~TCodeEditor() override;

  TCodeEditorModel& Model() { return model_; }
  const TCodeEditorModel& Model() const { return model_; }

  // ---- the operations the main window calls ---------------------------------------------
  TCustomHighlighter* Highlighter() const { return model_.Highlighter(); }
  void SetHighlighter(TCustomHighlighter* h) { model_.SetHighlighter(h); }
  TEditStringList& Lines() { return model_.Lines(); }
  void ClearAll() { model_.ClearAll(); }
  void DeleteSelection() { model_.DeleteSelection(); }
  void SelectAll() { model_.SelectAll(); }
  bool CanUndo() const { return model_.CanUndo(); }
  void Undo() { model_.Undo(); }
  bool CanRedo() const { return model_.CanRedo(); }
  void Redo() { model_.Redo(); }
  bool Modified() const { return model_.Modified(); }
  void SetModified(bool m) { model_.SetModified(m); }
  void CopyToClipboard() { model_.CopyToClipboard(); }
  void CutToClipboard() { model_.CutToClipboard(); }
  void PasteFromClipboard() { model_.PasteFromClipboard(); }
  bool ReadOnly() const { return model_.ReadOnly(); }
  void SetReadOnly(bool on) { model_.SetReadOnly(on); }
  const std::vector<TKeyStroke>& Keystrokes() const { return model_.Keystrokes(); }
  void SetKeystrokes(std::vector<TKeyStroke> table) { model_.SetKeystrokes(std::move(table)); }
  // The menu a right click shows (not owned); nullptr shows none. ContextMenuRequested is
  // emitted either way.
  QMenu* PopupMenu() const { return popupMenu_; }
  void SetPopupMenu(QMenu* menu) { popupMenu_ = menu; }

  // ---- appearance -------------------------------------------------------------------------
  // "Courier New" -13 px and a gutter in "Terminal" -11 px; a fixed-pitch face stands in for
  // a family the machine does not have.
  QFont EditorFont() const { return fonts_[0]; }
  void SetEditorFont(const QFont& font);
  QFont GutterFont() const { return gutterFont_; }
  void SetGutterFont(const QFont& font);
  TColor Color() const { return color_; }  // the editor's own background, clWindow
  void SetColor(TColor c);
  TColor FontColor() const { return fontColor_; }  // the editor's text colour, clWindowText
  void SetFontColor(TColor c);
  bool WantTabs() const { return model_.WantTabs(); }
  void SetWantTabs(bool on) { model_.SetWantTabs(on); }

  // ---- geometry, for tests and the main window --------------------------------------------
  int CharWidth() const { return charWidth_; }
  int RowHeight() const { return rowHeight_; }
  int GutterWidth() const { return gutterWidth_; }
  // Left edge of the text area in viewport coordinates.
  int TextLeft() const { return gutterWidth_ + kTextMargin; }
  // Viewport point of the top-left corner of a position's cell.
  QPoint PointOf(TTextPos pos) const;
  // The position nearest to a viewport point.
  TTextPos PositionAt(const QPoint& viewportPoint) const;

 signals:
  void ContextMenuRequested(const QPoint& globalPos);
  // Caret, selection, modes or the modified flag changed.
  void StatusChanged();
  void ModifiedChanged(bool modified);

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  static constexpr int kTextMargin = 2;
  struct TCell {
    char32_t ch;
    QRgb fg;
    QRgb bg;
    uint8_t style;
    char32_t mark = 0;  // a zero-width character drawn over `ch` (a combining accent)
  };

  // Colours as the view draws them, of one paint style.
  struct TCellLook {
    QRgb fg;
    QRgb bg;
    uint8_t style;
  };

  void ModelChanged(unsigned bits);
  // The paint styles of the highlighter's attributes on the editor's colours, made again when
  // the highlighter, its attributes or those colours change.
  void RebuildStyles();
  void RecomputeCell();
  void UpdateGutterWidth();
  void UpdateWindowSize();
  void UpdateScrollBars();
  void PaintLine(QPainter& p, int line, int y);
  void PaintGutter(QPainter& p, int firstLine, int rows);
  void DrawRuns(QPainter& p, int y, int cells);

  TCodeEditorModel model_;
  TQtClipboard qtClipboard_;
  QPointer<QMenu> popupMenu_;
  std::array<QFont, 16> fonts_;  // by style bits: bold 1, italic 2, underline 4, strike-out 8
  QFont gutterFont_;
  TColor color_ = clWindow;
  TColor fontColor_ = clWindowText;
  int charWidth_ = 8, rowHeight_ = 16, ascent_ = 12;
  int gutterCharWidth_ = 6, gutterAscent_ = 9;
  int gutterWidth_ = 30;
  bool syncingScrollBars_ = false;

  // Mouse state.
  bool selecting_ = false;
  bool dragCandidate_ = false;
  bool dragging_ = false;
  QPoint pressPoint_;

  std::unique_ptr<TPaintStyles> styles_;
  std::vector<TCellLook> looks_;  // by style index

  // Painting buffers, kept between paints.
  TLineWindow window_;
  std::vector<TRun> runs_;
  std::vector<TCell> cells_;
  QString run_;
};

}  // namespace quill
