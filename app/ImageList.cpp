/*
 * Paints the application's icons with vector code instead of loading picture files. Each picture
 * is a function that draws in a 16 by 16 coordinate space, and its place in the table is the image
 * number by which the rest of the program picks it. CreateImageList runs each function twice, at
 * single and double size, and bundles both results into one icon. A fresh painter is used for each
 * run, so pens, brushes and fonts left behind by one picture do not reach the next.
 */
#include "app/ImageList.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace quill {
namespace {

const QColor kInk(40, 40, 48);
const QColor kPaper(255, 255, 255);
const QColor kBlue(40, 90, 170);
const QColor kYellow(236, 196, 80);
const QColor kRed(200, 40, 40);
const QColor kGreen(40, 140, 60);

// Draws a sheet whose top right corner is cut off by 3 units: for a rectangle at (3.5, 1.5) of 9
// by 13 the cut runs from (9.5, 1.5) to (12.5, 4.5). The ink pen and paper brush stay set
// afterwards, so a caller that draws on must choose its own.
void Page(QPainter& p, QRectF r) {
  QPainterPath path;
  path.moveTo(r.left(), r.top());
  path.lineTo(r.right() - 3, r.top());
  path.lineTo(r.right(), r.top() + 3);
  path.lineTo(r.right(), r.bottom());
  path.lineTo(r.left(), r.bottom());
  path.closeSubpath();
  p.setPen(QPen(kInk, 1));
  p.setBrush(kPaper);
  p.drawPath(path);
}

void Floppy(QPainter& p) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(kBlue);
  // Half-unit coordinates put a line of width 1 exactly on a pixel: a line at 1.5 covers 1 to 2.
  // At whole numbers antialiasing would smear it over two pixels.
  p.drawRect(QRectF(1.5, 1.5, 13, 13));
  p.setBrush(kPaper);
  p.drawRect(QRectF(4.5, 1.5, 7, 5));
  p.setBrush(QColor(200, 200, 210));
  p.drawRect(QRectF(4.5, 9.5, 7, 5));
}

// The two directions mirror each other about x = 8, so each x becomes 16 - x: the arc's start at 4
// becomes 12, the tip at 1 becomes 15. Change both branches together.
void Arrow(QPainter& p, bool toLeft) {
  p.setPen(QPen(kBlue, 2, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  QPainterPath arc;
  if (toLeft) {
    arc.moveTo(4, 7);
    arc.cubicTo(8, 3, 14, 5, 13, 12);
  } else {
    arc.moveTo(12, 7);
    arc.cubicTo(8, 3, 2, 5, 3, 12);
  }
  p.drawPath(arc);
  // The head is filled without an outline, because the wide pen of the arc would blunt its tip.
  p.setPen(Qt::NoPen);
  p.setBrush(kBlue);
  QPolygonF head;
  if (toLeft)
    head << QPointF(1, 8) << QPointF(7, 3) << QPointF(7, 10);
  else
    head << QPointF(15, 8) << QPointF(9, 3) << QPointF(9, 10);
  p.drawPolygon(head);
}

void Lens(QPainter& p) {
  p.setPen(QPen(kInk, 1.5));
  p.setBrush(QColor(200, 225, 250));
  p.drawEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
  p.setPen(QPen(kInk, 2.5, Qt::SolidLine, Qt::RoundCap));
  // The handle starts just outside the rim, which crosses the diagonal near (9.7, 9.7).
  p.drawLine(QPointF(10, 10), QPointF(14, 14));
}

// The order has to match the index list in the header. Surplus entries do not compile, but a
// missing one leaves an empty std::function at the end, which throws when CreateImageList calls
// it.
const std::function<void(QPainter&)> kPictures[kImageCount] = {
    // 0 open: a folder
    [](QPainter& p) {
      p.setPen(QPen(kInk, 1));
      p.setBrush(kYellow);
      QPolygonF f;
      f << QPointF(1.5, 3.5) << QPointF(6.5, 3.5) << QPointF(7.5, 5.5) << QPointF(14.5, 5.5)
        << QPointF(14.5, 13.5) << QPointF(1.5, 13.5);
      p.drawPolygon(f);
      p.setBrush(kYellow.lighter(120));
      QPolygonF lid;
      lid << QPointF(3.5, 7.5) << QPointF(15.5, 7.5) << QPointF(13.5, 13.5) << QPointF(1.5, 13.5);
      p.drawPolygon(lid);
    },
    // 1 save: a floppy disk
    [](QPainter& p) { Floppy(p); },
    // 2 new: a blank page
    [](QPainter& p) { Page(p, QRectF(3.5, 1.5, 9, 13)); },
    // 3 copy: two pages
    [](QPainter& p) {
      Page(p, QRectF(1.5, 1.5, 8, 10));
      Page(p, QRectF(6.5, 4.5, 8, 10));
    },
    // 4 cut: scissors
    [](QPainter& p) {
      p.setPen(QPen(kInk, 1.5));
      // The blades cross at (8, 7); the finger rings below are drawn with no brush so that they
      // stay hollow.
      p.drawLine(QPointF(4, 1), QPointF(10, 10));
      p.drawLine(QPointF(12, 1), QPointF(6, 10));
      p.setBrush(Qt::NoBrush);
      p.setPen(QPen(kRed, 1.5));
      p.drawEllipse(QPointF(4.5, 12), 2.5, 2.5);
      p.drawEllipse(QPointF(11.5, 12), 2.5, 2.5);
    },
    // 5 paste: a clipboard with a page
    [](QPainter& p) {
      p.setPen(QPen(kInk, 1));
      p.setBrush(QColor(180, 130, 70));
      p.drawRect(QRectF(1.5, 2.5, 10, 12));
      p.setBrush(QColor(160, 160, 170));
      p.drawRect(QRectF(4.5, 1.5, 4, 2));
      // Drawn last so that the page lies over the clipboard.
      Page(p, QRectF(6.5, 6.5, 8, 8));
    },
    // 6 print: a printer
    [](QPainter& p) {
      p.setPen(QPen(kInk, 1));
      Page(p, QRectF(4.5, 1.5, 7, 6));
      p.setBrush(QColor(170, 170, 180));
      p.drawRect(QRectF(1.5, 6.5, 13, 6));
      p.setBrush(kPaper);
      p.drawRect(QRectF(4.5, 10.5, 7, 4));
      p.setPen(kGreen);
      p.drawPoint(QPointF(12.5, 8.5));
    },
    // 7 redo
    [](QPainter& p) { Arrow(p, false); },
    // 8 undo
    [](QPainter& p) { Arrow(p, true); },
    // 9 find: a lens
    [](QPainter& p) { Lens(p); },
    // 10 find next: a lens and an arrow
    [](QPainter& p) {
      Lens(p);
      p.setPen(Qt::NoPen);
      p.setBrush(kGreen);
      p.drawPolygon(QPolygonF() << QPointF(11, 1) << QPointF(15, 4) << QPointF(11, 7));
    },
    // 11 replace: A over B with an arrow
    [](QPainter& p) {
      QFont f = p.font();
      // The size is in picture units, so the painter's scale enlarges the letters together with
      // the rest of the drawing.
      f.setPixelSize(8);
      f.setBold(true);
      p.setFont(f);
      p.setPen(kInk);
      p.drawText(QRectF(0, 0, 8, 8), Qt::AlignCenter, QStringLiteral("a"));
      p.setPen(kBlue);
      p.drawText(QRectF(8, 8, 8, 8), Qt::AlignCenter, QStringLiteral("b"));
      p.setPen(QPen(kRed, 1.5));
      p.drawLine(QPointF(4, 10), QPointF(4, 13));
      p.drawLine(QPointF(4, 13), QPointF(8, 13));
    },
    // 12 delete: a red cross
    [](QPainter& p) {
      p.setPen(QPen(kRed, 2.5, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
      p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
    },
    // 13 about: an "i" in a circle
    [](QPainter& p) {
      p.setPen(QPen(kBlue.darker(120), 1));
      p.setBrush(kBlue);
      p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
      p.setPen(Qt::NoPen);
      p.setBrush(kPaper);
      p.drawEllipse(QRectF(7, 3.5, 2, 2));
      p.drawRect(QRectF(7, 6.5, 2, 6));
    },
    // 14 select all: a dashed frame around lines
    [](QPainter& p) {
      p.setPen(QPen(kInk, 1, Qt::DashLine));
      p.setBrush(QColor(200, 220, 250));
      p.drawRect(QRectF(1.5, 1.5, 13, 13));
      p.setPen(QPen(kBlue, 1));
      // Gives three lines, at y = 5.5, 8.5 and 11.5.
      for (int y = 5; y <= 11; y += 3) p.drawLine(QPointF(4, y + 0.5), QPointF(12, y + 0.5));
    },
    // 15 save as: a floppy disk and a pen
    [](QPainter& p) {
      Floppy(p);
      p.setPen(QPen(kRed, 2.5, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(9, 14), QPointF(15, 8));
    },
    // 16 close: a page with a cross
    [](QPainter& p) {
      Page(p, QRectF(1.5, 1.5, 10, 13));
      p.setPen(QPen(kRed, 2, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(9, 8), QPointF(14, 13));
      p.drawLine(QPointF(14, 8), QPointF(9, 13));
    },
};

}  // namespace

std::vector<QIcon> CreateImageList() {
  std::vector<QIcon> images;
  images.reserve(kImageCount);
  for (const auto& draw : kPictures) {
    QIcon icon;
    // Makes a 16 pixel and a 32 pixel version, so that high-density screens get a sharp picture
    // instead of an enlarged one.
    for (int scale : {1, 2}) {
      QPixmap pm(16 * scale, 16 * scale);
      // A new pixmap has undefined contents, so it must be cleared before painting.
      pm.fill(Qt::transparent);
      QPainter p(&pm);
      p.setRenderHint(QPainter::Antialiasing);
      p.scale(scale, scale);
      draw(p);
      p.end();
      // Set after painting on purpose: a painter opened on a pixmap with ratio 2 already scales by
      // 2, and together with p.scale the picture would come out four times as large.
      pm.setDevicePixelRatio(scale);
      icon.addPixmap(pm);
    }
    images.push_back(icon);
  }
  return images;
}

}  // namespace quill
