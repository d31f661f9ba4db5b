// The shell around the model: the settings window brought back when the model asks, with the
// delays of what took the focus, and the desktop pet told when the window comes and goes.
#include "app_model_fixture.h"

#include "app/app_shell.h"
#include "app/app_window_identity.h"
#include "app/interface_language.h"
#include "app/settings_window.h"
#include "app/settings_window_presenter.h"
#include "features/notebook/calculator_window_panel.h"
#include "features/notebook/notebook_feature.h"
#include "foundation/app_localization.h"
#include "platform/fake/fake_panel_window_system.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using test::AppModelHarness;

TEST(AppShellTest, TheSettingsWindowComesBackWhenTheModelAsks) {
  AppModelHarness h;
  AppModel& model = h.build();
  h.settle();
  FakePanelWindowSystem windows;
  AppShell shell;
  QSignalSpy presented(&model.events(), &AppEvents::settingsWindowPresentationChanged);

  // Nothing open: nothing to bring back.
  Q_EMIT model.events().settingsWindowRevealRequested();
  shell.openSettingsWindow(model, &windows);
  ASSERT_NE(shell.settingsWindowPresenter()->window(), nullptr);
  QTest::qWait(600);
  // The opening's reveal and its three follow-ups, all fired before the rows count theirs: on
  // a loaded machine a late one would be counted as a row's.
  ASSERT_TRUE(QTest::qWaitFor([&] { return windows.activated.size() >= 4; }, 20000));
  ASSERT_EQ(presented.count(), 1);
  EXPECT_TRUE(presented.at(0).at(0).toBool());

  struct Row {
    std::optional<SettingsWindowFocusRecoveryTrigger> trigger; // none: the default
    int attempts;
  };
  for (const Row& row :
       {Row{std::nullopt, 4}, Row{SettingsWindowFocusRecoveryTrigger::SyncProviderSwitch, 5},
        Row{SettingsWindowFocusRecoveryTrigger::PermissionGuide, 5}}) {
    windows.activated.clear();
    if (row.trigger) {
      Q_EMIT model.events().settingsWindowRevealRequested(*row.trigger);
    } else {
      Q_EMIT model.events().settingsWindowRevealRequested();
    }
    QTest::qWait(1000);
    // Late timers of a loaded machine still count for this row, not the next.
    EXPECT_TRUE(QTest::qWaitFor([&] { return windows.activated.size() >= row.attempts; }, 20000));
    EXPECT_EQ(windows.activated.size(), row.attempts);
    // Raised above others only for a moment each time.
    EXPECT_FALSE(windows.keptAbove);
  }

  shell.settingsWindowPresenter()->window()->close();
  ASSERT_EQ(presented.count(), 2);
  EXPECT_FALSE(presented.at(1).at(0).toBool());
  windows.activated.clear();
  Q_EMIT model.events().settingsWindowRevealRequested();
  QTest::qWait(600);
  EXPECT_TRUE(windows.activated.isEmpty());
}

TEST(AppShellTest, ALanguageSwitchRetitlesEveryOpenWindow) {
  AppModelHarness h;
  AppModel& model = h.build();
  h.settle();
  model.language().setPreference(AppInterfaceLanguage::Chinese);
  NotebookFeature& notebookFeature = *model.feature<NotebookFeature>();
  notebookFeature.showCalculatorWindow();
  QWidget& notebook = notebookFeature.calculatorPanelController().panel();
  QWidget other; // a window titled from the tables, as the update check is
  AppLocalization::setCurrentWindowTitle(other, QStringLiteral("软件更新"));
  other.show();
  for (AppInterfaceLanguage language :
       {AppInterfaceLanguage::English, AppInterfaceLanguage::German}) {
    model.language().setPreference(language);
    EXPECT_EQ(notebook.windowTitle(), AppLocalization::string(QStringLiteral("便笺"), language));
    EXPECT_EQ(other.windowTitle(), AppLocalization::string(QStringLiteral("软件更新"), language));
  }
  EXPECT_NE(notebook.windowTitle(), QStringLiteral("便笺"));
}

} // namespace
} // namespace olvu
