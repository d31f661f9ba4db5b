#include "ui/quick_paste_system_glass_material.h"

#include <QPainter>

#include <algorithm>

namespace olvu {

void QuickPasteSystemGlassMaterial::paint(QPainter& painter, const QPainterPath& shape,
                                          double materialOpacity) {
  if (materialOpacity <= 0) return;
  QColor tone = kHudTone;
  tone.setAlphaF(static_cast<float>(kHudTone.alphaF() * std::min(materialOpacity, 1.0)));
  painter.fillPath(shape, tone);
}

} // namespace olvu
