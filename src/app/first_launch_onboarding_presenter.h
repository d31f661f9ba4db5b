#pragma once

#include "features/onboarding/first_launch_onboarding_window.h"

#include <QPointer>

#include <functional>

namespace olvu {

class AppModel;
class PanelWindowSystem;

// Shows the first-launch guide: one window at a time (asked again while it is open, the same
// window comes forward), centred on the screen the user works on, in the guide's language
// and the app's light or dark look. Finishing stores the flag, opens the settings window on
// its authorization page, then runs `onFinish` and closes the guide. GUI thread.
class FirstLaunchOnboardingPresenter final {
public:
  // `isDark` tells the look to paint in.
  explicit FirstLaunchOnboardingPresenter(std::function<bool()> isDark = {});
  ~FirstLaunchOnboardingPresenter();

  // How the guide is activated: through the window system with the server's time, which the
  // window manager honours at once (a plain request may leave another window focused, and
  // the desktop's close key then closes that one).
  void setActivation(PanelWindowSystem* windows, std::function<quint32()> serverTime);

  void present(AppModel& model, std::function<void()> onFinish);
  FirstLaunchOnboardingWindow* window() const { return window_; }

private:
  std::function<bool()> isDark_;
  PanelWindowSystem* windows_ = nullptr;
  std::function<quint32()> serverTime_;
  QPointer<FirstLaunchOnboardingWindow> window_;
};

} // namespace olvu
