/*
 * Decides from the stored and the current boot id whether the machine restarted, and sets the
 * row's lock flag if so; saving the row is left to the caller.
 */
#include "lock/system_restart_lock.h"

#include "foundation/preferences.h"

namespace olvu {

// An absent or empty stored id, as on a first run, does not count as a restart.
bool SystemRestartLock::arms(bool launchAtLogin, bool lockOnRestart,
                             const std::optional<QString>& storedBootId,
                             const QString& currentBootId) {
  return launchAtLogin && lockOnRestart && storedBootId && !storedBootId->isEmpty() &&
         !currentBootId.isEmpty() && *storedBootId != currentBootId;
}

SystemRestartLock::Outcome SystemRestartLock::apply(AppSettings& row, Preferences& defaults,
                                                    const QString& currentBootId) {
  const QString key = QString::fromLatin1(kBootIdKey);
  // Read before the set below, which would otherwise make both ids equal and keep the lock from
  // ever arming.
  const std::optional<QString> stored = defaults.string(key);
  if (currentBootId.isEmpty()) return {};
  defaults.set(key, currentBootId);
  if (!arms(row.launchAtLogin, row.lockQuickPasteOnSystemRestart.value_or(false), stored,
            currentBootId))
    return {};
  Outcome outcome{.armed = true};
  if (!row.quickPasteLockArmed.value_or(false)) {
    row.quickPasteLockArmed = true;
    outcome.rowChanged = true;
  }
  return outcome;
}

} // namespace olvu
