/*
 * Draws the emoji that sit on the pet and the showers of particles around it. Both go through
 * drawDesktopPetEmoji(), which takes a ready image from a cache shared by all painting threads and
 * scales it to the exact size. Positions and sizes are fractions of the sprite's body rectangle,
 * so everything follows the pet's scale. For a shower, layout() works out where each particle is
 * from the elapsed time alone, and paint() draws the result; pink snow is painted as glowing dots,
 * without the cache.
 */
#include "features/pet/decorations/desktop_pet_emoji_overlay.h"

#include "model/hex_color.h"

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace olvu {

using ID = DesktopPetEmojiDecorationID;
using P = DesktopPetEmojiPlacement;

QFont desktopPetEmojiFont(double size) {
  QFont font(QStringLiteral("Noto Color Emoji"));
  // Rounded to a whole pixel and never below 1, as Qt takes no pixel size of zero: 18.4 gives 18.
  font.setPixelSize(std::max(1, int(std::lround(size))));
  return font;
}

namespace {
// An emoji drawn once at a whole pixel size, at twice its resolution so that a tilt or a
// scale stays crisp, cut to its painted pixels; `offset` is the image's top left from the
// emoji's centre, in the image's own pixels.
constexpr int kEmojiOversampling = 2;
struct EmojiImage {
  QImage image;
  QPoint offset;
};

EmojiImage renderEmoji(const QString& text, int pixelSize) {
  // For 20 px the glyph is drawn at 40 px, box is 80 and the canvas is 160 square, which leaves
  // wide room for glyphs larger than their nominal size.
  const int box = 2 * kEmojiOversampling * pixelSize;
  QImage canvas(2 * box, 2 * box, QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::transparent);
  {
    // The inner block ends the painter before the pixels are read and copied.
    QPainter painter(&canvas);
    painter.setFont(desktopPetEmojiFont(kEmojiOversampling * pixelSize));
    // Puts the origin at the canvas centre, where the text is centred too, so the offset can be
    // measured from there.
    painter.translate(box, box);
    painter.drawText(QRectF(-box, -box, 2 * box, 2 * box), Qt::AlignCenter, text);
  }
  QRect painted;
  // Grows the rectangle by every pixel that is not fully transparent. Slow, but done only when the
  // cache has no image.
  for (int y = 0; y < canvas.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
    for (int x = 0; x < canvas.width(); ++x)
      if (qAlpha(line[x]) > 0) painted |= QRect(x, y, 1, 1);
  }
  if (painted.isEmpty()) return {};
  // With box 80 and painted pixels starting at (62, 60) the offset is (-18, -20).
  return {canvas.copy(painted), painted.topLeft() - QPoint(box, box)};
}

// Colour glyphs are bitmaps the font engine scales again for every new transform: a shower
// tilts and moves each emoji on every frame, so each is drawn once and the image transformed.
// Frames are painted on whichever thread of Qt's pool is free: one cache for all of them.
EmojiImage cachedEmoji(const QString& text, int pixelSize) {
  static QMutex mutex;
  static QHash<std::pair<QString, int>, EmojiImage> cache;
  // Held while rendering as well, so two threads that want the same new emoji do not both draw it.
  const QMutexLocker lock(&mutex);
  const std::pair key{text, pixelSize};
  // Handed out by value: the caller's image shares its pixels and stays valid when another thread
  // clears the cache.
  if (const auto found = cache.constFind(key); found != cache.cend()) return *found;
  if (cache.size() >= 96) cache.clear(); // sizes follow the scale: a handful at a time
  return *cache.insert(key, renderEmoji(text, pixelSize));
}
} // namespace

void drawDesktopPetEmoji(QPainter& painter, const QString& text, double size) {
  if (text.isEmpty() || size <= 0) return;
  // Asked of the font, so that the cache key is rounded just as the font is.
  const int pixelSize = desktopPetEmojiFont(size).pixelSize();
  const EmojiImage emoji = cachedEmoji(text, pixelSize);
  if (emoji.image.isNull()) return;
  painter.save();
  // Fonts come in whole pixel sizes; the rest is a scale.
  const double fix = size / double(kEmojiOversampling * pixelSize);
  painter.scale(fix, fix);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // The offset is in image pixels and is scaled too, which keeps the emoji's centre on the
  // painter's origin.
  painter.drawImage(emoji.offset, emoji.image);
  painter.restore();
}

// --- decorations -----------------------------------------------------------------------------

double DesktopPetEmojiDecorationOverlay::fontSize(const DesktopPetEmojiDecorationVisual& d,
                                                  const DesktopPetSpriteMetrics& metrics) {
  // On a body 100 wide a head emoji is 24 and any other 20, before the decoration's own
  // multiplier.
  const double factor = DesktopPetEmojiPlacements::isHeadGroup(d.placement) ? 0.24 : 0.2;
  return metrics.bodyRect.width() * factor * d.scaleMultiplier;
}

QPointF DesktopPetEmojiDecorationOverlay::resolvedPosition(const DesktopPetEmojiDecorationVisual& d,
                                                           const DesktopPetSpriteMetrics& metrics,
                                                           double f) {
  const QRectF r = metrics.bodyRect;
  const double wb = r.width();
  // These are heights for the emoji's centre. With f = 24 the centre is 9.12 above the body's top,
  // lowered again by at least 1, here by 1 because 0.02 * f is only 0.48.
  const double top = r.top() - 0.38 * f + std::max(0.02 * f, 1.0);
  const double bottom = r.bottom() - 0.38 * f;
  // Large emoji are centred closer to the side edge.
  const double sideInset = d.scaleMultiplier > 1.5 ? 0.1 : 0.16;
  switch (d.placement) {
  case P::Front:
  case P::FaceMask:
    return {r.center().x(), bottom};
  case P::FrontLower:
    return {r.center().x(), bottom + 0.14 * f + (d.id == ID::Tongue ? 1 : 0)};
  case P::FrontLowerRight:
    return {r.right() - 0.12 * wb, bottom + 0.14 * f};
  case P::FrontLowerRightInset:
    return {r.right() - 0.22 * wb, bottom - 0.1 * f};
  case P::FrontLeft:
    return {r.left() + sideInset * wb, bottom};
  case P::FrontRight:
    return {r.right() - (d.id == ID::Moon ? 0.1 : sideInset) * wb, bottom};
  case P::Top:
    return {r.center().x(), top + (d.id == ID::Fire ? 0.26 * f : 0)};
  case P::TopRight:
    return {r.right() - 0.14 * wb, top};
  case P::CrownTopRight:
    return {r.right() - 0.08 * wb, top + 0.2 * f};
  case P::TopLeft:
    return {r.left() + 0.22 * wb, top + 0.34 * f};
  }
  // Reached only by a value outside the enum, since each placement returns above.
  return r.center();
}

bool DesktopPetEmojiDecorationOverlay::drawsOverlay(const DesktopPetEmojiDecorationVisual& d) {
  // Crying is left out by its id, whatever its placement.
  return d.id != ID::Crying && d.placement != P::FaceMask && !d.emoji.isEmpty();
}

void DesktopPetEmojiDecorationOverlay::paint(QPainter& painter,
                                             const DesktopPetEmojiDecorationVisual& d,
                                             const DesktopPetSpriteFrame& frame, double pixelSize) {
  if (!drawsOverlay(d)) return;
  const DesktopPetSpriteMetrics metrics = DesktopPetSpriteMetrics::of(frame, pixelSize);
  const double f = fontSize(d, metrics);
  painter.save();
  // Moved first and then turned, so the tilt is about the emoji's own centre and does not shift
  // it.
  painter.translate(resolvedPosition(d, metrics, f));
  painter.rotate(d.rotationDegrees);
  drawDesktopPetEmoji(painter, d.emoji, f);
  painter.restore();
}

// --- floating emoji --------------------------------------------------------------------------

double DesktopPetFloatingEmojiOverlay::fade(double elapsed, double duration) {
  // Fades in over the first 0.35 s and out over the last 0.85 s. In a 5 s effect the value is 0.5
  // at 0.175 s and again at 4.575 s, and it is 0 from 5 s on.
  return std::clamp(elapsed / 0.35, 0.0, 1.0) * std::clamp((duration - elapsed) / 0.85, 0.0, 1.0);
}

QList<DesktopPetFloatingEmojiOverlay::ParticleDrawing>
DesktopPetFloatingEmojiOverlay::layout(const DesktopPetFloatingEmojiEffect& effect,
                                       const DesktopPetSpriteFrame& frame, double pixelSize,
                                       Layer layer, double elapsed) {
  elapsed = std::max(elapsed, 0.0);
  const QRectF body = DesktopPetSpriteMetrics::of(frame, pixelSize).bodyRect;
  const double w = body.width(), h = body.height();
  const double a = fade(elapsed, effect.duration);
  const bool behind = layer == Layer::BehindPet;
  const double kindScale = effect.kind == DesktopPetFloatingEmojiEffectKind::PinkSnow ? 1.28 : 1;
  QList<ParticleDrawing> drawings;
  for (const DesktopPetFloatingEmojiParticle& p : effect.particles) {
    // One call handles one layer; a call for each layer together covers every particle once.
    if (p.rendersBehindPet != behind) continue;
    const double t = elapsed - p.delay;
    // A particle exists only from its delay until its own duration has passed, apart from the fade
    // of the whole effect.
    if (t < 0 || t > p.duration) continue;
    // A particle without a duration counts as finished, which avoids dividing by zero.
    const double q = p.duration > 0 ? std::clamp(t / p.duration, 0.0, 1.0) : 1.0;
    // Eases the path at both ends: a quarter of the time gives 0.156 of the way, half gives 0.5.
    const double e = q * q * (3 - 2 * q);
    const double sway = p.wobbleAmplitude * std::sin(p.wobblePhase + t * p.wobbleSpeed);
    ParticleDrawing d;
    d.id = p.id;
    // Runs at 0.72 of the sway's speed, so tilt and sway drift out of step.
    d.tiltDegrees = 11 * std::sin(p.wobblePhase + t * p.wobbleSpeed * 0.72);
    d.size = p.scale * w * 0.105 * kindScale;
    d.opacity = a * p.opacity * (behind ? 0.92 : 1.0);
    d.scale = behind ? 0.94 : 1.0;
    // Sideways values are fractions of the body's width, vertical ones of its height. The sway is
    // added outside the easing, so it swings fully from the start.
    d.centre = QPointF(body.left() + p.normalizedX * w + (e * p.driftX + sway) * w,
                       body.top() - p.startYOffset * h + e * p.fallDistance * h);
    drawings.append(d);
  }
  return drawings;
}

void DesktopPetFloatingEmojiOverlay::paint(QPainter& painter,
                                           const DesktopPetFloatingEmojiEffect& effect,
                                           const DesktopPetSpriteFrame& frame, double pixelSize,
                                           Layer layer, double elapsed) {
  const QList<ParticleDrawing> drawings = layout(effect, frame, pixelSize, layer, elapsed);
  if (drawings.isEmpty()) return;
  const QColor pink = hexColor(u"FF5FA2", QColor(255, 45, 85));
  for (const ParticleDrawing& d : drawings) {
    // layout() keeps particles that have faded out; they are skipped here.
    if (d.opacity <= 0) continue;
    painter.save();
    painter.translate(d.centre);
    painter.rotate(d.tiltDegrees);
    painter.scale(d.scale, d.scale);
    // Multiplied into the opacity the painter came with, so a fade set by the caller still
    // applies.
    painter.setOpacity(painter.opacity() * d.opacity);
    switch (effect.kind) {
    case DesktopPetFloatingEmojiEffectKind::Snow:
      drawDesktopPetEmoji(painter, QStringLiteral("\u2744\uFE0F"), d.size);
      break;
    case DesktopPetFloatingEmojiEffectKind::Sparkle:
      drawDesktopPetEmoji(painter, QStringLiteral("\u2728"), d.size);
      break;
    case DesktopPetFloatingEmojiEffectKind::PinkSnow: {
      // The glow: a soft ring of the same colour, drawn from a gradient, never a blur pass.
      const double r = d.size / 2, blur = std::max(0.14 * d.size, 1.0);
      QRadialGradient glow(QPointF(0, 0), r + blur);
      QColor g = pink;
      g.setAlphaF(0.18);
      // For a size of 20 the dot's radius is 10 and the blur 2.8, so this stop is at 10 / 12.8,
      // about 0.78. The glow is even up to the dot's edge and falls to nothing at the rim.
      glow.setColorAt(r / (r + blur), g);
      g.setAlphaF(0);
      glow.setColorAt(1, g);
      painter.setPen(Qt::NoPen);
      painter.setBrush(glow);
      painter.drawEllipse(QPointF(0, 0), r + blur, r + blur);
      // The dot goes over the glow, which therefore shows on its own only outside the dot.
      QColor dot = pink;
      dot.setAlphaF(0.62);
      painter.setBrush(dot);
      painter.drawEllipse(QPointF(0, 0), r, r);
      break;
    }
    }
    painter.restore();
  }
}

} // namespace olvu
