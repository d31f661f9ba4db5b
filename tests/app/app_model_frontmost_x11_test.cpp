// Frontmost tracking against a real X server: another client's activation is tracked and
// recorded, Olvu's own window is not.
#include "app_model_fixture.h"

#include "platform/linux/x11_workspace.h"

#include "app/app_model_environment.h"
#include "features/applications/frontmost_application_tracker.h"
#include "support/x11_clipboard_tools.h"
#include <QCoreApplication>

#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstring>

namespace olvu {
namespace {

using test::runTool;

// A top-level window of this process (the test programs run Qt offscreen, so it is made with
// xcb directly): its _NET_WM_PID says it is Olvu's own.
class OwnWindow {
public:
  // The process id and class are set before the window is mapped, so they can already be read when
  // it appears. A null display name makes xcb take the display from the environment.
  OwnWindow() {
    connection_ = xcb_connect(nullptr, nullptr);
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    window_ = xcb_generate_id(connection_);
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 200, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    const quint32 pid = static_cast<quint32>(QCoreApplication::applicationPid());
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, atom("_NET_WM_PID"),
                        XCB_ATOM_CARDINAL, 32, 1, &pid);
    // WM_CLASS holds two strings, instance and class, each with its own closing null. sizeof
    // counts all 10 bytes (4 + 1 + 4 + 1), where strlen would stop after the first 4.
    const char wmClass[] = "olvu\0Olvu";
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_CLASS,
                        XCB_ATOM_STRING, 8, sizeof(wmClass), wmClass);
    xcb_map_window(connection_, window_);
    // xcb only queues requests; without the flush the window might never reach the server while
    // the test waits for it.
    xcb_flush(connection_);
  }
  // The server destroys the window when its connection closes, so it needs no destroy request.
  ~OwnWindow() { xcb_disconnect(connection_); }
  quint32 id() const { return window_; }

private:
  // Waits for the server's answer. The 0 asks it to create the atom if it does not exist yet; the
  // reply is allocated by xcb and must be freed here, and a failed request gives XCB_ATOM_NONE.
  xcb_atom_t atom(const char* name) {
    auto* reply = xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
  }
  xcb_connection_t* connection_ = nullptr;
  xcb_window_t window_ = 0;
};

TEST(AppModelFrontmostX11Test, OtherClientsAreTrackedAndOlvuItselfIsNot) {
  if (!test::hasDisplay()) GTEST_SKIP() << "needs an X display";
  // Declared before the model, which is handed a pointer to it, so that it is destroyed after the
  // model.
  X11Workspace workspace;
  test::AppModelHarness h;
  AppModelEnvironment env = h.environment();
  env.workspace = &workspace;
  env.screens = nullptr;
  AppModel model(env, h.container, SyncProvider::Local, std::nullopt);
  QStringList announced;
  QObject::connect(
      &model.events(), &AppEvents::externalApplicationActivated,
      [&](const RunningApplication& app, const QDateTime&) { announced << app.bundleId(); });

  QProcess client;
  client.start("xterm", {"-class", "OlvuFrontmostClient"});
  const quint32 window = runTool("xdotool", {"search", "--sync", "--class", "OlvuFrontmostClient"})
                             .split('\n')
                             .value(0)
                             .toUInt();
  // Empty or non-numeric tool output converts to 0, so a client that was not found stops the test
  // here.
  ASSERT_NE(window, 0u);
  runTool("xdotool", {"windowactivate", "--sync", QString::number(window)});
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return model.frontmost().lastExternalFrontmostProcessID() == client.processId(); },
      10000));
  ASSERT_TRUE(workspace.frontmostApplication());
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return announced.contains(workspace.frontmostApplication()->bundleId()); }, 1000))
      << announced.join(",").toStdString();

  // Counted before Olvu's window exists, so that any record it causes shows as a difference.
  const qsizetype recorded = announced.size();
  OwnWindow own;
  runTool("xdotool", {"search", "--sync", "--class", "Olvu"});
  runTool("xdotool", {"windowactivate", "--sync", QString::number(own.id())});
  // Olvu must be seen in front first; otherwise the unchanged process id below would prove
  // nothing.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        const auto front = workspace.frontmostApplication();
        return front && front->bundleId() == "com.brinmoor.olvu";
      },
      10000))
      << (workspace.frontmostApplication()
              ? workspace.frontmostApplication()->bundleId().toStdString()
              : "none")
      << " pid "
      << (workspace.frontmostApplication() ? workspace.frontmostApplication()->processId : 0);
  // A wrong record could arrive late, so it is given time to show up before its absence is
  // checked.
  QTest::qWait(300);
  EXPECT_EQ(model.frontmost().lastExternalFrontmostProcessID(), client.processId());
  EXPECT_EQ(announced.size(), recorded);
  client.kill();
  client.waitForFinished(5000);
}

} // namespace
} // namespace olvu
