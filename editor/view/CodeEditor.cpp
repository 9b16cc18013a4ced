/*
 * Draws a text model as a grid of equal character cells and turns keyboard, mouse, wheel and
 * input-method events into calls on that model. Input handlers mostly change the model rather than
 * the screen; the model reports back through its callbacks, and ModelChanged refreshes what
 * depends on the change and asks for a repaint. Painting then goes line by line: PaintLine fills
 * the shared cells_ buffer from the model's styled runs, and DrawRuns puts that buffer on the
 * viewport. Sizes depend on each other in one order: font metrics, gutter width, window size,
 * scroll bars. The scroll bars both follow and steer the model, so a flag keeps the two directions
 * from feeding each other.
 */
#include "editor/view/CodeEditor.h"

#include "highlight/languages/HighlighterSet.h"
#include "paint/DisplayRule.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>

namespace quill {

namespace {

// What a cell shows for a character: tabs as blanks, control characters as their pictures.
char32_t Shown(char32_t cp) {
  if (cp == U'\t') return U' ';
  // U+0001 becomes U+2401. A NUL in the text becomes U+2400, so it cannot be mistaken for
  // kCoveredCell, which is also 0.
  if (cp < 0x20) return 0x2400 + cp;
  if (cp == 0x7F) return 0x2421;
  // The range 0x80 to 0x9F has no control pictures in Unicode, so these show as the replacement
  // character.
  if (cp >= 0x80 && cp < 0xA0) return 0xFFFD;
  return cp;
}

// The second cell of a wide character, drawn by the glyph in the cell on its left.
constexpr char32_t kCoveredCell = 0;

// A face of the given family and pixel height; a fixed-pitch face where the family is
// missing.
QFont FixedFont(const QString& family, int pixelHeight) {
  QFont f(family);
  f.setPixelSize(pixelHeight);
  f.setStyleHint(QFont::TypeWriter);
  f.setFixedPitch(true);
  // QFontInfo describes the face the system really matched, whereas the QFont itself would only
  // repeat the request made above.
  if (!QFontInfo(f).fixedPitch()) {
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPixelSize(pixelHeight);
    fixed.setFixedPitch(true);
    return fixed;
  }
  return f;
}

}  // namespace

// ---- helpers ------------------------------------------------------------------------------

namespace {

// The keys that stand for one code each, whatever the modifiers. Shifted digits of the usual
// layout arrive as their symbols.
struct TKeyCode {
  int key;
  uint16_t code;
};
// Each Qt key appears once, though two keys may share a code, as Return and Enter do. No entry may
// have code 0, because ChordFromKey takes 0 to mean that nothing was found.
constexpr TKeyCode kKeyCodes[] = {
    {Qt::Key_Up, vk::Up},
    {Qt::Key_Down, vk::Down},
    {Qt::Key_Left, vk::Left},
    {Qt::Key_Right, vk::Right},
    {Qt::Key_PageUp, vk::Prior},
    {Qt::Key_PageDown, vk::Next},
    {Qt::Key_Home, vk::Home},
    {Qt::Key_End, vk::End},
    {Qt::Key_Insert, vk::Insert},
    {Qt::Key_Delete, vk::Delete},
    {Qt::Key_Backspace, vk::Back},
    {Qt::Key_Return, vk::Return},
    {Qt::Key_Enter, vk::Return},
    {Qt::Key_Tab, vk::Tab},
    {Qt::Key_Escape, vk::Escape},
    {Qt::Key_Space, ' '},
    {Qt::Key_ParenRight, '0'},
    {Qt::Key_Exclam, '1'},
    {Qt::Key_At, '2'},
    {Qt::Key_NumberSign, '3'},
    {Qt::Key_Dollar, '4'},
    {Qt::Key_Percent, '5'},
    {Qt::Key_AsciiCircum, '6'},
    {Qt::Key_Ampersand, '7'},
    {Qt::Key_Asterisk, '8'},
    {Qt::Key_ParenLeft, '9'},
};

}  // namespace

// Finds the base code first and adds the modifier bits last, so an unknown key gives 0 even with
// modifiers held and callers can test the result for zero. Ctrl+Shift+1 arriving as Key_Exclam
// gives '1' (0x31) plus 0x2000 and 0x4000, that is 0x6031, the same chord as when it arrives as
// Key_1.
uint16_t ChordFromKey(int key, Qt::KeyboardModifiers mods) {
  uint16_t code = 0;
  bool shift = mods & Qt::ShiftModifier;
  // Qt reports Shift+Tab as a key of its own; it is folded back into Tab with Shift so that the
  // keystroke table needs only one form.
  if (key == Qt::Key_Backtab) {
    code = vk::Tab;
    shift = true;
  } else if (key >= Qt::Key_A && key <= Qt::Key_Z) {
    code = static_cast<uint16_t>('A' + (key - Qt::Key_A));
  } else if (key >= Qt::Key_0 && key <= Qt::Key_9) {
    code = static_cast<uint16_t>('0' + (key - Qt::Key_0));
  } else if (key >= Qt::Key_F1 && key <= Qt::Key_F24) {
    code = static_cast<uint16_t>(vk::F1 + (key - Qt::Key_F1));
  } else {
    for (const TKeyCode& k : kKeyCodes)
      if (k.key == key) code = k.code;
    if (code == 0) return 0;
  }
  if (shift) code |= kChordShift;
  if (mods & Qt::ControlModifier) code |= kChordCtrl;
  if (mods & Qt::AltModifier) code |= kChordAlt;
  return code;
}

// ---- construction -------------------------------------------------------------------------

TCodeEditor::TCodeEditor(QWidget* parent) : QAbstractScrollArea(parent) {
  model_.SetClipboard(&qtClipboard_);
  // A large file's line states are scanned on several threads, each with its own copy of
  // the highlighter in the slot.
  model_.Scanner().SetCloner([](const TCustomHighlighter& h) { return CloneHighlighter(h); });
  model_.OnChange = [this](unsigned bits) { ModelChanged(bits); };
  // The line range is ignored and the whole viewport is scheduled; Qt merges several update()
  // calls into one paint event.
  model_.OnInvalidate = [this](TLineRange) { viewport()->update(); };
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  viewport()->setCursor(Qt::IBeamCursor);
  // Qt does not clear the viewport before a paint with this attribute, so paintEvent has to cover
  // every pixel itself.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  RebuildStyles();
  // Set before the editor font, because SetEditorFont ends in RecomputeCell, which measures both
  // fonts.
  gutterFont_ = FixedFont(QStringLiteral("Terminal"), 11);
  SetEditorFont(FixedFont(QStringLiteral("Courier New"), 13));
  // sliderMoved comes only from the user dragging the slider, so the hint does not pop up when
  // UpdateScrollBars sets the value. The value is a zero-based line, hence the + 1.
  connect(verticalScrollBar(), &QScrollBar::sliderMoved, this, [this](int value) {
    if (model_.Options().Contains(TEditorOption::eoShowScrollHint))
      QToolTip::showText(QCursor::pos(), QStringLiteral("Top Line: %1").arg(value + 1), this);
  });
}

TCodeEditor::~TCodeEditor() {
  // The callbacks capture this. model_ is declared first and so destroyed last, after the styles
  // and buffers the callbacks would touch; clearing them here keeps a late notification from
  // reaching those members.
  model_.OnChange = nullptr;
  model_.OnInvalidate = nullptr;
}

void TCodeEditor::SetEditorFont(const QFont& font) {
  // The index is the set of style bits itself, so 5 is bold with underline, and DrawRuns can pick
  // a face directly from a cell's style.
  for (int s = 0; s < 16; ++s) {
    QFont f = font;
    f.setBold(s & 1);
    f.setItalic(s & 2);
    f.setUnderline(s & 4);
    f.setStrikeOut(s & 8);
    fonts_[s] = f;
  }
  RecomputeCell();
}

void TCodeEditor::SetGutterFont(const QFont& font) {
  gutterFont_ = font;
  RecomputeCell();
}

void TCodeEditor::SetColor(TColor c) {
  color_ = c;
  RebuildStyles();
  viewport()->update();
}

void TCodeEditor::SetFontColor(TColor c) {
  fontColor_ = c;
  RebuildStyles();
  viewport()->update();
}

// Builds looks_ in the same order as the paint styles, because PaintLine uses a run's style number
// as an index into it. The two must be rebuilt together, or runs would pick up the wrong colours.
void TCodeEditor::RebuildStyles() {
  // Text without an attribute (or with a clNone colour) takes the editor's font colour, and
  // the whitespace attribute's background where it has one, else the editor's own colour.
  if (const TCustomHighlighter* h = model_.Highlighter())
    styles_ = std::make_unique<TPaintStyles>(*h, fontColor_, color_);
  else
    styles_ = std::make_unique<TPaintStyles>(fontColor_, color_);
  looks_.clear();
  for (const TPaintStyle& s : styles_->Styles())
    looks_.push_back(
        {ToQColor(s.fg).rgb(), ToQColor(s.bg).rgb(), static_cast<uint8_t>(s.font.Bits())});
}

void TCodeEditor::RecomputeCell() {
  // Every token must fit one grid: the width from the bold face and the height from the
  // italic face when the highlighter paints with them.
  bool bold = false, italic = false;
  if (TCustomHighlighter* h = model_.Highlighter()) {
    for (int i = 0; i < h->AttributeCount(); ++i) {
      TFontStyles s = h->AttributeAt(i)->Style();
      bold = bold || s.Contains(fsBold);
      italic = italic || s.Contains(fsItalic);
    }
  }
  QFontMetrics wide(fonts_[bold ? 1 : 0]);
  QFontMetrics tall(fonts_[italic ? 2 : 0]);
  // Widths and heights are held at 1 or more because they are used as divisors in the geometry
  // code.
  charWidth_ = std::max(1, wide.horizontalAdvance(QLatin1Char('M')));
  rowHeight_ = std::max(1, tall.height());
  ascent_ = tall.ascent();
  QFontMetrics g(gutterFont_);
  gutterCharWidth_ = std::max(1, g.horizontalAdvance(QLatin1Char('0')));
  gutterAscent_ = g.ascent();
  // The gutter comes first: the window's column count is taken from the width that the gutter
  // leaves over.
  UpdateGutterWidth();
  UpdateWindowSize();
  viewport()->update();
}

void TCodeEditor::UpdateGutterWidth() {
  int digits = 1;
  // Counts digits by repeated division: 1234 goes to 123, 12 and 1, three steps, giving 4. An
  // empty document counts as one line, and the minimum of 2 below keeps the text from shifting
  // when the tenth line appears.
  for (int n = std::max(model_.Lines().LineCount(), 1); n >= 10; n /= 10) ++digits;
  digits = std::max(digits, 2);
  // Room for a bookmark box, the numbers and a small gap.
  gutterWidth_ = 14 + digits * gutterCharWidth_ + 6;
}

void TCodeEditor::UpdateWindowSize() {
  // Only whole rows and columns count: a height of 100 with rows of 16 gives 6 lines. A viewport
  // narrower than the gutter still gives 1 column.
  const int lines = std::max(1, viewport()->height() / rowHeight_);
  const int chars = std::max(1, (viewport()->width() - TextLeft()) / charWidth_);
  model_.SetWindowSize(lines, chars);
  // One extra cell is for the partly visible column on the right, the other matches the size
  // PaintLine asks for.
  cells_.resize(static_cast<size_t>(chars) + 2);
  UpdateScrollBars();
}

void TCodeEditor::UpdateScrollBars() {
  // setRange and setValue can call scrollContentsBy at once, for instance when a smaller range
  // clamps the old value. Without the flag, that half-updated state would be written back into the
  // model.
  syncingScrollBars_ = true;
  QScrollBar* v = verticalScrollBar();
  v->setRange(0, model_.MaxTopLine());
  v->setPageStep(model_.LinesInWindow());
  v->setSingleStep(1);
  v->setValue(model_.TopLine());
  // The horizontal range follows the longest line, however long it is.
  QScrollBar* h = horizontalScrollBar();
  // The caret may stand beyond the longest line, so it can widen the range; the + 1 leaves a cell
  // for it after the last character. With a longest line of 100, the caret at column 120 and 80
  // columns in the window, the maximum is 121 - 80 = 41.
  int widest = std::max(model_.MaxLineWidth(), model_.DisplayColumn(model_.CaretPos())) + 1;
  h->setRange(0, std::max(0, widest - model_.CharsInWindow()));
  h->setPageStep(model_.CharsInWindow());
  h->setSingleStep(1);
  h->setValue(model_.LeftColumn());
  syncingScrollBars_ = false;
}

void TCodeEditor::ModelChanged(unsigned bits) {
  // Handled first, since new attributes can change the cell size on which the later steps rely.
  if (bits & change::kCell) {
    RebuildStyles();
    RecomputeCell();
  }
  if (bits & change::kRange) {
    int old = gutterWidth_;
    UpdateGutterWidth();
    // Going from 99 to 100 lines adds a digit to the gutter and takes that width from the text, so
    // the column count has to be worked out again.
    if (old != gutterWidth_) UpdateWindowSize();
  }
  // A caret move matters here because the horizontal range includes the caret's column.
  if (bits & (change::kRange | change::kScroll | change::kCaret)) UpdateScrollBars();
  if (bits & change::kModified) emit ModifiedChanged(model_.Modified());
  if (bits & (change::kCaret | change::kMode | change::kModified)) emit StatusChanged();
  viewport()->update();
}

void TCodeEditor::scrollContentsBy(int, int) {
  // The bars are being set from the model here, so there is nothing to carry back to it.
  if (syncingScrollBars_) return;
  model_.SetTopLine(verticalScrollBar()->value());
  model_.SetLeftColumn(horizontalScrollBar()->value());
  viewport()->update();
}

void TCodeEditor::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  UpdateWindowSize();
}

// ---- geometry -----------------------------------------------------------------------------

QPoint TCodeEditor::PointOf(TTextPos pos) const {
  // The cell is relative to the window, so positions scrolled out of view give points left of the
  // text, above it or beyond the viewport; callers that draw must check.
  int cell = model_.DisplayColumn(pos) - model_.LeftColumn();
  return {TextLeft() + cell * charWidth_, (pos.line - model_.TopLine()) * rowHeight_};
}

TTextPos TCodeEditor::PositionAt(const QPoint& pt) const {
  const int count = model_.Lines().LineCount();
  // Integer division rounds toward zero and would map a point just above the viewport to the top
  // line. The explicit -1 makes a drag above the edge reach the line before it.
  int line = model_.TopLine() + (pt.y() >= 0 ? pt.y() / rowHeight_ : -1);
  line = std::clamp(line, 0, std::max(count - 1, 0));
  int x = pt.x() - TextLeft();
  // Half a cell is added so that the nearer side of a character wins: with cells 8 wide, x = 3
  // gives cell 0 and x = 5 gives cell 1. Points left of the text count as the first visible cell.
  int cell = model_.LeftColumn() + std::max(0, (x + charWidth_ / 2) / charWidth_);
  const bool virt = model_.Options().Contains(TEditorOption::eoScrollPastEol) ||
                    model_.SelectionMode() == TSelectionMode::smColumn;
  return {line, model_.ByteColumnAt(line, cell, virt)};
}

// ---- painting -----------------------------------------------------------------------------

void TCodeEditor::paintEvent(QPaintEvent*) {
  QPainter p(viewport());
  // One more row than fits whole, to cover a partial row at the bottom: 100 pixels at 16 a row
  // need 7 rows.
  const int rows = viewport()->height() / rowHeight_ + 1;
  const int top = model_.TopLine();
  for (int r = 0; r < rows; ++r) PaintLine(p, top + r, r * rowHeight_);
  PaintGutter(p, top, rows);

  // The right edge.
  const int edgeX = TextLeft() + (model_.RightEdge() - model_.LeftColumn()) * charWidth_;
  if (edgeX >= TextLeft() && edgeX < viewport()->width()) {
    p.setPen(ToQColor(clSilver));
    p.drawLine(edgeX, 0, edgeX, viewport()->height());
  }

  // The caret: a vertical line in insert mode, a block in overwrite mode.
  if (hasFocus()) {
    QPoint c = PointOf(model_.CaretPos());
    // A caret scrolled out to the left would otherwise be painted over the gutter.
    if (c.x() >= TextLeft() && c.y() > -rowHeight_ && c.y() < viewport()->height()) {
      QColor ink = ToQColor(fontColor_);
      if (model_.InsertMode()) {
        p.fillRect(c.x(), c.y(), 2, rowHeight_, ink);
      } else {
        // XOR with white inverts the pixels, so the character under the block stays readable. The
        // normal mode must be restored for later drawing.
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.fillRect(c.x(), c.y(), charWidth_, rowHeight_, Qt::white);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
      }
    }
  }
}

void TCodeEditor::PaintLine(QPainter& p, int line, int y) {
  const int cols = model_.CharsInWindow() + 1;
  if (static_cast<int>(cells_.size()) < cols + 1) cells_.resize(static_cast<size_t>(cols) + 1);
  const TCellLook plain = looks_[0];
  // The whole row is reset first, so cells past the line's end, and rows past the document's end,
  // show as plain blanks and nothing is left over from the row painted before.
  for (int k = 0; k < cols; ++k) cells_[k] = {U' ', plain.fg, plain.bg, plain.style, 0};

  const int left = model_.LeftColumn();
  const int right = left + cols;
  if (line < model_.Lines().LineCount()) {
    window_.Runs(model_, line, left, right, *styles_, runs_);
    const std::string_view raw = model_.Lines().LineView(line);
    const TTextEncoding enc = model_.Encoding();
    for (const TRun& r : runs_) {
      const TCellLook look = looks_[static_cast<size_t>(r.style)];
      if (r.tabs) {
        // A run of tabs has no characters to draw; only its part inside the window is filled, in
        // the run's own colours.
        for (int c = std::max(r.cellStart, left); c < std::min(r.cellEnd, right); ++c)
          cells_[c - left] = {U' ', look.fg, look.bg, look.style, 0};
        continue;
      }
      ForEachCharOfRun(raw, r, enc, [&](size_t, const TDisplayChar& d, int cell) {
        const char32_t cp = d.cp;
        const int width = d.cells;
        if (width == 0) {
          // `cell` is where the next character would go, so the mark belongs to the cell before
          // it. With left = 10, cell 11 marks index 0, and cell = right marks the last one. A cell
          // holds one mark, so the first of several is kept.
          if (cell > left && cell <= right && cells_[cell - 1 - left].mark == 0)
            cells_[cell - 1 - left].mark = cp;  // drawn over the character before it
          return;
        }
        for (int k = 0; k < width; ++k) {
          const int at = cell + k;
          // With left = 10, a wide character at cell 9 has its first half skipped here and its
          // second half written as a blank at index 0.
          if (at < left || at >= right) continue;
          // A wide character cut by the window's left edge shows as a blank.
          const char32_t ch = k == 0 ? Shown(cp) : cell >= left ? kCoveredCell : U' ';
          cells_[at - left] = {ch, look.fg, look.bg, look.style, 0};
        }
      });
    }

    // Selected cells in the selection colours.
    int s, e;
    bool lineEnd;
    if (model_.SelectedCells(line, s, e, lineEnd)) {
      // A selected line end shows as one more cell after the text. An empty line ends at column 0,
      // so e becomes at least 1 and the selection stays visible there.
      if (lineEnd) e = std::max(e, model_.DisplayColumn(line, static_cast<int>(raw.size())) + 1);
      const QRgb selInk = ToQColor(clHighlightText).rgb(), selPaper = ToQColor(clHighlight).rgb();
      for (int c = std::max(s, left); c < std::min(e, right); ++c) {
        // Only the colours change; the style stays, so selected bold text remains bold.
        cells_[c - left].fg = selInk;
        cells_[c - left].bg = selPaper;
      }
    }
  }
  DrawRuns(p, y, cols);
}

void TCodeEditor::DrawRuns(QPainter& p, int y, int cols) {
  const int x0 = TextLeft();
  // Keeps glyphs that overhang their cells, and the partly visible last column, out of the gutter
  // and the neighbouring rows.
  p.setClipRect(x0, y, viewport()->width() - x0, rowHeight_);
  int k = 0;
  int currentStyle = -1;
  while (k < cols) {
    // A run of cells with the same colours and style is drawn in one piece.
    int j = k + 1;
    while (j < cols && cells_[j].fg == cells_[k].fg && cells_[j].bg == cells_[k].bg &&
           cells_[j].style == cells_[k].style)
      ++j;
    const TCell& c = cells_[k];
    // The background goes down before the run's glyphs, for blank runs too, because nothing else
    // clears the viewport.
    p.fillRect(x0 + k * charWidth_, y, (j - k) * charWidth_, rowHeight_, QColor::fromRgb(c.bg));
    bool blank = true, plain = true;
    for (int i = k; i < j; ++i) {
      blank = blank && (cells_[i].ch == U' ' || cells_[i].ch == kCoveredCell);
      plain = plain && cells_[i].ch < 0x80 && cells_[i].mark == 0;
    }
    const bool decorated = c.style & 12;  // underline and strike-out show on blanks too
    if (!blank || decorated) {
      // Setting a font only when the style changes avoids repeated work; the initial -1 matches no
      // style, so the first run drawn sets it.
      if (currentStyle != c.style) {
        p.setFont(fonts_[c.style & 15]);
        currentStyle = c.style;
      }
      p.setPen(QColor::fromRgb(c.fg));
      // ASCII runs go out as one string and rely on the fixed pitch to keep characters on the
      // grid. A covered cell is sent as a blank so that what follows stays in its column.
      if (plain) {
        run_.resize(0);
        for (int i = k; i < j; ++i) {
          const char32_t ch = cells_[i].ch == kCoveredCell ? U' ' : cells_[i].ch;
          run_.append(QChar(static_cast<char16_t>(ch)));
        }
        p.drawText(x0 + k * charWidth_, y + ascent_, run_);
      } else {
        // Characters outside ASCII may come from another face: each at its own cell (a wide
        // one spreads over the next cell too).
        for (int i = k; i < j; ++i) {
          run_.resize(0);
          char32_t ch = cells_[i].ch;
          if (ch == U' ' || ch == kCoveredCell) continue;
          // The character and its mark go into one string so that text layout can combine them.
          for (char32_t c : {ch, cells_[i].mark}) {
            if (c == 0) continue;
            // QString holds UTF-16, so a code point above 0xFFFF needs two units: U+1F600 becomes
            // D83D DE00.
            if (c > 0xFFFF) {
              run_.append(QChar::highSurrogate(c));
              run_.append(QChar::lowSurrogate(c));
            } else {
              run_.append(QChar(static_cast<char16_t>(c)));
            }
          }
          p.drawText(x0 + i * charWidth_, y + ascent_, run_);
        }
      }
    }
    k = j;
  }
  // What is left right of the last whole cell.
  const int used = x0 + cols * charWidth_;
  if (used < viewport()->width())
    p.fillRect(used, y, viewport()->width() - used, rowHeight_,
               QColor::fromRgb(cells_[cols - 1].bg));
  // The gutter, the right edge and the caret are drawn later with the same painter, outside this
  // row's clip.
  p.setClipping(false);
}

void TCodeEditor::PaintGutter(QPainter& p, int firstLine, int rows) {
  p.fillRect(0, 0, gutterWidth_, viewport()->height(), ToQColor(clBtnFace));
  // DrawRuns clips to the text area, so the narrow margin beside the gutter is filled here.
  p.fillRect(gutterWidth_, 0, kTextMargin, viewport()->height(), ToQColor(color_));
  p.setFont(gutterFont_);
  const int count = model_.Lines().LineCount();
  const QColor numbers = ToQColor(clWindowText);
  // Centres the number in the row: with a row of 16, a font height of 12 and an ascent of 9, the
  // baseline is 2 + 9 = 11 below the row's top.
  const int textOffset = (rowHeight_ - QFontMetrics(gutterFont_).height()) / 2 + gutterAscent_;
  for (int r = 0; r < rows; ++r) {
    const int line = firstLine + r;
    // An empty document still shows line number 1.
    if (line >= std::max(count, 1)) break;
    const int y = r * rowHeight_;
    QString number = QString::number(line + 1);
    p.setPen(numbers);
    // Right-aligned 4 pixels before the gutter's edge: in a gutter 32 wide with digits of 6, "12"
    // starts at 16, clear of the bookmark box that ends at 13.
    p.drawText(gutterWidth_ - 4 - number.size() * gutterCharWidth_, y + textOffset, number);
    int mark = model_.BookmarkOnLine(line);
    if (mark >= 0) {
      QRect box(2, y + (rowHeight_ - 11) / 2, 11, 11);
      p.fillRect(box, ToQColor(clNavy));
      p.setPen(ToQColor(clWhite));
      p.drawText(box, Qt::AlignCenter, QString::number(mark));
    }
  }
}

// ---- keyboard -----------------------------------------------------------------------------

bool TCodeEditor::event(QEvent* e) {
  // With WantTabs the editor keeps Tab and Shift+Tab instead of moving the focus.
  if (e->type() == QEvent::KeyPress && model_.WantTabs()) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
      keyPressEvent(k);
      return true;
    }
  }
  return QAbstractScrollArea::event(e);
}

void TCodeEditor::keyPressEvent(QKeyEvent* e) {
  const int key = e->key();
  if (!model_.WantTabs() && (key == Qt::Key_Tab || key == Qt::Key_Backtab)) {
    e->ignore();
    return;
  }
  const uint16_t chord = ChordFromKey(key, e->modifiers());
  // The keystroke table goes first. Letters and Space have chords too, so a plain "a" is typed
  // below only when the model does not take its chord.
  if (chord && model_.KeyDown(chord)) {
    e->accept();
    return;
  }
  // Typing: control and Alt chords that the table does not name type nothing.
  const QString text = e->text();
  // With the group switch held, text is typed even if Ctrl or Alt is reported with it, so that
  // third-level characters of a keyboard layout still work.
  const bool commandChord = (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
                            !(e->modifiers() & Qt::GroupSwitchModifier);
  if (!text.isEmpty() && !commandChord) {
    bool typed = false;
    // toUcs4 joins surrogate pairs, so a character outside the basic plane is typed once and not
    // as two halves.
    for (char32_t cp : text.toUcs4()) {
      if (cp < 0x20 || cp == 0x7F) continue;
      model_.TypeCodePoint(cp);
      typed = true;
    }
    if (typed) {
      e->accept();
      return;
    }
  }
  QAbstractScrollArea::keyPressEvent(e);
}

void TCodeEditor::inputMethodEvent(QInputMethodEvent* e) {
  // Only committed text enters the model; text still being composed is not stored or drawn here.
  for (char32_t cp : e->commitString().toUcs4()) model_.TypeCodePoint(cp);
  e->accept();
}

QVariant TCodeEditor::inputMethodQuery(Qt::InputMethodQuery query) const {
  switch (query) {
    case Qt::ImCursorRectangle: {
      // Input-method windows open at the caret.
      QPoint c = PointOf(model_.CaretPos()) + viewport()->pos();
      return QRect(c, QSize(2, rowHeight_));
    }
    case Qt::ImFont:
      return fonts_[0];
    default:
      return QAbstractScrollArea::inputMethodQuery(query);
  }
}

// ---- mouse --------------------------------------------------------------------------------

void TCodeEditor::mousePressEvent(QMouseEvent* e) {
  setFocus(Qt::MouseFocusReason);
  if (e->button() != Qt::LeftButton) return;
  const QPoint pt = e->position().toPoint();
  if (pt.x() < TextLeft()) {
    // A click in the gutter places the caret at the start of the line.
    TTextPos pos = PositionAt(pt);
    // Shift extends the selection as in the text, and since selecting_ is set, dragging on from
    // the gutter extends it too.
    model_.SetCaretPos({pos.line, 0}, e->modifiers() & Qt::ShiftModifier);
    selecting_ = true;
    return;
  }
  TTextPos pos = PositionAt(pt);
  const bool shift = e->modifiers() & Qt::ShiftModifier;
  pressPoint_ = pt;
  // A press inside the selection must not move the caret yet, since that would lose the selection
  // before it could be dragged. The release decides: a drop if the mouse moved far enough,
  // otherwise a plain click. The end is exclusive, so a press exactly at the selection's end
  // starts a new selection.
  if (!shift && model_.Options().Contains(TEditorOption::eoDragDropEditing) &&
      model_.HasSelection() && model_.SelectionMode() == TSelectionMode::smNormal &&
      pos >= model_.SelectionStart() && pos < model_.SelectionEnd()) {
    dragCandidate_ = true;
    return;
  }
  model_.SetCaretPos(pos, shift);
  selecting_ = true;
}

void TCodeEditor::mouseMoveEvent(QMouseEvent* e) {
  const QPoint pt = e->position().toPoint();
  // Small jitters of the hand stay a click until the platform's drag distance is reached from the
  // point of the press.
  if (dragCandidate_ && !dragging_ &&
      (pt - pressPoint_).manhattanLength() >= QApplication::startDragDistance()) {
    dragging_ = true;
    viewport()->setCursor(Qt::DragMoveCursor);
  }
  if (selecting_ && (e->buttons() & Qt::LeftButton)) model_.SetCaretPos(PositionAt(pt), true);
}

void TCodeEditor::mouseReleaseEvent(QMouseEvent* e) {
  const QPoint pt = e->position().toPoint();
  if (dragging_) {
    // Drop: move the selection there, or copy it with Ctrl held.
    model_.MoveSelectionTo(PositionAt(pt), e->modifiers() & Qt::ControlModifier);
    viewport()->setCursor(Qt::IBeamCursor);
  } else if (dragCandidate_) {
    // The press was held back as a possible drag that never started, so the caret is placed now.
    model_.SetCaretPos(PositionAt(pt));
  }
  // Every release clears all three flags, so no gesture carries over into the next press.
  dragCandidate_ = dragging_ = selecting_ = false;
}

void TCodeEditor::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  model_.SelectWordAt(PositionAt(e->position().toPoint()));
  // Mouse moves before the button is released would otherwise extend or shrink the word just
  // selected.
  selecting_ = false;
}

void TCodeEditor::wheelEvent(QWheelEvent* e) {
  const QPoint steps = e->angleDelta() / 120;
  if (steps.y()) model_.SetTopLine(model_.TopLine() - steps.y() * 3);
  if (steps.x()) model_.SetLeftColumn(model_.LeftColumn() - steps.x() * 3);
  e->accept();
}

void TCodeEditor::contextMenuEvent(QContextMenuEvent* e) {
  // The signal goes out first, so a directly connected slot can adjust or replace the menu before
  // it opens. popupMenu_ is a QPointer and turns null if its menu is deleted.
  emit ContextMenuRequested(e->globalPos());
  if (popupMenu_) popupMenu_->popup(e->globalPos());
  e->accept();
}

void TCodeEditor::focusInEvent(QFocusEvent* e) {
  QAbstractScrollArea::focusInEvent(e);
  // The caret is painted only while the editor has the focus, so gaining it needs a repaint, as
  // does losing it.
  viewport()->update();
}

void TCodeEditor::focusOutEvent(QFocusEvent* e) {
  QAbstractScrollArea::focusOutEvent(e);
  viewport()->update();
}

}  // namespace quill
