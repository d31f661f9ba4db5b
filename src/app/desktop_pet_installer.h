#pragma once

namespace olvu {

class AppModel;
class DesktopPetFeature;

// The desktop pet wired to the app around it: the placements the settings load read and the
// running pet in the model's pet state, the hot keys' operations behind its menu and double
// click, and the app-wide events it follows (the panel's row mode, screenshots, the lock's
// refusal, the settings window, the status menu's summon).
void installDesktopPet(AppModel& model, DesktopPetFeature& pet);

} // namespace olvu
