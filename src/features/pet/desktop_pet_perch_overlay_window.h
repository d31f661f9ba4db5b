#pragma once

#include "features/pet/desktop_pet_sprite_frame.h"

#include <QRegion>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace olvu {

class Clock;
class Timer;

// What the paws of the perched pet look like at one moment.
struct DesktopPetPawsModel {
  double pixelSize = 4;
  int frameWidth = 18; // sprite pixels
  DesktopPetAppearance appearance;
};

// The perched pet's two paws resting on the QuickPaste panel's top edge, in a window just
// above the panel. Only the paws take the pointer; a paw under the pointer fades away
// (0.08 s) and comes back when the pointer leaves it. Which paw is under the pointer is read
// from the pointer itself (trackPointer), not from enter and leave events: without a
// compositor the window's shape follows the painted paws, so a faded paw leaves a hole that
// would report the pointer gone and bring the paw straight back under it.
class DesktopPetPerchOverlayWindow final : public QWidget {
  Q_OBJECT
public:
  static constexpr double kHorizontalPadding = 24;
  enum class Hand { Left, Right };

  DesktopPetPerchOverlayWindow(Clock& clock, std::function<DesktopPetPawsModel()> model);
  ~DesktopPetPerchOverlayWindow() override;

  // The two paw circles in the window's coordinates (y down), left then right.
  std::pair<QRectF, QRectF> pawRects() const;
  // Where the paws take the pointer: the part of each circle inside the window.
  QRegion pawRegion() const;
  // The paw the pointer at `point` (window coordinates) hides.
  std::optional<Hand> handAt(QPointF point) const;
  std::optional<Hand> hiddenHand() const { return hiddenHand_; }
  // The pointer, in the window's coordinates (none: not over the paws' window): hides the paw
  // under it, brings back the other.
  void trackPointer(std::optional<QPointF> point);
  void render(QPainter& painter) const;
  // The window's shape follows the painted paws when nothing composites (set on change).
  void setCompositing(bool compositing);

protected:
  void paintEvent(QPaintEvent*) override;

private:
  void setHiddenHand(std::optional<Hand> hand);
  double opacityOf(Hand hand) const;

  Clock& clock_;
  std::function<DesktopPetPawsModel()> model_;
  std::optional<Hand> hiddenHand_;
  std::optional<Hand> fading_; // the paw whose opacity changes now
  std::chrono::milliseconds fadeStart_{-1000};
  std::unique_ptr<Timer> fadeTimer_;
  bool compositing_ = true;
  std::optional<QRegion> shape_;
  void refreshShape();
};

} // namespace olvu
