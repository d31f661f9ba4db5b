#pragma once

// The app-wide published state of AppModel, written down once. Each row yields a member
// `Published<Type> name` (read `model.name()`, write `model.name.set(v)`, observe
// `model.name.observe(...)`), an entry of AppModelField for the model's after-set rules, and
// for settings mirrors the copy from the settings row.
//
// Settings mirrors: X(name, Type, initial, Copy). Copy `Same` copies the settings row's
// field of the same name (an absent optional reads as the initial value); `Custom` rows are
// converted by hand in the settings load (renamed, negated or typed fields).

#define OLVU_APP_MODEL_SETTINGS_MIRRORS(X)                                                         \
  X(autoCleanupDays, qint64, 90, Same)                                                             \
  X(syncProvider, SyncProvider, SyncProvider::Local, Custom)                                       \
  X(storeIOSClipboardContent, bool, true, Same)                                                    \
  X(enableImageCompression, bool, true, Same)                                                      \
  X(maxStorageMB, qint64, -1, Same)                                                                \
  X(enableFileContentSearch, bool, true, Same)                                                     \
  X(maxIndexedFileSizeMB, qint64, 20, Same)                                                        \
  X(enableOCRSearch, bool, true, Same)                                                             \
  X(maxOCRImageSizeMB, qint64, 10, Same)                                                           \
  X(maxOCRPDFPageCount, qint64, 15, Same)                                                          \
  X(panelOpacity, qint64, 1, Same)                                                                 \
  X(quickPasteWindowCornerRadius, qint64, 20, Same)                                                \
  X(quickPasteCardTextSize, qint64, 14, Same)                                                      \
  X(quickPastePreviewTextSize, double, 16.0, Same)                                                 \
  X(quickPastePanelTintOpacity, qint64, 1, Same)                                                   \
  X(quickPasteColorMode, QuickPasteColorMode, QuickPasteColorMode::System, Custom)                 \
  X(quickPasteDarkPanelOpacity, qint64, 1, Same)                                                   \
  X(quickPasteDarkPanelTintOpacity, qint64, 1, Same)                                               \
  X(quickPasteSearchModeOrder, QuickPasteSearchModeOrder, QuickPasteSearchModes::defaultOrder(),   \
    Custom)                                                                                        \
  X(showTodayInstalledSection, bool, true, Custom)                                                 \
  X(quickPasteApplicationsBrowserHideAppleApps, bool, true, Custom)                                \
  X(quickPasteApplicationsBrowserHideRunningApps, bool, true, Custom)                              \
  X(stackPanelOpacity, qint64, 0, Same)                                                            \
  X(enableQuickPasteSound, bool, true, Same)                                                       \
  X(quickPasteSoundVolume, qint64, 2, Same)                                                        \
  X(enableDelayedClipboardDeletion, bool, true, Same)                                              \
  X(enableSensitiveContentMasking, bool, true, Same)                                               \
  X(enableMagicFollow, bool, true, Same)                                                           \
  X(magicFollowDurationRaw, QString, QStringLiteral("10"), Same)                                   \
  X(enableSelectedTextCopy, bool, true, Same)                                                      \
  X(fileSearchScopeModeRaw, QString, QStringLiteral("fullDiskAccess"), Same)                       \
  X(quickPasteLockArmed, bool, false, Same)                                                        \
  X(launchAtLogin, bool, false, Same)                                                              \
  X(lockQuickPasteOnSystemRestart, bool, false, Same)                                              \
  X(enableDesktopPet, bool, true, Same)                                                            \
  X(desktopPetReactsToClipboard, bool, true, Same)                                                 \
  X(desktopPetAutoHideAtEdge, bool, true, Same)                                                    \
  X(desktopPetFollowsKeyboard, bool, true, Same)                                                   \
  X(desktopPetClickToPaste, bool, true, Same)                                                      \
  X(desktopPetDoubleClickOpensQuickPaste, bool, true, Same)                                        \
  X(desktopPetScale, double, 4.0, Same)                                                            \
  X(desktopPetTintColor, QString, QStringLiteral("08090B"), Same)                                  \
  X(desktopPetOpacity, qint64, 90, Same)                                                           \
  X(desktopPetEyeExpressionRawValue, QString, QStringLiteral("regular"), Custom)                   \
  X(desktopPetSuperFansCrownEnabled, bool, false, Same)                                            \
  X(desktopPetEmojiDebugSelectionRawValue, QString, QString(), Custom)                             \
  X(desktopPetHiddenUntil, std::optional<QDateTime>, std::nullopt, Same)                           \
  X(quickPasteSavedOrigin, std::optional<QPointF>, std::nullopt, Custom)                           \
  /* colours: six hex digits, light and dark twins */                                              \
  X(quickPastePanelBgColor, QString, QStringLiteral("F1F7FF"), Same)                               \
  X(quickPasteDarkPanelBgColor, QString, QStringLiteral("343638"), Same)                           \
  X(quickPastePreviewBgColor, QString, QStringLiteral("F1F7FF"), Same)                             \
  X(quickPasteDarkPreviewBgColor, QString, QStringLiteral("343638"), Same)                         \
  X(quickPasteCardTopBarColor, QString, QStringLiteral("B7BEC3"), Same)                            \
  X(quickPasteDarkCardTopBarColor, QString, QStringLiteral("000000"), Same)                        \
  X(quickPasteCategoryActiveColor, QString, QStringLiteral("0180FF"), Same)                        \
  X(quickPasteDarkCategoryActiveColor, QString, QStringLiteral("000000"), Same)                    \
  X(quickPasteCategoryForegroundColor, QString, QStringLiteral("5E5E5E"), Same)                    \
  X(quickPasteDarkCategoryForegroundColor, QString, QStringLiteral("FFFFFF"), Same)                \
  X(quickPasteCategorySelectedForegroundColor, QString, QStringLiteral("FFFFFF"), Same)            \
  X(quickPasteDarkCategorySelectedForegroundColor, QString, QStringLiteral("FFFFFF"), Same)        \
  X(quickPasteSearchForegroundColor, QString, QStringLiteral("2F2A2F"), Same)                      \
  X(quickPasteDarkSearchForegroundColor, QString, QStringLiteral("FFFFFF"), Same)                  \
  X(quickPasteCardSelectedTopBarColor, QString, QStringLiteral("0180FF"), Same)                    \
  X(quickPasteDarkCardSelectedTopBarColor, QString, QStringLiteral("000000"), Same)                \
  X(quickPasteToolbarIconColor, QString, QStringLiteral("7C7B8A"), Same)                           \
  X(quickPasteDarkToolbarIconColor, QString, QStringLiteral("FFFFFF"), Same)                       \
  X(quickPasteToolbarIconBackgroundColor, QString, QStringLiteral("FFFFFF"), Same)                 \
  X(quickPasteDarkToolbarIconBackgroundColor, QString, QStringLiteral("FFFFFF"), Same)             \
  X(stackPanelBgColor, QString, QStringLiteral("D5D5D5"), Same)                                    \
  /* shortcuts as glyph text */                                                                    \
  X(pasteShortcut, QString, QStringLiteral("⌘⇧V"), Same)                                           \
  X(stackShortcut, QString, QStringLiteral("⌥D"), Same)                                            \
  X(fullscreenClipboardShortcut, QString, QStringLiteral("⌥F"), Same)                              \
  X(screenshotShortcut, QString, QStringLiteral("⌥C"), Same)                                       \
  X(noteShortcut, QString, QStringLiteral("⌥N"), Same)                                             \
  X(recentApplicationsShortcut, QString, QStringLiteral("⌥X"), Same)                               \
  X(quickPasteCopyShortcut, QString, QStringLiteral("⌘C"), Same)                                   \
  X(quickPasteDownloadShortcut, QString, QStringLiteral("⌘S"), Same)                               \
  X(quickPastePasteFileNameShortcut, QString, QStringLiteral("⌘N"), Same)                          \
  X(quickPastePasteFilePathShortcut, QString, QStringLiteral("⌘P"), Same)                          \
  X(quickPasteCopyFilePathShortcut, QString, QStringLiteral("⌘I"), Same)                           \
  X(quickPasteRevealInFinderShortcut, QString, QStringLiteral("⌘F"), Same)                         \
  X(quickPasteToggleFavoriteShortcut, QString, QStringLiteral("⌘K"), Same)                         \
  X(quickPastePreviewShortcut, QString, QStringLiteral("Space"), Same)                             \
  X(quickPasteDeleteShortcut, QString, QStringLiteral("⌘⌫"), Same)                                 \
  X(quickPasteShareShortcut, QString, QStringLiteral("⌘⇧S"), Same)                                 \
  X(quickPasteEditShortcut, QString, QStringLiteral("⌘E"), Same)                                   \
  X(quickPasteOCRShortcut, QString, QStringLiteral("⌘O"), Same)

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
  X(settingsSaveFailed, bool, false)
