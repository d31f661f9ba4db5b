#pragma once

#include "capture/clipboard_recording_pause.h"
#include "foundation/app_interface_language.h"
#include "lifecycle/settings_mirrors.h"
#include "model/shared_enums.h"
#include "quickpaste/data/quick_paste_panel_row_mode.h"

// The app-wide published state of AppModel that is not a settings mirror (the mirrors are
// lifecycle/settings_mirrors.h), written down once. Each row yields a member
// `Published<Type> name` (read `model.name()`, write `model.name.set(v)`, observe
// `model.name.observe(...)`) and an entry of AppModelField for the model's after-set rules.

// App-wide published state that is not a settings mirror: X(name, Type, initial). The values
// kept in user defaults are read by the initialiser; the rest start as given at every launch.
// A feature's own state lives with the feature (model.quickPaste(), model.stack()...).
#define OLVU_APP_MODEL_PUBLISHED_FIELDS(X)                                                         \
  /* kept in user defaults */                                                                      \
  X(pasteDestinationMode, PasteDestinationMode, PasteDestinationMode::ActiveApplication)           \
  X(quickPastePanelRowMode, QuickPastePanelRowMode, QuickPastePanelRowMode::Single)                \
  X(interfaceLanguagePreference, AppInterfaceLanguage, AppInterfaceLanguage::FollowSystem)         \
  X(screenshotTranslationTargetLanguage, AppInterfaceLanguage, AppInterfaceLanguage::English)      \
  /* recording and the storage guard */                                                            \
  X(clipboardRecordingPauseState, ClipboardRecordingPauseState, ClipboardRecordingPauseState())    \
  X(isClipboardStoragePausedForLowDiskSpace, bool, false)                                          \
  /* settings pages */                                                                             \
  X(launchAtLoginStatusText, QString, QString())                                                   \
  /* true after a settings save that could not be stored (the mirror shows the stored values) */   \
  X(settingsSaveFailed, bool, false)                                                               \
  /* launch at login: waiting for approval, the last failure, the panel's invitation */            \
  X(launchAtLoginRequiresApproval, bool, false)                                                    \
  X(launchAtLoginErrorMessage, std::optional<QString>, std::nullopt)                               \
  X(quickPasteShowsLaunchAtLoginPrompt, bool, false)                                               \
  /* the settings page the settings window shows when it opens; read and cleared there */          \
  X(pendingSettingsNavigationDestinationRawValue, std::optional<QString>, std::nullopt)            \
  /* the standalone file-search window counts as shown */                                          \
  X(isFileSearchWindowVisible, bool, false)

namespace olvu {

// One entry per published field of the model, naming the field in its after-set rules.
enum class AppModelField {
#define OLVU_FIELD_ENUM_MIRROR(name, Type, initial, copy) name,
#define OLVU_FIELD_ENUM(name, Type, initial) name,
  OLVU_APP_MODEL_SETTINGS_MIRRORS(OLVU_FIELD_ENUM_MIRROR)
      OLVU_APP_MODEL_PUBLISHED_FIELDS(OLVU_FIELD_ENUM)
#undef OLVU_FIELD_ENUM_MIRROR
#undef OLVU_FIELD_ENUM
};

} // namespace olvu
