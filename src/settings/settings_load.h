#pragma once

#include "model/app_settings.h"
#include "settings/saved_screen_positions.h"

#include <QDateTime>

#include <functional>
#include <optional>

namespace olvu {

// What the settings load needs besides the row. Everything here is read before the load and
// handed in, so the load itself is a pure function of its inputs.
struct SettingsLoadInputs {
  // "olvu.sync.desiredProvider" when it holds "local" or "icloud".
  std::optional<SyncProvider> desiredSyncProvider;
  // The two one-time migration markers ("olvu.migration.imageCompressionDefaultOn" and
  // "quickPasteSearchModeOrderDefaultMigrationApplied").
  bool imageCompressionMigrationApplied = false;
  bool searchModeOrderMigrationApplied = false;
  QDateTime now;
  // Whether a text names one of the pet's decorations. Without it a stored selection is
  // shown and kept as it is, never cleared on a guess.
  std::function<bool(const QString&)> isPetDecorationIdentifier;
  // Arms the panel lock in the row after a system restart when the user asked for it;
  // true when it changed the row.
  std::function<bool(AppSettings&)> armLockAfterSystemRestart;
};

// The outcome of reading the settings row at start-up.
//
// `shown` holds what the model's settings mirror shows, under the row's field names, with
// every mirrored optional present: canonical shortcut labels, clamped numbers, resolved
// colours, and the raw texts of the resolved enumerations (sync provider, colour mode,
// search order, magic-follow duration, file-search scope, eye expression). The browser's
// three switches hold their resolved "show" values; the mirror shows the two "hide" values
// as their negation. `desktopPetEmojiDebugSelection` is the empty text for no selection.
//
// `row` is the stored row with the repairs written into it; `rowChanged` says whether it
// must be saved.
struct SettingsLoadResult {
  AppSettings shown;
  AppSettings row;
  bool rowChanged = false;
  // Both markers are true after every load; they need writing when the inputs were false.
  bool imageCompressionMigrationApplied = true;
  bool searchModeOrderMigrationApplied = true;
  DesktopPetPlacementBook pet;

  SyncProvider syncProvider() const { return shown.syncProvider(); }
  bool showTodayInstalledSection() const {
    return shown.quickPasteApplicationsBrowserShowTodayInstalledSection.value_or(true);
  }
  bool hideSystemApps() const {
    return !shown.quickPasteApplicationsBrowserShowAppleApps.value_or(false);
  }
  bool hideRunningApps() const {
    return !shown.quickPasteApplicationsBrowserShowRunningApps.value_or(false);
  }
};

namespace SettingsLoad {

SettingsLoadResult resolve(const AppSettings& stored, const SettingsLoadInputs& inputs);

} // namespace SettingsLoad
} // namespace olvu
