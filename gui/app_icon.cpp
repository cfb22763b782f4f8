#include "app_icon.hpp"

#include <QPainter>
#include <QPainterPath>

namespace quillet::gui {

QPixmap AppIconPixmap(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 64.0, size / 64.0);

  // The sheet.
  p.setPen(QPen(QColor(70, 70, 80), 2.5));
  p.setBrush(Qt::white);
  p.drawRoundedRect(QRectF(8, 3, 42, 58), 4, 4);
  // Its rows: plain, uncoded, plain, not indicated, contraindicated.
  const QColor rows[] = {QColor(150, 150, 160), QColor(255, 255, 0), QColor(150, 150, 160), QColor(9, 255, 237),
                         QColor(255, 81, 251)};
  for (int i = 0; i < 5; ++i) p.fillRect(QRectF(14, 10 + i * 9.5, 30, 6), rows[i]);

  // The quill, across the sheet's lower right.
  QPainterPath feather;
  feather.moveTo(24, 60);
  feather.cubicTo(30, 40, 44, 18, 62, 6);
  feather.cubicTo(58, 22, 46, 40, 24, 60);
  p.setPen(QPen(QColor(20, 50, 120), 1.5));
  p.setBrush(QColor(40, 90, 190));
  p.drawPath(feather);
  p.setPen(QPen(QColor(235, 240, 255), 1.2));
  p.drawLine(QPointF(26, 57), QPointF(58, 11));
  return pixmap;
}

QIcon AppIcon() {
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64, 128, 256}) icon.addPixmap(AppIconPixmap(size));
  return icon;
}

}  // namespace quillet::gui
