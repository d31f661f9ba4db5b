/*
 * Writes the settings row for the GUI thread. The usual path queues a change on the container's
 * executor and reports back here, while the lock flag takes a direct path on the main context.
 * Both give way to an exclusive job holding the model's storeWriteGate, and both carry
 * lockFlagWritePending_, which stays set until a write that included the flag has succeeded. The
 * one-field setters go through the model's storeSetting instead, after any clamping or filtering.
 */
#include "app/settings_row_writer.h"

#include "app/app_model.h"
#include "foundation/persistence/model_container.h"
#include "foundation/persistence/model_context.h"
#include "model/app_settings_ranges.h"
#include "settings/settings_access.h"

#include <QStringList>

#include <cmath>

namespace olvu {

SettingsRowWriter::SettingsRowWriter(AppModel& model) : model_(model) {}

// Needs an open store: the context is dereferenced unchecked here, whereas saveContext and
// ensureDefaultSettings tolerate its absence.
persistence::Stored<AppSettings> SettingsRowWriter::fetchSettings() {
  return SettingsAccess::fetchSettings(*model_.modelContext());
}

bool SettingsRowWriter::saveContext() {
  persistence::ModelContext* context = model_.modelContext();
  return context && SettingsAccess::saveContext(*context);
}

void SettingsRowWriter::ensureDefaultSettings() {
  if (persistence::ModelContext* context = model_.modelContext())
    SettingsAccess::ensureDefaultSettings(*context);
}

void SettingsRowWriter::changeSettingsRow(std::function<void(AppSettings&)> change,
                                          SettingsRowDone done) {
  const std::shared_ptr<persistence::ModelContainer>& container = model_.modelContainer();
  // No open store counts as a failed save: done is called at once, before this method returns,
  // with a default row.
  if (!model_.modelContext() || !container) {
    if (done) done(false, AppSettings());
    return;
  }
  // While an exclusive job keeps the store the row is written after it, to the store open
  // then (the mirrors show the value meanwhile).
  if (deferWhileHeld(&model_.storeWriteGate(), this,
                     [this, change, done] { changeSettingsRow(change, done); }))
    return;
  // Both values are read here on the GUI thread and copied into the job, which runs on the
  // executor and so must not reach into the model.
  const bool writeLockFlag = lockFlagWritePending_;
  const bool lockArmed = model_.quickPasteLockArmed();
  container->submitWrite(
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
        // Cleared only if this job carried the flag; a job queued before the flag became pending
        // can succeed without having stored it.
        if (outcome.saved && writeLockFlag) lockFlagWritePending_ = false;
        if (done) done(outcome.saved, outcome.row);
      });
}

bool SettingsRowWriter::changeSettingsRowNow(const std::function<void(AppSettings&)>& change) {
  persistence::ModelContext* context = model_.modelContext();
  if (!context) return false;
  if (model_.storeWriteGate().isHeld()) {
    // Kept until the exclusive job is done; a failure then is published as any failed save.
    changeSettingsRow(
        change, [this](bool saved, const AppSettings&) { model_.settingsSaveFailed.set(!saved); });
    // True here means queued, not stored; the outcome arrives later through settingsSaveFailed.
    return true;
  }
  const SettingsAccess::SaveOutcome outcome =
      SettingsAccess::changeSettings(*context, [&](AppSettings& row) {
        // The pending flag is laid on after the change, so the mirror's value wins over whatever
        // the change set.
        change(row);
        if (lockFlagWritePending_) row.quickPasteLockArmed = model_.quickPasteLockArmed();
      });
  if (outcome.saved) lockFlagWritePending_ = false;
  return outcome.saved;
}

bool SettingsRowWriter::writeLockFlagNow() {
  // Raised first, because the empty change below alters nothing itself: the pending flag is what
  // makes the row take the mirror's armed value. On failure it stays raised for the next write.
  lockFlagWritePending_ = true;
  return changeSettingsRowNow([](AppSettings&) {});
}

void SettingsRowWriter::setQuickPasteSoundEnabled(bool enabled) {
  model_.storeSetting(model_.enableQuickPasteSound, &AppSettings::enableQuickPasteSound, enabled);
}

void SettingsRowWriter::setDelayedClipboardDeletionEnabled(bool enabled) {
  model_.storeSetting(model_.enableDelayedClipboardDeletion,
                      &AppSettings::enableDelayedClipboardDeletion, enabled);
}

void SettingsRowWriter::setSensitiveContentMaskingEnabled(bool enabled) {
  model_.storeSetting(model_.enableSensitiveContentMasking,
                      &AppSettings::enableSensitiveContentMasking, enabled);
}

void SettingsRowWriter::setQuickPasteSoundVolume(qint64 volume) {
  model_.storeSetting(model_.quickPasteSoundVolume, &AppSettings::quickPasteSoundVolume,
                      clampedSetting(AppSettingsRange::quickPasteSoundVolume, volume));
}

void SettingsRowWriter::setMagicFollowEnabled(bool enabled) {
  model_.storeSetting(model_.enableMagicFollow, &AppSettings::enableMagicFollow, enabled);
}

void SettingsRowWriter::setMagicFollowDuration(const QString& raw) {
  static const QStringList kDurations{QStringLiteral("5"), QStringLiteral("10"),
                                      QStringLiteral("20"), QStringLiteral("always")};
  if (!kDurations.contains(raw)) return;
  model_.storeSetting(model_.magicFollowDurationRaw, &AppSettings::magicFollowDurationRaw, raw);
}

void SettingsRowWriter::setLockQuickPasteOnSystemRestartEnabled(bool enabled) {
  model_.storeSetting(model_.lockQuickPasteOnSystemRestart,
                      &AppSettings::lockQuickPasteOnSystemRestart, enabled);
}

void SettingsRowWriter::setQuickPastePreviewTextSize(double size) {
  const double clamped = clampedSetting(AppSettingsRange::quickPastePreviewTextSize, size);
  // Compared after clamping, so a step past the limit equals the shown size and writes nothing.
  // The tolerance absorbs rounding: a shown 14.0 against a clamped 14.0005 differs by 0.0005 and
  // is skipped, while 14.5 is stored.
  if (std::abs(clamped - model_.quickPastePreviewTextSize()) <= 0.001) return;
  model_.storeSetting(model_.quickPastePreviewTextSize, &AppSettings::quickPastePreviewTextSize,
                      clamped);
}

void SettingsRowWriter::setSelectedTextCopyEnabled(bool enabled) {
  model_.storeSetting(model_.enableSelectedTextCopy, &AppSettings::enableSelectedTextCopy, enabled);
}

} // namespace olvu
