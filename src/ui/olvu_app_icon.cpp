#include "ui/olvu_app_icon.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace olvu {

QIcon olvuAppIcon() {
  // Drawn here rather than left to an icon-engine plug-in, which a desktop may lack.
  QIcon icon;
  QSvgRenderer renderer(QStringLiteral(":/icons/olvu.svg"));
  if (!renderer.isValid()) return icon;
  for (const int side : {16, 24, 32, 48, 64, 128, 256}) {
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

} // namespace olvu
