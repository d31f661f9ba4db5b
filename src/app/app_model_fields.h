#pragma once

#include "model/app_settings_fields.h"

// The published (observable) state of AppModel, written down once. Each row yields a member
// `Published<Type> name` (read `model.name()`, write `model.name.set(v)`), an entry of
// AppModelField for change notifications, and for settings mirrors the copy from the
// settings row. Feature work adds its rows here instead of writing members by hand.
//
// Settings mirrors: X(name, Type, initial, Copy), derived from the settings table
// (OLVU_APP_SETTINGS_TABLE in model/app_settings_fields.h), in its order. A `Same` field
// yields X(field, value type, creation default, Same): the settings load copies the row's
// field of the same name (an absent optional reads as the initial value). A `Custom` field
// yields the row listed for it below, converted by hand in the settings load (renamed,
// negated or typed fields).
#define OLVU_APP_MODEL_SETTINGS_MIRRORS(X) OLVU_APP_SETTINGS_TABLE(OLVU_APP_MODEL_MIRROR_ROW, X)

#define OLVU_APP_MODEL_MIRROR_ROW(A, name, Type, optionality, storage, initial, mirror, range,   \
                                  save)                                                          \
  OLVU_APP_MODEL_MIRROR_##mirror(A, name, Type, initial)
#define OLVU_APP_MODEL_MIRROR_NoMirror(A, name, Type, initial)
#define OLVU_APP_MODEL_MIRROR_Same(A, name, Type, initial)                                        \
  A(name, OLVU_APP_SETTINGS_VALUE_TYPE_##Type, initial, Same)
#define OLVU_APP_MODEL_MIRROR_Custom(A, name, Type, initial) OLVU_APP_MODEL_CUSTOM_MIRROR_##name(A)

// The mirrors whose name or type differ from the stored field, by the field they show.
#define OLVU_APP_MODEL_CUSTOM_MIRROR_syncProviderRaw(X)                                           \
  X(syncProvider, SyncProvider, SyncProvider::Local, Custom)
// Whether copies that came from another device are recorded.
#define OLVU_APP_MODEL_CUSTOM_MIRROR_storeIOSClipboardContent(X)                                  \
  X(recordOtherDeviceCopies, bool, true, Custom)
#define OLVU_APP_MODEL_CUSTOM_MIRROR_quickPasteColorModeRaw(X)                                    \
  X(quickPasteColorMode, QuickPasteColorMode, QuickPasteColorMode::System, Custom)
#define OLVU_APP_MODEL_CUSTOM_MIRROR_quickPasteSearchModeOrderRaw(X)                              \
  X(quickPasteSearchModeOrder, QuickPasteSearchModeOrder, QuickPasteSearchModes::defaultOrder(),  \
    Custom)
#define OLVU_APP_MODEL_CUSTOM_MIRROR_quickPasteApplicationsBrowserShowTodayInstalledSection(X)    \
  X(showTodayInstalledSection, bool, true, Custom)
#define OLVU_APP_MODEL_CUSTOM_MIRROR_quickPasteApplicationsBrowserShowAppleApps(X)                \
  X(quickPasteApplicationsBrowserHideAppleApps, bool, true, Custom)
#define OLVU_APP_MODEL_CUSTOM_MIRROR_quickPasteApplicationsBrowserShowRunningApps(X)              \
  X(quickPasteApplicationsBrowserHideRunningApps, bool, true, Custom)
#define OLVU_APP_MODEL_CUSTOM_MIRROR_desktopPetEyeExpressionRaw(X)                                \
  X(desktopPetEyeExpressionRawValue, QString, QStringLiteral("regular"), Custom)
#define OLVU_APP_MODEL_CUSTOM_MIRROR_desktopPetEmojiDebugSelection(X)                             \
  X(desktopPetEmojiDebugSelectionRawValue, QString, QString(), Custom)
// Both stored coordinates, or none.
#define OLVU_APP_MODEL_CUSTOM_MIRROR_quickPastePositionX(X)                                       \
  X(quickPasteSavedOrigin, std::optional<QPointF>, std::nullopt, Custom)

// Published state that is not a settings mirror: X(name, Type, initial). The values kept in
// user defaults are read by the initialiser; the rest start as given at every launch.
#define OLVU_APP_MODEL_PUBLISHED_FIELDS(X)                                                         \
  /* kept in user defaults */                                                                      \
  X(pasteDestinationMode, PasteDestinationMode, PasteDestinationMode::ActiveApplication)           \
  X(quickPastePanelRowMode, QuickPastePanelRowMode, QuickPastePanelRowMode::Single)                \
  X(interfaceLanguagePreference, AppInterfaceLanguage, AppInterfaceLanguage::FollowSystem)         \
  X(screenshotTranslationTargetLanguage, AppInterfaceLanguage, AppInterfaceLanguage::English)      \
  /* QuickPaste panel and transient interface state */                                             \
  X(searchText, QString, QString())                                                                \
  X(quickPasteFocusTick, qint64, 0)                                                                \
  X(forcesQuickPasteActiveAppearanceForSettingsPreview, bool, false)                               \
  X(quickPasteSearchRefocusTick, qint64, 0)                                                        \
  X(quickPasteSearchModeSwitchTick, qint64, 0)                                                     \
  X(pendingQuickPasteSearchModeSwitchAfterRecentApplicationsStripDismissal,                        \
    std::optional<QuickPastePendingSearchModeSwitch>, std::nullopt)                                \
  X(quickPasteInlineSearchResetTick, qint64, 0)                                                    \
  X(quickPasteInlineSearchOverlayDismissed, bool, false)                                           \
  X(isQuickPasteInlineSearchOverlayVisible, bool, false)                                           \
  X(quickPasteSearchMode, QuickPasteSearchMode, QuickPasteSearchMode::Clipboard)                   \
  X(suppressQuickPasteSearchModeLayoutAnimation, bool, false)                                      \
  X(inlineFileSearchSelectedResultID, std::optional<QString>, std::nullopt)                        \
  X(inlineFileSearchResultIDs, QStringList, QStringList())                                         \
  X(inlineApplicationSearchQuery, QString, QString())                                              \
  X(inlineApplicationSearchResultBundleIDs, QStringList, QStringList())                            \
  X(inlineApplicationSearchSelectedBundleID, std::optional<QString>, std::nullopt)                 \
  X(isQuickPasteFullscreenBrowserVisible, bool, false)                                             \
  X(isCalculatorWindowVisible, bool, false)                                                        \
  X(isFileSearchWindowVisible, bool, false)                                                        \
  X(quickPreviewTriggerTick, qint64, 0)                                                            \
  X(quickPreviewDismissTick, qint64, 0)                                                            \
  X(quickPasteDeleteAnimationTick, qint64, 0)                                                      \
  X(quickPasteRestoredDeletionTick, qint64, 0)                                                     \
  X(suppressSpacePreviewToggleUntilKeyUp, bool, false)                                             \
  X(isQuickPasteCustomCategoryEditorVisible, bool, false)                                          \
  X(isQuickPastePinnedDisplay, bool, false)                                                        \
  X(quickPasteUnlockInProgress, bool, false)                                                       \
  X(quickPasteUnlockErrorMessage, std::optional<QString>, std::nullopt)                            \
  X(quickPasteShowsQuitConfirmation, bool, false)                                                  \
  X(quickPasteShowsLaunchAtLoginPrompt, bool, false)                                               \
  X(quickPasteInteractionLocked, bool, false)                                                      \
  X(selectedIndex, qint64, 0)                                                                      \
  X(fileFocusIndex, qint64, 0)                                                                     \
  X(quickPasteDisplayCount, qint64, 0)                                                             \
  X(quickPastePanelWidth, double, 1320.0)                                                          \
  X(isKeyRepeating, bool, false)                                                                   \
  X(isQuickPasteRecentAppsDrawerVisible, bool, false)                                              \
  X(isQuickPasteRecentApplicationsStripVisible, bool, false)                                       \
  X(isQuickPasteRecentAppsEditing, bool, false)                                                    \
  X(privacySettingsStatusMessage, std::optional<QString>, std::nullopt)                            \
  X(privacySettingsStatusIsError, bool, false)                                                     \
  X(fileSearchScopeRefreshTick, qint64, 0)                                                         \
  X(pendingSettingsNavigationDestinationRawValue, std::optional<QString>, std::nullopt)            \
  X(launchAtLoginRequiresApproval, bool, false)                                                    \
  X(launchAtLoginStatusText, QString, QString())                                                   \
  X(launchAtLoginErrorMessage, std::optional<QString>, std::nullopt)                               \
  X(appIconRenderTick, qint64, 0)                                                                  \
  X(lastCapturePulse, bool, false)                                                                 \
  X(showFileNotFoundError, bool, false)                                                            \
  X(fileNotFoundErrorMessage, QString, QString())                                                  \
  X(showQuickPasteStatusToast, bool, false)                                                        \
  X(quickPasteStatusToastMessage, QString, QString())                                              \
  X(quickPasteStatusToastIsError, bool, false)                                                     \
  X(quickPreviewEditingItemID, std::optional<QUuid>, std::nullopt)                                 \
  X(quickPasteBiometricAvailability, AppLockBiometricAvailability, AppLockBiometricAvailability())  \
  X(clipboardRecordingPauseState, ClipboardRecordingPauseState, ClipboardRecordingPauseState())    \
  X(isClipboardStoragePausedForLowDiskSpace, bool, false)                                          \
  X(isStackPanelVisible, bool, false)                                                              \
  X(stackSelectedIndex, qint64, 0)                                                                 \
  X(stackAutoScrollToken, qint64, 0)                                                               \
  X(stackSelectionAutoScrollToken, qint64, 0)                                                      \
  /* item lists */                                                                                 \
  X(displayedItems, QList<QuickPasteItemSnapshot>, {})                                             \
  X(quickPasteSourceItems, QList<QuickPasteItemSnapshot>, {})                                      \
  X(quickPasteAllSnapshots, QList<QuickPasteItemSnapshot>, {})                                     \
  X(quickPasteFullscreenHasMore, bool, false)                                                      \
  X(quickPasteFullscreenIsLoading, bool, false)                                                    \
  X(quickPasteIsLoading, bool, false)                                                              \
  X(quickPasteHasMore, bool, false)                                                                \
  X(stackItemIDs, QList<QUuid>, {})                                                                \
  /* applications the user switched to (newest first, at most 30) and the ones hidden */         \
  X(recentApps, QList<RecentAppRecord>, {})                                                        \
  X(hiddenRecentApps, QList<RecentAppRecord>, {})                                                  \
  /* storage, sync and update status */                                                            \
  X(clipboardStorageItemCount, qint64, 0)                                                          \
  X(clipboardStorageUsageBytes, qint64, 0)                                                         \
  X(isClipboardStorageSummaryLoading, bool, true)                                                  \
  X(activeSyncProvider, SyncProvider, SyncProvider::Local)                                         \
  X(syncRequiresRelaunch, bool, false)                                                             \
  X(syncStatusText, QString, QString())                                                            \
  X(syncDetailText, QString, QString())                                                            \
  X(syncStatusIsError, bool, false)                                                                \
  X(cloudRemoteCleanupIsRunning, bool, false)                                                      \
  X(cloudRemoteCleanupStatusMessage, std::optional<QString>, std::nullopt)                         \
  X(cloudRemoteCleanupStatusIsError, bool, false)                                                  \
  X(cloudRemoteCleanupStatusAutoDismisses, bool, false)                                            \
  X(isSwitchingSyncProvider, bool, false)                                                          \
  /* true after a settings save that could not be stored (the mirror shows the stored values) */   \
  X(settingsSaveFailed, bool, false)                                                               \
  X(olvuAppUpdateAutomaticallyDownloads, bool, true)                                               \
  X(olvuAppUpdateAllowsAutomaticDownloads, bool, true)                                             \
  X(olvuAppUpdateCanCheckForUpdates, bool, false)
