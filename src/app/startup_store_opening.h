#pragma once

#include "store/startup_store_alert.h"
#include "store/store_bootstrap.h"

#include <functional>
#include <optional>

namespace olvu {

// The launch's store opening with its alerts: opens the stores, and when that fails tells
// the user what kept them closed and does what they choose (try again, quit, or move the
// stores that fail to open aside and start those empty, keeping the others). Busy stores are
// tried again a few times first.
struct StartupStoreOpening {
  // Shows the alert and returns the choice (the app: a message box).
  std::function<StartupStoreAlert::Choice(const StartupStoreAlert::Plan&)> ask;
  // Waits before an automatic retry of busy stores.
  std::function<void()> pauseBeforeRetry;

  // The opened stores, or none when the user chose to quit.
  std::optional<StoreBootstrap::Result> open(const StoreEnvironment& environment) const;

  // The app's answers: a modal message box, one second between busy retries.
  static StartupStoreOpening withMessageBox();
};

// The property a message box button carries with its `StartupStoreAlert::Choice` (as int).
inline constexpr const char* kStartupStoreChoiceProperty = "olvuStartupStoreChoice";

} // namespace olvu
