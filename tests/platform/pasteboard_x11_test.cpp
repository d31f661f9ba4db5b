/*
 * Exercises the X11 pasteboard against a real X server, with other clipboard owners and requestors
 * played by xclip, by a test owner and by a small X client of its own. One half checks reading: a
 * foreign copy raises the change count and its contents are then published. The other half checks
 * serving: what is written here must reach other applications, along with the answers the
 * selection protocol asks for. Reads and notices arrive asynchronously, so the tests take a
 * baseline count first and run the event loop while they wait.
 */
#include "platform/linux/x11_pasteboard.h"

#include "platform/linux/x11_connection.h"
#include "platform/linux/x11_selection_reader.h"
#include "platform/linux/x11_server_time.h"
#include "platform/system_log.h"
#include "platform/x11_clipboard_owner_fixture.h"
#include "support/solid_image.h"
#include "support/temp_dir.h"
#include "support/x11_clipboard_tools.h"

#include <QBuffer>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <thread>

namespace olvu {
namespace {

using test::noisePng;
using test::X11TestClipboardOwner;
using test::xclipIn;
using test::xclipOut;

class PasteboardX11Test : public ::testing::Test {
protected:
  void SetUp() override {
    if (!test::hasDisplay()) GTEST_SKIP() << "needs an X display";
  }
  // Runs the event loop while waiting, for ten seconds at most. The caller must take `count`
  // before making the copy, or a quick change would already be included in it and the wait would
  // fail.
  bool waitForCountAbove(const Pasteboard& pasteboard, int count) {
    return QTest::qWaitFor([&] { return pasteboard.state().changeCount > count; }, 10000);
  }
};

// A requestor of the test's own: asks Olvu's clipboard for targets as another application.
class Requestor {
public:
  Requestor()
      : window_(x11_.createHiddenWindow()), clipboard_(x11_.intern("CLIPBOARD")),
        reader_(x11_.get(), window_, {x11_.intern("TEST_REPLY")}, x11_.intern("INCR")) {}

  xcb_atom_t atom(const QByteArray& name) const { return x11_.intern(name); }
  std::optional<X11SelectionData> read(const QByteArray& target, xcb_timestamp_t time) {
    return reader_.read(clipboard_, atom(target), time, X11ReadLimits{}, {});
  }
  xcb_timestamp_t serverTime() { return readX11ServerTime(x11_.get(), window_, atom("TEST_TIME")); }
  // Asks MULTIPLE with `pairs` (target, property) and returns the pairs as answered, each
  // property's bytes beside them; nothing when refused.
  std::optional<QList<std::pair<xcb_atom_t, QByteArray>>>
  readMultiple(const QList<std::pair<xcb_atom_t, xcb_atom_t>>& pairs) {
    xcb_connection_t* c = x11_.get();
    // The pairs are laid out flat as target, property, target, property, so two pairs become four
    // 32-bit atoms.
    QList<xcb_atom_t> values;
    for (const auto& [target, property] : pairs)
      values << target << property;
    const xcb_atom_t list = atom("TEST_MULTIPLE");
    // The list must be on the window before the conversion is requested, because the owner reads
    // it from there. Requests of one connection are handled in order, so sending them in this
    // order is enough.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, list, atom("ATOM_PAIR"), 32,
                        static_cast<uint32_t>(values.size()), values.constData());
    xcb_convert_selection(c, window_, clipboard_, atom("MULTIPLE"), list, XCB_CURRENT_TIME);
    xcb_flush(c);
    for (;;) {
      // The deadline is computed anew on each turn, so the five seconds limit the wait for one
      // event and not for the whole loop.
      X11Reply<xcb_generic_event_t> event(
          waitForX11Event(c, std::chrono::steady_clock::now() + std::chrono::seconds(5), {}));
      if (!event) return std::nullopt;
      // The top bit marks events that come through SendEvent, as a selection owner's notify does;
      // without the mask it would not be recognised. Other events are skipped.
      if ((event->response_type & 0x7f) != XCB_SELECTION_NOTIFY) continue;
      const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(event.get());
      // A refused request carries None here instead of the property that was asked for.
      if (notify->property != list) return std::nullopt;
      break;
    }
    const QByteArray answered = property(list);
    QList<std::pair<xcb_atom_t, QByteArray>> result;
    // Each pair takes 8 bytes, the target in the first 4 and the property in the last 4, so three
    // pairs are read at offsets 0, 8 and 16. An incomplete pair at the end is ignored.
    for (qsizetype i = 0; i + 8 <= answered.size(); i += 8) {
      xcb_atom_t into = XCB_ATOM_NONE;
      std::memcpy(&into, answered.constData() + i + 4, sizeof(into));
      // The owner replaces the property of a target it could not convert with None, so there is
      // nothing to fetch for that pair.
      result.append({into, into == XCB_ATOM_NONE ? QByteArray() : property(into)});
    }
    return result;
  }

private:
  QByteArray property(xcb_atom_t property) {
    // The length is counted in 4-byte units, so up to 4 MB is fetched, and the property is left in
    // place on the window.
    X11Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        x11_.get(),
        xcb_get_property(x11_.get(), 0, window_, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20),
        nullptr));
    if (!reply) return {};
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
  }

  // Must stay the first member: the window, the atoms and the reader are all made from this
  // connection, and members are initialised in the order they are declared.
  X11Connection x11_;
  xcb_window_t window_;
  xcb_atom_t clipboard_;
  X11SelectionReader reader_;
};

TEST_F(PasteboardX11Test, SeesOtherApplicationsCopies) {
  X11Pasteboard pasteboard;
  // Lets the start settle before the baseline is taken, so that a change noticed late is not
  // mistaken for the copy made next.
  QTest::qWait(200);
  int count = pasteboard.changeCount();
  xclipIn("UTF8_STRING", "héllo from xclip");
  ASSERT_TRUE(waitForCountAbove(pasteboard, count));
  PasteboardState state = pasteboard.state();
  EXPECT_EQ(state.contents.string, QString("héllo from xclip"));
  EXPECT_TRUE(state.contents.filePaths.isEmpty());

  count = state.changeCount;
  const QByteArray png = noisePng(700); // about 2 MB: arrives in INCR chunks
  xclipIn("image/png", png);
  ASSERT_TRUE(waitForCountAbove(pasteboard, count));
  state = pasteboard.state();
  EXPECT_TRUE(state.contents.types.contains("image/png"));
  EXPECT_FALSE(state.contents.string.has_value());
  EXPECT_EQ(pasteboard.readData("image/png", state.changeCount), png);
  // Data is tied to the copy it was announced with, so an older count gets nothing even though the
  // type matches the current copy.
  EXPECT_EQ(pasteboard.readData("image/png", state.changeCount - 1), std::nullopt);
  EXPECT_EQ(pasteboard.readData("image/gif", state.changeCount), std::nullopt);

  count = state.changeCount;
  xclipIn("text/uri-list", "file:///tmp/a%20b.txt\r\n# comment\r\nfile:///tmp/c.txt\r\n");
  ASSERT_TRUE(waitForCountAbove(pasteboard, count));
  EXPECT_EQ(pasteboard.state().contents.filePaths, QStringList({"/tmp/a b.txt", "/tmp/c.txt"}));
}

// The log sink is a plain function that cannot capture, so its messages are collected here; the
// mutex covers messages logged from other threads.
QStringList g_pasteboardLog;
std::mutex g_pasteboardLogMutex;
void capturePasteboardLog(SystemLog::Level, const QString&, const QString& message) {
  std::lock_guard lock(g_pasteboardLogMutex);
  g_pasteboardLog << message;
}

// An offer whose TARGETS lists 200,000 atoms (each a name of its own) is skipped and logged,
// and the copy after it is recorded as any other: naming every atom once held the reading
// thread so long that the next copy's owner was gone when its turn came.
TEST_F(PasteboardX11Test, AHugeTargetsListIsSkippedAndTheNextCopyRecorded) {
  X11Connection x11;
  QList<xcb_intern_atom_cookie_t> cookies;
  // All requests are sent before the first reply is read, which avoids waiting for 200,000
  // separate round trips.
  for (int i = 0; i < 200000; ++i) {
    const QByteArray name = "OLVU_TEST_TARGET_" + QByteArray::number(i);
    cookies.append(xcb_intern_atom(x11.get(), 0, uint16_t(name.size()), name.constData()));
  }
  QByteArray atoms;
  for (const auto& cookie : cookies) {
    X11Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(x11.get(), cookie, nullptr));
    ASSERT_TRUE(reply);
    // TARGETS is a list of raw 32-bit atoms, so each one adds its 4 bytes as they lie in memory.
    atoms.append(reinterpret_cast<const char*>(&reply->atom), sizeof(reply->atom));
  }
  g_pasteboardLog.clear();
  SystemLog::setSinkForTesting(capturePasteboardLog);
  X11Pasteboard pasteboard;
  QTest::qWait(200);
  QList<PasteboardState> published;
  QObject::connect(&pasteboard, &Pasteboard::changed,
                   [&](const PasteboardState& state) { published.append(state); });
  X11TestClipboardOwner huge;
  ASSERT_TRUE(huge.copy({{"TARGETS", atoms}, {"UTF8_STRING", "the huge offer"}}));
  // Done with it before the next copy comes (a newer copy would cut its read short).
  const bool skipped = QTest::qWaitFor([&] { return !published.isEmpty(); }, 10000);
  X11TestClipboardOwner next;
  ASSERT_TRUE(next.copyText("the next copy"));
  const bool recorded = QTest::qWaitFor(
      [&] { return pasteboard.state().contents.string == QString("the next copy"); }, 10000);
  // Taken out before the ASSERT below, which would leave the test with the sink still set.
  SystemLog::setSinkForTesting(nullptr);
  EXPECT_TRUE(skipped);
  ASSERT_TRUE(recorded);
  for (const PasteboardState& state : published)
    EXPECT_NE(state.contents.string, QString("the huge offer"));
  std::lock_guard lock(g_pasteboardLogMutex);
  EXPECT_TRUE(g_pasteboardLog.filter("200000 targets").size() == 1)
      << g_pasteboardLog.join('\n').toStdString();
}

TEST_F(PasteboardX11Test, OwnWritesAreServedAndCountedOnce) {
  X11Pasteboard pasteboard;
  QTest::qWait(200);
  const int before = pasteboard.changeCount();
  // The returned number is the count this write produced, available at once without waiting for
  // the server's notice.
  const int written = pasteboard.write({.text = QString("written by olvu ✓")});
  EXPECT_EQ(written, before + 1);
  EXPECT_EQ(pasteboard.changeCount(), written);
  EXPECT_EQ(QString::fromUtf8(xclipOut("UTF8_STRING")), "written by olvu ✓");
  // Leaves time for the notice of our own ownership to arrive, which must not raise the count
  // again.
  QTest::qWait(200);
  EXPECT_EQ(pasteboard.changeCount(), written); // our own ownership is not a second change

  const QByteArray png = noisePng(900); // over 1 MB: served with INCR
  pasteboard.write({.png = png});
  EXPECT_EQ(xclipOut("image/png"), png);
  EXPECT_TRUE(xclipOut("TARGETS").contains("image/png"));
}

// A PNG still being made (an image converted on a worker) when another application asks: the
// request is answered once it is ready; one that never comes is refused, not waited for
// forever, and served once it has come after all.
TEST_F(PasteboardX11Test, APngStillBeingMadeIsServedOnceReady) {
  X11Pasteboard pasteboard;
  QTest::qWait(200);
  const QByteArray png = test::solidPngBytes(7, 5);
  auto late = std::make_shared<PendingPasteboardData>();
  pasteboard.write({.pendingPng = late});
  // Fulfilled 400 ms after the write, so that xclip's request normally arrives while the data is
  // still missing.
  std::thread maker([late, png] {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    late->fulfil(png);
  });
  EXPECT_EQ(xclipOut("image/png"), png);
  maker.join();

  auto never = std::make_shared<PendingPasteboardData>();
  pasteboard.write({.pendingPng = never});
  // The type is offered as soon as it is written, before there are any bytes for it.
  EXPECT_TRUE(xclipOut("TARGETS").contains("image/png"));
  EXPECT_TRUE(xclipOut("image/png").isEmpty());
  never->fulfil(png);
  EXPECT_EQ(xclipOut("image/png"), png);
}

TEST_F(PasteboardX11Test, TextIsReadInEveryEncodingOwnersOffer) {
  QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
  const QString text = QString::fromUtf8("grüße ✓");
  struct Case {
    X11TestClipboardOwner::Entry offered;
    QString read;
  };
  // TEXT leaves the encoding to the owner, so the type of the reply decides: the third value makes
  // the byte E9 Latin-1 in one case and the bytes UTF-8 in the other.
  const QList<Case> cases = {
      {{"text/plain;charset=UTF-8", text.toUtf8()}, text},
      {{"text/plain;charset=utf-16", utf16.encode(text)}, text},
      {{"TEXT", "caf\xe9", "STRING"}, QString::fromUtf8("café")},
      {{"TEXT", text.toUtf8(), "UTF8_STRING"}, text},
      // ISO 2022: ASCII, then the right half of ISO 8859-1 for the accent.
      {{"COMPOUND_TEXT", "caf\x1b-A\xe9"}, QString::fromUtf8("café")},
  };
  X11Pasteboard pasteboard;
  X11TestClipboardOwner owner;
  QTest::qWait(200);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offered.target.constData());
    // One pasteboard serves all the cases, so each takes its own baseline before its copy.
    const int before = pasteboard.state().changeCount;
    ASSERT_TRUE(owner.copy({c.offered}));
    ASSERT_TRUE(waitForCountAbove(pasteboard, before));
    EXPECT_EQ(pasteboard.state().contents.string, c.read);
  }
}

TEST_F(PasteboardX11Test, OwnWritesAnswerTimestampAndMultiple) {
  X11Pasteboard pasteboard;
  QTest::qWait(200);
  pasteboard.write({.text = QString("written by olvu")});
  ASSERT_EQ(xclipOut("UTF8_STRING"), "written by olvu");
  const QByteArray targets = xclipOut("TARGETS");
  EXPECT_TRUE(targets.contains("TIMESTAMP"));
  EXPECT_TRUE(targets.contains("MULTIPLE"));

  Requestor requestor;
  const auto timestamp = requestor.read("TIMESTAMP", XCB_CURRENT_TIME);
  ASSERT_TRUE(timestamp.has_value());
  ASSERT_EQ(timestamp->bytes.size(), 4);
  EXPECT_EQ(timestamp->type, xcb_atom_t{XCB_ATOM_INTEGER});
  uint32_t owned = 0;
  std::memcpy(&owned, timestamp->bytes.constData(), sizeof(owned));
  // A real server time, not CurrentTime; a request from before it is refused.
  EXPECT_NE(owned, 0u);
  EXPECT_LE(owned, requestor.serverTime());
  EXPECT_EQ(requestor.read("UTF8_STRING", owned - 1), std::nullopt);
  // The limit is inclusive: a request stamped with the very moment of ownership is answered, one a
  // millisecond older is not.
  EXPECT_EQ(requestor.read("UTF8_STRING", owned)->bytes, "written by olvu");

  // One request mixes offered and unknown targets: the unknown one in the middle must fail alone
  // and leave its neighbours answered.
  const auto answered =
      requestor.readMultiple({{requestor.atom("UTF8_STRING"), requestor.atom("TEST_A")},
                              {requestor.atom("image/none"), requestor.atom("TEST_B")},
                              {requestor.atom("TIMESTAMP"), requestor.atom("TEST_C")}});
  ASSERT_TRUE(answered.has_value());
  ASSERT_EQ(answered->size(), 3);
  EXPECT_EQ(answered->at(0), std::pair(requestor.atom("TEST_A"), QByteArray("written by olvu")));
  EXPECT_EQ(answered->at(1).first, xcb_atom_t{XCB_ATOM_NONE}); // not offered
  EXPECT_EQ(answered->at(2), std::pair(requestor.atom("TEST_C"), timestamp->bytes));
}

TEST_F(PasteboardX11Test, ALateAnswerOfThePreviousOwnerIsNeverTheNewCopy) {
  X11Pasteboard pasteboard;
  QList<PasteboardState> published;
  QObject::connect(&pasteboard, &Pasteboard::changed,
                   [&](const PasteboardState& state) { published.append(state); });
  X11TestClipboardOwner previous;
  X11TestClipboardOwner next;
  // Both owners hold back their text, so the test alone decides which answer comes first.
  previous.holdAnswers("UTF8_STRING");
  next.holdAnswers("UTF8_STRING");
  QTest::qWait(200);

  // Olvu asks the previous owner for its text, which it keeps waiting for...
  ASSERT_TRUE(previous.copyText("old text"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return previous.heldRequests() == 1; }, 10000));
  // ...while another application copies, and is asked for its text in turn.
  ASSERT_TRUE(next.copyText("new text"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return next.heldRequests() == 1; }, 10000));
  // The previous owner answers now, well before the new one.
  previous.answerHeld();
  // Gives the old answer time to arrive while the new one is still held; if it were taken for the
  // new copy, "old text" would be published here.
  QTest::qWait(300);
  next.answerHeld();

  ASSERT_TRUE(QTest::qWaitFor([&] { return !published.isEmpty(); }, 10000));
  // Waits past the first publication so that a second, unwanted one would be seen by the size
  // check.
  QTest::qWait(200);
  ASSERT_EQ(published.size(), 1); // the previous owner's read was abandoned
  EXPECT_EQ(published.at(0).contents.string, QString("new text"));
  EXPECT_EQ(pasteboard.state(), published.at(0));
}

} // namespace
} // namespace olvu
