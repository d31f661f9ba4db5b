/*
 * Paints one entrance frame in layers, back to front: the aura, the pet, then the sparkles.
 * `paint` moves the origin to the centre of each layer, and the layers draw around it from the
 * values of the visual and the elapsed time. The layers multiply their opacity into the one the
 * painter already has and restore its state afterwards, so an outer fade or transform carries
 * through. Two things outlive a frame: the streak gradient, and the last glow disc, which a mutex
 * guards.
 */
#include "features/pet/desktop_pet_entrance_painter.h"

#include <QConicalGradient>
#include <QImage>
#include <QLinearGradient>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <utility>

namespace olvu::DesktopPetEntrancePainter {

namespace {
constexpr double kPi = std::numbers::pi;

// Takes the colour by value, so the shared palette entry behind it is left unchanged.
QColor withAlpha(QColor colour, double alpha) {
  colour.setAlphaF(float(alpha));
  return colour;
}

// A circle outline of `diameter` about the origin, scaled and faded as a whole.
void ring(QPainter& painter, double diameter, double width, const QBrush& brush, double scale,
          double opacity, double rotation = 0) {
  // Besides saving work, this keeps a scale of zero, which has no inverse, out of the painter's
  // transform.
  if (opacity <= 0 || scale <= 0) return;
  painter.save();
  painter.setOpacity(painter.opacity() * opacity);
  // The angle comes in radians and Qt wants degrees. Turning a circle shows only through its
  // brush: it carries a conical gradient around the ring.
  painter.rotate(rotation * 180 / kPi);
  painter.scale(scale, scale);
  // The pen is not cosmetic, so the scale thickens the line too: a width of 2.2 at scale 1.5 is
  // drawn 3.3 wide.
  QPen pen(brush, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
  pen.setMiterLimit(10);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(QPointF(0, 0), diameter / 2, diameter / 2);
  painter.restore();
}

// The streaks' fill along their length, built once in the shape's own box.
const QLinearGradient& streakGradient() {
  static const QLinearGradient gradient = [] {
    // In object mode the coordinates run from 0 to 1 across the shape being filled, so one
    // gradient fits streaks of different lengths.
    QLinearGradient g(0, 0.5, 1, 0.5);
    g.setCoordinateMode(QGradient::ObjectMode);
    g.setColorAt(0, withAlpha(DesktopPetEntrancePalette::hot(), 0.1));
    g.setColorAt(0.5, withAlpha(Qt::white, 0.9));
    g.setColorAt(1, withAlpha(DesktopPetEntrancePalette::core(), 0.78));
    return g;
  }();
  return gradient;
}
// The glow disc about the origin: a radial gradient of `diameter` whose soft edge reaches
// `blur` further. Only its opacity and scale change from frame to frame, so it is drawn once
// for a size and the image is scaled.
struct Glow {
  QImage image;
  // Where the image's corner goes so that the centre of the disc falls on the origin.
  QPointF topLeft;
};

// Frames are painted on whichever thread of Qt's pool is free: one disc for all of them.
Glow glowDisc(double diameter, double blur) {
  static QMutex mutex;
  static std::optional<std::pair<double, double>> key;
  static Glow cached;
  // Held until the disc is finished: a second thread asking meanwhile waits and then finds it in
  // the cache instead of a half-painted image.
  const QMutexLocker lock(&mutex);
  // One size is kept; another size replaces it. The disc is returned by value, so a thread still
  // drawing the old one keeps its image. The empty key of the first call equals no pair.
  if (key == std::pair{diameter, blur}) return cached;
  key = std::pair{diameter, blur};
  using namespace DesktopPetEntrancePalette;
  const double outer = diameter / 2 + blur;
  // Rounded up with two spare pixels, so the antialiased rim is not cut off. Diameter 72 and blur
  // 2.5 give an outer radius of 38.5 and a side of 79.
  const int side = int(std::ceil(2 * outer)) + 2;
  cached.image = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
  cached.image.fill(Qt::transparent);
  cached.topLeft = QPointF(-side / 2.0, -side / 2.0);
  QRadialGradient fill(QPointF(0, 0), outer);
  fill.setColorAt(0, withAlpha(core(), 0.38));
  // Stops are fractions of the outer radius, not of the disc's own. With diameter 72 and blur 2.5
  // they fall at 18 / 38.5 = 0.47 and 36 / 38.5 = 0.94, and the rest fades to nothing.
  fill.setColorAt(diameter / 4 / outer, withAlpha(glow(), 0.2));
  fill.setColorAt(diameter / 2 / outer, withAlpha(glow(), 0.04));
  fill.setColorAt(1, withAlpha(glow(), 0));
  QPainter painter(&cached.image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(side / 2.0, side / 2.0);
  painter.setPen(Qt::NoPen);
  painter.setBrush(fill);
  painter.drawEllipse(QPointF(0, 0), outer, outer);
  return cached;
}
} // namespace

void paintAura(QPainter& painter, const DesktopPetEntranceAnimationVisual& v, double elapsed,
               const QSizeF& content) {
  using namespace DesktopPetEntrancePalette;
  const double w = content.width();
  // Sizes follow the content's width, with floors that keep small pets legible: below a width of
  // about 67 the diameter stays at 48.
  const double d = std::max(0.72 * w, 48.0);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  if (v.auraOpacity > 0 && v.auraScale > 0) {
    // The glow's soft edge is part of its gradient: nothing is blurred per frame.
    const Glow disc = glowDisc(d, std::max(0.025 * w, 2.0));
    painter.save();
    painter.setOpacity(painter.opacity() * v.auraOpacity);
    painter.scale(v.auraScale, v.auraScale);
    // The disc was painted for scale 1 and is stretched here, so it needs interpolation to stay
    // soft.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(disc.topLeft, disc.image);
    painter.restore();
  }
  // Qt's conical gradient runs counter-clockwise: the stops are laid backwards so the colours
  // follow each other clockwise from 3 o'clock.
  QConicalGradient angular(QPointF(0, 0), 0);
  angular.setColorAt(1, withAlpha(glow(), 0.08));
  angular.setColorAt(0.75, withAlpha(core(), 0.92));
  angular.setColorAt(0.5, withAlpha(Qt::white, 0.92));
  angular.setColorAt(0.25, withAlpha(hot(), 0.78));
  angular.setColorAt(0, withAlpha(glow(), 0.18));
  // The one ring that turns, by 2.2 radians or about 126 degrees a second. The two inside it have
  // plain colours, on which a turn would not show.
  ring(painter, 0.72 * d, std::max(0.025 * w, 2.2), angular, v.ringScale, v.ringOpacity,
       2.2 * elapsed);
  // The floor keeps the inner rings from starting as dots: at a ring scale of 0.18 the product is
  // 0.16, so 0.56 is used until the ring scale passes about 0.62.
  ring(painter, 0.58 * d, std::max(0.01 * w, 1.0), withAlpha(hot(), 0.36),
       std::max(0.9 * v.ringScale, 0.56), 0.78 * v.ringOpacity);
  ring(painter, 0.4 * d, std::max(0.007 * w, 0.8), withAlpha(Qt::white, 0.42),
       std::max(0.74 * v.ringScale, 0.5), 0.62 * v.ringOpacity);
  painter.restore();
}

int paintSparkles(QPainter& painter, const DesktopPetEntranceAnimationVisual& v, double t,
                  const QSizeF& content) {
  if (v.sparkleOpacity <= 0) return 0;
  using namespace DesktopPetEntrancePalette;
  const double w = content.width();
  // The expansion counts twice, in this radius and in the scale below. At 0.84 and a width of 100
  // the radius is about 50.8, then enlarged by about 1.11.
  const double r = w * (0.18 + 0.39 * v.sparkleExpansion);
  const double s = std::max(0.023 * w, 2.5);
  const double l = std::max(0.105 * w, 9.0);
  const double scale = 0.86 + 0.3 * v.sparkleExpansion;
  // Read once, before the loops: setOpacity replaces the painter's opacity, so reading it back per
  // shape would multiply one shape's fade into the next.
  const double base = painter.opacity() * v.sparkleOpacity;
  int drawn = 0;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(scale, scale);
  painter.setPen(Qt::NoPen);
  for (int n = 0; n < kDotCount; ++n) {
    // Index arithmetic stands in for random numbers, so a repaint at the same time gives the same
    // picture. The values step down 18/19, 17/19 and so on, repeat after 19 dots, and spread the
    // radii from 0.76 to about 1.25 of `r`.
    const double j = double((37 * n) % 19) / 19;
    // A full turn takes about 0.93 s, clockwise on screen since y points down. The small share of
    // `j` breaks up the even spacing.
    const double theta = 2.15 * kPi * t + 2 * kPi * n / kDotCount + 0.2 * j;
    const double radius = r * (0.76 + 0.52 * j);
    const double size = s * (double((11 * n) % 9) / 9 + 0.45);
    painter.setOpacity(base * (double((13 * n) % 10) / 15 + 0.3));
    painter.setBrush(n % 3 == 0 ? QColor(Qt::white) : core());
    // The vertical part is shortened, so the orbit is a flat ellipse.
    painter.drawEllipse(QPointF(radius * std::cos(theta), 0.72 * radius * std::sin(theta)),
                        size / 2, size / 2);
    ++drawn;
  }
  const double thickness = std::max(0.34 * s, 1.0);
  painter.setBrush(streakGradient());
  for (int n = 0; n < kStreakCount; ++n) {
    const double j = double((29 * n) % 17) / 17;
    // The minus sign sends the streaks round against the dots. `j` also sets radius, length and
    // opacity, so the streaks furthest out are the longest and brightest.
    const double theta = 2 * kPi * n / kStreakCount - 1.55 * kPi * t + 0.18 * j;
    const double radius = r * (0.88 + 0.34 * j);
    const double length = l * (0.42 + 0.88 * j);
    painter.save();
    painter.setOpacity(base * (0.28 + 0.58 * j));
    painter.translate(radius * std::cos(theta), 0.72 * radius * std::sin(theta));
    // A quarter turn past the radius lays the streak along its path. Translating first makes it
    // spin about its own centre, and the restore keeps one streak's transform out of the next.
    painter.rotate((theta + kPi / 2) * 180 / kPi);
    painter.drawRoundedRect(QRectF(-length / 2, -thickness / 2, length, thickness), thickness / 2,
                            thickness / 2);
    painter.restore();
    ++drawn;
  }
  const double side = 0.78 * s;
  // The restore in the streak loop brought back the last dot's opacity, so the chips need theirs
  // set again.
  painter.setOpacity(base);
  for (int n = 0; n < kChipCount; ++n) {
    // Chips have no `j`: 18 of them stand 20 degrees apart on one inner ellipse and turn as a
    // rigid wreath.
    const double theta = 2.85 * kPi * t + 2 * kPi * n / kChipCount;
    const double radius = 0.48 * r;
    painter.save();
    painter.translate(radius * std::cos(theta), 0.58 * radius * std::sin(theta));
    painter.rotate(theta * 180 / kPi);
    painter.setBrush(n % 2 == 1 ? hot() : QColor(Qt::white));
    painter.drawRoundedRect(QRectF(-side / 2, -side / 2, side, side), 0.25 * s, 0.25 * s);
    painter.restore();
    ++drawn;
  }
  painter.restore();
  return drawn;
}

void paint(QPainter& painter, const DesktopPetEntranceAnimationVisual& v, double elapsed,
           const QSizeF& content, const DesktopPetSpritePainter& pet) {
  const double w = content.width(), h = content.height();
  painter.save();
  painter.translate(0.5 * w, 0.58 * h);
  paintAura(painter, v, elapsed, content);
  painter.restore();
  // The pet is fully transparent while the portal opens, so its sprite is not painted at all then.
  if (v.petOpacity > 0) {
    // Offset, then scaled about the centre: the scale multiplies the offset too.
    painter.save();
    painter.setOpacity(painter.opacity() * v.petOpacity);
    painter.translate(0.5 * w, 0.5 * h);
    painter.scale(v.petScale, v.petScale);
    painter.translate(-0.5 * w, -0.5 * h + h * v.petOffsetY);
    // The pet comes in const, so a copy drops the dock edge: the entrance shows an undocked pet
    // whichever edge the caller's painter carries.
    DesktopPetSpritePainter sprite = pet;
    sprite.peekEdge = DesktopPetDockEdge::None;
    sprite.paint(painter);
    painter.restore();
  }
  painter.save();
  painter.translate(0.5 * w, 0.5 * h);
  paintSparkles(painter, v, elapsed, content);
  painter.restore();
}

} // namespace olvu::DesktopPetEntrancePainter
