/*
 * Remembers one rectangle per item id in window coordinates and works out the screen position only
 * when asked. A card without a stored frame falls back to the panel in `anchor` but gives nothing
 * in `onScreen`.
 */
#include "quickpaste/commands/quick_paste_card_frames.h"

#include "platform/screens.h"

#include <cmath>

namespace olvu {

void QuickPasteCardFrames::update(const QUuid& itemId, const QRectF& frame) {
  // Written as negated comparisons so that a NaN size is refused too.
  if (!(frame.width() > 0) || !(frame.height() > 0)) return;
  if (const auto it = frames_.constFind(itemId); it != frames_.constEnd()) {
    // Compared with the stored frame, not the last one reported, so slow drift still counts: from
    // x = 0, a report of 0.3 is skipped and 0.6 is stored.
    const auto near = [](double a, double b) { return std::abs(a - b) <= kTolerance; };
    if (near(it->x(), frame.x()) && near(it->y(), frame.y()) && near(it->width(), frame.width()) &&
        near(it->height(), frame.height()))
      return;
  }
  frames_.insert(itemId, frame);
}

void QuickPasteCardFrames::prune(const QSet<QUuid>& validItemIds) {
  frames_.removeIf([&](const auto& entry) { return !validItemIds.contains(entry.key()); });
}

std::optional<QRectF> QuickPasteCardFrames::anchor(const QUuid& itemId,
                                                   const std::optional<QRectF>& panelFrame) const {
  if (const auto it = frames_.constFind(itemId); it != frames_.constEnd()) return *it;
  return panelFrame;
}

std::optional<QRectF> QuickPasteCardFrames::onScreen(const QUuid& itemId, const QRectF& panelFrame,
                                                     const QRectF& primaryQtGeometry) const {
  const auto it = frames_.constFind(itemId);
  if (it == frames_.constEnd()) return std::nullopt;
  // The shift happens in Qt's y-down space, where card frames are kept: a panel at (100, 200) puts
  // a card at (10, 20) on (110, 220).
  const QPointF origin = ScreenSpace::toQt(panelFrame, primaryQtGeometry).topLeft();
  return ScreenSpace::fromQt(it->translated(origin), primaryQtGeometry);
}

} // namespace olvu
