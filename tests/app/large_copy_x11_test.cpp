// A text of about 100 MB copied by another X client goes through the real pasteboard, the
// monitor and the model into the store.
#include "app_model_fixture.h"

#include "app/clipboard_monitor_adapter.h"
#include "capture/clipboard_monitor.h"
#include "foundation/persistence/model_context.h"
#include "foundation/persistence/sqlite_database.h"
#include "platform/linux/x11_pasteboard.h"
#include "platform/linux/x11_workspace.h"
#include "support/wait_until.h"
#include "support/x11_clipboard_tools.h"

#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>

namespace olvu {
namespace {

// It becomes one item, and the GUI thread keeps turning while the item is written: the
// writer waits, as soon as it starts the item's insert, until a GUI-thread timer ticked once
// more, which it could never see if the insert ran on the GUI thread.
TEST(LargeCopyX11Test, AHundredMegabyteTextIsRecordedOnceWhileTheGuiThreadTurns) {
  if (!test::hasDisplay()) GTEST_SKIP() << "needs an X display";
  // The model goes first (with the harness), as it holds the monitor's port.
  X11Workspace workspace;
  X11Pasteboard pasteboard;
  ClipboardMonitor monitor{pasteboard, workspace, Clock::system()};
  ClipboardMonitorAdapter adapter{monitor};
  test::AppModelHarness h;
  AppModelEnvironment environment = h.environment();
  environment.clipboardMonitor = &adapter;
  h.model = std::make_unique<AppModel>(environment, h.container, SyncProvider::Local, std::nullopt);
  h.settle();
  ASSERT_TRUE(adapter.isRunning());
  h.recording.clear();

  std::atomic<int> ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start(1);
  std::atomic<bool> turnedDuringInsert = false;
  persistence::Database::setStatementObserverForTesting([&](const QString& sql) {
    if (!sql.startsWith(QStringLiteral("INSERT")) || !sql.contains(QStringLiteral("ZCLIPBOARD")))
      return;
    const int before = ticks;
    for (int n = 0; n < 500 && ticks == before; ++n)
      QThread::msleep(10);
    if (ticks != before) turnedDuringInsert = true;
  });

  const QByteArray line("A line of a very long copied text, 0123456789.\n");
  const QByteArray text = line.repeated(100 * 1024 * 1024 / line.size());
  test::xclipIn(QStringLiteral("UTF8_STRING"), text);
  const bool stored = test::waitUntil([&] { return !h.recording.stored.isEmpty(); },
                                      std::chrono::minutes(3), std::chrono::milliseconds(10));
  persistence::Database::setStatementObserverForTesting(nullptr);
  ASSERT_TRUE(stored);
  EXPECT_TRUE(turnedDuringInsert);

  // Nothing else arrives for the same copy.
  monitor.waitForBackgroundWork();
  h.settle();
  h.model->modelContainer()->waitForCheckpoints();
  h.settle();
  EXPECT_EQ(h.recording.stored.size(), 1);
  persistence::ModelContext& context = *h.model->modelContext();
  const auto rows =
      context.queryRows(QStringLiteral("SELECT count(*), sum(length(CAST(ZPLAINTEXT AS BLOB))) "
                                       "FROM ZCLIPBOARDITEM"));
  ASSERT_TRUE(rows && rows->size() == 1);
  EXPECT_EQ(rows->front().value(0).toLongLong(), 1);
  EXPECT_EQ(rows->front().value(1).toLongLong(), text.size());
}

} // namespace
} // namespace olvu
