/*
 * Draws a pill-shaped capsule with a halo and a ring that closes with progress, and supplies the
 * button that takes its clicks and hover. The two halves share no state: the paint functions get
 * progress, pulse and hover as arguments on each call, while the button keeps only its hover flag
 * and signals when it flips. Whoever paints reads that flag and passes it on.
 */
#include "quickpaste/cards/delete_undo_capsule.h"

#include "foundation/app_localization.h"
#include "ui/interface_font.h"

#include <QEnterEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace olvu::DeleteUndoCapsule {

namespace {

constexpr double kRingWidth = 2.2;

QColor rgb(double r, double g, double b, double alpha) {
  return QColor::fromRgbF(float(r), float(g), float(b), float(std::clamp(alpha, 0.0, 1.0)));
}

QPainterPath capsulePath(const QRectF& rect) {
  QPainterPath path;
  const double radius = rect.height() / 2;
  path.addRoundedRect(rect, radius, radius);
  return path;
}

// The capsule's outline starting at its top centre, clockwise.
QPainterPath outlineFromTop(const QRectF& rect) {
  // Half the height as radius makes both ends full semicircles, which needs a rectangle at least
  // as wide as it is high.
  const double r = rect.height() / 2;
  const double cx = rect.center().x();
  QPainterPath path;
  path.moveTo(cx, rect.top());
  path.lineTo(rect.right() - r, rect.top());
  // Qt counts arc angles counter-clockwise from three o'clock, so starting at 90 with a sweep of
  // -180 runs clockwise from the top to the bottom of the right end.
  path.arcTo(QRectF(rect.right() - 2 * r, rect.top(), 2 * r, 2 * r), 90, -180);
  path.lineTo(rect.left() + r, rect.bottom());
  path.arcTo(QRectF(rect.left(), rect.top(), 2 * r, 2 * r), 270, -180);
  path.lineTo(cx, rect.top());
  return path;
}

} // namespace

QPainterPath progressOutline(const QRectF& capsule, double progress) {
  const double p = std::clamp(progress, 0.0, 1.0);
  if (p <= 0) return {};
  // The pen is centred on the path, so an inset of half its width (1.1) keeps the ring's outer
  // edge on the capsule's edge.
  const QRectF inset =
      capsule.adjusted(kRingWidth / 2, kRingWidth / 2, -kRingWidth / 2, -kRingWidth / 2);
  const QPainterPath full = outlineFromTop(inset);
  if (p >= 1) return full;
  // Walk the outline in small steps up to the trimmed length.
  const double length = full.length() * p;
  QPainterPath trimmed;
  trimmed.moveTo(full.pointAtPercent(0));
  // For an 82 by 34 capsule the inset outline is about 196 long, so near full progress each of the
  // 96 steps covers about 2 units, short enough for the chords to look curved.
  constexpr int kSteps = 96;
  const double total = full.length();
  for (int i = 1; i <= kSteps; ++i) {
    const double at = length * i / kSteps;
    trimmed.lineTo(full.pointAtPercent(full.percentAtLength(std::min(at, total))));
  }
  return trimmed;
}

void paint(QPainter& painter, const QRectF& frame, double progress, double pulsePhase, bool hovered,
           const QString& title) {
  const double p = std::clamp(pulsePhase, 0.0, 1.0);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  const double scale = hovered ? kHoverScale : 1.0;
  // Scaling about the frame's centre lets the capsule grow evenly on all sides: at 1.035 a width
  // of 82 becomes about 84.9.
  painter.translate(frame.center());
  painter.scale(scale, scale);
  painter.translate(-frame.center());
  const QPainterPath shape = capsulePath(frame);
  // The red glow and the drop shadow: soft rings of the shape, fading outwards.
  const auto halo = [&](const QColor& colour, double radius, QPointF offset) {
    // A radius of 8 gives 4 layers with spreads of 8, 6, 4 and 2, drawn from the outermost
    // inwards.
    const int layers = std::max(3, int(std::ceil(radius / 2)));
    for (int i = layers; i >= 1; --i) {
      const double spread = radius * i / layers;
      QColor c = colour;
      // The layer weights add up to 1 whatever their number: with 4 layers they are 0.1, 0.2, 0.3
      // and 0.4 of the colour's alpha, from the outside in.
      c.setAlphaF(float(colour.alphaF() * (1.0 - double(i) / (layers + 1)) * 2.0 / layers));
      painter.setPen(Qt::NoPen);
      painter.setBrush(c);
      painter.drawRoundedRect(frame.adjusted(-spread, -spread, spread, spread).translated(offset),
                              frame.height() / 2 + spread, frame.height() / 2 + spread);
    }
  };
  halo(QColor::fromRgbF(0, 0, 0, float(hovered ? 0.16 : 0.11)), 8, QPointF(0, 4));
  // At full pulse this glow reaches 14 units beyond the frame before the hover scale, so a repaint
  // area of just the frame would cut it off.
  halo(rgb(0.94, 0.20, 0.26, 0.08 + 0.16 * p), 9 + 5 * p, QPointF(0, 0));
  // White over the light glass, then the pink veil that deepens with the pulse.
  painter.fillPath(shape, QColor::fromRgbF(1, 1, 1, float(hovered ? 0.91 : 0.82)));
  painter.fillPath(shape, rgb(1.0, 0.70, 0.72, (hovered ? 0.34 : 0.26) + 0.28 * p));
  // The thin border, then the closing ring.
  painter.setBrush(Qt::NoBrush);
  const double border = 1 + 0.55 * p;
  painter.setPen(QPen(rgb(0.93, 0.24, 0.29, 0.24 + 0.34 * p), border));
  // The border grows from 1 to 1.55 with the pulse, and insetting by half of it makes it grow
  // inwards only.
  painter.drawPath(capsulePath(frame.adjusted(border / 2, border / 2, -border / 2, -border / 2)));
  painter.setPen(QPen(rgb(0.90, 0.28, 0.31, 0.72 + 0.28 * p), kRingWidth, Qt::SolidLine,
                      Qt::RoundCap, Qt::RoundJoin));
  // The frame goes in unadjusted because progressOutline applies the ring's inset itself.
  painter.drawPath(progressOutline(frame, progress));
  painter.setPen(QColor::fromRgbF(0, 0, 0, 0.82f));
  painter.setFont(interfaceFont(14, QFont::DemiBold));
  painter.drawText(frame, Qt::AlignCenter, title);
  painter.restore();
}

} // namespace olvu::DeleteUndoCapsule

namespace olvu {

DeleteUndoCapsuleButton::DeleteUndoCapsuleButton(QWidget* parent) : QAbstractButton(parent) {
  // A click must not move the keyboard focus away from the widget that holds it.
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::PointingHandCursor);
  retranslate();
}

void DeleteUndoCapsuleButton::retranslate() {
  setText(AppLocalization::currentString(QStringLiteral("撤销")));
  setAccessibleName(AppLocalization::currentString(QStringLiteral("删除待确认")));
  setAccessibleDescription(
      AppLocalization::currentString(QStringLiteral("红色边框闭合前点击撤销可取消删除")));
}

// QAbstractButton leaves paintEvent pure virtual, so this empty body is what lets the class be
// instantiated.
void DeleteUndoCapsuleButton::paintEvent(QPaintEvent*) {}

void DeleteUndoCapsuleButton::enterEvent(QEnterEvent* event) {
  QAbstractButton::enterEvent(event);
  setHovered(true);
}

void DeleteUndoCapsuleButton::leaveEvent(QEvent* event) {
  QAbstractButton::leaveEvent(event);
  setHovered(false);
}

void DeleteUndoCapsuleButton::changeEvent(QEvent* event) {
  QAbstractButton::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) retranslate();
  // Disabling ends the hover at once instead of waiting for the pointer to leave.
  if (event->type() == QEvent::EnabledChange && !isEnabled()) setHovered(false);
}

void DeleteUndoCapsuleButton::setHovered(bool hovered) {
  if (hovered_ == hovered) return;
  // The flag is stored before the signal, which carries no value, so a slot that reads isHovered()
  // gets the new state.
  hovered_ = hovered;
  Q_EMIT hoverChanged();
}

} // namespace olvu
