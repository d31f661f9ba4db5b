#include "features/pet/desktop_pet_controller.h"
#include "features/pet/desktop_pet_gaze.h"
#include "features/pet/desktop_pet_pointer_polling.h"
#include "features/pet/desktop_pet_window.h"
#include "foundation/manual_clock.h"
#include "platform/fake/fake_global_pointer_monitor.h"
#include "platform/fake/fake_panel_window_system.h"
#include "platform/fake/fake_screens.h"

#include <QCoreApplication>
#include <QImage>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>

#include <gtest/gtest.h>

namespace olvu {
namespace {

using namespace std::chrono_literals;
using State = DesktopPetBehaviorState;

DisplayInfo display(quint32 id, QRectF frame, QRectF visible) {
  DisplayInfo d;
  d.id = id;
  d.frame = frame;
  d.visibleFrame = visible;
  d.isPrimary = true;
  return d;
}

// One 1440 × 900 screen, a pet whose placements land in a map as the model keeps them.
class DesktopPetControllerTest : public ::testing::Test {
protected:
  void SetUp() override {
    screens.setDisplays({display(7, {0, 0, 1440, 900}, {0, 70, 1440, 805})});
    DesktopPetController::Hooks hooks;
    hooks.placementProvider = [this](const QString& id) -> std::optional<DesktopPetPlacement> {
      if (!stored.contains(id)) return std::nullopt;
      return stored.value(id);
    };
    hooks.placementDidChange = [this](const std::optional<QString>& id,
                                      const DesktopPetPlacement& placement) {
      if (id) stored.insert(*id, placement);
      ++reports;
    };
    hooks.onPrimaryClick = [this] { ++clicks; };
    pet.setHooks(std::move(hooks));
    clock.advance(3000ms); // the checks the first screens scheduled
  }
  DesktopPetSettings on() {
    DesktopPetSettings settings;
    settings.enabled = true;
    return settings;
  }
  // The panel's origin in the y-up space.
  QPointF origin() const { return pet.desktopFrame().topLeft(); }

  ManualClock clock;
  FakeScreens screens;
  FakePanelWindowSystem windows;
  DesktopPetController pet{screens, windows, clock};
  QMap<QString, DesktopPetPlacement> stored;
  int reports = 0;
  int clicks = 0;
};

// Counts the paints of a window.
struct Paints final : QObject {
  int count = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++count;
    return false;
  }
};

TEST_F(DesktopPetControllerTest, ShownAtTheCornerWhenOnAndNotAtAllWhenOff) {
  EXPECT_FALSE(pet.isDesktopVisible());
  EXPECT_EQ(clock.activeTimerCount(), 0);
  pet.applySettings(on());
  clock.advance(2300ms); // out of its entrance portal
  ASSERT_TRUE(pet.isDesktopVisible());
  EXPECT_EQ(origin(), QPointF(1304, 124));
  EXPECT_EQ(pet.desktopFrame().size(), QSizeF(120, 120));
  EXPECT_EQ(windows.prepared.size(), 1); // above all, on every desktop, before the map
  EXPECT_TRUE(windows.keptAbove);
  // The input region is the hit rectangle only.
  ASSERT_FALSE(windows.inputRegions.isEmpty());
  ASSERT_TRUE(windows.inputRegions.last());
  EXPECT_EQ(windows.inputRegions.last()->boundingRect(),
            pet.desktopWindow()->interactiveRect().toAlignedRect());
  const int timers = clock.activeTimerCount();
  pet.applySettings(on()); // idempotent: no second set of timers, no new region
  EXPECT_EQ(clock.activeTimerCount(), timers);
  const qsizetype regions = windows.inputRegions.size();
  pet.refreshBehaviorState();
  EXPECT_EQ(windows.inputRegions.size(), regions);

  DesktopPetSettings off = on();
  off.enabled = false;
  pet.applySettings(off);
  EXPECT_FALSE(pet.isDesktopVisible());
  EXPECT_EQ(clock.activeTimerCount(), 0);
  EXPECT_TRUE(pet.placement().restingPlacement()); // the placement survives
}

TEST_F(DesktopPetControllerTest, AStoredPlacementIsUsedAndAScaleChangeResizes) {
  stored.insert(QStringLiteral("7"), {200, 300, DesktopPetDockEdge::None});
  pet.applySettings(on());
  EXPECT_EQ(origin(), QPointF(200, 300));
  EXPECT_EQ(reports, 0); // unchanged by normalisation: not reported
  DesktopPetSettings bigger = on();
  bigger.scale = 6;
  pet.applySettings(bigger);
  EXPECT_EQ(pet.desktopFrame().size(), QSizeF(180, 180));
  EXPECT_EQ(origin(), QPointF(200, 300)); // the placement is applied again
}

TEST_F(DesktopPetControllerTest, ACopyExcitesThePetForOnePointTwoSeconds) {
  pet.applySettings(on());
  pet.liveliness().noteClipboardCapture();
  EXPECT_EQ(pet.behaviorState(), State::Excited);
  clock.advance(1100ms);
  EXPECT_EQ(pet.behaviorState(), State::Excited);
  clock.advance(1000ms); // the idle tick after the window
  EXPECT_EQ(pet.behaviorState(), State::Idle);

  DesktopPetSettings quiet = on();
  quiet.reactsToClipboard = false;
  pet.applySettings(quiet);
  pet.liveliness().noteClipboardCapture();
  EXPECT_EQ(pet.behaviorState(), State::Idle);
  pet.liveliness().noteClipboardPaste(); // a paste by click still confirms
  EXPECT_EQ(pet.behaviorState(), State::Pasting);
}

// The "+1" after a copy fades in, holds and fades out: the frames of the hold draw nothing
// new, so none is painted, while the fades are.
TEST_F(DesktopPetControllerTest, AReactionPaintsOnlyTheFramesThatChange) {
  pet.applySettings(on());
  clock.advance(2300ms); // out of its entrance portal
  QCoreApplication::processEvents();
  Paints paints;
  pet.desktopWindow()->installEventFilter(&paints);
  const auto framesOver = [&](std::chrono::milliseconds span) {
    paints.count = 0;
    for (auto at = 0ms; at < span; at += 16ms) {
      clock.advance(16ms);
      QCoreApplication::processEvents();
    }
    return paints.count;
  };
  pet.liveliness().noteClipboardCapture();
  EXPECT_GE(framesOver(260ms), 10); // the fade in
  // The hold, from 0.27 s to 0.9 s: a pose change of the excited face at most every tick, and
  // the frame clock asleep.
  clock.advance(16ms);
  EXPECT_FALSE(pet.portals().framePump().isRunning());
  EXPECT_LE(framesOver(584ms), 4);
  EXPECT_GE(framesOver(280ms), 10); // the fade out
}

// Two copies whose frames fall at other moments of the frame clock draw the same pictures
// frame for frame (so the window keeps them), and the hold still shows the whole mark.
TEST_F(DesktopPetControllerTest, EveryCopyDrawsTheSameMarkPictures) {
  pet.applySettings(on());
  clock.advance(2300ms); // out of its entrance portal
  const auto framesAfter = [&](std::chrono::milliseconds phase) {
    pet.liveliness().noteClipboardCapture();
    clock.advance(phase);
    std::vector<DesktopPetViewModel> frames;
    for (int n = 0; n < 75; ++n) {
      frames.push_back(pet.viewModel(DesktopPetInteractionMode::DesktopInteractive));
      clock.advance(16ms);
    }
    clock.advance(3s);
    return frames;
  };
  const std::vector<DesktopPetViewModel> first = framesAfter(1ms);
  const std::vector<DesktopPetViewModel> second = framesAfter(6ms);
  for (size_t n = 0; n < first.size(); ++n) {
    SCOPED_TRACE(n);
    ASSERT_TRUE(first[n].reward && second[n].reward);
    EXPECT_TRUE(first[n].drawsTheSameAs(second[n]));
  }
  const DesktopPetRewardVisual hold{1, 1, 0};
  EXPECT_EQ(*first[17].reward, hold); // 0.273 s in: held
  EXPECT_EQ(*first[56].reward, hold); // 0.897 s in: still held
}

TEST_F(DesktopPetControllerTest, ADropNearTheLeftEdgeDocksPeeksAndRevealsOnHover) {
  pet.applySettings(on());
  clock.advance(2300ms); // out of its entrance portal
  const QSizeF size(120, 120);
  const auto insets = DesktopPetDockingPolicy::VisibleInsets::of(size, 4);
  // Grab the middle of the pet (Qt space) and drop its body 1 point from the left edge.
  const QRectF qt = pet.desktopWindow()->geometry();
  const QPointF grab = qt.center();
  pet.placement().handleDragBegin(grab);
  EXPECT_EQ(pet.behaviorState(), State::Dragging);
  ASSERT_TRUE(windows.inputRegions.last() == std::nullopt); // the whole window while dragging
  const QPointF target(1 - insets.left + 60, 400);
  pet.placement().handleDragChange(target);
  pet.placement().handleDragEnd();
  ASSERT_TRUE(pet.placement().restingPlacement());
  EXPECT_EQ(pet.placement().restingPlacement()->dockEdge, DesktopPetDockEdge::Left);
  EXPECT_EQ(stored.value(QStringLiteral("7")).dockEdge, DesktopPetDockEdge::Left);
  EXPECT_EQ(pet.behaviorState(), State::HiddenPeek);
  const double visible =
      DesktopPetDockingPolicy::hiddenSideVisibleLength(DesktopPetDockEdge::Left, size, insets);
  // The pointer stays where it dropped the pet, over the sliver, while it slides in.
  const QPointF onPet(visible - 40, 400);
  // Off the pet, near enough to be read every frame (a far pointer is read only as often as a
  // hand could bring it back).
  const QPointF away(300, 400);
  windows.pointer = onPet;
  clock.advance(200ms);
  EXPECT_NEAR(pet.desktopFrame().right(), visible, 1);
  EXPECT_FALSE(pet.placement().isRevealed()); // it does not come straight out again

  // A new entry brings it out.
  windows.pointer = away;
  clock.advance(20ms);
  windows.pointer = onPet;
  clock.advance(20ms);
  EXPECT_TRUE(pet.placement().isRevealed());
  EXPECT_EQ(pet.behaviorState(), State::Idle);
  // Out and back within 0.35 s: still out; out for longer: hidden again.
  windows.pointer = away;
  clock.advance(200ms);
  windows.pointer = onPet;
  clock.advance(500ms);
  EXPECT_TRUE(pet.placement().isRevealed());
  windows.pointer = away;
  clock.advance(300ms);
  EXPECT_TRUE(pet.placement().isRevealed());
  clock.advance(300ms);
  EXPECT_FALSE(pet.placement().isRevealed());
  EXPECT_EQ(pet.behaviorState(), State::HiddenPeek);
  // A docked pet does not react to copies.
  pet.liveliness().noteClipboardCapture();
  EXPECT_EQ(pet.behaviorState(), State::HiddenPeek);
}

// Dropped at the bottom edge, the pet slides down out from under the pointer, which moves on
// before the pet looks at it again: the first entry over its sliver brings it out.
TEST_F(DesktopPetControllerTest, TheFirstEntryAfterADockingDropBringsThePetOut) {
  screens.setDisplays({display(7, {0, 0, 1440, 900}, {0, 0, 1440, 900})});
  clock.advance(3000ms);
  pet.applySettings(on());
  clock.advance(2300ms); // out of its entrance portal
  const QSizeF size(120, 120);
  const auto insets = DesktopPetDockingPolicy::VisibleInsets::of(size, 4);
  const QRectF qt = pet.desktopWindow()->geometry();
  const QPointF grab = qt.center();
  pet.placement().handleDragBegin(grab);
  // The body 1 point above the bottom edge (Qt space, y down).
  const QPointF drop(700, 900 - (1 - insets.bottom + 120) + (grab.y() - qt.top()));
  windows.pointer = drop;
  pet.placement().handleDragChange(drop);
  pet.placement().handleDragEnd();
  ASSERT_EQ(pet.placement().restingPlacement()->dockEdge, DesktopPetDockEdge::Bottom);
  windows.pointer = QPointF(700, 600);
  clock.advance(300ms);
  const double shown =
      DesktopPetDockingPolicy::hiddenSideVisibleLength(DesktopPetDockEdge::Bottom, size, insets);
  EXPECT_NEAR(pet.desktopFrame().bottom(), shown, 1); // y up: the panel's top edge
  EXPECT_FALSE(pet.placement().isRevealed());
  windows.pointer = QPointF(pet.desktopWindow()->geometry().center().x(), 898);
  clock.advance(100ms);
  EXPECT_TRUE(pet.placement().isRevealed());
}

// A new scale resizes a pet hidden at an edge into its hidden place for the new size, with the
// settings window open (where the scale is changed) or not; one entry then brings it out.
TEST_F(DesktopPetControllerTest, AHiddenPetStaysHiddenAcrossAScaleChange) {
  for (const bool settingsOpen : {false, true}) {
    SCOPED_TRACE(settingsOpen);
    stored.insert(QStringLiteral("7"), {0, 300, DesktopPetDockEdge::Left});
    pet.applySettings(on());
    clock.advance(2300ms); // out of its entrance portal
    windows.pointer = QPointF(700, 400);
    clock.advance(100ms);
    if (settingsOpen) pet.placement().beginSettingsWindowPresentation();
    DesktopPetSettings bigger = on();
    bigger.scale = 6;
    pet.applySettings(bigger);
    const QSizeF size(180, 180);
    const double shown = DesktopPetDockingPolicy::hiddenSideVisibleLength(
        DesktopPetDockEdge::Left, size, DesktopPetDockingPolicy::VisibleInsets::of(size, 6));
    EXPECT_NEAR(pet.desktopFrame().right(), shown, 1);
    if (settingsOpen) pet.placement().endSettingsWindowPresentation();
    clock.advance(300ms);
    EXPECT_NEAR(pet.desktopFrame().right(), shown, 1);
    EXPECT_EQ(pet.behaviorState(), State::HiddenPeek);
    windows.pointer = QPointF(shown - 40, pet.desktopWindow()->geometry().center().y());
    clock.advance(100ms);
    EXPECT_TRUE(pet.placement().isRevealed());
    DesktopPetSettings off = on();
    off.enabled = false;
    pet.applySettings(off);
  }
}

// With a second screen to the right, the pet goes with the pointer onto it and rests where it
// was dropped there, on that screen, also after the panel took it and gave it back.
TEST_F(DesktopPetControllerTest, ThePetCanBeDroppedOnASecondScreen) {
  DisplayInfo right = display(8, {1440, 0, 1920, 1080}, {1440, 0, 1920, 1080});
  right.isPrimary = false;
  screens.setDisplays({display(7, {0, 0, 1440, 900}, {0, 70, 1440, 805}), right});
  clock.advance(3000ms);
  pet.applySettings(on());
  clock.advance(2300ms); // out of its entrance portal
  const QRectF qt = pet.desktopWindow()->geometry();
  pet.placement().handleDragBegin(qt.center());
  // Qt's space puts the top of the taller right screen 180 above the primary's.
  for (const QPointF at : {QPointF(1430, 500), QPointF(1500, 500), QPointF(2400, 400)}) {
    windows.pointer = at;
    pet.placement().handleDragChange(at);
  }
  pet.placement().handleDragEnd();
  ASSERT_TRUE(pet.placement().restingPlacement());
  EXPECT_EQ(pet.placement().restingPlacement()->dockEdge, DesktopPetDockEdge::None);
  EXPECT_EQ(pet.placement().restingPlacementScreenID(), QStringLiteral("8"));
  EXPECT_EQ(stored.value(QStringLiteral("8")).dockEdge, DesktopPetDockEdge::None);
  const QPointF placed = origin();
  EXPECT_GT(placed.x(), 1440);
  clock.advance(1000ms);
  EXPECT_EQ(origin(), placed);
  // Hidden and shown again (as around the panel): back where it was dropped.
  DesktopPetSettings off = on();
  off.enabled = false;
  pet.applySettings(off);
  pet.applySettings(on());
  EXPECT_EQ(origin(), placed);
}

TEST_F(DesktopPetControllerTest, ClicksPasteOnlyWhenTheSettingIsOn) {
  pet.applySettings(on());
  clock.advance(2300ms); // out of its entrance portal
  pet.handlePrimaryClick();
  EXPECT_EQ(clicks, 1);
  DesktopPetSettings noClick = on();
  noClick.clickToPaste = false;
  pet.applySettings(noClick);
  pet.handlePrimaryClick();
  EXPECT_EQ(clicks, 1);
}

TEST_F(DesktopPetControllerTest, AfterAScreenChangeTheChecksBringALostPetBack) {
  pet.applySettings(on());
  pet.placement().handleDragBegin(pet.desktopWindow()->geometry().center());
  pet.placement().handleDragChange({300, 300});
  pet.placement().handleDragEnd();
  const int before = reports;
  // The only screen shrinks under the pet: the first check brings it inside, once.
  screens.setDisplays({display(7, {0, 0, 800, 600}, {0, 0, 800, 600})});
  clock.advance(3000ms);
  // The body inside the shrunk screen (the transparent margin may stand out).
  EXPECT_TRUE(QRectF(0, 0, 800, 600).contains(pet.desktopFrame().adjusted(33, 33, -33, -33)))
      << pet.desktopFrame().x() << " " << pet.desktopFrame().y();
  EXPECT_EQ(reports, before + 1);
  // Its screen goes and another one stays, away from the panel: only the last check, at
  // 2.5 s, moves it, to that screen's corner.
  screens.setDisplays({display(9, {0, 0, 200, 200}, {0, 0, 200, 200})});
  clock.advance(2400ms);
  EXPECT_EQ(pet.placement().restingPlacementScreenID(), QStringLiteral("7"));
  clock.advance(200ms);
  EXPECT_EQ(pet.placement().restingPlacementScreenID(), QStringLiteral("9"));
  EXPECT_TRUE(QRectF(0, 0, 200, 200).intersects(pet.desktopFrame()));
  EXPECT_EQ(reports, before + 2);
}

TEST_F(DesktopPetControllerTest, ADockedPetOnUnchangedScreensIsLeftAlone) {
  stored.insert(QStringLiteral("7"), {0, 300, DesktopPetDockEdge::Left});
  pet.applySettings(on());
  const QRectF frame = pet.desktopFrame();
  // A window manager that moved it a little: the unchanged screens schedule no check.
  pet.desktopWindow()->move(pet.desktopWindow()->pos() + QPoint(30, 0));
  QCoreApplication::processEvents();
  screens.setDisplays(screens.displays());
  clock.advance(3000ms);
  EXPECT_NE(pet.desktopFrame(), frame);
  // A wake checks anyway and puts it back.
  pet.placement().scheduleScreenRecoveryChecks();
  clock.advance(10ms);
  EXPECT_EQ(pet.desktopFrame(), frame);
}

TEST_F(DesktopPetControllerTest, TheLockReactionHoldsTheEyesOpenAndWinks) {
  pet.applySettings(on());
  pet.liveliness().noteQuickPasteLocked();
  EXPECT_EQ(pet.currentFrame(DesktopPetInteractionMode::DesktopInteractive).eyeStyle,
            DesktopPetEyeStyle::Open);
  clock.advance(1050ms);
  EXPECT_EQ(pet.currentFrame(DesktopPetInteractionMode::DesktopInteractive).rightEyeOverride,
            DesktopPetSingleEyeOverride::LockWink);
  clock.advance(200ms);
  EXPECT_FALSE(pet.currentFrame(DesktopPetInteractionMode::DesktopInteractive).rightEyeOverride);
}

TEST_F(DesktopPetControllerTest, TheWindowPaintsTheRewardMarkAboveTheBody) {
  DesktopPetSettings red = on();
  red.appearance = {QStringLiteral("FF0000"), 100};
  pet.applySettings(red);
  clock.advance(2300ms); // out of its entrance portal
  QImage calm(120, 120, QImage::Format_ARGB32_Premultiplied);
  calm.fill(Qt::transparent);
  {
    QPainter painter(&calm);
    pet.desktopWindow()->render(painter);
  }
  EXPECT_EQ(calm.pixelColor(60, 82), QColor(255, 0, 0));
  pet.liveliness().noteClipboardCapture();
  clock.advance(500ms);
  QImage excited(120, 120, QImage::Format_ARGB32_Premultiplied);
  excited.fill(Qt::transparent);
  {
    QPainter painter(&excited);
    pet.desktopWindow()->render(painter);
  }
  int white = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 120; ++x)
      if (excited.pixelColor(x, y) == QColor(Qt::white)) ++white;
  EXPECT_GT(white, 50); // the "+1"
}

TEST_F(DesktopPetControllerTest, TurnedOffMidBlinkItLeavesNoTimerBehind) {
  pet.liveliness().setRandom([](int lo, int) { return lo; }); // 10 ticks, then a double blink
  pet.applySettings(on());
  clock.advance(1980ms); // the eyes close; the blink's next step is due
  ASSERT_EQ(pet.liveliness().ambientFrameIndex(), 1);
  DesktopPetSettings off = on();
  off.enabled = false;
  pet.applySettings(off);
  EXPECT_EQ(clock.activeTimerCount(), 0);
}

TEST_F(DesktopPetControllerTest, BlinksComeFromTheRandomSourceOnceOrTwice) {
  pet.liveliness().setRandom([](int lo, int) { return lo; }); // 10 ticks, then a double blink
  pet.applySettings(on());
  clock.advance(1979ms);
  EXPECT_EQ(pet.liveliness().ambientFrameIndex(), 0);
  clock.advance(1ms); // the eleventh tick closes the eyes
  EXPECT_EQ(pet.liveliness().ambientFrameIndex(), 1);
  EXPECT_EQ(pet.currentFrame(DesktopPetInteractionMode::DesktopInteractive).eyeStyle,
            DesktopPetEyeStyle::Closed);
  clock.advance(45ms);
  EXPECT_EQ(pet.liveliness().ambientFrameIndex(), 0);
  clock.advance(80ms);
  EXPECT_EQ(pet.liveliness().ambientFrameIndex(), 1); // the second blink of the pair
  clock.advance(45ms);
  EXPECT_EQ(pet.liveliness().ambientFrameIndex(), 0);
}

TEST_F(DesktopPetControllerTest, TypingIsHeardOnlyWhileTheSettingHoldsTheKeyboard) {
  FakeGlobalPointerMonitor keyboard;
  pet.liveliness().setKeyboardSource(&keyboard);
  EXPECT_FALSE(keyboard.isKeyReportingActive()); // off: nothing held
  pet.applySettings(on());
  EXPECT_TRUE(keyboard.isKeyReportingActive());
  keyboard.typeKey();
  EXPECT_TRUE(pet.liveliness().isTypingActive());
  clock.advance(1000ms);
  keyboard.typeKey(); // each key extends the window to 1.15 s after itself
  clock.advance(1000ms);
  EXPECT_TRUE(pet.liveliness().isTypingActive());
  clock.advance(200ms);
  EXPECT_FALSE(pet.liveliness().isTypingActive());

  keyboard.typeKey();
  DesktopPetSettings deaf = on();
  deaf.followsKeyboard = false;
  pet.applySettings(deaf);
  EXPECT_FALSE(keyboard.isKeyReportingActive());
  EXPECT_FALSE(pet.liveliness().isTypingActive());
}

TEST_F(DesktopPetControllerTest, TheEyesFollowThePointerAndRestWhenItGoesFar) {
  pet.applySettings(on());
  windows.pointer = pet.desktopWindow()->geometry().center() - QPointF(0, 100);
  for (int i = 0; i < 30; ++i)
    clock.advance(16ms);                                 // the pointer timer, 60 times a second
  EXPECT_LT(pet.liveliness().gazeOffset().height(), -2); // up, in y-down sprite space
  EXPECT_NEAR(pet.liveliness().gazeOffset().width(), 0, 0.02);
  windows.pointer = QPointF(0, 0); // far away (a still pointer near is read every other frame)
  clock.advance(36ms);
  EXPECT_EQ(pet.liveliness().gazeOffset(), QSizeF(0, 0));
}

TEST_F(DesktopPetControllerTest, TheSettingsWindowHoldsThePetUnlessTheUserDragsIt) {
  pet.applySettings(on());
  clock.advance(2300ms); // out of its entrance portal
  pet.placement().beginSettingsWindowPresentation();
  DesktopPetSettings bigger = on();
  bigger.scale = 6;
  pet.applySettings(bigger); // the new size grows around the remembered origin
  EXPECT_EQ(origin(), QPointF(1304, 124));
  pet.placement().endSettingsWindowPresentation();
  EXPECT_EQ(origin(), QPointF(1304, 124));

  // A drag during the presentation wins, and closing the window keeps it.
  pet.placement().beginSettingsWindowPresentation();
  pet.placement().handleDragBegin(pet.desktopWindow()->geometry().center());
  pet.placement().handleDragChange({400, 400});
  pet.placement().handleDragEnd();
  const QPointF dropped = origin();
  EXPECT_NE(dropped, QPointF(1304, 124));
  pet.placement().endSettingsWindowPresentation();
  EXPECT_EQ(origin(), dropped);
}

// Every save of the settings pushes the pet's too: a push that changes none of them draws
// nothing, while a changed tint repaints.
TEST_F(DesktopPetControllerTest, AnUnchangedSettingsPushDrawsNothing) {
  Paints paints;
  const DesktopPetSettings settings = on();
  pet.applySettings(settings);
  clock.advance(2300ms); // out of its entrance portal
  QCoreApplication::processEvents();
  pet.desktopWindow()->installEventFilter(&paints);
  pet.applySettings(settings);
  QCoreApplication::processEvents();
  EXPECT_EQ(paints.count, 0);
  DesktopPetSettings tinted = settings;
  tinted.appearance.tintHex = QStringLiteral("FF0000");
  pet.applySettings(tinted);
  QCoreApplication::processEvents();
  EXPECT_GT(paints.count, 0);
}

TEST_F(DesktopPetControllerTest, WithoutACompositorTheShapeFollowsThePaintedPet) {
  windows.setCompositing(false);
  pet.applySettings(on());
  clock.advance(2300ms); // out of its entrance portal
  const QRegion shape = pet.desktopWindow()->mask();
  EXPECT_TRUE(shape.contains(QPoint(60, 82))); // the body
  EXPECT_FALSE(shape.contains(QPoint(3, 3)));  // the transparent margin
  windows.setCompositing(true);                // a compositor came: translucent, no shape
  EXPECT_TRUE(pet.desktopWindow()->mask().isEmpty());
}

} // namespace
} // namespace olvu

namespace olvu {
namespace {

TEST_F(DesktopPetControllerTest, ADriftedHiddenPetGoesBackToItsEdgeAndASmallDriftStays) {
  stored.insert(QStringLiteral("7"), {0, 300, DesktopPetDockEdge::Left});
  pet.applySettings(on());
  clock.advance(2300ms); // out of its entrance portal
  const QRectF hidden = pet.desktopFrame();
  const int before = reports;
  // A window manager nudged it by a point: left alone.
  pet.desktopWindow()->move(pet.desktopWindow()->pos() + QPoint(1, 0));
  EXPECT_FALSE(pet.placement().normalizeHiddenDesktopPlacementIfNeeded());
  // Ten points: back at its hidden origin at once, the placement reported, once.
  pet.desktopWindow()->move(pet.desktopWindow()->pos() + QPoint(9, 0));
  EXPECT_TRUE(pet.placement().normalizeHiddenDesktopPlacementIfNeeded());
  EXPECT_EQ(pet.desktopFrame(), hidden);
  EXPECT_EQ(reports, before + 1);
  EXPECT_EQ(pet.placement().restingPlacement()->dockEdge, DesktopPetDockEdge::Left);
  EXPECT_FALSE(pet.placement().normalizeHiddenDesktopPlacementIfNeeded());
  // A revealed pet is never moved by it.
  windows.pointer = pet.desktopWindow()->geometry().center();
  clock.advance(20ms);
  ASSERT_TRUE(pet.placement().isRevealed());
  EXPECT_FALSE(pet.placement().normalizeHiddenDesktopPlacementIfNeeded());
}

// The settings window and screenshots hold the pet; each keeps the first origin it saw.
TEST_F(DesktopPetControllerTest, NestedFreezesKeepTheFirstSnapshot) {
  struct Row {
    const char* name;
    bool secondSuspend;
    bool rescale;
    bool switchOff;
  };
  const Row rows[] = {{"one capture", false, false, false},
                      {"a capture inside a capture", true, false, false},
                      {"the pet resized meanwhile", false, true, false},
                      {"switched off meanwhile", false, false, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    DesktopPetController pet2(screens, windows, clock);
    DesktopPetSettings settings = on();
    pet2.applySettings(settings);
    clock.advance(2300ms); // out of its entrance portal
    const QPointF first = pet2.desktopFrame().topLeft();
    pet2.placement().suspendPositionChangesForScreenshot();
    // Moves while frozen: a drag (the user's own), then a second suspension.
    pet2.placement().handleDragBegin(pet2.desktopWindow()->geometry().center());
    pet2.placement().handleDragChange({400, 300});
    pet2.placement().handleDragEnd();
    const QPointF dragged = pet2.desktopFrame().topLeft();
    ASSERT_NE(dragged, first);
    if (row.secondSuspend) pet2.placement().suspendPositionChangesForScreenshot();
    // No recovery while frozen.
    screens.setDisplays(screens.displays());
    clock.advance(3000ms);
    EXPECT_EQ(pet2.desktopFrame().topLeft(), dragged);
    if (row.rescale) {
      settings.scale = 6;
      pet2.applySettings(settings);
    }
    if (row.switchOff) pet2.applySettings(DesktopPetSettings{});
    pet2.placement().resumePositionChangesAfterScreenshot();
    EXPECT_FALSE(pet2.placement().isFrozenForScreenshot());
    if (row.switchOff) {
      EXPECT_FALSE(pet2.isDesktopVisible());
    } else if (row.rescale) {
      // A new size cannot go back to the old origin: the resting placement applies.
      EXPECT_EQ(pet2.desktopFrame().size(), QSizeF(180, 180));
      EXPECT_EQ(pet2.desktopFrame().topLeft(), QPointF(pet2.placement().restingPlacement()->x,
                                                       pet2.placement().restingPlacement()->y));
    } else {
      EXPECT_EQ(pet2.desktopFrame().topLeft(), first);
    }
    // A resume without a suspension does nothing.
    const QPointF now = pet2.desktopFrame().topLeft();
    pet2.placement().resumePositionChangesAfterScreenshot();
    EXPECT_EQ(pet2.desktopFrame().topLeft(), now);
  }

  // The settings window opened twice keeps the origin of the first opening; a new scale
  // grows the pet around it.
  pet.applySettings(on());
  const QPointF held = origin();
  pet.placement().beginSettingsWindowPresentation();
  DesktopPetSettings bigger = on();
  bigger.scale = 6;
  pet.applySettings(bigger);
  pet.placement().beginSettingsWindowPresentation();
  EXPECT_EQ(origin(), held);
  EXPECT_EQ(pet.desktopFrame().size(), QSizeF(180, 180));
  pet.placement().endSettingsWindowPresentation();
  EXPECT_EQ(origin(), held);
}

} // namespace
} // namespace olvu

namespace olvu {
namespace {

// The pointer ticks take the newest position known and never wait for the window system.
TEST_F(DesktopPetControllerTest, ThePointerTicksNeverWaitForTheWindowSystem) {
  pet.applySettings(on());
  clock.advance(2300ms); // out of its entrance portal
  const QRectF frame = pet.desktopWindow()->geometry();
  windows.pointer = frame.center() - QPointF(0, frame.height());
  windows.pointerReads = windows.waitingPointerReads = 0;
  for (int ms = 0; ms < 500; ++ms) {
    windows.pointer += QPointF(ms % 2, 0);
    clock.advance(1ms);
  }
  EXPECT_GE(windows.pointerReads, 20);
  EXPECT_EQ(windows.waitingPointerReads, 0);
}

// At rest with the pointer far away the pet reads it seldom, yet a pointer coming at it as
// fast as a flick still turns the eyes on the first frame it is near.
TEST_F(DesktopPetControllerTest, AFarPointerIsReadSeldomAndANearingOneTurnsTheEyesInAFrame) {
  pet.applySettings(on());
  clock.advance(2300ms); // out of its entrance portal
  windows.pointer = QPointF(0, 0);
  clock.advance(300ms);
  windows.pointerReads = 0;
  clock.advance(1000ms);
  EXPECT_LE(windows.pointerReads, 6); // instead of 62
  EXPECT_EQ(pet.liveliness().gazeOffset(), QSizeF(0, 0));

  const QRectF frame = pet.desktopWindow()->geometry();
  const QRectF followed = DesktopPetGaze::followArea(frame);
  const QPointF target = frame.center() - QPointF(0, frame.height());
  const QPointF step =
      (target - windows.pointer) / (QLineF(windows.pointer, target).length() * 1000 /
                                    DesktopPetPointerPolling::kFastestPointer); // per millisecond
  std::optional<int> nearAt, eyesAt;
  for (int ms = 0; ms < 1000 && !eyesAt; ++ms) {
    if (QLineF(windows.pointer, target).length() > QLineF(QPointF(), step).length())
      windows.pointer += step;
    if (!nearAt && followed.contains(windows.pointer)) nearAt = ms;
    clock.advance(1ms);
    if (pet.liveliness().gazeOffset() != QSizeF(0, 0)) eyesAt = ms;
  }
  ASSERT_TRUE(nearAt && eyesAt);
  EXPECT_LE(*eyesAt - *nearAt, 16);

  // Near and moving, every frame; near and still, the eyes settled, every other frame.
  windows.pointerReads = 0;
  for (int ms = 0; ms < 160; ++ms) {
    windows.pointer += QPointF(ms % 2, 0);
    clock.advance(1ms);
  }
  EXPECT_GE(windows.pointerReads, 9);
  clock.advance(1000ms);
  windows.pointerReads = 0;
  clock.advance(1000ms);
  EXPECT_LE(windows.pointerReads, 31);
  const QSizeF settled = pet.liveliness().gazeOffset();
  windows.pointer += QPointF(40, 0); // the eyes follow within two frames
  clock.advance(34ms);
  EXPECT_NE(pet.liveliness().gazeOffset(), settled);
}

// Resting on the pet, with the window under the pointer (X then reports its moves and its
// leaving to the window), the pointer is read as seldom as a far one; a reported move brings
// the reads of every frame back.
TEST_F(DesktopPetControllerTest, APointerRestingOverThePetIsReadOnlyWhenItMoves) {
  pet.applySettings(on());
  clock.advance(2300ms); // out of its entrance portal
  DesktopPetWindow* window = pet.desktopWindow();
  windows.pointer = QRectF(window->geometry()).center();
  clock.advance(1000ms); // hovered, the eyes settled
  windows.pointerReads = 0;
  clock.advance(1000ms);
  ASSERT_GE(windows.pointerReads, 50); // hovered: read every frame
  window->setAttribute(Qt::WA_UnderMouse);
  clock.advance(300ms);
  windows.pointerReads = 0;
  clock.advance(1000ms);
  EXPECT_LE(windows.pointerReads, 6); // instead of 62

  // A hand moving over the pet: X reports each step.
  windows.pointerReads = 0;
  for (int step = 1; step <= 6; ++step) {
    windows.pointer += QPointF(0, 1);
    const QPointF local = windows.pointer - QPointF(window->geometry().topLeft());
    QMouseEvent move(QEvent::MouseMove, local, windows.pointer, Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(window, &move);
    clock.advance(16ms);
  }
  EXPECT_GE(windows.pointerReads, 5);
}

// A still pointer, far from the pet or near it with the eyes settled on it, is not read again
// until it moves (motion anywhere is told without its position); its first move brings the
// reads back and the eyes follow. The follow dot giving back its own wait for motion leaves
// the pet's.
TEST_F(DesktopPetControllerTest, AStillFarPointerIsReadAgainOnlyWhenItMoves) {
  FakeGlobalPointerMonitor motion;
  pet.liveliness().setKeyboardSource(&motion);
  pet.applySettings(on());
  windows.pointer = QPointF(20, 20);
  clock.advance(2300ms); // out of its entrance portal
  // About 200 points from the pet, where its eyes follow the pointer.
  const QPointF nearby = QRectF(pet.desktopWindow()->geometry()).center() + QPointF(-200, -60);
  for (const QPointF rest : {QPointF(20, 20), nearby}) {
    SCOPED_TRACE(rest.x());
    windows.pointer = rest;
    motion.movePointer();
    clock.advance(1000ms); // the eyes settled
    windows.pointerReads = 0;
    clock.advance(10s);
    EXPECT_LE(windows.pointerReads, 1); // instead of 5 (far) or 30 (near) a second
    EXPECT_TRUE(motion.isMotionReportingActive());
  }
  // The dot waits for motion too, then gives its wait back.
  ASSERT_TRUE(motion.holdMotionReporting());
  motion.releaseMotionReporting();
  EXPECT_TRUE(motion.isMotionReportingActive());

  // A hand moving for 0.2 s: read on every frame, the eyes after it; once it rests and the
  // eyes settle, the reads wait for motion again.
  const QSizeF settled = pet.liveliness().gazeOffset();
  windows.pointerReads = 0;
  for (int ms = 0; ms < 200; ++ms) {
    windows.pointer += QPointF(1, -0.4);
    motion.movePointer();
    clock.advance(1ms);
  }
  EXPECT_GE(windows.pointerReads, 10);
  EXPECT_NE(pet.liveliness().gazeOffset(), settled);
  clock.advance(1000ms);
  EXPECT_TRUE(motion.isMotionReportingActive());
}

} // namespace
} // namespace olvu
