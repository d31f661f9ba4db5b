#pragma once

#include "model/app_settings.h"
#include "model/app_settings_ranges.h"
#include "settings/settings_load.h"
#include "settings/settings_save_fields.h"

#include <QList>

#include <functional>
#include <optional>

namespace olvu {

// The forty values the shared save stores, as the settings mirror holds them.
struct SettingsSaveValues {
#define OLVU_SAVE_VALUE_MEMBER(name, Type, ...) Type name{};
  OLVU_SETTINGS_SAVE_FIELDS(OLVU_SAVE_VALUE_MEMBER)
#undef OLVU_SAVE_VALUE_MEMBER
  bool operator==(const SettingsSaveValues&) const = default;
};

enum class SettingsSaveField {
#define OLVU_SAVE_FIELD_ENUM(name, ...) name,
  OLVU_SETTINGS_SAVE_FIELDS(OLVU_SAVE_FIELD_ENUM)
#undef OLVU_SAVE_FIELD_ENUM
};

// What one settings control changed. Absent values are taken from the mirror; the fields
// marked InputWhenGiven in the settings table (the corner radius, the dark opacity and the
// two tint strengths) are assigned only when given.
struct SettingsSaveEdit {
#define OLVU_SAVE_EDIT_MEMBER(name, Type, ...) std::optional<Type> name;
  OLVU_SETTINGS_SAVE_INPUTS(OLVU_SAVE_EDIT_MEMBER)
#undef OLVU_SAVE_EDIT_MEMBER
};

namespace SettingsSave {

// The values to assign: the mirror's with the edit laid over them, normalised. The paste
// and stack shortcuts fall back to their defaults when they name no shortcut, and the stack
// shortcut to its default as well when it equals the paste shortcut; every value with
// a range in the settings table is clamped to it (the three search limits are at least 1,
// opacities 0...100, tints 0...10, the card text 10...20, the corner radius 0...40), a value
// assigned only when given only when given.
SettingsSaveValues normalized(const SettingsSaveValues& mirror, const SettingsSaveEdit& edit);

// The mirror assignments of a save, in their order.
QList<SettingsSaveField> assignmentOrder(const SettingsSaveEdit& edit);

// Copies the forty values into the row (the sync provider through the row's setter).
void copyInto(const SettingsSaveValues& values, AppSettings& row);

// Whether a search value changed: file-content search, indexed-file size, OCR search, OCR
// image size, OCR page count.
bool needsReindex(const SettingsSaveValues& before, const SettingsSaveValues& after);

} // namespace SettingsSave

// What the shared save needs of the app model. Everything runs on the GUI thread.
class SettingsSaveHost {
public:
  virtual ~SettingsSaveHost() = default;

  virtual SettingsSaveValues settingsMirror() const = 0;
  // Assigns one mirror value from `values`, publishing it (views observing the value redraw
  // themselves) and running its after-set rule (the opacity clamps).
  virtual void assignSettingsMirror(SettingsSaveField field, const SettingsSaveValues& values) = 0;
  // Fetches the settings row, lets `write` change it and saves it, then calls `done(saved)`
  // on the GUI thread (false when the save failed; the failure is logged and rolled back).
  // The write may run later and elsewhere (off the GUI thread, or after an exclusive job that
  // holds the store), so `write` holds what it needs by value; `done` may run before this
  // returns.
  virtual void writeSettingsRow(std::function<void(AppSettings&)> write,
                                std::function<void(bool saved)> done) = 0;
  // The outcome of the last save for the settings pages: true after a failed save.
  virtual void setSettingsSaveFailed(bool failed) = 0;

  virtual SyncProvider activeSyncProvider() const = 0;
  virtual void setDesiredSyncProvider(SyncProvider provider) = 0;
  virtual void setSyncRequiresRelaunch(bool required) = 0;
  virtual void refreshICloudAccountStatus() = 0;
  virtual void refreshSyncPresentation() = 0;

  virtual void setCaptureFlags(bool enableImageCompression, bool recordOtherDeviceCopies) = 0;
  virtual void applyHotKeyRegistration() = 0;
  // Both save their own deletions. The app's host leaves these steps, the hot keys and the
  // sync presentation to the features' settings-saved phase; the order here is the save's.
  virtual void runAutoCleanupIfNeeded(bool force) = 0;
  virtual void enforceStorageLimit() = 0;
  virtual void reindexEligibleFileItems() = 0;
};

namespace SettingsSave {

// Whether `a` and `b` hold the same value of `field`.
bool sameValue(SettingsSaveField field, const SettingsSaveValues& a, const SettingsSaveValues& b);

// The shared save of the storage, search, shortcut and panel-appearance settings:
// normalise, assign the mirror in order (shown at once), write the forty values into the row
// and, once the row is saved, go on. After a successful save: the sync-provider choice (a
// changed provider is recorded as the desired one), the capture flags, the hot keys, a forced
// cleanup, the storage limit and, when a search value changed, one re-index. After a failed
// save the mirror gets back the values it held before (a value a later change set since stays)
// the failure is reported and none of those side effects run. Either way `done(saved)` is
// called last. The host must outlive `done`.
void run(SettingsSaveHost& host, const SettingsSaveEdit& edit,
         std::function<void(bool saved)> done = {});

} // namespace SettingsSave
} // namespace olvu
