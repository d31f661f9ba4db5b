/*
 * Turns text deleted from the end of a field into short-lived flying dots. The free functions form
 * a chain: deletedTail() finds what was removed, rasterize() draws it, fromRaster() samples opaque
 * pixels as particles, and paint() computes each dot's place and opacity from its age alone, so
 * nothing is advanced from frame to frame. The emitter holds the current list, gives each particle
 * an id and removes each batch by those ids when its timer fires.
 */
#include "quickpaste/searchbar/search_deletion_particles.h"

#include "foundation/clock.h"
#include "foundation/text/graphemes.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace olvu {

namespace SearchDeletionParticles {

namespace {

double uniform(QRandomGenerator& random, double lo, double hi) {
  return lo + random.generateDouble() * (hi - lo);
}

} // namespace

std::optional<QString> deletedTail(const QString& oldText, const QString& newText, bool composing) {
  // Going from "abcd" to "ab" passes and yields "cd"; going to "acd" fails the prefix test.
  if (composing || !oldText.startsWith(newText)) return std::nullopt;
  const QStringList oldCharacters = text::graphemes(oldText);
  const qsizetype kept = text::graphemeCount(newText);
  // Counting graphemes also rejects an edit that only strips a combining mark: the text gets
  // shorter, but no whole character has gone.
  if (kept >= oldCharacters.size()) return std::nullopt;
  return oldCharacters.mid(kept).join(QString());
}

QImage rasterize(const QString& text, const QFont& font) {
  const QString shown = text::graphemePrefix(text, kMaxCharacters);
  if (shown.isEmpty()) return {};
  const QFontMetricsF metrics(font);
  // At least one pixel each way, since a zero-sized QImage would be null and could not be painted
  // on.
  const int w = std::max(1, int(std::ceil(metrics.horizontalAdvance(shown))));
  const int h = std::max(1, int(std::ceil(metrics.height())));
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setFont(font);
  painter.setPen(Qt::black);
  // drawText() takes the baseline, so the ascent moves the glyphs down into the image.
  painter.drawText(QPointF(0, metrics.ascent()), shown);
  return image;
}

QList<SearchDeletionParticle> fromRaster(const QImage& raster, const QColor& color, double originX,
                                         double maxLifetime, std::chrono::milliseconds spawn,
                                         QRandomGenerator& random) {
  if (raster.isNull()) return {};
  // This format has 32 bits per pixel, which the QRgb row access below relies on, whatever format
  // the caller's raster had.
  const QImage image = raster.convertToFormat(QImage::Format_ARGB32);
  // 0.22 * 255 is 56.1, so the threshold is 56 and a pixel counts from alpha 57.
  const int threshold = int(std::floor(kAlphaThreshold * 255)); // alpha > 0.22
  QList<QPoint> opaque;
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(row[x]) > threshold) opaque << QPoint(x, y);
  }
  if (opaque.isEmpty()) return {};
  const qsizetype n = opaque.size();
  // Of 1000 opaque pixels 120 are kept; of 30 the 12 % would be 3, so 6 are kept; of 4 all are.
  const qsizetype k = std::min(n, std::max<qsizetype>(6, qsizetype(double(n) * 0.12)));
  if (k < n) {
    // The pixels were collected row by row, so cutting without a shuffle would keep only the top
    // of the glyphs.
    std::shuffle(opaque.begin(), opaque.end(), random);
    opaque.resize(k);
  }
  QList<SearchDeletionParticle> particles;
  particles.reserve(k);
  for (const QPoint& pixel : opaque) {
    SearchDeletionParticle p;
    const double dx = uniform(random, 28, 85);
    const double dy = uniform(random, -14, 14);
    const double life = uniform(random, 0.55, 1.0);
    p.gravity = uniform(random, 10, 26);
    p.size = uniform(random, 1.4, 2.2);
    // The height is stored relative to the raster's middle, which position() places on the layer's
    // middle.
    p.origin = QPointF(originX + pixel.x(), pixel.y() - image.height() * 0.5);
    p.velocity = QPointF(dx, dy);
    p.spawn = spawn;
    // The factor only shortens: with a maximum of 0.7 s a dot lives between 0.385 s and 0.7 s.
    p.lifetime = maxLifetime * life;
    p.color = color;
    particles << p;
  }
  return particles;
}

std::optional<QPointF> position(const SearchDeletionParticle& p, double t, double layerHeight) {
  if (t < 0 || t > p.lifetime) return std::nullopt;
  // Half the size is subtracted on both axes because the moving point is the dot's centre while
  // the result is its top-left corner.
  return QPointF(p.origin.x() + p.velocity.x() * t - p.size / 2,
                 layerHeight / 2 + p.origin.y() + p.velocity.y() * t + p.gravity / 2 * t * t -
                     p.size / 2);
}

double opacity(const SearchDeletionParticle& p, double t) {
  if (p.lifetime <= 0) return 0;
  const double f = t / p.lifetime;
  // Fading starts slowly and speeds up: at half its life a dot still has 0.75 of its opacity, at
  // the end none.
  return std::max(0.0, 1 - f * f);
}

void paint(QPainter& painter, const QList<SearchDeletionParticle>& particles,
           std::chrono::milliseconds now, double layerHeight) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  for (const SearchDeletionParticle& p : particles) {
    const double t = double((now - p.spawn).count()) / 1000.0;
    const auto at = position(p, t, layerHeight);
    if (!at) continue;
    QColor c = p.color;
    c.setAlphaF(float(c.alphaF() * opacity(p, t)));
    painter.setBrush(c);
    painter.drawEllipse(QRectF(*at, QSizeF(p.size, p.size)));
  }
  painter.restore();
}

} // namespace SearchDeletionParticles

// One batch of particles with the timer that ends it. The ids tell its particles apart from those
// of overlapping batches in the shared list.
struct SearchDeletionParticleEmitter::Emission {
  std::unordered_set<quint64> ids;
  std::unique_ptr<Timer> removal;
  bool done = false;
};

SearchDeletionParticleEmitter::SearchDeletionParticleEmitter(Clock& clock, QRandomGenerator* random,
                                                             QObject* parent)
    : QObject(parent), clock_(clock), random_(random ? random : QRandomGenerator::system()) {}

SearchDeletionParticleEmitter::~SearchDeletionParticleEmitter() = default;

void SearchDeletionParticleEmitter::emitParticles(const QString& text, const QFont& font,
                                                  const QColor& color, double originX) {
  add(SearchDeletionParticles::fromRaster(SearchDeletionParticles::rasterize(text, font), color,
                                          originX, kMaxLifetime, clock_.monotonic(), *random_));
}

void SearchDeletionParticleEmitter::add(QList<SearchDeletionParticle> particles) {
  if (particles.isEmpty()) return;
  // Finished emissions are dropped here, never inside their own timer's callback.
  std::erase_if(emissions_, [](const auto& e) { return e->done; });
  auto emission = std::make_unique<Emission>();
  for (SearchDeletionParticle& p : particles) {
    // Ids must be set before the particles are copied into the shared list, or removeEmission()
    // could not find them.
    p.id = nextId_++;
    emission->ids.insert(p.id);
  }
  particles_ << particles;
  // Trimming may take dots of earlier batches whose ids stay in their sets; removal later simply
  // finds no match for them.
  if (particles_.size() > kMaxParticles) particles_.remove(0, particles_.size() - kMaxParticles);
  // The pointer stays valid while the vector grows or erases others, because the unique_ptr moves
  // but the Emission itself does not.
  Emission* raw = emission.get();
  emission->removal =
      clock_.createTimer(Timer::Mode::SingleShot, [this, raw] { removeEmission(raw); });
  // Removed 0.8 s after the emission: every particle has faded out by then.
  emission->removal->start(std::chrono::milliseconds(800));
  emissions_.push_back(std::move(emission));
  Q_EMIT particlesChanged();
}

void SearchDeletionParticleEmitter::removeEmission(Emission* emission) {
  particles_.removeIf(
      [&](const SearchDeletionParticle& p) { return emission->ids.contains(p.id); });
  emission->ids.clear();
  // Runs inside the batch's own timer callback, so the batch is only marked here and the next
  // non-empty add() frees it with its timer.
  emission->done = true;
  Q_EMIT particlesChanged();
}

} // namespace olvu
