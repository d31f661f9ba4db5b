#pragma once

#include "store/store_startup_failure.h"

#include <QString>

#include <vector>

namespace olvu {

// What the launch says and offers when the stores cannot be opened: a pure decision over the
// kind of failure, so every case is checked in a table. The default answer (Enter) is never
// the one that changes files; "start fresh" moves the stores aside and deletes nothing.
namespace StartupStoreAlert {

enum class Choice { TryAgain, Quit, MoveAsideAndStartFresh };

struct Plan {
  // Busy stores are tried again this many times on their own before anyone is asked.
  bool retryWithoutAsking = false;
  QString text;
  QString informativeText;
  std::vector<Choice> choices; // in button order
  Choice defaultChoice = Choice::Quit;
  Choice escapeChoice = Choice::Quit;
};

inline constexpr int kAutomaticBusyRetries = 2;

// `where` is the stores folder; `failedAttempts` counts the failed openings so far (>= 1).
// Texts are in the interface language.
Plan plan(StoreStartupFailure failure, const QString& where, int failedAttempts,
          const QString& errorDescription);

// The button title of a choice, in the interface language.
QString title(Choice choice);

} // namespace StartupStoreAlert
} // namespace olvu
