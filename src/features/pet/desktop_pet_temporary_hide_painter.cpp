/*
 * Draws the frame that resolved() worked out, back to front: the pet, then the hand, then the hole
 * over both. The visual's fractions are multiplied by the content size here, so one set of values
 * serves pets of different sizes, while lower limits keep the hole and the hand from becoming too
 * small. Opacities are multiplied into the painter's own, so a fade set by the caller carries
 * through.
 */
#include "features/pet/desktop_pet_temporary_hide_painter.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>

namespace olvu::DesktopPetTemporaryHidePainter {

namespace {
constexpr double kInvisible = 0.001;

// A filled ellipse of `size` about `centre` whose edge is softened over `blur` points on each
// side, as a blur of it would be: a radial gradient squeezed to the ellipse.
void softEllipse(QPainter& painter, QPointF centre, QSizeF size, double blur,
                 const QColor& colour) {
  const double rx = size.width() / 2 + blur;
  const double ry = size.height() / 2 + blur;
  if (rx <= 0 || ry <= 0) return;
  QColor clear = colour;
  clear.setAlpha(0);
  QRadialGradient fill(QPointF(0, 0), rx);
  fill.setColorAt(0, colour);
  // Solid up to `blur` inside the edge, then fading to clear at `blur` outside it. A circle 10
  // wide with a blur of 3 has rx 8 and is solid to 2 / 8 = 0.25. The max covers a blur wider than
  // half the size, which leaves no solid core.
  fill.setColorAt(std::max(size.width() / 2 - blur, 0.0) / rx, colour);
  fill.setColorAt(1, clear);
  painter.save();
  painter.translate(centre);
  painter.scale(1, ry / rx);
  painter.setPen(Qt::NoPen);
  painter.setBrush(fill);
  painter.drawEllipse(QPointF(0, 0), rx, rx);
  painter.restore();
}

QColor black(double alpha) {
  return QColor::fromRgbF(0, 0, 0, float(alpha));
}

void paintHole(QPainter& painter, const DesktopPetTemporaryHideAnimationVisual& v,
               const QSizeF& content) {
  if (v.portalOpacity <= 0 || v.portalScaleX <= 0 || v.portalScaleY <= 0) return;
  const double w = content.width(), h = content.height();
  // The hole's full width and height: content of 100 by 100 gives 50 by 12, and at a width of 60
  // the limit of 34 replaces 30.
  const double b = std::max(0.5 * w, 34.0), e = std::max(0.12 * h, 8.0);
  painter.save();
  painter.setOpacity(painter.opacity() * v.portalOpacity);
  painter.translate(holeCentre(content));
  painter.scale(v.portalScaleX, v.portalScaleY);
  softEllipse(painter, QPointF(0, 0), QSizeF(1.18 * b, 1.45 * e), std::max(0.018 * w, 1.0),
              black(0.28));
  // The gradient ends short of the ellipse's half-width; from there to the edge the last colour
  // carries on.
  QRadialGradient fill(QPointF(0, 0), 0.42 * std::max(b, e));
  fill.setColorAt(0, black(1));
  fill.setColorAt(0.5, black(0.92));
  fill.setColorAt(1, black(0.64));
  painter.setPen(Qt::NoPen);
  painter.setBrush(fill);
  painter.drawEllipse(QPointF(0, 0), b / 2, e / 2);
  QPen rim(QColor::fromRgbF(1, 1, 1, 0.1f), std::max(0.006 * w, 0.8), Qt::SolidLine, Qt::FlatCap,
           Qt::MiterJoin);
  rim.setMiterLimit(10);
  painter.setPen(rim);
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(QPointF(0, 0), 0.41 * b, 0.29 * e);
  painter.restore();
}

void paintHand(QPainter& painter, const DesktopPetTemporaryHideAnimationVisual& v,
               const QSizeF& content) {
  const double w = content.width(), h = content.height();
  const double a = std::max(0.13 * w, 10.0);
  painter.save();
  painter.setOpacity(painter.opacity() * v.handOpacity);
  // Moved before it is scaled, so the offset does not depend on the hand's scale, while the
  // shadow's drop of 2 shrinks with the hand.
  painter.translate(holeCentre(content) + QPointF(w * v.handOffsetX, h * v.handOffsetY));
  painter.scale(v.handScale, v.handScale);
  softEllipse(painter, QPointF(0, 2), QSizeF(a, a), 3, black(0.22));
  painter.setPen(Qt::NoPen);
  painter.setBrush(black(0.92));
  painter.drawEllipse(QPointF(0, 0), a / 2, a / 2);
  painter.setBrush(QColor::fromRgbF(1, 1, 1, 0.08f));
  painter.drawEllipse(QPointF(-0.16 * a, -0.16 * a), 0.16 * a, 0.16 * a);
  painter.restore();
}
} // namespace

QPointF holeCentre(const QSizeF& content) {
  // The pet's cut line ends at 0.79 of the height, just below this centre, so the two need to be
  // changed together.
  return {0.5 * content.width(), 0.78 * content.height()};
}

void paint(QPainter& painter, const DesktopPetTemporaryHideAnimationVisual& v,
           const QSizeF& content, const DesktopPetSpritePainter& pet) {
  const double w = content.width(), h = content.height();
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  if (v.petOpacity > kInvisible) {
    // Scaled about the centre, then moved (the move is not scaled); the cut line stays put,
    // so whatever sinks below it is gone.
    painter.save();
    painter.setClipRect(QRectF(0, 0, w, h * v.petClipBottomRatio), Qt::IntersectClip);
    painter.setOpacity(painter.opacity() * v.petOpacity);
    // At the end of the dive, in content 100 high, the area scaled to 0.28 spans 36 to 64 and this
    // move takes it to 71 to 99; the cut at 79 leaves only its top 8.
    painter.translate(w * v.petOffsetX, h * v.petOffsetY);
    painter.translate(0.5 * w, 0.5 * h);
    painter.scale(v.petScale, v.petScale);
    painter.translate(-0.5 * w, -0.5 * h);
    // A copy, so the diving face and the cleared peek edge do not reach the caller's sprite.
    DesktopPetSpritePainter sprite = pet;
    sprite.frame = DesktopPetTemporaryHidePetPresentation::frame(pet.frame, v);
    sprite.peekEdge = DesktopPetDockEdge::None;
    sprite.paint(painter);
    painter.restore();
  }
  if (v.handOpacity > kInvisible) paintHand(painter, v, content);
  // Comes last so that its black covers what overlaps the hole, which makes the hand seem to rise
  // from inside.
  paintHole(painter, v, content);
  painter.restore();
}

} // namespace olvu::DesktopPetTemporaryHidePainter
