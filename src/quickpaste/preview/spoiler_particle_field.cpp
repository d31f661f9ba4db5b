/*
 * Simulates small coloured particles, either born continuously inside a set of boxes or thrown out
 * from one point for a moment. setActive and burst choose the mode and fill the cell list together
 * with a carry list of the same length; step then moves, removes and adds particles, and paint
 * draws what is there. Nothing moves unless the caller keeps calling step. All random draws come
 * from one generator, so repeating a run takes the same seed and the same sequence of calls.
 */
#include "quickpaste/preview/spoiler_particle_field.h"

#include <QPainter>
#include <QRegion>

#include <cmath>
#include <numbers>

namespace olvu {

namespace {

SpoilerParticleCell cell(QColor color, double alpha, double diameter, double birthRate,
                         double lifetime, double lifetimeRange, double velocity,
                         double velocityRange, double alphaSpeed, double scale, double scaleRange,
                         double xAcceleration, double yAcceleration) {
  // The base opacity travels in the colour's alpha; spawn reads it back as the middle of its
  // random spread.
  color.setAlphaF(alpha);
  return {color,         diameter,   birthRate, lifetime,   lifetimeRange, velocity,
          velocityRange, alphaSpeed, scale,     scaleRange, xAcceleration, yAcceleration};
}

// A bound on live particles whatever the step size: a stalled frame never floods the field.
constexpr int kMaxParticles = 1500;

} // namespace

QList<SpoilerParticleCell> SpoilerParticleField::activeCells() {
  return {cell(Qt::black, 0.78, 7, 150, 1.8, 0.63, 7, 4.55, -0.12, 0.24, 0.1008, 3, 2),
          cell(Qt::black, 0.46, 7, 120, 1.8, 0.63, 12, 7.8, -0.14, 0.18, 0.0756, 2, 5),
          cell(Qt::white, 0.42, 7, 70, 1.35, 0.4725, 16, 10.4, -0.2, 0.14, 0.0588, 2, 2)};
}

QList<SpoilerParticleCell> SpoilerParticleField::burstCells() {
  return {cell(Qt::black, 0.76, 8, 260, 0.72, 0.252, 44, 28.6, -1.55, 0.2, 0.084, 2, 2),
          cell(Qt::black, 0.36, 8, 220, 0.62, 0.217, 68, 44.2, -1.75, 0.15, 0.063, 3, 5),
          cell(Qt::white, 0.58, 8, 160, 0.48, 0.168, 88, 57.2, -2.1, 0.11, 0.0462, 6, 4)};
}

int SpoilerParticleField::particleImageSide(double diameter) {
  const int n = int(std::lround(diameter));
  return n < 2 ? 1 : n;
}

SpoilerParticleField::SpoilerParticleField(quint32 seed) : random_(seed) {}

void SpoilerParticleField::setActive(const QList<QRectF>& areas) {
  areas_ = areas;
  totalArea_ = 0;
  for (const QRectF& r : areas_)
    totalArea_ += r.width() * r.height();
  // Only a change of mode resets the cells and carries. New boxes in the same mode keep the live
  // particles and owed births, so a relayout does not restart the effect.
  if (mode_ != Mode::Active) {
    mode_ = Mode::Active;
    cells_ = activeCells();
    carry_ = QList<double>(cells_.size(), 0);
  }
  // Particles of text that moved away are not kept.
  if (areas_.isEmpty()) particles_.clear();
}

void SpoilerParticleField::burst(int trigger, const QPointF& origin) {
  if (trigger < 1) {
    mode_ = Mode::Idle;
    cells_.clear();
    particles_.clear();
    return;
  }
  // The trigger is compared only while in burst mode. After a trigger below 1 the mode is idle, so
  // the same number plays again.
  if (mode_ == Mode::Burst && trigger == lastTrigger_) return;
  lastTrigger_ = trigger;
  mode_ = Mode::Burst;
  origin_ = origin;
  burstElapsed_ = 0;
  // Particles of an earlier burst stay in the list and fade out beside the new ones.
  cells_ = burstCells();
  carry_ = QList<double>(cells_.size(), 0);
}

bool SpoilerParticleField::isEmitting() const {
  // Boxes with no area count as not emitting, which keeps step from asking for a birth point where
  // there is none.
  if (mode_ == Mode::Active) return totalArea_ > 0;
  return mode_ == Mode::Burst && burstElapsed_ < kBurstEmission;
}

QPointF SpoilerParticleField::birthPoint() {
  if (mode_ == Mode::Burst) return origin_;
  // Anywhere inside the glyph boxes, evenly by area.
  std::uniform_real_distribution<double> unit(0, 1);
  // With boxes of area 100 and 300, a pick of 250 passes the first and leaves 150, which falls in
  // the second; the second thus gets three births in four. The last box also takes whatever
  // rounding leaves over.
  double pick = unit(random_) * totalArea_;
  for (const QRectF& r : areas_) {
    const double area = r.width() * r.height();
    if (pick <= area || &r == &areas_.last())
      return {r.left() + unit(random_) * r.width(), r.top() + unit(random_) * r.height()};
    pick -= area;
  }
  return {};
}

void SpoilerParticleField::spawn(const SpoilerParticleCell& c, const QPointF& at) {
  std::uniform_real_distribution<double> signedUnit(-1, 1);
  std::uniform_real_distribution<double> angle(0, 2 * std::numbers::pi);
  // A velocity of 7 with a range of 4.55 gives speeds from 2.45 to 11.55, in a direction drawn
  // evenly from the full circle.
  const double speed = c.velocity + signedUnit(random_) * c.velocityRange;
  const double direction = angle(random_);
  Particle p;
  p.position = at;
  p.birthPosition = at;
  p.velocity = {speed * std::cos(direction), speed * std::sin(direction)};
  p.acceleration = {c.xAcceleration, c.yAcceleration};
  p.lifetime = std::max(c.lifetime + signedUnit(random_) * c.lifetimeRange, 0.01);
  // A base alpha of 0.78 spreads from 0.54 to 1.02 and is cut to 1 at the top.
  p.alpha = std::clamp(c.color.alphaF() + signedUnit(random_) * SpoilerParticleCell::kAlphaRange,
                       0.0, 1.0);
  p.alphaSpeed = c.alphaSpeed;
  // Diameter 7 at scale 0.24 with range 0.1008 gives about 0.97 to 2.39. Smaller results are
  // raised to 0.6 so the particle still shows.
  p.size = std::max(particleImageSide(c.diameter) *
                        std::max(c.scale + signedUnit(random_) * c.scaleRange, 0.0),
                    0.6);
  p.color = c.color;
  particles_.append(p);
}

void SpoilerParticleField::step(double seconds) {
  for (Particle& p : particles_) {
    p.age += seconds;
    p.velocity += p.acceleration * seconds;
    p.position += p.velocity * seconds;
    p.alpha += p.alphaSpeed * seconds;
  }
  // The dead go before births are counted, which frees room under the cap. Newborns are added
  // after the motion above, so they are first painted at their birth point.
  particles_.removeIf([](const Particle& p) { return p.age >= p.lifetime || p.alpha <= 0; });
  if (!isEmitting()) return;
  // Birth rates are per second for the whole field, as an emitter's cells count them.
  const double window =
      mode_ == Mode::Burst ? std::min(seconds, kBurstEmission - burstElapsed_) : seconds;
  for (qsizetype i = 0; i < cells_.size(); ++i) {
    // At 150 births a second a step of 0.033 owes 4.95: four are born and 0.95 is carried, so the
    // next step bears five.
    carry_[i] += cells_.at(i).birthRate * window;
    while (carry_[i] >= 1 && particles_.size() < kMaxParticles) {
      carry_[i] -= 1;
      spawn(cells_.at(i), birthPoint());
    }
    // Drops whole births the cap refused, so they do not pour out later; below the cap this
    // changes nothing.
    carry_[i] = std::fmod(carry_[i], 1.0);
  }
  // Adds the whole step, not the shortened window. With steps of 0.033 a burst emits for 0.033,
  // 0.033 and 0.014 seconds, then stops.
  if (mode_ == Mode::Burst) burstElapsed_ += seconds;
}

void SpoilerParticleField::paint(QPainter& painter) const {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  // A continuous field shows only inside the glyphs it stands for.
  if (mode_ == Mode::Active) {
    // Boxes are rounded outward to whole pixels, so the edges of a glyph are not cut. Intersecting
    // keeps a clip the caller has already set.
    QRegion clip;
    for (const QRectF& area : areas_)
      clip += area.toAlignedRect();
    painter.setClipRegion(clip, Qt::IntersectClip);
  }
  // Particles are a pixel or two across: squares without antialiasing look the same and
  // cost a fraction of round ones, which matters with a panel of masked cards per frame.
  painter.setRenderHint(QPainter::Antialiasing, false);
  for (const Particle& p : particles_) {
    QColor color = p.color;
    color.setAlphaF(std::clamp(p.alpha, 0.0, 1.0));
    painter.fillRect(
        QRectF(p.position.x() - p.size / 2, p.position.y() - p.size / 2, p.size, p.size), color);
  }
  painter.restore();
}

} // namespace olvu
