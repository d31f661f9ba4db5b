#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

class QPainter;
class QRandomGenerator;

namespace olvu {

class Clock;
class Timer;

// One dot of a deleted character: starts at `origin` (x from the field's leading edge, y
// from the layer's vertical centre), flies right at `velocity` (points per second, y
// downwards), falls with `gravity` and fades out over `lifetime` seconds.
struct SearchDeletionParticle {
  quint64 id = 0;
  QPointF origin;
  QPointF velocity;
  double gravity = 0;
  double size = 0;
  std::chrono::milliseconds spawn{0};
  double lifetime = 0;
  QColor color;
};

namespace SearchDeletionParticles {

inline constexpr int kMaxCharacters = 4;
inline constexpr double kAlphaThreshold = 0.22;

// The text removed from the end of the search text, or nothing: edits in the middle,
// replacements and input-method composition are no deletions.
std::optional<QString> deletedTail(const QString& oldText, const QString& newText, bool composing);
// The first four characters drawn in black, one pixel per point.
QImage rasterize(const QString& text, const QFont& font);
// About 12 % of the raster's opaque pixels (at least 6, or all of fewer) as particles.
QList<SearchDeletionParticle> fromRaster(const QImage& raster, const QColor& color, double originX,
                                         double maxLifetime, std::chrono::milliseconds spawn,
                                         QRandomGenerator& random);
// A particle's top-left corner and opacity `t` seconds after its spawn in a layer
// `layerHeight` high; nothing outside its life.
std::optional<QPointF> position(const SearchDeletionParticle& p, double t, double layerHeight);
double opacity(const SearchDeletionParticle& p, double t);
// Draws the living particles at monotonic time `now`.
void paint(QPainter& painter, const QList<SearchDeletionParticle>& particles,
           std::chrono::milliseconds now, double layerHeight);

} // namespace SearchDeletionParticles

// Holds the living particles: each emission is dropped 0.8 s after it (its particles have
// faded by 0.7 s), and never more than 600 live; the oldest go first.
class SearchDeletionParticleEmitter final : public QObject {
  Q_OBJECT
public:
  static constexpr int kMaxParticles = 600;
  static constexpr double kMaxLifetime = 0.7;

  // `random` may be null (the system generator).
  SearchDeletionParticleEmitter(Clock& clock, QRandomGenerator* random = nullptr,
                                QObject* parent = nullptr);
  ~SearchDeletionParticleEmitter() override;

  void emitParticles(const QString& text, const QFont& font, const QColor& color, double originX);
  // Adds ready-made particles (from a raster), as an emission of their own.
  void add(QList<SearchDeletionParticle> particles);
  const QList<SearchDeletionParticle>& particles() const { return particles_; }
  Clock& clock() const { return clock_; }

Q_SIGNALS:
  void particlesChanged();

private:
  struct Emission;
  void removeEmission(Emission* emission);

  Clock& clock_;
  QRandomGenerator* random_;
  QList<SearchDeletionParticle> particles_;
  std::vector<std::unique_ptr<Emission>> emissions_;
  quint64 nextId_ = 1;
};

} // namespace olvu
