#include "app_model_fixture.h"
#include "recording_hot_key_targets.h"

#include "app/status_bar_controller.h"
#include "foundation/app_localization.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using test::AppModelHarness;
using test::RecordingTargets;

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

TEST(StatusBarControllerTest, KeyEquivalentsComeFromTheLabelElseTheFallback) {
  struct Case {
    std::optional<QString> label;
    QString fallback;
    QKeySequence keys;
  };
  const Case cases[] = {
      {QStringLiteral("⌃⇧S"), QStringLiteral("⌃⌥D"),
       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
      {QStringLiteral("⌃⌥D"), QStringLiteral("⌃⌥D"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_D)},
      {QStringLiteral("not a shortcut"), QStringLiteral("⌃⌥D"),
       QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_D)},
      {QString(), QStringLiteral("⌃⌥C"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C)},
      {std::nullopt, QStringLiteral("⌃⌥N"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N)},
      // ⌘ is the Super key for global shortcuts.
      {QStringLiteral("⌘⇧K"), QStringLiteral("⌃⌥N"),
       QKeySequence(Qt::META | Qt::SHIFT | Qt::Key_K)},
      {QStringLiteral("bad"), QStringLiteral("also bad"), QKeySequence()},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StatusBarController::shortcutKeySequence(c.label, c.fallback), c.keys)
        << c.label.value_or("<none>").toStdString();
}

TEST(StatusBarControllerTest, MenuHasTheSixEntriesInOrderInTheInterfaceLanguage) {
  StatusHarness s;
  s.model->stackShortcut.set(QStringLiteral("⌃⇧S"));
  for (AppInterfaceLanguage language :
       {AppInterfaceLanguage::Chinese, AppInterfaceLanguage::English,
        AppInterfaceLanguage::German}) {
    s.model->setInterfaceLanguagePreference(language);
    std::unique_ptr<QMenu> menu = s.controller->makeContextMenu();
    QStringList titles;
    QList<QKeySequence> keys;
    for (QAction* action : menu->actions()) {
      titles << (action->isSeparator() ? QStringLiteral("-") : action->text());
      keys << action->shortcut();
    }
    QStringList expected;
    for (const char* key : {"粘贴栏", "截图", "便笺", "呼唤Olvu", "偏好设置", "-", "退出"})
      expected << (QByteArray(key) == "-"
                       ? QStringLiteral("-")
                       : AppLocalization::string(QString::fromUtf8(key), language));
    EXPECT_EQ(titles, expected);
    EXPECT_EQ(keys[0], QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    EXPECT_EQ(keys[1], QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C));
    EXPECT_EQ(keys[2], QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N));
    EXPECT_TRUE(keys[3].isEmpty());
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
    StatusHarness s;
    s.controller->handleClick(c.reason, c.modifiers);
    EXPECT_EQ(s.controller->openMenu() != nullptr, c.menu) << int(c.reason);
    EXPECT_EQ(s.targets.calls, c.calls) << int(c.reason);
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
    auto* action = menu->findChild<QAction*>(QString::fromLatin1(c.entry));
    ASSERT_NE(action, nullptr) << c.entry;
    action->trigger();
    EXPECT_EQ(s.targets.calls, c.calls) << c.entry;
  }
}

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
  EXPECT_EQ(menu->actions().first()->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_D));
}

} // namespace
} // namespace olvu
