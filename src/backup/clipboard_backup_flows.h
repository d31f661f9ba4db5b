#pragma once

#include "backup/clipboard_backup_archive_reader.h"
#include "backup/clipboard_backup_operation_error.h"
#include "backup/clipboard_backup_record.h"
#include "foundation/serial_executor.h"

#include <QObject>

#include <expected>
#include <functional>
#include <memory>

namespace olvu::persistence {
class ModelContainer;
}

namespace olvu {

class StoreWriteGate;

// The modal file dialogs of the backup flows. GUI thread.
class ClipboardBackupDialogs {
public:
  virtual ~ClipboardBackupDialogs() = default;
  // A save dialog for one *.olvu file; none when cancelled.
  virtual std::optional<QString> chooseExportDestination(const QString& title,
                                                         const QString& suggestedName,
                                                         const QString& folder) = 0;
  // An open dialog for one *.olvu file; none when cancelled.
  virtual std::optional<QString> chooseImportArchive(const QString& title,
                                                     const QString& message) = 0;
};

// Device-owner authentication for the export: `done` once, on the GUI thread, with nothing on
// success, `userCancelled` when cancelled, else `authorizationFailed` with the text to show.
class ClipboardBackupAuthenticator {
public:
  virtual ~ClipboardBackupAuthenticator() = default;
  using Done = std::function<void(const std::optional<ClipboardBackupOperationError>& error)>;
  virtual void authenticate(const QString& reason, QObject* receiver, Done done) = 0;
};

// What the flows ask of the application around them.
struct ClipboardBackupFlowHooks {
  // Brings the settings window back after a prompt or a dialog closed.
  std::function<void()> revealSettingsWindow = [] {};
  // The refreshes after an import saved (lists, categories, stack, browser, storage figures).
  std::function<void()> refreshAfterImport = [] {};
  // The folder the save dialog opens in (Downloads).
  std::function<QString()> exportFolder = [] { return QString(); };
  // The limits of an import (the read budget from the store volume's free space).
  std::function<ClipboardBackupArchiveLimits()> importLimits = [] {
    return ClipboardBackupArchiveLimits{};
  };
  // An export to the target starts, and ends (answered, whatever the answer).
  std::function<void(const QString&)> exportStarted = [](const QString&) {};
  std::function<void()> exportEnded = [] {};
  // How far the export is, in percent of its items, on the GUI thread as it moves.
  std::function<void(int percent)> exportProgress = [](int) {};
  // Held from the start of an import's work until it answers, since the merge keeps the
  // store's write lock: the GUI thread's writers wait behind it instead of on the lock.
  StoreWriteGate* writeGate = nullptr;
};

// The interactive export and import. The dialogs and the prompt run on the GUI thread; the
// archive is written and read, and the merge made, on a worker with its own connection to the
// store, and each flow answers once, on the GUI thread, after the settings window was brought
// back.
class ClipboardBackupFlows final : public QObject {
  Q_OBJECT
public:
  using ExportDone = std::function<void(
      const std::expected<ClipboardBackupExportSummary, ClipboardBackupOperationError>&)>;
  using ImportDone = std::function<void(
      const std::expected<ClipboardBackupImportSummary, ClipboardBackupOperationError>&)>;

  ClipboardBackupFlows(std::shared_ptr<persistence::ModelContainer> container,
                       ClipboardBackupDialogs& dialogs, ClipboardBackupAuthenticator& authenticator,
                       ClipboardBackupFlowHooks hooks, QObject* parent = nullptr);
  ~ClipboardBackupFlows() override;

  void exportInteractively(ExportDone done);
  void importInteractively(ImportDone done);

private:
  void exportTo(const QString& destination, ExportDone done);

  std::shared_ptr<persistence::ModelContainer> container_;
  ClipboardBackupDialogs& dialogs_;
  ClipboardBackupAuthenticator& authenticator_;
  ClipboardBackupFlowHooks hooks_;
  SerialExecutor worker_;
};

} // namespace olvu
