#pragma once

#include "quickpaste/assembly/quick_paste_top_bar_installation.h"

#include <functional>
#include <memory>

namespace olvu {

class AppModel;
class QuickPastePanelView;
template <class T> class Published;

// What the top bar takes from outside the panel: the updater's "an update is downloaded and
// ready" and its install step (the Linux updater never has one ready). Without them the bar
// follows the model's updater.
struct QuickPasteTopBarServices {
  Published<bool>* updateReady = nullptr;
  std::function<void()> installReadyUpdate;
};

// The panel's top bar as the running app builds it, over the model (the installation's
// interface: quickpaste/assembly/quick_paste_top_bar_installation.h).
std::unique_ptr<QuickPasteTopBarInstallation>
installQuickPasteTopBar(QuickPastePanelView& view, AppModel& model,
                        QuickPasteTopBarServices services = {});

} // namespace olvu
