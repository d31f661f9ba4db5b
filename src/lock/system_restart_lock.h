#pragma once

#include "model/app_settings.h"

#include <QString>

#include <optional>

namespace olvu {

class Preferences;

// Arms the QuickPaste lock after the machine restarted, when the user asked for it and Olvu
// starts at login. A restart is told by the kernel's boot id, which changes at every boot
// and never with suspend or hibernation (a boot time computed from the uptime would move
// after every long sleep and lock the panel for nothing).
namespace SystemRestartLock {

inline constexpr char kBootIdKey[] = "olvu.quickPasteSystemRestart.bootId";

// Whether this settings load follows a restart that arms the lock.
bool arms(bool launchAtLogin, bool lockOnRestart, const std::optional<QString>& storedBootId,
          const QString& currentBootId);

struct Outcome {
  bool armed = false;      // the lock must be armed now
  bool rowChanged = false; // the row's lock flag was set and must be saved
};
// Stores the current boot id (always, first), then arms when due: the row's lock flag is set
// unless it already was. An empty current id (unknown) is not stored and never arms.
Outcome apply(AppSettings& row, Preferences& defaults, const QString& currentBootId);

} // namespace SystemRestartLock
} // namespace olvu
