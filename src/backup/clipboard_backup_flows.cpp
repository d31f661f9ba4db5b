/*
 * Runs the backup export and import from the user's choice to the answer. An export authenticates,
 * asks for a destination, then queues the writing of the archive; an import asks for an archive
 * and queues the merge. The queued jobs return an expected value, and their completions run the
 * closing hooks before calling `done`. Cancelling a dialog answers at once with `userCancelled`
 * and queues nothing.
 */
#include "backup/clipboard_backup_flows.h"

#include <atomic>

#include "backup/clipboard_backup_archive_writer.h"
#include "backup/clipboard_backup_file_name_policy.h"
#include "backup/clipboard_backup_merge.h"
#include "backup/clipboard_backup_store_source.h"
#include "foundation/app_localization.h"
#include "foundation/persistence/model_container.h"
#include "foundation/persistence/model_context.h"
#include "store/store_write_gate.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QMetaObject>
#include <QTimeZone>

namespace olvu {

// The dialogs and the authenticator are kept by reference and must outlive this object. The
// function hooks are called without a check, so they must hold a callable, as the struct's
// defaults do; only `writeGate` may be null.
ClipboardBackupFlows::ClipboardBackupFlows(std::shared_ptr<persistence::ModelContainer> container,
                                           ClipboardBackupDialogs& dialogs,
                                           ClipboardBackupAuthenticator& authenticator,
                                           ClipboardBackupFlowHooks hooks, QObject* parent)
    : QObject(parent), container_(std::move(container)), dialogs_(dialogs),
      authenticator_(authenticator), hooks_(std::move(hooks)),
      worker_(QStringLiteral("com.brinmoor.olvu.backup")) {}

ClipboardBackupFlows::~ClipboardBackupFlows() {
  // The export job posts its progress to `this` from the worker, so a running job has to end
  // before the object goes. Qt drops calls still queued for a destroyed receiver.
  worker_.waitForIdle();
}

void ClipboardBackupFlows::exportInteractively(ExportDone done) {
  const QString reason = AppLocalization::currentString(QStringLiteral("导出剪贴板备份"));
  authenticator_.authenticate(
      reason, this, [this, done](const std::optional<ClipboardBackupOperationError>& error) {
        hooks_.revealSettingsWindow();
        if (error) {
          done(std::unexpected(*error));
          return;
        }
        const std::optional<QString> destination = dialogs_.chooseExportDestination(
            AppLocalization::currentString(QStringLiteral("导出Olvu记录")),
            ClipboardBackupFileNamePolicy::defaultSavePanelName(QDateTime::currentDateTimeUtc(),
                                                                QTimeZone::systemTimeZone()),
            hooks_.exportFolder());
        if (!destination || destination->isEmpty()) {
          hooks_.revealSettingsWindow();
          done(std::unexpected(ClipboardBackupOperationError::userCancelled()));
          return;
        }
        exportTo(*destination, done);
      });
}

void ClipboardBackupFlows::exportTo(const QString& destination, ExportDone done) {
  using Result = std::expected<ClipboardBackupExportSummary, ClipboardBackupOperationError>;
  ClipboardBackupWriteOptions options;
  options.exportedAt = QDateTime::currentDateTimeUtc();
  if (!QCoreApplication::applicationVersion().isEmpty())
    options.appVersion = QCoreApplication::applicationVersion();
  // Told before the job is queued, so the in-progress mark the feature stores through this hook
  // exists before the worker writes anything.
  hooks_.exportStarted(ClipboardBackupFileNamePolicy::normalizedArchivePath(destination));
  hooks_.exportProgress(0);
  // Told on the worker for each item; posted only when the percentage moves.
  auto shown = std::make_shared<std::atomic<int>>(0);
  options.progress = [this, shown](qint64 written, qint64 total) {
    // A total of zero counts as 100. With 300 items, 1 and 2 written give 0, which equals the
    // starting `shown` and posts nothing; 3 written give 1, which is posted.
    const int percent = total > 0 ? int(written * 100 / total) : 100;
    if (shown->exchange(percent) == percent) return;
    QMetaObject::invokeMethod(
        this, [this, percent] { hooks_.exportProgress(percent); }, Qt::QueuedConnection);
  };
  worker_.submit(
      [container = container_, destination, options]() -> Result {
        auto context = container->makeContext();
        if (!context)
          return std::unexpected(
              ClipboardBackupOperationError::processFailed(context.error().description));
        // The source reads through the context and is declared after it, so it is destroyed first.
        auto source = ClipboardBackupStoreSource::open(**context);
        if (!source)
          return std::unexpected(
              ClipboardBackupOperationError::processFailed(source.error().description));
        return writeClipboardBackupArchive(destination, **source, (*source)->categories(), options);
      },
      this,
      [this, done](const Result& result) {
        // The end is told before `done`: if the caller's answer starts another export, that one's
        // fresh mark is not cleared by this one's end.
        hooks_.exportEnded();
        hooks_.revealSettingsWindow();
        done(result);
      });
}

void ClipboardBackupFlows::importInteractively(ImportDone done) {
  using Result = std::expected<ClipboardBackupMergeOutcome, ClipboardBackupOperationError>;
  const std::optional<QString> archive = dialogs_.chooseImportArchive(
      AppLocalization::currentString(QStringLiteral("导入剪贴板备份")),
      AppLocalization::currentString(QStringLiteral("从备份包中合并导入剪贴板历史。")));
  if (!archive || archive->isEmpty()) {
    hooks_.revealSettingsWindow();
    done(std::unexpected(ClipboardBackupOperationError::userCancelled()));
    return;
  }
  // Taken before the job is queued and captured by the completion, which keeps the hold alive
  // until it releases it. Without a gate a default hold takes its place, so the completion needs
  // no second case.
  auto hold = std::make_shared<StoreWriteGate::Hold>(hooks_.writeGate ? hooks_.writeGate->hold()
                                                                      : StoreWriteGate::Hold());
  worker_.submit(
      [container = container_, path = *archive, limits = hooks_.importLimits()]() -> Result {
        return importClipboardBackup(*container, path, limits);
      },
      this,
      [this, done, hold](const Result& result) {
        // The writes held meanwhile go in first, so the refreshed lists show them too.
        hold->release();
        // An import can succeed without saving anything; the refreshes are skipped then, but the
        // summary is still answered.
        if (result && result->saved) hooks_.refreshAfterImport();
        hooks_.revealSettingsWindow();
        if (!result) {
          done(std::unexpected(result.error()));
          return;
        }
        done(result->summary);
      });
}

} // namespace olvu
