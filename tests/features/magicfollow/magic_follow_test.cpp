#include "features/magicfollow/magic_follow_button_view.h"
#include "features/magicfollow/magic_follow_controller.h"
#include "foundation/manual_clock.h"
#include "platform/fake/fake_global_pointer_monitor.h"
#include "platform/fake/fake_panel_window_system.h"
#include "platform/fake/fake_screens.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

#include <cmath>

#include <gtest/gtest.h>

namespace olvu {
namespace {

using std::chrono::milliseconds;
using Duration = MagicFollowDuration;

TEST(MagicFollowPolicyTest, DurationsAndRemainingTime) {
  for (const auto& [raw, duration] :
       {std::pair{"5", Duration::FiveSeconds}, std::pair{"10", Duration::TenSeconds},
        std::pair{"20", Duration::TwentySeconds}, std::pair{"always", Duration::Always}}) {
    EXPECT_EQ(MagicFollowDurations::fromRaw(raw), duration);
    EXPECT_EQ(MagicFollowDurations::raw(duration), raw);
  }
  for (const char* bad : {"", "15", "Always", " 5"})
    EXPECT_FALSE(MagicFollowDurations::fromRaw(bad)) << bad;
  EXPECT_EQ(MagicFollowPolicy::remainingDuration(Duration::FiveSeconds, 3), 2);
  EXPECT_EQ(MagicFollowPolicy::remainingDuration(Duration::FiveSeconds, 9), 0);
  EXPECT_EQ(MagicFollowPolicy::remainingDuration(Duration::TenSeconds, -1), 10);
  EXPECT_EQ(MagicFollowPolicy::remainingDuration(Duration::TenSeconds, std::nan("")), 10);
  EXPECT_FALSE(MagicFollowPolicy::remainingDuration(Duration::Always, 100));
  EXPECT_EQ(MagicFollowPolicy::pasteButtonSize(QStringLiteral("粘")).width(), 82);
  EXPECT_EQ(MagicFollowPolicy::pasteButtonSize(QStringLiteral("粘贴")).height(), 36);
  EXPECT_GT(MagicFollowPolicy::pasteButtonSize(QStringLiteral("Paste the clipboard now")).width(),
            82);
}

TEST(MagicFollowPolicyTest, OriginStaysInsideTheVisibleArea) {
  const QRectF visible(0, 40, 1440, 860);
  const QSizeF size(82, 36);
  EXPECT_EQ(MagicFollowPolicy::initialOrigin({500, 500}, visible, size), QPointF(518, 424));
  // Near the right and bottom edges: inside, left of and above its usual place.
  EXPECT_EQ(MagicFollowPolicy::initialOrigin({1430, 60}, visible, size), QPointF(1358, 40));
  // An area narrower than the panel: its left edge.
  EXPECT_EQ(MagicFollowPolicy::clampedOrigin({50, 50}, {10, 10, 40, 20}, size), QPointF(10, 10));
  // Following: 4.5 % of the way each tick.
  const QPointF next = MagicFollowPolicy::followedOrigin({518, 424}, {600, 500}, visible, size);
  EXPECT_NEAR(next.x(), 518 + 100 * 0.045, 1e-9);
  EXPECT_NEAR(next.y(), 424, 1e-9);
}

TEST(MagicFollowPasteTargetPolicyTest, FrontApplicationElseTheLastExternalOne) {
  using Snapshot = MagicFollowPasteTargetSnapshot;
  const QString own = QStringLiteral("olvu");
  const Snapshot editor{10, QStringLiteral("editor"), false};
  const Snapshot terminal{20, QStringLiteral("terminal"), false};
  const Snapshot self{30, own, false};
  const Snapshot anonymous{40, std::nullopt, false};
  const Snapshot quit{50, QStringLiteral("gone"), true};
  struct Row {
    std::optional<Snapshot> front, last;
    std::optional<QString> ownId;
    std::optional<qint64> expected;
  };
  for (const Row& row : {
           Row{editor, terminal, own, 10},
           Row{self, terminal, own, 20},
           Row{self, std::nullopt, own, std::nullopt},
           Row{quit, terminal, own, 20},
           Row{self, quit, own, std::nullopt},
           Row{anonymous, terminal, own, 40},
           // Two absent bundle ids count as the same application.
           Row{anonymous, terminal, std::nullopt, 20},
       })
    EXPECT_EQ(MagicFollowPasteTargetPolicy::selectedProcessID(row.front, row.last, row.ownId),
              row.expected);
}

// The controller over one 1440 x 900 display with a manual clock and a pointer tests move.
// Qt's space and Olvu's differ by the display's height: a pointer at Qt (x, y) is at
// (x, 900 - y) here.
struct DotFixture : ::testing::Test {
  DotFixture() {
    DisplayInfo display;
    display.frame = display.visibleFrame = QRectF(0, 0, 1440, 900);
    display.isPrimary = true;
    screens.setDisplays({display});
    point({500, 500});
  }
  ~DotFixture() override {
    controller.hide("test");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Moves the pointer to `at` in Olvu's space.
  void point(const QPointF& at) { windows.pointer = QPointF(at.x(), 900 - at.y()); }
  QPointF dot() const { return *controller.currentOrigin() + MagicFollowPolicy::kDotCentre; }
  void ticks(int n) { clock.advance(MagicFollowController::kTick * n); }
  void show(Duration duration) {
    controller.show(duration, [this] { ++pastes; });
  }

  ManualClock clock;
  FakeScreens screens;
  FakePanelWindowSystem windows;
  MagicFollowController controller{screens, windows, clock};
  int pastes = 0;
};

TEST_F(DotFixture, ADotAppearsBelowRightOfThePointerAndFollowsIt) {
  show(Duration::TenSeconds);
  ASSERT_TRUE(controller.isShown());
  EXPECT_EQ(controller.currentOrigin(), QPointF(518, 424));
  EXPECT_TRUE(windows.activated.isEmpty());
  EXPECT_TRUE(controller.panel()->windowFlags() & Qt::WindowDoesNotAcceptFocus);
  // Up and left, so the trailing dot never comes within 38 pt of the pointer.
  point({300, 600});
  ticks(1);
  EXPECT_LT(controller.currentOrigin()->x(), 518);
  EXPECT_TRUE(controller.view()->isFollowingMotion());
  ticks(300);
  EXPECT_NEAR(controller.currentOrigin()->x(), 318, 2.5);
  EXPECT_NEAR(controller.currentOrigin()->y(), 524, 2.5);
  EXPECT_FALSE(controller.view()->isFollowingMotion());
  EXPECT_FALSE(controller.isPasteButtonVisible());
  // A new copy replaces it at the pointer at once, with a full countdown.
  ticks(300); // 9.6 s of 10
  show(Duration::TenSeconds);
  EXPECT_EQ(controller.currentOrigin(), QPointF(318, 524));
  clock.advance(milliseconds(9000));
  EXPECT_TRUE(controller.isShown());
  clock.advance(milliseconds(1100));
  EXPECT_FALSE(controller.isShown());
}

// Copy after copy the dot comes up in the one native window made for the first, with only
// the new dot's view in it.
TEST_F(DotFixture, EveryDotShowsInTheWindowMadeForTheFirst) {
  show(Duration::TenSeconds);
  QWidget* first = controller.panel();
  const WId native = first->winId();
  for (int copy = 0; copy < 3; ++copy) {
    controller.hide("copy");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    show(Duration::TenSeconds);
    ASSERT_EQ(controller.panel(), first);
    EXPECT_EQ(first->winId(), native);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->findChildren<MagicFollowButtonView*>().size(), 1);
    EXPECT_EQ(controller.view()->parentWidget(), first);
  }
  // Replaced without a hide in between, before the old view is gone.
  show(Duration::TenSeconds);
  EXPECT_EQ(controller.panel(), first);
  EXPECT_EQ(first->findChildren<MagicFollowButtonView*>().size(), 1);
}

// Copy after copy with the dot up, the new dot comes up in the window as it stands: no hide
// and no show of it, nothing prepared again; it is a new dot all the same (collapsed, at the
// pointer, its own paste), and a dot after a hide shows the window again.
TEST_F(DotFixture, ACopyWhileTheDotIsUpKeepsItsWindowShown) {
  struct ShowsAndHides final : QObject {
    int shows = 0, hides = 0;
    bool eventFilter(QObject*, QEvent* event) override {
      shows += event->type() == QEvent::Show;
      hides += event->type() == QEvent::Hide;
      return false;
    }
  } counted;
  show(Duration::TenSeconds);
  QWidget* window = controller.panel();
  window->installEventFilter(&counted);
  const qsizetype prepared = windows.prepared.size();
  point(dot()); // dwell: the first dot expands
  clock.advance(milliseconds(540));
  ASSERT_TRUE(controller.isPasteButtonVisible());
  point({700, 300});
  for (int copy = 0; copy < 3; ++copy)
    show(Duration::TenSeconds);
  EXPECT_EQ(counted.shows, 0);
  EXPECT_EQ(counted.hides, 0);
  EXPECT_EQ(windows.prepared.size(), prepared);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(window->findChildren<MagicFollowButtonView*>().size(), 1);
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(controller.view()->isVisible());
  EXPECT_FALSE(controller.isPasteButtonVisible());
  EXPECT_FALSE(controller.view()->isExpanded());
  EXPECT_EQ(controller.currentOrigin(), QPointF(718, 224));
  point(dot());
  clock.advance(milliseconds(540));
  controller.view()->onPrimaryMouseDown();
  EXPECT_EQ(pastes, 1);
  EXPECT_EQ(counted.hides, 1);
  show(Duration::TenSeconds);
  EXPECT_EQ(counted.shows, 1);
  EXPECT_EQ(windows.prepared.size(), prepared + 1);
  EXPECT_TRUE(controller.view()->isVisible());
}

TEST_F(DotFixture, DwellingHalfASecondExpandsAndTheClickPastesOnce) {
  show(Duration::TwentySeconds);
  const QPointF near = dot() + QPointF(38, 0); // exactly 38 pt counts as near
  point(near);
  clock.advance(milliseconds(480));
  EXPECT_FALSE(controller.isPasteButtonVisible());
  // Away before 0.5 s: the dot follows again and the dwell starts over.
  point(near + QPointF(100, 0));
  ticks(1);
  EXPECT_FALSE(controller.isPasteButtonVisible());
  point(dot() + QPointF(10, 0));
  clock.advance(milliseconds(540));
  ASSERT_TRUE(controller.isPasteButtonVisible());
  EXPECT_TRUE(controller.view()->isExpanded());
  const QPointF anchored = *controller.currentOrigin();
  // 45 pt away: still expanded and still; 53 pt: collapses and follows in the same tick.
  point(dot() + QPointF(45, 0));
  ticks(3);
  EXPECT_TRUE(controller.isPasteButtonVisible());
  EXPECT_EQ(controller.currentOrigin(), anchored);
  point(dot() + QPointF(52, 0));
  ticks(1);
  EXPECT_TRUE(controller.isPasteButtonVisible());
  point(dot() + QPointF(53, 0));
  ticks(1);
  EXPECT_FALSE(controller.isPasteButtonVisible());
  EXPECT_NE(controller.currentOrigin(), anchored);
  // Expand again and click twice: one paste, after the dot hid.
  point(dot());
  clock.advance(milliseconds(540));
  ASSERT_TRUE(controller.isPasteButtonVisible());
  MagicFollowButtonView* view = controller.view();
  view->onPrimaryMouseDown();
  view->onPrimaryMouseDown();
  EXPECT_EQ(pastes, 1);
  EXPECT_FALSE(controller.isShown());
}

// With motion told, a dot by a still pointer asks for the pointer no more: it wakes when the
// pointer moves, trails it as before and sleeps again once caught up; a dwell is still timed.
TEST_F(DotFixture, ByAStillPointerTheDotAsksForItOnlyAfterItMoves) {
  FakeGlobalPointerMonitor motion;
  controller.setMotionSource(&motion);
  show(Duration::Always);
  const auto readsOver = [this](int tickCount) {
    const int before = windows.pointerReads;
    ticks(tickCount);
    return windows.pointerReads - before;
  };
  EXPECT_LE(readsOver(600), 1);
  EXPECT_TRUE(controller.isWaitingForMotion());
  point({300, 600});
  motion.movePointer();
  EXPECT_FALSE(motion.isMotionReportingActive());
  ticks(1);
  EXPECT_LT(controller.currentOrigin()->x(), 518);
  EXPECT_TRUE(controller.view()->isFollowingMotion());
  ticks(300);
  EXPECT_EQ(controller.currentOrigin(), QPointF(318, 524));
  EXPECT_FALSE(controller.view()->isFollowingMotion());
  EXPECT_LE(readsOver(600), 1);
  // Still beside the dot: expands after half a second, then sleeps again.
  point(dot() + QPointF(10, 0));
  motion.movePointer();
  ticks(40);
  EXPECT_TRUE(controller.isPasteButtonVisible());
  EXPECT_LE(readsOver(600), 1);
  point(dot() + QPointF(53, 0));
  motion.movePointer();
  ticks(1);
  EXPECT_FALSE(controller.isPasteButtonVisible());
  controller.hide("test");
  EXPECT_FALSE(motion.isMotionReportingActive());
}

// A new dot asks where the pointer is now; its ticks, trailing and expanding, take the newest
// position known and never wait for the window system.
TEST_F(DotFixture, OnlyANewDotWaitsToReadThePointer) {
  show(Duration::TwentySeconds);
  EXPECT_EQ(windows.waitingPointerReads, 1);
  point({300, 600});
  ticks(300);
  point(dot());
  ticks(40);
  ASSERT_TRUE(controller.isPasteButtonVisible());
  EXPECT_EQ(windows.waitingPointerReads, 1);
  EXPECT_GT(windows.pointerReads, 300);
}

TEST_F(DotFixture, ACollapsedDotTakesNoClick) {
  show(Duration::TenSeconds);
  EXPECT_TRUE(controller.panel()->windowFlags() & Qt::WindowTransparentForInput);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(4, 18), QPointF(4, 18), Qt::LeftButton,
                    Qt::LeftButton, {});
  QCoreApplication::sendEvent(controller.view(), &press);
  EXPECT_EQ(pastes, 0);
  EXPECT_TRUE(controller.isShown());
}

TEST_F(DotFixture, WithoutACompositorTheWindowIsCutToTheDotThenToTheButton) {
  windows.setCompositing(false);
  show(Duration::TenSeconds);
  const QRegion dotOnly = controller.panel()->mask();
  EXPECT_TRUE(dotOnly.contains(QPoint(4, 18)));
  EXPECT_FALSE(dotOnly.contains(QPoint(40, 18)));
  point(dot());
  clock.advance(milliseconds(540));
  ASSERT_TRUE(controller.isPasteButtonVisible());
  EXPECT_TRUE(controller.panel()->mask().contains(QPoint(40, 18)));
}

TEST_F(DotFixture, RestingOnTheButtonPausesTheCountdown) {
  show(Duration::FiveSeconds);
  clock.advance(milliseconds(2400));
  point(dot());
  // Expanded under the pointer after about 2.93 s of active time: hovered at once.
  clock.advance(milliseconds(600));
  ASSERT_TRUE(controller.isPasteButtonVisible());
  EXPECT_TRUE(controller.view()->isPointerOver());
  EXPECT_NEAR(controller.activeTime(), 2.93, 0.02);
  clock.advance(milliseconds(10000));
  EXPECT_TRUE(controller.isShown());
  controller.setPasteButtonHovered(false);
  clock.advance(milliseconds(1900));
  EXPECT_TRUE(controller.isShown());
  clock.advance(milliseconds(200));
  EXPECT_FALSE(controller.isShown());
}

TEST_F(DotFixture, ANewDurationCountsTheTimeAlreadySpent) {
  show(Duration::TwentySeconds);
  clock.advance(milliseconds(7000));
  controller.updateDuration(Duration::Always);
  clock.advance(milliseconds(60000));
  EXPECT_TRUE(controller.isShown());
  controller.hide("test");

  show(Duration::TwentySeconds);
  clock.advance(milliseconds(7000));
  controller.updateDuration(Duration::FiveSeconds);
  EXPECT_FALSE(controller.isShown());

  // Hovered when the shorter time runs out: stays, and goes the moment the pointer leaves.
  show(Duration::TwentySeconds);
  clock.advance(milliseconds(6460));
  point(dot());
  clock.advance(milliseconds(540));
  ASSERT_TRUE(controller.isPasteButtonVisible());
  clock.advance(milliseconds(7000));
  controller.updateDuration(Duration::FiveSeconds);
  EXPECT_TRUE(controller.isShown());
  controller.setPasteButtonHovered(false);
  EXPECT_FALSE(controller.isShown());
}

TEST_F(DotFixture, AlwaysStaysUntilHidden) {
  show(Duration::Always);
  clock.advance(milliseconds(120000));
  EXPECT_TRUE(controller.isShown());
  controller.hide("off");
  EXPECT_FALSE(controller.isShown());
  EXPECT_EQ(pastes, 0);
}

TEST(MagicFollowButtonViewTest, TheDotIsNineBluePointsAtTheLeftEdgeAndTheButtonFillsItsSize) {
  MagicFollowButtonView view(QStringLiteral("粘贴"), QSizeF(82, 36));
  const auto render = [&] {
    QImage out(view.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    view.render(&out, {}, {}, QWidget::DrawChildren);
    return out;
  };
  QImage out = render();
  EXPECT_GT(out.pixelColor(4, 18).blue(), 200);
  EXPECT_EQ(out.pixelColor(4, 18).alpha(), 255);
  EXPECT_EQ(out.pixelColor(4, 4).alpha(), 0);
  EXPECT_EQ(out.pixelColor(40, 18).alpha(), 0);
  view.setFollowingMotion(true);
  out = render();
  EXPECT_LT(out.pixelColor(4, 18).alpha(), 160);
  view.setExpanded(true);
  out = render();
  EXPECT_EQ(out.pixelColor(4, 18).alpha(), 255); // no fading while expanded
  EXPECT_GT(out.pixelColor(75, 18).blue(), 200);
  EXPECT_EQ(out.pixelColor(1, 1).alpha(), 0); // the capsule's round end
}

} // namespace
} // namespace olvu
