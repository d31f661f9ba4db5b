// The window manager's restacking on a real display: asked to put a window by a sibling that
// has just been hidden (the panel leaving while the perched pet follows it), nothing is sent,
// and openbox, which crashes on a sibling it does not manage, keeps running.
#include "platform/linux/x11_frame_input_shapes.h"
#include "platform/linux/x11_panel_window_system.h"

#include "support/wait_until.h"
#include "support/x11_clipboard_tools.h"

#include <QGuiApplication>
#include <QRegion>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace olvu {
namespace {

using test::runTool;

// The window manager's check window: gone once the window manager has died.
QString windowManagerCheck() {
  const QString out = runTool("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"});
  const qsizetype at = out.indexOf(QLatin1String("# "));
  return at < 0 ? QString() : out.mid(at + 2).trimmed();
}
bool windowExists(const QString& id) {
  return !id.isEmpty() && runTool("xwininfo", {"-id", id}).contains(QLatin1String("Map State"));
}

TEST(X11PanelWindowSystemX11, NoRestackByASiblingThatIsGoneAndTheWindowManagerLives) {
  if (!test::hasDisplay()) GTEST_SKIP() << "needs an X display";
  const QString manager = windowManagerCheck();
  ASSERT_TRUE(windowExists(manager)) << "needs a window manager";
  X11PanelWindowSystem windows;
  QWindow sibling, window;
  for (QWindow* w : {&sibling, &window}) {
    w->setFlags(Qt::Tool | Qt::FramelessWindowHint);
    w->resize(200, 100);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  }
  windows.restack(&window, &sibling, false);
  QTest::qWait(300);
  ASSERT_TRUE(windowExists(manager));

  for (const bool above : {true, false}) {
    sibling.hide();
    windows.restack(&window, &sibling, above);
    QTest::qWait(500);
    EXPECT_TRUE(windowExists(manager)) << "the window manager died, above " << above;
    sibling.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sibling));
  }
}

xcb_connection_t* qtConnection() {
  return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

// The window manager's frame around `window`, none while it is a child of the root.
xcb_window_t frameOf(const QWindow& window) {
  xcb_connection_t* c = qtConnection();
  auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, xcb_window_t(window.winId())), nullptr);
  const xcb_window_t parent = tree && tree->parent != tree->root ? tree->parent : XCB_NONE;
  std::free(tree);
  return parent;
}

// The top-level window (a frame, under a reparenting manager) that takes the pointer at a
// point of the screen: the server's choice follows the input shapes.
xcb_window_t takesThePointerAt(const QPoint& at) {
  runTool("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y())});
  xcb_connection_t* c = qtConnection();
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  auto* reply = xcb_query_pointer_reply(c, xcb_query_pointer(c, root), nullptr);
  const xcb_window_t child = reply ? reply->child : XCB_NONE;
  std::free(reply);
  return child;
}

// The requests a call sends on Qt's connection.
int requestsSentBy(const std::function<void()>& call) {
  xcb_connection_t* c = qtConnection();
  const unsigned before = xcb_no_operation(c).sequence;
  call();
  return int(xcb_no_operation(c).sequence - before) - 1;
}

// A borderless window's input shape holds on the frame openbox puts it in, a new frame at each
// map; the frame is asked for once per reparenting, not at every change of the shape.
TEST(X11PanelWindowSystemX11, InputShapesReachEachNewFrameWhichIsAskedForOnce) {
  if (!test::hasDisplay()) GTEST_SKIP() << "needs an X display";
  ASSERT_TRUE(windowExists(windowManagerCheck())) << "needs a window manager";
  X11PanelWindowSystem windows;
  QWindow window;
  window.setFlags(Qt::Tool | Qt::FramelessWindowHint);
  window.resize(120, 120);
  const QRegion body(20, 30, 40, 50), smaller(20, 30, 10, 10);
  for (int map = 0; map < 2; ++map) {
    SCOPED_TRACE(map);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(test::waitUntil([&] { return frameOf(window) != XCB_NONE; }));
    QTest::qWait(200);
    const xcb_window_t frame = frameOf(window);
    const QPoint origin = window.geometry().topLeft();
    windows.setInputRegion(&window, body);
    EXPECT_EQ(takesThePointerAt(origin + QPoint(50, 70)), frame);
    EXPECT_NE(takesThePointerAt(origin + QPoint(100, 100)), frame);
    // The frame is known now: a new shape is sent, nothing asked.
    const int sent = requestsSentBy([&] { windows.setInputRegion(&window, smaller); });
    EXPECT_EQ(sent, 4) << "the region made, set on the window and the frame, and freed";
    EXPECT_NE(takesThePointerAt(origin + QPoint(50, 70)), frame);
    EXPECT_EQ(takesThePointerAt(origin + QPoint(25, 35)), frame);
    window.hide();
    QTest::qWait(200);
  }
}

// X says where a window went when it reparents it: put back under the root (unmapped by the
// window manager) it has no frame, and a new frame is not looked up in the tree.
TEST(X11PanelWindowSystemX11, AReparentingNamesTheNewParentWithoutAskingForIt) {
  if (!test::hasDisplay()) GTEST_SKIP() << "needs an X display";
  ASSERT_TRUE(windowExists(windowManagerCheck())) << "needs a window manager";
  QWindow window;
  window.setFlags(Qt::Tool | Qt::FramelessWindowHint);
  window.resize(120, 120);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(test::waitUntil([&] { return frameOf(window) != XCB_NONE; }));
  QTest::qWait(200);
  xcb_connection_t* c = qtConnection();
  const auto id = static_cast<xcb_window_t>(window.winId());
  X11FrameInputShapes shapes;
  shapes.set(c, id, QRegion(20, 30, 40, 50), 1);
  auto reparentedTo = [&](xcb_window_t parent) {
    xcb_reparent_notify_event_t event{};
    event.response_type = XCB_REPARENT_NOTIFY;
    event.event = id;
    event.window = id;
    event.parent = parent;
    return requestsSentBy([&] {
      shapes.nativeEventFilter(QByteArrayLiteral("xcb_generic_event_t"), &event, nullptr);
    });
  };
  EXPECT_EQ(reparentedTo(xcb_setup_roots_iterator(xcb_get_setup(c)).data->root), 2)
      << "the region made and freed, nothing asked";
  EXPECT_EQ(reparentedTo(frameOf(window)), 5)
      << "both sizes asked at once, the region made, set on the frame and freed";
}

} // namespace
} // namespace olvu
