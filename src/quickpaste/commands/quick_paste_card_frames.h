#pragma once

#include <QHash>
#include <QRectF>
#include <QSet>
#include <QUuid>

#include <optional>

namespace olvu {

// The last on-screen frame of each card, which anchors the item preview beside its card.
// Sub-point layout jitter does not rewrite a frame.
class QuickPasteCardFrames {
public:
  static constexpr double kTolerance = 0.5;

  // Ignores empty frames and frames within half a point of the stored one.
  void update(const QUuid& itemId, const QRectF& frame);
  // A card left the grid: its item is anchored to the panel again.
  void remove(const QUuid& itemId) { frames_.remove(itemId); }
  // Keeps the frames of these items only.
  void prune(const QSet<QUuid>& validItemIds);
  // The card's frame, else the panel's frame (none without a panel).
  std::optional<QRectF> anchor(const QUuid& itemId, const std::optional<QRectF>& panelFrame) const;
  qsizetype size() const { return frames_.size(); }

private:
  QHash<QUuid, QRectF> frames_;
};

} // namespace olvu
