/*
 * Drives a whole long screenshot session against a fake desktop, a hand-advanced clock and a
 * presenter that records what it is told. A session begins over a region, pauses, opens a stream,
 * stitches the frames while the test repaints the desktop, and ends in a result that can be
 * confirmed or downloaded. The tests press buttons by calling the actions the session gave the
 * presenter. Session timeouts follow the fake clock, whereas frames and worker jobs take real time
 * and are waited for with settle(). The lifecycle list gains true at the start of a session and
 * false at its end.
 */
#include "screenshot/longshot/long_screenshot_session.h"

#include "screenshot/capture/capture_session_fixture.h"
#include "screenshot/capture/capture_stream_session.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>
#include <QThread>

#include <condition_variable>
#include <mutex>

namespace olvu {
namespace {

using State = LongScreenshotSession::State;
using std::chrono::milliseconds;

// Stands in for the progress card and the result window. The stored actions are the session's own
// callbacks, usable once showProgress() or showResult() has run. applyProgress() replaces the last
// snapshot without logging, so positions in the log do not depend on how many frames were
// stitched.
struct RecordingPresenter final : LongScreenshotPresenter {
  QStringList log;
  ProgressActions progress;
  ResultActions result;
  QImage shown;
  std::optional<QString> failure;
  QRectF region;
  LongScreenshotProgressSnapshot lastSnapshot;
  void showProgress(const QRectF& r, const DisplayInfo&, ProgressActions a) override {
    log << "progress";
    region = r;
    progress = std::move(a);
  }
  void applyProgress(const LongScreenshotProgressSnapshot& s) override { lastSnapshot = s; }
  void closeProgress() override { log << "close progress"; }
  void showResult(const QImage& image, ResultActions a) override {
    log << "result";
    shown = image;
    result = std::move(a);
  }
  void setResultVisible(bool visible, const std::optional<QString>& f) override {
    log << (visible ? "shown" : "hidden");
    failure = f;
  }
  void closeResult() override { log << "close result"; }
};

// Answers the save dialog at once: an empty answer is a cancelled dialog, a path is the chosen
// file. The suggested name is kept for the test to check.
struct SaveDialogs final : ModalDialogs {
  std::optional<QString> answer;
  std::optional<QString> chooseSaveDestination(const SaveRequest& r) override {
    suggested = r.suggestedName;
    return answer;
  }
  QStringList chooseFolders(const OpenFoldersRequest&) override { return {}; }
  std::optional<QString> chooseFile(const OpenFileRequest&) override { return {}; }
  AlertChoice runAlert(const AlertRequest&) override { return AlertChoice::second; }
  QString suggested;
};

// Page content the stream scrolls through: the fake desktop is repainted per step.
QImage pageAt(int top) {
  QImage image(400, 300, QImage::Format_RGB32);
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 400; ++x) {
      // The row enters only as y + top, so raising top by 40 moves the same content up by 40 rows,
      // as a scroll would.
      std::uint32_t h = std::uint32_t(x / 2) * 2654435761u ^ std::uint32_t(y + top) * 2246822519u;
      h ^= h >> 13;
      h *= 3266489917u;
      image.setPixel(x, y, qRgb(h & 255, (h >> 8) & 255, (h >> 16) & 255));
    }
  return image;
}

// The session is declared last and so destroyed first, while the services it holds pointers to
// still exist. The stream factory captures this, so a fixture must stay where it was built.
struct Fixture {
  test::CaptureSession capture;
  RecordingPresenter presenter;
  SaveDialogs dialogs;
  int streamsMade = 0;
  std::unique_ptr<LongScreenshotSession> session;

  Fixture() {
    session = std::make_unique<LongScreenshotSession>(LongScreenshotSession::Services{
        .manager = capture.manager.get(),
        .presenter = &presenter,
        .makeStream =
            [this](const QRect& pixels, auto onFrame, auto onStop) {
              // Counts the openings, which lets a test show that no stream was ever asked for.
              ++streamsMade;
              return std::make_unique<CaptureStreamSession>(capture.grabs, pixels,
                                                            std::move(onFrame), std::move(onStop));
            },
        .diagnostics = &capture.diagnostics,
        .dialogs = &dialogs,
        .pool = &capture.pool,
        .clock = &capture.clock});
  }
  void begin() { session->begin(QRectF(0, 0, 400, 300), capture.displays.front(), {}); }
  // Begun over the first page and past the start's pause, with the first frame taken.
  bool capturing() {
    // The desktop is painted before the session begins, so the first grab already finds the page.
    showDesktop(0);
    begin();
    capture.clock.advance(std::chrono::milliseconds(300));
    // The captured height stays 0 until the first snapshot arrives, so a non-zero value means one
    // frame is in the strip.
    return test::CaptureSession::settle([&] { return presenter.lastSnapshot.capturedHeight; });
  }
  void showDesktop(int top) {
    QImage desktop(capture.displays.front().frame.size().toSize(), QImage::Format_RGB32);
    desktop.fill(Qt::black);
    // The temporary painter ends with this statement, so the image is finished before it is handed
    // over. The page fills the top left 400 by 300, the region that begin() selects.
    QPainter(&desktop).drawImage(0, 0, pageAt(top));
    capture.grabs.setDesktop(desktop);
  }
};

TEST(LongScreenshotSessionTest, FinishInThePauseEndsWithoutAResult) {
  Fixture f;
  f.begin();
  EXPECT_EQ(f.session->state(), State::starting);
  EXPECT_EQ(f.capture.lifecycle, QList<bool>{true});
  // 100 ms is still inside the pause; the other tests pass it with 300 ms.
  f.capture.clock.advance(milliseconds(100));
  f.presenter.progress.finish();
  test::CaptureSession::drain();
  // Goes well past both the pause and the 8 s watchdog: neither may open a stream or report a
  // second ending.
  f.capture.clock.advance(milliseconds(9000));
  EXPECT_EQ(f.streamsMade, 0);
  EXPECT_EQ(f.session->state(), State::ended);
  EXPECT_EQ(f.presenter.log, (QStringList{"progress", "close progress"}));
  EXPECT_EQ(f.capture.diagnostics.count("long-capture-finished-empty"), 1);
  EXPECT_EQ(f.capture.lifecycle, (QList<bool>{true, false}));
}

TEST(LongScreenshotSessionTest, CancelWhileOpeningAndTheWatchdog) {
  {
    Fixture f;
    f.begin();
    f.presenter.progress.cancel();
    // Had the cancel left the watchdog armed, this step would add a startup timeout to the
    // diagnostics.
    f.capture.clock.advance(milliseconds(9000));
    EXPECT_EQ(f.streamsMade, 0);
    EXPECT_EQ(f.session->state(), State::ended);
    EXPECT_EQ(f.capture.diagnostics.count("long-capture-cancelled"), 1);
    EXPECT_EQ(f.capture.diagnostics.count("long-capture-startup-timeout"), 0);
  }
  {
    // A stream that cannot be made: the watchdog never fires, the session ends at once.
    Fixture f;
    // Replaces the fixture's session before it has begun; the empty makeStream is the one
    // difference.
    f.session = std::make_unique<LongScreenshotSession>(
        LongScreenshotSession::Services{.manager = f.capture.manager.get(),
                                        .presenter = &f.presenter,
                                        .makeStream = {},
                                        .diagnostics = &f.capture.diagnostics,
                                        .dialogs = &f.dialogs,
                                        .pool = &f.capture.pool,
                                        .clock = &f.capture.clock});
    f.begin();
    f.capture.clock.advance(milliseconds(300));
    EXPECT_EQ(f.session->state(), State::ended);
    // filter() matches by substring, so this counts the entries containing that text, not entries
    // equal to it.
    EXPECT_EQ(f.capture.diagnostics.sequence().filter("long-stream-start").size(), 2);
  }
  {
    // The stream opens but no frame comes by 8 s: the watchdog ends the session.
    Fixture f;
    f.showDesktop(0);
    // The stream's first grab fails, so it is open but has delivered nothing.
    f.capture.grabs.failNextGrabs(1);
    f.begin();
    f.capture.clock.advance(milliseconds(300));
    EXPECT_EQ(f.streamsMade, 1);
    test::CaptureSession::drain();
    EXPECT_EQ(f.session->state(), State::starting);
    // 300 + 7800 = 8100 ms since begin(), just past the limit. Counted from the stream's opening
    // it would be 7800 and too early, so the limit covers the pause too.
    f.capture.clock.advance(milliseconds(7800));
    EXPECT_EQ(f.session->state(), State::ended);
    EXPECT_EQ(f.capture.diagnostics.count("long-capture-startup-timeout"), 1);
    EXPECT_EQ(f.presenter.log, (QStringList{"progress", "close progress"}));
  }
}

TEST(LongScreenshotSessionTest, ScrollThenFinishThenConfirmPutsTheStripOnThePasteboard) {
  Fixture f;
  f.showDesktop(0);
  f.begin();
  f.capture.clock.advance(milliseconds(300));
  // The stream alone does not change the state; the first stitched frame does.
  EXPECT_EQ(f.session->state(), State::starting);
  ASSERT_TRUE(
      test::CaptureSession::settle([&] { return f.presenter.lastSnapshot.capturedHeight; }));
  EXPECT_EQ(f.session->state(), State::capturing);
  // Each page is waited for before the next is painted, so the stitcher sees steps of 40 rows and
  // the height goes 340, 380, 420.
  for (int top : {40, 80, 120}) {
    f.showDesktop(top);
    ASSERT_TRUE(test::CaptureSession::settle([&] {
      return f.presenter.lastSnapshot.capturedHeight == 300 + top;
    })) << top;
  }
  f.presenter.progress.finish();
  // Also stops waiting if the session leaves the result state, so a finish that yields nothing
  // fails on the size below and not on a timeout.
  ASSERT_TRUE(test::CaptureSession::settle(
      [&] { return f.session->state() != State::result || !f.presenter.shown.isNull(); }));
  EXPECT_EQ(f.presenter.shown.size(), QSize(400, 420));
  // Images of different formats never compare equal, hence the conversion. The expected strip is
  // the first page plus the last 120 rows of the page at 120: strip row 300 is that page's row
  // 180, as 120 + 180 = 300. A null result is compared with a null image.
  EXPECT_EQ(
      f.presenter.shown.copy(0, 0, 400, 420).convertToFormat(QImage::Format_RGB32),
      f.presenter.shown.isNull() ? QImage() : [&] {
        QImage expected(400, 420, QImage::Format_RGB32);
        QPainter p(&expected);
        p.drawImage(0, 0, pageAt(0));
        p.drawImage(0, 300, pageAt(120).copy(0, 180, 400, 120));
        return expected;
      }());
  f.presenter.result.confirm();
  // The second lifecycle entry is the end of the session; the pasteboard is read only after it.
  ASSERT_TRUE(test::CaptureSession::settle([&] { return f.capture.lifecycle.size() == 2; }));
  EXPECT_EQ(f.capture.lifecycle, (QList<bool>{true, false}));
  EXPECT_EQ(f.capture.pasteboard.writes().size(), 1);
}

// Finishing hands the stream to a worker to stop; on a busy pool that job waits. A session
// that goes meanwhile (the app quitting right after a finish) stops the stream itself: no poll
// may reach the grabber or the gone session after it.
TEST(LongScreenshotSessionTest, AStreamStillStoppingWhenTheSessionGoesPollsNoMore) {
  Fixture f;
  ASSERT_TRUE(f.capturing());
  std::mutex mutex;
  std::condition_variable released;
  bool busy = true;
  // One blocked job per thread leaves the pool no room, so the stop job queued by finish() cannot
  // start yet.
  for (int i = 0; i < f.capture.pool.maxThreads(); ++i)
    f.capture.pool.start([&] {
      std::unique_lock lock(mutex);
      released.wait(lock, [&] { return !busy; });
    });
  f.presenter.progress.finish();
  f.session.reset();
  const qsizetype grabsAtTheEnd = f.capture.grabs.grabs().size();
  // Real time is needed here: the stream factory passes no clock, so advancing the fake one would
  // not make it poll.
  QThread::msleep(400); // eight frame intervals of the stream's own timer
  EXPECT_EQ(f.capture.grabs.grabs().size(), grabsAtTheEnd);
  {
    std::lock_guard lock(mutex);
    busy = false;
  }
  released.notify_all();
  // The blocked jobs refer to the local mutex, condition and flag, so they have to be done before
  // the test returns.
  f.capture.pool.waitForIdle();
}

TEST(LongScreenshotSessionTest, DownloadHidesTheResultUntilWrittenAndComesBackOnFailure) {
  test::TempDir dir;
  Fixture f;
  ASSERT_TRUE(f.capturing());
  f.presenter.progress.finish();
  ASSERT_TRUE(test::CaptureSession::settle([&] { return !f.presenter.shown.isNull(); }));

  // The log already holds "progress", "close progress" and "result", so this attempt's entries
  // start at index 3 and the next one's at 5.
  f.presenter.result.download(); // cancelled dialog
  EXPECT_EQ(f.presenter.log.mid(3), (QStringList{"hidden", "shown"}));
  EXPECT_TRUE(f.dialogs.suggested.startsWith("LongScreenshot_"));
  EXPECT_TRUE(f.dialogs.suggested.endsWith(".png"));

  // The folder does not exist, so the write fails. The result must come back with a failure text
  // and the session must stay in the result state, which is what lets the third attempt work.
  f.dialogs.answer = dir.path() + "/missing/folder/shot.jpg";
  f.presenter.result.download();
  ASSERT_TRUE(test::CaptureSession::settle([&] { return f.presenter.log.size() == 7; }));
  EXPECT_EQ(f.presenter.log.mid(5), (QStringList{"hidden", "shown"}));
  EXPECT_TRUE(f.presenter.failure.has_value());
  EXPECT_EQ(f.session->state(), State::result);

  f.dialogs.answer = dir.path() + "/shot.jpg";
  f.presenter.result.download();
  ASSERT_TRUE(test::CaptureSession::settle([&] { return f.session->state() == State::ended; }));
  EXPECT_EQ(f.presenter.log.back(), "close result");
  // The chosen name ended in .jpg, but the file is written as .png.
  EXPECT_TRUE(QFile::exists(dir.path() + "/shot.png"));
}

} // namespace
} // namespace olvu
