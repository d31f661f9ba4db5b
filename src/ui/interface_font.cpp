#include "ui/interface_font.h"

namespace olvu {

QFont interfaceFont(double designPoints, QFont::Weight weight) {
  QFont font(QStringLiteral("Noto Sans CJK SC"));
  font.setPointSizeF(designPoints * 0.75);
  font.setWeight(weight);
  return font;
}

} // namespace olvu
