#pragma once

#include "model/sync_provider.h"
#include "settings/pages/settings_binding.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace olvu {

class Clock;

// The cloud store's latest activity as the data page shows it.
enum class SettingsSyncActivity { Failed, Idle, Uploading, Downloading, Synced };

// How an authentication, a backup or another long action ended, as a page reports it: done,
// backed out of by the user (never shown), or failed with a text ready to show.
struct SettingsActionOutcome {
  bool cancelled = false;
  std::optional<QString> error;

  static SettingsActionOutcome done() { return {}; }
  static SettingsActionOutcome cancel() { return {true, std::nullopt}; }
  static SettingsActionOutcome failure(QString text) { return {false, std::move(text)}; }
  bool succeeded() const { return !cancelled && !error; }
};

// The end of a backup export or import with its figures.
struct SettingsBackupResult {
  SettingsActionOutcome outcome;
  // Items written (export) or added (import).
  qint64 count = 0;
  // Export: the archive's file name and size.
  QString fileName;
  qint64 archiveBytes = 0;
  // Import: duplicates skipped, and added items the next age cleanup will remove.
  qint64 skipped = 0;
  qint64 olderThanCleanup = 0;
};

// Runs once, later, on the GUI thread, unless `receiver` is gone.
template <class Result>
using SettingsAsync = std::function<void(QObject* receiver, std::function<void(Result)> done)>;

// What the data and sync page works with; the app fills it from its model.
struct SettingsStorageEnvironment {
  // The timers of the toast and of the cleanup status dismissal (none: the system clock).
  Clock* clock = nullptr;
  PublishedSignal* languageChanged = nullptr;

  // The overview: read-only figures, and the background measurement each showing asks for.
  SettingsBinding<qint64> usageBytes;
  SettingsBinding<qint64> itemCount;
  SettingsBinding<bool> summaryLoading;
  std::function<void()> refreshSummary;

  // The storage policy, each written through the shared save.
  SettingsBinding<qint64> maxStorageMB;
  SettingsBinding<qint64> autoCleanupDays;
  SettingsBinding<bool> imageCompression;
  // How many items a limit (in MB) would delete now, counted off the GUI thread (none: a new
  // limit is stored without asking).
  std::function<void(qint64 limitMB, QObject* receiver, std::function<void(qint64)> done)>
      countItemsOverLimit;

  // Sync: the chosen provider (its write is the model's provider switch) and the status.
  SettingsBinding<SyncProvider> syncProvider;
  SettingsBinding<SyncProvider> activeSyncProvider;
  SettingsBinding<bool> isSwitchingSyncProvider;
  SettingsBinding<bool> syncRequiresRelaunch;
  SettingsBinding<bool> syncStatusIsError;
  SettingsBinding<QString> syncStatusText;
  SettingsBinding<QString> syncDetailText;
  SettingsBinding<SettingsSyncActivity> syncActivity;

  // The cloud copy's cleanup: the model runs it; the page also writes its status line.
  SettingsBinding<bool> cloudCleanupRunning;
  SettingsBinding<std::optional<QString>> cloudCleanupMessage;
  SettingsBinding<bool> cloudCleanupIsError;
  SettingsBinding<bool> cloudCleanupAutoDismisses;
  std::function<void()> clearCloudRemoteData;

  // The device owner's password for `reason` (a source text).
  std::function<void(const QString& reason, QObject* receiver,
                     std::function<void(SettingsActionOutcome)> done)>
      authenticate;
  // Brings the settings window forward after a prompt (`afterSyncSwitch`: the longer
  // schedule of a provider switch).
  std::function<void(bool afterSyncSwitch)> revealSettingsWindow;
  std::function<void()> restartApplication;

  // The backup archive: the export asks for the password and a file, the import for a file.
  SettingsAsync<SettingsBackupResult> exportBackup;
  SettingsAsync<SettingsBackupResult> importBackup;
  // The running export's progress in percent (-1: none runs).
  SettingsBinding<int> exportProgressPercent;
  // Erases everything and restarts (a failure shows in the sync status).
  std::function<void()> resetApplication;
};

} // namespace olvu
