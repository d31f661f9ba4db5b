#pragma once

#include "model/quick_paste_appearance.h"

class QPalette;

namespace olvu {

// The desktop's light or dark scheme as its theme shows it: dark when the window background
// of the application palette (which the platform theme fills from the desktop) is darker than
// its text. Qt reads the desktop theme into that palette and re-sends it on a theme change.
ColorScheme desktopColorScheme(const QPalette& palette);
// The scheme of the running application's palette.
ColorScheme desktopColorScheme();

} // namespace olvu
