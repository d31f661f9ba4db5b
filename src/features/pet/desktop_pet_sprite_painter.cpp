/*
 * Draws one sprite frame of the pet with vector shapes, all sized from the body rectangle and the
 * pixel size. paint() sets the peek pose first, then layers body, optional emoji, eyes, mouth and
 * accessory, so that later parts cover earlier ones and all share the pose. The helpers leave
 * their own pen and brush behind, so each sets what it needs, and paint() restores the caller's
 * painter at the end. Lengths are y downwards, and strokes have a minimum width so that they stay
 * visible on a small pet.
 */
#include "features/pet/desktop_pet_sprite_painter.h"

#include "features/pet/decorations/desktop_pet_emoji_overlay.h"
#include "features/pet/desktop_pet_docking_policy.h"
#include "features/pet/desktop_pet_geometry.h"
#include "model/hex_color.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace olvu {

namespace {

const QColor kFeature = Qt::white;
const QColor kTear = QColor::fromRgbF(0.22f, 0.68f, 0.94f);

QPainterPath squircle(const QRectF& rect, double radius) {
  QPainterPath path;
  path.addRoundedRect(rect, radius, radius);
  return path;
}

// Moves and tilts the painter rather than the shapes, so the drawing code can go on using the
// upright body rectangle.
void applyPeekTransform(QPainter& painter, DesktopPetDockEdge edge, const QRectF& b) {
  const double w = b.width(), h = b.height();
  auto right = [&] {
    // The pivot lies outside the body, 0.2 of its width past the right edge and slightly below the
    // centre.
    const double ax = b.right() + 0.2 * w, ay = b.center().y() + 0.08 * h;
    painter.translate(ax, ay);
    // Painter transforms reach the points in reverse order: the body is first shifted by 0.48 w
    // and -0.12 h, then turned about the pivot. The angle is about -40 degrees, anticlockwise on
    // screen.
    painter.rotate(-0.6981316889235502 * 180 / std::numbers::pi);
    painter.translate(0.48 * w - ax, -0.12 * h - ay);
  };
  switch (edge) {
  case DesktopPetDockEdge::Bottom:
    painter.translate(0, DesktopPetDockingPolicy::kBottomPeekDrop * h);
    break;
  case DesktopPetDockEdge::Right:
    right();
    break;
  case DesktopPetDockEdge::Left:
    // Mirrors about the body's vertical centre line. Being set before right(), the mirror acts on
    // the finished right-hand pose, so the two sides match exactly, face included.
    painter.translate(b.center().x(), 0);
    painter.scale(-1, 1);
    painter.translate(-b.center().x(), 0);
    right();
    break;
  case DesktopPetDockEdge::None:
    break;
  }
}

QPen featurePen(double width, Qt::PenCapStyle cap = Qt::RoundCap,
                Qt::PenJoinStyle join = Qt::MiterJoin) {
  QPen pen(kFeature, width, Qt::SolidLine, cap, join);
  pen.setMiterLimit(10);
  return pen;
}

// Builds a wavy stream from ty down to ty + o, where t scales the waves. The left side is traced
// downwards and the right side back up as its mirror image, so a control point changed on one side
// needs its counterpart changed too. The width narrows by 0.36 t at y1, widens by 0.2 t at y2 and
// narrows by 0.24 t at y3.
QPainterPath tearStream(double x, double ty, double halfWidth, double t, double o) {
  const double l = x - halfWidth, r = x + halfWidth, f = 0.05 * o, g = 0.06 * o;
  const double y1 = ty + 0.22 * o, y2 = ty + 0.48 * o, y3 = ty + 0.74 * o, y4 = ty + o;
  QPainterPath p;
  p.moveTo(l, ty);
  p.cubicTo(l - 0.25 * t, ty + f, l + 0.3 * t, y1 - g, l + 0.18 * t, y1);
  p.cubicTo(l + 0.42 * t, y1 + g, l - 0.32 * t, y2 - g, l - 0.1 * t, y2);
  p.cubicTo(l + 0.12 * t, y2 + g, l + 0.28 * t, y3 - g, l + 0.12 * t, y3);
  p.cubicTo(l - 0.18 * t, y3 + f, l - 0.1 * t, y4 - 0.04 * o, l, y4);
  p.lineTo(r, y4);
  p.cubicTo(r + 0.1 * t, y4 - 0.04 * o, r + 0.18 * t, y3 + f, r - 0.12 * t, y3);
  p.cubicTo(r - 0.28 * t, y3 - g, r - 0.12 * t, y2 + g, r + 0.1 * t, y2);
  p.cubicTo(r + 0.32 * t, y2 - g, r - 0.42 * t, y1 + g, r - 0.18 * t, y1);
  p.cubicTo(r - 0.3 * t, y1 - g, r + 0.25 * t, ty + f, r, ty);
  p.closeSubpath();
  return p;
}

void drawEyes(QPainter& painter, const DesktopPetSpriteFrame& frame, const QRectF& b, double p,
              const QSizeF& gaze) {
  using E = DesktopPetEyeStyle;
  // For a body 100 wide the eyes are 27 wide and centred at 30 and 70 before any shift.
  const double e = 0.27 * b.width(), k = 0.42 * b.height();
  // The frame's shift and the gaze are both in sprite pixels, hence the factor p, and they add up.
  const double shift = p * frame.eyeShiftX + p * gaze.width();
  const double leftX = b.left() + 0.3 * b.width() + shift;
  const double rightX = b.left() + 0.7 * b.width() + shift;
  const double y = b.top() + 0.43 * b.height() + p * gaze.height();
  const double lineWidth = std::max(0.55 * p, 2.0);
  // With the override the loops below skip the right eye, and the line after the switch draws it
  // closed, even for style None.
  const bool wink = frame.rightEyeOverride.has_value();
  QList<double> centres{leftX};
  if (!wink) centres.append(rightX);
  // The same 1.08 factor as in speechlessSweatEyePath; keep both in step, since the pivot in flare
  // is derived from it.
  const double flatWidth = 1.08 * e;

  auto line = [&](double x) {
    painter.setPen(featurePen(lineWidth));
    painter.drawLine(QPointF(x - e / 2, y), QPointF(x + e / 2, y));
  };
  auto fill = [&](const QPainterPath& path, const QColor& colour = kFeature) {
    painter.fillPath(path, colour);
  };
  auto openEye = [&](double x) { fill(squircle(QRectF(x - e / 2, y - k / 2, e, k), 0.34 * e)); };
  auto flare = [&](double x, double radians) {
    painter.save();
    const QPointF pivot(x, y - 0.015 * flatWidth);
    painter.translate(pivot);
    painter.rotate(radians * 180 / std::numbers::pi);
    painter.translate(-pivot);
    fill(DesktopPetSpritePainter::speechlessSweatEyePath(x, y, e));
    painter.restore();
  };
  painter.setPen(Qt::NoPen);
  switch (frame.eyeStyle) {
  case E::None:
    break;
  case E::Open:
    for (double x : centres)
      openEye(x);
    break;
  case E::Closed:
    for (double x : centres)
      line(x);
    break;
  case E::DrowsySoft:
  case E::DrowsyHeavy:
  case E::DrowsyNearClosed: {
    const double w = frame.eyeStyle == E::DrowsyNearClosed ? 0.98 * e : e;
    // The lower edge stays at y + k / 2 while the height shrinks, so the lid seems to fall from
    // above. With k 10 and y 20 the soft eye spans 19 to 25 and the heavy one 21.4 to 25.
    const double v = frame.eyeStyle == E::DrowsySoft    ? 0.6 * k
                     : frame.eyeStyle == E::DrowsyHeavy ? 0.36 * k
                                                        : 0.16 * k;
    for (double x : centres)
      fill(squircle(QRectF(x - w / 2, y + k / 2 - v, w, v), std::max(0.36 * std::min(w, v), 2.0)));
    break;
  }
  case E::SpeechlessSweat:
    for (double x : centres)
      fill(DesktopPetSpritePainter::speechlessSweatEyePath(x, y, e));
    break;
  case E::SpeechlessSweatClosed:
    painter.setPen(featurePen(std::max(0.9 * lineWidth, 2.0)));
    for (double x : centres)
      painter.drawLine(QPointF(x - 0.4 * e, y), QPointF(x + 0.4 * e, y));
    break;
  case E::AngryFlare:
    // A positive angle turns clockwise and lowers the left eye's inner end; the right eye takes
    // the opposite sign, so both slope towards the middle.
    flare(leftX, 0.22);
    if (!wink) flare(rightX, -0.22);
    break;
  case E::AngryFlareWinkRight:
    flare(leftX, 0.22);
    line(rightX);
    break;
  case E::WinkLeft:
    line(leftX);
    if (!wink)
      openEye(rightX);
    else
      line(rightX);
    break;
  case E::WinkRight:
    line(rightX);
    openEye(leftX);
    break;
  case E::Lopsided: {
    const double r = std::max(e, k);
    // These are diameters, halved when the circles are added: with r 20 the left eye is 24 across
    // and the right one 16.4.
    const double big = 1.2 * r, small = 0.82 * r;
    QPainterPath left;
    left.addEllipse(QPointF(leftX - 0.08 * b.width(), y), big / 2, big / 2);
    fill(left);
    if (!wink) {
      QPainterPath right;
      right.addEllipse(QPointF(rightX + 0.1 * b.width(), y), small / 2, small / 2);
      fill(right);
    }
    break;
  }
  case E::Crying: {
    const double ew = 1.06 * e, kh = 0.82 * k;
    for (double x : centres) {
      fill(squircle(QRectF(x - ew / 2, y - kh / 2, ew, kh), 0.22 * ew));
      // The tear starts 0.08 kh above the eye's lower edge, so the overlap leaves no gap between
      // them.
      fill(tearStream(x, y + kh / 2 - 0.08 * kh, 0.24 * ew, 0.32 * 0.48 * ew, 1.02 * kh), kTear);
    }
    break;
  }
  case E::CryingClosed:
    for (double x : centres) {
      painter.setPen(featurePen(std::max(0.9 * lineWidth, 2.0)));
      painter.drawLine(QPointF(x - e / 2, y), QPointF(x + e / 2, y));
      painter.setPen(Qt::NoPen);
      fill(tearStream(x, y + 0.9 * lineWidth, 0.24 * e, 0.32 * 0.48 * e, 0.918 * e), kTear);
    }
    break;
  }
  // The lock wink: the right eye is one closed line whatever the style.
  if (wink) line(rightX);
  painter.setPen(Qt::NoPen);
}

void drawMouth(QPainter& painter, const DesktopPetSpriteFrame& frame, const QRectF& b, double p) {
  using M = DesktopPetMouthStyle;
  if (frame.mouthStyle == M::None) return;
  const double w = b.width(), h = b.height();
  // m is the mouth's base line and u its nominal width, both following the body size; only the
  // frame's offset is in sprite pixels.
  const double m = b.top() + 0.65 * h + p * frame.mouthOffsetY, u = 0.2 * w, x0 = b.center().x();
  QPainterPath path;
  switch (frame.mouthStyle) {
  case M::Smile:
    path.moveTo(x0 - 0.5 * u, m);
    // A quadratic curve gets halfway to its control point from the line joining its ends, so the
    // smile dips 0.035 h, not 0.07 h.
    path.quadTo(x0, m + 0.07 * h, x0 + 0.5 * u, m);
    break;
  case M::Happy:
    path.moveTo(x0 - 0.42 * u, m - 0.015 * h);
    path.quadTo(x0, m + 0.12 * h, x0 + 0.42 * u, m - 0.015 * h);
    break;
  case M::Frown:
    path.moveTo(x0 - 0.35 * u, m + 0.05 * h);
    // The control point lies above the ends, which bends the middle up to m - 0.02 h.
    path.quadTo(x0, m - 0.09 * h, x0 + 0.35 * u, m + 0.05 * h);
    break;
  case M::Singing:
    path.moveTo(x0 - 0.18 * u, m - 0.02 * h);
    path.quadTo(x0 + 0.2 * u, m, x0 - 0.02 * u, m + 0.03 * h);
    path.quadTo(x0 - 0.04 * u, m + 0.15 * h, x0 - 0.22 * u, m + 0.1 * h);
    break;
  case M::Flat:
    path.moveTo(x0 - 0.5 * u, m);
    path.lineTo(x0 + 0.5 * u, m);
    break;
  case M::None:
    break;
  }
  // drawPath would fill the open curve if a brush were set.
  painter.setBrush(Qt::NoBrush);
  // Singing consists of two curves that meet at an angle, so its join is rounded.
  painter.setPen(featurePen(std::max(0.5 * p, 2.0), Qt::RoundCap,
                            frame.mouthStyle == M::Singing ? Qt::RoundJoin : Qt::MiterJoin));
  painter.drawPath(path);
}

void drawAccessory(QPainter& painter, const DesktopPetSpriteFrame& frame, const QRectF& b,
                   double p) {
  using A = DesktopPetAccessoryStyle;
  const double w = b.width(), h = b.height();
  // Offsets are in sprite pixels. At p 4 the two sleeping frames move the Z by 1.6 and 2.6 to the
  // right and by 0.8 and 1.8 up.
  const double ox = p * frame.accessoryOffsetX, oy = p * frame.accessoryOffsetY;
  painter.setBrush(Qt::NoBrush);
  switch (frame.accessoryStyle) {
  case A::None:
    break;
  case A::SleepZ: {
    const double x = b.right() - 0.2 * w + ox, y = b.top() + 0.14 * h + oy, z = 0.12 * w;
    painter.setPen(featurePen(std::max(0.35 * p, 2.0), Qt::RoundCap, Qt::RoundJoin));
    const QPointF points[] = {
        {x, y}, {x + z, y}, {x + 0.28 * z, y + 0.45 * z}, {x + 1.02 * z, y + 0.45 * z}};
    painter.drawPolyline(points, 4);
    break;
  }
  case A::Ellipsis: {
    // At p 4 the minimum applies (1.8 becomes 4), and the dots start 7.2 apart with gaps of 3.2.
    const double d = std::max(0.45 * p, 4.0);
    const double x = b.right() - 0.24 * w + ox, y = b.top() + 0.16 * h + oy;
    painter.setPen(Qt::NoPen);
    painter.setBrush(kFeature);
    for (int i = 0; i < 3; ++i)
      painter.drawEllipse(QRectF(x + 1.8 * d * i, y, d, d));
    break;
  }
  case A::MusicNote: {
    const double x = b.right() - 0.18 * w + ox, y = b.center().y() + 0.1 * h + oy;
    const double k = 0.14 * h, n = 0.035 * w, width = std::max(0.28 * p, 2.0);
    painter.setPen(featurePen(width, Qt::RoundCap, Qt::RoundJoin));
    const QPointF stem[] = {{x, y - k}, {x, y}, {x + 1.8 * n, y - 0.78 * k}};
    painter.drawPolyline(stem, 3);
    painter.setPen(featurePen(width, Qt::FlatCap, Qt::MiterJoin));
    // Only an outline, because the brush was cleared at the start.
    painter.drawEllipse(QRectF(x - 1.8 * n, y - 0.2 * n, 3.2 * n, 2.3 * n));
    break;
  }
  }
  painter.setBrush(Qt::NoBrush);
  painter.setPen(Qt::NoPen);
}

} // namespace

// Traces a flat-topped bowl clockwise on screen: top edge, right corner, curved bottom from right
// to left, left corner. With e 100 it is 108 wide along the top, before the slight flare, and runs
// from 10.8 above ey to 60.48 below it.
QPainterPath DesktopPetSpritePainter::speechlessSweatEyePath(double cx, double ey, double e,
                                                             int segments) {
  const double width = 1.08 * e, depth = 0.66 * width, top = 0.1 * width;
  const double corner = 0.072 * width, flare = 0.02 * width, drop = 0.16 * depth;
  const double left = cx - width / 2, right = cx + width / 2, topY = ey - top;
  // Avoids a division by zero when the angle step is worked out.
  segments = std::max(segments, 1);
  QPainterPath path;
  path.moveTo(left + corner, topY);
  path.lineTo(right - corner, topY);
  path.quadTo(right + 0.38 * corner, topY + 0.1 * corner, right + flare, topY + drop);
  // Starts at 1 because the corner curve already ends at the point for angle 0. The last step
  // lands at left - flare, where the left corner begins.
  for (int i = 1; i <= segments; ++i) {
    const double a = i * std::numbers::pi / segments;
    path.lineTo(cx + (width / 2 + flare) * std::cos(a), topY + drop + (depth - drop) * std::sin(a));
  }
  path.quadTo(left - 0.38 * corner, topY + 0.1 * corner, left + corner, topY);
  path.closeSubpath();
  return path;
}

void DesktopPetSpritePainter::paint(QPainter& painter) const {
  const DesktopPetSpriteMetrics metrics = DesktopPetSpriteMetrics::of(frame, pixelSize);
  const QRectF b = metrics.bodyRect;
  QColor body = hexColor(appearance.tintHex, Qt::black);
  // The percentage becomes the 0 to 1 alpha QColor expects, 90 giving 0.9. Only this colour
  // carries it, so the face stays opaque on a faint body.
  body.setAlphaF(float(std::clamp(appearance.opacityPercent, 0, 100) / 100.0));
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // Must come before any drawing and inside the save, so that the whole pet is posed and the
  // caller's transform returns afterwards.
  applyPeekTransform(painter, peekEdge, b);
  const QPainterPath bodyPath = squircle(b, 0.24 * std::min(b.width(), b.height()));
  painter.fillPath(bodyPath, body);
  if (faceMaskDecoration && !faceMaskDecoration->emoji.isEmpty()) {
    const double s = faceMaskDecoration->scaleMultiplier * b.width() * 0.2;
    painter.save();
    // Cuts the emoji at the body's outline while keeping any clip already set. The inner restore
    // lifts the clip again before the eyes, mouth and accessory are drawn.
    painter.setClipPath(bodyPath, Qt::IntersectClip);
    // Uses the same shifts as the eyes, so the emoji moves with the gaze.
    painter.translate(b.center().x() + pixelSize * (frame.eyeShiftX + gazeOffset.width()),
                      b.center().y() + 0.01 * s + pixelSize * gazeOffset.height());
    drawDesktopPetEmoji(painter, faceMaskDecoration->emoji, s);
    painter.restore();
  }
  drawEyes(painter, frame, b, pixelSize, gazeOffset);
  drawMouth(painter, frame, b, pixelSize);
  drawAccessory(painter, frame, b, pixelSize);
  painter.restore();
}

} // namespace olvu
