// A text of about 100 MB copied by another X client goes through the real pasteboard, the
// monitor and the model into the store.
#include "x11_recording_model_fixture.h"

#include "foundation/persistence/model_context.h"
#include "foundation/persistence/sqlite_database.h"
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
  test::X11RecordingModel recording;
  test::AppModelHarness& h = recording.h;
  ClipboardMonitor& monitor = recording.monitor;
  ASSERT_TRUE(recording.adapter.isRunning());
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
