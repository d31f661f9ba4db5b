// The first copies of a new user: a copy made while the model is still being built (the
// welcome items installed, the features configured) is stored once the model runs.
#include "app_model_fixture.h"

#include "app/app_model_environment.h"
#include "capture/clipboard_monitor.h"
#include "features/history/clipboard_monitor_adapter.h"

#include <gtest/gtest.h>

#include <thread>

namespace olvu {
namespace {

using test::AppModelHarness;

// The real monitor over the fake pasteboard, which reports its changes as the X11 one does:
// from another thread, so the report waits in the GUI thread's queue while the model is built.
TEST(FirstLaunchCaptureTest, ACopyMadeWhileTheModelIsBuiltIsStored) {
  AppModelHarness h;
  h.pasteboard.setReportsChanges(true);
  ClipboardMonitor monitor(h.pasteboard, h.workspace, h.clock);
  ClipboardMonitorAdapter adapter(monitor);
  const auto copy = [&h](const QString& text) {
    std::thread([&h, text] {
      h.pasteboard.setContents({.types = {"UTF8_STRING"}, .string = text});
    }).join();
  };
  h.recording.onPhase = [&](const QString& phase) {
    if (phase == QLatin1String("configured")) copy(QStringLiteral("copied during start-up"));
  };
  AppModelEnvironment environment = h.environment();
  environment.clipboardMonitor = &adapter;
  h.model = std::make_unique<AppModel>(environment, h.container, SyncProvider::Local, std::nullopt);
  h.settle();
  monitor.waitForBackgroundWork();
  h.settle();
  EXPECT_EQ(h.recording.stored, QStringList{"copied during start-up"});

  // The start-up work that asks the monitor to start again loses nothing either.
  copy(QStringLiteral("copied after"));
  adapter.start();
  h.settle();
  monitor.waitForBackgroundWork();
  h.settle();
  EXPECT_EQ(h.recording.stored, (QStringList{"copied during start-up", "copied after"}));
}

} // namespace
} // namespace olvu
