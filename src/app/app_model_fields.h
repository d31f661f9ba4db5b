#pragma once

#include "diagnostics/olvu_app_update_phase.h"
#include "model/app_settings_fields.h"

// The app-wide published state of AppModel, written down once. Each row yields a member
// `Published<Type> name` (read `model.name()`, write `model.name.set(v)`, observe
// `model.name.observe(...)`), an entry of AppModelField for the model's after-set rules, and
// for settings mirrors the copy from the settings row.
//
// Settings mirrors: X(name, Type, initial, Copy), derived from the settings table
// (OLVU_APP_SETTINGS_TABLE in model/app_settings_fields.h), in its order. A `Same` field
// yields X(field, value type, creation default, Same): the settings load copies the row's
// field of the same name (an absent optional reads as the initial value). A `Custom` field
// yields the row listed for it below, converted by hand in the settings load (renamed,
// negated or typed fields).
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
  /* the notebook window is open (shown and not hidden or closed since) */                         \
  X(isCalculatorWindowVisible, bool, false)                                                        \
  /* launch at login: waiting for approval, the last failure, the panel's invitation */            \
  X(launchAtLoginRequiresApproval, bool, false)                                                    \
  X(launchAtLoginErrorMessage, std::optional<QString>, std::nullopt)                               \
  X(quickPasteShowsLaunchAtLoginPrompt, bool, false)                                               \
  /* the updater: its phase and flags (checking needs a started updater) */                        \
  X(olvuAppUpdatePhase, OlvuAppUpdatePhase, OlvuAppUpdatePhase::idle())                            \
  X(olvuAppUpdateAutomaticallyDownloads, bool, true)                                               \
  X(olvuAppUpdateAllowsAutomaticDownloads, bool, true)                                             \
  X(olvuAppUpdateCanCheckForUpdates, bool, false)                                                  \
  /* the settings page the settings window shows when it opens; read and cleared there */          \
  X(pendingSettingsNavigationDestinationRawValue, std::optional<QString>, std::nullopt)            \
  /* the standalone file-search window counts as shown */                                          \
  X(isFileSearchWindowVisible, bool, false)
