#include "ui/symbol_icon.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

namespace olvu {

namespace {
QString pathOf(const QString& name) {
  return QStringLiteral(":/symbols/%1.svg").arg(name);
}
} // namespace

bool SymbolIcon::exists(const QString& name) {
  return !name.isEmpty() && !name.contains(QLatin1Char('/')) && QFile::exists(pathOf(name));
}

QPixmap SymbolIcon::pixmap(const QString& name, QSize size, const QColor& color,
                           qreal devicePixelRatio) {
  if (!exists(name) || size.isEmpty()) return {};
  QSvgRenderer renderer(pathOf(name));
  if (!renderer.isValid()) return {};
  QPixmap pixmap(size * devicePixelRatio);
  pixmap.setDevicePixelRatio(devicePixelRatio);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
  // The drawing's coverage stays; its colour becomes the requested one.
  painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
  painter.fillRect(QRectF(QPointF(0, 0), QSizeF(size)), color);
  return pixmap;
}

} // namespace olvu
