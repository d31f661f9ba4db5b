#pragma once

#include "quickpaste/preview/spoiler_particle_field.h"

#include <QHash>
#include <QRectF>
#include <QSet>
#include <QUuid>

#include <chrono>
#include <memory>

class QPainter;
class QWidget;

namespace olvu {

class Clock;
class Timer;

// The moving particles over the masked secrets of painted cards. Cards are images, so the
// views that paint them keep one particle field per card with something hidden and paint it
// over the card's image; while any is shown the fields move on and the cards' places on
// `surface` are repainted, about thirty times a second. Hidden, the surface gets no ticks.
// GUI thread.
class QuickPasteCardSpoilers {
public:
  static constexpr std::chrono::milliseconds kTick{33};
  // How long a new field has already run when first shown: a card comes with its cloud.
  static constexpr double kWarmUpSeconds = 1.0;

  QuickPasteCardSpoilers(Clock& clock, QWidget& surface);
  ~QuickPasteCardSpoilers();

  // Paints the particles of card `id`, drawn at `cardRect`, over its masked characters
  // (`areas`, card points). No areas: nothing, and the card's field goes.
  void paint(QPainter& painter, const QUuid& id, const QList<QRectF>& areas,
             const QRectF& cardRect);
  // After a paint of the whole surface: the fields of cards not painted go.
  void keepOnly(const QSet<QUuid>& ids);

  const SpoilerParticleField* field(const QUuid& id) const;
  qsizetype count() const { return entries_.size(); }
  bool isTicking() const;

private:
  struct Entry {
    explicit Entry(quint32 seed) : field(seed) {}
    SpoilerParticleField field;
    QList<QRectF> areas;
    QRectF paintedAt;
  };
  void tick();

  QWidget& surface_;
  QHash<QUuid, std::shared_ptr<Entry>> entries_;
  std::unique_ptr<Timer> tick_;
};

} // namespace olvu
