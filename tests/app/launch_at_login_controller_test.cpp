/*
 * Drives the launch-at-login switch, its status texts, its invitation and the lock that follows a
 * system restart, mostly against the fakes of the app model harness. The switch tests set the
 * login item's state first, flip the switch through the controller, then compare the calls made,
 * the model's values and the stored settings row. One test swaps the fake for the real autostart
 * item in a temporary folder. Time comes from the harness clock, so days pass without waiting. The
 * restart tests save a settings row and a boot id first, because the lock is decided when the
 * settings are loaded.
 */
#include "app_model_fixture.h"

#include "app/interface_language.h"
#include "app/launch_at_login_controller.h"
#include "app/launch_at_login_presentation.h"
#include "app/settings_row_writer.h"
#include "foundation/app_localization.h"
#include "foundation/persistence/model_context.h"
#include "platform/linux/xdg_autostart_login_item.h"
#include "settings/settings_access.h"

#include <QCoreApplication>
#include <QFile>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using test::AppModelHarness;

TEST(LaunchAtLoginPresentationTest, StatesGiveTheirTexts) {
  struct Case {
    LoginItemState state;
    bool wanted;
    LaunchAtLoginPresentation shown;
  };
  // NotRegistered appears with both wishes because the state alone does not choose the text: with
  // the wish on it reads as not yet enabled, with the wish off as switched off.
  const Case cases[] = {
      {LoginItemState::Enabled, true, {"已启用，下次登录时会自动启动", false, true}},
      {LoginItemState::NotRegistered, true, {"尚未启用自动启动", false, false}},
      {LoginItemState::NotRegistered, false, {"已关闭，不会随系统启动", false, false}},
      {LoginItemState::RequiresApproval,
       false,
       {"已请求授权，请到系统设置的“登录项”里允许", true, true}},
      {LoginItemState::NotFound, true, {"系统未找到启动项服务", false, false}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LaunchAtLoginPresentation::of(c.state, c.wanted), c.shown)
        << c.shown.statusKey.toStdString();
}

struct LoginHarness {
  LoginHarness() {
    model = &h.build();
    h.settle();
  }
  LaunchAtLoginController& controller() { return model->launchAtLoginController(); }
  // Reads through a new context from the container, so it sees what was saved to the store and not
  // a change still pending in the model's own context.
  bool storedWish() {
    auto context = h.container->makeContext().value();
    return SettingsAccess::fetchSettings(*context).object.launchAtLogin;
  }
  // Looks the key up in the model's current language, so the expected texts match whichever
  // language the harness runs in.
  QString text(const char* key) {
    return AppLocalization::string(QString::fromUtf8(key), model->interfaceLanguagePreference());
  }
  AppModelHarness h;
  AppModel* model = nullptr;
};

TEST(LaunchAtLoginControllerTest, TheSwitchRegistersAndRemovesTheItem) {
  struct Case {
    const char* name;
    LoginItemState before;
    bool enable;
    std::optional<Error> registerFailure;
    // The state the login item reports after a refused registration; empty means the refusal
    // leaves the state alone.
    std::optional<LoginItemState> afterFailure;
    int registers, unregisters;
    bool wish;
    const char* status;
    bool error;
  };
  const Error refused{.domain = "File", .code = 1, .description = "Permission denied"};
  // The outcome follows the state found after the call, not just the call's result. A plain
  // refusal takes the wish back and shows an error, but in the last case the item reports
  // RequiresApproval despite the refusal, so the wish stays on and no error appears. When the item
  // is already in the wanted state, or waits for approval, neither call is made.
  const Case cases[] = {
      {"on",
       LoginItemState::NotRegistered,
       true,
       {},
       {},
       1,
       0,
       true,
       "已启用，下次登录时会自动启动",
       false},
      {"on while waiting for approval",
       LoginItemState::RequiresApproval,
       true,
       {},
       {},
       0,
       0,
       true,
       "已请求授权，请到系统设置的“登录项”里允许",
       false},
      {"off", LoginItemState::Enabled, false, {}, {}, 0, 1, false, "已关闭，不会随系统启动", false},
      {"off while not registered",
       LoginItemState::NotRegistered,
       false,
       {},
       {},
       0,
       0,
       false,
       "已关闭，不会随系统启动",
       false},
      {"refused",
       LoginItemState::NotRegistered,
       true,
       refused,
       {},
       1,
       0,
       false,
       "已关闭，不会随系统启动",
       true},
      {"refused but registered anyway", LoginItemState::NotRegistered, true, refused,
       LoginItemState::RequiresApproval, 1, 0, true, "已请求授权，请到系统设置的“登录项”里允许",
       false},
  };
  for (const Case& c : cases) {
    LoginHarness s;
    // Set after the harness has built and settled the model, so the controller has to read the
    // state when the switch is flipped, not rely on what it saw at launch.
    s.h.loginItems.current = c.before;
    s.h.loginItems.registerFailure = c.registerFailure;
    s.h.loginItems.stateAfterFailure = c.afterFailure;
    s.controller().setLaunchAtLoginEnabled(c.enable);
    EXPECT_EQ(s.h.loginItems.registerCalls, c.registers) << c.name;
    EXPECT_EQ(s.h.loginItems.unregisterCalls, c.unregisters) << c.name;
    EXPECT_EQ(s.model->launchAtLogin(), c.wish) << c.name;
    EXPECT_EQ(s.storedWish(), c.wish) << c.name;
    EXPECT_EQ(s.model->launchAtLoginStatusText(), s.text(c.status)) << c.name;
    EXPECT_EQ(s.model->launchAtLoginErrorMessage().has_value(), c.error) << c.name;
    if (c.error) {
      EXPECT_EQ(*s.model->launchAtLoginErrorMessage(),
                s.text("启用失败：%@").replace("%@", "Permission denied"))
          << c.name;
    }
  }
}

TEST(LaunchAtLoginControllerTest, TheSwitchWritesTheAutostartFileOrShowsWhyItCannot) {
  for (bool writable : {true, false}) {
    test::TempDir config;
    // A plain file named autostart stops the folder from being created. Unlike removed write
    // permission, this also fails for root, so the test does not depend on the user running it.
    if (!writable) config.write(QStringLiteral("autostart"), "a file where the folder belongs");
    // Declared before the harness, which holds a pointer to it, so the item is destroyed after the
    // model that uses it.
    XdgAutostartLoginItem item(config.path(), QStringLiteral("/usr/bin/olvu"));
    AppModelHarness h;
    h.loginItemService = &item;
    AppModel& model = h.build();
    h.settle();
    // The failure message is compared with a Chinese literal below, so the language is fixed
    // first.
    model.language().setPreference(AppInterfaceLanguage::Chinese);
    model.launchAtLoginController().setLaunchAtLoginEnabled(true);
    EXPECT_EQ(QFile::exists(item.entryPath()), writable);
    EXPECT_EQ(model.launchAtLogin(), writable);
    EXPECT_EQ(model.launchAtLoginErrorMessage().has_value(), !writable);
    if (!writable) {
      EXPECT_TRUE(model.launchAtLoginErrorMessage()->startsWith(QStringLiteral("启用失败：")))
          << model.launchAtLoginErrorMessage()->toStdString();
    }
    // In the unwritable round there is no entry to remove; switching off must still end with no
    // file and the wish off.
    model.launchAtLoginController().setLaunchAtLoginEnabled(false);
    EXPECT_FALSE(QFile::exists(item.entryPath()));
    EXPECT_FALSE(model.launchAtLogin());
  }
}

TEST(LaunchAtLoginControllerTest, TheInvitationComesAtMostTwiceAWeekApart) {
  LoginHarness s;
  bool panelUp = true;
  // Captures the flag by reference, so changing panelUp later alters the answer the controller
  // gets when the delay ends.
  s.controller().panelAllowsPrompt = [&] { return panelUp; };
  // One showing of the panel: two seconds outlast the delay, and the event loop then delivers what
  // became due. The result is read before cancelPrompt ends the showing.
  const auto showPanelAndWait = [&] {
    s.controller().schedulePromptIfNeeded();
    s.h.clock.advance(std::chrono::seconds(2));
    QCoreApplication::processEvents();
    const bool shown = s.model->quickPasteShowsLaunchAtLoginPrompt();
    s.controller().cancelPrompt();
    return shown;
  };
  // Hidden before the delay is over: nothing is shown or counted.
  s.controller().schedulePromptIfNeeded();
  s.h.clock.advance(std::chrono::seconds(1));
  s.controller().cancelPrompt();
  s.h.clock.advance(std::chrono::seconds(2));
  QCoreApplication::processEvents();
  EXPECT_FALSE(s.model->quickPasteShowsLaunchAtLoginPrompt());
  EXPECT_EQ(s.controller().promptCount(), 0);

  EXPECT_TRUE(showPanelAndWait());
  EXPECT_EQ(s.controller().promptCount(), 1);
  // Six days and two seconds after the first invitation it is still too early. One more day passes
  // the week, but the covered panel uses up no invitation, so the next showing gets the second
  // one. After two, even thirty days bring no third.
  s.h.clock.advance(std::chrono::days(6));
  EXPECT_FALSE(showPanelAndWait());
  s.h.clock.advance(std::chrono::days(1));
  panelUp = false; // an overlay covers the panel when the delay ends
  EXPECT_FALSE(showPanelAndWait());
  panelUp = true;
  EXPECT_TRUE(showPanelAndWait());
  EXPECT_EQ(s.controller().promptCount(), 2);
  s.h.clock.advance(std::chrono::days(30));
  EXPECT_FALSE(showPanelAndWait());
}

TEST(SystemRestartLockTest, ArmsAfterARestartWhenBothSwitchesAreOn) {
  struct Case {
    const char* name;
    bool launchAtLogin, lockOnRestart;
    std::optional<QString> storedBootId;
    QString currentBootId;
    bool armed;
    // The account has no usable login password: a lock nothing could open is not kept.
    bool noPassword = false;
  };
  // Only a stored id that differs from a readable current one counts as a restart: b1 then b2 arms
  // the lock, while b1 then b1, no stored id or an empty current id does not.
  const Case cases[] = {
      {"first launch on this machine", true, true, std::nullopt, "b1", false},
      {"same boot", true, true, QString("b1"), "b1", false},
      {"restarted", true, true, QString("b1"), "b2", true},
      {"restarted, no launch at login", false, true, QString("b1"), "b2", false},
      {"restarted, lock switch off", true, false, QString("b1"), "b2", false},
      {"boot id unreadable", true, true, QString("b1"), "", false},
      {"restarted, no usable login password", true, true, QString("b1"), "b2", false, true},
  };
  for (const Case& c : cases) {
    AppModelHarness h;
    if (c.noPassword) h.passwordPresence.presence = LoginPasswordPresence::Missing;
    AppModel& model = h.build();
    h.settle();
    if (c.storedBootId)
      h.defaults->set(QStringLiteral("olvu.quickPasteSystemRestart.bootId"), *c.storedBootId);
    // Changed only after the model is built and settled, so the comparison under test happens in
    // the explicit load below.
    h.bootId = c.currentBootId;
    auto row = model.settingsRow().fetchSettings();
    row.object.launchAtLogin = c.launchAtLogin;
    row.object.lockQuickPasteOnSystemRestart = c.lockOnRestart;
    row.object.quickPasteLockArmed = false;
    model.modelContext()->update(row);
    model.settingsRow().saveContext();
    // The lock is cleared in the saved row and in the model alike, so an armed lock afterwards can
    // only come from loadSettingsState.
    model.quickPasteLockArmed.set(false);
    model.settingsRow().loadSettingsState();
    EXPECT_EQ(model.quickPasteLockArmed(), c.armed) << c.name;
    EXPECT_EQ(model.settingsRow().fetchSettings().object.quickPasteLockArmed.value_or(false),
              c.armed)
        << c.name;
    // The next load compares with this boot.
    if (!c.currentBootId.isEmpty()) {
      EXPECT_EQ(h.defaults->string(QStringLiteral("olvu.quickPasteSystemRestart.bootId")),
                c.currentBootId)
          << c.name;
    }
  }
}

} // namespace
} // namespace olvu
