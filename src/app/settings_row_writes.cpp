// Writes of the settings row from the GUI thread: queued on the store's executor, or made
// at once for the lock flag, whose caller needs the answer before it goes on.
#include "app/app_model.h"

#include "foundation/persistence/model_context.h"
#include "settings/settings_access.h"

namespace olvu {

void AppModel::changeSettingsRow(std::function<void(AppSettings&)> change, SettingsRowDone done) {
  if (!context_ || !container_) {
    if (done) done(false, AppSettings());
    return;
  }
  // While an exclusive job keeps the store the row is written after it, to the store open
  // then (the mirrors show the value meanwhile).
  if (deferWhileHeld(&storeWriteGate_, this,
                     [this, change, done] { changeSettingsRow(change, done); }))
    return;
  const bool writeLockFlag = lockFlagWritePending_;
  const bool lockArmed = quickPasteLockArmed();
  container_->submitWrite(
      [change = std::move(change), writeLockFlag,
       lockArmed](Expected<persistence::ModelContext*> context) {
        if (!context) return SettingsAccess::SaveOutcome{};
        return SettingsAccess::changeSettings(**context, [&](AppSettings& row) {
          change(row);
          // A lock flag that an earlier failed save left unstored goes in with this one.
          if (writeLockFlag) row.quickPasteLockArmed = lockArmed;
        });
      },
      this,
      [this, writeLockFlag, done = std::move(done)](const SettingsAccess::SaveOutcome& outcome) {
        if (outcome.saved && writeLockFlag) lockFlagWritePending_ = false;
        if (done) done(outcome.saved, outcome.row);
      });
}

bool AppModel::changeSettingsRowNow(const std::function<void(AppSettings&)>& change) {
  if (!context_) return false;
  if (storeWriteGate_.isHeld()) {
    // Kept until the exclusive job is done; a failure then is published as any failed save.
    changeSettingsRow(change,
                      [this](bool saved, const AppSettings&) { settingsSaveFailed.set(!saved); });
    return true;
  }
  const SettingsAccess::SaveOutcome outcome =
      SettingsAccess::changeSettings(*context_, [&](AppSettings& row) {
        change(row);
        if (lockFlagWritePending_) row.quickPasteLockArmed = quickPasteLockArmed();
      });
  if (outcome.saved) lockFlagWritePending_ = false;
  return outcome.saved;
}

bool AppModel::writeLockFlagNow() {
  lockFlagWritePending_ = true;
  return changeSettingsRowNow([](AppSettings&) {});
}

} // namespace olvu
