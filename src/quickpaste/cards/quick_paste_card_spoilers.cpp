/*
 * Keeps a particle field per card id, made on the card's first paint and dropped when a paint
 * brings no areas or keepOnly leaves the id out. Painting starts the shared timer; each tick
 * advances the fields and asks the surface to repaint their places, which leads back to paint.
 */
#include "quickpaste/cards/quick_paste_card_spoilers.h"

#include "foundation/clock.h"

#include <QPainter>
#include <QWidget>

namespace olvu {

namespace {
// kTick in seconds, so the fields move at the pace of the timer.
constexpr double kTickSeconds = 0.033;
} // namespace

QuickPasteCardSpoilers::QuickPasteCardSpoilers(Clock& clock, QWidget& surface)
    : surface_(surface), tick_(clock.createTimer(Timer::Mode::Repeating, [this] { tick(); })) {}

QuickPasteCardSpoilers::~QuickPasteCardSpoilers() = default;

void QuickPasteCardSpoilers::paint(QPainter& painter, const QUuid& id, const QList<QRectF>& areas,
                                   const QRectF& cardRect) {
  if (areas.isEmpty()) {
    // The timer is left alone here; if this was the last field, the next tick stops it.
    entries_.remove(id);
    return;
  }
  auto& entry = entries_[id];
  if (!entry) {
    entry = std::make_shared<Entry>(quint32(qHash(id)));
    entry->areas = areas;
    entry->field.setActive(areas);
    // Runs 31 steps of 0.033 s, the last one starting at 0.99 s.
    for (double run = 0; run < kWarmUpSeconds; run += kTickSeconds)
      entry->field.step(kTickSeconds);
  } else if (entry->areas != areas) {
    entry->areas = areas;
    entry->field.setActive(areas);
  }
  // Kept for tick, which uses it to turn the card's areas into places on the surface.
  entry->paintedAt = cardRect;
  painter.save();
  painter.translate(cardRect.topLeft());
  entry->field.paint(painter);
  painter.restore();
  if (!tick_->isActive()) tick_->start(kTick);
}

void QuickPasteCardSpoilers::keepOnly(const QSet<QUuid>& ids) {
  entries_.removeIf([&](const auto& it) { return !ids.contains(it.key()); });
  if (entries_.isEmpty()) tick_->stop();
}

const SpoilerParticleField* QuickPasteCardSpoilers::field(const QUuid& id) const {
  const auto it = entries_.constFind(id);
  return it == entries_.cend() ? nullptr : &it.value()->field;
}

bool QuickPasteCardSpoilers::isTicking() const {
  return tick_->isActive();
}

void QuickPasteCardSpoilers::tick() {
  // A hidden surface paints nothing; its next paint starts the ticks again.
  if (entries_.isEmpty() || !surface_.isVisible()) {
    tick_->stop();
    return;
  }
  QRect dirty;
  for (const auto& entry : std::as_const(entries_)) {
    entry->field.step(kTickSeconds);
    for (const QRectF& area : std::as_const(entry->areas))
      dirty |= area.translated(entry->paintedAt.topLeft()).toAlignedRect();
  }
  surface_.update(dirty.adjusted(-1, -1, 1, 1));
}

} // namespace olvu
