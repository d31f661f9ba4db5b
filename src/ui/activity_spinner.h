#pragma once

#include <QColor>
#include <QPointF>

class QPainter;

namespace olvu {

// The indeterminate progress indicator: twelve spokes round a centre, the leading spoke in the
// full colour and each one behind it fainter, turning one spoke per step.
namespace ActivitySpinner {

constexpr int kSpokes = 12;
// A turn a second.
constexpr int kStepMilliseconds = 1000 / kSpokes;

// `step` names the leading spoke (any integer; spoke k points k × 30° clockwise from up).
void paint(QPainter& painter, QPointF centre, double outerRadius, const QColor& color, int step);
// How strongly spoke `spoke` is drawn when `step` leads: 1 for the leading one, down to 0.25.
double spokeOpacity(int spoke, int step);

} // namespace ActivitySpinner
} // namespace olvu
