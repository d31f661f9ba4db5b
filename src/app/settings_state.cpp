// The settings row and the model's mirror of it: the start-up load and the shared save.
#include "app/settings_row_writer.h"

#include "app/app_model.h"
#include "app/app_model_environment.h"
#include "features/history/clipboard_monitor_port.h"
#include "features/sync/sync_feature.h"
#include "lock/lock_feature.h"
#include "settings/settings_save.h"

#include "app/app_hot_keys.h"
#include "app/launch_at_login_controller.h"
#include "features/pet/decorations/desktop_pet_emoji_decoration.h"
#include "foundation/persistence/model_context.h"
#include "foundation/preferences.h"
#include "lock/system_restart_lock.h"
#include "settings/settings_access.h"
#include "settings/settings_load.h"

namespace olvu {

namespace {
// Both keys are read from the preferences, not from the settings row; an absent key reads as
// false, so its migration counts as still to be done.
const QString kImageCompressionMigrationKey =
    QStringLiteral("olvu.migration.imageCompressionDefaultOn");
const QString kSearchModeOrderMigrationKey =
    QStringLiteral("quickPasteSearchModeOrderDefaultMigrationApplied");

// Tests whether a value is present, not what it is: an optional holding false gives false even
// with a fallback of true, while an empty one gives true.
template <class T, class U> T valueOr(const std::optional<U>& value, const T& fallback) {
  return value ? T(*value) : fallback;
}
// Chosen for row fields that are not optional, since the overload above is the more specialised
// match for an optional. One macro line can thus copy both kinds.
template <class T, class U> T valueOr(const U& value, const T&) {
  return T(value);
}
} // namespace

// ---- start-up load ----

void SettingsRowWriter::loadSettingsState() {
  AppModel& m = model_;
  // Without a model context the load stops here: the mirror, the migration flags and the capture
  // flags stay as they were.
  persistence::ModelContext* context = m.modelContext();
  if (!context) return;
  persistence::Stored<AppSettings> stored = fetchSettings();
  Preferences& defaults = m.defaults();
  const AppModelEnvironment& env = m.environment();

  SettingsLoadInputs inputs;
  inputs.desiredSyncProvider = m.feature<SyncFeature>()->desiredProvider();
  inputs.imageCompressionMigrationApplied =
      defaults.boolean(kImageCompressionMigrationKey).value_or(false);
  inputs.searchModeOrderMigrationApplied =
      defaults.boolean(kSearchModeOrderMigrationKey).value_or(false);
  inputs.now = m.clock().now();
  inputs.isPetDecorationIdentifier = [](const QString& id) {
    return DesktopPetEmojiDecorations::fromRawValue(id).has_value();
  };
  bool armedAfterRestart = false;
  // Splits the outcome in two: whether the row changed goes back to the resolver, while whether
  // the lock was armed stays in a local read further down, after the resolver has run. The
  // captures are references to locals, so inputs must not be used after this function returns.
  inputs.armLockAfterSystemRestart = [&](AppSettings& row) {
    const auto outcome = SystemRestartLock::apply(
        row, defaults, env.currentBootId ? env.currentBootId() : QString());
    armedAfterRestart = outcome.armed;
    return outcome.rowChanged;
  };
  const SettingsLoadResult result = SettingsLoad::resolve(stored.object, inputs);

  applyShownSettings(result.shown);
  if (armedAfterRestart) m.quickPasteLockArmed.set(true);
  m.pet().placements = result.pet;
  // The flags are set after the resolver was given the old values, and also when the row did not
  // change, so the next launch passes true.
  if (!inputs.imageCompressionMigrationApplied) defaults.set(kImageCompressionMigrationKey, true);
  if (!inputs.searchModeOrderMigrationApplied) defaults.set(kSearchModeOrderMigrationKey, true);
  if (result.rowChanged) {
    stored.object = result.row;
    context->update(stored);
    saveContext();
  }
  // The capture flags follow the stored settings, not the defaults the monitor started with,
  // so a user's "compression off" holds after a relaunch.
  m.clipboardMonitor().setEnableImageCompression(m.enableImageCompression());
  m.clipboardMonitor().setRecordOtherDeviceCopies(m.recordOtherDeviceCopies());
  // Every launch starts without an unlock attempt or its failure.
  m.feature<LockFeature>()->resetUnlockState();
  if (armedAfterRestart) m.quickPasteLock().withdrawArmingWithoutPassword();
  m.launchAtLoginController().refreshStatus();
}

void SettingsRowWriter::applyShownSettings(const AppSettings& shown) {
  AppModel& m = model_;
// A Same entry copies the row field of the same name. The cast gives the fallback the mirror's own
// type, which is also the type valueOr returns.
#define OLVU_COPY_Same(name, initial) m.name.set(valueOr(shown.name, decltype(m.name())(initial)));
// A Custom entry expands to nothing, so it keeps its old value unless a line further down sets it;
// a new one needs its own line there.
#define OLVU_COPY_Custom(name, initial)
#define OLVU_COPY_MIRROR(name, Type, initial, copy) OLVU_COPY_##copy(name, initial)
  OLVU_APP_MODEL_SETTINGS_MIRRORS(OLVU_COPY_MIRROR)
#undef OLVU_COPY_MIRROR
#undef OLVU_COPY_Custom
#undef OLVU_COPY_Same
  m.syncProvider.set(shown.syncProvider());
  m.recordOtherDeviceCopies.set(shown.storeIOSClipboardContent.value_or(true));
  m.quickPasteColorMode.set(shown.quickPasteColorMode());
  m.quickPasteSearchModeOrder.set(shown.quickPasteSearchModeOrder());
  m.showTodayInstalledSection.set(
      shown.quickPasteApplicationsBrowserShowTodayInstalledSection.value_or(true));
  // The row says show and the mirror says hide, hence the negation: a missing value counts as show
  // = false and gives hide = true, a stored true gives hide = false. The next setting works the
  // same way.
  m.quickPasteApplicationsBrowserHideAppleApps.set(
      !shown.quickPasteApplicationsBrowserShowAppleApps.value_or(false));
  m.quickPasteApplicationsBrowserHideRunningApps.set(
      !shown.quickPasteApplicationsBrowserShowRunningApps.value_or(false));
  m.desktopPetEyeExpressionRawValue.set(
      shown.desktopPetEyeExpressionRaw.value_or(QStringLiteral("regular")));
  m.desktopPetEmojiDebugSelectionRawValue.set(
      shown.desktopPetEmojiDebugSelection.value_or(QString()));
  m.enableSensitiveContentMasking.set(shown.resolvedSensitiveContentMaskingEnabled());
  // Needs both coordinates; with one missing the saved origin keeps its value. The test is for
  // presence, so a stored 0 counts as a position.
  if (shown.quickPastePositionX && shown.quickPastePositionY)
    m.quickPasteSavedOrigin.set(QPointF(*shown.quickPastePositionX, *shown.quickPastePositionY));
  m.pet().lastScreenID = shown.desktopPetLastScreenID;
}

// ---- shared save ----

// The model as the shared save sees it: the mirror, the row and the side effects.
class RowSettingsSaveHost final : public SettingsSaveHost {
public:
  RowSettingsSaveHost(AppModel& model, SettingsRowWriter& rows) : m_(model), rows_(rows) {}

  // This and assignSettingsMirror expand the same field list, so each name in it must exist in
  // SettingsSaveValues, in the model and as a SettingsSaveField.
  SettingsSaveValues settingsMirror() const override {
    SettingsSaveValues values;
#define OLVU_READ_MIRROR(name, ...) values.name = m_.name();
    OLVU_SETTINGS_SAVE_FIELDS(OLVU_READ_MIRROR)
#undef OLVU_READ_MIRROR
    return values;
  }

  void assignSettingsMirror(SettingsSaveField field, const SettingsSaveValues& values) override {
    switch (field) {
#define OLVU_ASSIGN_MIRROR(name, ...)                                                              \
  case SettingsSaveField::name:                                                                    \
    m_.name.set(values.name);                                                                      \
    break;
      OLVU_SETTINGS_SAVE_FIELDS(OLVU_ASSIGN_MIRROR)
#undef OLVU_ASSIGN_MIRROR
    }
  }

  void writeSettingsRow(std::function<void(AppSettings&)> write,
                        std::function<void(bool)> done) override {
    // The row handed to the callback is dropped and only the result is passed on. done is called
    // untested here, so it must hold a function.
    rows_.changeSettingsRow(std::move(write), [done = std::move(done)](
                                                  bool saved, const AppSettings&) { done(saved); });
  }
  void setSettingsSaveFailed(bool failed) override {
    m_.settingsSaveFailed.set(failed);
  }

  SyncProvider activeSyncProvider() const override {
    return m_.feature<SyncFeature>()->state().activeProvider();
  }
  void setDesiredSyncProvider(SyncProvider provider) override {
    m_.feature<SyncFeature>()->recordDesiredProvider(provider);
  }
  void setSyncRequiresRelaunch(bool required) override {
    m_.feature<SyncFeature>()->state().requiresRelaunch.set(required);
  }
  // The hot keys and the history upkeep are the features' part: they run in the features'
  // `settingsSaved` phase once the save is done.
  void refreshICloudAccountStatus() override {
    saved.syncProviderChanged = true;
    m_.feature<SyncFeature>()->refreshICloudAccountStatus();
  }
  void refreshSyncPresentation() override {
    m_.feature<SyncFeature>()->refreshSyncPresentation();
  }

  void setCaptureFlags(bool enableImageCompression, bool recordOtherDeviceCopies) override {
    m_.clipboardMonitor().setEnableImageCompression(enableImageCompression);
    m_.clipboardMonitor().setRecordOtherDeviceCopies(recordOtherDeviceCopies);
  }
  void applyHotKeyRegistration() override {
    m_.hotKeys().applyHotKeyRegistration();
  }
  void runAutoCleanupIfNeeded(bool) override {}
  void enforceStorageLimit() override {}
  // Does no indexing itself: it sets a flag that the features receive in settingsSaved.
  void reindexEligibleFileItems() override {
    saved.searchLimitsChanged = true;
  }

  SettingsSaved saved;

private:
  AppModel& m_;
  SettingsRowWriter& rows_;
};

void SettingsRowWriter::saveSettings(const SettingsSaveEdit& edit, std::function<void(bool)> done) {
  // Shared with the callback, so the host and the marks it gathers are still there when the save
  // reports back. A new host for each call also keeps one save's marks out of the next.
  auto host = std::make_shared<RowSettingsSaveHost>(model_, *this);
  SettingsSave::run(*host, edit, [this, host, done = std::move(done)](bool saved) {
    if (saved) {
      // The features hear of the save before the caller does. A failed save skips them, yet the
      // caller still gets false.
      for (Feature* feature : model_.features().all())
        feature->settingsSaved(model_, host->saved);
    }
    if (done) done(saved);
  });
}

void SettingsRowWriter::recordDesktopPetPlacement(const std::optional<QString>& screenID,
                                                  const DesktopPetPlacement& placement) {
  if (!screenID) return;
  PetState& pet = model_.pet();
  pet.placements.placements.insert(*screenID, placement);
  // The last screen is kept twice, in the book handed to the row write and in the pet state
  // itself; both change together here.
  pet.placements.lastScreenID = screenID;
  pet.lastScreenID = screenID;
  // The book as it stands when the row is handed to the store's executor: a write kept behind
  // an exclusive store job (a live switch) lands in the store open after it, with every
  // placement reported meanwhile. The executor gets a copy, never the model's own book.
  model_.storeWriteGate().runOrDefer(this, [this] {
    changeSettingsRow(
        [placements = model_.pet().placements](AppSettings& row) { placements.writeInto(row); });
  });
}

} // namespace olvu
