#pragma once

#include "features/pet/desktop_pet_behavior.h"
#include "features/pet/desktop_pet_entrance_animation.h"
#include "features/pet/desktop_pet_frame_pump.h"
#include "features/pet/desktop_pet_temporary_hide_animation.h"

#include <functional>
#include <memory>
#include <optional>

namespace olvu {

class DesktopPetController;
class Timer;
struct DesktopPetViewModel;

// The desktop pet's two portals (the golden one it comes out of, the black hole it dives into
// when sent away) and the desktop window's frame clock, which draws them and the pet's other
// animations and runs only while something animates. GUI thread.
class DesktopPetPortals {
public:
  explicit DesktopPetPortals(DesktopPetController& pet);
  ~DesktopPetPortals();

  // The golden portal the pet comes out of whenever its desktop window comes up; none for the
  // perched pet or while the pet is being sent away.
  std::optional<DesktopPetEntranceAnimation>
  entranceAnimation(DesktopPetInteractionMode mode) const;
  const std::optional<DesktopPetTemporaryHideAnimation>& temporaryHideAnimation() const {
    return temporaryHideAnimation_;
  }
  // Sends the pet into its black hole and runs `completion` once at the end (5.65 s), or at
  // once when the pet is off, perched or not shown. A second call restarts the play; only the
  // last completion runs. Hiding everything drops it without running it.
  void playTemporaryHideAnimation(std::function<void()> completion);
  bool isPlaying() const { return entranceAnimation_ || temporaryHideAnimation_; }
  // The desktop window's frame clock; other animations of that window register with it.
  DesktopPetFramePump& framePump() { return *pump_; }

  // For the controller and the other parts.
  void playEntranceAnimation();
  void cancelEntranceAnimation();
  void cancelTemporaryHideAnimation();
  // The frame clock's sources after any change of what animates.
  void refreshFramePump();
  // Something else redrew the window: the next frame is drawn whatever it shows.
  void forgetLastFrame();

private:
  void finishTemporaryHideAnimation();
  void handleDesktopFrame();

  DesktopPetController& pet_;
  std::optional<DesktopPetEntranceAnimation> entranceAnimation_;
  std::unique_ptr<Timer> entranceAnimationEnd_;
  std::optional<DesktopPetTemporaryHideAnimation> temporaryHideAnimation_;
  std::unique_ptr<Timer> temporaryHideAnimationEnd_;
  std::function<void()> temporaryHideAnimationCompletion_;
  std::unique_ptr<DesktopPetFramePump> pump_;
  // Brings the frame clock back when a reaction mark held still starts its fade out.
  std::unique_ptr<Timer> markResume_;
  // What the frame clock last had drawn; none after any other redraw.
  std::unique_ptr<DesktopPetViewModel> lastFrameView_;
};

} // namespace olvu
