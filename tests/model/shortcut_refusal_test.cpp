#include "model/shortcut_refusal.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

TEST(ShortcutRefusalTest, SaysWhyALabelIsRefused) {
  const ShortcutHolders holders{{{"pasteShortcut", "⌘⇧V"},
                                 {"stackShortcut", "⌃⌥D"},
                                 {"noteShortcut", ""},
                                 {"quickPasteCopyShortcut", "⌘C"},
                                 {"quickPastePreviewShortcut", "Space"}},
                                {{"⌘H", false}, {"⌘⇧L", true}},
                                {"pasteShortcut", "stackShortcut", "noteShortcut"}};
  using R = ShortcutRefusalReason;
  struct Case {
    const char* field;
    const char* label;
    bool modifier, global;
    ShortcutChangeResult want;
  };
  const Case cases[] = {
      {"pasteShortcut", "⌃⌥V", true, true, std::nullopt},
      // Its own label again is stored again.
      {"pasteShortcut", "⌘⇧V", true, true, std::nullopt},
      {"pasteShortcut", "⌃⌥D", true, true, ShortcutRefusal{R::HeldByShortcut, "stackShortcut"}},
      // Global and panel shortcuts are compared as the chords the desktop receives: ⌘ is
      // Super on the desktop and Ctrl in Olvu's windows, ⌃ the other way round.
      {"pasteShortcut", "⌃C", true, true,
       ShortcutRefusal{R::HeldByShortcut, "quickPasteCopyShortcut"}},
      {"pasteShortcut", "⌘C", true, true, std::nullopt},
      {"quickPasteCopyShortcut", "⌃⇧V", true, false,
       ShortcutRefusal{R::HeldByShortcut, "pasteShortcut"}},
      {"quickPasteCopyShortcut", "⌘⇧V", true, false, std::nullopt},
      {"quickPasteDownloadShortcut", "⌘⌥D", true, false,
       ShortcutRefusal{R::HeldByShortcut, "stackShortcut"}},
      {"quickPasteCopyShortcut", "Space", true, false,
       ShortcutRefusal{R::HeldByShortcut, "quickPastePreviewShortcut"}},
      {"noteShortcut", "⌃H", true, true, ShortcutRefusal{R::Reserved, {}}},
      {"quickPasteCopyShortcut", "⌃⇧L", true, false, ShortcutRefusal{R::Reserved, {}}},
      {"quickPasteCopyShortcut", "⌘H", true, false, ShortcutRefusal{R::Reserved, {}}},
      // An empty holder holds nothing.
      {"stackShortcut", "", true, true, std::nullopt},
      {"noteShortcut", "⇧K", false, true, ShortcutRefusal{R::NoModifier, {}}},
      // A panel key needs no modifier.
      {"quickPasteCopyShortcut", "⌫", false, false, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shortcutRefusal(c.field, QString::fromUtf8(c.label), c.modifier, c.global, holders),
              c.want)
        << c.field << " " << c.label;
  }
}

} // namespace
} // namespace olvu
