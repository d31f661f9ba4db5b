#pragma once

#include "settings/saved_screen_positions.h"

#include <QPointer>
#include <QString>

#include <optional>

namespace olvu {

class DesktopPetController;

// The desktop pet's placements per screen and the screen it was last on, as the settings
// load read them from the row; the pet writes them back through the placement book. Plain
// copies: nothing shows them, so nothing observes them.
struct PetState {
  DesktopPetPlacementBook placements;
  std::optional<QString> lastScreenID;
  // The running pet, once configured: the QuickPaste panel perches it.
  QPointer<DesktopPetController> controller;
};

} // namespace olvu
