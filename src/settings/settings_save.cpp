#include "settings/settings_save.h"

#include "model/hot_key_option.h"
#include "model/quick_paste_appearance.h"

#include <algorithm>

namespace olvu::SettingsSave {
namespace {

QString shortcutOr(const QString& text, const QString& fallback) {
  const auto option = HotKeyOption::parse(text);
  return option ? option->label : fallback;
}

// Values that are assigned (and normalised) only when a control passes them.
bool assignedOnlyWhenGiven(SettingsSaveField field) {
  switch (field) {
  case SettingsSaveField::quickPasteWindowCornerRadius:
  case SettingsSaveField::quickPasteDarkPanelOpacity:
  case SettingsSaveField::quickPastePanelTintOpacity:
  case SettingsSaveField::quickPasteDarkPanelTintOpacity:
    return true;
  default:
    return false;
  }
}

} // namespace

SettingsSaveValues normalized(const SettingsSaveValues& mirror, const SettingsSaveEdit& edit) {
  SettingsSaveValues v = mirror;
#define OLVU_SAVE_OVERLAY(name, Type)                                                              \
  if (edit.name) v.name = *edit.name;
  OLVU_SETTINGS_SAVE_INPUTS(OLVU_SAVE_OVERLAY)
#undef OLVU_SAVE_OVERLAY

  v.pasteShortcut = shortcutOr(v.pasteShortcut, QStringLiteral("⌘⇧V"));
  v.stackShortcut = shortcutOr(v.stackShortcut, QStringLiteral("⌥D"));
  if (v.stackShortcut == v.pasteShortcut) v.stackShortcut = QStringLiteral("⌥D");

  v.maxIndexedFileSizeMB = std::max<qint64>(v.maxIndexedFileSizeMB, 1);
  v.maxOCRImageSizeMB = std::max<qint64>(v.maxOCRImageSizeMB, 1);
  v.maxOCRPDFPageCount = std::max<qint64>(v.maxOCRPDFPageCount, 1);
  v.panelOpacity = std::clamp<qint64>(v.panelOpacity, 0, 100);
  v.quickPasteCardTextSize = std::clamp<qint64>(v.quickPasteCardTextSize, 10, 20);
  v.stackPanelOpacity = std::clamp<qint64>(v.stackPanelOpacity, 0, 100);
  if (edit.quickPasteWindowCornerRadius)
    v.quickPasteWindowCornerRadius =
        std::clamp(v.quickPasteWindowCornerRadius, QuickPasteWindowCornerRadius::kMinimum,
                   QuickPasteWindowCornerRadius::kMaximum);
  if (edit.quickPasteDarkPanelOpacity)
    v.quickPasteDarkPanelOpacity = std::clamp<qint64>(v.quickPasteDarkPanelOpacity, 0, 100);
  if (edit.quickPastePanelTintOpacity)
    v.quickPastePanelTintOpacity = std::clamp<qint64>(v.quickPastePanelTintOpacity, 0, 10);
  if (edit.quickPasteDarkPanelTintOpacity)
    v.quickPasteDarkPanelTintOpacity = std::clamp<qint64>(v.quickPasteDarkPanelTintOpacity, 0, 10);
  return v;
}

QList<SettingsSaveField> assignmentOrder(const SettingsSaveEdit& edit) {
  QList<SettingsSaveField> order;
#define OLVU_SAVE_ORDER(name, Type)                                                                \
  if (edit.name || !assignedOnlyWhenGiven(SettingsSaveField::name))                                \
    order.append(SettingsSaveField::name);
  OLVU_SETTINGS_SAVE_INPUTS(OLVU_SAVE_ORDER)
#undef OLVU_SAVE_ORDER
  return order;
}

void copyInto(const SettingsSaveValues& values, AppSettings& row) {
#define OLVU_SAVE_COPY_Row(name) row.name = values.name;
#define OLVU_SAVE_COPY_Computed(name) row.setSyncProvider(values.name);
#define OLVU_SAVE_COPY(name, Type, kind) OLVU_SAVE_COPY_##kind(name)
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

bool run(SettingsSaveHost& host, const SettingsSaveEdit& edit) {
  const SettingsSaveValues before = host.settingsMirror();
  const SettingsSaveValues target = normalized(before, edit);
  const QList<SettingsSaveField> order = assignmentOrder(edit);
  for (const SettingsSaveField field : order)
    host.assignSettingsMirror(field, target);

  const SettingsSaveValues stored = host.settingsMirror();
  const bool saved = host.writeSettingsRow([&](AppSettings& row) { copyInto(stored, row); });
  host.setSettingsSaveFailed(!saved);
  if (!saved) {
    // The row kept its previous values; the mirror follows it, and nothing is re-applied
    // for values that were never stored.
    for (const SettingsSaveField field : order)
      host.assignSettingsMirror(field, before);
    return false;
  }

  if (stored.syncProvider != before.syncProvider) {
    host.setDesiredSyncProvider(stored.syncProvider);
    host.setSyncRequiresRelaunch(requiresRelaunch(stored.syncProvider, host.activeSyncProvider()));
    host.refreshICloudAccountStatus();
  } else {
    host.refreshSyncPresentation();
  }
  host.setCaptureFlags(stored.enableImageCompression, stored.storeIOSClipboardContent);
  host.applyHotKeyRegistration();
  host.runAutoCleanupIfNeeded(true);
  host.enforceStorageLimit();
  if (needsReindex(before, stored)) host.reindexEligibleFileItems();
  return true;
}

} // namespace olvu::SettingsSave
