// Copies another X client makes a tenth of a second apart go through the real pasteboard, the
// monitor and the model into the store, while the GUI thread is now and then busy: every copy
// becomes an item.
#include "x11_recording_model_fixture.h"

#include "foundation/persistence/model_context.h"
#include "platform/x11_clipboard_owner_fixture.h"
#include "support/wait_until.h"
#include "support/x11_clipboard_tools.h"

#include <QTest>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

namespace olvu {
namespace {

TEST(CopyBurstX11Test, EveryCopyAtATenthOfASecondIsStored) {
  if (!test::hasDisplay()) GTEST_SKIP() << "needs an X display";
  test::X11RecordingModel recording;
  test::AppModelHarness& h = recording.h;
  ASSERT_TRUE(recording.adapter.isRunning());

  // Busy stretches longer than the pause between copies: the pasteboard's reports queue up
  // behind them while the poll comes round.
  QTimer busy;
  QObject::connect(&busy, &QTimer::timeout, [] { QThread::msleep(350); });
  busy.start(700);

  constexpr int kCopies = 300;
  test::X11TestClipboardOwner copier;
  for (int i = 0; i < kCopies; ++i) {
    ASSERT_TRUE(copier.copyText(QByteArray("burst copy ") + QByteArray::number(i)));
    QTest::qWait(100);
  }
  busy.stop();

  persistence::ModelContext& context = *h.model->modelContext();
  const auto stored = [&] {
    const auto rows = context.queryRows(
        QStringLiteral("SELECT count(*) FROM ZCLIPBOARDITEM WHERE ZPLAINTEXT LIKE 'burst copy %'"));
    return rows && !rows->empty() ? rows->front().value(0).toInt() : -1;
  };
  test::waitUntil([&] { return stored() >= kCopies; }, std::chrono::seconds(60),
                  std::chrono::milliseconds(50));
  EXPECT_EQ(stored(), kCopies);
}

} // namespace
} // namespace olvu
