/*
 * Carries the user's shortcut texts from the settings to the card menu's labels, and from those
 * labels to the panel's key map. Going through the labels keeps the menu and the keys in step.
 */
#include "quickpaste/feature/quick_paste_card_shortcut_labels.h"

#include "lifecycle/settings_mirrors.h"

namespace olvu {

// Copies the texts as they are; an empty one stays empty here and is dealt with by the reader.
QuickPasteCardMenuShortcuts quickPasteCardShortcutLabels(const SettingsMirrors& settings) {
  QuickPasteCardMenuShortcuts labels;
  labels.copy = settings.quickPasteCopyShortcut();
  labels.edit = settings.quickPasteEditShortcut();
  labels.download = settings.quickPasteDownloadShortcut();
  labels.pasteFileName = settings.quickPastePasteFileNameShortcut();
  labels.pastePath = settings.quickPastePasteFilePathShortcut();
  labels.copyPath = settings.quickPasteCopyFilePathShortcut();
  labels.revealInFolder = settings.quickPasteRevealInFinderShortcut();
  labels.recognizeText = settings.quickPasteOCRShortcut();
  labels.preview = settings.quickPastePreviewShortcut();
  labels.toggleFavorite = settings.quickPasteToggleFavoriteShortcut();
  labels.share = settings.quickPasteShareShortcut();
  labels.remove = settings.quickPasteDeleteShortcut();
  return labels;
}

QuickPasteKeyMapState::Shortcuts
quickPasteKeyMapShortcuts(const QuickPasteCardMenuShortcuts& labels) {
  QuickPasteKeyMapState::Shortcuts keys;
  const auto take = [](QString& key, const QString& label) {
    // A key map starts with its own defaults, so skipping an empty label leaves that default in
    // place instead of unbinding the command. The preview label is not carried over.
    if (!label.isEmpty()) key = label;
  };
  take(keys.copy, labels.copy);
  take(keys.download, labels.download);
  take(keys.toggleFavorite, labels.toggleFavorite);
  take(keys.pasteFileName, labels.pasteFileName);
  take(keys.pasteFilePath, labels.pastePath);
  take(keys.copyFilePath, labels.copyPath);
  take(keys.reveal, labels.revealInFolder);
  take(keys.edit, labels.edit);
  take(keys.ocr, labels.recognizeText);
  take(keys.share, labels.share);
  take(keys.remove, labels.remove);
  return keys;
}

} // namespace olvu
