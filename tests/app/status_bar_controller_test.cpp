/*
 * Drives a StatusBarController with recorded targets in place of the real ones and checks what its
 * tray menu shows and what its clicks and entries set off. Most tests build a StatusHarness, which
 * wires a settled AppModel, the recorder and the three menu commands together; each call lands by
 * name in the shared targets.calls list, which is then compared whole, so an extra call fails as
 * surely as a missing one. The last test passes a null model instead, and the shortcut text test
 * needs no controller.
 */
#include "app_model_fixture.h"
#include "recording_hot_key_targets.h"

#include "app/interface_language.h"
#include "app/status_bar_controller.h"
#include "features/onboarding/onboarding_pages.h"
#include "foundation/app_localization.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using test::AppModelHarness;
using test::RecordingTargets;

// Member order matters: members are destroyed in reverse, so the controller goes first, then the
// harness with the model, and last the recorder that both point to. The constructor hands over the
// recorder before build() and lets the model settle before the controller sees it.
struct StatusHarness {
  StatusHarness() {
    h.hotKeyTargets = &targets;
    model = &h.build();
    h.settle();
    controller = std::make_unique<StatusBarController>(model, &targets, commands());
  }
  StatusMenuCommands commands() {
    return {.summonDesktopPet = [this] { targets.calls << "summonDesktopPet"; },
            .openPreferences = [this] { targets.calls << "openPreferences"; },
            .quit = [this] { targets.calls << "quit"; }};
  }
  RecordingTargets targets; // outlives the model
  AppModelHarness h;
  AppModel* model = nullptr;
  std::unique_ptr<StatusBarController> controller;
};

// A label that parses wins over the fallback. A null string, no label and unparsable text all give
// way to it, so "not a shortcut" with ⌃⌥D yields Ctrl+Alt+D. When neither parses the result is
// empty.
TEST(StatusBarControllerTest, KeysShownComeFromTheLabelElseTheFallbackInTheDesktopsNames) {
  struct Case {
    std::optional<QString> label;
    QString fallback;
    QString keys;
  };
  const Case cases[] = {
      {QStringLiteral("⌃⇧S"), QStringLiteral("⌃⌥D"), QStringLiteral("Ctrl+Shift+S")},
      {QStringLiteral("⌃⌥D"), QStringLiteral("⌃⌥D"), QStringLiteral("Ctrl+Alt+D")},
      {QStringLiteral("not a shortcut"), QStringLiteral("⌃⌥D"), QStringLiteral("Ctrl+Alt+D")},
      {QString(), QStringLiteral("⌃⌥C"), QStringLiteral("Ctrl+Alt+C")},
      {std::nullopt, QStringLiteral("⌃⌥N"), QStringLiteral("Ctrl+Alt+N")},
      // ⌘ is the Super key for global shortcuts, named as the desktop names it.
      {QStringLiteral("⌘⇧K"), QStringLiteral("⌃⌥N"), QStringLiteral("Super+Shift+K")},
      {QStringLiteral("bad"), QStringLiteral("also bad"), QString()},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StatusBarController::shortcutText(c.label, c.fallback), c.keys)
        << c.label.value_or("<none>").toStdString();
}

TEST(StatusBarControllerTest, MenuHasTheSixEntriesInOrderInTheInterfaceLanguage) {
  StatusHarness s;
  // Differs from the ⌃⌥D fallback, so Ctrl+Shift+S in the first entry proves that the model's
  // label was read.
  s.model->stackShortcut.set(QStringLiteral("⌃⇧S"));
  for (AppInterfaceLanguage language :
       {AppInterfaceLanguage::Chinese, AppInterfaceLanguage::English,
        AppInterfaceLanguage::German}) {
    s.model->language().setPreference(language);
    // Built anew after each language change, so the titles are read from a menu made under that
    // language.
    std::unique_ptr<QMenu> menu = s.controller->makeContextMenu();
    QStringList titles;
    QStringList keys;
    for (QAction* action : menu->actions()) {
      // The keys are shown in the shortcut column, after a tab; the menu grabs none.
      EXPECT_TRUE(action->shortcut().isEmpty());
      titles << (action->isSeparator() ? QStringLiteral("-") : action->text().section(u'\t', 0, 0));
      // Text without a tab gives an empty string here, and the separator adds one too, so keys
      // keeps the menu's indexes: 5 is the separator and 6 is quit.
      keys << action->text().section(u'\t', 1);
    }
    QStringList expected;
    for (const char* key : {"粘贴栏", "截图", "便笺", "呼唤Olvu", "偏好设置", "-", "退出"})
      expected << (QByteArray(key) == "-"
                       ? QStringLiteral("-")
                       : AppLocalization::string(QString::fromUtf8(key), language));
    EXPECT_EQ(titles, expected);
    // The guide's picture of the menu draws these very entries.
    QStringList drawn;
    for (const QString& entry : OnboardingPages::trayMenuEntries())
      drawn << AppLocalization::string(entry, language);
    // The guide's list has no separator, so it is dropped before the comparison.
    expected.removeAll(QStringLiteral("-"));
    EXPECT_EQ(drawn, expected);
    EXPECT_EQ(keys[0], QStringLiteral("Ctrl+Shift+S"));
    EXPECT_EQ(keys[1], QStringLiteral("Ctrl+Alt+C"));
    EXPECT_EQ(keys[2], QStringLiteral("Ctrl+Alt+N"));
    EXPECT_TRUE(keys[3].isEmpty());
    EXPECT_EQ(keys[4], QStringLiteral("Ctrl+,"));
    EXPECT_EQ(keys[6], QStringLiteral("Ctrl+Q"));
    // No macOS glyph anywhere in the menu.
    for (QAction* action : menu->actions())
      for (const char16_t glyph : {u'\u2318', u'\u2303', u'\u2325', u'\u21E7'})
        EXPECT_FALSE(action->text().contains(QChar(glyph))) << action->text().toStdString();
  }
}

TEST(StatusBarControllerTest, ClicksToggleThePanelOrOpenTheMenu) {
  struct Case {
    QSystemTrayIcon::ActivationReason reason;
    Qt::KeyboardModifiers modifiers;
    bool menu;
    QStringList calls;
  };
  const Case cases[] = {
      {QSystemTrayIcon::Trigger, Qt::NoModifier, false, {"toggleQuickPastePanel"}},
      {QSystemTrayIcon::Trigger, Qt::ControlModifier, true, {}},
      {QSystemTrayIcon::Context, Qt::NoModifier, true, {}},
      {QSystemTrayIcon::MiddleClick, Qt::NoModifier, false, {}},
  };
  for (const Case& c : cases) {
    // A fresh harness for each case starts with an empty call list and no open menu.
    StatusHarness s;
    s.controller->handleClick(c.reason, c.modifiers);
    EXPECT_EQ(s.controller->openMenu() != nullptr, c.menu) << int(c.reason);
    EXPECT_EQ(s.targets.calls, c.calls) << int(c.reason);
    // Closes the popup while its controller is still alive, before the harness is torn down.
    if (QMenu* open = s.controller->openMenu()) open->close();
  }
}

TEST(StatusBarControllerTest, EntriesReachTheirTargets) {
  struct Case {
    const char* entry;
    bool locked;
    QStringList calls;
  };
  const Case cases[] = {
      {"status-menu-stack", false, {"toggleStackPanel"}},
      {"status-menu-screenshot", false, {"startCapture"}},
      {"status-menu-note", false, {"showCalculatorWindow"}},
      {"status-menu-pet", false, {"summonDesktopPet"}},
      {"status-menu-preferences", false, {"openPreferences"}},
      {"status-menu-quit", false, {"quit"}},
  };
  for (const Case& c : cases) {
    StatusHarness s;
    s.model->quickPasteLockArmed.set(c.locked);
    std::unique_ptr<QMenu> menu = s.controller->makeContextMenu();
    // Entries are found by object name, which stays the same whatever the interface language.
    auto* action = menu->findChild<QAction*>(QString::fromLatin1(c.entry));
    ASSERT_NE(action, nullptr) << c.entry;
    action->trigger();
    EXPECT_EQ(s.targets.calls, c.calls) << c.entry;
  }
}

// The pet and preferences commands are wired and would record a call, so a list holding just
// "quit" shows that without a model those entries and the plain click do nothing.
TEST(StatusBarControllerTest, WithoutTheModelOnlyQuitActs) {
  RecordingTargets targets;
  StatusMenuCommands commands{.summonDesktopPet = [&] { targets.calls << "pet"; },
                              .openPreferences = [&] { targets.calls << "preferences"; },
                              .quit = [&] { targets.calls << "quit"; }};
  StatusBarController controller(nullptr, &targets, commands);
  std::unique_ptr<QMenu> menu = controller.makeContextMenu();
  for (QAction* action : menu->actions())
    action->trigger();
  controller.handleClick(QSystemTrayIcon::Trigger, Qt::NoModifier);
  EXPECT_EQ(targets.calls, QStringList{"quit"});
  // The fallbacks stand in for the shortcut labels.
  EXPECT_EQ(menu->actions().first()->text().section(u'\t', 1), QStringLiteral("Ctrl+Alt+D"));
}

} // namespace
} // namespace olvu
