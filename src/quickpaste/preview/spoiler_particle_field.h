#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>

#include <random>

class QPainter;

namespace olvu {

// One kind of particle: how many are born, how they move, fade and shrink.
struct SpoilerParticleCell {
  QColor color;
  double diameter = 7;
  double birthRate = 0;
  double lifetime = 0;
  double lifetimeRange = 0;
  double velocity = 0;
  double velocityRange = 0;
  double alphaSpeed = 0;
  double scale = 0;
  double scaleRange = 0;
  double xAcceleration = 0;
  double yAcceleration = 0;
  static constexpr double kAlphaRange = 0.24;
};

// The moving particles drawn where masked text stands: a continuous field over the mask
// glyphs, or a short burst from a point when a range is revealed. Pure state stepped by the
// caller's clock; seedable so a test sees the same particles every run. Paints into any
// painter (a pane or a card's pixmap).
class SpoilerParticleField {
public:
  enum class Mode { Idle, Active, Burst };
  static constexpr double kBurstEmission = 0.08; // seconds a burst keeps emitting

  static QList<SpoilerParticleCell> activeCells();
  static QList<SpoilerParticleCell> burstCells();
  // The side of a cell's round image: the diameter rounded, at least 1.
  static int particleImageSide(double diameter);

  explicit SpoilerParticleField(quint32 seed = 1);

  // Continuous emission anywhere inside `areas` (the mask glyphs' boxes).
  void setActive(const QList<QRectF>& areas);
  // A burst from `origin`; the same trigger again does not restart it, a trigger below 1
  // leaves the field idle and empty.
  void burst(int trigger, const QPointF& origin);
  // Moves time on by `seconds`: births, motion, fading.
  void step(double seconds);
  void paint(QPainter& painter) const;

  Mode mode() const { return mode_; }
  bool isEmitting() const;
  struct Particle {
    QPointF position;
    QPointF velocity;
    QPointF acceleration;
    QPointF birthPosition;
    double age = 0;
    double lifetime = 0;
    double alpha = 1;
    double alphaSpeed = 0;
    double size = 1;
    QColor color;
  };
  const QList<Particle>& particles() const { return particles_; }

private:
  void spawn(const SpoilerParticleCell& cell, const QPointF& at);
  QPointF birthPoint();

  Mode mode_ = Mode::Idle;
  QList<QRectF> areas_;
  double totalArea_ = 0;
  QPointF origin_;
  int lastTrigger_ = 0;
  double burstElapsed_ = 0;
  QList<SpoilerParticleCell> cells_;
  QList<double> carry_; // fractional births owed per cell
  QList<Particle> particles_;
  std::mt19937 random_;
};

} // namespace olvu
