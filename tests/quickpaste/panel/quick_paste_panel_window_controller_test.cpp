/*
 * Drives the panel window controller from its first summons through hiding, reshowing and closing,
 * against fake screens, a fake window system, a fake pointer monitor and a clock moved by hand.
 * make() wires the controller's callbacks to lists on the fixture; a test shows the panel, sends
 * it events or time, then compares what the lists and fakes recorded. Drawing runs in real time
 * and is waited for instead. Frames from the controller count y upwards from the display's bottom,
 * while widget geometry counts it downwards.
 */
#include "quickpaste/panel/quick_paste_panel_window_controller.h"

#include "foundation/manual_clock.h"
#include "platform/fake/fake_global_pointer_monitor.h"
#include "platform/fake/fake_panel_window_system.h"
#include "platform/fake/fake_screens.h"
#include "quickpaste/panel/keyable_panel.h"
#include "quickpaste/panel/main_quick_paste_panel.h"
#include "quickpaste/panel/quick_paste_panel.h"
#include "quickpaste/panel/quick_paste_panel_view.h"
#include "support/wait_until.h"
#include "ui/window_role.h"

#include <QApplication>
#include <QBackingStore>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPixmap>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using namespace std::chrono_literals;

DisplayInfo display(quint32 id, QRectF frame, bool primary) {
  return {id, QStringLiteral("D%1").arg(id), frame, frame, 1.0, primary};
}

// Controllers are locals of the test bodies, so they are destroyed before the fixture members
// their callbacks write to.
class PanelControllerTest : public testing::Test {
protected:
  // Two equal displays stand side by side, the second starting at x = 1920, so a frame's x alone
  // tells which one the panel is on.
  PanelControllerTest() {
    screens.setDisplays(
        {display(1, {0, 0, 1920, 1080}, true), display(2, {1920, 0, 1920, 1080}, false)});
  }

  // Wraps a bare widget with one line edit, which tests look up again with findChild. The
  // callbacks read the fixture when they are called, so a test may change preferredScreen or
  // consumed after this returns.
  std::unique_ptr<QuickPastePanelWindowController> make(QString identifier = "quick-paste") {
    QuickPastePanelConfiguration config;
    config.panelIdentifier = identifier;
    config.cornerRadiusSetting = 16;
    config.targetScreenProvider = [this] { return preferredScreen; };
    config.frameDidChange = [this](const std::optional<DisplayInfo>&, const QRectF& frame) {
      reportedFrames.append(frame);
    };
    // Each key is noted before the answer is given, so offered holds declined keys as well as
    // consumed ones, and a key offered twice is listed twice.
    config.eventHandler = [this](QKeyEvent& event) {
      offered.push_back(event.key());
      return consumed.contains(event.key());
    };
    // Notes the reason and leaves the panel shown, which lets one test press several times in a
    // row.
    config.dismissHandler = [this](const QString& reason) { dismissals.append(reason); };
    auto field = std::make_unique<QWidget>();
    // The layout is a child of the field and gives the line edit the same parent, so moving the
    // field moves ownership of the whole tree.
    auto* layout = new QVBoxLayout(field.get());
    layout->addWidget(new QLineEdit);
    return std::make_unique<QuickPastePanelWindowController>(
        std::move(field), config,
        QuickPastePanelEnvironment{screens, clock, windowSystem, pointerMonitor});
  }

  FakeScreens screens;
  ManualClock clock;
  FakePanelWindowSystem windowSystem;
  FakeGlobalPointerMonitor pointerMonitor;
  std::optional<quint32> preferredScreen = 1;
  QList<QRectF> reportedFrames;
  std::vector<int> offered;
  QList<int> consumed;
  QStringList dismissals;
};

TEST_F(PanelControllerTest, ShowsAtTheBottomCentreOfThePreferredScreen) {
  auto controller = make();
  // Changed after make(): the provider is asked when the panel is shown, not when it is built.
  preferredScreen = 2;
  controller->show(QSizeF(1320, 635.0 / 3.0), 4242);
  EXPECT_TRUE(controller->isShown());
  // The second display's centre is 1920 + 960 = 2880, and half of 1320 to its left is 2220. The
  // height 635 / 3 = 211.67 is rounded to 212.
  EXPECT_EQ(controller->frame(), QRectF(2220, 10, 1320, 212));
  // Qt's space: the bottom edge 10 points above the display's bottom.
  EXPECT_EQ(controller->panel()->geometry(), QRect(2220, 1080 - 10 - 212, 1320, 212));
  ASSERT_EQ(windowSystem.prepared.size(), 1);
  EXPECT_EQ(windowSystem.activationTimes, QList<quint32>{4242});
  // The frame is reported once the window has drawn its first frame.
  EXPECT_TRUE(test::waitUntil(
      [&] { return !reportedFrames.isEmpty() && reportedFrames.last() == controller->frame(); }));
  EXPECT_TRUE(windowSystem.keptAbove);
  // A change of level has to reach the window system while the panel is shown, without another
  // show.
  controller->setLevel(QuickPasteWindowLevel::Normal);
  EXPECT_FALSE(windowSystem.keptAbove);
}

// The panel is out of every list that shows icons: its window carries the app icon's
// smallest size, not every size converted and sent to the X server as the window is made.
TEST_F(PanelControllerTest, ThePanelsWindowCarriesTheSmallestAppIcon) {
  // The window icon belongs to the whole application, so it is kept here and put back for later
  // tests in the same process.
  const QIcon before = QApplication::windowIcon();
  QIcon app;
  for (const int side : {16, 32, 256}) {
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::red);
    app.addPixmap(pixmap);
  }
  QApplication::setWindowIcon(app);
  auto controller = make();
  EXPECT_EQ(controller->panel()->windowIcon().availableSizes(), QList<QSize>{QSize(16, 16)});
  QApplication::setWindowIcon(before);
}

TEST_F(PanelControllerTest, MountedHideKeepsTheWindowForAQuickReshow) {
  auto controller = make();
  controller->show(std::nullopt);
  controller->hideMountedWindow("quick-paste");
  EXPECT_FALSE(controller->isShown());
  EXPECT_TRUE(controller->isOnScreen());
  EXPECT_EQ(controller->panel()->windowOpacity(), 0);
  // A window at opacity 0 would still catch clicks meant for what lies under it, so input has to
  // pass through it too.
  EXPECT_TRUE(controller->panel()->windowHandle()->flags() & Qt::WindowTransparentForInput);
  clock.advance(300ms);
  controller->show(std::nullopt);
  // Two seconds reach well past the 800 ms after which a hidden window is unmapped, so a wait that
  // the reshow failed to cancel would take the panel away here.
  clock.advance(2s);
  EXPECT_TRUE(controller->isShown());
  EXPECT_EQ(controller->panel()->windowOpacity(), 1);
  EXPECT_FALSE(controller->panel()->windowHandle()->flags() & Qt::WindowTransparentForInput);
  EXPECT_EQ(windowSystem.prepared.size(), 1); // never unmapped, never mapped again

  controller->hideMountedWindow("quick-paste");
  // The wait ends at exactly 800 ms: still mapped at 799, unmapped one millisecond later. The show
  // after that has to prepare the window afresh, hence the second entry in prepared.
  clock.advance(799ms);
  EXPECT_TRUE(controller->isOnScreen());
  clock.advance(1ms);
  EXPECT_FALSE(controller->isOnScreen());
  controller->show(std::nullopt);
  EXPECT_EQ(windowSystem.prepared.size(), 2);
}

// A window unmapped for a while gives back its drawing buffer; the next show draws into a
// buffer of the window's size again.
TEST_F(PanelControllerTest, ABufferIsGivenBackAfterARestAndMadeAgainAtTheNextShow) {
  auto controller = make();
  controller->show(QSizeF(600, 200));
  // This pointer is read to the end of the test: giving the buffer back shrinks the store to 1 by
  // 1 and must not replace the object.
  QBackingStore* store = controller->panel()->backingStore();
  ASSERT_NE(store, nullptr);
  const QSize full = controller->panel()->size();
  ASSERT_TRUE(test::waitUntil([&] { return store->size() == full; }));
  controller->hideAndOrderOutImmediately();
  clock.advance(QuickPastePanelWindowController::kBufferReleaseDelay - 1s);
  EXPECT_EQ(store->size(), full);
  controller->show(std::nullopt); // a summons inside the rest keeps it
  // The second hide starts a full wait of its own. Time from the first hide no longer counts, so
  // the buffer is still whole one second before this wait ends.
  controller->hideAndOrderOutImmediately();
  clock.advance(QuickPastePanelWindowController::kBufferReleaseDelay - 1s);
  EXPECT_EQ(store->size(), full);
  clock.advance(1s);
  EXPECT_EQ(store->size(), QSize(1, 1));
  controller->show(std::nullopt);
  EXPECT_TRUE(test::waitUntil([&] { return store->size() == full; }));
}

// While shown the panel hears the desktop's raw keys on the monitor's one connection, which
// another panel may hold as well: Control pressed in another window shows the digit pills.
TEST_F(PanelControllerTest, ControlAloneHearsRawKeysWhileShownSharingTheMonitor) {
  auto controller = make();
  ControlAloneWatcher& watcher = controller->controlAloneWatcher();
  EXPECT_FALSE(pointerMonitor.isKeyReportingActive());
  // Reporting now gets two holders once the panel is shown, and goes off only when both have let
  // go.
  pointerMonitor.holdKeyReporting(); // another panel listening too
  controller->show(std::nullopt);
  pointerMonitor.pressKey(37);
  EXPECT_TRUE(watcher.isHeld());
  pointerMonitor.releaseKey(37);
  EXPECT_FALSE(watcher.isHeld());
  controller->hideMountedWindow("quick-paste");
  EXPECT_TRUE(pointerMonitor.isKeyReportingActive()) << "the other holder keeps it on";
  pointerMonitor.pressKey(37);
  EXPECT_FALSE(watcher.isHeld()) << "a hidden panel ignores them";
  pointerMonitor.releaseKey(37);
  pointerMonitor.releaseKeyReporting();
  EXPECT_FALSE(pointerMonitor.isKeyReportingActive());
  controller->show(std::nullopt);
  EXPECT_TRUE(pointerMonitor.isKeyReportingActive());
  // Destroying a controller that is still shown must give up its hold as well, with no hide before
  // it.
  controller.reset();
  EXPECT_FALSE(pointerMonitor.isKeyReportingActive());
}

// The window follows its content's size past half a point only, keeping its bottom edge; a
// row-mode switch grows it over 0.26 s unless the desktop asks for less motion.
TEST_F(PanelControllerTest, TheWindowFollowsTheContentsSize) {
  // 1091 / 3 = 363.67 gives 364, and 635 / 3 + 57 = 268.67 gives 269. A midway of -1 means the
  // height must lie strictly between 212 and 364, whatever the animation's curve.
  const struct Row {
    const char* name;
    double height;
    bool animated;
    bool reducedMotion;
    int midway; // the height 130 ms in
    int final;
  } rows[] = {
      {"row switch", 1091.0 / 3.0, true, false, -1, 364},
      {"row switch, less motion", 1091.0 / 3.0, true, true, 364, 364},
      {"strip reserved", 635.0 / 3.0 + 57, false, false, 269, 269},
      {"under half a point", 635.0 / 3.0 + 0.4, true, false, 212, 212},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    windowSystem.reducedMotion = row.reducedMotion;
    auto controller = make();
    controller->show(QSizeF(1320, 635.0 / 3.0));
    controller->syncContentSize(QSizeF(1320, row.height), row.animated);
    // 130 ms is half of the 260 ms animation; the 200 ms added later take the clock to 330 ms,
    // past its end.
    clock.advance(130ms);
    const int midway = controller->panel()->height();
    if (row.midway >= 0)
      EXPECT_EQ(midway, row.midway);
    else
      EXPECT_TRUE(midway > 212 && midway < 364) << midway;
    clock.advance(200ms);
    EXPECT_EQ(controller->panel()->height(), row.final);
    // QRect::bottom() is the last row inside the rectangle, one less than y + height: 858 + 212 -
    // 1 = 1069.
    EXPECT_EQ(controller->panel()->geometry().bottom(), 1080 - 10 - 1) << "the bottom stays";
  }
}

TEST_F(PanelControllerTest, WithoutACompositorAHideUnmapsAtOnceAndKeepsTheWidgets) {
  windowSystem.setCompositing(false);
  auto controller = make();
  controller->show(std::nullopt);
  EXPECT_FALSE(controller->panel()->mask().isEmpty()); // corners cut by the window shape
  auto* field = controller->panel()->findChild<QLineEdit*>();
  field->setText("kept");
  // Window opacity has no effect on X without a compositor, so the hide cannot leave an invisible
  // window mapped and must unmap it with no clock step in between.
  controller->hideMountedWindow("quick-paste");
  EXPECT_FALSE(controller->isOnScreen());
  EXPECT_EQ(clock.activeTimerCount(), 1); // no order-out waits; only the buffer's release
  controller->show(std::nullopt);
  EXPECT_EQ(controller->panel()->findChild<QLineEdit*>()->text(), "kept");
}

TEST_F(PanelControllerTest, DisplayChangesMoveThePanelOnlyWhenItsDisplayWentAway) {
  auto controller = make();
  preferredScreen = 2;
  controller->show(std::nullopt);
  const QRectF onSecond = controller->frame();
  screens.setDisplays({display(1, {0, 0, 1920, 1080}, true),
                       display(2, {1920, 0, 1920, 1080}, false),
                       display(3, {-1280, 0, 1280, 1024}, false)});
  EXPECT_EQ(controller->frame(), onSecond); // another display came: stays
  screens.setDisplays({display(1, {0, 0, 1920, 1080}, true)});
  // preferredScreen still names display 2, which is gone, so the panel falls back to the display
  // that is left: (1920 - 1320) / 2 = 300.
  EXPECT_EQ(controller->frame(), QRectF(300, 10, 1320, 212));
}

TEST_F(PanelControllerTest, ASecondPanelOfTheFamilyClosesTheFirst) {
  auto first = make();
  first->show(std::nullopt);
  // Both controllers carry the default identifier, which makes them one family.
  auto second = make();
  second->show(std::nullopt);
  EXPECT_TRUE(first->didClose());
  EXPECT_FALSE(first->isOnScreen());
  EXPECT_TRUE(second->isShown());
  first->close(); // a second close changes nothing
  EXPECT_TRUE(first->didClose());
}

TEST_F(PanelControllerTest, KeysReachTheKeyMapOnceWhicheverRouteCarriesThem) {
  auto controller = make();
  controller->show(std::nullopt);
  QWindow* window = controller->panel()->windowHandle();
  consumed = {Qt::Key_Return};
  struct Case {
    const char* label;
    QEvent::Type type;
    int key;
    std::vector<int> offered;
  };
  // Key downs are offered whether or not the handler claims them; of the two key ups here, Space
  // is offered and Right is not.
  const QList<Case> cases = {
      {"consumed key down", QEvent::KeyPress, Qt::Key_Return, {Qt::Key_Return}},
      {"declined key down", QEvent::KeyPress, Qt::Key_Right, {Qt::Key_Right}},
      {"space key up", QEvent::KeyRelease, Qt::Key_Space, {Qt::Key_Space}},
      {"other key up", QEvent::KeyRelease, Qt::Key_Right, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    offered.clear();
    QKeyEvent event(c.type, c.key, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &event);
    EXPECT_EQ(offered, c.offered);
  }
  // Typed as the platform delivers it, a key passes the window on its way to the focused
  // widget (the search field, a card): a declined key is still offered once.
  for (QWidget* focus : {static_cast<QWidget*>(controller->panel()),
                         static_cast<QWidget*>(controller->panel()->findChild<QLineEdit*>())}) {
    SCOPED_TRACE(focus->metaObject()->className());
    focus->setFocus();
    offered.clear();
    // keyClick sends a press and a release. The release of Right is not offered, as the table
    // above shows, so a single entry means the press was offered once although it passes both the
    // window and the focused widget.
    QTest::keyClick(window, Qt::Key_Right);
    EXPECT_EQ(offered, std::vector<int>{Qt::Key_Right});
  }
  // Without the application-wide route the window's own entry point offers key downs.
  controller->removeKeyMonitor();
  offered.clear();
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
  QCoreApplication::sendEvent(window, &down);
  EXPECT_EQ(offered, std::vector<int>{Qt::Key_Left});
}

TEST_F(PanelControllerTest, InteractionLockAndTextEditingHoldKeysBack) {
  auto controller = make();
  controller->show(std::nullopt);
  QWindow* window = controller->panel()->windowHandle();
  const auto press = [&](int key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &event);
  };
  controller->setInteractionLocked(true);
  // Under the lock a key must not even be offered, which is stricter than being declined.
  press(Qt::Key_Return);
  EXPECT_TRUE(offered.empty());
  controller->setInteractionLocked(false);

  // With the monitor removed, keys come in by the window's own entry point, where the panel's
  // bypass flag applies: A stays with the focused text field, while Escape is still offered.
  controller->removeKeyMonitor();
  controller->panel()->bypassKeyHandlerWhenEditingText = true;
  controller->panel()->findChild<QLineEdit*>()->setFocus();
  press(Qt::Key_A);
  press(Qt::Key_Escape);
  EXPECT_EQ(offered, std::vector<int>{Qt::Key_Escape});
}

TEST_F(PanelControllerTest, OutsideClicksDismissUnlessABrakeHolds) {
  auto controller = make();
  controller->show(std::nullopt);
  // The panel starts at x = 300 and y = 858 in screen coordinates, so (10, 10) lies clear of it.
  const QPointF outside(10, 10);
  windowSystem.pointer = outside;
  pointerMonitor.press(outside);
  EXPECT_EQ(dismissals, QStringList{"outside-click-global"});

  dismissals.clear();
  windowSystem.pointer = controller->panel()->geometry().center();
  pointerMonitor.press(windowSystem.pointer);
  EXPECT_TRUE(dismissals.isEmpty()) << "a press inside never dismisses";

  windowSystem.pointer = outside;
  // Presses are ignored while the context menu is open and for 350 ms after its end is announced:
  // still at 349 ms, no longer at 350.
  controller->beginContextMenuInteraction();
  pointerMonitor.press(outside);
  controller->endContextMenuInteraction(350ms);
  clock.advance(349ms);
  pointerMonitor.press(outside);
  EXPECT_TRUE(dismissals.isEmpty());
  clock.advance(1ms);
  pointerMonitor.press(outside);
  EXPECT_EQ(dismissals, QStringList{"outside-click-global"});

  dismissals.clear();
  controller->removeMouseMonitors();
  pointerMonitor.press(outside);
  EXPECT_TRUE(dismissals.isEmpty());
  EXPECT_FALSE(pointerMonitor.isActive());
}

TEST_F(PanelControllerTest, LocalClicksTellOurOwnWindowsApart) {
  auto controller = make();
  controller->show(std::nullopt);
  QWidget settings;
  WindowRole::set(settings, WindowRole::kSettings);
  QWidget other;
  // Both windows have the same geometry and get the same click, so only the role tells them apart.
  settings.setGeometry(10, 10, 100, 100);
  other.setGeometry(10, 10, 100, 100);
  settings.show();
  other.show();
  // A click at (10, 10) inside a window placed at (10, 10) is at (20, 20) on the screen, and the
  // fake pointer has to agree with it.
  windowSystem.pointer = QPointF(20, 20);
  QTest::mouseClick(settings.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
  EXPECT_TRUE(dismissals.isEmpty());
  QTest::mouseClick(other.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
  EXPECT_EQ(dismissals, QStringList{"outside-click-local"});
}

TEST_F(PanelControllerTest, KeyablePanelsTakeTheirKeysFirstAndCountAsInside) {
  auto controller = make();
  controller->show(std::nullopt);
  KeyablePanel preview;
  preview.setGeometry(10, 10, 100, 100);
  std::vector<int> previewKeys;
  preview.keyHandler = [&](QKeyEvent& event) {
    previewKeys.push_back(event.key());
    return true;
  };
  preview.show();
  // offered is not cleared before the check further down, which therefore also shows that this
  // Space never reached the panel's key map.
  QKeyEvent up(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier);
  QCoreApplication::sendEvent(preview.windowHandle(), &up);
  EXPECT_EQ(previewKeys, std::vector<int>{Qt::Key_Space});
  // Key downs in another window of ours still reach the panel's key map first.
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  // Claimed by the key map, so the preview's own handler must not see it: previewKeys stays at the
  // one Space.
  consumed = {Qt::Key_Down};
  QCoreApplication::sendEvent(preview.windowHandle(), &down);
  EXPECT_EQ(offered, std::vector<int>{Qt::Key_Down});
  EXPECT_EQ(previewKeys.size(), 1u);

  windowSystem.pointer = QPointF(20, 20);
  QTest::mouseClick(preview.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
  EXPECT_TRUE(dismissals.isEmpty());
  // The same click goes to the same window, but the pointer now stands outside the preview. The
  // pointer's position decides, not the window that received the event.
  windowSystem.pointer = QPointF(500, 20);
  QTest::mouseClick(preview.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
  EXPECT_EQ(dismissals, QStringList{"outside-click-local"});
}

TEST_F(PanelControllerTest, CornerRadiusSettingIsClamped) {
  auto controller = make();
  // Settings are held to the range 0 to 40, so 55 becomes 40 and -3 becomes 0.
  for (auto [setting, radius] : QList<std::pair<int, double>>{{55, 40}, {-3, 0}, {20, 20}}) {
    controller->setWindowCornerRadius(setting);
    EXPECT_EQ(controller->windowCornerRadius(), radius);
  }
}

TEST_F(PanelControllerTest, MainPanelIsBuiltWithItsViewAndTheFamilyName) {
  auto controller = MainQuickPastePanel::make({screens, clock, windowSystem, pointerMonitor}, 55,
                                              [](QKeyEvent&) { return false; }, {});
  ASSERT_NE(MainQuickPastePanel::view(*controller), nullptr);
  EXPECT_EQ(controller->panelIdentifier(), "quick-paste");
  // The factory was given 55, so the same limit applies when the panel is built, not just when the
  // radius is set later.
  EXPECT_EQ(controller->windowCornerRadius(), 40);
  controller->show(std::nullopt);
  EXPECT_EQ(controller->frame(), QRectF(300, 10, 1320, 212));
}

// The desktop's reduce transparency reaches a panel already built, both ways.
TEST_F(PanelControllerTest, TheMainPanelsGlassFollowsTheDesktopsReduceTransparency) {
  auto controller = MainQuickPastePanel::make({screens, clock, windowSystem, pointerMonitor}, 16,
                                              [](QKeyEvent&) { return false; }, {});
  // The same view is read after each change of preference, so its appearance must be updated in
  // place.
  const QuickPastePanelView* view = MainQuickPastePanel::view(*controller);
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->appearance().glass.reduceTransparency);
  windowSystem.setPreferences(false, true);
  EXPECT_TRUE(view->appearance().glass.reduceTransparency);
  // The first preference goes on as the second goes off; the glass must follow the second alone.
  windowSystem.setPreferences(true, false);
  EXPECT_FALSE(view->appearance().glass.reduceTransparency);
}

} // namespace
} // namespace olvu
