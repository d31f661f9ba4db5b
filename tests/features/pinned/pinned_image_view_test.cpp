/*
 * Drives a pinned picture's widget through its expanded, locked and collapsed states and checks
 * its geometry, its painted pixels and the actions it reports. Each action appends a word to one
 * shared list, so the tests read both what happened and in which order. Animation and hover delays
 * run on a manual clock and move only when a test advances it. No window surrounds the view here,
 * so a test that needs the collapsed size must resize the view itself.
 */
#include "features/pinned/pinned_image_view.h"
#include "foundation/manual_clock.h"
#include "platform/fake/fake_screens.h"
#include "ui/hover_hint.h"

#include <QCoreApplication>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace olvu {
namespace {

using std::chrono::milliseconds;

// A 400 x 300 px picture, green on its left half and blue on its right, shown at 300 x 200.
struct ViewFixture : ::testing::Test {
  // The window is 16 wider and 62 higher than the 300 x 200 picture: a margin of 8 on the left,
  // top and right, and 54 below for the tooltip strip.
  ViewFixture()
      : view(picture(), {{400, 300}, 364544}, {300, 200}, PinnedImageLayout(), false, screens,
             clock, actions()) {
    view.resize(316, 262);
  }
  static QImage picture() {
    QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.fillRect(0, 0, 200, 300, Qt::green);
    painter.fillRect(200, 0, 200, 300, Qt::blue);
    return image;
  }
  PinnedImageViewActions actions() {
    PinnedImageViewActions a;
    a.onPaste = [this] { calls << "paste"; };
    a.onDownload = [this] { calls << "download"; };
    a.onCollapse = [this] { calls << "collapse"; };
    a.onExpand = [this] { calls << "expand"; };
    a.onDelete = [this] { calls << "delete"; };
    return a;
  }
  // Only the children flag is passed, which leaves out the window background. Unpainted pixels
  // therefore keep alpha 0, and the tests can tell clear areas from painted ones.
  QImage render() {
    QImage out(view.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    view.render(&out, {}, {}, QWidget::DrawChildren);
    return out;
  }
  // Running the event loop after the click lets an action that was queued reach the list before
  // the test looks at it.
  void click(const QPointF& at) {
    QTest::mouseClick(&view, Qt::LeftButton, {}, at.toPoint());
    QCoreApplication::processEvents();
  }

  // The view is built from the clock, the screens and actions that write to the list, so it is
  // declared last: it is constructed after them and destroyed before them.
  ManualClock clock;
  FakeScreens screens;
  QStringList calls;
  PinnedImageView view;
};

TEST_F(ViewFixture, ExpandedLayoutPlacesTheControlsAroundThePicture) {
  EXPECT_EQ(view.imageRect(), QRectF(8, 8, 300, 200));
  // Controls are placed from the picture's edges, not the window's. The picture spans 8 to 308
  // across, so this button ends 14 short of its right edge and starts 14 below its top.
  EXPECT_EQ(view.controlRect(PinnedImageView::Control::Collapse), QRectF(270, 22, 24, 24));
  EXPECT_EQ(view.controlRect(PinnedImageView::Control::Close), QRectF(270, 172, 24, 24));
  EXPECT_EQ(view.controlRect(PinnedImageView::Control::Download), QRectF(228, 172, 24, 24));
  EXPECT_EQ(view.controlRect(PinnedImageView::Control::ResizeHandle), QRectF(8, 168, 40, 40));
  EXPECT_EQ(view.badgeText(), "400x300px, 356KB");
  EXPECT_EQ(view.badgeRect().topLeft(), QPointF(22, 22));
  // At most 240 wide from x = 22, the badge ends by 262 and stays clear of the collapse button at
  // 270.
  EXPECT_LE(view.badgeRect().width(), 300 - 60);
  // A wider window scales the picture up to fill the box.
  view.resize(616, 462);
  EXPECT_EQ(view.imageRect(), QRectF(8, 8, 600, 400));
}

TEST_F(ViewFixture, ExpandedRenderShowsThePictureBadgeAndButtons) {
  const QImage out = render();
  // The picture's two halves, away from the controls.
  EXPECT_EQ(out.pixelColor(60, 100), QColor(Qt::green));
  // The colours meet at the picture's middle, x = 8 + 150 = 158, so 60 and 220 lie well inside
  // their halves.
  EXPECT_EQ(out.pixelColor(220, 100), QColor(Qt::blue));
  // The badge darkens the picture under it; the buttons' discs too.
  const QColor badge = out.pixelColor(25, 34);
  EXPECT_LT(badge.green(), 200);
  EXPECT_GT(badge.green(), 60);
  // Two pixels inside the left edge of the close button and at half its height, which samples the
  // disc rather than the symbol in its middle.
  const QColor button = out.pixelColor(272, 184);
  EXPECT_LT(button.blue(), 220);
  // The tooltip strip below the picture stays clear.
  EXPECT_EQ(out.pixelColor(150, 240).alpha(), 0);
}

TEST_F(ViewFixture, LockedViewCoversThePicture) {
  view.setLocked(true);
  const QImage out = render();
  const QColor covered = out.pixelColor(60, 100);
  EXPECT_LT(covered.green(), 80);
  // Full alpha matters as much as the dark colour: a translucent cover would let the desktop show
  // through.
  EXPECT_EQ(covered.alpha(), 255);
}

TEST_F(ViewFixture, CollapseRunsOnceAndEndsInTheBall) {
  view.collapse();
  // The second call arrives while the first collapse is still under way and must not report the
  // action again.
  view.collapse();
  QCoreApplication::processEvents();
  EXPECT_EQ(calls, QStringList{"collapse"});
  clock.advance(milliseconds(90));
  EXPECT_GT(view.collapseProgress(), 0.3);
  EXPECT_LT(view.collapseProgress(), 1.0);
  // 90 + 110 = 200 ms in all, by which time the animation has ended and the state has changed.
  clock.advance(milliseconds(110));
  EXPECT_EQ(view.state(), PinnedImageView::State::Collapsed);
  EXPECT_EQ(view.minimumContentSize(), QSizeF(90, 90));
  view.resize(90, 90);
  const QImage out = render();
  // The disc, filled with the picture's middle, and clear corners.
  EXPECT_EQ(out.pixelColor(30, 45), QColor(Qt::green));
  EXPECT_EQ(out.pixelColor(60, 45), QColor(Qt::blue));
  EXPECT_EQ(out.pixelColor(2, 2).alpha(), 0);
  // The glow darkens just outside the disc.
  EXPECT_GT(out.pixelColor(45, 77).alpha(), 0);
}

TEST_F(ViewFixture, ButtonsAndDoubleClicksReportTheirActions) {
  click(view.controlRect(PinnedImageView::Control::Download).center());
  click(view.controlRect(PinnedImageView::Control::Close).center());
  EXPECT_EQ(calls, (QStringList{"download", "delete"}));
  calls.clear();
  // A double click on the picture pastes; one on the margin does nothing.
  QTest::mouseDClick(&view, Qt::LeftButton, {}, QPoint(100, 100));
  // The picture starts at x = 8, so x = 3 is on the margin.
  QTest::mouseDClick(&view, Qt::LeftButton, {}, QPoint(3, 100));
  QCoreApplication::processEvents();
  EXPECT_EQ(calls, QStringList{"paste"});
  // A press that leaves the button before the release does nothing.
  const QPoint download = view.controlRect(PinnedImageView::Control::Download).center().toPoint();
  QTest::mousePress(&view, Qt::LeftButton, {}, download);
  QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(100, 100));
  QCoreApplication::processEvents();
  // The list still holds only the earlier paste, so neither the button pressed nor the picture
  // under the release acted.
  EXPECT_EQ(calls, QStringList{"paste"});
}

TEST_F(ViewFixture, TheBallsMenuPastesOrClosesAndItsDoubleClickExpands) {
  QList<QString> shown;
  std::function<void(int)> choose;
  // The presenter stands in for a real popup menu, which would block the test. It keeps the titles
  // and the callback, and the test then chooses an entry by its index.
  view.setMenuPresenter(
      [&](const QPoint&, const QList<QString>& titles, std::function<void(int)> chosen) {
        shown = titles;
        choose = std::move(chosen);
      });
  view.collapse();
  clock.advance(milliseconds(200));
  QCoreApplication::processEvents();
  view.resize(90, 90);
  // Drops the collapse entry, so that the comparisons below see only what the menu caused.
  calls.clear();
  QTest::mouseClick(&view, Qt::RightButton, {}, QPoint(45, 45));
  EXPECT_EQ(shown, (QList<QString>{"粘贴", "退出"}));
  choose(0);
  QCoreApplication::processEvents();
  EXPECT_EQ(calls, QStringList{"paste"});
  shown.clear();
  // Control-click opens the same menu.
  QTest::mouseClick(&view, Qt::LeftButton, Qt::ControlModifier, QPoint(45, 45));
  // The titles were cleared before this click, so two entries prove that the presenter was called
  // again and that the callback is a new one.
  EXPECT_EQ(shown.size(), 2);
  choose(1);
  QCoreApplication::processEvents();
  EXPECT_EQ(calls, (QStringList{"paste", "delete"}));
  // A press outside the disc is not the ball's.
  shown.clear();
  // The point (2, 2) is about 61 from the ball's centre, within the square window but far outside
  // the disc.
  QTest::mouseClick(&view, Qt::RightButton, {}, QPoint(2, 2));
  EXPECT_TRUE(shown.isEmpty());
  QTest::mouseDClick(&view, Qt::LeftButton, {}, QPoint(45, 45));
  QCoreApplication::processEvents();
  EXPECT_EQ(view.state(), PinnedImageView::State::Expanded);
  EXPECT_EQ(calls.back(), "expand");
}

TEST_F(ViewFixture, ControlsNameThemselvesAfterASecondsRest) {
  view.show();
  const QPoint collapse = view.controlRect(PinnedImageView::Control::Collapse).center().toPoint();
  QTest::mouseMove(&view, collapse);
  // One millisecond short of the delay; the next advance reaches exactly 1000 ms, so both sides of
  // the limit are checked.
  clock.advance(milliseconds(999));
  EXPECT_FALSE(view.hoverHint().isShown());
  clock.advance(milliseconds(1));
  EXPECT_TRUE(view.hoverHint().isShown());
  EXPECT_EQ(view.hoverHint().shownText(), "收起钉图");
  QTest::mouseMove(&view,
                   view.controlRect(PinnedImageView::Control::ResizeHandle).center().toPoint());
  // The handle gets a full second of rest of its own before its hint is expected.
  clock.advance(milliseconds(1000));
  EXPECT_EQ(view.hoverHint().shownText(), "拖动调整大小");
}

} // namespace
} // namespace olvu
