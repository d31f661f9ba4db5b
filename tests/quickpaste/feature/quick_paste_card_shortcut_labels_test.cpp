// The card commands' shortcut labels: each setting reaches its own row of the card menu and
// its own key of the panel's key map, and an empty label leaves the key map's default.
#include "quickpaste/feature/quick_paste_card_shortcut_labels.h"

#include "lifecycle/settings_mirrors.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

// Adds nothing to the base, so a new instance holds the settings' initial values.
struct Mirrors final : SettingsMirrors {};

using Menu = QuickPasteCardMenuShortcuts;
using Keys = QuickPasteKeyMapState::Shortcuts;

// Pointers to members let one loop follow a setting through both conversions, first into the
// menu's labels and then into the key map. A new card command needs a row here to be covered.
struct Row {
  const char* name;
  Published<QString> SettingsMirrors::*setting;
  QString Menu::*menu;
  QString Keys::*key; // none: the key map has no key for it
};

// The menu and the key map name some commands differently, such as revealInFolder and reveal, or
// recognizeText and ocr, so the pairs are spelled out. Preview has a menu label but no key, hence
// the null pointer, which has to be tested before use.
const Row kRows[] = {
    {"copy", &SettingsMirrors::quickPasteCopyShortcut, &Menu::copy, &Keys::copy},
    {"edit", &SettingsMirrors::quickPasteEditShortcut, &Menu::edit, &Keys::edit},
    {"download", &SettingsMirrors::quickPasteDownloadShortcut, &Menu::download, &Keys::download},
    {"paste file name", &SettingsMirrors::quickPastePasteFileNameShortcut, &Menu::pasteFileName,
     &Keys::pasteFileName},
    {"paste path", &SettingsMirrors::quickPastePasteFilePathShortcut, &Menu::pastePath,
     &Keys::pasteFilePath},
    {"copy path", &SettingsMirrors::quickPasteCopyFilePathShortcut, &Menu::copyPath,
     &Keys::copyFilePath},
    {"reveal", &SettingsMirrors::quickPasteRevealInFinderShortcut, &Menu::revealInFolder,
     &Keys::reveal},
    {"recognise text", &SettingsMirrors::quickPasteOCRShortcut, &Menu::recognizeText, &Keys::ocr},
    {"preview", &SettingsMirrors::quickPastePreviewShortcut, &Menu::preview, nullptr},
    {"favourite", &SettingsMirrors::quickPasteToggleFavoriteShortcut, &Menu::toggleFavorite,
     &Keys::toggleFavorite},
    {"share", &SettingsMirrors::quickPasteShareShortcut, &Menu::share, &Keys::share},
    {"delete", &SettingsMirrors::quickPasteDeleteShortcut, &Menu::remove, &Keys::remove},
};

TEST(QuickPasteCardShortcutLabelsTest, EachSettingReachesItsOwnMenuRowAndKeyAlone) {
  // The label must differ from the key map's own defaults: the check on the other keys only asks
  // that they are not equal to it.
  const QString set = QStringLiteral("⌃⌥9");
  for (const Row& row : kRows) {
    // New settings for each row. Otherwise the label given to "copy" would still be there when
    // "edit" is tested, and the check on the other keys would fail.
    Mirrors settings;
    // Taken before the setting changes, as the reference for the rows that must stay put.
    const Menu defaultsMenu = quickPasteCardShortcutLabels(settings);
    (settings.*row.setting).set(set);
    const Menu menu = quickPasteCardShortcutLabels(settings);
    const Keys keys = quickPasteKeyMapShortcuts(menu);
    EXPECT_EQ(menu.*row.menu, set) << row.name;
    if (row.key) {
      EXPECT_EQ(keys.*row.key, set) << row.name;
    }
    // No other row or key moved.
    for (const Row& other : kRows) {
      // The menu member identifies the row. For "copy" this leaves eleven other labels to compare
      // and ten other keys, because preview has none.
      if (other.menu == row.menu) continue;
      EXPECT_EQ(menu.*other.menu, defaultsMenu.*other.menu) << row.name << " moved " << other.name;
      if (other.key) {
        // Compared with the new label and not with a default, so this catches a label that leaks
        // into a second key but not other changes to that key.
        EXPECT_NE(keys.*other.key, set) << row.name << " moved " << other.name;
      }
    }
  }
}

TEST(QuickPasteCardShortcutLabelsTest, AnEmptyLabelKeepsTheKeyMapsDefault) {
  Mirrors settings;
  for (const Row& row : kRows)
    (settings.*row.setting).set(QString());
  const Menu menu = quickPasteCardShortcutLabels(settings);
  const Keys keys = quickPasteKeyMapShortcuts(menu);
  const Keys defaults;
  for (const Row& row : kRows) {
    // The menu shows the empty label as it is; the fallback happens only in the step to the key
    // map, where an empty text must not erase the built-in key.
    EXPECT_TRUE((menu.*row.menu).isEmpty()) << row.name;
    if (row.key) {
      EXPECT_EQ(keys.*row.key, defaults.*row.key) << row.name;
    }
  }
}

} // namespace
} // namespace olvu
