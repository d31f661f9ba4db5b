/*
 * Checks the small card that confirms a copy: first the pure size and position arithmetic, then
 * the shared controller on fake screens, a fake window system and a manual clock. Each controller
 * test shows a message, moves the clock by hand and looks at the panel's geometry, opacity, mask
 * or pixels. The controller is one shared object, so the fixture hands it the fakes before a test
 * and takes them away afterwards. Widgets are deleted through posted events, which the tests
 * deliver themselves because no event loop runs.
 */
#include "features/magicfollow/clipboard_copy_confirmation_overlay_controller.h"
#include "foundation/manual_clock.h"
#include "platform/fake/fake_panel_window_system.h"
#include "platform/fake/fake_screens.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

namespace olvu {
namespace {

using std::chrono::milliseconds;
namespace Metrics = ClipboardCopyConfirmationOverlayMetrics;

TEST(ClipboardCopyConfirmationOverlayMetricsTest, ShortMessagesGetTheSmallestCardLongOnesWrap) {
  const Metrics::Layout two = Metrics::layout(QStringLiteral("Copied now"));
  EXPECT_EQ(two.cardSize, QSizeF(112, 112));
  // The panel is 16 larger than the card in each direction, here 112 + 16 = 128.
  EXPECT_EQ(two.panelSize, QSizeF(128, 128));
  // Seven characters are a little wider than the smallest card's column.
  const Metrics::Layout chinese = Metrics::layout(QStringLiteral("已复制到剪贴板"));
  EXPECT_EQ(chinese.cardSize.height(), 112);
  EXPECT_EQ(chinese.cardSize.width(), chinese.messageWidth + 20);
  // The text column stops growing at 220, so the card is 220 + 20 = 240 wide and the rest of the
  // message makes it taller.
  const Metrics::Layout wide = Metrics::layout(
      QStringLiteral("The accessibility permission is now on, so every paste from Olvu goes "
                     "straight into the application in front of you"));
  EXPECT_EQ(wide.messageWidth, 220);
  EXPECT_EQ(wide.cardSize.width(), 240);
  EXPECT_GT(wide.cardSize.height(), 112);
  EXPECT_EQ(wide.panelSize, wide.cardSize + QSizeF(16, 16));
}

// Beside the pointer (y up): above it, below where the top is near, inside the visible area.
TEST(ClipboardCopyConfirmationOverlayMetricsTest, ACardBesideThePointerStaysInTheVisibleArea) {
  const QRectF visible(0, 40, 1000, 760);
  const QSizeF card(128, 128);
  struct Row {
    QPointF pointer;
    QRectF frame;
  };
  // At (500, 400) the card is centred, 500 - 64 = 436, and starts 12 above, at 412. At y 750 its
  // top would be 750 + 12 + 128 = 890, past 800, so it goes below: 750 - 12 - 128 = 610. At x 10
  // the left edge, -54, is clamped to 0; at x 995 it is clamped to 1000 - 128 = 872.
  for (const Row& row :
       {Row{{500, 400}, {436, 412, 128, 128}}, Row{{500, 750}, {436, 610, 128, 128}},
        Row{{10, 400}, {0, 412, 128, 128}}, Row{{995, 45}, {872, 57, 128, 128}}})
    EXPECT_EQ(Metrics::frameBesidePointer(card, row.pointer, visible), row.frame)
        << row.pointer.x() << "," << row.pointer.y();
  // An area smaller than the card: its left and bottom edges.
  EXPECT_EQ(Metrics::frameBesidePointer(card, {50, 50}, {0, 0, 100, 100}), QRectF(0, 0, 128, 128));
}

// The shared card over two 1000 x 800 displays side by side, the pointer on the right one.
struct CardFixture : ::testing::Test {
  CardFixture() {
    DisplayInfo left;
    left.frame = QRectF(0, 0, 1000, 800);
    left.visibleFrame = QRectF(0, 40, 1000, 760);
    left.isPrimary = true;
    DisplayInfo right = left;
    right.frame = right.visibleFrame = QRectF(1000, 0, 1000, 800);
    right.isPrimary = false;
    screens.setDisplays({left, right});
    // In Qt's space, with y down: 100 below the top of the right display, which is y 700 in the
    // y-up space of the display frames.
    windows.pointer = QPointF(1500, 100);
    card().configure(&screens, &windows, &clock);
  }
  // The shared controller outlives the fixture, so it must drop its pointers before the fakes are
  // destroyed. Delivering the deferred deletions then keeps an old panel from reaching into the
  // next test.
  ~CardFixture() override {
    card().configure(nullptr, nullptr, nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  static ClipboardCopyConfirmationOverlayController& card() {
    return ClipboardCopyConfirmationOverlayController::shared();
  }
  ManualClock clock;
  FakeScreens screens;
  FakePanelWindowSystem windows;
};

// On the manual clock: opacity 0 at the start, partly faded in at 96 ms, full by 196 ms, dismissed
// at 2200 ms and deleted by 2396 ms.
TEST_F(CardFixture, TheCardFadesInCentredOnThePointersDisplayAndGoesAfterTwoSeconds) {
  card().show(QStringLiteral("Copied now"));
  QWidget* panel = card().panel();
  ASSERT_TRUE(panel);
  EXPECT_TRUE(panel->isVisible());
  // The middle of the whole right display, not of a visible area.
  EXPECT_EQ(panel->geometry(), QRect(1500 - 64, 400 - 64, 128, 128));
  EXPECT_TRUE(panel->windowFlags() & Qt::WindowTransparentForInput);
  EXPECT_TRUE(panel->windowFlags() & Qt::WindowDoesNotAcceptFocus);
  EXPECT_TRUE(windows.activated.isEmpty());
  EXPECT_EQ(panel->windowOpacity(), 0.0);
  clock.advance(milliseconds(96));
  EXPECT_GT(panel->windowOpacity(), 0.3);
  EXPECT_LT(panel->windowOpacity(), 0.8);
  clock.advance(milliseconds(100));
  EXPECT_EQ(panel->windowOpacity(), 1.0);
  // Brings the total to 2199 ms, one short of the end, so that the next millisecond pins the exact
  // moment.
  clock.advance(milliseconds(2200 - 196 - 1));
  EXPECT_EQ(card().panel(), panel);
  clock.advance(milliseconds(1));
  EXPECT_FALSE(card().panel());
  // The controller has already let go of the panel, but the widget lives on while it fades out;
  // the QPointer shows when it is really deleted.
  QPointer<QWidget> fading(panel);
  clock.advance(milliseconds(96));
  EXPECT_TRUE(fading && fading->isVisible());
  clock.advance(milliseconds(100));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(fading.isNull());
}

// A word for what was just clicked stands by the pointer: 12 pt below it here, where the
// top of the display leaves no room above.
TEST_F(CardFixture, ACardBesideThePointer) {
  card().show(QStringLiteral("Press Ctrl+V to paste"),
              ClipboardCopyConfirmationOverlayController::Placement::BesidePointer);
  QWidget* panel = card().panel();
  ASSERT_TRUE(panel);
  // Above the pointer the card would reach at least 700 + 12 + 128 = 840, past the display's top
  // at 800, so it hangs below, at 100 + 12 = 112 in Qt's space.
  EXPECT_EQ(panel->geometry().topLeft(), QPoint(1500 - panel->width() / 2, 112));
}

TEST_F(CardFixture, ANewCardReplacesTheOldOneAtOnceAndGetsItsFullTime) {
  card().show(QStringLiteral("first"));
  QPointer<QWidget> first(card().panel());
  clock.advance(milliseconds(1000));
  card().show(QStringLiteral("second"));
  // No time has passed since the second card came up, so the first was scheduled for deletion at
  // once, without a fade.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(first.isNull());
  EXPECT_EQ(card().shownMessage(), "second");
  // By now 2500 ms have passed since the first card, beyond its 2200, so a leftover timer would
  // have closed the second. The next 700 complete the second card's own 2200.
  clock.advance(milliseconds(1500));
  EXPECT_EQ(card().shownMessage(), "second");
  clock.advance(milliseconds(700));
  EXPECT_FALSE(card().shownMessage());
}

// Without compositing a window can't be translucent, so there is no fade, and a mask cuts away the
// corners that would otherwise be drawn opaque.
TEST_F(CardFixture, WithoutACompositorTheCardIsCutToItsShapeAndShownAtOnce) {
  windows.setCompositing(false);
  card().show(QStringLiteral("已复制到剪贴板"));
  QWidget* panel = card().panel();
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->windowOpacity(), 1.0);
  EXPECT_FALSE(panel->mask().isEmpty());
  EXPECT_FALSE(panel->mask().contains(QPoint(1, 1)));
  EXPECT_TRUE(panel->mask().contains(QPoint(64, 64)));
}

TEST_F(CardFixture, TheCardShowsAGreyBadgeAboveItsMessage) {
  card().show(QStringLiteral("已复制到剪贴板"));
  QWidget* panel = card().panel();
  ASSERT_TRUE(panel);
  QImage out(panel->size(), QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::transparent);
  // Draws only the child widgets, without the panel's own background, so the margin around the
  // card stays transparent in the image.
  panel->render(&out, {}, {}, QWidget::DrawChildren);
  EXPECT_EQ(out.pixelColor(2, 2).alpha(), 0);
  // The card's material.
  EXPECT_GT(out.pixelColor(20, 64).lightness(), 220);
  // The badge: grey with a white check mark in the upper half of the card.
  int grey = 0;
  // Walks down column 52, left of the middle, and counts the pixels whose red and blue are each
  // within 5 of the badge's grey. More than 8 leaves room for smoothed edges and the check mark.
  for (int y = 20; y < 64; ++y) {
    const QColor c = out.pixelColor(64 - 12, y);
    if (std::abs(c.red() - 142) < 6 && std::abs(c.blue() - 147) < 6) ++grey;
  }
  EXPECT_GT(grey, 8);
}

// With no screens, window system or clock to work with, a request to show is dropped and no panel
// is made.
TEST_F(CardFixture, UnconfiguredItShowsNothing) {
  card().configure(nullptr, nullptr, nullptr);
  card().show(QStringLiteral("x"));
  EXPECT_FALSE(card().panel());
}

} // namespace
} // namespace olvu
