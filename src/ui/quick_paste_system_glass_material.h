#pragma once

#include <QColor>
#include <QPainterPath>

class QPainter;

namespace olvu {

// The material behind glass surfaces. X11 has no blurred window backdrop to borrow, so the
// material is the dark heads-up tone the surfaces were designed over, faded by its opacity;
// the compositor shows the desktop through what is left.
namespace QuickPasteSystemGlassMaterial {
inline const QColor kHudTone{28, 28, 30, 184};
// The thin light material of cards in the light scheme, whose black words must read over it.
inline const QColor kLightTone{244, 246, 250, 245};
// Nothing at all for an opacity of 0 or less.
void paint(QPainter& painter, const QPainterPath& shape, double materialOpacity,
           const QColor& tone = kHudTone);
} // namespace QuickPasteSystemGlassMaterial

} // namespace olvu
