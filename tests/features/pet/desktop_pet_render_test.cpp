#include "features/pet/desktop_pet_context_menu.h"
#include "features/pet/desktop_pet_geometry.h"
#include "features/pet/desktop_pet_perch_overlay_window.h"
#include "features/pet/desktop_pet_sprite_painter.h"
#include "features/pet/desktop_pet_window.h"
#include "foundation/manual_clock.h"
#include "platform/fake/fake_panel_window_system.h"
#include "support/thread_waits.h"

#include <QApplication>
#include <QBackingStore>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QTest>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace olvu {
namespace {

// A frame painted at pixel size 4 into a 120 × 120 transparent image.
QImage render(DesktopPetSpritePainter sprite) {
  QImage image(120, 120, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  sprite.paint(painter);
  return image;
}

DesktopPetSpritePainter pet(const QString& tint = QStringLiteral("08090B"), int opacity = 100) {
  DesktopPetSpritePainter sprite;
  sprite.frame.eyeStyle = DesktopPetEyeStyle::None;
  sprite.appearance = {tint, opacity};
  return sprite;
}

// What a window's `render` paints into a transparent image of the window's size.
template <typename Window> QImage rendered(const Window& window) {
  QImage out(window.size(), QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::transparent);
  QPainter painter(&out);
  window.render(painter);
  return out;
}

// A 240 × 240 pet window showing the entrance portal at pixel size 8, `elapsed` seconds in.
struct EntranceWindow {
  explicit EntranceWindow(double start) : elapsed(start) { window.resize(240, 240); }
  ManualClock clock;
  double elapsed;
  DesktopPetAppearance appearance;
  bool withoutCompositor = false;
  DesktopPetWindow window{clock,
                          [this] {
                            DesktopPetViewModel view;
                            view.sprite.pixelSize = 8;
                            view.sprite.appearance = appearance;
                            view.withoutCompositor = withoutCompositor;
                            view.entranceElapsed = elapsed;
                            view.entrance =
                                DesktopPetEntranceAnimationVisual::resolved(elapsed, {});
                            return view;
                          },
                          {}};
};

// A 120 × 120 pet window showing a copy's "+1" mark `elapsed` seconds in.
struct MarkWindow {
  explicit MarkWindow(double start = 0) : elapsed(start) { window.resize(120, 120); }
  ManualClock clock;
  double elapsed;
  DesktopPetWindow window{clock,
                          [this] {
                            DesktopPetViewModel view;
                            view.sprite = pet();
                            view.markElapsed = elapsed;
                            view.reward = DesktopPetReactionCurves::reward(elapsed);
                            return view;
                          },
                          {}};
};

// Inside the body, clear of the eyes: the lower middle.
const QPoint kBodyPoint(60, 82);

// The window's shape is every pixel that is not fully transparent, read line by line: the
// faintest edge counts, a run may touch either side, and an image whose pixels keep their
// colour beside a zero alpha (not premultiplied) is read by its alpha.
TEST(DesktopPetRenderTest, ThePaintedRegionIsEveryPixelNotFullyTransparent) {
  auto reference = [](const QImage& image) {
    QRegion region;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qAlpha(image.pixel(x, y)) > 0) region += QRect(x, y, 1, 1);
    return region;
  };
  struct Case {
    const char* label;
    QImage::Format format;
    std::function<void(QImage&)> paint;
  };
  const QList<Case> cases = {
      {"nothing", QImage::Format_ARGB32_Premultiplied, [](QImage&) {}},
      {"everything", QImage::Format_ARGB32_Premultiplied,
       [](QImage& i) { i.fill(QColor(0, 0, 0, 1)); }},
      {"single pixels at the corners and an odd column", QImage::Format_ARGB32_Premultiplied,
       [](QImage& i) {
         for (const QPoint p : {QPoint(0, 0), QPoint(36, 0), QPoint(0, 20), QPoint(36, 20),
                                QPoint(17, 9), QPoint(18, 9)})
           i.setPixelColor(p, QColor(255, 255, 255, 1));
       }},
      {"antialiased shapes and a faint glow", QImage::Format_ARGB32_Premultiplied,
       [](QImage& i) {
         QPainter painter(&i);
         painter.setRenderHint(QPainter::Antialiasing);
         QRadialGradient glow(QPointF(18, 10), 14);
         glow.setColorAt(0, QColor(255, 200, 80, 90));
         glow.setColorAt(1, QColor(255, 200, 80, 0));
         painter.fillRect(i.rect(), glow);
         painter.setBrush(Qt::black);
         painter.drawEllipse(QPointF(7.3, 5.6), 3.1, 2.2);
         painter.drawRoundedRect(QRectF(20.5, 12.2, 14.9, 6.3), 2, 2);
       }},
      {"colour beside a zero alpha", QImage::Format_ARGB32, [](QImage& i) {
         i.fill(QColor(255, 0, 0, 0));
         i.setPixelColor(3, 4, QColor(255, 0, 0, 1));
         i.setPixelColor(36, 20, QColor(0, 0, 255, 200));
       }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    QImage image(37, 21, c.format);
    image.fill(Qt::transparent);
    c.paint(image);
    // The same pixels, however the rectangles are cut.
    const QRegion painted = paintedRegion(image);
    EXPECT_TRUE((painted ^ reference(image)).isEmpty()) << painted.rectCount();
  }
}

TEST(DesktopPetRenderTest, TheBodyTakesTheTintAndTheClampedOpacity) {
  struct Row {
    QString tint;
    int opacity;
    QColor expected;
  };
  const Row rows[] = {
      {QStringLiteral("FF0000"), 100, QColor(255, 0, 0)},
      {QStringLiteral(" #ff0000 "), 150, QColor(255, 0, 0)},
      {QStringLiteral("FF00"), 100, QColor(0, 0, 0)},
      {QStringLiteral("FF00001"), 100, QColor(0, 0, 0)},
      {QStringLiteral("FF00ZZ"), 100, QColor(0, 0, 0)},
  };
  for (const Row& row : rows) {
    const QColor c = render(pet(row.tint, row.opacity)).pixelColor(kBodyPoint);
    EXPECT_EQ(c.rgb(), row.expected.rgb()) << row.tint.toStdString();
    EXPECT_EQ(c.alpha(), 255);
  }
  EXPECT_EQ(render(pet(QStringLiteral("FF0000"), -5)).pixelColor(kBodyPoint).alpha(), 0);
  EXPECT_NEAR(render(pet(QStringLiteral("FF0000"), 90)).pixelColor(kBodyPoint).alpha(), 229, 1);
  // The margin stays transparent.
  EXPECT_EQ(render(pet()).pixelColor(QPoint(5, 5)).alpha(), 0);
}

TEST(DesktopPetRenderTest, EyesAreWhiteAndFollowTheGaze) {
  DesktopPetSpritePainter sprite = pet();
  sprite.frame.eyeStyle = DesktopPetEyeStyle::Open;
  const DesktopPetSpriteMetrics m = DesktopPetSpriteMetrics::of(sprite.frame, 4);
  const QPoint leftEye(int(m.bodyRect.left() + 0.3 * m.bodyRect.width()),
                       int(m.bodyRect.top() + 0.43 * m.bodyRect.height()));
  EXPECT_EQ(render(sprite).pixelColor(leftEye), QColor(Qt::white));
  sprite.frame.eyeStyle = DesktopPetEyeStyle::None;
  EXPECT_NE(render(sprite).pixelColor(leftEye), QColor(Qt::white));
  // A lock wink with no eyes draws only the right eye's line.
  sprite.frame.rightEyeOverride = DesktopPetSingleEyeOverride::LockWink;
  const QPoint rightEye(int(m.bodyRect.left() + 0.7 * m.bodyRect.width()), leftEye.y());
  EXPECT_EQ(render(sprite).pixelColor(rightEye), QColor(Qt::white));
  EXPECT_NE(render(sprite).pixelColor(leftEye), QColor(Qt::white));
  // Two pixel units to the right: the eye's old left edge is body again.
  sprite.frame.rightEyeOverride.reset();
  sprite.frame.eyeStyle = DesktopPetEyeStyle::Open;
  const int eyeLeftEdge =
      int(m.bodyRect.left() + 0.3 * m.bodyRect.width() - 0.27 * m.bodyRect.width() / 2) + 2;
  EXPECT_EQ(render(sprite).pixelColor(QPoint(eyeLeftEdge, leftEye.y())), QColor(Qt::white));
  sprite.gazeOffset = QSizeF(2, 0);
  EXPECT_NE(render(sprite).pixelColor(QPoint(eyeLeftEdge, leftEye.y())), QColor(Qt::white));
}

TEST(DesktopPetRenderTest, LeftAndRightPeeksAreMirrorImages) {
  DesktopPetSpritePainter sprite = pet(QStringLiteral("FF0000"));
  sprite.frame.eyeStyle = DesktopPetEyeStyle::Lopsided; // not symmetric
  sprite.peekEdge = DesktopPetDockEdge::Right;
  const QImage right = render(sprite);
  sprite.peekEdge = DesktopPetDockEdge::Left;
  const QImage left = render(sprite);
  EXPECT_NE(right, render(pet(QStringLiteral("FF0000"))));
  int compared = 0;
  const double axis = 2 * DesktopPetSpriteMetrics::of(sprite.frame, 4).bodyRect.center().x();
  for (int y = 0; y < 120; y += 7)
    for (int x = 0; x < 120; x += 7) {
      const int mirrored = int(axis) - 1 - x;
      if (mirrored < 0 || mirrored >= 120) continue;
      EXPECT_NEAR(right.pixelColor(x, y).alpha(), left.pixelColor(mirrored, y).alpha(), 40)
          << x << "," << y;
      ++compared;
    }
  EXPECT_GT(compared, 100);
  // The bottom peek only lowers the picture by 0.18 of the body height.
  sprite.peekEdge = DesktopPetDockEdge::Bottom;
  const QImage bottom = render(sprite);
  const int shift = int(std::lround(0.18 * 13.68 * 4));
  EXPECT_EQ(bottom.pixelColor(60, 40 + shift),
            render(pet(QStringLiteral("FF0000"))).pixelColor(60, 40));
  EXPECT_EQ(render(pet(QStringLiteral("FF0000"))).pixelColor(60, 35).alpha(), 255);
  EXPECT_EQ(bottom.pixelColor(60, 35).alpha(), 0);
}

// Without a compositor the shape of an entrance frame holds only pixels at least half opaque:
// the fading glow's faint pixels would show as a dark disc around the pet. The pet itself
// stays in the shape.
TEST(DesktopPetRenderTest, WithoutACompositorTheEntranceShowsNoFaintPixels) {
  for (const double at : {0.3, 1.0, 1.9, 2.2}) {
    SCOPED_TRACE(at);
    EntranceWindow portal(at);
    portal.withoutCompositor = true;
    portal.window.refreshShape(false);
    const QRegion shape = portal.window.mask();
    const QImage painted = rendered(portal.window);
    int faint = 0;
    for (const QRect& rect : shape)
      for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
          if (painted.pixelColor(x, y).alpha() < 128) ++faint;
    EXPECT_EQ(faint, 0);
    if (at >= 1.9) {
      EXPECT_TRUE(shape.contains(QPoint(120, 150))); // the body
    }
  }
}

// Hidden at the bottom edge, the pet keeps the top 3 points of its body as it is drawn while
// peeking (lowered) above the edge, at every scale: the rows left on screen show the body.
TEST(DesktopPetRenderTest, APetHiddenAtTheBottomEdgeShowsTheTopOfItsBody) {
  for (const double scale : {2.0, 4.0, 6.0}) {
    DesktopPetSpritePainter sprite = pet();
    sprite.pixelSize = scale;
    sprite.peekEdge = DesktopPetDockEdge::Bottom;
    const QSizeF panel = DesktopPetGeometry::panelSize(sprite.frame, scale);
    const auto insets = DesktopPetDockingPolicy::VisibleInsets::of(panel, scale);
    const double shown =
        DesktopPetDockingPolicy::hiddenSideVisibleLength(DesktopPetDockEdge::Bottom, panel, insets);
    QImage image(panel.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    sprite.paint(painter);
    painter.end();
    int bodyRows = 0;
    for (int y = 0; y < int(shown); ++y)
      if (image.pixelColor(image.width() / 2, y).alpha() == 255) ++bodyRows;
    EXPECT_GE(bodyRows, 2) << "scale " << scale;
    EXPECT_LE(bodyRows, 3) << "scale " << scale;
  }
}

TEST(DesktopPetRenderTest, TheMenuShowsTheToolRowsAndTheHideSubmenu) {
  QMenu* menu = DesktopPetContextMenu::make(
      [](DesktopPetContextMenuAction a) {
        return a == DesktopPetContextMenuAction::Lock ? std::optional(QStringLiteral("Ctrl+L"))
                                                      : std::nullopt;
      },
      [](DesktopPetContextMenuAction) {}, [](const QString& s) { return s; });
  const QList<QAction*> actions = menu->actions();
  ASSERT_EQ(actions.size(), 7);
  QStringList titles;
  for (QAction* a : actions)
    titles << a->text();
  EXPECT_EQ(titles,
            (QStringList{"全屏剪贴板", "粘贴栏", "截图", "便笺", "锁定", "偏好设置", "隐藏桌宠"}));
  auto shortcutOf = [&](int row) {
    auto* widget = qobject_cast<QWidgetAction*>(actions[row])->defaultWidget();
    return widget->findChild<QLabel*>(QStringLiteral("shortcut"))->text();
  };
  EXPECT_EQ(shortcutOf(4), QStringLiteral("Ctrl+L"));
  EXPECT_EQ(shortcutOf(5), QStringLiteral("—"));
  ASSERT_TRUE(actions[6]->menu());
  EXPECT_EQ(actions[6]->menu()->actions().size(), 4);
  // Painted: a row is at least 180 points wide and 22 high.
  menu->ensurePolished();
  const QImage image = menu->grab().toImage();
  EXPECT_GE(image.width(), 180);
  EXPECT_GE(image.height(), 6 * 22);
  delete menu;
}

// The window's frames of the entrance portal, scaled up: what it paints (its shape drawn
// first, or a paint alone) is what the model draws, and painting frame after frame the GUI
// thread waits at most once a frame, never once per fill handed to Qt's painting threads.
TEST(DesktopPetRenderTest, PortalFramesPaintTheModelWithOneWaitAFrame) {
  EntranceWindow portal(0.9);
  double& elapsed = portal.elapsed;
  DesktopPetWindow& window = portal.window;
  auto direct = [&] { return rendered(window); };
  auto shown = [&] { return window.grab().toImage().convertToFormat(direct().format()); };
  for (const double at : {0.9, 1.6}) {
    SCOPED_TRACE(at);
    elapsed = at;
    window.markChanged();
    EXPECT_EQ(shown(), direct());
    window.refreshShape(false);
    EXPECT_EQ(shown(), direct());
    EXPECT_TRUE((window.mask() ^ paintedRegion(direct())).isEmpty());
  }

  constexpr int kFrames = 30;
  const long before = test::threadWaits();
  for (int n = 0; n < kFrames; ++n) {
    elapsed = 0.9 + 0.016 * n;
    window.refreshShape(false);
  }
  EXPECT_LE(test::threadWaits() - before, kFrames + 5);
}

// The entrance plays the same pictures after every hide of the panel: played again, its frames
// are copied from the first play (the same pixels and shape, no painting); a picture that
// differs (another tint) is painted anew.
TEST(DesktopPetRenderTest, AReplayedEntranceCopiesTheFramesItDrewBefore) {
  EntranceWindow portal(0);
  portal.appearance = {QStringLiteral("08090B"), 100};
  double& elapsed = portal.elapsed;
  DesktopPetWindow& window = portal.window;
  constexpr int kFrames = 20;
  auto at = [](int n) { return 1.5 + 0.016 * n; }; // the pet shows
  std::vector<QImage> direct;
  for (int n = 0; n < kFrames; ++n) {
    elapsed = at(n);
    direct.push_back(rendered(window));
    window.refreshShape(false);
  }

  const long before = test::threadWaits();
  std::vector<QRegion> shapes;
  for (int n = 0; n < kFrames; ++n) {
    elapsed = at(n);
    window.refreshShape(false);
    shapes.push_back(window.mask());
  }
  EXPECT_LE(test::threadWaits() - before, 5);
  for (int n = 0; n < kFrames; ++n)
    EXPECT_TRUE((shapes[size_t(n)] ^ paintedRegion(direct[size_t(n)])).isEmpty()) << n;
  elapsed = at(kFrames - 1);
  window.markChanged();
  EXPECT_EQ(window.grab().toImage().convertToFormat(direct.back().format()), direct.back());

  portal.appearance.tintHex = QStringLiteral("C03020");
  const QImage moved = rendered(window);
  ASSERT_NE(moved, direct.back());
  window.refreshShape(false);
  EXPECT_TRUE((window.mask() ^ paintedRegion(moved)).isEmpty());
  EXPECT_EQ(window.grab().toImage().convertToFormat(moved.format()), moved);
}

// A copy's "+1" shows the same pictures every time (timed on the frame clock's grid): drawn
// once, its frames are copied back after the next copies, shapes and pixels alike.
TEST(DesktopPetRenderTest, AReplayedMarkCopiesTheFramesItDrewBefore) {
  MarkWindow mark;
  double& markElapsed = mark.elapsed;
  DesktopPetWindow& window = mark.window;
  constexpr int kFrames = 17;
  std::vector<QImage> direct;
  for (int n = 0; n < kFrames; ++n) {
    markElapsed = 0.016 * n;
    direct.push_back(rendered(window));
    window.refreshShape(false);
  }
  const long before = test::threadWaits();
  for (int n = 0; n < kFrames; ++n) {
    markElapsed = 0.016 * n;
    window.refreshShape(false);
    EXPECT_TRUE((window.mask() ^ paintedRegion(direct[size_t(n)])).isEmpty()) << n;
    EXPECT_EQ(window.grab().toImage().convertToFormat(direct[size_t(n)].format()),
              direct[size_t(n)])
        << n;
  }
  EXPECT_LE(test::threadWaits() - before, 2);
}

// What the window shows after the puts made into it: each put's pixels over the last.
QImage shownBy(const QList<FakePanelWindowSystem::Put>& puts, QSize size) {
  QImage shown(size, QImage::Format_ARGB32_Premultiplied);
  shown.fill(QColor(1, 2, 3, 4));
  QPainter painter(&shown);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  for (const auto& put : puts)
    painter.drawImage(put.rect.topLeft(), put.image, put.rect);
  return shown;
}

// The pixels of `image` inside `region`, the rest cleared (without a compositor only the
// shaped pixels show).
QImage within(const QImage& image, const QRegion& region) {
  QImage out(image.size(), QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::transparent);
  QPainter painter(&out);
  painter.setClipRegion(region);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(0, 0, image);
  return out;
}

// Shows `window` putting its frames through `windows`, its first frame put.
bool showPuttingFrames(DesktopPetWindow& window, FakePanelWindowSystem& windows) {
  windows.takesImages = true;
  window.putFramesThrough(&windows);
  window.refreshShape(false);
  window.show();
  const bool exposed = QTest::qWaitForWindowExposed(&window);
  QCoreApplication::processEvents();
  return exposed;
}

// A window that takes pixels put into it gets each new frame that way, a put of what changed
// in the frame's shaped part, and Qt's buffer for the window is never prepared; an expose puts
// the frame shown again without drawing another; once a window refuses, it is painted by Qt
// again.
TEST(DesktopPetRenderTest, FramesGoStraightIntoAWindowThatTakesThem) {
  EntranceWindow portal(1.5);
  double& elapsed = portal.elapsed;
  DesktopPetWindow& window = portal.window;
  FakePanelWindowSystem windows;
  ASSERT_TRUE(showPuttingFrames(window, windows));
  for (const double at : {1.6, 1.7}) {
    SCOPED_TRACE(at);
    elapsed = at;
    const qsizetype before = windows.puts.size();
    window.markChanged();
    window.refreshShape(false);
    QCoreApplication::processEvents();
    ASSERT_EQ(windows.puts.size(), before + 1);
    EXPECT_EQ(windows.puts.last().window, window.windowHandle());
    EXPECT_TRUE(window.mask().boundingRect().contains(windows.puts.last().rect));
    EXPECT_EQ(within(shownBy(windows.puts, window.size()), window.mask()),
              within(rendered(window), window.mask()));
  }
  // A change that draws the same pixels puts nothing.
  const qsizetype before = windows.puts.size();
  window.markChanged();
  QCoreApplication::processEvents();
  EXPECT_EQ(windows.puts.size(), before);
  // The expose after a grown shape, while the clock has moved on: the frame the shape was set
  // for is put again, the exposed part whole.
  const QImage shown = rendered(window);
  elapsed = 1.75;
  window.repaint(QRect(0, 100, 240, 20));
  EXPECT_EQ(windows.puts.last().rect, QRect(0, 100, 240, 20) & window.mask().boundingRect());
  EXPECT_EQ(windows.puts.last().image, shown);
  EXPECT_FALSE(window.backingStore()->size().isValid());

  // A frame of an animation goes in at once with the shape drawn for it, not at a later paint:
  // what changed, and all that the grown shape uncovers (no exposure need ask for it).
  const QRegion oldShape = window.mask();
  elapsed = 1.9;
  const qsizetype count = windows.puts.size();
  window.showFrame(false);
  ASSERT_EQ(windows.puts.size(), count + 1);
  const QRegion grown = window.mask() - oldShape;
  ASSERT_FALSE(grown.isEmpty());
  EXPECT_TRUE(windows.puts.last().rect.contains(grown.boundingRect()));
  EXPECT_EQ(within(shownBy(windows.puts, window.size()), window.mask()),
            within(rendered(window), window.mask()));
  QCoreApplication::processEvents();
  EXPECT_EQ(windows.puts.size(), count + 1);

  windows.takesImages = false;
  elapsed = 1.8;
  window.markChanged();
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.backingStore()->size().isValid(); }));
  EXPECT_EQ(window.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
            rendered(window));
}

// Each frame of a copy's "+1" fade changes only the mark over the still pet: only the pixels
// that differ from what the window shows are sent, not the pet's whole rows again.
TEST(DesktopPetRenderTest, AFadingMarkPutsOnlyThePixelsThatChange) {
  MarkWindow mark(0.1);
  double& markElapsed = mark.elapsed;
  DesktopPetWindow& window = mark.window;
  FakePanelWindowSystem windows;
  ASSERT_TRUE(showPuttingFrames(window, windows));
  const QRect body = window.mask().boundingRect();
  // Frame after frame of the fade in, and of the fade out.
  for (const double at : {0.116, 0.132, 0.148, 0.984, 1.0, 1.016}) {
    SCOPED_TRACE(at);
    const bool nextFrame = at - markElapsed < 0.02;
    const QImage before = rendered(window);
    markElapsed = at;
    const QImage after = rendered(window);
    window.markChanged();
    window.refreshShape(false);
    QCoreApplication::processEvents();
    const QRect put = windows.puts.last().rect;
    // Every pixel that changed is inside the put, which is far smaller than the pet.
    for (int y = 0; y < after.height(); ++y)
      for (int x = 0; x < after.width(); ++x) {
        if (before.pixel(x, y) != after.pixel(x, y) && body.contains(x, y)) {
          ASSERT_TRUE(put.contains(x, y)) << x << "," << y;
        }
      }
    if (nextFrame) {
      EXPECT_LT(put.width() * put.height() * 3, body.width() * body.height());
    }
    EXPECT_EQ(within(shownBy(windows.puts, window.size()), window.mask()),
              within(after, window.mask()));
  }
}

// A copy's "+1" plays the same pictures every time: played again, each frame is shown from the
// picture the window system kept of it, none of its pixels sent again, and the window shows
// what it showed the first time. A frame not kept names no picture.
TEST(DesktopPetRenderTest, AMarkPlayedAgainIsShownFromThePicturesKept) {
  MarkWindow mark;
  DesktopPetWindow& window = mark.window;
  FakePanelWindowSystem windows;
  windows.setCompositing(false);
  ASSERT_TRUE(showPuttingFrames(window, windows));
  const auto play = [&] {
    const qsizetype from = windows.puts.size();
    for (int n = 0; n < 17; ++n) {
      mark.elapsed = 0.016 * n;
      window.showFrame(false);
    }
    mark.elapsed = 0.3; // the hold: shown before the next play starts over
    window.showFrame(false);
    return windows.puts.mid(from);
  };
  const QList<FakePanelWindowSystem::Put> first = play();
  const QImage shownFirst = within(shownBy(windows.puts, window.size()), window.mask());
  ASSERT_GE(first.size(), 17);
  QSet<quint64> pictures; // every picture put so far
  for (const auto& put : windows.puts)
    pictures.insert(put.keep);
  const QList<FakePanelWindowSystem::Put> again = play();
  ASSERT_GE(again.size(), 16);
  for (qsizetype n = 0; n < again.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_NE(again[n].keep, 0u);
    EXPECT_TRUE(pictures.contains(again[n].keep));
    EXPECT_FALSE(again[n].sent);
  }
  EXPECT_EQ(within(shownBy(windows.puts, window.size()), window.mask()), shownFirst);
  EXPECT_EQ(shownFirst, within(rendered(window), window.mask()));

  // The pet alone (neither a mark nor an entrance) is not kept: it names no picture.
  ManualClock clock;
  DesktopPetWindow standing(clock,
                            [] {
                              DesktopPetViewModel view;
                              view.sprite = pet();
                              return view;
                            },
                            {});
  standing.resize(120, 120);
  FakePanelWindowSystem still;
  ASSERT_TRUE(showPuttingFrames(standing, still));
  ASSERT_FALSE(still.puts.isEmpty());
  EXPECT_EQ(still.puts.last().keep, 0u);
}

// The perched pet's paws: the tint at its opacity, the upper halves only; a paw under the
// pointer fades out in 0.08 s and only the paws take the pointer.
TEST(DesktopPetRenderTest, PawsTakeTheTintAndStepAsideUnderThePointer) {
  using namespace std::chrono_literals;
  ManualClock clock;
  DesktopPetPerchOverlayWindow paws(clock, [] {
    return DesktopPetPawsModel{4, 18, {QStringLiteral("FF0000"), 50}};
  });
  paws.resize(DesktopPetGeometry::perchOverlaySize(120).toSize());
  auto image = [&] { return rendered(paws); };
  const auto [left, right] = paws.pawRects();
  // W = 120, d = 16.8: the left paw centred at 12 + 7.2, the right at 12 + 91.2.
  EXPECT_NEAR(left.center().x(), 19.2, 1e-9);
  EXPECT_NEAR(right.center().x(), 103.2, 1e-9);
  const QPoint onLeft(19, 8), onRight(103, 8), between(60, 8);
  QImage shown = image();
  EXPECT_EQ(shown.pixelColor(onLeft).toRgb().red(), 255);
  EXPECT_NEAR(shown.pixelColor(onLeft).alpha(), 128, 2);
  EXPECT_EQ(shown.pixelColor(between).alpha(), 0);
  EXPECT_TRUE(paws.pawRegion().contains(onRight));
  EXPECT_FALSE(paws.pawRegion().contains(between));
  EXPECT_EQ(paws.handAt(QPointF(onLeft)), DesktopPetPerchOverlayWindow::Hand::Left);
  EXPECT_FALSE(paws.handAt(QPointF(between)));

  paws.trackPointer(QPointF(onLeft));
  clock.advance(100ms);
  shown = image();
  EXPECT_EQ(shown.pixelColor(onLeft).alpha(), 0);
  EXPECT_NEAR(shown.pixelColor(onRight).alpha(), 128, 2);
  // Below the window (over the panel) the paw's lower half is not there to hide.
  paws.trackPointer(QPointF(onLeft.x(), paws.height() + 2));
  clock.advance(100ms);
  EXPECT_NEAR(image().pixelColor(onLeft).alpha(), 128, 2);
  paws.trackPointer(QPointF(onRight));
  clock.advance(100ms);
  EXPECT_EQ(image().pixelColor(onRight).alpha(), 0);
  paws.trackPointer(std::nullopt);
  clock.advance(100ms);
  EXPECT_NEAR(image().pixelColor(onRight).alpha(), 128, 2);
}

} // namespace
} // namespace olvu
