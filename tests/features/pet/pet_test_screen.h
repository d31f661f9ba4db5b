#pragma once

#include "platform/fake/fake_screens.h"

namespace olvu::test {

// The pet controller tests' screen: one 1440 x 900 display, its work area below a 70 pt bar.
inline void showOnePetTestScreen(FakeScreens& screens) {
  DisplayInfo d;
  d.id = 7;
  d.frame = {0, 0, 1440, 900};
  d.visibleFrame = {0, 70, 1440, 805};
  d.isPrimary = true;
  screens.setDisplays({d});
}

} // namespace olvu::test
