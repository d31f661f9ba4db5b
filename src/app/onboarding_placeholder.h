#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

namespace olvu {

// Stands in for the first-launch guide until the onboarding window exists: a window with the
// guide's identity and size, centred on the presentation screen, whose one button finishes
// the guide. A second presentation brings the same window forward.
class OnboardingPlaceholder final {
public:
  void present(std::function<void()> onFinish);
  QWidget* window() const { return window_; }

private:
  QPointer<QWidget> window_;
};

} // namespace olvu
