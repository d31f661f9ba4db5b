#pragma once

namespace olvu {

class AppModel;
class ApplicationsFeature;

// Lends the applications feature what its context does not offer: the X11 window icons, the
// settings row's writer, the store's gate, the launcher's desktop, the QuickPaste panel's
// drawer, hide and dialogs, the desktop-file chooser, the process launcher and file manager.
void installApplicationsFeature(AppModel& model, ApplicationsFeature& applications);

} // namespace olvu
