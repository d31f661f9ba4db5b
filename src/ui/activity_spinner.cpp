/*
 * Draws the spinner by turning the painter one spoke at a time and fading each spoke by its age
 * behind the leading one.
 */
#include "ui/activity_spinner.h"

#include <QPainter>

namespace olvu::ActivitySpinner {

double spokeOpacity(int spoke, int step) {
  // Adding kSpokes lifts a negative remainder into range: step 0 and spoke 1 give (-1 + 12) % 12 =
  // 11, the faintest at 0.25.
  const int age = ((step - spoke) % kSpokes + kSpokes) % kSpokes;
  return 0.25 + 0.75 * double(kSpokes - 1 - age) / (kSpokes - 1);
}

void paint(QPainter& painter, QPointF centre, double outerRadius, const QColor& color, int step) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(centre);
  for (int spoke = 0; spoke < kSpokes; ++spoke) {
    QColor shade = color;
    shade.setAlphaF(float(color.alphaF() * spokeOpacity(spoke, step)));
    painter.setPen(QPen(shade, outerRadius * 0.23, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(0, -outerRadius * 0.57), QPointF(0, -outerRadius));
    painter.rotate(360.0 / kSpokes);
  }
  painter.restore();
}

} // namespace olvu::ActivitySpinner
