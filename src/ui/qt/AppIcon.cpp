#include "ui/qt/AppIcon.h"

#include <QPainter>
#include <QPixmap>

namespace iv {

// A database drum with a magnifier-like highlight: "look at one value".
void PaintApplicationIcon(QPainter& p, qreal s) {
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF body(s * 0.15, s * 0.2, s * 0.7, s * 0.65);
  const qreal cap = s * 0.22;
  p.setPen(QPen(QColor(20, 50, 110), s / 16.0));
  p.setBrush(QColor(60, 120, 200));
  p.drawRect(QRectF(body.left(), body.top() + cap / 2, body.width(), body.height() - cap));
  p.drawEllipse(QRectF(body.left(), body.bottom() - cap, body.width(), cap));
  p.setBrush(QColor(140, 190, 240));
  p.drawEllipse(QRectF(body.left(), body.top(), body.width(), cap));
  p.setBrush(QColor(255, 210, 60));
  p.setPen(QPen(QColor(120, 80, 0), s / 20.0));
  p.drawEllipse(QRectF(s * 0.38, s * 0.5, s * 0.24, s * 0.24));
}

namespace {

QPixmap DrawIcon(int size) {
  QPixmap pixmap(size, size);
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
