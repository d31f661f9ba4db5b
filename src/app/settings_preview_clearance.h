#pragma once

class QWidget;

namespace olvu {

// While the panel's live preview shows over the settings window's lower part, the settings
// window moves up as far as the work area allows and its page area ends above what is still
// covered, so every control of the page stays reachable; when the preview hides, the page
// area takes the whole window again. Installed once on the panel's window. GUI thread.
void keepSettingsWindowClearOf(QWidget& previewWindow);

} // namespace olvu
