/*
 * Hands the clipboard history and the recording state what they need from the app as callbacks and
 * pointers, so neither receives the model itself. The history's callbacks look up previews, cards
 * and the disk-space guard at the moment they run, while the recording state gets its services
 * once, at construction. Both borrow the model through plain pointers, so it must outlive every
 * call they make.
 */
#include "app/clipboard_history_installer.h"

#include "app/app_model.h"
#include "app/app_model_environment.h"
#include "app/application_reset.h"
#include "diagnostics/disk_space_guard.h"
#include "features/history/clipboard_history_feature.h"
#include "features/history/clipboard_recording.h"
#include "preview/quick_look_preview_materializer.h"
#include "quickpaste/commands/materialized_image_files.h"
#include "quickpaste/feature/quick_paste_data_feature.h"
#include "quickpaste/preview/item_preview_services.h"

namespace olvu {

void installClipboardHistory(AppModel& model, ClipboardHistoryFeature& history) {
  AppModel* m = &model;
  ClipboardHistoryFeature::AppHooks hooks;
  hooks.writeGate = &model.storeWriteGate();
  // Both only hand the file work to a worker.
  hooks.removeItemFiles = [m](const QList<QUuid>& ids, const QList<QUuid>& imageIds) {
    m->previews().materializer().removePreviewFiles(ids);
    m->previews().imageFiles().removeArtifacts(ids, imageIds);
  };
  hooks.prewarmMaterializedImagePath = [m](const StoredClipboardItem& item) {
    m->quickPasteData().prewarmMaterializedImagePathIfNeeded(item);
  };
  hooks.imageEncoded = [m](const QUuid&) { m->quickPasteData().refreshAfterItemWrite(); };
  // The guard is looked up when a write fails, so the recording state need not exist yet while the
  // hooks are being set.
  hooks.handleWriteFailure = [m](const Error& error) {
    m->recording().diskSpaceGuard().handleWriteFailure(error);
  };
  history.setAppHooks(std::move(hooks));
}

std::unique_ptr<ClipboardRecording>
makeClipboardRecording(AppModel& model, const persistence::ModelContainer* store) {
  const AppModelEnvironment& env = model.environment();
  ClipboardRecording::Services services;
  services.clock = &model.clock();
  services.defaults = &model.defaults();
  services.monitor = &model.clipboardMonitor();
  services.diskCapacity = env.diskCapacity;
  services.wakeNotifier = env.wakeNotifier;
  // Asked anew on each call, because a reset can begin and end during the run; a model without the
  // reset feature counts as not resetting.
  services.resetInProgress = [m = &model] {
    const ApplicationReset* reset = m->feature<ApplicationReset>();
    return reset && reset->isInProgress();
  };
  services.pauseState = &model.clipboardRecordingPauseState;
  services.storagePausedForLowDiskSpace = &model.isClipboardStoragePausedForLowDiskSpace;
  return std::make_unique<ClipboardRecording>(std::move(services), store);
}

} // namespace olvu
