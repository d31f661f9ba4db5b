#include "capture/clipboard_monitor.h"

#include "capture/image_fixture.h"
#include "capture/raster_image_encoding.h"
#include "foundation/manual_clock.h"
#include "platform/linux/x11_connection.h"
#include "platform/linux/x11_pasteboard.h"
#include "platform/linux/x11_selection_reader.h"
#include "platform/linux/x11_selection_server.h"
#include "platform/linux/x11_workspace.h"
#include "platform/x11_clipboard_owner_fixture.h"
#include "support/temp_dir.h"
#include "support/x11_clipboard_tools.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QtConcurrent>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace olvu {
namespace {

using namespace std::chrono_literals;
using test::noisePng;
using test::X11TestClipboardOwner;
using test::xclipIn;

// Starts an xterm of window class `windowClass` and activates it; its window id, or 0.
quint32 startActiveXterm(QProcess& process, const QString& windowClass) {
  process.start("xterm", {"-class", windowClass});
  const QString window =
      test::runTool("xdotool", {"search", "--sync", "--class", windowClass}).split('\n').value(0);
  QProcess::execute("xdotool", {"windowactivate", "--sync", window});
  return window.toUInt();
}

// Another X client that owns CLIPBOARD with one PNG and serves it with INCR, but holds the
// transfer once the reader has taken the first chunk: from then on it sends a few bytes every
// 100 ms (so the reader never reaches its idle time-out) until release(). A read of it is
// certainly under way at that point and cannot end by itself.
class HeldImageOwner {
public:
  explicit HeldImageOwner(QByteArray png) : png_(std::move(png)) {
    thread_ = std::thread([this] { run(); });
  }
  ~HeldImageOwner() {
    stop_ = true;
    thread_.join();
  }
  bool isOwner() const { return owner_; }
  // The reader has taken the first chunk and waits for the next.
  bool transferHeld() const { return held_; }
  // The chunks the reader has taken so far: it keeps taking the trickle while it reads.
  int chunksTaken() const { return taken_; }
  // Sends the rest of the bytes at full speed.
  void release() { released_ = true; }

private:
  static constexpr qsizetype kChunk = 256 * 1024;
  static constexpr qsizetype kTrickle = 16;

  struct Transfer {
    xcb_window_t requestor = XCB_WINDOW_NONE;
    xcb_atom_t property = XCB_ATOM_NONE;
    qsizetype sent = 0;
    bool mayWrite = false; // the reader deleted what we wrote last
    std::chrono::steady_clock::time_point due;
  };

  void run() {
    using Clock = std::chrono::steady_clock;
    X11Connection x11;
    if (!x11.isValid()) return;
    xcb_connection_t* c = x11.get();
    const xcb_window_t window = x11.createHiddenWindow();
    const xcb_atom_t clipboard = x11.intern("CLIPBOARD");
    const xcb_atom_t targets = x11.intern("TARGETS");
    const xcb_atom_t incr = x11.intern("INCR");
    const xcb_atom_t png = x11.intern("image/png");
    xcb_set_selection_owner(c, window, clipboard, XCB_CURRENT_TIME);
    X11Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboard), nullptr));
    if (!owner || owner->owner != window) return;
    owner_ = true;

    std::optional<Transfer> transfer; // one image transfer at a time
    while (!stop_) {
      auto deadline = Clock::now() + 50ms;
      if (transfer && transfer->mayWrite) deadline = std::min(deadline, transfer->due);
      X11Reply<xcb_generic_event_t> event(
          waitForX11Event(c, deadline, [this] { return stop_.load(); }));
      if (transfer && transfer->mayWrite && Clock::now() >= transfer->due) {
        const QByteArray chunk = png_.mid(transfer->sent, released_ ? kChunk : kTrickle);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, transfer->requestor, transfer->property, png,
                            8, static_cast<uint32_t>(chunk.size()), chunk.constData());
        xcb_flush(c);
        transfer->sent += chunk.size();
        transfer->mayWrite = false;
        if (chunk.isEmpty()) transfer.reset(); // the empty chunk ends the transfer
      }
      if (!event) {
        if (xcb_connection_has_error(c)) return;
        continue;
      }
      const uint8_t kind = event->response_type & 0x7f;
      if (kind == XCB_SELECTION_REQUEST) {
        const auto* request = reinterpret_cast<const xcb_selection_request_event_t*>(event.get());
        const xcb_atom_t property =
            request->property == XCB_ATOM_NONE ? request->target : request->property;
        xcb_atom_t answered = XCB_ATOM_NONE;
        if (request->target == targets) {
          const xcb_atom_t offered[] = {targets, png};
          xcb_change_property(c, XCB_PROP_MODE_REPLACE, request->requestor, property, XCB_ATOM_ATOM,
                              32, 2, offered);
          answered = property;
        } else if (request->target == png && !transfer) {
          const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
          xcb_change_window_attributes(c, request->requestor, XCB_CW_EVENT_MASK, &mask);
          const uint32_t size = static_cast<uint32_t>(png_.size());
          xcb_change_property(c, XCB_PROP_MODE_REPLACE, request->requestor, property, incr, 32, 1,
                              &size);
          transfer = Transfer{request->requestor, property};
          answered = property;
        }
        sendSelectionNotify(c, *request, answered);
      } else if (kind == XCB_PROPERTY_NOTIFY && transfer) {
        const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
        if (notify->window != transfer->requestor || notify->atom != transfer->property ||
            notify->state != XCB_PROPERTY_DELETE) {
          continue;
        }
        // The reader took the INCR header (the first chunk goes out at once) or a chunk.
        const bool first = transfer->sent == 0;
        ++taken_;
        if (!first && !released_) held_ = true;
        transfer->mayWrite = true;
        transfer->due = first || released_ ? Clock::now() : Clock::now() + 100ms;
      }
    }
  }

  const QByteArray png_;
  std::atomic<bool> owner_{false};
  std::atomic<bool> held_{false};
  std::atomic<int> taken_{0};
  std::atomic<bool> released_{false};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

class CaptureX11Test : public ::testing::Test {
protected:
  void SetUp() override {
    if (!test::hasDisplay()) GTEST_SKIP() << "needs an X display";
    ASSERT_TRUE(waitForFrontmost(startActiveXterm(source_, "OlvuCaptureSource")));
    sourceId_ = workspace_.frontmostApplication()->bundleId();
    ASSERT_FALSE(sourceId_.isEmpty());
    monitor_.onSnapshot = [this](const ClipboardSnapshot& s) { snapshots_.append(s); };
    // The copier's window names a client of its own, which has no window.
    copierProcess_.start("sleep", {"120"});
    ASSERT_TRUE(copierProcess_.waitForStarted());
    copier_.setClientFacts(copierProcess_.processId(), "OlvuCopier");
    QTest::qWait(200); // let the pasteboard publish its starting state
    monitor_.start();
  }
  void TearDown() override {
    for (QProcess* process : {&source_, &copierProcess_}) {
      process->kill();
      process->waitForFinished(5000);
    }
  }
  // The server hands a new client the ids of one that has gone, so the xterm of the test before
  // may have had the same window id: until the window manager names the new window active, the
  // workspace may still report the old one, gone and nameless, under that id.
  bool waitForFrontmost(quint32 window) {
    return window != 0 && QTest::qWaitFor(
                              [&] {
                                const auto front = workspace_.frontmostApplication();
                                return front && front->windowId == window &&
                                       !front->bundleId().isEmpty();
                              },
                              10000);
  }
  QStringList texts() const {
    QStringList out;
    for (const ClipboardSnapshot& snapshot : snapshots_)
      out << snapshot.text();
    return out;
  }
  bool waitForSnapshots(qsizetype count, int ms = 20000) {
    return QTest::qWaitFor([&] { return snapshots_.size() >= count; }, ms);
  }

  QProcess source_;
  QString sourceId_;
  QProcess copierProcess_;
  X11TestClipboardOwner copier_;
  X11Workspace workspace_;
  X11Pasteboard pasteboard_;
  ClipboardMonitor monitor_{pasteboard_, workspace_, Clock::system()};
  QList<ClipboardSnapshot> snapshots_;
};

TEST_F(CaptureX11Test, CopiesArriveAsSnapshotsWithTheirSource) {
  ASSERT_TRUE(copier_.copyText("copied in x11"));
  ASSERT_TRUE(waitForSnapshots(1));
  EXPECT_EQ(snapshots_.at(0).contentType, ClipboardContentType::Text);
  EXPECT_EQ(snapshots_.at(0).text(), "copied in x11");
  EXPECT_EQ(snapshots_.at(0).appBundleId, QString("OlvuCopier"));

  // Grainy, so its HEIC is smaller than the PNG as copied.
  const QByteArray png = test::encoded(test::grainyImage(300, 200), "PNG");
  ASSERT_TRUE(copier_.copy({{"image/png", png}}));
  ASSERT_TRUE(waitForSnapshots(2));
  EXPECT_EQ(snapshots_.at(1).contentType, ClipboardContentType::Image);
  EXPECT_EQ(RasterImageEncoding::contentType(snapshots_.at(1).content), QString("image/heic"));
  EXPECT_EQ(snapshots_.at(1).appBundleId, QString("OlvuCopier"));

  xclipIn("text/uri-list", "file:///tmp/one.txt\r\nfile:///tmp/two.txt\r\n");
  ASSERT_TRUE(waitForSnapshots(3));
  EXPECT_EQ(snapshots_.at(2).contentType, ClipboardContentType::File);
  EXPECT_EQ(snapshots_.at(2).filePath, QString("/tmp/one.txt"));

  // Olvu's own write is skipped.
  monitor_.insertIgnoredChangeCount(pasteboard_.write({.text = QString("written by olvu")}));
  QTest::qWait(1500);
  EXPECT_EQ(snapshots_.size(), 3);
}

// The image read runs off the GUI thread: while the owner holds the transfer half done, the
// GUI thread's timers keep firing, and the snapshot comes once the owner lets the rest go.
TEST_F(CaptureX11Test, AnImageReadUnderWayLeavesTheGuiThreadTurning) {
  monitor_.enableImageCompression = false;
  HeldImageOwner owner(noisePng(900));
  // A read on the GUI thread would hold it until the owner lets go, which nothing there could
  // ask for: a guard lets go after a long while, and the test fails for it.
  std::mutex mutex;
  std::condition_variable changed;
  bool done = false;
  std::atomic<bool> rescued{false};
  std::thread guard([&] {
    std::unique_lock lock(mutex);
    if (!changed.wait_for(lock, 120s, [&] { return done; })) {
      rescued = true;
      owner.release();
    }
  });
  const auto joinGuard = qScopeGuard([&] {
    {
      std::lock_guard lock(mutex);
      done = true;
    }
    changed.notify_all();
    guard.join();
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return owner.transferHeld(); }, 60000))
      << "the read never started";
  int ticks = 0;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
  tick.start(1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 20; }, 60000));
  EXPECT_FALSE(rescued) << "the read held the GUI thread";
  const int taken = owner.chunksTaken();
  EXPECT_TRUE(QTest::qWaitFor([&] { return owner.chunksTaken() > taken; }, 60000))
      << "the read was no longer under way while the GUI thread turned";
  EXPECT_TRUE(snapshots_.isEmpty());
  owner.release();
  ASSERT_TRUE(waitForSnapshots(1, 60000));
  EXPECT_EQ(snapshots_.at(0).contentType, ClipboardContentType::Image);
}

TEST_F(CaptureX11Test, ChangeDuringAReadAbandonsIt) {
  monitor_.stop();
  // What an earlier test left on the clipboard may be an image too: wait for our owner's change.
  const int before = pasteboard_.state().changeCount;
  HeldImageOwner owner(noisePng(900));
  ASSERT_TRUE(QTest::qWaitFor([&] { return owner.isOwner(); }, 10000));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const PasteboardState state = pasteboard_.state();
        return state.changeCount > before && state.contents.types.contains("image/png");
      },
      10000));
  const int count = pasteboard_.state().changeCount;
  auto read = QtConcurrent::run([&] {
    return ClipboardMonitor::readEncodedImageFromGeneralPasteboard(pasteboard_, count, false);
  });
  // The read is under way, and the owner keeps it from ending by itself (no end, no idle
  // time-out): only the change can stop it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return owner.transferHeld(); }, 10000));
  EXPECT_FALSE(read.isFinished());
  xclipIn("UTF8_STRING", "newer");
  const bool gaveUp = QTest::qWaitFor([&] { return read.isFinished(); }, 20000);
  owner.release(); // a read that did not give up ends now, so a failure does not hang
  read.waitForFinished();
  EXPECT_TRUE(gaveUp);
  EXPECT_EQ(read.result(), std::nullopt);
  // The read gives up on the raw count; the published count follows once the X thread has
  // read the new contents.
  EXPECT_TRUE(QTest::qWaitFor([&] { return pasteboard_.changeCount() > count; }, 10000));
}

TEST_F(CaptureX11Test, CopiesAreCreditedToTheCopyingClient) {
  // A monitor that, without change reports, would look only when the test lets it: after the
  // focus has gone to another application.
  ManualClock clock;
  ClipboardMonitor monitor(pasteboard_, workspace_, clock);
  QList<ClipboardSnapshot> snapshots;
  monitor.onSnapshot = [&](const ClipboardSnapshot& s) { snapshots.append(s); };
  monitor.start();
  QProcess other;
  const auto stopOther = qScopeGuard([&] {
    other.kill();
    other.waitForFinished(5000);
  });

  ASSERT_TRUE(copier_.copyText("copied, then switched away"));
  ASSERT_TRUE(waitForFrontmost(startActiveXterm(other, "OlvuOtherApp")));
  clock.advance(ClipboardMonitor::kPollInterval);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !snapshots.isEmpty(); }, 10000));
  EXPECT_EQ(snapshots.at(0).text(), "copied, then switched away");
  EXPECT_EQ(snapshots.at(0).appBundleId, QString("OlvuCopier"));
  EXPECT_NE(workspace_.frontmostApplication()->bundleId(), QString("OlvuCopier"));
}

TEST_F(CaptureX11Test, TheFirstCopyIsKeptWhileTheApplicationsAreFirstIndexed) {
  // Thousands of installed applications: the first look-up of the copying client reads all of
  // their entries, which takes longer than the pause before the next copy.
  test::TempDir share;
  for (int i = 0; i < 4000; ++i) {
    share.write(QStringLiteral("applications/olvu-filler-%1.desktop").arg(i),
                QByteArray("[Desktop Entry]\nType=Application\nName=Filler ") +
                    QByteArray::number(i) + "\nExec=olvu-filler-" + QByteArray::number(i) +
                    "\nStartupWMClass=OlvuFiller" + QByteArray::number(i) + "\n");
  }
  const QByteArray dataDirs = qgetenv("XDG_DATA_DIRS");
  qputenv("XDG_DATA_DIRS", share.path().toUtf8());
  const auto restore = qScopeGuard([&] { qputenv("XDG_DATA_DIRS", dataDirs); });

  ASSERT_TRUE(copier_.copyText("first copy after the start"));
  QTest::qWait(100);
  ASSERT_TRUE(copier_.copyText("the next copy"));
  ASSERT_TRUE(waitForSnapshots(2));
  EXPECT_EQ(texts(), QStringList({"first copy after the start", "the next copy"}));
  EXPECT_EQ(snapshots_.at(0).appBundleId, QString("OlvuCopier"));
}

TEST_F(CaptureX11Test, CopiesMarkedSecretAreNeverRecorded) {
  const int before = pasteboard_.state().changeCount;
  ASSERT_TRUE(copier_.copy({{"x-kde-passwordManagerHint", "secret"}, {"UTF8_STRING", "hunter2"}}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return pasteboard_.state().changeCount > before; }, 10000));
  const PasteboardContents secret = pasteboard_.state().contents;
  EXPECT_TRUE(secret.markedSecret);
  EXPECT_EQ(secret.string, std::nullopt); // never even read

  ASSERT_TRUE(copier_.copyText("after the password"));
  ASSERT_TRUE(waitForSnapshots(1));
  QTest::qWait(200);
  EXPECT_EQ(texts(), QStringList({"after the password"}));
}

TEST_F(CaptureX11Test, EveryCopyAtATenthOfASecondIsRecorded) {
  QStringList copied;
  for (int i = 0; i < 300; ++i) {
    copied << QStringLiteral("copy %1").arg(i);
    ASSERT_TRUE(copier_.copyText(copied.last().toUtf8()));
    QTest::qWait(100);
  }
  EXPECT_TRUE(waitForSnapshots(300));
  EXPECT_EQ(texts(), copied);
}

} // namespace
} // namespace olvu
