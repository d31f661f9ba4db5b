#pragma once

#include <QList>

#include <optional>

namespace olvu {

// The screen a QuickPaste window is presented on: the first of the active, main, current
// panel and hovered screens that is still connected (a display just unplugged is passed
// over), else the first connected one.
namespace QuickPastePresentationPolicy {

template <typename Screen>
std::optional<Screen> presentationScreen(const std::optional<Screen>& activeScreen,
                                         const std::optional<Screen>& mainScreen,
                                         const std::optional<Screen>& currentPanelScreen,
                                         const std::optional<Screen>& hoveredScreen,
                                         const QList<Screen>& availableScreens) {
  for (const std::optional<Screen>* candidate :
       {&activeScreen, &mainScreen, &currentPanelScreen, &hoveredScreen}) {
    if (*candidate && availableScreens.contains(**candidate)) return *candidate;
  }
  if (availableScreens.isEmpty()) return std::nullopt;
  return availableScreens.first();
}

} // namespace QuickPastePresentationPolicy
} // namespace olvu
