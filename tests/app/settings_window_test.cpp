/*
 * Checks the settings window on three levels. Static functions for focus delays, tone, size and
 * position are fed tables of inputs, window identity is tried on bare widgets, and the presenter
 * is driven over a real AppModel with fake desktop services. PresenterHarness builds that last
 * setup; its tests open, close and restyle the window, then read back the recorded calls, the
 * top-level widgets and the window itself. A closed window is deleted later, not at once, so the
 * tests about closing send the deferred deletions by hand.
 */
#include "app_model_fixture.h"
#include "recording_hot_key_targets.h"

#include "app/app_window_identity.h"
#include "app/interface_language.h"
#include "app/settings_root_installer.h"
#include "app/settings_window.h"
#include "app/settings_window_presenter.h"
#include "foundation/app_localization.h"
#include "model/quick_paste_appearance.h"
#include "platform/fake/fake_desktop_appearance.h"
#include "platform/fake/fake_panel_window_system.h"
#include "settings/shell/settings_root_view.h"
#include "ui/window_role.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using std::chrono::milliseconds;
using test::AppModelHarness;
using test::RecordingTargets;

// The lists are compared whole, so a delay added, dropped or moved for one trigger fails here.
TEST(SettingsWindowPresentationPolicyTest, FocusRecoveryDelaysPerTrigger) {
  using Trigger = SettingsWindowFocusRecoveryTrigger;
  struct Case {
    Trigger trigger;
    std::vector<milliseconds> delays;
  };
  const Case cases[] = {
      {Trigger::PermissionGuide,
       {milliseconds(0), milliseconds(20), milliseconds(80), milliseconds(180), milliseconds(350)}},
      {Trigger::SyncProviderSwitch,
       {milliseconds(0), milliseconds(50), milliseconds(150), milliseconds(350),
        milliseconds(700)}},
      {Trigger::ModalInteraction,
       {milliseconds(0), milliseconds(50), milliseconds(200), milliseconds(450)}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SettingsWindowPresentationPolicy::focusRecoveryDelays(c.trigger), c.delays)
        << int(c.trigger);
}

// An explicit Light or Dark wins over both other inputs, which the first two rows set to the
// opposite. System follows the desktop's preference, again against a contrary palette. Only when
// there is no preference does the palette decide: the 0x22 grey gives dark, the 0xEE grey gives
// light.
TEST(SettingsWindowTest, ColourModeAndDesktopPreferenceDecideTheTone) {
  struct Case {
    QuickPasteColorMode mode;
    // Empty means the desktop states no preference, which is not the same as false.
    std::optional<bool> desktop;
    QColor palette;
    bool dark;
  };
  const QColor light(0xEE, 0xEE, 0xEE), dark(0x22, 0x22, 0x22);
  const Case cases[] = {
      {QuickPasteColorMode::Light, true, dark, false},
      {QuickPasteColorMode::Dark, false, light, true},
      {QuickPasteColorMode::System, true, light, true},
      {QuickPasteColorMode::System, false, dark, false},
      {QuickPasteColorMode::System, std::nullopt, dark, true},
      {QuickPasteColorMode::System, std::nullopt, light, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SettingsWindow::isDarkFor(c.mode, c.desktop, c.palette), c.dark)
        << int(c.mode) << " " << c.desktop.value_or(-1);
}

TEST(SettingsWindowTest, CentredOnTheScreenAndKeptOnIt) {
  // The screen's own origin counts: x is 1920 + (1920 - 1100) / 2 = 2330 and y is (1080 - 780) / 2
  // = 150.
  EXPECT_EQ(SettingsWindow::centeredFrame(QRect(1920, 0, 1920, 1080), QSize(1100, 780)),
            QRect(2330, 150, 1100, 780));
  // The window is larger than this area both ways. Plain centring would give x = -38 and y = 9, so
  // the result is held at the area's top-left corner instead.
  EXPECT_EQ(SettingsWindow::centeredFrame(QRect(0, 30, 1024, 738), QSize(1100, 780)).topLeft(),
            QPoint(0, 30));
}

// On a small work area the window takes what fits with its frame, so its title bar and close
// button stay on the screen (the page scrolls).
TEST(SettingsWindowTest, FitsTheWorkAreaWithItsFrame) {
  // What the desktop's frame adds to the content: 8 across and 32 down.
  const QSize frame(8, 32);
  EXPECT_EQ(SettingsWindow::fittedSize(QRect(0, 0, 1920, 1080), frame), QSize(1100, 780));
  // Both sides are short here: 1024 - 8 = 1016 and 738 - 32 = 706.
  EXPECT_EQ(SettingsWindow::fittedSize(QRect(0, 30, 1024, 738), frame), QSize(1016, 706));
  // Each side is limited on its own: the width keeps its 1100 while the height drops to 768 - 32 =
  // 736.
  EXPECT_EQ(SettingsWindow::fittedSize(QRect(0, 0, 1366, 768), frame), QSize(1100, 736));
  // The frame is added back before centring, because it is the outer rectangle that has to stay on
  // the screen. 1016x706 plus 8x32 fills the area exactly.
  const QRect fitted = SettingsWindow::centeredFrame(
      QRect(0, 30, 1024, 738), SettingsWindow::fittedSize(QRect(0, 30, 1024, 738), frame) + frame);
  EXPECT_TRUE(QRect(0, 30, 1024, 738).contains(fitted)) << fitted.x() << "," << fitted.y();
}

// The live preview over the window's lower part: the window moves up as far as the work area
// lets it, and what stays covered is said.
TEST(SettingsWindowTest, KeepsClearOfAWindowOverItsLowerPart) {
  using C = SettingsWindow::Clearance;
  const QRect screen(0, 0, 1920, 1080);
  const QRect panel(0, 800, 1920, 280);
  struct Case {
    const char* label;
    QRect frame;
    QRect covering;
    QRect available;
    // The top-left corner the window should take, then the height that stays covered there.
    C want;
  };
  // In the first row the window ends at 930 and the panel starts at 800, so it moves up 130, from
  // 150 to 20. In the third the overlap is 740 - 632 = 108 but only 40 is free above, which leaves
  // 68 covered. The last two rows do not overlap, so the window stays where it is.
  const Case cases[] = {
      {"room above", QRect(410, 150, 1100, 780), panel, screen, C{{410, 20}, 0}},
      {"not enough room", QRect(0, 0, 1024, 768), QRect(0, 632, 1024, 136), QRect(0, 0, 1024, 768),
       C{{0, 0}, 136}},
      {"part of the room", QRect(0, 40, 1024, 700), QRect(0, 632, 1024, 136),
       QRect(0, 0, 1024, 768), C{{0, 0}, 68}},
      {"apart", QRect(410, 0, 1100, 780), panel, screen, C{{410, 0}, 0}},
      {"above the window", QRect(410, 300, 1100, 700), QRect(0, 0, 1920, 280), screen,
       C{{410, 300}, 0}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SettingsWindow::clearOf(c.frame, c.covering, c.available), c.want) << c.label;
}

// Both widgets carry the settings identity, so the window type is what tells them apart: resolving
// passes over the Qt::Tool panel, while isSettingsWindow still accepts it. Neither widget is
// shown, so resolving must work on hidden windows too.
TEST(AppWindowIdentityTest, PanelsAreNeverTakenForTheSettingsWindow) {
  QWidget panel(nullptr, Qt::Tool);
  AppWindowIdentity::set(panel, AppWindowIdentity::kSettings);
  EXPECT_TRUE(AppWindowIdentity::isSettingsWindow(&panel));
  EXPECT_EQ(AppWindowIdentity::resolveSettingsWindow(), nullptr);
  QWidget window;
  AppWindowIdentity::set(window, AppWindowIdentity::kSettings);
  EXPECT_EQ(AppWindowIdentity::resolveSettingsWindow(), &window);
  EXPECT_FALSE(AppWindowIdentity::isOnboardingWindow(&window));
  // The controller is given no window, yet has to come to the same one.
  MainWindowController main;
  EXPECT_EQ(main.currentWindow(), &window);
}

struct PresenterHarness {
  PresenterHarness() {
    // Set before build(), so that the targets are in place when the model is made.
    h.hotKeyTargets = &targets;
    model = &h.build();
    h.settle();
    // Fixes the starting language, so the title checks do not depend on the machine's own.
    model->language().setPreference(AppInterfaceLanguage::Chinese);
    SettingsWindowEnvironment env;
    env.windows = &windows;
    // A recognisable constant, which the activation test expects back as the activation time.
    env.serverTime = [] { return quint32(4242); };
    env.desktopAppearance = &appearance;
    env.targets = &targets;
    presenter = std::make_unique<SettingsWindowPresenter>(*model, env);
  }
  // Counts over all top-level widgets, hidden ones included, so a closed window that was never
  // deleted still shows up.
  int settingsWindows() const {
    int count = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
      count += AppWindowIdentity::isSettingsWindow(w) ? 1 : 0;
    return count;
  }
  // Members are destroyed in reverse order. The targets and fakes stand before the model harness
  // and the presenter, which are given pointers to them, and so outlive both.
  RecordingTargets targets;
  FakePanelWindowSystem windows;
  FakeDesktopAppearance appearance;
  AppModelHarness h;
  AppModel* model = nullptr;
  std::unique_ptr<SettingsWindowPresenter> presenter;
};

TEST(SettingsWindowPresenterTest, OpensOneFixedWindowAfterHidingThePanels) {
  PresenterHarness s;
  s.targets.stackVisible = true;
  s.presenter->openSettingsWindow();
  // The second call has to reuse the open window, as the count below shows.
  s.presenter->openSettingsWindow();
  EXPECT_EQ(s.settingsWindows(), 1);
  SettingsWindow* window = s.presenter->window();
  ASSERT_NE(window, nullptr);
  // Its size, or what the screen's work area holds of it.
  EXPECT_EQ(window->size().boundedTo(QSize(1100, 780)), window->size());
  // boundedTo takes the smaller value of each side, so a size that equals its bounded form fits
  // within the limit.
  EXPECT_EQ(window->size(), window->size().boundedTo(window->screen()->availableGeometry().size()));
  // Equal minimum and maximum sizes keep the user from resizing the window.
  EXPECT_EQ(window->minimumSize(), window->maximumSize());
  // A managed window the desktop frames, with its close button.
  EXPECT_FALSE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
  EXPECT_EQ(WindowRole::of(window), QString::fromLatin1(WindowRole::kSettings));
  // Hiding the quick paste panel must come before every other recorded call. The stack panel was
  // marked visible above, so it is closed as well.
  EXPECT_EQ(s.targets.calls.first(), QStringLiteral("hideQuickPastePanel open-settings"));
  EXPECT_TRUE(s.targets.calls.contains(QStringLiteral("closeStackPanel")));
  // last() must not be called on an empty list, so the test stops here if nothing was activated.
  ASSERT_FALSE(s.windows.activated.isEmpty());
  EXPECT_EQ(s.windows.activated.last(), window->windowHandle());
  EXPECT_EQ(s.windows.activationTimes.last(), 4242u);
  // The window floats for a moment while it comes forward.
  EXPECT_TRUE(s.windows.keptAbove);
  window->close();
  // Closing only schedules the deletion, and no event loop runs here to carry it out.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(s.presenter->window(), nullptr);
  EXPECT_EQ(s.settingsWindows(), 0);
}

TEST(SettingsWindowPresenterTest, AClosedWindowIsNeverReusedBeforeItIsGone) {
  PresenterHarness s;
  s.presenter->openSettingsWindow();
  // QPointer turns null once the window is deleted, which separates the closing from the deletion
  // that follows it.
  QPointer<SettingsWindow> closed = s.presenter->window();
  ASSERT_NE(closed, nullptr);
  closed->close();
  // An opening before the closed window's deferred deletion gets a window of its own.
  s.presenter->openSettingsWindow();
  SettingsWindow* opened = s.presenter->window();
  ASSERT_NE(opened, nullptr);
  EXPECT_NE(opened, closed.data());
  EXPECT_TRUE(opened->isVisible());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(closed.isNull());
  // The late deletion of the old window must not clear the presenter's hold on the new one.
  EXPECT_EQ(s.presenter->window(), opened);
  EXPECT_EQ(s.settingsWindows(), 1);
}

TEST(SettingsWindowPresenterTest, FollowsTheLanguageAndTheColourMode) {
  PresenterHarness s;
  s.presenter->openSettingsWindow();
  SettingsWindow* window = s.presenter->window();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("偏好设置"));
  auto* heading = window->findChild<QLabel*>(QStringLiteral("settings-title"));
  ASSERT_NE(heading, nullptr);
  for (AppInterfaceLanguage language :
       {AppInterfaceLanguage::English, AppInterfaceLanguage::Japanese}) {
    s.model->language().setPreference(language);
    // The Chinese text is the lookup key for the title in every language.
    const QString title = AppLocalization::string(QStringLiteral("偏好设置"), language);
    EXPECT_EQ(window->windowTitle(), title);
    EXPECT_EQ(heading->text(), title);
  }
  s.model->quickPasteColorMode.set(QuickPasteColorMode::Dark);
  EXPECT_TRUE(s.presenter->window()->isDark());
  s.model->quickPasteColorMode.set(QuickPasteColorMode::System);
  // In System mode a change of the desktop's preference has to reach the window while it is open.
  s.appearance.setPrefersDark(false);
  EXPECT_FALSE(s.presenter->window()->isDark());
  s.appearance.setPrefersDark(true);
  EXPECT_TRUE(s.presenter->window()->isDark());
}

// No page is wider than the settings window's page area in any language: long French and
// German labels wrap instead of pushing controls past the window's edge (there is no
// sideways scrolling).
TEST(SettingsWindowTest, EveryPageFitsTheWindowsWidthInEveryLanguage) {
  PresenterHarness s;
  std::unique_ptr<QWidget> made = makeSettingsRootView(*s.model);
  auto* root = qobject_cast<SettingsRootView*>(made.get());
  ASSERT_NE(root, nullptr);
  root->resize(1100, 780);
  root->show();
  auto* area = root->findChild<QScrollArea*>(QStringLiteral("settings-page-area"));
  ASSERT_NE(area, nullptr);
  // Some controls read the language the app saves in the user's defaults, as the app does.
  Preferences& standard = Preferences::standard();
  // The standard defaults outlive this test, so the language found there is written back at the
  // end.
  const AppInterfaceLanguage before = AppLocalization::storedInterfaceLanguage(standard);
  for (AppInterfaceLanguage language : kAllAppInterfaceLanguages) {
    s.model->language().setPreference(language);
    AppLocalization::saveInterfaceLanguagePreference(language, standard);
    for (SettingsDestination destination : root->sidebarDestinations()) {
      root->selectDestination(destination);
      QWidget* page = root->currentPage();
      ASSERT_NE(page, nullptr);
      // The minimum size hint is the narrowest the page's layout can become. If it exceeds the
      // viewport, controls would be pushed out of sight.
      EXPECT_LE(page->minimumSizeHint().width(), area->viewport()->width())
          << toRaw(language).toStdString() << " "
          << SettingsDestinations::info(destination).rawValue;
    }
  }
  AppLocalization::saveInterfaceLanguagePreference(before, standard);
}

} // namespace
} // namespace olvu
