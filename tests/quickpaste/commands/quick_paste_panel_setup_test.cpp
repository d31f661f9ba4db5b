/*
 * Checks the rule for ignoring a request to dismiss the panel, and the setup that turns host
 * callbacks into controller values. A recording controller, made by the injected factory, stands
 * in for a real window. The second test keeps a copy of the values handed to the factory and calls
 * their handlers afterwards, as a window would.
 */
#include "quickpaste/commands/quick_paste_panel_setup.h"

#include "quickpaste/data/recording_quick_paste_windows_fixture.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

// An open browser blocks even the close button. A pin blocks outside clicks only, and an armed
// lock lifts that protection.
TEST(QuickPastePanelSetupTest, DismissalRule) {
  const struct {
    bool browser, pinned, locked;
    const char* reason;
    bool ignored;
  } rows[] = {
      {true, false, false, "traffic-light-close", true},
      {false, true, false, "outside-click-global", true},
      {false, true, true, "outside-click-local", false},
      {false, true, false, "traffic-light-close", false},
      {false, false, false, "outside-click-local", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.reason);
    EXPECT_EQ(quickPastePanelIgnoresDismissal(row.browser, row.pinned, row.locked,
                                              QString::fromLatin1(row.reason)),
              row.ignored);
  }
}

TEST(QuickPastePanelSetupTest, ControllerGetsTheValuesAndTheModelsCallbacks) {
  QStringList hidden;
  int keys = 0;
  bool pinned = true;
  QuickPastePanelSetupHost host;
  host.cornerRadius = [] { return 55.0; };
  host.presentationScreen = [] { return std::optional<DisplayInfo>(); };
  host.frameDidChange = [](const auto&, const QRectF&) {};
  // Counts the calls and returns true, so one call proves both that the event arrives and that its
  // result comes back.
  host.handlePanelKeyEvent = [&](const HotKeyEvent&) { return ++keys > 0; };
  host.fullscreenBrowserVisible = [] { return false; };
  // Captured by reference, so changing the variable later shows that the handler asks again at
  // each dismissal.
  host.pinnedDisplay = [&] { return pinned; };
  host.lockArmed = [] { return false; };
  host.hidePanel = [&](const QString& reason) { hidden << reason; };
  host.interactionLocked = [] { return true; };
  host.panelSize = [] { return QSizeF(960, 400); };

  QuickPastePanelSetupValues seen;
  RecordingQuickPastePanelController* made = nullptr;
  auto controller = setupQuickPastePanel(
      [&](const QuickPastePanelSetupValues& values) {
        seen = values;
        auto c = std::make_unique<RecordingQuickPastePanelController>();
        // Ownership moves to the caller; this plain pointer is valid only while the returned
        // controller lives.
        made = c.get();
        return c;
      },
      host);
  ASSERT_EQ(controller.get(), made);
  // With no screen to measure, a fallback size is used for creation; the host's 960 by 400 is
  // applied afterwards, as the last recorded call.
  EXPECT_EQ(seen.contentSize, QSizeF(1320, 635.0 / 3));
  EXPECT_EQ(seen.panelIdentifier, QStringLiteral("quick-paste"));
  // The host's radius of 55 comes out limited to 40.
  EXPECT_EQ(seen.windowCornerRadius, 40);
  EXPECT_EQ(seen.bottomSpacing(), 10);
  EXPECT_TRUE(seen.dismissOnOutsideClick && seen.bottomCenter && seen.usesLocalKeyMonitor &&
              seen.keepsWindowMountedOnHide && !seen.showsTrafficLightsOnRight);
  EXPECT_TRUE(seen.keyHandler(HotKeyEvent{}));
  EXPECT_EQ(keys, 1);
  seen.dismissHandler(QStringLiteral("outside-click-local"));
  pinned = false;
  seen.dismissHandler(QStringLiteral("outside-click-local"));
  // Of two identical requests only the one after unpinning gets through.
  EXPECT_EQ(hidden, QStringList{QStringLiteral("outside-click-local")});
  EXPECT_EQ(made->windowLevel, QuickPasteWindowLevel::Above);
  EXPECT_TRUE(made->interactionLocked);
  EXPECT_EQ(made->calls.last(), QStringLiteral("setContentSize(960x400)"));
}

} // namespace
} // namespace olvu
