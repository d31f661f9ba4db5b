/*
 * Describes the settings row as macro data, so that the struct members and the schema come from
 * one set of rows. OLVU_APP_SETTINGS_TABLE calls a row adapter once for each field and hands it
 * the caller's own macro as first argument; OLVU_APP_SETTINGS_FIELDS chooses the adapter that
 * merely forwards the other columns. The value-type macros turn a row's Type word into a C++ type,
 * for an expansion that pastes the word onto their common prefix. No row produces code until a
 * file expands the table, and that file must see the declarations its columns use, such as
 * ::olvu::QuickPasteSearchModes for a default.
 */
#pragma once

// The one table of the settings row's fields, in declaration order:
//   X(A, name, Type, Optionality, Storage, creation default, Mirror, Range, Save)
// `A` is passed through untouched: a derived list (the app model's mirrors, the shared save's
// values, the clamp ranges) expands this table with an adapter of its own and hands its
// caller's row macro along as `A`. OLVU_APP_SETTINGS_FIELDS is the plain form the model
// expands (AppSettings' members and attribute list).
//
// Mirror: how the app model shows the field. `Same` publishes a mirror of the same name, the
//   stored type and the creation default as its initial value; `Custom` fields reach a mirror
//   whose name or type differs (listed once, beside the app model's mirror list, and
//   converted by hand); `NoMirror` fields are not published.
// Range: `(low, high)` where every reader and writer of the value clamps it to that range
//   (clampedSetting in model/app_settings_ranges.h), `()` where nothing is clamped.
// Save: what the shared settings save does with the field. `Input` a control may pass and
//   the save assigns every time, `InputWhenGiven` only when a control passes it, `Saved` is
//   stored from the mirror as it stands, `NotSaved` is left alone.
//
// Shortcut fields hold glyph text ("⌘⇧V"); colour fields six upper-case hex digits; `Raw`
// fields the text of an enumeration case; Bytes fields encoded lists owned by other code.
// Stored names and defaults never change: they are the columns of existing stores.

#include "model/default_shortcuts.h"

#include <QString>

#include <limits>

namespace olvu::AppSettingsLimits {
// The upper end of a range that only has a lower one ("at least 1").
inline constexpr qint64 kNoUpperLimit = std::numeric_limits<qint64>::max();
} // namespace olvu::AppSettingsLimits

// The C++ type a field's value is read and shown as (an optional field always shown with a
// value, a date as possibly none).
#define OLVU_APP_SETTINGS_VALUE_TYPE_String QString
// Bounds written as plain literals such as 1 are int, while kNoUpperLimit is qint64, so a template
// that deduces a single type from both ends of (1, kNoUpperLimit) would see two; converting both
// to this type first avoids that. With that range a value of 0 becomes 1 and 20 stays 20. A row
// with an empty range keeps whatever it holds: maxStorageMB starts at -1, and giving it the range
// (1, kNoUpperLimit) would turn that value into 1.
#define OLVU_APP_SETTINGS_VALUE_TYPE_Integer64 qint64
// Optional Boolean rows are created with true or false, but a row stored before the field existed
// reads as absent, so readers supply a fallback that has to equal the creation default. For
// example, lockQuickPasteOnSystemRestart is created false and SystemRestartLock::apply reads it
// with value_or(false), while enableSensitiveContentMasking is created true and
// resolvedSensitiveContentMaskingEnabled() uses value_or(true). A different fallback would make an
// older store behave unlike a new one. When a default changes in the table, its fallbacks do not
// follow by themselves.
#define OLVU_APP_SETTINGS_VALUE_TYPE_Boolean bool
// Double rows write their numbers with a decimal point, so default and bounds are all of type
// double. desktopPetScale starts at 4.0 within (2.0, 6.0): 7.5 is clamped to 6.0 and 1.0 to 2.0.
// This type cannot express absence, yet quickPastePositionX and quickPastePositionY start as
// std::nullopt; the first is Custom and the second NoMirror, so neither needs a mirror of this
// plain type initialised from its default. A new Double row that may be absent has to follow them,
// or take a number as its default to be published as Same.
#define OLVU_APP_SETTINGS_VALUE_TYPE_Double double
// The one value type here that keeps absence. desktopPetHiddenUntil, the table's only Date row, is
// mirrored as Same and created as std::nullopt, which a bare QDateTime could not be initialised
// from. Binary has no macro of this kind: its six rows are all NoMirror, with an empty range and
// NotSaved, so an expansion that skips such rows never asks for one. A Binary row marked Same
// would need a value type defined here first. The replacement is plain text until used, so the
// expanding file has to include std::optional and QDateTime.
#define OLVU_APP_SETTINGS_VALUE_TYPE_Date std::optional<QDateTime>

// Takes the A column off the front and calls it with the eight columns that remain. With
// OLVU_MODEL_FIELD_MEMBER as A, the panelOpacity row becomes OLVU_MODEL_FIELD_MEMBER(panelOpacity,
// Integer64, Required, Inline, 1, Same, (0, 100), Input). The parentheses around a range keep its
// comma from splitting it, so (0, 100) travels as one argument and the count stays eight. A
// default with a comma between template angle brackets has no such protection and would shift the
// columns after it. Adding a column to the table changes the argument count for each macro that is
// passed as A.
#define OLVU_APP_SETTINGS_PLAIN_ROW(A, ...) A(__VA_ARGS__)
// The names cross over here: the caller's X becomes the table's A, and the table's X is the
// forwarding adapter. Both travel as bare names, because a function-like macro expands only once
// the table body puts an argument list behind it. AppSettings uses this form twice, to declare its
// members and to build its schema, so a row added to the table reaches both without a second edit.
// The caller's macro also receives the Mirror, Range and Save columns and must accept them even if
// it uses none of them.
#define OLVU_APP_SETTINGS_FIELDS(X) OLVU_APP_SETTINGS_TABLE(OLVU_APP_SETTINGS_PLAIN_ROW, X)

// The id row has to stay first, because AppSettings::schema() marks the first attribute as unique.
// Trailing backslashes join the rows into one line, so notes between them need the block form: a
// line comment would swallow every row after it. std::nullopt is a creation default in Optional
// rows only. quickPasteLockArmed is mirrored but NotSaved, since QuickPasteLock stores it through
// its host. The four InputWhenGiven rows are Optional too, so a control that does not pass one
// leaves its stored value alone. The program's own names start with ::olvu, which lets the table
// expand in any namespace.
#define OLVU_APP_SETTINGS_TABLE(X, A)                                                              \
  /* identity and global shortcuts */                                                              \
  X(A, id, String, Required, Inline, QStringLiteral("default"), NoMirror, (), NotSaved)            \
  X(A, pasteShortcut, String, Required, Inline, ::olvu::DefaultShortcut::paste(), Same, (), Input) \
  X(A, applicationBrowserShortcut, String, Optional, Inline,                                       \
    ::olvu::DefaultShortcut::applicationBrowser(), NoMirror, (), NotSaved)                         \
  X(A, stackShortcut, String, Required, Inline, ::olvu::DefaultShortcut::stack(), Same, (), Input) \
  X(A, fullscreenClipboardShortcut, String, Optional, Inline,                                      \
    ::olvu::DefaultShortcut::fullscreenClipboard(), Same, (), NotSaved)                            \
  X(A, screenshotShortcut, String, Required, Inline, ::olvu::DefaultShortcut::screenshot(), Same,  \
    (), NotSaved)                                                                                  \
  X(A, noteShortcut, String, Optional, Inline, ::olvu::DefaultShortcut::note(), Same, (),          \
    NotSaved)                                                                                      \
  X(A, recentApplicationsShortcut, String, Optional, Inline,                                       \
    ::olvu::DefaultShortcut::recentApplications(), Same, (), NotSaved)                             \
  /* QuickPaste panel shortcuts */                                                                 \
  X(A, quickPasteCopyShortcut, String, Optional, Inline,                                           \
    ::olvu::DefaultShortcut::quickPasteCopy(), Same, (), NotSaved)                                 \
  X(A, quickPasteDownloadShortcut, String, Optional, Inline,                                       \
    ::olvu::DefaultShortcut::quickPasteDownload(), Same, (), NotSaved)                             \
  X(A, quickPastePasteFileNameShortcut, String, Optional, Inline,                                  \
    ::olvu::DefaultShortcut::quickPastePasteFileName(), Same, (), NotSaved)                        \
  X(A, quickPastePasteFilePathShortcut, String, Optional, Inline,                                  \
    ::olvu::DefaultShortcut::quickPastePasteFilePath(), Same, (), NotSaved)                        \
  X(A, quickPasteCopyFilePathShortcut, String, Optional, Inline,                                   \
    ::olvu::DefaultShortcut::quickPasteCopyFilePath(), Same, (), NotSaved)                         \
  X(A, quickPasteRevealInFinderShortcut, String, Optional, Inline,                                 \
    ::olvu::DefaultShortcut::quickPasteRevealInFinder(), Same, (), NotSaved)                       \
  X(A, quickPasteToggleFavoriteShortcut, String, Optional, Inline,                                 \
    ::olvu::DefaultShortcut::quickPasteToggleFavorite(), Same, (), NotSaved)                       \
  X(A, quickPastePreviewShortcut, String, Optional, Inline,                                        \
    ::olvu::DefaultShortcut::quickPastePreview(), Same, (), NotSaved)                              \
  X(A, quickPasteDeleteShortcut, String, Optional, Inline,                                         \
    ::olvu::DefaultShortcut::quickPasteDelete(), Same, (), NotSaved)                               \
  X(A, quickPasteShareShortcut, String, Optional, Inline,                                          \
    ::olvu::DefaultShortcut::quickPasteShare(), Same, (), NotSaved)                                \
  X(A, quickPasteEditShortcut, String, Optional, Inline,                                           \
    ::olvu::DefaultShortcut::quickPasteEdit(), Same, (), NotSaved)                                 \
  X(A, quickPasteOCRShortcut, String, Optional, Inline, ::olvu::DefaultShortcut::quickPasteOCR(),  \
    Same, (), NotSaved)                                                                            \
  /* storage, sync, start-up and search */                                                         \
  X(A, autoCleanupDays, Integer64, Required, Inline, 90, Same, (), Input)                          \
  X(A, enableiCloudSync, Boolean, Required, Inline, false, NoMirror, (), NotSaved)                 \
  X(A, syncProviderRaw, String, Optional, Inline, QStringLiteral("local"), Custom, (), Input)      \
  X(A, storeIOSClipboardContent, Boolean, Optional, Inline, true, Custom, (), Input)               \
  X(A, launchAtLogin, Boolean, Required, Inline, false, Same, (), NotSaved)                        \
  X(A, lockQuickPasteOnSystemRestart, Boolean, Optional, Inline, false, Same, (), NotSaved)        \
  X(A, maxStorageItems, Integer64, Required, Inline, 100, NoMirror, (), NotSaved)                  \
  X(A, enableImageCompression, Boolean, Required, Inline, true, Same, (), Input)                   \
  X(A, maxStorageMB, Integer64, Required, Inline, -1, Same, (), Input)                             \
  X(A, enableFileContentSearch, Boolean, Required, Inline, true, Same, (), Input)                  \
  X(A, maxIndexedFileSizeMB, Integer64, Required, Inline, 20, Same,                                \
    (1, ::olvu::AppSettingsLimits::kNoUpperLimit), Input)                                          \
  X(A, enableOCRSearch, Boolean, Required, Inline, true, Same, (), Input)                          \
  X(A, maxOCRImageSizeMB, Integer64, Required, Inline, 10, Same,                                   \
    (1, ::olvu::AppSettingsLimits::kNoUpperLimit), Input)                                          \
  X(A, maxOCRPDFPageCount, Integer64, Required, Inline, 15, Same,                                  \
    (1, ::olvu::AppSettingsLimits::kNoUpperLimit), Input)                                          \
  /* QuickPaste panel look, size and remembered state */                                           \
  X(A, panelOpacity, Integer64, Required, Inline, 1, Same, (0, 100), Input)                        \
  X(A, quickPasteWindowCornerRadius, Integer64, Optional, Inline, 20, Same,                        \
    (::olvu::QuickPasteWindowCornerRadius::kMinimum,                                               \
     ::olvu::QuickPasteWindowCornerRadius::kMaximum),                                              \
    InputWhenGiven)                                                                                \
  X(A, quickPasteCardTextSize, Integer64, Required, Inline, 14, Same, (10, 20), Input)             \
  X(A, quickPastePreviewTextSize, Double, Optional, Inline, 16.0, Same, (12.0, 28.0), NotSaved)    \
  X(A, quickPasteShowsFooterByteCount, Boolean, Optional, Inline, true, NoMirror, (), NotSaved)    \
  X(A, quickPastePositionX, Double, Optional, Inline, std::nullopt, Custom, (), NotSaved)          \
  X(A, quickPastePositionY, Double, Optional, Inline, std::nullopt, NoMirror, (), NotSaved)        \
  X(A, quickPasteSavedPositionsData, Binary, Optional, Inline, std::nullopt, NoMirror, (),         \
    NotSaved)                                                                                      \
  X(A, quickPasteApplicationsBrowserSavedPositionsData, Binary, Optional, Inline, std::nullopt,    \
    NoMirror, (), NotSaved)                                                                        \
  X(A, recentAppsData, Binary, Optional, Inline, std::nullopt, NoMirror, (), NotSaved)             \
  X(A, hiddenRecentAppsData, Binary, Optional, Inline, std::nullopt, NoMirror, (), NotSaved)       \
  X(A, quickPasteLockArmed, Boolean, Optional, Inline, false, Same, (), NotSaved)                  \
  X(A, quickPastePasswordUnlockEnabled, Boolean, Optional, Inline, false, NoMirror, (), NotSaved)  \
  X(A, quickPasteTouchIDUnlockEnabled, Boolean, Optional, Inline, false, NoMirror, (), NotSaved)   \
  /* colours, colour mode and search order */                                                      \
  X(A, quickPastePanelBgColor, String, Required, Inline, QStringLiteral("F1F7FF"), Same, (),       \
    Saved)                                                                                         \
  X(A, quickPastePanelTintOpacity, Integer64, Optional, Inline, 1, Same, (0, 10), InputWhenGiven)  \
  X(A, quickPasteColorModeRaw, String, Optional, Inline, QStringLiteral("system"), Custom, (),     \
    NotSaved)                                                                                      \
  X(A, quickPasteDarkPanelOpacity, Integer64, Optional, Inline, 1, Same, (0, 100), InputWhenGiven) \
  X(A, quickPasteDarkPanelBgColor, String, Optional, Inline, QStringLiteral("343638"), Same, (),   \
    Saved)                                                                                         \
  X(A, quickPasteDarkPanelTintOpacity, Integer64, Optional, Inline, 1, Same, (0, 10),              \
    InputWhenGiven)                                                                                \
  X(A, quickPasteSearchModeOrderRaw, String, Optional, Inline,                                     \
    ::olvu::QuickPasteSearchModes::rawValue(::olvu::QuickPasteSearchModes::defaultOrder()),        \
    Custom, (), NotSaved)                                                                          \
  X(A, quickPastePreviewBgColor, String, Optional, Inline, QStringLiteral("F1F7FF"), Same, (),     \
    Saved)                                                                                         \
  X(A, quickPasteDarkPreviewBgColor, String, Optional, Inline, QStringLiteral("343638"), Same, (), \
    Saved)                                                                                         \
  X(A, quickPasteCardTopBarColor, String, Required, Inline, QStringLiteral("B7BEC3"), Same, (),    \
    Saved)                                                                                         \
  X(A, quickPasteDarkCardTopBarColor, String, Optional, Inline, QStringLiteral("000000"), Same,    \
    (), Saved)                                                                                     \
  X(A, quickPasteCategoryActiveColor, String, Required, Inline, QStringLiteral("0180FF"), Same,    \
    (), Saved)                                                                                     \
  X(A, quickPasteDarkCategoryActiveColor, String, Optional, Inline, QStringLiteral("000000"),      \
    Same, (), Saved)                                                                               \
  X(A, quickPasteCategoryForegroundColor, String, Optional, Inline, QStringLiteral("5E5E5E"),      \
    Same, (), Saved)                                                                               \
  X(A, quickPasteDarkCategoryForegroundColor, String, Optional, Inline, QStringLiteral("FFFFFF"),  \
    Same, (), Saved)                                                                               \
  X(A, quickPasteCategorySelectedForegroundColor, String, Optional, Inline,                        \
    QStringLiteral("FFFFFF"), Same, (), Saved)                                                     \
  X(A, quickPasteDarkCategorySelectedForegroundColor, String, Optional, Inline,                    \
    QStringLiteral("FFFFFF"), Same, (), Saved)                                                     \
  X(A, quickPasteSearchForegroundColor, String, Optional, Inline, QStringLiteral("2F2A2F"), Same,  \
    (), Saved)                                                                                     \
  X(A, quickPasteDarkSearchForegroundColor, String, Optional, Inline, QStringLiteral("FFFFFF"),    \
    Same, (), Saved)                                                                               \
  X(A, quickPasteCardSelectedTopBarColor, String, Required, Inline, QStringLiteral("0180FF"),      \
    Same, (), Saved)                                                                               \
  X(A, quickPasteDarkCardSelectedTopBarColor, String, Optional, Inline, QStringLiteral("000000"),  \
    Same, (), Saved)                                                                               \
  X(A, quickPasteToolbarIconColor, String, Optional, Inline, QStringLiteral("7C7B8A"), Same, (),   \
    Saved)                                                                                         \
  X(A, quickPasteDarkToolbarIconColor, String, Optional, Inline, QStringLiteral("FFFFFF"), Same,   \
    (), Saved)                                                                                     \
  X(A, quickPasteToolbarIconBackgroundColor, String, Optional, Inline, QStringLiteral("FFFFFF"),   \
    Same, (), Saved)                                                                               \
  X(A, quickPasteDarkToolbarIconBackgroundColor, String, Optional, Inline,                         \
    QStringLiteral("FFFFFF"), Same, (), Saved)                                                     \
  /* applications browser */                                                                       \
  X(A, quickPasteApplicationsBrowserShowTodayInstalledSection, Boolean, Optional, Inline, true,    \
    Custom, (), NotSaved)                                                                          \
  X(A, quickPasteApplicationsBrowserShowAppleApps, Boolean, Optional, Inline, false, Custom, (),   \
    NotSaved)                                                                                      \
  X(A, quickPasteApplicationsBrowserShowRunningApps, Boolean, Optional, Inline, false, Custom, (), \
    NotSaved)                                                                                      \
  /* stack panel */                                                                                \
  X(A, stackPanelOpacity, Integer64, Required, Inline, 0, Same, (0, 100), Input)                   \
  X(A, stackPanelBgColor, String, Required, Inline, QStringLiteral("D5D5D5"), Same, (), Saved)     \
  /* sound, deletion, masking, floating tools and file-search scope */                             \
  X(A, enableQuickPasteSound, Boolean, Optional, Inline, true, Same, (), NotSaved)                 \
  X(A, quickPasteSoundVolume, Integer64, Optional, Inline, 2, Same, (0, 100), NotSaved)            \
  X(A, enableDelayedClipboardDeletion, Boolean, Optional, Inline, true, Same, (), NotSaved)        \
  X(A, enableSensitiveContentMasking, Boolean, Optional, Inline, true, Same, (), NotSaved)         \
  X(A, enableMagicFollow, Boolean, Optional, Inline, true, Same, (), NotSaved)                     \
  X(A, magicFollowDurationRaw, String, Optional, Inline, QStringLiteral("10"), Same, (), NotSaved) \
  X(A, enableSelectedTextCopy, Boolean, Optional, Inline, true, Same, (), NotSaved)                \
  X(A, fileSearchScopeModeRaw, String, Optional, Inline, QStringLiteral("fullDiskAccess"), Same,   \
    (), NotSaved)                                                                                  \
  X(A, fileSearchDirectoryBookmarksData, Binary, Optional, Inline, std::nullopt, NoMirror, (),     \
    NotSaved)                                                                                      \
  /* desktop pet */                                                                                \
  X(A, enableDesktopPet, Boolean, Optional, Inline, true, Same, (), NotSaved)                      \
  X(A, desktopPetReactsToClipboard, Boolean, Optional, Inline, true, Same, (), NotSaved)           \
  X(A, desktopPetAutoHideAtEdge, Boolean, Optional, Inline, true, Same, (), NotSaved)              \
  X(A, desktopPetFollowsKeyboard, Boolean, Optional, Inline, true, Same, (), NotSaved)             \
  X(A, desktopPetClickToPaste, Boolean, Optional, Inline, true, Same, (), NotSaved)                \
  X(A, desktopPetDoubleClickOpensQuickPaste, Boolean, Optional, Inline, true, Same, (), NotSaved)  \
  X(A, desktopPetScale, Double, Optional, Inline, 4.0, Same, (2.0, 6.0), NotSaved)                 \
  X(A, desktopPetSavedPlacementsData, Binary, Optional, Inline, std::nullopt, NoMirror, (),        \
    NotSaved)                                                                                      \
  X(A, desktopPetLastScreenID, String, Optional, Inline, std::nullopt, NoMirror, (), NotSaved)     \
  X(A, desktopPetTintColor, String, Optional, Inline, QStringLiteral("08090B"), Same, (),          \
    NotSaved)                                                                                      \
  X(A, desktopPetOpacity, Integer64, Optional, Inline, 90, Same, (0, 100), NotSaved)               \
  X(A, desktopPetEyeExpressionRaw, String, Optional, Inline, QStringLiteral("regular"), Custom,    \
    (), NotSaved)                                                                                  \
  X(A, desktopPetSuperFansCrownEnabled, Boolean, Optional, Inline, false, Same, (), NotSaved)      \
  X(A, desktopPetEmojiDebugSelection, String, Optional, Inline, std::nullopt, Custom, (),          \
    NotSaved)                                                                                      \
  X(A, desktopPetHiddenUntil, Date, Optional, Inline, std::nullopt, Same, (), NotSaved)
