/*
 * Prints through Qt behind the TPrinter and TCanvas interfaces, either on an installed printer or
 * into a PDF file. BeginDoc binds a QPainter to the device and lends it to a TQtCanvas until
 * EndDoc or Abort; a non-null painter_ is what marks a document as begun. Text is drawn as glyph
 * runs from a table of 256 byte glyphs for each font, or by Qt's own text drawing when it is
 * multi-byte UTF-8. PDF output passes through a buffering device whose save is committed in
 * EndDoc, after the painter has ended.
 */
#include "platform/qt/QtPrinting.h"

#include <QtCore/QIODevice>
#include <QtGui/QFontMetricsF>
#include <QtGui/QGlyphRun>
#include <QtGui/QPageLayout>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtGui/QRawFont>
#include <QtPrintSupport/QPrinter>
#include <QtPrintSupport/QPrinterInfo>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/qt/QtColors.h"
#include "text/SafeFileWriter.h"

namespace quill {

namespace {

// Strict, because a false result makes the canvas read the bytes as Latin-1. Lead bytes C0, C1 and
// F5 to FF are refused, and so are overlong forms, surrogates and values above 10FFFF. For
// instance E0 80 AF decodes to 2F, too small for three bytes, and fails. Empty text is valid.
bool IsValidUtf8(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  size_t n = s.size(), i = 0;
  while (i < n) {
    unsigned char c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    int len;
    uint32_t cp;
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    // A sequence cut short by the end of the text is refused before the loop below would read past
    // it.
    if (i + static_cast<size_t>(len) > n) return false;
    for (int k = 1; k < len; ++k) {
      if ((p[i + static_cast<size_t>(k)] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (p[i + static_cast<size_t>(k)] & 0x3F);
    }
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += static_cast<size_t>(len);
  }
  return true;
}

bool AllAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

// A QPainter-backed canvas. Text is bytes: a text that is valid UTF-8 is drawn as UTF-8,
// any other as Latin-1 (one byte, one character). The glyphs of single-byte text come from
// a per-font table, so drawing a row costs no text shaping.
class TQtCanvas : public TCanvas {
 public:
  // The painter is borrowed and must live until End. Cached fonts have pixel sizes worked out for
  // the old dpi, so they are dropped, and the new painter has not yet been given a text colour.
  void Begin(QPainter* painter, int dpi) {
    painter_ = painter;
    havePen_ = false;
    dpi_ = dpi;
    cache_.clear();
    current_ = nullptr;
  }
  void End() { painter_ = nullptr; }

  TTextMetric TextMetrics() override {
    Entry& e = Current();
    return e.metrics;
  }
  int TextWidth(std::string_view text) override {
    Entry& e = Current();
    double w = 0;
    // The table's advances are summed as fractions and rounded once at the end, so a long row
    // gathers no rounding error.
    if (UsesTable(text)) {
      for (unsigned char c : text) w += e.advance[c];
    } else {
      // Qt measures in a fixed-point type that overflows at a few hundred thousand
      // characters: a long text is measured in pieces of whole characters.
      constexpr size_t kPiece = 4096;
      for (size_t at = 0; at < text.size();) {
        size_t end = std::min(text.size(), at + kPiece);
        // Steps back from a continuation byte to the start of its character. With a three-byte
        // character at bytes 4095 to 4097, end goes from 4096 to 4095 and the character opens the
        // next piece. Stopping at at + 1 keeps each piece non-empty, so the loop advances.
        while (end < text.size() && end > at + 1 &&
               (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
          --end;
        w += e.fm->horizontalAdvance(Decode(text.substr(at, end - at)));
        at = end;
      }
    }
    // Wider than any sheet: the widest width the interface can report.
    return static_cast<int>(std::min(std::lround(w), long{std::numeric_limits<int>::max()}));
  }
  int TextHeight(std::string_view) override { return Current().metrics.Height; }

  void TextOut(int x, int y, std::string_view text) override { Draw(x, y, text, nullptr); }
  void TextOutSpaced(int x, int y, std::string_view text, const int* advances) override {
    Draw(x, y, text, advances);
  }
  void FillRect(const TRect& r) override {
    painter_->fillRect(QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top),
                       ToQColor(Brush().Color));
  }
  void Rectangle(const TRect& r) override {
    painter_->save();
    ApplyPen();
    if (Brush().Style == TBrushStyle::bsClear)
      painter_->setBrush(Qt::NoBrush);
    else
      painter_->setBrush(ToQColor(Brush().Color));
    // Right and Bottom lie outside the rectangle, while Qt's outline reaches one dot beyond the
    // given size. From Left 10 to Right 20 the width passed is 9, and a one-dot pen marks columns
    // 10 and 19.
    painter_->drawRect(QRect(r.Left, r.Top, r.Right - r.Left - 1, r.Bottom - r.Top - 1));
    painter_->restore();
  }
  void Line(int x1, int y1, int x2, int y2) override {
    if (Pen().Style == TPenStyle::psClear) return;
    painter_->save();
    ApplyPen();
    painter_->drawLine(x1, y1, x2, y2);
    painter_->restore();
  }

 protected:
  // Only the shortcut is forgotten; the entry stays in cache_, so switching back to an earlier
  // font costs a lookup and no new tables.
  void FontChanged() override { current_ = nullptr; }

 private:
  // A font made ready for drawing, found again by name, size and style. Colour is not part of the
  // key, as Draw sets it on the painter. glyph and advance are indexed by byte value.
  struct Entry {
    std::string name;
    int size;
    TFontStyles style;
    QFont font;
    QRawFont raw;
    std::unique_ptr<QFontMetricsF> fm;
    TTextMetric metrics;
    double ascent;
    std::array<quint32, 256> glyph;
    std::array<double, 256> advance;
  };

  // Changes the painter's pen behind penColor_'s back, so callers bracket it with save and
  // restore. The width is at least 1 because Qt treats 0 as a cosmetic pen.
  void ApplyPen() {
    if (Pen().Style == TPenStyle::psClear) {
      painter_->setPen(Qt::NoPen);
      return;
    }
    QPen pen(ToQColor(Pen().Color));
    pen.setWidth(std::max(1, Pen().Width));
    painter_->setPen(pen);
  }

  // Returns the entry for the selected font, building it on first use. The reference holds until
  // the next Begin: entries are allocated one by one, so growth of cache_ does not move them.
  Entry& Current() {
    if (current_) return *current_;
    const TFont& f = Font();
    for (auto& e : cache_)
      if (e->size == f.Size && e->style == f.Style && e->name == f.Name)
        return *(current_ = e.get());
    auto e = std::make_unique<Entry>();
    e->name = f.Name;
    e->size = f.Size;
    e->style = f.Style;
    QFont q(QString::fromStdString(f.Name));
    // Fonts that are not installed fall back to a fixed-pitch face, so source code keeps
    // its columns.
    q.setStyleHint(QFont::TypeWriter);
    q.setFixedPitch(true);
    q.setHintingPreference(QFont::PreferNoHinting);
    // The table adds up the advances of single glyphs; kerning would make shaped text differ from
    // those sums.
    q.setKerning(false);
    // Points become device pixels: 10 points at 300 dpi give 41.67, rounded to 42. Qt does not
    // accept a pixel size below 1.
    q.setPixelSize(std::max(1, static_cast<int>(std::lround(f.Size * dpi_ / 72.0))));
    q.setBold(f.Style.Contains(fsBold));
    q.setItalic(f.Style.Contains(fsItalic));
    q.setUnderline(f.Style.Contains(fsUnderline));
    q.setStrikeOut(f.Style.Contains(fsStrikeOut));
    e->font = q;
    e->raw = QRawFont::fromFont(q);
    e->fm = std::make_unique<QFontMetricsF>(q);
    e->ascent = e->fm->ascent();
    TTextMetric& m = e->metrics;
    m.Ascent = static_cast<int>(std::lround(e->fm->ascent()));
    m.Descent = static_cast<int>(std::lround(e->fm->descent()));
    // Adding the rounded parts keeps Height equal to Ascent + Descent. With 30.6 and 8.6 that is
    // 31 + 9 = 40, where rounding the sum would give 39.
    m.Height = m.Ascent + m.Descent;
    m.ExternalLeading = std::max(0, static_cast<int>(std::lround(e->fm->leading())));
    m.InternalLeading = 0;
    m.AveCharWidth = static_cast<int>(std::lround(e->fm->averageCharWidth()));
    // Byte b is the character U+00bb (ASCII and Latin-1).
    QString all;
    for (int c = 0; c < 256; ++c) all.append(QChar(c));
    QList<quint32> glyphs = e->raw.isValid() ? e->raw.glyphIndexesForString(all) : QList<quint32>();
    QList<QPointF> adv =
        e->raw.isValid() ? e->raw.advancesForGlyphIndexes(glyphs) : QList<QPointF>();
    for (int c = 0; c < 256; ++c) {
      // Both lists must have one item for each byte before they are indexed. Otherwise the glyphs
      // are 0 and the widths come from the font metrics, as they do for a character the font has
      // no glyph for.
      bool have = glyphs.size() == 256 && adv.size() == 256;
      e->glyph[static_cast<size_t>(c)] = have ? glyphs[c] : 0;
      e->advance[static_cast<size_t>(c)] =
          have && glyphs[c] != 0 ? adv[c].x() : e->fm->horizontalAdvance(QChar(c));
    }
    cache_.push_back(std::move(e));
    return *(current_ = cache_.back().get());
  }

  // Single-byte text (ASCII, or bytes that are not UTF-8) is drawn from the glyph table.
  bool UsesTable(std::string_view text) const { return AllAscii(text) || !IsValidUtf8(text); }
  QString Decode(std::string_view text) const {
    if (IsValidUtf8(text))
      return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
  }

  // Works in the order the marks must lie: the cell's background first, then the glyphs over it.
  // With advances the array needs one entry for each byte of text, not for each character.
  void Draw(int x, int y, std::string_view text, const int* advances) {
    if (text.empty()) return;
    // Underline and strikeout show even on blanks, so such text is not skipped below.
    const bool lined = Font().Style.Contains(fsUnderline) || Font().Style.Contains(fsStrikeOut);
    // Blanks over a clear background leave no mark: the page is spared the glyphs.
    if (Brush().Style == TBrushStyle::bsClear && !lined &&
        text.find_first_not_of(' ') == std::string_view::npos)
      return;
    Entry& e = Current();
    // Qt places text by its baseline. With taTop, y 100 and an ascent of 30.6 the baseline is
    // 130.6, and the fill below starts at 100 again; with taBaseline the cell begins above y.
    const double baseline = TextAlign() == TTextAlign::taBaseline ? y : y + e.ascent;
    const QColor color = ToQColor(Font().Color);
    if (Brush().Style == TBrushStyle::bsSolid) {
      // The fill covers the columns the caller laid out when advances are given, and the text's
      // own width otherwise.
      int width = 0;
      if (advances)
        for (size_t i = 0; i < text.size(); ++i) width += advances[i];
      else
        width = TextWidth(text);
      painter_->fillRect(QRectF(x, baseline - e.ascent, width, e.metrics.Height),
                         ToQColor(Brush().Color));
    }
    // Rows often keep their colour, so the pen is set only when it differs. havePen_ covers the
    // first text after Begin, when penColor_ may still hold a colour from an earlier painter.
    if (!havePen_ || color != penColor_) {
      painter_->setPen(color);
      penColor_ = color;
      havePen_ = true;
    }
    if (UsesTable(text) && e.raw.isValid()) {
      glyphs_.resize(static_cast<qsizetype>(text.size()));
      positions_.resize(static_cast<qsizetype>(text.size()));
      // Positions are absolute and the pen stays fractional: with advances of 25.2 from x 100 the
      // glyphs stand at 100, 125.2 and 150.4. The run is therefore drawn at the origin.
      double pen = x;
      for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        glyphs_[static_cast<qsizetype>(i)] = e.glyph[c];
        positions_[static_cast<qsizetype>(i)] = QPointF(pen, baseline);
        pen += advances ? advances[i] : e.advance[c];
      }
      QGlyphRun run;
      run.setRawFont(e.raw);
      run.setGlyphIndexes(glyphs_);
      run.setPositions(positions_);
      // A raw font carries no underline or strikeout, so the run has to be told.
      run.setUnderline(Font().Style.Contains(fsUnderline));
      run.setStrikeOut(Font().Style.Contains(fsStrikeOut));
      painter_->drawGlyphRun(QPointF(0, 0), run);
      return;
    }
    // UTF-8 text: Qt shapes it and falls back to other fonts for characters this one lacks.
    painter_->setFont(e.font);
    QString s = Decode(text);
    if (!advances) {
      painter_->drawText(QPointF(x, baseline), s);
      return;
    }
    // Each character stands where its first byte's column begins.
    double pen = x;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    for (size_t i = 0; i < text.size();) {
      unsigned char c = p[i];
      // The lead byte gives the length, and the mask strips its length bits. For C3 A9 bytes is 2,
      // C3 & 1F is 3, and 3 << 6 | 29 gives E9.
      size_t bytes = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      char32_t cp = bytes == 1 ? c : c & (0x7F >> bytes);
      for (size_t k = 1; k < bytes; ++k) cp = (cp << 6) | (p[i + k] & 0x3F);
      painter_->drawText(QPointF(pen, baseline), QString::fromUcs4(&cp, 1));
      // The entries of all the character's bytes count: a two-byte character with advances 50 and
      // 50 moves the pen by 100.
      for (size_t k = 0; k < bytes; ++k) pen += advances[i + k];
      i += bytes;
    }
  }

  QPainter* painter_ = nullptr;
  int dpi_ = 300;
  // Grows by one entry for each distinct font used, until Begin empties it.
  std::vector<std::unique_ptr<Entry>> cache_;
  Entry* current_ = nullptr;
  // The text colour last given to the painter (Rectangle and Line put it back when done).
  QColor penColor_;
  bool havePen_ = false;
  QList<quint32> glyphs_;
  QList<QPointF> positions_;
};

// Caps and BeginDoc both use this layout, so the metrics reported match the pages written. Without
// margins the printable area is the whole sheet.
QPageLayout A4Layout() {
  return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                     QPageLayout::Millimeter);
}

// QPdfWriter's device: what the writer produces goes through Quillpad's one save path, so a
// device or a pipe is written in place and a regular file is replaced only once the document
// is complete (keeping its owner, mode and links). Qt is not exception-safe: a failed write
// is kept as a message and reported to Qt as -1.
class TSaveDevice : public QIODevice {
 public:
  // An EStreamError from constructing file_ leaves through this constructor, where no Qt code is
  // on the stack, and BeginDoc turns it into an EPrinter.
  explicit TSaveDevice(const std::string& path) : file_(path) {
    buffer_.reserve(kFlushAt);
    open(QIODevice::WriteOnly);
  }
  bool isSequential() const override { return true; }
  // Empty when every byte so far was taken.
  const std::string& Failure() const { return failure_; }
  // Writes out the rest of the buffer, then completes the save. After any failure the file is not
  // committed, and Failure tells why. Qt must have finished writing before this is called.
  bool Commit() {
    Flush();
    if (!failure_.empty()) return false;
    try {
      file_.Commit();
    } catch (const EStreamError& e) {
      failure_ = e.what();
      return false;
    }
    return true;
  }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  // Reports bytes as taken once they are in the buffer, so a write error surfaces at a later
  // flush. From then on each call returns -1.
  qint64 writeData(const char* data, qint64 size) override {
    if (!failure_.empty()) return -1;
    buffer_.append(data, static_cast<size_t>(size));
    if (buffer_.size() >= kFlushAt) Flush();
    return failure_.empty() ? size : -1;
  }

 private:
  static constexpr size_t kFlushAt = 1 << 16;
  // Does nothing after a failure, so the first message is the one kept. The buffer is emptied even
  // when the write fails, as its bytes are of no more use.
  void Flush() {
    if (buffer_.empty() || !failure_.empty()) return;
    try {
      file_.Write(buffer_.data(), buffer_.size());
    } catch (const EStreamError& e) {
      failure_ = e.what();
    }
    buffer_.clear();
  }

  TSafeFileWriter file_;
  std::string buffer_;
  std::string failure_;
};

// The save path's message names the file already ("Cannot create file "p". Permission
// denied"): what follows the name, so that the PDF message names the file once.
std::string WhyNotCreated(const std::string& message, const std::string& path) {
  for (const char* opening : {"Cannot create file \"", "Cannot open file \""}) {
    const std::string named = opening + path + "\". ";
    if (message.starts_with(named)) return message.substr(named.size());
  }
  // A message with another opening is passed on whole, so its reason is not lost.
  return message;
}

// Painter, writer and device each write into the next, so they are taken down in that order. The
// members are declared the other way round, which gives the same order on destruction.
class TPdfPrinter : public TPrinter {
 public:
  TPdfPrinter(std::string path, int dpi) : path_(std::move(path)), dpi_(dpi) {}
  ~TPdfPrinter() override {
    if (Printing()) Abort();
  }
  int PrinterCount() override { return 1; }
  // Depends on the dpi alone, so it can be asked before a document is begun. The offsets stay 0.
  TPrinterCaps Caps() override {
    QRect sheet = A4Layout().fullRectPixels(dpi_);
    TPrinterCaps c;
    c.PhysicalWidth = c.PageWidth = sheet.width();
    c.PhysicalHeight = c.PageHeight = sheet.height();
    c.LogPixelsX = c.LogPixelsY = dpi_;
    return c;
  }
  void BeginDoc() override {
    if (Printing()) throw EPrinter("A document is already being printed");
    try {
      file_ = std::make_unique<TSaveDevice>(path_);
    } catch (const EStreamError& e) {
      throw EPrinter("Cannot create the PDF file \"" + path_ +
                     "\": " + WhyNotCreated(e.what(), path_));
    }
    writer_ = std::make_unique<QPdfWriter>(file_.get());
    writer_->setResolution(dpi_);
    writer_->setPageLayout(A4Layout());
    writer_->setTitle(QString::fromStdString(Title()));
    writer_->setCreator(QStringLiteral("Quillpad 1.0"));
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(writer_.get())) {
      // Printing looks at painter_, so a painter that failed to begin must not stay behind.
      Drop();
      throw EPrinter("Cannot write the PDF file \"" + path_ + "\"");
    }
    canvas_.Begin(painter_.get(), dpi_);
  }
  void NewPage() override {
    if (!Printing()) throw EPrinter("No document is being printed");
    // The document stays open after this failure; the caller can still call Abort, and the
    // destructor does so otherwise.
    if (!writer_->newPage()) throw EPrinter("Cannot start a new page in \"" + path_ + "\"");
  }
  // Ending the painter makes Qt write the rest of the document into the device, so that comes
  // before Commit. The reason is copied before file_ goes, and the throw comes last, leaving the
  // printer ready for another BeginDoc.
  void EndDoc() override {
    if (!Printing()) throw EPrinter("No document is being printed");
    canvas_.End();
    painter_->end();
    painter_.reset();
    writer_.reset();
    bool ok = file_->Commit();
    std::string why = file_->Failure();
    file_.reset();
    if (!ok) throw EPrinter("Cannot write the PDF file \"" + path_ + "\": " + why);
  }
  void Abort() override { Drop(); }
  bool Printing() const override { return painter_ != nullptr; }
  TCanvas& Canvas() override { return canvas_; }

 private:
  // Takes down whatever BeginDoc got as far as making; null members are simply passed over.
  void Drop() {
    canvas_.End();
    if (painter_ && painter_->isActive()) painter_->end();
    painter_.reset();
    writer_.reset();
    file_.reset();  // an uncommitted save leaves the old file as it was
  }

  std::string path_;
  int dpi_;
  std::unique_ptr<TSaveDevice> file_;
  std::unique_ptr<QPdfWriter> writer_;
  std::unique_ptr<QPainter> painter_;
  TQtCanvas canvas_;
};

// Keeps one QPrinter from its first use on, so a later change of the system's default printer does
// not reach this object. painter_ is declared after printer_ and so is destroyed before it.
class TSystemPrinter : public TPrinter {
 public:
  ~TSystemPrinter() override {
    if (Printing()) Abort();
  }
  int PrinterCount() override {
    return static_cast<int>(QPrinterInfo::availablePrinterNames().size());
  }
  TPrinterCaps Caps() override {
    QPrinter& p = Device();
    QRectF paper = p.paperRect(QPrinter::DevicePixel);
    QRectF page = p.pageRect(QPrinter::DevicePixel);
    TPrinterCaps c;
    c.PhysicalWidth = static_cast<int>(std::lround(paper.width()));
    c.PhysicalHeight = static_cast<int>(std::lround(paper.height()));
    c.PageWidth = static_cast<int>(std::lround(page.width()));
    c.PageHeight = static_cast<int>(std::lround(page.height()));
    // The offset is the gap between the two rectangles' edges: paper starting at 0 and a page
    // starting at 50 give 50.
    c.PhysicalOffsetX = static_cast<int>(std::lround(page.left() - paper.left()));
    c.PhysicalOffsetY = static_cast<int>(std::lround(page.top() - paper.top()));
    c.LogPixelsX = p.logicalDpiX();
    c.LogPixelsY = p.logicalDpiY();
    return c;
  }
  void BeginDoc() override {
    if (Printing()) throw EPrinter("A document is already being printed");
    QPrinter& p = Device();
    // The name has to be set before begin starts the job.
    p.setDocName(QString::fromStdString(Title()));
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(&p)) {
      painter_.reset();
      throw EPrinter("Cannot print on \"" + p.printerName().toStdString() + "\"");
    }
    // The same vertical resolution as Caps reports, so font sizes agree with the page metrics.
    canvas_.Begin(painter_.get(), p.logicalDpiY());
  }
  void NewPage() override {
    if (!Printing()) throw EPrinter("No document is being printed");
    if (!printer_->newPage()) throw EPrinter("The printer could not start a new page");
  }
  void EndDoc() override {
    if (!Printing()) throw EPrinter("No document is being printed");
    canvas_.End();
    // The error may show in end's result or only in the printer's state, so both are checked.
    // painter_ is released first, so Printing is false even when this throws.
    bool ok = painter_->end();
    painter_.reset();
    if (!ok || printer_->printerState() == QPrinter::Error)
      throw EPrinter("The printer reported an error");
  }
  void Abort() override {
    canvas_.End();
    // The job is aborted before the painter ends, since ending the painter would otherwise
    // complete it.
    if (printer_) printer_->abort();
    if (painter_ && painter_->isActive()) painter_->end();
    painter_.reset();
  }
  bool Printing() const override { return painter_ != nullptr; }
  TCanvas& Canvas() override { return canvas_; }

 private:
  // Prefers the system's default printer and takes the first installed one when no default is set.
  // When none is installed it raises EPrinter and stores nothing, so the next call looks again.
  QPrinter& Device() {
    if (!printer_) {
      QPrinterInfo info = QPrinterInfo::defaultPrinter();
      if (info.isNull()) {
        QList<QPrinterInfo> all = QPrinterInfo::availablePrinters();
        if (all.isEmpty()) throw EPrinter("No printer is installed");
        info = all.first();
      }
      printer_ = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    }
    return *printer_;
  }

  std::unique_ptr<QPrinter> printer_;
  std::unique_ptr<QPainter> painter_;
  TQtCanvas canvas_;
};

}  // namespace

// Looks for no printer yet; a missing one shows in Caps or BeginDoc.
std::unique_ptr<TPrinter> CreateCurrentPrinter() {
  return std::make_unique<TSystemPrinter>();
}

// The file is not touched until BeginDoc. The dpi sets the page metrics, the writer's resolution
// and the font sizes alike.
std::unique_ptr<TPrinter> CreatePdfPrinter(const std::string& path, int dpi) {
  return std::make_unique<TPdfPrinter>(path, dpi);
}

}  // namespace quill
