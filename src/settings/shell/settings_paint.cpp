/*
 * Stateless helpers for widgets that paint themselves: the caller reads the light or dark scheme
 * from its palette, passes that flag to the label colours, and hands the colours on to the fill,
 * stroke and symbol calls.
 */
#include "settings/shell/settings_paint.h"

#include "ui/symbol_icon.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace olvu::SettingsPaint {

bool prefersDarkSurfaces(const QWidget& widget) {
  return widget.palette().color(QPalette::Window).lightnessF() < 0.5;
}

QColor primaryLabel(bool dark, double opacity) {
  QColor colour = dark ? QColor(255, 255, 255) : QColor(0, 0, 0);
  // The scheme's base alpha is scaled by the caller's opacity: 0.58 in the dark scheme gives 0.9 *
  // 0.58 = 0.522.
  colour.setAlphaF(float((dark ? 0.9 : 0.85) * opacity));
  return colour;
}

QColor secondaryLabel(bool dark) {
  return dark ? QColor(235, 235, 245, 153) : QColor(60, 60, 67, 153);
}

void fillRounded(QPainter& painter, const QRectF& rect, double radius, const QColor& fill) {
  if (fill.alpha() == 0) return;
  QPainterPath path;
  path.addRoundedRect(rect, radius, radius);
  painter.fillPath(path, fill);
}

void strokeRounded(QPainter& painter, const QRectF& rect, double radius, const QColor& stroke) {
  if (stroke.alpha() == 0) return;
  painter.save();
  painter.setPen(QPen(stroke, 1.0));
  painter.setBrush(Qt::NoBrush);
  // A 1-wide pen straddles its path, so the half-unit inset keeps the whole line within `rect`; on
  // the edge itself, its outer half would fall outside.
  painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
  painter.restore();
}

void drawSymbol(QPainter& painter, const QString& name, const QRectF& rect, const QColor& colour) {
  const int side = int(std::lround(std::min(rect.width(), rect.height())));
  if (side <= 0) return;
  const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
  const QPixmap pixmap = SymbolIcon::pixmap(name, QSize(side, side), colour, ratio);
  if (pixmap.isNull()) return;
  QRectF target(0, 0, side, side);
  target.moveCenter(rect.center());
  // The source is in the pixmap's own pixels and the target in logical units, so a denser pixmap
  // still covers side by side.
  painter.drawPixmap(target, pixmap, QRectF(pixmap.rect()));
}

QString elided(const QString& text, const QFont& font, double width) {
  return QFontMetricsF(font).elidedText(text, Qt::ElideRight, width);
}

} // namespace olvu::SettingsPaint
