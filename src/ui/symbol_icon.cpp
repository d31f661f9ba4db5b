#include "ui/symbol_icon.h"

#include <QFile>
#include <QPainter>
#include <QPixmapCache>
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
  if (size.isEmpty()) return {};
  // Views draw their symbols at every paint; parsing the drawing each time would cost a
  // window's first paint more than all its text. Rendered once per look, then shared.
  const QString key = QStringLiteral("olvu-symbol:%1:%2x%3:%4:%5")
                          .arg(name)
                          .arg(size.width())
                          .arg(size.height())
                          .arg(color.rgba(), 8, 16)
                          .arg(devicePixelRatio);
  QPixmap cached;
  if (QPixmapCache::find(key, &cached)) return cached;
  if (!exists(name)) return {};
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
  painter.end();
  QPixmapCache::insert(key, pixmap);
  return pixmap;
}

} // namespace olvu
