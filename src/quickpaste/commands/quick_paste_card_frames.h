#pragma once

#include <QHash>
#include <QRectF>
#include <QSet>
#include <QUuid>

#include <optional>

namespace olvu {

// The last frame of each card within the panel's window (Qt's y-down, from the window's top
// left), which anchors the item preview and the recognised text beside their card. Kept within
// the window rather than on the screen: the window manager may place or move the window after
// the cards were laid out, and a position Qt learns late would leave a screen frame where the
// window was. Sub-point layout jitter does not rewrite a frame.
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
  // The card's frame on the screen in Olvu's space, placed by the panel's frame (Olvu's space)
  // as it is now; none for a card without a frame.
  std::optional<QRectF> onScreen(const QUuid& itemId, const QRectF& panelFrame,
                                 const QRectF& primaryQtGeometry) const;
  qsizetype size() const { return frames_.size(); }

private:
  QHash<QUuid, QRectF> frames_;
};

} // namespace olvu
