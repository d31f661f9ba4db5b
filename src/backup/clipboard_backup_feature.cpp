#include "backup/clipboard_backup_feature.h"

#include "backup/clipboard_backup_export_leftovers.h"
#include "foundation/preferences.h"
#include "foundation/worker_pool.h"
#include "lifecycle/app_context.h"

namespace olvu {

ClipboardBackupFeature::ClipboardBackupFeature() = default;

ClipboardBackupFeature::~ClipboardBackupFeature() {
  // The flows hold the dialogs and the prompt they were made with.
  flows_.reset();
}

void ClipboardBackupFeature::setServices(Services services) {
  flows_.reset();
  services_ = std::move(services);
}

void ClipboardBackupFeature::setClipboardBackupDialogs(
    std::unique_ptr<ClipboardBackupDialogs> dialogs) {
  flows_.reset(); // the flows hold the dialogs they were made with
  dialogs_ = std::move(dialogs);
}

void ClipboardBackupFeature::created(AppContext& context) {
  context_ = &context;
  // An export the last run did not see to its end left its staging folder beside the target.
  // The mark stays until the clean-up has removed it, so a failed removal is tried again at the
  // next start.
  const QString key = QLatin1String(kClipboardBackupExportInProgressKey);
  const std::optional<QString> target = context.defaults().string(key);
  if (!target) return;
  if (target->isEmpty()) {
    context.defaults().remove(key);
    return;
  }
  workerPool().submit([target = *target] { return removeClipboardBackupExportLeftovers(target); },
                      &receiver_,
                      [this, key, target = *target](ClipboardBackupExportLeftovers result) {
                        // A new export to the same place has its own mark now.
                        if (result.remaining > 0 || exportRunning_ || !context_) return;
                        if (context_->defaults().string(key) == target)
                          context_->defaults().remove(key);
                      },
                      WorkPriority::Background);
}

void ClipboardBackupFeature::storeDetached(AppContext&) {
  // The flows work on the store they were made over: the next use makes them anew.
  flows_.reset();
}

ClipboardBackupFlows& ClipboardBackupFeature::flows() {
  if (flows_) return *flows_;
  if (!dialogs_ && services_.makeDialogs) dialogs_ = services_.makeDialogs();
  if (!authenticator_ && services_.makeAuthenticator)
    authenticator_ = services_.makeAuthenticator();
  ClipboardBackupFlowHooks hooks = services_.hooks;
  if (Preferences* defaults = context_ ? &context_->defaults() : nullptr) {
    const QString key = QLatin1String(kClipboardBackupExportInProgressKey);
    hooks.exportStarted = [defaults, key](const QString& target) { defaults->set(key, target); };
    hooks.exportEnded = [defaults, key] { defaults->remove(key); };
  }
  hooks.exportStarted = [this, started = std::move(hooks.exportStarted)](const QString& target) {
    exportRunning_ = true;
    if (started) started(target);
  };
  hooks.exportEnded = [this, ended = std::move(hooks.exportEnded)] {
    exportRunning_ = false;
    if (ended) ended();
    exportProgressPercent.set(-1);
  };
  hooks.exportProgress = [this](int percent) { exportProgressPercent.set(percent); };
  flows_ = std::make_unique<ClipboardBackupFlows>(context_ ? context_->modelContainer() : nullptr,
                                                  *dialogs_, *authenticator_, std::move(hooks));
  return *flows_;
}

void ClipboardBackupFeature::exportClipboardBackupInteractively(
    ClipboardBackupFlows::ExportDone done) {
  flows().exportInteractively(std::move(done));
}

void ClipboardBackupFeature::importClipboardBackupInteractively(
    ClipboardBackupFlows::ImportDone done) {
  flows().importInteractively(std::move(done));
}

} // namespace olvu
