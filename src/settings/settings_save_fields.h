#pragma once

// The values of the shared settings save, written down once.
//
// OLVU_SETTINGS_SAVE_FIELDS lists, in the order they are written into the settings row, the
// forty mirrored values the save stores together: X(name, Type, Row) for a row field of the
// same name, X(name, Type, Computed) for the sync provider, which the row stores through its
// own setter. The mirror's value types are used (an optional row field always receives a
// value).
//
// OLVU_SETTINGS_SAVE_INPUTS lists the values a settings control may pass to the save; every
// value it does not pass is taken from the mirror as it stands.

#define OLVU_SETTINGS_SAVE_FIELDS(X)                                                               \
  X(pasteShortcut, QString, Row)                                                                   \
  X(stackShortcut, QString, Row)                                                                   \
  X(autoCleanupDays, qint64, Row)                                                                  \
  X(syncProvider, SyncProvider, Computed)                                                          \
  X(enableImageCompression, bool, Row)                                                             \
  X(maxStorageMB, qint64, Row)                                                                     \
  X(enableFileContentSearch, bool, Row)                                                            \
  X(maxIndexedFileSizeMB, qint64, Row)                                                             \
  X(enableOCRSearch, bool, Row)                                                                    \
  X(maxOCRImageSizeMB, qint64, Row)                                                                \
  X(maxOCRPDFPageCount, qint64, Row)                                                               \
  X(panelOpacity, qint64, Row)                                                                     \
  X(quickPasteWindowCornerRadius, qint64, Row)                                                     \
  X(quickPasteCardTextSize, qint64, Row)                                                           \
  X(quickPastePanelBgColor, QString, Row)                                                          \
  X(quickPastePanelTintOpacity, qint64, Row)                                                       \
  X(quickPasteDarkPanelOpacity, qint64, Row)                                                       \
  X(quickPasteDarkPanelBgColor, QString, Row)                                                      \
  X(quickPasteDarkPanelTintOpacity, qint64, Row)                                                   \
  X(quickPastePreviewBgColor, QString, Row)                                                        \
  X(quickPasteDarkPreviewBgColor, QString, Row)                                                    \
  X(quickPasteCardTopBarColor, QString, Row)                                                       \
  X(quickPasteDarkCardTopBarColor, QString, Row)                                                   \
  X(quickPasteCategoryActiveColor, QString, Row)                                                   \
  X(quickPasteDarkCategoryActiveColor, QString, Row)                                               \
  X(quickPasteCategoryForegroundColor, QString, Row)                                               \
  X(quickPasteDarkCategoryForegroundColor, QString, Row)                                           \
  X(quickPasteCategorySelectedForegroundColor, QString, Row)                                       \
  X(quickPasteDarkCategorySelectedForegroundColor, QString, Row)                                   \
  X(quickPasteSearchForegroundColor, QString, Row)                                                 \
  X(quickPasteDarkSearchForegroundColor, QString, Row)                                             \
  X(quickPasteCardSelectedTopBarColor, QString, Row)                                               \
  X(quickPasteDarkCardSelectedTopBarColor, QString, Row)                                           \
  X(quickPasteToolbarIconColor, QString, Row)                                                      \
  X(quickPasteToolbarIconBackgroundColor, QString, Row)                                            \
  X(quickPasteDarkToolbarIconColor, QString, Row)                                                  \
  X(quickPasteDarkToolbarIconBackgroundColor, QString, Row)                                        \
  X(stackPanelOpacity, qint64, Row)                                                                \
  X(stackPanelBgColor, QString, Row)                                                               \
  X(storeIOSClipboardContent, bool, Row)

#define OLVU_SETTINGS_SAVE_INPUTS(X)                                                               \
  X(pasteShortcut, QString)                                                                        \
  X(stackShortcut, QString)                                                                        \
  X(autoCleanupDays, qint64)                                                                       \
  X(syncProvider, SyncProvider)                                                                    \
  X(storeIOSClipboardContent, bool)                                                                \
  X(enableImageCompression, bool)                                                                  \
  X(maxStorageMB, qint64)                                                                          \
  X(enableFileContentSearch, bool)                                                                 \
  X(maxIndexedFileSizeMB, qint64)                                                                  \
  X(enableOCRSearch, bool)                                                                         \
  X(maxOCRImageSizeMB, qint64)                                                                     \
  X(maxOCRPDFPageCount, qint64)                                                                    \
  X(panelOpacity, qint64)                                                                          \
  X(quickPasteWindowCornerRadius, qint64)                                                          \
  X(quickPasteCardTextSize, qint64)                                                                \
  X(quickPasteDarkPanelOpacity, qint64)                                                            \
  X(quickPastePanelTintOpacity, qint64)                                                            \
  X(quickPasteDarkPanelTintOpacity, qint64)                                                        \
  X(stackPanelOpacity, qint64)
