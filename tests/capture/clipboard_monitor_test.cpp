#include "capture/clipboard_monitor.h"

#include "capture/image_decoding.h"
#include "capture/image_fixture.h"
#include "capture/memory_fixture.h"
#include "capture/raster_image_encoding.h"
#include "foundation/manual_clock.h"
#include "foundation/quit_signal.h"
#include "platform/fake/fake_pasteboard.h"
#include "platform/fake/fake_workspace.h"

#include <QPainter>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace olvu {
namespace {

using namespace std::chrono_literals;

RunningApplication app(const char* id) {
  return {{id, QString(id).toUpper(), {}, {}}, 1, 1};
}

PasteboardContents text(const QString& string, std::optional<QByteArray> rtf = std::nullopt) {
  return {.types = {"UTF8_STRING"}, .string = string, .richText = rtf};
}

class ClipboardMonitorTest : public ::testing::Test {
protected:
  void SetUp() override {
    workspace_.setFrontmostApplication(app("org.example.Front"));
    monitor_.onSnapshot = [this](const ClipboardSnapshot& s) { snapshots_.append(s); };
    monitor_.start();
  }
  // One poll interval; the snapshot of a change it finds is only handed to the build thread.
  void pollOnly() { clock_.advance(500ms); }
  // Lets the builds finish and their snapshots arrive through the event loop.
  void settle() {
    monitor_.waitForBackgroundWork();
    QCoreApplication::processEvents();
  }
  void tick() {
    pollOnly();
    settle();
  }
  QStringList texts() const {
    QStringList out;
    for (const auto& s : snapshots_)
      out << s.text();
    return out;
  }

  FakePasteboard pasteboard_;
  FakeWorkspace workspace_;
  ManualClock clock_;
  ClipboardMonitor monitor_{pasteboard_, workspace_, clock_};
  QList<ClipboardSnapshot> snapshots_;
};

TEST_F(ClipboardMonitorTest, UnchangedTicksReadNothing) {
  const int before = pasteboard_.stateReadCount();
  for (int i = 0; i < 5; ++i)
    tick();
  EXPECT_EQ(pasteboard_.stateReadCount(), before);
  EXPECT_TRUE(snapshots_.isEmpty());
}

TEST_F(ClipboardMonitorTest, OwnWritesAreSkippedAndPruned) {
  monitor_.insertIgnoredChangeCount(pasteboard_.write({.text = QString("ours 1")}));
  monitor_.insertIgnoredChangeCount(pasteboard_.write({.text = QString("ours 2")}));
  tick();
  EXPECT_TRUE(snapshots_.isEmpty());
  EXPECT_TRUE(monitor_.ignoredChangeCounts().isEmpty());

  // An own write reported late, while another application already changed the pasteboard.
  const int own = pasteboard_.write({.text = QString("ours 3")});
  pasteboard_.setContents(text("theirs"));
  monitor_.insertIgnoredChangeCount(own);
  tick();
  EXPECT_EQ(texts(), QStringList({"theirs"}));
  EXPECT_TRUE(monitor_.ignoredChangeCounts().isEmpty());
}

TEST_F(ClipboardMonitorTest, FileBeforeImageBeforeText) {
  const QByteArray png = test::encoded(test::gradientImage(20, 10), "PNG");
  pasteboard_.setContents({.types = {"text/uri-list", "image/png", "UTF8_STRING"},
                           .string = QString("/a/first.txt"),
                           .filePaths = {"/a/first.txt", "/b/second.txt"}},
                          {{"image/png", png}});
  tick();
  ASSERT_EQ(snapshots_.size(), 1);
  EXPECT_EQ(snapshots_.at(0).contentType, ClipboardContentType::File);
  EXPECT_EQ(snapshots_.at(0).filePath, QString("/a/first.txt"));
  EXPECT_EQ(pasteboard_.readCount(), 0); // no image read for a file copy

  // Text and an image together are text.
  pasteboard_.setContents({.types = {"image/png", "UTF8_STRING"}, .string = QString("caption")},
                          {{"image/png", png}});
  tick();
  ASSERT_EQ(snapshots_.size(), 2);
  EXPECT_EQ(snapshots_.at(1).contentType, ClipboardContentType::Text);

  // An image alone is read in the background.
  pasteboard_.setContents({.types = {"image/png"}}, {{"image/png", png}});
  tick();
  ASSERT_EQ(snapshots_.size(), 3);
  EXPECT_EQ(snapshots_.at(2).contentType, ClipboardContentType::Image);
  EXPECT_EQ(snapshots_.at(2).appBundleId, QString("org.example.Front"));
  EXPECT_EQ(snapshots_.at(2).content, png); // smaller than its HEIC: kept as copied
}

TEST_F(ClipboardMonitorTest, ImageEncodingFollowsTheSettings) {
  // Fine grain over a gradient: its HEIC is smaller than its PNG, its JPEG smaller than both.
  const QImage grainy = test::grainyImage(320, 240);
  const QByteArray grainyJpeg = test::encoded(grainy, "JPEG", 90);
  // Flat panels: its PNG is smaller than its JPEG or its HEIC.
  QImage flat(320, 240, QImage::Format_RGB32);
  flat.fill(QColor(200, 210, 220));
  QPainter(&flat).fillRect(20, 20, 100, 80, Qt::darkBlue);
  const QByteArray heic = *RasterImageEncoding::heicData(grainy, 0.5);
  struct Case {
    const char* label;
    QString type;
    QByteArray bytes;
    bool compress;
    QString storedType;
    bool keptAsCopied;
  };
  const QList<Case> cases = {
      {"PNG compressed", "image/png", test::encoded(grainy, "PNG"), true, "image/heic", false},
      {"PNG uncompressed", "image/png", test::encoded(grainy, "PNG"), false, "image/png", false},
      {"JPEG uncompressed", "image/jpeg", test::encoded(flat, "JPEG", 90), false, "image/png",
       false},
      {"HEIC kept", "image/heic", heic, true, "image/heic", true},
      {"HEIC kept without compression", "image/heic", heic, false, "image/heic", true},
      {"JPEG smaller than its HEIC", "image/jpeg", grainyJpeg, true, "image/jpeg", true},
      {"JPEG smaller than its PNG", "image/jpeg", grainyJpeg, false, "image/jpeg", true},
      {"PNG smaller than its HEIC", "image/png", test::encoded(flat, "PNG"), true, "image/png",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    snapshots_.clear();
    clock_.advance(1s); // out of the repeat window of the case before
    monitor_.enableImageCompression = c.compress;
    pasteboard_.setContents({.types = {c.type}}, {{c.type, c.bytes}});
    tick();
    ASSERT_EQ(snapshots_.size(), 1);
    const QByteArray& stored = snapshots_.at(0).content;
    EXPECT_EQ(RasterImageEncoding::contentType(stored), c.storedType);
    EXPECT_LE(stored.size(), c.bytes.size()); // never a larger re-encoding
    if (c.keptAsCopied) {
      EXPECT_EQ(stored, c.bytes);
    }
    EXPECT_EQ(ImageDecoding::announcedSize(stored), ImageDecoding::announcedSize(c.bytes));
  }
}

TEST_F(ClipboardMonitorTest, ImagesTooLargeToDecodeAreKeptAsCopied) {
  // 60 megapixels each, over the decoding cap: read by their headers, never decoded whole.
  struct Case {
    const char* label;
    QString type;
    QByteArray bytes;
  };
  const QList<Case> cases = {
      {"HEIC", "image/heic", test::heicAnnouncing(8000, 7500)},
      {"PNG", "image/png", test::pngBomb(8000, 7500)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    snapshots_.clear();
    clock_.advance(1s);
    pasteboard_.setContents({.types = {c.type}}, {{c.type, c.bytes}});
    const std::optional<qint64> growth = test::peakMemoryGrowth([&] { tick(); });
    ASSERT_EQ(snapshots_.size(), 1);
    EXPECT_EQ(snapshots_.at(0).contentType, ClipboardContentType::Image);
    EXPECT_EQ(snapshots_.at(0).content, c.bytes);
    ASSERT_TRUE(growth.has_value());
    EXPECT_LT(*growth, 64 << 20); // decoding would take 240 MB, re-encoding gigabytes
  }
}

TEST_F(ClipboardMonitorTest, ImageReadGivesUpWhenThePasteboardChanges) {
  const QByteArray png = test::encoded(test::gradientImage(20, 10), "PNG");
  pasteboard_.setContents({.types = {"image/png"}}, {{"image/png", png}});
  pasteboard_.setReadHook([this] { pasteboard_.setContents(text("newer text")); });
  tick();
  pasteboard_.setReadHook({});
  EXPECT_TRUE(snapshots_.isEmpty());
  tick();
  EXPECT_EQ(texts(), QStringList({"newer text"}));
}

TEST_F(ClipboardMonitorTest, SnapshotsArriveThroughTheEventLoopInCopyOrder) {
  const QByteArray png = test::encoded(test::gradientImage(20, 10), "PNG");
  pasteboard_.setContents({.types = {"image/png"}}, {{"image/png", png}});
  pollOnly();
  monitor_.waitForBackgroundWork(); // the image is read and encoded, not yet delivered
  EXPECT_TRUE(snapshots_.isEmpty());

  // A text copied after the image: the poll hands it on and returns, emitting nothing.
  pasteboard_.setContents(text("after the image"));
  pollOnly();
  EXPECT_TRUE(snapshots_.isEmpty());
  monitor_.waitForBackgroundWork();
  EXPECT_TRUE(snapshots_.isEmpty()); // built, but delivered only by the GUI thread's event loop

  QCoreApplication::processEvents();
  ASSERT_EQ(snapshots_.size(), 2);
  EXPECT_EQ(snapshots_.at(0).contentType, ClipboardContentType::Image);
  EXPECT_EQ(snapshots_.at(1).text(), "after the image");
}

TEST_F(ClipboardMonitorTest, TextIsBuiltByTheBuildThreadNotByThePoll) {
  // Hold the build thread inside an image read. The text snapshot (the hash over the whole
  // string) is made by that thread, so nothing of the text comes out until it is let go.
  QSemaphore inRead;
  QSemaphore gate;
  pasteboard_.setReadHook([&] {
    inRead.release();
    gate.acquire();
  });
  const auto release = qScopeGuard([&] {
    gate.release(100);
    monitor_.waitForBackgroundWork();
  });
  const QByteArray png = test::encoded(test::gradientImage(20, 10), "PNG");
  pasteboard_.setContents({.types = {"image/png"}}, {{"image/png", png}});
  pollOnly();
  ASSERT_TRUE(inRead.tryAcquire(1, 10000));

  // The text copy makes the held image read give up once it goes on. Its poll returns while
  // the build thread is still held, and the event loop has nothing to deliver.
  const QString copied("copied while the build thread is busy");
  pasteboard_.setContents(text(copied));
  pollOnly();
  QCoreApplication::processEvents();
  EXPECT_TRUE(snapshots_.isEmpty());

  gate.release();
  settle();
  ASSERT_EQ(texts(), QStringList({copied}));
  EXPECT_EQ(snapshots_.at(0).contentHash,
            ClipboardMonitor::parseTextSnapshot(text(copied), std::nullopt)->contentHash);
}

TEST_F(ClipboardMonitorTest, SupersededTextIsStillEmitted) {
  // Two texts polled before either build is delivered: both were copied, both come out.
  pasteboard_.setContents(text("first"));
  pollOnly();
  pasteboard_.setContents(text("second"));
  pollOnly();
  settle();
  EXPECT_EQ(texts(), QStringList({"first", "second"}));
}

TEST_F(ClipboardMonitorTest, RepeatsWithinTheWindowAreDropped) {
  pasteboard_.setContents(text("same"));
  tick(); // emitted at T
  ASSERT_EQ(snapshots_.size(), 1);
  clock_.advance(300ms);
  monitor_.start();
  pasteboard_.setContents(text("same"));
  tick(); // T + 0.8 s: dropped
  EXPECT_EQ(snapshots_.size(), 1);
  clock_.advance(100ms);
  pasteboard_.setContents(text("same"));
  tick(); // T + 1.4 s
  EXPECT_EQ(snapshots_.size(), 2);

  clock_.advance(400ms);
  monitor_.start();
  pasteboard_.setContents(text("same"));
  tick(); // 0.9 s after the last emission
  EXPECT_EQ(snapshots_.size(), 3);
}

TEST_F(ClipboardMonitorTest, DifferentApplicationsAndAlternationsAreEmitted) {
  workspace_.setFrontmostApplication(app("a"));
  pasteboard_.setContents(text("x"));
  tick();
  workspace_.setFrontmostApplication(app("b"));
  pasteboard_.setContents(text("x"));
  tick();
  workspace_.setFrontmostApplication(app("a"));
  for (const char* t : {"A", "B", "A"}) {
    pasteboard_.setContents(text(t));
    tick();
  }
  EXPECT_EQ(texts(), QStringList({"x", "x", "A", "B", "A"}));
  EXPECT_EQ(snapshots_.at(1).appBundleId, QString("b"));
}

TEST_F(ClipboardMonitorTest, CopiesWhileStoppedAreNeverCaptured) {
  monitor_.stop();
  pasteboard_.setContents(text("during the pause"));
  tick();
  monitor_.start();
  tick();
  EXPECT_TRUE(snapshots_.isEmpty());
  pasteboard_.setContents(text("after"));
  tick();
  EXPECT_EQ(texts(), QStringList({"after"}));
}

// Whoever asks the running monitor to start again (a pause state settled, the disk check
// said there is room) loses nothing: a change whose report still waits in the event queue
// while the GUI thread is busy is taken when it arrives.
TEST_F(ClipboardMonitorTest, StartingARunningMonitorKeepsChangesOnTheirWay) {
  pasteboard_.setReportsChanges(false);
  pasteboard_.setContents(text("copied while the GUI thread is busy"));
  QMetaObject::invokeMethod(
      &pasteboard_, [this, state = pasteboard_.state()] { Q_EMIT pasteboard_.changed(state); },
      Qt::QueuedConnection);
  monitor_.start();
  settle();
  settle();
  EXPECT_EQ(texts(), QStringList({"copied while the GUI thread is busy"}));
  // Unreported, the poll takes it all the same (one interval after it saw the count).
  pasteboard_.setContents(text("unreported"));
  monitor_.start();
  tick();
  tick();
  EXPECT_EQ(texts(), QStringList({"copied while the GUI thread is busy", "unreported"}));
}

// The app takes seconds to start on a first launch: a copy made after the monitor was made
// and before it first starts is a copy. Stopped first (recording paused at launch), the
// monitor counts from its start as always.
TEST(ClipboardMonitorFirstStart, ACopyBeforeTheFirstStartIsTakenUnlessStoppedFirst) {
  for (const bool stoppedFirst : {false, true}) {
    SCOPED_TRACE(stoppedFirst);
    FakePasteboard pasteboard;
    FakeWorkspace workspace;
    ManualClock clock;
    pasteboard.setContents(text("on the clipboard at launch"));
    ClipboardMonitor monitor(pasteboard, workspace, clock);
    QStringList seen;
    monitor.onSnapshot = [&](const ClipboardSnapshot& s) { seen << s.text(); };
    pasteboard.setContents(text("copied while starting"));
    if (stoppedFirst) monitor.stop();
    monitor.start();
    clock.advance(500ms);
    monitor.waitForBackgroundWork();
    QCoreApplication::processEvents();
    EXPECT_EQ(seen, stoppedFirst ? QStringList() : QStringList{"copied while starting"});
  }
}

TEST_F(ClipboardMonitorTest, RemoteContentAndSourceApplication) {
  monitor_.recordOtherDeviceCopies = false;
  pasteboard_.setContents({.types = {"UTF8_STRING", PasteboardType::RemoteClipboardMarker},
                           .string = QString("from the phone")});
  tick();
  monitor_.recordOtherDeviceCopies = true; // the skipped change stays skipped
  tick();
  EXPECT_TRUE(snapshots_.isEmpty());

  monitor_.sourceApplicationProvider = [] { return std::optional(app("org.example.Tracked")); };
  pasteboard_.setContents(text("tracked"));
  tick();
  monitor_.sourceApplicationProvider = [] { return std::optional<RunningApplication>(); };
  workspace_.setFrontmostApplication(std::nullopt);
  pasteboard_.setContents(text("nobody"));
  tick();
  ASSERT_EQ(snapshots_.size(), 2);
  EXPECT_EQ(snapshots_.at(0).appBundleId, QString("org.example.Tracked"));
  EXPECT_EQ(snapshots_.at(0).appName, QString("ORG.EXAMPLE.TRACKED"));
  EXPECT_EQ(snapshots_.at(1).appBundleId, std::nullopt);
}

TEST_F(ClipboardMonitorTest, ReportedChangesAreTakenAsTheyCome) {
  pasteboard_.setReportsChanges(true);
  for (const char* t : {"one", "two", "three"})
    pasteboard_.setContents(text(t)); // no poll in between
  settle();
  EXPECT_EQ(texts(), QStringList({"one", "two", "three"}));

  // Olvu's own write is never reported; the poll skips it and the next report prunes it.
  monitor_.insertIgnoredChangeCount(pasteboard_.write({.text = QString("ours")}));
  pasteboard_.setContents(text("after ours"));
  settle();
  EXPECT_TRUE(monitor_.ignoredChangeCounts().isEmpty());

  monitor_.stop();
  pasteboard_.setContents(text("while stopped"));
  monitor_.start();
  settle();
  EXPECT_EQ(texts(), QStringList({"one", "two", "three", "after ours"}));
}

TEST_F(ClipboardMonitorTest, APollNeverOvertakesReportsOnTheirWay) {
  pasteboard_.setReportsChanges(true);
  pasteboard_.setContents(text("zero"));
  settle();
  // Three copies whose reports wait in the event queue (the GUI thread was busy) when the
  // poll comes round.
  pasteboard_.setReportsChanges(false);
  for (const char* t : {"one", "two", "three"}) {
    pasteboard_.setContents(text(t));
    QMetaObject::invokeMethod(
        &pasteboard_, [this, state = pasteboard_.state()] { Q_EMIT pasteboard_.changed(state); },
        Qt::QueuedConnection);
  }
  pollOnly();
  settle(); // the reports arrive and their builds start
  settle();
  EXPECT_EQ(texts(), QStringList({"zero", "one", "two", "three"}));

  // A change that is never reported is still taken by the poll, one interval later.
  pasteboard_.setContents(text("never reported"));
  tick();
  tick();
  EXPECT_EQ(texts(), QStringList({"zero", "one", "two", "three", "never reported"}));
}

TEST_F(ClipboardMonitorTest, CopiesMarkedSecretAreNeverRecorded) {
  const QByteArray png = test::encoded(test::gradientImage(20, 10), "PNG");
  pasteboard_.setContents(
      {.types = {PasteboardType::PasswordManagerHint, "image/png"}, .markedSecret = true},
      {{"image/png", png}});
  tick();
  EXPECT_TRUE(snapshots_.isEmpty());
  EXPECT_EQ(pasteboard_.readCount(), 0);
}

// The copy is the application the user works in (a terminal running a command-line tool
// that owns the selection included): the one the provider names; the owner only when the
// provider names none.
TEST_F(ClipboardMonitorTest, TheSourceIsTheApplicationInFrontElseTheOwner) {
  RunningApplication running = app("org.example.Editor");
  running.processId = 42;
  workspace_.setRunningApplications({running});
  RunningApplication ownerWindow = app("editor-clipboard-window");
  ownerWindow.processId = 42;
  RunningApplication windowless = app("org.example.Tool");
  windowless.processId = 7;
  // Olvu's own windows (the settings window in front, a copy made in one of them).
  RunningApplication olvu = app("com.brinmoor.olvu");
  olvu.processId = 99;
  RunningApplication olvuWindow = app("olvu-app");
  olvuWindow.processId = 99;
  workspace_.setRunningApplications({running, olvu});
  struct Case {
    const char* label;
    std::optional<RunningApplication> owner;
    bool provider;
    std::optional<QString> source;
    std::optional<RunningApplication> front = app("org.example.Front");
  };
  const QList<Case> cases = {
      {"a tool owns the copy made in front", windowless, true, "org.example.Provided"},
      {"the front application owns it", ownerWindow, true, "org.example.Provided"},
      {"no owner", std::nullopt, true, "org.example.Provided"},
      {"nothing in front: the workspace names the owner's process", ownerWindow, false,
       "org.example.Editor"},
      {"nothing in front: an owner without windows", windowless, false, "org.example.Tool"},
      {"nothing in front: an owner nothing names", RunningApplication{}, false,
       "org.example.Front"},
      {"no owner nor provider", std::nullopt, false, "org.example.Front"},
      {"Olvu in front, no other application named", windowless, false, std::nullopt, olvu},
      {"Olvu in front owning the copy", olvuWindow, false, std::nullopt, olvu},
      {"Olvu in front, no owner", std::nullopt, false, std::nullopt, olvu},
      {"Olvu in front, the last other application named", windowless, true, "org.example.Provided",
       olvu},
      {"nothing in front, Olvu's process owns the copy", olvuWindow, false, std::nullopt,
       std::nullopt},
      {"nothing in front, Olvu's window owns the copy", olvu, false, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    snapshots_.clear();
    workspace_.setFrontmostApplication(c.front);
    monitor_.sourceApplicationProvider = [&]() -> std::optional<RunningApplication> {
      if (!c.provider) return std::nullopt;
      return app("org.example.Provided");
    };
    PasteboardContents contents = text(c.label);
    contents.owner = c.owner;
    pasteboard_.setContents(contents);
    tick();
    ASSERT_EQ(snapshots_.size(), 1);
    EXPECT_EQ(snapshots_.at(0).appBundleId, c.source);
  }
}

// A photo with more pixels than HEIC is written for, copied as JPEG: kept as copied without
// decoding it, since the PNG left to try would only be thrown away.
TEST_F(ClipboardMonitorTest, AJpegTooLargeForHeicIsKeptWithoutDecoding) {
  const QByteArray jpeg = test::photoJpeg(8000, 6000, {"HARBOUR"}); // 48 megapixels
  pasteboard_.setContents({.types = {"image/jpeg"}}, {{"image/jpeg", jpeg}});
  const std::optional<qint64> growth = test::peakMemoryGrowth([&] { tick(); });
  ASSERT_EQ(snapshots_.size(), 1);
  EXPECT_EQ(snapshots_.at(0).content, jpeg);
  ASSERT_TRUE(growth.has_value());
  EXPECT_LT(*growth, 64 << 20); // decoding alone would take 192 MB

  struct Case {
    const char* label;
    QByteArray bytes;
    QSize size;
    bool kept;
  };
  const QByteArray small = test::encoded(test::gradientImage(40, 30), "JPEG");
  const QList<Case> cases = {
      {"JPEG within the HEIC size", small, {5000, 5000}, false},
      {"JPEG past the HEIC size", small, {5001, 5000}, true},
      {"PNG past the HEIC size",
       test::encoded(test::gradientImage(40, 30), "PNG"),
       {6000, 5000},
       false},
      {"anything past the decoding cap",
       test::encoded(test::gradientImage(40, 30), "PNG"),
       {8000, 7000},
       true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ClipboardMonitor::keepsCopiedBytes("image/x", c.bytes, c.size), c.kept) << c.label;
}

// A picture past a megapixel is handed over as copied, its encoding left for after it is
// stored (seconds of HEIC encoding on a busy machine); the encoding gives what an encoding
// on the way in would have given.
TEST_F(ClipboardMonitorTest, ALargePictureIsHandedOverAsCopiedAndEncodedLater) {
  struct Case {
    const char* label;
    QSize size;
    bool deferred;
  };
  for (const Case& c :
       {Case{"a megapixel", {1000, 1000}, false}, Case{"past a megapixel", {1001, 1000}, true}}) {
    SCOPED_TRACE(c.label);
    snapshots_.clear();
    clock_.advance(1s); // out of the repeat window of the case before
    const QByteArray png = test::encoded(test::grainyImage(c.size.width(), c.size.height()), "PNG");
    pasteboard_.setContents({.types = {"image/png"}}, {{"image/png", png}});
    tick();
    ASSERT_EQ(snapshots_.size(), 1);
    const ClipboardSnapshot& snapshot = snapshots_.at(0);
    EXPECT_EQ(snapshot.imageEncodingDeferred, c.deferred);
    EXPECT_EQ(snapshot.content == png, c.deferred);
    if (c.deferred) {
      const auto encoded = ClipboardMonitor::encodeCopiedImage(png, true);
      ASSERT_TRUE(encoded.has_value());
      EXPECT_EQ(RasterImageEncoding::contentType(*encoded), QStringLiteral("image/heic"));
    }
    EXPECT_EQ(RasterImageEncoding::contentType(snapshot.content),
              c.deferred ? QStringLiteral("image/png") : QStringLiteral("image/heic"));
  }
  EXPECT_EQ(ClipboardMonitor::encodeCopiedImage("no picture", true), std::nullopt);
}

// A quit while a build still runs (a slow pasteboard read here, an image encoding in life):
// the monitor goes without waiting for it, and nothing of it is delivered.
TEST(ClipboardMonitorQuit, ABuildStillRunningIsAbandoned) {
  FakePasteboard pasteboard;
  FakeWorkspace workspace;
  ManualClock clock;
  auto monitor = std::make_unique<ClipboardMonitor>(pasteboard, workspace, clock);
  QList<ClipboardSnapshot> snapshots;
  monitor->onSnapshot = [&](const ClipboardSnapshot& s) { snapshots << s; };
  monitor->start();
  QSemaphore entered;
  QSemaphore release;
  pasteboard.setReadHook([&] {
    entered.release();
    release.acquire();
  });
  pasteboard.setContents({.types = {"image/png"}},
                         {{"image/png", test::encoded(test::gradientImage(20, 10), "PNG")}});
  clock.advance(500ms);
  ASSERT_TRUE(entered.tryAcquire(1, 10000));

  std::atomic<bool> released{false};
  // Before abandoning was possible the destructor waited here for ever; the test then ends
  // the read after a while, and sees the order.
  std::thread rescue([&] {
    std::this_thread::sleep_for(5s);
    released = true;
    release.release();
  });
  QuitSignal::raise();
  const auto lower = qScopeGuard([] { QuitSignal::resetForTesting(); });
  monitor.reset();
  EXPECT_FALSE(released.load());
  rescue.join();
  QTest::qWait(200); // the abandoned read returns from the pasteboard before it goes
  EXPECT_TRUE(snapshots.isEmpty());
}

TEST(ClipboardSnapshotBuilders, TextSnapshots) {
  const auto hashOf = [](const QString& s) {
    return ClipboardMonitor::parseTextSnapshot(text(s), std::nullopt)->contentHash;
  };
  const QString hello = hashOf("Hello");
  for (const QString& same : {QString("hello"), QString(" hello\n"), QString("ｈｅｌｌｏ")}) {
    EXPECT_EQ(hashOf(same), hello) << qPrintable(same);
  }
  EXPECT_NE(hashOf("café"), hashOf("cafe"));
  EXPECT_EQ(hashOf("caf\u00e9"), hashOf("cafe\u0301"));

  const auto snapshot =
      ClipboardMonitor::parseTextSnapshot(text("  spaced  ", QByteArray()), app("x"));
  ASSERT_TRUE(snapshot.has_value());
  EXPECT_EQ(snapshot->text(), "  spaced  ");
  EXPECT_EQ(snapshot->content, QByteArray("  spaced  "));
  EXPECT_EQ(snapshot->richTextData, std::nullopt); // empty RTF is no rich text
  EXPECT_EQ(ClipboardMonitor::parseTextSnapshot(text("t", QByteArray("{\\rtf1 t}")), std::nullopt)
                ->richTextData,
            QByteArray("{\\rtf1 t}"));
  EXPECT_EQ(ClipboardMonitor::parseTextSnapshot(text(""), std::nullopt), std::nullopt);
  EXPECT_TRUE(ClipboardMonitor::parseTextSnapshot(text("   "), std::nullopt).has_value());
  EXPECT_EQ(ClipboardMonitor::snapshotDeduplicationKey(*snapshot),
            "text:x:" + snapshot->contentHash);
}

TEST(ClipboardSnapshotBuilders, FileAndImageSnapshots) {
  const auto file = ClipboardMonitor::parseFileURLSnapshot(
      {.filePaths = {"/home/u/文档/a.txt", "/b.txt"}}, std::nullopt);
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->plainText, "a.txt");
  EXPECT_EQ(file->content, QString("/home/u/文档/a.txt").toUtf8());
  EXPECT_EQ(file->contentHash.size(), 32);
  EXPECT_EQ(file->fileBookmarkData, QByteArray("file:///home/u/%E6%96%87%E6%A1%A3/a.txt"));
  EXPECT_EQ(ClipboardMonitor::snapshotDeduplicationKey(*file),
            "file:unknown:" + file->contentHash + ":/home/u/文档/a.txt");
  const auto other =
      ClipboardMonitor::parseFileURLSnapshot({.filePaths = {"/other/a.txt"}}, std::nullopt);
  EXPECT_NE(other->contentHash, file->contentHash);

  const auto image =
      ClipboardMonitor::makeImageSnapshot(QByteArray(245'000, 'x'), QString("b"), std::nullopt);
  EXPECT_EQ(image.plainText, QString("Image · 245 KB"));
  EXPECT_EQ(image.contentType, ClipboardContentType::Image);
  EXPECT_TRUE(ClipboardMonitor::snapshotDeduplicationKey(image).startsWith("image:b:"));
  EXPECT_EQ(ClipboardMonitor::fileSizeText(999), "999 bytes");
  EXPECT_EQ(ClipboardMonitor::fileSizeText(2'450'000), "2.5 MB");
}

} // namespace
} // namespace olvu
