/*
 * Draws a round button and turns a left release inside its circle into a request for the other row
 * mode. A click changes nothing here: it only emits rowModeRequested, and the glyph and accessible
 * name follow once setRowMode is called with the new mode. Mode, theme and hover are the whole
 * state, and painting derives every colour, the scale and the bars from them, so each change ends
 * in update().
 */
#include "quickpaste/searchbar/quick_paste_row_mode_toggle_button.h"

#include "foundation/app_localization.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace olvu {

namespace {
constexpr double kBarWidth = 8.2;
constexpr double kBarHeight = 2.5;
constexpr double kBarSpacing = 2.2;
constexpr double kBarRadius = 1.2;
constexpr double kHoverScale = 1.06;
const QColor kAccent = QColor::fromRgbF(63 / 255.0, 112 / 255.0, 249 / 255.0);

// Replaces the alpha outright instead of multiplying it; the argument is a copy, so kAccent stays
// as it is.
QColor withAlpha(QColor color, double alpha) {
  color.setAlphaF(float(alpha));
  return color;
}
} // namespace

QuickPasteRowModeToggleButton::QuickPasteRowModeToggleButton(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_Hover);
  setCursor(Qt::PointingHandCursor);
  setFixedSize(sizeHint());
  // setRowMode returns early for the initial Single mode, so the first name has to be set here.
  retitle();
}

QSize QuickPasteRowModeToggleButton::sizeHint() const {
  return {int(kSize), int(kSize)};
}

void QuickPasteRowModeToggleButton::setRowMode(QuickPastePanelRowMode mode) {
  if (mode == mode_) return;
  mode_ = mode;
  retitle();
  update();
}

void QuickPasteRowModeToggleButton::setDarkTheme(bool dark) {
  if (dark == dark_) return;
  dark_ = dark;
  update();
}

QuickPastePanelRowMode QuickPasteRowModeToggleButton::targetMode() const {
  return mode_ == QuickPastePanelRowMode::Double ? QuickPastePanelRowMode::Single
                                                 : QuickPastePanelRowMode::Double;
}

// Takes the current mode, not the target: Double gives the text for collapsing to one row.
const char* QuickPasteRowModeToggleButton::accessibleSource(QuickPastePanelRowMode mode) {
  return mode == QuickPastePanelRowMode::Double ? "收起为一排" : "展开为两排";
}

QList<QRectF> QuickPasteRowModeToggleButton::glyphBars(QuickPastePanelRowMode mode) {
  // One bar in two-row mode, two otherwise, stacked and centred in the icon's box.
  const int count = mode == QuickPastePanelRowMode::Double ? 1 : 2;
  // For two bars the stack is 2 * 2.5 + 2.2 = 7.2, so top is (8.5 - 7.2) / 2 = 0.65 and the second
  // bar starts at 5.35. A single bar starts at 3.
  const double stack = count * kBarHeight + (count - 1) * kBarSpacing;
  const double top = (kIconSize - stack) / 2;
  const double left = (kIconSize - kBarWidth) / 2;
  QList<QRectF> bars;
  for (int i = 0; i < count; ++i)
    bars << QRectF(left, top + i * (kBarHeight + kBarSpacing), kBarWidth, kBarHeight);
  return bars;
}

void QuickPasteRowModeToggleButton::retitle() {
  const QString label = AppLocalization::currentString(QString::fromUtf8(accessibleSource(mode_)));
  setAccessibleName(label);
}

void QuickPasteRowModeToggleButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF centre(kSize / 2, kSize / 2);
  // With the origin at the centre, the hover scale grows the button evenly on all sides.
  p.translate(centre);
  const double scale = hovered_ ? kHoverScale : 1.0;
  p.scale(scale, scale);
  const QRectF circle(-kSize / 2, -kSize / 2, kSize, kSize);
  const QColor fill = hovered_ ? withAlpha(kAccent, dark_ ? 0.32 : 0.94)
                               : (dark_ ? withAlpha(Qt::white, 0.10) : withAlpha(Qt::black, 0.07));
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawEllipse(circle);
  const double line = 0.8;
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(withAlpha(Qt::white, hovered_ ? 0.48 : (dark_ ? 0.18 : 0.22)), line));
  // A pen straddles its path, so insetting by half its width keeps the ring inside the filled
  // circle.
  p.drawEllipse(circle.adjusted(line / 2, line / 2, -line / 2, -line / 2));
  const QColor bar = withAlpha(Qt::white, hovered_ ? 0.96 : (dark_ ? 0.78 : 0.9));
  p.setPen(Qt::NoPen);
  p.setBrush(bar);
  // glyphBars measures from its box's top-left corner, so the origin moves from the centre to
  // there.
  p.translate(-kIconSize / 2, -kIconSize / 2);
  for (const QRectF& r : glyphBars(mode_))
    p.drawRoundedRect(r, kBarRadius, kBarRadius);
}

void QuickPasteRowModeToggleButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // The hit shape is the circle, not the square around it.
  const QPointF d = event->position() - QPointF(kSize / 2, kSize / 2);
  // A release at the corner (0, 0) is about 12 from the centre, beyond the radius of 8.5, and is
  // ignored.
  if (std::hypot(d.x(), d.y()) > kSize / 2) return;
  Q_EMIT rowModeRequested(targetMode());
}

void QuickPasteRowModeToggleButton::enterEvent(QEnterEvent*) {
  hovered_ = true;
  update();
}

void QuickPasteRowModeToggleButton::leaveEvent(QEvent*) {
  hovered_ = false;
  update();
}

} // namespace olvu
