#pragma once

#include "quickpaste/data/quick_paste_panel_siblings.h"

#include <memory>
#include <vector>

namespace olvu {

class AppModel;
class QuickPasteSoundPlayer;

// The features and windows around the QuickPaste panel as the running app has them, each
// installed under the interface the panel flows look it up by: the desktop pet, the stack,
// screenshots, the notebook's calculator, the pinned windows, the application shell, the
// panel's own views, the item commands' image files, the launch-at-login prompt and the
// show-up sound. Each reaches its feature on the call, so one made later (the pet) or absent
// is met then. The permission windows have no part in an X11 session and stay uninstalled.
// GUI thread.
class AppModelPanelSiblings {
public:
  AppModelPanelSiblings(AppModel& model, QuickPasteSoundPlayer* sound);
  ~AppModelPanelSiblings();

  const QuickPastePanelSiblings& siblings() const { return siblings_; }

private:
  template <class Role> void install(std::shared_ptr<Role> sibling) {
    siblings_.install<Role>(*sibling);
    owned_.push_back(std::move(sibling));
  }

  QuickPastePanelSiblings siblings_;
  std::vector<std::shared_ptr<void>> owned_;
};

// The desktop pet perched on the panel (app/desktop_pet_panel_perch.cpp).
std::shared_ptr<QuickPastePetPerch> makeDesktopPetPanelPerch(AppModel& model);

} // namespace olvu
