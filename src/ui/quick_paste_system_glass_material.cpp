/*
 * Fills the shape with the tone, scaling its alpha by the material opacity capped at 1, so the
 * default tone's 184 becomes 92 at 0.5.
 */
#include "ui/quick_paste_system_glass_material.h"

#include <QPainter>

#include <algorithm>

namespace olvu {

void QuickPasteSystemGlassMaterial::paint(QPainter& painter, const QPainterPath& shape,
                                          double materialOpacity, const QColor& tone) {
  if (materialOpacity <= 0) return;
  QColor faded = tone;
  faded.setAlphaF(static_cast<float>(tone.alphaF() * std::min(materialOpacity, 1.0)));
  painter.fillPath(shape, faded);
}

} // namespace olvu
