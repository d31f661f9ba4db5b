#pragma once

// The one table of the settings row's fields, in declaration order:
//   X(name, Type, Optionality, Storage, creation default)
// It yields the members of AppSettings and its attribute list here, and whatever else
// mirrors the settings (the app model's observable copy, the settings copy between rows)
// expands the same table instead of restating the fields.
//
// Shortcut fields hold glyph text ("⌘⇧V"); colour fields six upper-case hex digits; `Raw`
// fields the text of an enumeration case; Bytes fields encoded lists owned by other code.

#include <QString>

#define OLVU_APP_SETTINGS_FIELDS(X)                                                                \
  /* identity and global shortcuts */                                                              \
  X(id, String, Required, Inline, QStringLiteral("default"))                                       \
  X(pasteShortcut, String, Required, Inline, QStringLiteral("⌘⇧V"))                                \
  X(applicationBrowserShortcut, String, Optional, Inline, QStringLiteral("⌃A"))                    \
  X(stackShortcut, String, Required, Inline, QStringLiteral("⌥D"))                                 \
  X(fullscreenClipboardShortcut, String, Optional, Inline, QStringLiteral("⌥F"))                   \
  X(screenshotShortcut, String, Required, Inline, QStringLiteral("⌥C"))                            \
  X(noteShortcut, String, Optional, Inline, QStringLiteral("⌥N"))                                  \
  X(recentApplicationsShortcut, String, Optional, Inline, QStringLiteral("⌥X"))                    \
  /* QuickPaste panel shortcuts */                                                                 \
  X(quickPasteCopyShortcut, String, Optional, Inline, QStringLiteral("⌘C"))                        \
  X(quickPasteDownloadShortcut, String, Optional, Inline, QStringLiteral("⌘S"))                    \
  X(quickPastePasteFileNameShortcut, String, Optional, Inline, QStringLiteral("⌘N"))               \
  X(quickPastePasteFilePathShortcut, String, Optional, Inline, QStringLiteral("⌘P"))               \
  X(quickPasteCopyFilePathShortcut, String, Optional, Inline, QStringLiteral("⌘I"))                \
  X(quickPasteRevealInFinderShortcut, String, Optional, Inline, QStringLiteral("⌘F"))              \
  X(quickPasteToggleFavoriteShortcut, String, Optional, Inline, QStringLiteral("⌘K"))              \
  X(quickPastePreviewShortcut, String, Optional, Inline, QStringLiteral("Space"))                  \
  X(quickPasteDeleteShortcut, String, Optional, Inline, QStringLiteral("⌘⌫"))                      \
  X(quickPasteShareShortcut, String, Optional, Inline, QStringLiteral("⌘⇧S"))                      \
  X(quickPasteEditShortcut, String, Optional, Inline, QStringLiteral("⌘E"))                        \
  X(quickPasteOCRShortcut, String, Optional, Inline, QStringLiteral("⌘O"))                         \
  /* storage, sync, start-up and search */                                                         \
  X(autoCleanupDays, Integer64, Required, Inline, 90)                                              \
  X(enableiCloudSync, Boolean, Required, Inline, false)                                            \
  X(syncProviderRaw, String, Optional, Inline, QStringLiteral("local"))                            \
  X(storeIOSClipboardContent, Boolean, Optional, Inline, true)                                     \
  X(launchAtLogin, Boolean, Required, Inline, false)                                               \
  X(lockQuickPasteOnSystemRestart, Boolean, Optional, Inline, false)                               \
  X(maxStorageItems, Integer64, Required, Inline, 100)                                             \
  X(enableImageCompression, Boolean, Required, Inline, true)                                       \
  X(maxStorageMB, Integer64, Required, Inline, -1)                                                 \
  X(enableFileContentSearch, Boolean, Required, Inline, true)                                      \
  X(maxIndexedFileSizeMB, Integer64, Required, Inline, 20)                                         \
  X(enableOCRSearch, Boolean, Required, Inline, true)                                              \
  X(maxOCRImageSizeMB, Integer64, Required, Inline, 10)                                            \
  X(maxOCRPDFPageCount, Integer64, Required, Inline, 15)                                           \
  /* QuickPaste panel look, size and remembered state */                                           \
  X(panelOpacity, Integer64, Required, Inline, 1)                                                  \
  X(quickPasteWindowCornerRadius, Integer64, Optional, Inline, 20)                                 \
  X(quickPasteCardTextSize, Integer64, Required, Inline, 14)                                       \
  X(quickPastePreviewTextSize, Double, Optional, Inline, 16.0)                                     \
  X(quickPasteShowsFooterByteCount, Boolean, Optional, Inline, true)                               \
  X(quickPastePositionX, Double, Optional, Inline, std::nullopt)                                   \
  X(quickPastePositionY, Double, Optional, Inline, std::nullopt)                                   \
  X(quickPasteSavedPositionsData, Binary, Optional, Inline, std::nullopt)                          \
  X(quickPasteApplicationsBrowserSavedPositionsData, Binary, Optional, Inline, std::nullopt)       \
  X(recentAppsData, Binary, Optional, Inline, std::nullopt)                                        \
  X(hiddenRecentAppsData, Binary, Optional, Inline, std::nullopt)                                  \
  X(quickPasteLockArmed, Boolean, Optional, Inline, false)                                         \
  X(quickPastePasswordUnlockEnabled, Boolean, Optional, Inline, false)                             \
  X(quickPasteTouchIDUnlockEnabled, Boolean, Optional, Inline, false)                              \
  /* colours, colour mode and search order */                                                      \
  X(quickPastePanelBgColor, String, Required, Inline, QStringLiteral("F1F7FF"))                    \
  X(quickPastePanelTintOpacity, Integer64, Optional, Inline, 1)                                    \
  X(quickPasteColorModeRaw, String, Optional, Inline, QStringLiteral("system"))                    \
  X(quickPasteDarkPanelOpacity, Integer64, Optional, Inline, 1)                                    \
  X(quickPasteDarkPanelBgColor, String, Optional, Inline, QStringLiteral("343638"))                \
  X(quickPasteDarkPanelTintOpacity, Integer64, Optional, Inline, 1)                                \
  X(quickPasteSearchModeOrderRaw, String, Optional, Inline,                                        \
    ::olvu::QuickPasteSearchModes::rawValue(::olvu::QuickPasteSearchModes::defaultOrder()))        \
  X(quickPastePreviewBgColor, String, Optional, Inline, QStringLiteral("F1F7FF"))                  \
  X(quickPasteDarkPreviewBgColor, String, Optional, Inline, QStringLiteral("343638"))              \
  X(quickPasteCardTopBarColor, String, Required, Inline, QStringLiteral("B7BEC3"))                 \
  X(quickPasteDarkCardTopBarColor, String, Optional, Inline, QStringLiteral("000000"))             \
  X(quickPasteCategoryActiveColor, String, Required, Inline, QStringLiteral("0180FF"))             \
  X(quickPasteDarkCategoryActiveColor, String, Optional, Inline, QStringLiteral("000000"))         \
  X(quickPasteCategoryForegroundColor, String, Optional, Inline, QStringLiteral("5E5E5E"))         \
  X(quickPasteDarkCategoryForegroundColor, String, Optional, Inline, QStringLiteral("FFFFFF"))     \
  X(quickPasteCategorySelectedForegroundColor, String, Optional, Inline, QStringLiteral("FFFFFF")) \
  X(quickPasteDarkCategorySelectedForegroundColor, String, Optional, Inline,                       \
    QStringLiteral("FFFFFF"))                                                                      \
  X(quickPasteSearchForegroundColor, String, Optional, Inline, QStringLiteral("2F2A2F"))           \
  X(quickPasteDarkSearchForegroundColor, String, Optional, Inline, QStringLiteral("FFFFFF"))       \
  X(quickPasteCardSelectedTopBarColor, String, Required, Inline, QStringLiteral("0180FF"))         \
  X(quickPasteDarkCardSelectedTopBarColor, String, Optional, Inline, QStringLiteral("000000"))     \
  X(quickPasteToolbarIconColor, String, Optional, Inline, QStringLiteral("7C7B8A"))                \
  X(quickPasteDarkToolbarIconColor, String, Optional, Inline, QStringLiteral("FFFFFF"))            \
  X(quickPasteToolbarIconBackgroundColor, String, Optional, Inline, QStringLiteral("FFFFFF"))      \
  X(quickPasteDarkToolbarIconBackgroundColor, String, Optional, Inline, QStringLiteral("FFFFFF"))  \
  /* applications browser */                                                                       \
  X(quickPasteApplicationsBrowserShowTodayInstalledSection, Boolean, Optional, Inline, true)       \
  X(quickPasteApplicationsBrowserShowAppleApps, Boolean, Optional, Inline, false)                  \
  X(quickPasteApplicationsBrowserShowRunningApps, Boolean, Optional, Inline, false)                \
  /* stack panel */                                                                                \
  X(stackPanelOpacity, Integer64, Required, Inline, 0)                                             \
  X(stackPanelBgColor, String, Required, Inline, QStringLiteral("D5D5D5"))                         \
  /* sound, deletion, masking, floating tools and file-search scope */                             \
  X(enableQuickPasteSound, Boolean, Optional, Inline, true)                                        \
  X(quickPasteSoundVolume, Integer64, Optional, Inline, 2)                                         \
  X(enableDelayedClipboardDeletion, Boolean, Optional, Inline, true)                               \
  X(enableSensitiveContentMasking, Boolean, Optional, Inline, true)                                \
  X(enableMagicFollow, Boolean, Optional, Inline, true)                                            \
  X(magicFollowDurationRaw, String, Optional, Inline, QStringLiteral("10"))                        \
  X(enableSelectedTextCopy, Boolean, Optional, Inline, true)                                       \
  X(fileSearchScopeModeRaw, String, Optional, Inline, QStringLiteral("fullDiskAccess"))            \
  X(fileSearchDirectoryBookmarksData, Binary, Optional, Inline, std::nullopt)                      \
  /* desktop pet */                                                                                \
  X(enableDesktopPet, Boolean, Optional, Inline, true)                                             \
  X(desktopPetReactsToClipboard, Boolean, Optional, Inline, true)                                  \
  X(desktopPetAutoHideAtEdge, Boolean, Optional, Inline, true)                                     \
  X(desktopPetFollowsKeyboard, Boolean, Optional, Inline, true)                                    \
  X(desktopPetClickToPaste, Boolean, Optional, Inline, true)                                       \
  X(desktopPetDoubleClickOpensQuickPaste, Boolean, Optional, Inline, true)                         \
  X(desktopPetScale, Double, Optional, Inline, 4.0)                                                \
  X(desktopPetSavedPlacementsData, Binary, Optional, Inline, std::nullopt)                         \
  X(desktopPetLastScreenID, String, Optional, Inline, std::nullopt)                                \
  X(desktopPetTintColor, String, Optional, Inline, QStringLiteral("08090B"))                       \
  X(desktopPetOpacity, Integer64, Optional, Inline, 90)                                            \
  X(desktopPetEyeExpressionRaw, String, Optional, Inline, QStringLiteral("regular"))               \
  X(desktopPetSuperFansCrownEnabled, Boolean, Optional, Inline, false)                             \
  X(desktopPetEmojiDebugSelection, String, Optional, Inline, std::nullopt)                         \
  X(desktopPetHiddenUntil, Date, Optional, Inline, std::nullopt)
