#pragma once

#include "foundation/published.h"

#include <QString>

#include <functional>
#include <optional>

namespace olvu {

// The highlighted hit of the file-search window and how its view moves and opens it, shared
// by the window's controller (which clears it when the window goes) and the view (which
// fills in the handlers). GUI thread.
struct FileSearchWindowNavigationState {
  Published<std::optional<QString>> selectedResultID{std::nullopt};
  // Moves the highlight by a step; false when the view did not act.
  std::function<bool(int step)> moveSelectionHandler;
  // Opens the highlighted hit; false when the view did not act.
  std::function<bool()> openSelectionHandler;

  void clear() {
    selectedResultID.set(std::nullopt);
    moveSelectionHandler = nullptr;
    openSelectionHandler = nullptr;
  }
};

} // namespace olvu
