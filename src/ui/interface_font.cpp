/*
 * Builds the interface font and warms it up in four weights. The warm-up goes through the same
 * builder at 13 design points, which is 9.75 of Qt's.
 */
#include "ui/interface_font.h"

#include <QFontMetricsF>

namespace olvu {

QFont interfaceFont(double designPoints, QFont::Weight weight) {
  QFont font(QStringLiteral("Noto Sans CJK SC"));
  font.setPointSizeF(designPoints * 0.75);
  font.setWeight(weight);
  return font;
}

void warmInterfaceFont() {
  const QString sample = QStringLiteral("Olvu Alt+1 \u526a\u8d34\u677f");
  for (const QFont::Weight weight : {QFont::Normal, QFont::Medium, QFont::DemiBold, QFont::Bold})
    QFontMetricsF(interfaceFont(13, weight)).boundingRect(sample);
}

} // namespace olvu
