/*
 * Fills a rounded shape either with one flat tint or with three layers: the material, a diagonal
 * gradient, then a bloom spreading from the top right corner. isSolid picks the branch, and the
 * glass layers depend on their order because each blends over the pixels already there. Both
 * branches pair save with restore, so the render hint and composition mode do not leak to the
 * caller.
 */
#include "ui/quick_paste_auxiliary_glass_background.h"

#include "ui/quick_paste_system_glass_material.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>

namespace olvu {
namespace {

// Scales the alpha the colour already has instead of replacing it: a tint at alpha 0.5 with
// opacity 0.26 ends at 0.13.
QColor withOpacity(QColor color, double opacity) {
  color.setAlphaF(static_cast<float>(std::clamp(color.alphaF() * opacity, 0.0, 1.0)));
  return color;
}

} // namespace

double QuickPasteAuxiliaryGlassBackground::tintFactor() const {
  return std::clamp(tintOpacity, 0.0, 1.0);
}

void QuickPasteAuxiliaryGlassBackground::paint(QPainter& painter, const QRectF& rect) const {
  const QPainterPath shape = cornerRadii.path(rect);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  if (isSolid()) {
    painter.fillPath(shape, tintColor);
    painter.restore();
    return;
  }
  const double a = tintFactor();
  QuickPasteSystemGlassMaterial::paint(painter, shape, materialOpacity, materialTone);
  QLinearGradient diagonal(rect.topLeft(), rect.bottomRight());
  diagonal.setColorAt(0, withOpacity(Qt::white, 0.26 * highlightOpacityScale));
  diagonal.setColorAt(0.5, withOpacity(tintColor, 0.26 * a));
  diagonal.setColorAt(1, withOpacity(Qt::black, 0.1 * overlayOpacityScale));
  painter.fillPath(shape, diagonal);
  QRadialGradient bloom(rect.topRight(), 360);
  // Three even stops between radius 6 and 360; inside 6 the first colour holds.
  const QColor highlight = withOpacity(Qt::white, 0.2 * highlightOpacityScale);
  bloom.setColorAt(0, highlight);
  bloom.setColorAt(6.0 / 360, highlight);
  bloom.setColorAt(183.0 / 360, withOpacity(tintColor, 0.14 * a));
  bloom.setColorAt(1, Qt::transparent);
  // Screen can only lighten, so the bloom goes over the diagonal without darkening it.
  painter.setCompositionMode(QPainter::CompositionMode_Screen);
  painter.fillPath(shape, bloom);
  painter.restore();
}

} // namespace olvu
