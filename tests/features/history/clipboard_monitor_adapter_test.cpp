/*
 * Checks that the adapter passes calls on to the clipboard monitor it wraps: start and stop, the
 * two flags, the source provider, the snapshot handler and the ignored change counts. Calls go in
 * through the port, and results are read from the monitor itself or from the snapshots it
 * delivers. Pasteboard, workspace and clock are fakes, so a copy is noticed when a test sets
 * contents and then calls tick. The port must be started before the contents are set, as content
 * found at the start counts as already seen.
 */
#include "features/history/clipboard_monitor_adapter.h"

#include "capture/clipboard_monitor.h"
#include "foundation/manual_clock.h"
#include "platform/fake/fake_pasteboard.h"
#include "platform/fake/fake_workspace.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using namespace std::chrono_literals;

RunningApplication app(const char* id) {
  return {{id, QString(id).toUpper(), {}, {}}, 1, 1};
}

// Extra types come after the plain text type, which lets a test mark a copy without changing its
// text.
PasteboardContents text(const QString& string, QStringList extraTypes = {}) {
  return {.types = QStringList{"UTF8_STRING"} + extraTypes, .string = string};
}

// Drives a real monitor through the port, as the app model does.
class ClipboardMonitorAdapterTest : public ::testing::Test {
protected:
  void SetUp() override {
    workspace_.setFrontmostApplication(app("org.example.Front"));
    port_.setOnSnapshot([this](const ClipboardSnapshot& s) { snapshots_.append(s); });
  }
  // One poll interval, then the build and its delivery.
  void tick() {
    // The order matters: advancing the clock makes the poll due, the wait lets the build finish,
    // and then the event loop can hand the snapshot to the handler.
    clock_.advance(ClipboardMonitor::kPollInterval);
    monitor_.waitForBackgroundWork();
    QCoreApplication::processEvents();
  }
  QStringList texts() const {
    QStringList out;
    for (const auto& s : snapshots_)
      out << s.text();
    return out;
  }

  // Members are built in this order: the monitor takes the three fakes and the adapter takes the
  // monitor, so each must stay below what it uses.
  FakePasteboard pasteboard_;
  FakeWorkspace workspace_;
  ManualClock clock_;
  ClipboardMonitor monitor_{pasteboard_, workspace_, clock_};
  ClipboardMonitorAdapter adapter_{monitor_};
  ClipboardMonitorPort& port_ = adapter_;
  QList<ClipboardSnapshot> snapshots_;
};

TEST_F(ClipboardMonitorAdapterTest, StartStopAndRunningState) {
  EXPECT_FALSE(port_.isRunning());
  port_.start();
  EXPECT_TRUE(port_.isRunning());
  EXPECT_TRUE(monitor_.isRunning());
  pasteboard_.setContents(text("while running"));
  tick();
  EXPECT_EQ(texts(), QStringList({"while running"}));

  port_.stop();
  EXPECT_FALSE(port_.isRunning());
  EXPECT_FALSE(monitor_.isRunning());
  pasteboard_.setContents(text("while stopped"));
  tick();
  // A restart takes the current content as already seen.
  port_.start();
  tick();
  EXPECT_EQ(texts(), QStringList({"while running"}));
}

TEST_F(ClipboardMonitorAdapterTest, FlagsReachTheMonitor) {
  EXPECT_TRUE(monitor_.enableImageCompression);
  EXPECT_TRUE(monitor_.recordOtherDeviceCopies);
  port_.setEnableImageCompression(false);
  port_.setRecordOtherDeviceCopies(false);
  EXPECT_FALSE(monitor_.enableImageCompression);
  EXPECT_FALSE(monitor_.recordOtherDeviceCopies);

  port_.start();
  pasteboard_.setContents(text("from the phone", {PasteboardType::RemoteClipboardMarker}));
  tick();
  EXPECT_TRUE(snapshots_.isEmpty());

  port_.setEnableImageCompression(true);
  port_.setRecordOtherDeviceCopies(true);
  EXPECT_TRUE(monitor_.enableImageCompression);
  EXPECT_TRUE(monitor_.recordOtherDeviceCopies);
  pasteboard_.setContents(text("also from the phone", {PasteboardType::RemoteClipboardMarker}));
  tick();
  EXPECT_EQ(texts(), QStringList({"also from the phone"}));
}

TEST_F(ClipboardMonitorAdapterTest, SourceProviderAndHandlerAreTheMonitors) {
  int asked = 0;
  port_.setSourceApplicationProvider([&asked] {
    ++asked;
    return std::optional(app("org.example.Tracked"));
  });
  port_.start();
  pasteboard_.setContents(text("tracked"));
  tick();
  // One copy asks the provider once, and its answer wins over the frontmost application set in
  // SetUp.
  EXPECT_EQ(asked, 1);
  ASSERT_EQ(snapshots_.size(), 1);
  EXPECT_EQ(snapshots_.at(0).appBundleId, QString("org.example.Tracked"));

  // A new handler replaces the old one.
  QList<ClipboardSnapshot> second;
  port_.setOnSnapshot([&second](const ClipboardSnapshot& s) { second.append(s); });
  pasteboard_.setContents(text("to the new handler"));
  tick();
  EXPECT_EQ(snapshots_.size(), 1);
  ASSERT_EQ(second.size(), 1);
  EXPECT_EQ(second.at(0).text(), QString("to the new handler"));
}

TEST_F(ClipboardMonitorAdapterTest, IgnoredChangeCountsAreSkipped) {
  port_.start();
  // The write returns its change count, which must be registered before the tick, or the poll
  // would report the app's own write as a new copy.
  const int own = pasteboard_.write({.text = QString("written by olvu")});
  port_.ignoreChangeCount(own);
  EXPECT_TRUE(monitor_.ignoredChangeCounts().contains(own));
  tick();
  EXPECT_TRUE(snapshots_.isEmpty());
  EXPECT_TRUE(monitor_.ignoredChangeCounts().isEmpty()); // pruned by the poll

  pasteboard_.setContents(text("theirs"));
  tick();
  EXPECT_EQ(texts(), QStringList({"theirs"}));
}

} // namespace
} // namespace olvu
