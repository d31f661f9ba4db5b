/*
 * Draws a switch from a single number between 0 and 1, which sets the knob's place, the track's
 * colour and the outline's strength. A click starts an animation that moves this number to the new
 * end, while a programmatic change stops the animation and sets the end value at once. Both paths
 * meet in the paint event, which knows nothing of the check state.
 */
#include "quickpaste/preview/preview_syntax_highlight_switch.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace olvu {
namespace {

// Blends the alpha along with the colour channels: halfway from alpha 0.18 to an opaque colour
// gives 0.59.
QColor mix(const QColor& a, const QColor& b, double t) {
  return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                          float(a.greenF() + (b.greenF() - a.greenF()) * t),
                          float(a.blueF() + (b.blueF() - a.blueF()) * t),
                          float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

} // namespace

PreviewSyntaxHighlightSwitch::PreviewSyntaxHighlightSwitch(QWidget* parent)
    : QAbstractButton(parent) {
  setCheckable(true);
  setFixedSize(44, 24);
  setCursor(Qt::PointingHandCursor);
}

void PreviewSyntaxHighlightSwitch::setOnTint(const QColor& tint) {
  onTint_ = tint;
  update();
}

bool PreviewSyntaxHighlightSwitch::isAnimating() const {
  return slide_ && slide_->state() == QAbstractAnimation::Running;
}

void PreviewSyntaxHighlightSwitch::nextCheckState() {
  // A click: the knob slides and the colours fade.
  if (slide_) slide_->stop();
  // Taken after the stop, so a second click in mid-slide turns the knob round from where it is,
  // say from 0.6 back to 0, over the full duration.
  const double from = position_;
  setChecked(!isChecked());
  // setChecked can reach checkStateSet, which jumps the knob to its end; the saved place is put
  // back so that the slide has a distance to cover.
  position_ = from;
  slide_ = new QVariantAnimation(this);
  slide_->setDuration(kToggleMs);
  slide_->setEasingCurve(QEasingCurve::OutCubic);
  slide_->setStartValue(from);
  slide_->setEndValue(isChecked() ? 1.0 : 0.0);
  connect(slide_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    position_ = value.toDouble();
    update();
  });
  // The animation deletes itself when it stops. slide_ is a QPointer and turns null then, which is
  // why its users test it first.
  slide_->start(QAbstractAnimation::DeleteWhenStopped);
}

void PreviewSyntaxHighlightSwitch::checkStateSet() {
  // A change from outside jumps, unless the caller animates it.
  if (slide_) slide_->stop();
  position_ = isChecked() ? 1 : 0;
  update();
}

void PreviewSyntaxHighlightSwitch::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const double t = position_;
  const QRectF track(0, 0, 44, 24);
  QPainterPath capsule;
  capsule.addRoundedRect(track, 12, 12);
  painter.fillPath(capsule, mix(QColor::fromRgbF(0, 0, 0, 0.18f), onTint_, t));
  QPainterPath inner;
  inner.addRoundedRect(track.adjusted(0.35, 0.35, -0.35, -0.35), 11.65, 11.65);
  painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, float(0.28 - 0.04 * t)), 0.7));
  painter.drawPath(inner);
  // The knob sits 2 points from the track's end.
  const QRectF knob(2 + t * 20, 2, 20, 20);
  painter.setPen(Qt::NoPen);
  // Three discs, 1 to 3 points larger than the knob, share the shadow's opacity. They overlap near
  // the knob and thin out to a single layer at the rim; the white knob then covers their middle.
  painter.setBrush(QColor::fromRgbF(0, 0, 0, float(0.22 - 0.06 * t) / 3));
  for (int i = 1; i <= 3; ++i)
    painter.drawEllipse(knob.translated(0, 1).adjusted(-i, -i, i, i));
  painter.setBrush(Qt::white);
  painter.drawEllipse(knob);
}

} // namespace olvu
