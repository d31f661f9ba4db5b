/*
 * Carries one settings edit through the mirror and into the stored row. run copies the mirror, has
 * normalized lay the edit over that copy, and assigns the result to the mirror before the row is
 * written, so the change shows at once. It then reads the mirror again and gives that snapshot to
 * the host's row write, whose outcome decides between the follow-up steps and putting the earlier
 * values back. The field lists are expanded from the settings table, so a column changed there
 * alters the overlay, clamping, order and copy together.
 */
#include "settings/settings_save.h"

#include "model/default_shortcuts.h"
#include "model/hot_key_option.h"

#include <algorithm>

namespace olvu::SettingsSave {
namespace {

// Returns the parsed option's label instead of the given text, so later comparisons work on one
// spelling of a shortcut.
QString shortcutOr(const QString& text, const QString& fallback) {
  const auto option = HotKeyOption::parse(text);
  return option ? option->label : fallback;
}

// Values that are assigned (and normalised) only when a control passes them.
bool assignedOnlyWhenGiven(SettingsSaveField field) {
// The table's Save word is pasted onto OLVU_SAVE_WHEN_GIVEN_ and so picks true or false. Fields
// outside the input list get no case and reach the default.
#define OLVU_SAVE_WHEN_GIVEN_Input false
#define OLVU_SAVE_WHEN_GIVEN_InputWhenGiven true
#define OLVU_SAVE_WHEN_GIVEN(name, Type, write, rowField, save, range)                             \
  case SettingsSaveField::name:                                                                    \
    return OLVU_SAVE_WHEN_GIVEN_##save;
  switch (field) {
    OLVU_SETTINGS_SAVE_INPUTS(OLVU_SAVE_WHEN_GIVEN)
  default:
    return false;
  }
#undef OLVU_SAVE_WHEN_GIVEN
#undef OLVU_SAVE_WHEN_GIVEN_InputWhenGiven
#undef OLVU_SAVE_WHEN_GIVEN_Input
}

} // namespace

SettingsSaveValues normalized(const SettingsSaveValues& mirror, const SettingsSaveEdit& edit) {
  SettingsSaveValues v = mirror;
#define OLVU_SAVE_OVERLAY(name, ...)                                                               \
  if (edit.name) v.name = *edit.name;
  OLVU_SETTINGS_SAVE_INPUTS(OLVU_SAVE_OVERLAY)
#undef OLVU_SAVE_OVERLAY

  v.pasteShortcut = shortcutOr(v.pasteShortcut, DefaultShortcut::paste());
  v.stackShortcut = shortcutOr(v.stackShortcut, DefaultShortcut::stack());
  // Both sides are canonical labels by now, so this has to follow the two shortcutOr calls. On a
  // clash the paste shortcut is kept, whichever of the two was edited.
  if (v.stackShortcut == v.pasteShortcut) v.stackShortcut = DefaultShortcut::stack();

    // Every ranged value is clamped by its table range; one assigned only when given, only
    // when given.
#define OLVU_SAVE_RANGE_BOUNDS(...) __VA_ARGS__
// An empty range leaves no arguments, so __VA_OPT__ drops the whole statement and the value stays
// unclamped. With the corner radius range 0...40, a passed 55 becomes 40, while a radius that was
// not passed keeps the mirror's value untouched.
#define OLVU_SAVE_CLAMP_I(name, rowField, ...)                                                     \
  __VA_OPT__(if (!assignedOnlyWhenGiven(SettingsSaveField::name) || edit.name) v.name =            \
                 clampedSetting(AppSettingsRange::rowField, v.name);)
// This extra level unpacks the parenthesised range into separate arguments before __VA_OPT__ tests
// whether there are any.
#define OLVU_SAVE_CLAMP_II(name, rowField, ...) OLVU_SAVE_CLAMP_I(name, rowField, __VA_ARGS__)
#define OLVU_SAVE_CLAMP(name, Type, write, rowField, save, range)                                  \
  OLVU_SAVE_CLAMP_II(name, rowField, OLVU_SAVE_RANGE_BOUNDS range)
  OLVU_SETTINGS_SAVE_INPUTS(OLVU_SAVE_CLAMP)
#undef OLVU_SAVE_CLAMP
#undef OLVU_SAVE_CLAMP_II
#undef OLVU_SAVE_CLAMP_I
#undef OLVU_SAVE_RANGE_BOUNDS
  return v;
}

QList<SettingsSaveField> assignmentOrder(const SettingsSaveEdit& edit) {
  QList<SettingsSaveField> order;
// Plain inputs are listed even when the edit leaves them out, so the mirror also receives their
// normalised values.
#define OLVU_SAVE_ORDER(name, ...)                                                                 \
  if (edit.name || !assignedOnlyWhenGiven(SettingsSaveField::name))                                \
    order.append(SettingsSaveField::name);
  OLVU_SETTINGS_SAVE_INPUTS(OLVU_SAVE_ORDER)
#undef OLVU_SAVE_ORDER
  return order;
}

void copyInto(const SettingsSaveValues& values, AppSettings& row) {
// The table's Write word selects one of these two forms by token pasting; a new Write word needs
// its own OLVU_SAVE_COPY_ macro.
#define OLVU_SAVE_COPY_Row(name, rowField) row.rowField = values.name;
#define OLVU_SAVE_COPY_Computed(name, rowField) row.setSyncProvider(values.name);
#define OLVU_SAVE_COPY(name, Type, write, rowField, ...) OLVU_SAVE_COPY_##write(name, rowField)
  OLVU_SETTINGS_SAVE_FIELDS(OLVU_SAVE_COPY)
#undef OLVU_SAVE_COPY
#undef OLVU_SAVE_COPY_Computed
#undef OLVU_SAVE_COPY_Row
}

bool needsReindex(const SettingsSaveValues& before, const SettingsSaveValues& after) {
  return before.enableFileContentSearch != after.enableFileContentSearch ||
         before.maxIndexedFileSizeMB != after.maxIndexedFileSizeMB ||
         before.enableOCRSearch != after.enableOCRSearch ||
         before.maxOCRImageSizeMB != after.maxOCRImageSizeMB ||
         before.maxOCRPDFPageCount != after.maxOCRPDFPageCount;
}

bool sameValue(SettingsSaveField field, const SettingsSaveValues& a, const SettingsSaveValues& b) {
  switch (field) {
#define OLVU_SAVE_SAME(name, ...)                                                                  \
  case SettingsSaveField::name:                                                                    \
    return a.name == b.name;
    OLVU_SETTINGS_SAVE_FIELDS(OLVU_SAVE_SAME)
#undef OLVU_SAVE_SAME
  }
  // The cases come from the same list as the enumerators, so only a value outside the enumeration
  // gets here.
  return false;
}

void run(SettingsSaveHost& host, const SettingsSaveEdit& edit, std::function<void(bool)> done) {
  // Taken before the first assignment, because a failed save restores from it and a successful one
  // compares against it.
  const SettingsSaveValues before = host.settingsMirror();
  const SettingsSaveValues target = normalized(before, edit);
  const QList<SettingsSaveField> order = assignmentOrder(edit);
  for (const SettingsSaveField field : order)
    host.assignSettingsMirror(field, target);

  // Read back instead of reusing target, since the host's after-set rules may have adjusted a
  // value during assignment. The row then stores what the mirror really holds.
  const SettingsSaveValues stored = host.settingsMirror();
  auto finish = [&host, before, stored, order, done = std::move(done)](bool saved) {
    host.setSettingsSaveFailed(!saved);
    if (!saved) {
      // The row kept its previous values; the mirror follows it, and nothing is re-applied
      // for values that were never stored. A value changed again meanwhile is the newer
      // change's to keep or restore.
      const SettingsSaveValues shown = host.settingsMirror();
      // With 80 before the save and 60 stored, a mirror still at 60 goes back to 80, but one moved
      // to 70 meanwhile stays at 70.
      for (const SettingsSaveField field : order) {
        if (sameValue(field, shown, stored)) host.assignSettingsMirror(field, before);
      }
      if (done) done(false);
      return;
    }
    if (stored.syncProvider != before.syncProvider) {
      host.setDesiredSyncProvider(stored.syncProvider);
      // Compared with the provider in use now, not the previous choice, so switching back before a
      // relaunch is judged correctly.
      host.setSyncRequiresRelaunch(
          requiresRelaunch(stored.syncProvider, host.activeSyncProvider()));
      host.refreshICloudAccountStatus();
    } else {
      host.refreshSyncPresentation();
    }
    host.setCaptureFlags(stored.enableImageCompression, stored.recordOtherDeviceCopies);
    host.applyHotKeyRegistration();
    host.runAutoCleanupIfNeeded(true);
    host.enforceStorageLimit();
    if (needsReindex(before, stored)) host.reindexEligibleFileItems();
    if (done) done(true);
  };
  // The snapshot is captured by value because the write may run after this function has returned.
  // The completion may also run before it returns, so no step follows this call.
  host.writeSettingsRow([stored](AppSettings& row) { copyInto(stored, row); }, std::move(finish));
}

} // namespace olvu::SettingsSave
