/*
 * Runs a DesktopPetController against fake screens, a fake window system and a hand-driven clock,
 * checking which emoji decorations it wears, when a docked pet slides out to show one, and how
 * emoji showers start, steer the eyes and end. The fixture builds the pet a few seconds before a
 * scheduled window; tests apply settings, then step or jump the clock and read state back through
 * the controller or from rendered pixels. Time passes only when a test advances the clock, so
 * timers, slides and fades land at repeatable moments and the order of the steps matters.
 */
#include "features/pet/decorations/desktop_pet_emoji_decoration_resolver.h"
#include "features/pet/desktop_pet_controller.h"
#include "features/pet/desktop_pet_geometry.h"
#include "features/pet/desktop_pet_window.h"
#include "features/pet/pet_test_screen.h"
#include "foundation/manual_clock.h"
#include "platform/fake/fake_global_pointer_monitor.h"
#include "platform/fake/fake_panel_window_system.h"
#include "platform/fake/fake_screens.h"

#include <QImage>
#include <QPainter>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace olvu {
namespace {

using namespace std::chrono_literals;
using State = DesktopPetBehaviorState;
using ID = DesktopPetEmojiDecorationID;
using Kind = DesktopPetFloatingEmojiEffectKind;

// The zone is given explicitly, so the scheduled windows are hit whatever time zone the test
// machine uses.
QDateTime shanghai(int y, int mo, int d, int h, int mi = 0, int s = 0) {
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone("Asia/Shanghai"));
}

// The pet on one 1440 × 900 screen with the calendar of Shanghai, a little before the pig
// nose's window of 5 January 2025 (16:00:00 to 16:03:00).
class DesktopPetDecorationsTest : public ::testing::Test {
protected:
  void SetUp() override {
    test::showOnePetTestScreen(screens);
    pet.decorations().setEmojiCalendar({"Asia/Shanghai", "zh_CN"});
    // With the clock starting at 15:59:40, this leaves it at 15:59:43, and show() adds 2.5 seconds
    // more, still short of 16:00:00.
    clock.advance(3000ms);
  }
  // Shown, and its entrance played.
  void show(const DesktopPetSettings& settings) {
    pet.applySettings(settings);
    clock.advance(2500ms);
  }
  DesktopPetSettings on() {
    DesktopPetSettings settings;
    settings.enabled = true;
    return settings;
  }
  void dockLeft() {
    const auto insets = DesktopPetDockingPolicy::VisibleInsets::of(QSizeF(120, 120), 4);
    // Grabbing the pet at its centre makes later pointer positions equal the centre of its
    // 120-point frame.
    pet.placement().handleDragBegin(pet.desktopWindow()->geometry().center());
    // Half the frame is 60, so the frame's left edge lands at 1 - insets.left and the visible
    // artwork at x = 1. With an inset of 10, for example, the pointer goes to 51, the frame starts
    // at -9 and the artwork at 1, close enough to the screen edge to dock on release.
    pet.placement().handleDragChange(QPointF(1 - insets.left + 60, 400));
    pet.placement().handleDragEnd();
    // The pointer is parked far from the left edge so that it does not hover over the docked pet
    // while the slide into hiding plays.
    windows.pointer = QPointF(700, 700);
    clock.advance(500ms);
  }
  // Keeps the order the controller reports, so comparisons with an expected list check the order
  // of the decorations as well as their presence.
  QList<ID> drawn(DesktopPetInteractionMode mode = DesktopPetInteractionMode::DesktopInteractive) {
    QList<ID> ids;
    for (const auto& v : pet.decorations().emojiDecorations(mode))
      ids.append(v.id);
    return ids;
  }

  // The clock and the fakes are declared before the pet because it is constructed from them; they
  // are also destroyed after it.
  ManualClock clock{shanghai(2025, 1, 5, 15, 59, 40)};
  FakeScreens screens;
  FakePanelWindowSystem windows;
  DesktopPetController pet{screens, windows, clock};
};

TEST_F(DesktopPetDecorationsTest, TheSettingsRowsSelectionAndTheCrownAreWorn) {
  DesktopPetSettings settings = on();
  settings.emojiDebugSelection = QStringLiteral("spiderWeb");
  show(settings);
  EXPECT_EQ(drawn(), QList<ID>{ID::SpiderWeb});
  EXPECT_EQ(pet.decorations().activeEmojiActivity()->eventKey(), "debug-spiderWeb");
  // The face mask goes to the sprite, not over it.
  EXPECT_FALSE(pet.desktopWindow()->paintedRegion().isEmpty());
  settings.emojiDebugSelection = QStringLiteral("fire");
  settings.superFansCrownEnabled = true;
  pet.applySettings(settings);
  EXPECT_FALSE(pet.decorations().activeEmojiDecoration()); // the crown hides the head group
  EXPECT_EQ(drawn(), QList<ID>{ID::Crown});
  settings.emojiDebugSelection = QStringLiteral("moon");
  pet.applySettings(settings);
  // The moon is not in the head group, so it stays beside the crown, and it comes first in the
  // list.
  EXPECT_EQ(drawn(), (QList<ID>{ID::Moon, ID::Crown}));
  // An unknown name selects nothing and falls back to the calendar, which is why the time must
  // still be before 16:00 here.
  settings.emojiDebugSelection = QStringLiteral("no such thing");
  settings.superFansCrownEnabled = false;
  pet.applySettings(settings);
  EXPECT_EQ(drawn(), QList<ID>{}); // 15:59: nothing scheduled
}

TEST_F(DesktopPetDecorationsTest, ADockedPetComesOutOnceForANewDecoration) {
  show(on());
  dockLeft();
  ASSERT_EQ(pet.behaviorState(), State::HiddenPeek);
  const double peekRight = pet.desktopFrame().right();
  // Jumping sets the time to the window's opening; the second that follows lets the pet's timers
  // run and notice it.
  clock.setNow(shanghai(2025, 1, 5, 16, 0, 0));
  clock.advance(1000ms);
  ASSERT_TRUE(pet.decorations().activeEmojiDecoration());
  EXPECT_EQ(pet.decorations().activeEmojiDecoration()->id, ID::PigNose);
  EXPECT_TRUE(pet.decorations().isAutoRevealExpanded());
  EXPECT_EQ(pet.behaviorState(), State::Idle);
  clock.advance(1000ms);
  // Fully out: at its resting placement rather than its peeking origin.
  EXPECT_NEAR(pet.desktopFrame().left(), pet.placement().restingPlacement()->x, 1);
  // Guards against a pet that reports itself revealed while its frame has stayed at the peeking
  // position.
  EXPECT_GT(std::abs(pet.desktopFrame().right() - peekRight), 5);
  EXPECT_EQ(drawn(), QList<ID>{ID::PigNose});
  // Ten seconds later it slides back and draws nothing while it peeks; the same window does
  // not bring it out again.
  clock.advance(9000ms);
  // Eleven seconds have passed since 16:00:00 and the reveal began within the first, so its ten
  // seconds are over. The window itself runs to 16:03:00, so the decoration is still due.
  EXPECT_FALSE(pet.decorations().isAutoRevealExpanded());
  EXPECT_EQ(pet.behaviorState(), State::HiddenPeek);
  EXPECT_EQ(drawn(), QList<ID>{});
  clock.advance(5000ms);
  EXPECT_FALSE(pet.decorations().isAutoRevealExpanded());
  EXPECT_NEAR(pet.desktopFrame().right(), peekRight, 1);
}

TEST_F(DesktopPetDecorationsTest, AMoveCancelsTheReveal) {
  show(on());
  dockLeft();
  clock.setNow(shanghai(2025, 1, 5, 16, 0, 0));
  clock.advance(1000ms);
  ASSERT_TRUE(pet.decorations().isAutoRevealExpanded());
  pet.placement().handleDragBegin(pet.desktopWindow()->geometry().center());
  // Checked without advancing the clock: the start of a drag ends the reveal at once, and the
  // drag's own tongue replaces the pig nose.
  EXPECT_FALSE(pet.decorations().isAutoRevealExpanded());
  EXPECT_EQ(drawn(), QList<ID>{ID::Tongue});
  pet.placement().handleDragEnd();
}

TEST_F(DesktopPetDecorationsTest, AShowerPlaysTenSecondsInTwoLayersAndFades) {
  // Taking the midpoint of each range gives the particles the same layout on every run.
  pet.decorations().setFloatingEmojiRandom([](double lo, double hi) { return (lo + hi) / 2; });
  show(on());
  ASSERT_TRUE(pet.decorations().canStartFloatingEmojiEffect());
  const QDateTime start = clock.now();
  pet.decorations().startFloatingEmojiEffect(Kind::Snow, start);
  ASSERT_TRUE(pet.decorations().activeFloatingEmojiEffect());
  EXPECT_EQ(pet.decorations().activeFloatingEmojiEffect()->particles.size(), 18);
  EXPECT_TRUE(pet.decorations().isFloatingEmojiPresentationActive());
  EXPECT_TRUE(pet.decorations().isFloatingEmojiAnimating());
  // A second shower cannot start while one is playing.
  EXPECT_FALSE(pet.decorations().canStartFloatingEmojiEffect());
  auto painted = [&] {
    QImage image(pet.desktopWindow()->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    pet.desktopWindow()->render(painter);
    painter.end();
    return image;
  };
  const QImage atStart = painted(); // faded out entirely: just the pet
  clock.advance(4000ms);
  const QImage during = painted();
  EXPECT_NE(atStart, during);
  // Over after ten seconds; the frame timer stops with it.
  const int timers = clock.activeTimerCount();
  // 4000 + 6000 ms reaches exactly ten seconds after the start, and the effect must already be
  // gone at that instant.
  clock.advance(6000ms);
  EXPECT_FALSE(pet.decorations().activeFloatingEmojiEffect());
  EXPECT_LT(clock.activeTimerCount(), timers);
  EXPECT_FALSE(pet.decorations().isFloatingEmojiAnimating());
}

TEST_F(DesktopPetDecorationsTest, InAShowerTheEyesLookUpAtTheEmojiUnlessThePetTypes) {
  FakeGlobalPointerMonitor keyboard;
  pet.liveliness().setKeyboardSource(&keyboard);
  // Every particle falls well left of the body, clear of the eyes.
  pet.decorations().setFloatingEmojiRandom([](double lo, double) { return lo; });
  show(on());
  const auto drawnGaze = [&] {
    return pet.liveliness().gazeOffset(DesktopPetInteractionMode::DesktopInteractive);
  };
  // The top of the left eye as painted: the first white pixel down its column, or none while
  // the pet blinks.
  const auto paintedEyeTop = [&]() -> std::optional<int> {
    if (pet.liveliness().ambientFrameIndex() != 0) return std::nullopt;
    QImage image(pet.desktopWindow()->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    pet.desktopWindow()->render(painter);
    painter.end();
    const auto m =
        DesktopPetSpriteMetrics::of(pet.currentFrame(DesktopPetInteractionMode::DesktopInteractive),
                                    DesktopPetGeometry::pixelSize(on().scale));
    // The sprite's content is centred in the window, so body coordinates need this offset. A
    // 120-pixel image with content 100 wide gives an origin of 10.
    const QPointF origin((image.width() - m.contentSize.width()) / 2,
                         (image.height() - m.contentSize.height()) / 2);
    // The left eye is sampled 30% across the body. With origin 10, body left 20 and body width 60,
    // the column is 10 + 20 + 18 = 48.
    const int x = int(origin.x() + m.bodyRect.left() + 0.3 * m.bodyRect.width());
    for (int y = int(origin.y() + m.bodyRect.top()); y < int(origin.y() + m.bodyRect.bottom()); ++y)
      if (image.pixelColor(x, y) == QColor(Qt::white)) return y;
    return std::nullopt;
  };
  // The pointer just below the pet: its eyes look down at it.
  windows.pointer = pet.desktopWindow()->geometry().center() + QPointF(0, 100);
  keyboard.movePointer();
  clock.advance(500ms);
  // Positive height means down. Without a mode, gazeOffset gives the gaze that follows the
  // pointer; with a mode it gives the one drawn, and the two agree until a shower starts.
  ASSERT_GT(pet.liveliness().gazeOffset().height(), 1);
  EXPECT_EQ(drawnGaze(), pet.liveliness().gazeOffset());
  std::optional<int> eyeTopAtPointer;
  // Waits out a blink in 20 ms steps, since the height measured here is the baseline for the
  // shower.
  while (!(eyeTopAtPointer = paintedEyeTop()))
    clock.advance(20ms);

  pet.decorations().startFloatingEmojiEffect(Kind::Snow, clock.now());
  double leftmost = 0, rightmost = 0;
  int paintedHigher = 0;
  // Sixty steps of 100 ms cover six seconds, well inside the ten-second shower.
  for (int i = 0; i < 60; ++i) {
    clock.advance(100ms);
    ASSERT_LT(drawnGaze().height(), -1.5) << i; // up at the falling snow
    leftmost = std::min(leftmost, drawnGaze().width());
    rightmost = std::max(rightmost, drawnGaze().width());
    // Every fourth step is measured, 15 in total; those that fall on a blink are skipped, and at
    // least 12 must remain.
    if (const auto top = i % 4 == 0 ? paintedEyeTop() : std::nullopt) {
      // Image y grows downward, so a smaller value is higher: from a baseline of 50, the eye top
      // must be at 41 or less.
      EXPECT_LT(*top, *eyeTopAtPointer - 8) << i;
      ++paintedHigher;
    }
  }
  EXPECT_GE(paintedHigher, 12);
  EXPECT_LT(leftmost, -0.8); // and from side to side
  EXPECT_GT(rightmost, 0.8);
  EXPECT_GT(pet.liveliness().gazeOffset().height(), 1); // the pointer is still followed underneath
  EXPECT_TRUE(
      pet.decorations().emojiDecorations(DesktopPetInteractionMode::AttachedDecorative).isEmpty());
  EXPECT_EQ(pet.liveliness().gazeOffset(DesktopPetInteractionMode::AttachedDecorative),
            QSizeF(0, 0));

  keyboard.typeKey(); // typing wins: down at the keyboard
  EXPECT_GE(drawnGaze().height(), 1.82);
  // The shower is now 7.2 seconds old, and the typing gaze has lapsed while it still plays. The
  // next three seconds carry it to 10.2, past its end.
  clock.advance(1200ms);
  EXPECT_LT(drawnGaze().height(), -1.5);
  clock.advance(3000ms); // the shower is over: back to the pointer
  ASSERT_FALSE(pet.decorations().activeFloatingEmojiEffect());
  EXPECT_EQ(drawnGaze(), pet.liveliness().gazeOffset());
  EXPECT_GT(drawnGaze().height(), 1);
}

TEST_F(DesktopPetDecorationsTest, TheIdleTickStartsAWeeksWindowOnceAndSwitchingOffEndsIt) {
  pet.applySettings(on());
  // The first week whose snow window opens while the pet wears nothing.
  DesktopPetEmojiDecorationResolver calendar({"Asia/Shanghai", "zh_CN"});
  std::optional<DesktopPetInterval> snow;
  for (int week = 0; week < 20 && !snow; ++week) {
    // 6 January 2025 is a Monday, so each pass schedules from a Monday at 09:00. The loop stops
    // right after a match, which leaves the pet's own schedule on the week that was found.
    const QDateTime from = shanghai(2025, 1, 6, 9).addDays(7 * week);
    pet.decorations().scheduleNextFloatingEmojiEffects(from);
    const DesktopPetInterval w =
        pet.decorations().floatingEmojiTriggerIntervals().value(Kind::Snow);
    // Both instants matter: the clock is set to 30 seconds into the window and then advanced to
    // 31.
    if (!calendar.resolve(QDateTime::fromMSecsSinceEpoch(w.start + 30'000), std::nullopt) &&
        !calendar.resolve(QDateTime::fromMSecsSinceEpoch(w.start + 31'000), std::nullopt))
      snow = w;
  }
  ASSERT_TRUE(snow);
  clock.setNow(QDateTime::fromMSecsSinceEpoch(snow->start + 30'000));
  clock.advance(1000ms);
  ASSERT_TRUE(pet.decorations().activeFloatingEmojiEffect());
  EXPECT_EQ(pet.decorations().activeFloatingEmojiEffect()->kind, Kind::Snow);
  EXPECT_TRUE(
      pet.decorations().emojiDecorations(DesktopPetInteractionMode::DesktopInteractive).isEmpty());
  DesktopPetSettings off;
  pet.applySettings(off);
  EXPECT_FALSE(pet.decorations().activeFloatingEmojiEffect());
  pet.applySettings(on());
  // This is 33 seconds after the window's start, so the idle tick has had time to run again since
  // the pet was switched back on.
  clock.advance(2000ms);
  EXPECT_FALSE(pet.decorations().activeFloatingEmojiEffect()); // its key is used
}

} // namespace
} // namespace olvu
