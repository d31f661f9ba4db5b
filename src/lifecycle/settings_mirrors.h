#pragma once

#include "foundation/published.h"
#include "model/app_settings.h"

#include <QPointF>

#include <optional>

// The stored settings as the running app shows them: one published value per field of the
// settings table that has a mirror, written down once. Each row yields a member
// `Published<Type> name` (read `settings.name()`, observe `settings.name.observe(...)`).
//
// X(name, Type, initial, Copy), derived from the settings table (OLVU_APP_SETTINGS_TABLE in
// model/app_settings_fields.h), in its order. A `Same` field yields X(field, value type,
// creation default, Same): the settings load copies the row's field of the same name (an
// absent optional reads as the initial value). A `Custom` field yields the row listed for it
// below, converted by hand in the settings load (renamed, negated or typed fields).
#define OLVU_APP_MODEL_SETTINGS_MIRRORS(X) OLVU_APP_SETTINGS_TABLE(OLVU_APP_MODEL_MIRROR_ROW, X)

#define OLVU_APP_MODEL_MIRROR_ROW(A, name, Type, optionality, storage, initial, mirror, range,     \
                                  save)                                                            \
  OLVU_APP_MODEL_MIRROR_##mirror(A, name, Type, initial)
#define OLVU_APP_MODEL_MIRROR_NoMirror(A, name, Type, initial)
#define OLVU_APP_MODEL_MIRROR_Same(A, name, Type, initial)                                         \
  A(name, OLVU_APP_SETTINGS_VALUE_TYPE_##Type, initial, Same)
#define OLVU_APP_MODEL_MIRROR_Custom(A, name, Type, initial) OLVU_APP_MODEL_CUSTOM_MIRROR_##name(A)

// The mirrors whose name or type differ from the stored field, by the field they show.
#define OLVU_APP_MODEL_CUSTOM_MIRROR_syncProviderRaw(X)                                            \
  X(syncProvider, SyncProvider, SyncProvider::Local, Custom)
// Whether copies that came from another device are recorded.
#define OLVU_APP_MODEL_CUSTOM_MIRROR_storeIOSClipboardContent(X)                                   \
  X(recordOtherDeviceCopies, bool, true, Custom)
#define OLVU_APP_MODEL_CUSTOM_MIRROR_quickPasteColorModeRaw(X)                                     \
  X(quickPasteColorMode, QuickPasteColorMode, QuickPasteColorMode::System, Custom)
#define OLVU_APP_MODEL_CUSTOM_MIRROR_quickPasteSearchModeOrderRaw(X)                               \
  X(quickPasteSearchModeOrder, QuickPasteSearchModeOrder, QuickPasteSearchModes::defaultOrder(),   \
    Custom)
#define OLVU_APP_MODEL_CUSTOM_MIRROR_quickPasteApplicationsBrowserShowTodayInstalledSection(X)     \
  X(showTodayInstalledSection, bool, true, Custom)
#define OLVU_APP_MODEL_CUSTOM_MIRROR_quickPasteApplicationsBrowserShowAppleApps(X)                 \
  X(quickPasteApplicationsBrowserHideAppleApps, bool, true, Custom)
#define OLVU_APP_MODEL_CUSTOM_MIRROR_quickPasteApplicationsBrowserShowRunningApps(X)               \
  X(quickPasteApplicationsBrowserHideRunningApps, bool, true, Custom)
#define OLVU_APP_MODEL_CUSTOM_MIRROR_desktopPetEyeExpressionRaw(X)                                 \
  X(desktopPetEyeExpressionRawValue, QString, QStringLiteral("regular"), Custom)
#define OLVU_APP_MODEL_CUSTOM_MIRROR_desktopPetEmojiDebugSelection(X)                              \
  X(desktopPetEmojiDebugSelectionRawValue, QString, QString(), Custom)
// Both stored coordinates, or none.
#define OLVU_APP_MODEL_CUSTOM_MIRROR_quickPastePositionX(X)                                        \
  X(quickPasteSavedOrigin, std::optional<QPointF>, std::nullopt, Custom)

namespace olvu {

// The mirrors of the settings row (see above). The settings load and saves write them; the
// rest of the app reads and observes them. GUI thread.
class SettingsMirrors {
public:
#define OLVU_SETTINGS_MIRROR_MEMBER(name, Type, initial, copy) Published<Type> name{initial};
  OLVU_APP_MODEL_SETTINGS_MIRRORS(OLVU_SETTINGS_MIRROR_MEMBER)
#undef OLVU_SETTINGS_MIRROR_MEMBER

protected:
  SettingsMirrors() = default;
  ~SettingsMirrors() = default;
};

} // namespace olvu
