/*
 * Checks the decisions behind the general settings page as plain values, with no widget built. The
 * first group calls free functions that turn a setting or state into a number, a text or a yes or
 * no; those that produce translated text take the lookup as an argument. The second group drives
 * the drag state of the search order editor: a drag begins, hovering moves a gap, and a drop
 * returns the new order or nothing. That state does not keep the order itself, so the caller
 * passes the current one with each call that needs it.
 */
#include "settings/pages/quick_paste_search_order_editor_state.h"
#include "settings/pages/settings_general_rules.h"
#include "settings/pages/settings_paste_destination_section.h"

#include <gtest/gtest.h>

#include <limits>

namespace olvu {
namespace {

// Stands in for the translation lookup and returns its input, so the expected texts are the
// untranslated ones with their values filled in.
const auto kSame = [](const QString& s) { return s; };

TEST(SettingsGeneralRulesTest, SliderPositionsRoundHalfAwayFromZero) {
  // Halves move away from zero on both sides, so 0.5 gives 1 and -0.5 gives -1, with no clamping
  // to 0. NaN has to be caught before the conversion, because casting it to an integer is
  // undefined; it gives 0.
  const std::pair<double, qint64> cases[] = {
      {49.5, 50}, {49.49, 49}, {0.5, 1},   {0, 0},
      {100, 100}, {99.6, 100}, {-0.5, -1}, {std::numeric_limits<double>::quiet_NaN(), 0}};
  for (const auto& [value, want] : cases)
    EXPECT_EQ(roundedSliderSetting(value), want) << value;
  EXPECT_EQ(soundVolumeDisplayText(0), "0%");
  EXPECT_EQ(soundVolumeDisplayText(100), "100%");
}

TEST(SettingsGeneralRulesTest, UpdateStatusAndCheckButtonFollowThePhase) {
  struct Case {
    OlvuAppUpdatePhase phase;
    std::optional<QString> text;
    bool checkEnabled;
  };
  // No text means that there is no status to show. The button is off only while a check or
  // download is running, so a failed check can be tried again.
  const Case cases[] = {
      {OlvuAppUpdatePhase::idle(), std::nullopt, true},
      {OlvuAppUpdatePhase::checking(), "正在检查更新…", false},
      {OlvuAppUpdatePhase::downloading("2.1"), "正在下载 Olvu 2.1…", false},
      {OlvuAppUpdatePhase::readyToInstall("2.1"), "Olvu 2.1 已下载完成", true},
      {OlvuAppUpdatePhase::failed(), "更新检查或下载失败，请稍后重试。", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(updateStatusText(c.phase, kSame), c.text);
    EXPECT_EQ(updateCheckEnabled(c.phase, true), c.checkEnabled);
    EXPECT_FALSE(updateCheckEnabled(c.phase, false));
  }
}

TEST(SettingsGeneralRulesTest, ShortcutRowStatusAndRefusalNotes) {
  // Recording comes before the comparison: the label equals its default here and the row still
  // reads as recording.
  EXPECT_EQ(shortcutRowStatusKey(true, "⌘C", "⌘C"), "录制中");
  EXPECT_EQ(shortcutRowStatusKey(false, "⌘C", "⌘C"), "默认");
  EXPECT_EQ(shortcutRowStatusKey(false, "⌘X", "⌘C"), "已自定义");
  // Turns the field of the shortcut that holds the keys into the title the user knows. Only the
  // HeldByShortcut note uses it; the other reasons name no field.
  const auto titleOf = [](const QString& field) {
    return field == "stackShortcut" ? QStringLiteral("粘贴栏") : field;
  };
  using R = ShortcutRefusalReason;
  EXPECT_EQ(shortcutRefusalNote({R::HeldByShortcut, "stackShortcut"}, titleOf, kSame),
            "已被「粘贴栏」使用");
  EXPECT_EQ(shortcutRefusalNote({R::Reserved, {}}, titleOf, kSame), "该快捷键为系统保留");
  EXPECT_EQ(shortcutRefusalNote({R::DesktopRefused, {}}, titleOf, kSame), "已被其他应用占用");
}

TEST(SettingsGeneralRulesTest, PermissionRequestOnlyForPastingWithoutPermission) {
  using M = PasteDestinationMode;
  EXPECT_TRUE(pasteDestinationShowsPermissionRequest(M::ActiveApplication, false));
  EXPECT_FALSE(pasteDestinationShowsPermissionRequest(M::ActiveApplication, true));
  EXPECT_FALSE(pasteDestinationShowsPermissionRequest(M::Clipboard, false));
}

using Mode = QuickPasteSearchMode;
using Entry = QuickPasteSearchOrderEntry;
const QuickPasteSearchModeOrder kOrder{Mode::Clipboard, Mode::Application, Mode::File};

TEST(QuickPasteSearchOrderEditorStateTest, DragsMoveThePlaceholderAndDropsStoreTheOrder) {
  // Drag clipboard: the gap takes its place; hovering file moves it to the end; dropping
  // there stores application, file, clipboard.
  QuickPasteSearchOrderEditorState s;
  s.beginDrag(Mode::Clipboard);
  EXPECT_EQ(s.entries(kOrder),
            (QList<Entry>{Entry::placeholder(0), Entry::forMode(Mode::Application),
                          Entry::forMode(Mode::File)}));
  s.setCardTargeted(Mode::File, true, kOrder);
  EXPECT_EQ(s.entries(kOrder), (QList<Entry>{Entry::forMode(Mode::Application),
                                             Entry::forMode(Mode::File), Entry::placeholder(2)}));
  // Leaving the card keeps the gap where it is.
  s.setCardTargeted(Mode::File, false, kOrder);
  EXPECT_EQ(s.insertionIndex(), 2);
  // Being over the gap is tracked apart from where the gap is: leaving it clears placeholderIndex.
  s.setPlaceholderTargeted(2, true);
  EXPECT_EQ(s.placeholderIndex(), 2);
  s.setPlaceholderTargeted(2, false);
  EXPECT_EQ(s.placeholderIndex(), std::nullopt);
  EXPECT_EQ(s.dropOnPlaceholder("clipboard", 2, kOrder),
            (QuickPasteSearchModeOrder{Mode::Application, Mode::File, Mode::Clipboard}));
  EXPECT_FALSE(s.isDragging());

  struct Drop {
    const char* text;
    Mode target;
    std::optional<QuickPasteSearchModeOrder> want;
  };
  const Drop drops[] = {
      // File onto clipboard: file, clipboard, application.
      {"file", Mode::Clipboard,
       QuickPasteSearchModeOrder{Mode::File, Mode::Clipboard, Mode::Application}},
      // A text from outside that names a mode reorders alike; any other text does nothing.
      {"application", Mode::Clipboard,
       QuickPasteSearchModeOrder{Mode::Application, Mode::Clipboard, Mode::File}},
      {"File", Mode::Clipboard, std::nullopt},
      {"", Mode::Clipboard, std::nullopt},
  };
  // The dropped text decides which mode moves, not the drag that was begun: every row drags File,
  // yet "application" moves Application. The match is exact, so "File" is refused. The drag ends
  // in either case, which is why each row starts with a fresh state.
  for (const Drop& d : drops) {
    QuickPasteSearchOrderEditorState state;
    state.beginDrag(Mode::File);
    EXPECT_EQ(state.dropOnCard(d.text, d.target, kOrder), d.want) << d.text;
    EXPECT_FALSE(state.isDragging()) << d.text;
  }
  // Dropping on the gap at the old place stores the same order again.
  QuickPasteSearchOrderEditorState same;
  // Application sits at index 1 and its gap opens there, so dropping at 1 puts it back between the
  // other two.
  same.beginDrag(Mode::Application);
  EXPECT_EQ(same.dropOnPlaceholder("application", 1, kOrder), kOrder);
}

TEST(QuickPasteSearchOrderEditorStateTest, HoverWithoutADragAndTheDraggedCardChangeNothing) {
  QuickPasteSearchOrderEditorState s;
  s.setCardTargeted(Mode::File, true, kOrder);
  s.setPlaceholderTargeted(0, true);
  EXPECT_EQ(s.dropTarget(), std::nullopt);
  EXPECT_EQ(s.placeholderIndex(), std::nullopt);
  s.beginDrag(Mode::File);
  // A card cannot be the target of its own drag, so the gap stays where it opened.
  s.setCardTargeted(Mode::File, true, kOrder);
  EXPECT_EQ(s.dropTarget(), std::nullopt);
  s.reset();
  EXPECT_EQ(s.entries(kOrder).size(), 3);
}

} // namespace
} // namespace olvu
