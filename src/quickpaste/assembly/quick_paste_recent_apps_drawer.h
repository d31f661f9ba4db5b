#pragma once

#include <QObject>

#include <functional>
#include <memory>

namespace olvu {

class Clock;
class PanelWindowSystem;
class QuickPastePanelFlowState;
class QuickPasteRecentAppsDrawerPanelController;
class QuickPasteState;

// The recent-apps drawer beside the panel: the panel state's flag says whether it is up.
// Whenever it goes down (the key map's Escape, a search-mode switch, a top-bar action, the
// panel hiding) the drawer folds away and the applications browser is cleared and lets go
// of what it loaded (`Hooks`). The drawer's window exists once `install` made it (the app
// has a window system). GUI thread.
class QuickPasteRecentAppsDrawer final {
public:
  // The applications browser around a closing: its text and selection cleared before the
  // window folds, what it loaded let go of after.
  struct Hooks {
    std::function<void()> clearBrowser;
    std::function<void()> releaseApplications;
  };
  // `flow`: none without the data layer.
  QuickPasteRecentAppsDrawer(QuickPasteState& state, QuickPastePanelFlowState* flow, Hooks hooks);
  ~QuickPasteRecentAppsDrawer();

  // The drawer window, folded away whenever the flag goes down.
  void install(Clock& clock, PanelWindowSystem* windowSystem);
  QuickPasteRecentAppsDrawerPanelController* controller() const { return drawer_.get(); }
  // Closes the drawer when it is flagged open or on screen.
  void hide(bool animated);
  // Gives the drawer's applications browser the keyboard while the drawer is up.
  void focus();

private:
  // The closing after the flag went down: the edit mode, the window, what was loaded.
  void release(bool animated);

  QuickPasteState& state_;
  QuickPastePanelFlowState* flow_;
  Hooks hooks_;
  PanelWindowSystem* windowSystem_ = nullptr;
  std::unique_ptr<QuickPasteRecentAppsDrawerPanelController> drawer_;
  bool hiding_ = false;
};

} // namespace olvu
