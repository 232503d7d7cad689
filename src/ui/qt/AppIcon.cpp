/*
 * Draws the icon by scaling the shapes' fractions to the size asked for, once per size, so that
 * each pixmap is drawn and not resized.
 */
#include "ui/qt/AppIcon.h"

#include <QPainter>
#include <QPixmap>

#include "ui/IconShapes.h"

namespace iv {

void PaintApplicationIcon(QPainter& p, qreal s) {
  p.setRenderHint(QPainter::Antialiasing);
  for (const IconShape& shape : kIconShapes) {
    // The outline scales too: 1/16 at size 32 is 2 units wide.
    p.setPen(QPen(QColor::fromRgb(shape.pen), s * shape.penWidth));
    p.setBrush(QColor::fromRgb(shape.fill));
    const QRectF r(s * shape.left, s * shape.top, s * shape.width, s * shape.height);
    if (shape.kind == IconShape::Kind::Rectangle)
      p.drawRect(r);
    else
      p.drawEllipse(r);
  }
}

namespace {

QPixmap DrawIcon(int size) {
  QPixmap pixmap(size, size);
  // A new pixmap's content is undefined until it is filled.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  PaintApplicationIcon(painter, size);
  return pixmap;
}

}  // namespace

QIcon ApplicationIcon() {
  QIcon icon;
  for (int size : {16, 32, 48}) icon.addPixmap(DrawIcon(size));
  return icon;
}

}  // namespace iv
