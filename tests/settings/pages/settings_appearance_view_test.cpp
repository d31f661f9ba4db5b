// The appearance and laboratory pages over published values: the edited scheme follows the
// colour mode, each control writes only its scheme's value, and a tool switch without the
// posting permission stays off and opens the guide.
#include "foundation/app_localization.h"
#include "foundation/preferences.h"
#include "settings/pages/color_picker_focus_repair.h"
#include "settings/pages/settings_appearance_localization.h"
#include "settings/pages/settings_appearance_view.h"
#include "settings/pages/settings_laboratory_view.h"
#include "settings/pages/settings_switch.h"
#include "settings/shell/hex_color_row.h"
#include "settings/shell/settings_dropdown.h"
#include "settings/shell/settings_slider.h"

#include <QAccessible>
#include <QApplication>
#include <QColorDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace olvu {
namespace {

// Holds the values behind the page and hands out an environment whose callbacks point back into
// this object. It must therefore outlive the view, which is why tests declare it first.
struct FakeAppearance {
  Published<QuickPasteColorMode> mode{QuickPasteColorMode::Dark};
  // Works as a change signal more than as data: each write appends an entry, so the published
  // value differs even if the same colour is stored again.
  Published<QStringList> colours{{}};
  // Holds just the colours that were written; a missing key is read as the default of its scheme.
  QHash<QString, QString> hex; // "dark/0" -> text
  // Indexed by the dark flag: 0 is the light scheme and 1 the dark one. The same holds for tint.
  qint64 opacity[2]{1, 1};
  qint64 tint[2]{1, 1};
  Published<qint64> radius{20};
  Published<qint64> textSize{14};
  bool forced = false;
  int previews = 0;

  static QString key(QuickPasteManualColorControl c, bool dark) {
    return QStringLiteral("%1/%2").arg(dark ? "dark" : "light").arg(int(c));
  }
  SettingsAppearanceEnvironment env() {
    // The tests compare Chinese titles, so both the saved preference and the environment's
    // language are set to Chinese.
    AppLocalization::saveInterfaceLanguagePreference(AppInterfaceLanguage::Chinese,
                                                     Preferences::standard());
    SettingsAppearanceEnvironment e;
    e.language = [] { return AppInterfaceLanguage::Chinese; };
    e.colorMode = {
        [this] { return mode(); }, [this](const QuickPasteColorMode& m) { mode.set(m); }, {&mode}};
    // The system prefers light while the mode starts as dark, so a page that shows the dark scheme
    // took it from the mode.
    e.systemPrefersDark = [] { return false; };
    e.colorHex = [this](QuickPasteManualColorControl c, bool dark) {
      return hex.value(key(c, dark), QuickPasteManualColors::defaultHex(c, dark));
    };
    e.setColorHex = [this](QuickPasteManualColorControl c, bool dark, const QString& text) {
      // Text that is no colour is refused before anything is stored or published. Accepted text is
      // stored in its normalized form: "#a1b2c3" becomes "A1B2C3".
      const auto h = QuickPasteManualColors::normalizedHex(text);
      if (!h) return false;
      hex[key(c, dark)] = *h;
      colours.set(QStringList(colours()) << key(c, dark));
      return true;
    };
    e.panelOpacity = [this](bool dark) { return opacity[dark]; };
    e.setPanelOpacity = [this](bool dark, qint64 v) {
      opacity[dark] = v;
      colours.set(QStringList(colours()) << "opacity");
    };
    e.tintOpacity = [this](bool dark) { return tint[dark]; };
    e.setTintOpacity = [this](bool dark, qint64 v) {
      tint[dark] = v;
      colours.set(QStringList(colours()) << "tint");
    };
    e.cornerRadius = {
        [this] { return radius(); }, [this](const qint64& v) { radius.set(v); }, {&radius}};
    e.cardTextSize = {
        [this] { return textSize(); }, [this](const qint64& v) { textSize.set(v); }, {&textSize}};
    // One published value announces changes of colours, panel opacity and tint together, as the
    // setters above append to it.
    e.appearanceChanged = {&colours};
    e.showPreview = [this] { ++previews; };
    e.setForcesActiveAppearance = [this](bool on) { forced = on; };
    return e;
  }
};

// Searches the whole tree below root by object name and type; the result is null when no child has
// both.
template <class W> W* named(QWidget& root, const char* name) {
  return root.findChild<W*>(QString::fromLatin1(name));
}

TEST(SettingsAppearanceViewTest, EditsTheSchemeOfTheColourModeAndWritesOnlyIt) {
  FakeAppearance m;
  // The dark values differ from the light ones, which stay at 1, so writes to the wrong scheme
  // show up. These are stored numbers, not percentages: the tint 12 is shown as 100%.
  m.opacity[1] = 70;
  m.tint[1] = 12;
  SettingsAppearanceView view(m.env());
  view.show();
  EXPECT_TRUE(view.editsDarkScheme());
  EXPECT_EQ(named<SettingsDropdown>(view, "color-mode")->resolvedSelectedTitle(), "深色模式");
  // Assistive technology finds the colour-mode dropdown by its label, its choice as the value.
  QAccessibleInterface* mode =
      QAccessible::queryAccessibleInterface(named<SettingsDropdown>(view, "color-mode"));
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(mode->text(QAccessible::Name), "配色方式");
  EXPECT_EQ(mode->text(QAccessible::Value), "深色模式");
  EXPECT_EQ(named<SettingsDropdown>(view, "edited-scheme")->resolvedSelectedTitle(), "深色皮肤");
  EXPECT_EQ(named<SettingsDropdown>(view, "panel-transparency")->resolvedSelectedTitle(), "全透明");
  EXPECT_EQ(named<SettingsDropdown>(view, "tint-opacity")->resolvedSelectedTitle(), "100%");
  // Nothing has been written to the map yet, so this is the default of the dark scheme, shown
  // without a leading #.
  EXPECT_EQ(named<HexColorRow>(view, "color-row-0")->field()->text(), "343638");

  // Selects by position in the list. The first choice stores 0 in the dark slot, and the light
  // slot must keep its 1.
  named<SettingsDropdown>(view, "panel-transparency")->select(0);
  EXPECT_EQ(m.opacity[1], 0);
  EXPECT_EQ(m.opacity[0], 1);
  named<SettingsDropdown>(view, "tint-opacity")->select(0);
  EXPECT_EQ(m.tint[1], 0);
  EXPECT_TRUE(m.forced);

  // A typed colour of the dark scheme; a text that is no colour stores nothing.
  QLineEdit* field = named<HexColorRow>(view, "color-row-4")->field();
  field->clear();
  // Typing goes key by key, so the field passes through unfinished texts on the way; the check
  // looks at the final value.
  QTest::keyClicks(field, "#a1b2c3");
  EXPECT_EQ(m.hex.value(FakeAppearance::key(QuickPasteManualColorControl::CategoryActive, true)),
            "A1B2C3");
  // Taken before the field is cleared, so the comparison covers the emptied field, each partial
  // text and the whole map, not just this row's key.
  const auto before = m.hex;
  field->clear();
  QTest::keyClicks(field, "#GGG");
  EXPECT_EQ(m.hex, before);

  // Restore: the dark colours, opacity and tint go back; the light ones stay.
  m.hex[FakeAppearance::key(QuickPasteManualColorControl::PanelBackground, false)] = "111111";
  // The map is read below without a fallback, so finding 000000 means the default was written back
  // as a value and the key was not simply dropped.
  view.restoreEditedSchemeDefaults();
  EXPECT_EQ(m.hex.value(FakeAppearance::key(QuickPasteManualColorControl::CategoryActive, true)),
            "000000");
  EXPECT_EQ(m.hex.value(FakeAppearance::key(QuickPasteManualColorControl::PanelBackground, false)),
            "111111");
  EXPECT_EQ(m.opacity[1], 1);
  EXPECT_EQ(m.tint[1], 1);

  // Picking the light mode edits the light scheme.
  named<SettingsDropdown>(view, "color-mode")->select(1);
  EXPECT_EQ(m.mode(), QuickPasteColorMode::Light);
  // Gives the page a pass of the event loop to follow the published mode before it is asked for
  // its scheme.
  QCoreApplication::processEvents();
  EXPECT_FALSE(view.editsDarkScheme());

  auto* slider = named<SettingsSlider>(view, "corner-radius");
  // The radius is a whole number, so the dragged 33.5 is stored as 34.
  slider->dragTo(33.5);
  EXPECT_EQ(m.radius(), 34);
  // Set from outside the page. At 10 the button for smaller text must be disabled, and one step up
  // gives 11.
  m.textSize.set(10);
  EXPECT_FALSE(named<QPushButton>(view, "card-text-smaller")->isEnabled());
  named<QPushButton>(view, "card-text-larger")->click();
  EXPECT_EQ(m.textSize(), 11);

  named<QPushButton>(view, "appearance-preview")->click();
  EXPECT_EQ(m.previews, 1);
  // Hiding the page must release the forced active appearance that it held while shown.
  view.hide();
  EXPECT_FALSE(m.forced);
}

TEST(SettingsAppearanceViewTest, TheColourDialogRaisesThePreviewOncePerSessionAndTheWindowAfter) {
  FakeAppearance m;
  int raises = 0;
  int reveals = 0;
  SettingsAppearanceEnvironment env = m.env();
  env.focusPreview = [&] { ++raises; };
  env.revealSettingsWindow = [&] { ++reveals; };
  SettingsAppearanceView view(std::move(env));
  view.show();
  // Waits for twice the repair delay, so a repair that was wrongly scheduled would have fired by
  // then. The checks that nothing happened depend on this.
  const auto settled = [] { QTest::qWait(2 * ColorPickerFocusRepair::kDelay.count()); };
  auto* row = named<HexColorRow>(view, "color-row-1");
  // A colour typed while the dialog is closed repairs nothing.
  row->field()->clear();
  QTest::keyClicks(row->field(), "123456");
  settled();
  EXPECT_EQ(raises, 0);

  row->openPicker();
  QColorDialog* dialog = nullptr;
  // The dialog is a window of its own, so it is looked up among the top-level widgets and not by
  // name below the view.
  for (QWidget* window : QApplication::topLevelWidgets())
    if (auto* found = qobject_cast<QColorDialog*>(window)) dialog = found;
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), "颜色");
  EXPECT_TRUE(m.forced);
  // Opening the dialog is enough to raise the preview once; no colour has been picked yet.
  EXPECT_TRUE(QTest::qWaitFor([&] { return raises == 1; }, 2000));
  // Colours picked in the same session raise nothing more; the preview button allows one more.
  dialog->setCurrentColor(Qt::red);
  dialog->setCurrentColor(Qt::blue);
  settled();
  EXPECT_EQ(raises, 1);
  named<QPushButton>(view, "appearance-preview")->click();
  EXPECT_TRUE(QTest::qWaitFor([&] { return raises == 2; }, 2000));

  // Closing brings the settings window back; the next session repairs again.
  dialog->reject();
  // Checked without waiting, so the settings window has to be revealed as part of closing the
  // dialog.
  EXPECT_EQ(reveals, 1);
  row->openPicker();
  EXPECT_TRUE(QTest::qWaitFor([&] { return raises == 3; }, 2000));
  // Leaving the page while a repair is pending drops it.
  dialog->reject();
  row->openPicker();
  view.hide();
  settled();
  EXPECT_EQ(raises, 3);
  dialog->reject();
  // The dialog was dismissed three times but the count is two: the last time came after the page
  // was hidden, when there is no page to bring back.
  EXPECT_EQ(reveals, 2);
}

// A request starts a delay, and visibility is looked at when the delay ends. A repair that comes
// due while the dialog is hidden raises nothing and still uses up the session, so a later request
// has no effect until reset starts a new one.
TEST(ColorPickerFocusRepairTest, ARepairDueWithoutTheDialogWaitsForTheReset) {
  bool visible = true;
  int raises = 0;
  // Both callbacks read the test's variables by reference, so the dialog can be hidden and shown
  // between requests.
  ColorPickerFocusRepair repair([&] { return visible; }, [&] { ++raises; });
  repair.request();
  EXPECT_TRUE(repair.isPending());
  visible = false;
  QTest::qWait(2 * ColorPickerFocusRepair::kDelay.count());
  // The dialog is visible again before the second request, so visibility cannot be what holds that
  // request back.
  visible = true;
  repair.request();
  QTest::qWait(2 * ColorPickerFocusRepair::kDelay.count());
  EXPECT_EQ(raises, 0);
  repair.reset();
  repair.request();
  EXPECT_TRUE(QTest::qWaitFor([&] { return raises == 1; }, 2000));
  EXPECT_TRUE(repair.hasRepaired());
}

TEST(SettingsAppearanceViewTest, BuiltInTranslationsOnlyForTheirThreeLabels) {
  using L = AppInterfaceLanguage;
  // When following the system, the languages are tried in order: pt-BR has no translation, so
  // zh-TW supplies the text. With pt-BR alone the result is English.
  const QStringList taiwan{"pt-BR", "zh-TW"};
  EXPECT_EQ(SettingsAppearanceLocalizationFallback::string("染色强度", L::FollowSystem, taiwan),
            "染色強度");
  EXPECT_EQ(SettingsAppearanceLocalizationFallback::string("染色强度", L::FollowSystem, {"pt-BR"}),
            "Tint Intensity");
  // A language chosen explicitly needs no system list, so an empty one will do.
  EXPECT_EQ(SettingsAppearanceLocalizationFallback::string("配色方式", L::German, {}), "Farbmodus");
  EXPECT_EQ(SettingsAppearanceLocalizationFallback::string("配色方式", L::French, {}),
            "Mode couleur");
  // A label without a built-in translation gives nullopt, not the label itself, so the caller can
  // tell that there was no translation.
  EXPECT_EQ(SettingsAppearanceLocalizationFallback::string("窗口透明度", L::English, {}),
            std::nullopt);
}

TEST(SettingsLaboratoryViewTest, WithoutThePermissionASwitchStaysOffAndTheGuideOpens) {
  AppLocalization::saveInterfaceLanguagePreference(AppInterfaceLanguage::Chinese,
                                                   Preferences::standard());
  Published<bool> follow{false};
  Published<QString> duration{QStringLiteral("10")};
  // Starts switched on, so that switching off can be tried while the permission is missing.
  Published<bool> copy{true};
  bool mayPost = false;
  int guides = 0;
  SettingsLaboratoryEnvironment e;
  e.magicFollow = {[&] { return follow(); }, [&](const bool& v) { follow.set(v); }, {&follow}};
  e.magicFollowDuration = {
      [&] { return duration(); }, [&](const QString& v) { duration.set(v); }, {&duration}};
  e.selectedTextCopy = {[&] { return copy(); }, [&](const bool& v) { copy.set(v); }, {&copy}};
  // Asked through the callback, so changing mayPost later takes effect on the same view.
  e.canPostKeys = [&] { return mayPost; };
  e.requestPasteAutomationPermission = [&] { ++guides; };
  SettingsLaboratoryView view(e);
  view.show();

  auto* followSwitch = named<SettingsSwitch>(view, "magic-follow");
  EXPECT_EQ(followSwitch->accessibleName(), "跟随粘贴");
  // isHidden tests the row's own flag, whereas isVisible would also depend on its parents.
  EXPECT_TRUE(named<QWidget>(view, "magic-follow-duration-row")->isHidden());
  followSwitch->click();
  EXPECT_FALSE(follow());
  // Checked apart from the stored value: a click normally toggles the switch, so it has to return
  // to off when the change is refused.
  EXPECT_FALSE(followSwitch->isOn());
  EXPECT_EQ(guides, 1);
  // Switching off never asks.
  named<SettingsSwitch>(view, "selected-text-copy")->click();
  EXPECT_FALSE(copy());
  EXPECT_EQ(guides, 1);
  // With the permission the switch takes, and the duration row appears.
  mayPost = true;
  followSwitch->click();
  EXPECT_TRUE(follow());
  EXPECT_FALSE(named<QWidget>(view, "magic-follow-duration-row")->isHidden());
  auto* durations = named<SettingsDropdown>(view, "magic-follow-duration");
  // The stored text "10" is shown with its unit. The value is text because not each choice is a
  // number: the fourth one stores "always".
  EXPECT_EQ(durations->resolvedSelectedTitle(), "10 秒");
  durations->select(3);
  EXPECT_EQ(duration(), "always");
  named<QPushButton>(view, "start-authorization")->click();
  // The button opens the guide even though the permission is already there.
  EXPECT_EQ(guides, 2);
}

} // namespace
} // namespace olvu
