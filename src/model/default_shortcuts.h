#pragma once

#include <QString>

// The default label of every shortcut, written once: the settings defaults, the fall-backs of
// the load, the save and the setters, the registration's repairs and both restores read them.
namespace olvu::DefaultShortcut {

// Global shortcuts. On a Linux desktop Alt + letter opens the menus of nearly every
// application (Alt+F the File menu, Alt+D a browser's address bar), and a desktop-wide grab
// would take those keys from all of them, so the defaults that would be ⌥ + letter are
// Ctrl+Alt+letter. ⌘ is the Super key for global shortcuts.
inline QString paste() {
  return QStringLiteral("⌘⇧V");
}
inline QString fullscreenClipboard() {
  return QStringLiteral("⌃⌥F");
}
inline QString stack() {
  return QStringLiteral("⌃⌥D");
}
inline QString screenshot() {
  return QStringLiteral("⌃⌥C");
}
inline QString note() {
  return QStringLiteral("⌃⌥N");
}
inline QString recentApplications() {
  return QStringLiteral("⌃⌥X");
}
// Stored with the defaults; nothing registers it.
inline QString applicationBrowser() {
  return QStringLiteral("⌃A");
}

// Fixed keys that are no setting: the global lock and the panel's pin key.
inline QString quickPasteLock() {
  return QStringLiteral("⌘⇧L");
}
inline QString pin() {
  return QStringLiteral("⌘H");
}

// Shortcuts inside the QuickPaste panel.
inline QString quickPasteCopy() {
  return QStringLiteral("⌘C");
}
inline QString quickPasteDownload() {
  return QStringLiteral("⌘S");
}
inline QString quickPastePasteFileName() {
  return QStringLiteral("⌘N");
}
inline QString quickPastePasteFilePath() {
  return QStringLiteral("⌘P");
}
inline QString quickPasteCopyFilePath() {
  return QStringLiteral("⌘I");
}
inline QString quickPasteRevealInFinder() {
  return QStringLiteral("⌘F");
}
inline QString quickPasteToggleFavorite() {
  return QStringLiteral("⌘K");
}
inline QString quickPastePreview() {
  return QStringLiteral("Space");
}
inline QString quickPasteDelete() {
  return QStringLiteral("⌘⌫");
}
inline QString quickPasteShare() {
  return QStringLiteral("⌘⇧S");
}
inline QString quickPasteEdit() {
  return QStringLiteral("⌘E");
}
inline QString quickPasteOCR() {
  return QStringLiteral("⌘O");
}

} // namespace olvu::DefaultShortcut
