#pragma once

#include "features/pet/desktop_pet_offset_animation.h"
#include "features/pet/desktop_pet_perch.h"
#include "platform/screens.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QRectF>
#include <QWindow>

#include <chrono>
#include <memory>
#include <optional>

namespace olvu {

class DesktopPetController;
class DesktopPetPerchOverlayWindow;
class DesktopPetWindow;
class Timer;

// The desktop pet perched on the QuickPaste panel while it is up: the pet sits on the panel's
// top edge, behind it, its paws in front, and ducks away from the pointer. It owns the two
// perch windows. Olvu's screen space (origin bottom left, y up). GUI thread.
class DesktopPetPerchControl final : public QObject {
  Q_OBJECT
public:
  explicit DesktopPetPerchControl(DesktopPetController& pet);
  ~DesktopPetPerchControl() override;

  // `parent` is the panel's window, `screen` the display it is on.
  void attachToQuickPaste(QWindow* parent, const std::optional<DisplayInfo>& screen);
  // Re-aligned after the panel moved or resized; a perch on another window starts anew.
  void refreshQuickPasteAttachment(QWindow* parent, const std::optional<DisplayInfo>& screen);
  // The height of the line the pet sits on above the panel's bottom edge (its row mode).
  void setQuickPasteAttachmentAnchorHeight(double height);
  // The panel changes its row mode: the perched pet hides and comes back after `duration`.
  void hideAttachedQuickPastePetDuringPanelTransition(std::chrono::milliseconds duration,
                                                      double anchorHeight);
  // The panel went down: the perched pet hides now, the detach comes a turn later.
  void hideAttachedQuickPastePetForDeferredDetach();
  // Back to the desktop, where the pet was before it perched when that is still possible.
  void detachFromQuickPaste();
  // Re-aligns the perched pet now and at 40, 120 and 260 ms.
  void scheduleAttachedPositionRefreshes();
  // The user works in the panel: the perched pet stays up until the pointer has left it.
  void suppressAttachedDuckingUntilMouseExit();
  bool isAttached() const { return isAttached_; }
  DesktopPetWindow* attachedWindow() const;
  DesktopPetPerchOverlayWindow* perchOverlayWindow() const;
  // Olvu's space.
  QRectF attachedFrame() const;
  // What a pointer read is judged against while perched: the two windows' places and the
  // panel's frame. A still pointer needs no read until it or one of these moves (a move of
  // either window or of the panel brings the reads back).
  struct PointerGround {
    QRect attached;
    QRect overlay;
    QRectF parent;
    bool operator==(const PointerGround&) const = default;
  };
  PointerGround pointerGround() const;
  QRectF perchOverlayFrame() const;
  double attachedRevealOffset() const;
  double attachedDuckOffset() const;
  DesktopPetDuckMachine::State attachedDuckState() const { return duck_.state(); }

  // For the controller and the other parts.
  // The pointer moved (Qt's global space): the perched pet ducks when it comes near, the paw
  // under it steps aside.
  void handlePointer(QPointF qtPointer);
  void resetDucking();
  // The perch ends; `forgetsDesktopPlace` drops where the pet stood before it.
  void release(bool forgetsDesktopPlace);
  // The perch windows' sizes after a scale change.
  void refreshSize();
  // Shows the perch windows again in the panel's layer.
  void restoreAttachedPanelsRelativeToParent();
  void refreshAttachedShapes();
  // The perch windows repaint (a new frame of the perched pet).
  void redraw();

private:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void positionAttachedPanels();
  void cancelAttachedPositionRefreshes();
  void animateAttachedPanelAppearance();
  void driveDucking(QPointF pointer);
  void applyDuckEffect(const DesktopPetDuckMachine::Effect& effect);
  void runOffsetAnimations();
  std::optional<QRectF> attachedVisibleHoverRect() const;
  QRectF parentFrame() const;

  DesktopPetController& pet_;
  std::unique_ptr<DesktopPetWindow> attachedWindow_;
  std::unique_ptr<DesktopPetPerchOverlayWindow> overlay_;
  QPointer<QWindow> parentWindow_;
  bool isAttached_ = false;
  double anchorHeight_ = DesktopPetPerch::kSingleRowAnchorHeight;
  double transitionAnchorHeight_ = DesktopPetPerch::kSingleRowAnchorHeight;
  QList<std::shared_ptr<Timer>> attachedRefreshes_;
  std::unique_ptr<Timer> transitionReveal_, arrivalRise_, arrivalSettle_, offsetTick_;
  DesktopPetOffsetAnimation revealOffset_, duckOffset_;
  DesktopPetDuckMachine duck_;
  std::unique_ptr<Timer> duckPeek_, duckRecover_;
};

} // namespace olvu
