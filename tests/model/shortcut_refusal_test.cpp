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
                                {"⌘H", "⌘⇧L"}};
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
      // Global and panel shortcuts share one set of labels, the preview key included.
      {"pasteShortcut", "⌘C", true, true,
       ShortcutRefusal{R::HeldByShortcut, "quickPasteCopyShortcut"}},
      {"quickPasteCopyShortcut", "⌘⇧V", true, false,
       ShortcutRefusal{R::HeldByShortcut, "pasteShortcut"}},
      {"quickPasteCopyShortcut", "Space", true, false,
       ShortcutRefusal{R::HeldByShortcut, "quickPastePreviewShortcut"}},
      {"noteShortcut", "⌘H", true, true, ShortcutRefusal{R::Reserved, {}}},
      {"quickPasteCopyShortcut", "⌘⇧L", true, false, ShortcutRefusal{R::Reserved, {}}},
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
