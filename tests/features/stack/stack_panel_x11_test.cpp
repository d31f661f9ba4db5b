#include "features/stack/stack_list_view.h"
#include "features/stack/stack_panel_controller.h"
#include "features/stack/stack_panel_geometry.h"
#include "history/clipboard_store_fixture.h"
#include "platform/linux/x11_global_pointer_monitor.h"
#include "platform/linux/x11_panel_window_system.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"
#include "support/x11_clipboard_tools.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace olvu {
namespace {

using test::itemId;
using test::runTool;
using test::waitUntil;

quint32 activeWindow() {
  return runTool("xdotool", {"getactivewindow"}).toUInt();
}

// The real panel on the X server with a terminal as the application in front; pastes are
// recorded, not performed.
class StackPanelX11Test : public ::testing::Test, public test::ClipboardStoreFixture {
protected:
  void SetUp() override {
    if (!test::hasDisplay()) GTEST_SKIP() << "needs an X display";
    for (int n = 1; n <= 3; ++n) {
      ClipboardItemValues v;
      v.id = itemId(n);
      v.plainText = QString::number(n);
      v.timestamp = test::baseTime().addSecs(n * 60);
      add(v);
    }
    terminal_.start("xterm", {"-class", "OlvuStackTarget", "-geometry", "80x10+0+0"});
    target_ = runTool("xdotool", {"search", "--sync", "--class", "OlvuStackTarget"})
                  .split('\n')
                  .value(0)
                  .toUInt();
    ASSERT_NE(target_, 0u);
    focusTerminal();
    commands_.setWindow(&controller_);
  }
  void TearDown() override {
    commands_.setWindow(nullptr);
    terminal_.kill();
    terminal_.waitForFinished(5000);
  }
  void focusTerminal() {
    runTool("xdotool", {"windowactivate", "--sync", QString::number(target_)});
    ASSERT_TRUE(waitUntil([&] { return activeWindow() == target_; }, std::chrono::seconds(10),
                          std::chrono::milliseconds(50)));
  }
  // Waits until the pastes so far have arrived, then a little longer for strays.
  void settle(qsizetype expected) {
    waitUntil([&] { return pasted_.size() >= expected; }, std::chrono::seconds(3),
              std::chrono::milliseconds(20));
    waitUntil([] { return false; }, std::chrono::milliseconds(300), std::chrono::milliseconds(20));
  }
  quint32 panelWindow() const { return static_cast<quint32>(controller_.panel()->winId()); }

  QProcess terminal_;
  quint32 target_ = 0;
  StackList list_{
      [this](const QUuid& id) { return ClipboardItemLookup::clipboardItem(*context, id); }};
  StackState state_;
  QStringList pasted_;
  StackPanelCommands commands_{
      list_, state_,
      StackPanelCommands::Host{
          {},
          {},
          [this](int limit) { return ClipboardItemLookup::recentClipboardItems(*context, limit); },
          {},
          [this](const ClipboardItem& item, PasteFormat) { pasted_ << item.plainText; },
          {},
          {},
          {}}};
  X11PanelWindowSystem windowSystem_;
  X11GlobalPointerMonitor rawInput_;
  StackPanelController controller_{
      commands_,
      {windowSystem_,
       &rawInput_,
       [] { return QList<QRect>{QGuiApplication::primaryScreen()->availableGeometry()}; },
       [] { return QGuiApplication::primaryScreen()->availableGeometry(); },
       {},
       {},
       nullptr}};
};

TEST_F(StackPanelX11Test, OpensAboveAtTheRightAndTakesKeysAndControlTaps) {
  commands_.show();
  ASSERT_TRUE(waitUntil([&] { return activeWindow() == panelWindow(); }, std::chrono::seconds(10),
                        std::chrono::milliseconds(50)));
  const QString states = runTool("xprop", {"-id", QString::number(panelWindow()), "_NET_WM_STATE"});
  EXPECT_TRUE(states.contains("_NET_WM_STATE_ABOVE")) << states.toStdString();
  // Openbox shows "on every desktop" as the all-desktops number rather than the state.
  const QString desktop =
      runTool("xprop", {"-id", QString::number(panelWindow()), "_NET_WM_DESKTOP"});
  EXPECT_TRUE(states.contains("_NET_WM_STATE_STICKY") || desktop.endsWith("4294967295"))
      << states.toStdString() << desktop.toStdString();
  EXPECT_EQ(
      controller_.panel()->frameGeometry(),
      StackPanelGeometry::rightSideFrame(QGuiApplication::primaryScreen()->availableGeometry()));

  // Down, Return on the panel: the second item, once (Return's raw events start no tap).
  runTool("xdotool", {"key", "--window", QString::number(panelWindow()), "Down", "Return"});
  settle(1);
  EXPECT_EQ(pasted_, QStringList{"2"});

  // With the terminal in front: a Control tap pastes the selection, Ctrl+A nothing.
  focusTerminal();
  runTool("xdotool", {"key", "ctrl"});
  settle(2);
  EXPECT_EQ(pasted_, (QStringList{"2", "2"}));
  runTool("xdotool", {"key", "ctrl+a"});
  settle(3);
  EXPECT_EQ(pasted_.size(), 2);

  // A copy while open joins the end and the next tap pastes it.
  ClipboardItemValues v;
  v.id = itemId(4);
  v.plainText = QStringLiteral("4");
  v.timestamp = test::baseTime().addSecs(600);
  add(v);
  list_.push(itemId(4));
  runTool("xdotool", {"key", "ctrl"});
  settle(3);
  EXPECT_EQ(pasted_.back(), "4");

  commands_.toggle();
  EXPECT_TRUE(waitUntil(
      [&] {
        return !runTool("xwininfo", {"-id", QString::number(panelWindow())}).contains("IsViewable");
      },
      std::chrono::seconds(5), std::chrono::milliseconds(50)));
  runTool("xdotool", {"key", "ctrl"});
  settle(4);
  EXPECT_EQ(pasted_.size(), 3);
}

// Copies made while the panel is open join the end of a list longer than the panel: the list
// scrolls down to each (the newest is selected and in view) and all the way to the last row,
// also after the panel was hidden and shown again.
TEST_F(StackPanelX11Test, EntriesAddedWhileOpenCanBeScrolledToAndTheNewestIsInView) {
  for (int n = 4; n <= 14; ++n) {
    ClipboardItemValues v;
    v.id = itemId(n);
    v.plainText = QStringLiteral("row %1").arg(n);
    v.timestamp = test::baseTime().addSecs(n * 60);
    add(v);
  }
  commands_.show();
  ASSERT_TRUE(waitUntil([&] { return activeWindow() == panelWindow(); }, std::chrono::seconds(10),
                        std::chrono::milliseconds(50)));
  auto* rows = controller_.panel()->findChild<StackListView*>();
  ASSERT_TRUE(rows);
  ASSERT_EQ(list_.ids().size(), 14);
  QScrollBar& bar = *rows->verticalScrollBar();
  const auto lastRowInView = [&] {
    const auto frame = rows->rowFrame(list_.ids().back());
    return frame && frame->top() >= bar.value() &&
           frame->bottom() <= bar.value() + rows->viewport()->height() + 1;
  };
  ASSERT_GT(bar.maximum(), 0) << "fourteen rows are more than the panel shows";

  for (int n = 15; n <= 16; ++n) {
    ClipboardItemValues v;
    v.id = itemId(n);
    v.plainText = QStringLiteral("new copy %1").arg(n);
    v.timestamp = test::baseTime().addSecs(n * 60);
    add(v);
    list_.push(itemId(n));
    EXPECT_EQ(list_.selectedID(), itemId(n));
    EXPECT_TRUE(waitUntil(lastRowInView, std::chrono::seconds(3), std::chrono::milliseconds(20)))
        << "row " << n << " scrolled into view";
  }
  ASSERT_EQ(list_.ids().size(), 16);
  const auto newest = rows->rowFrame(itemId(16));
  ASSERT_TRUE(newest);
  EXPECT_GE(bar.maximum(), int(newest->bottom()) - rows->viewport()->height());

  // Hidden and shown again: the end of the list is still reachable.
  commands_.toggle();
  commands_.show();
  bar.setValue(0);
  bar.setValue(bar.maximum());
  EXPECT_TRUE(lastRowInView());
}

} // namespace
} // namespace olvu
