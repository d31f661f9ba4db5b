#pragma once

#include "features/onboarding/first_launch_onboarding_window.h"

#include <QPointer>

#include <functional>

namespace olvu {

class AppModel;

// Shows the first-launch guide: one window at a time (asked again while it is open, the same
// window comes forward), centred on the screen the user works on, in the guide's language
// and the app's light or dark look. Finishing stores the flag, opens the settings window on
// its authorization page, then runs `onFinish` and closes the guide. GUI thread.
class FirstLaunchOnboardingPresenter final {
public:
  // `isDark` tells the look to paint in.
  explicit FirstLaunchOnboardingPresenter(std::function<bool()> isDark = {});
  ~FirstLaunchOnboardingPresenter();

  void present(AppModel& model, std::function<void()> onFinish);
  FirstLaunchOnboardingWindow* window() const { return window_; }

private:
  std::function<bool()> isDark_;
  QPointer<FirstLaunchOnboardingWindow> window_;
};

} // namespace olvu
