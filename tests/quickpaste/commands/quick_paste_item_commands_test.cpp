/*
 * Tests how stored items and derived texts get from a command through the automation gate to the
 * pasteboard. The host callbacks note usage, panel hides and suppressed hashes in the fixture's
 * lists, which the tests compare along with the pasteboard writes. An item read answers at once,
 * or is held back so that a test can change the state between the request and the item's arrival.
 * Messages run on a clock that the test advances by hand.
 */
#include "quickpaste/commands/quick_paste_item_commands.h"

#include "model/clipboard_content_hashing.h"
#include "quickpaste/commands/paste_service_fixture.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

using namespace std::chrono_literals;

// The rig is a base class, so the clock, service and pasteboard exist before the members that use
// them and are destroyed after them.
class QuickPasteItemCommandsTest : public ::testing::Test, protected test::PasteServiceRig {
protected:
  QuickPasteItemCommandsTest() {
    stored.plainText = QStringLiteral("stored");
    stored.contentHash = QStringLiteral("hash-stored");
    PasteAutomationGate::Host gateHost;
    // The callbacks read the fixture's flags when called, not now, so a test can change `locked`
    // or `panelShown` later and the next call sees it.
    gateHost.lockArmed = [this] { return locked; };
    gateHost.showLockedToast = [this] { messages.showToast(QStringLiteral("locked"), true); };
    // There is no application to paste into, so the tests judge a paste by what was written to the
    // pasteboard.
    gateHost.pasteTarget = [] { return std::optional<RunningApplication>(); };
    gateHost.activate = [](const RunningApplication&) {};
    gateHost.showConfirmation = [](const QString&) {};
    gateHost.showToast = [](const QString&) {};
    gateHost.showFileNotFoundBanner = [] {};
    gateHost.restartApplication = [] {};
    gateHost.targetName = [](const auto&) { return QString(); };
    gate = std::make_unique<PasteAutomationGate>(service, windows, *defaults, gateHost);
    QuickPasteItemCommands::Host host;
    // A slow source while `slow` is set: reads wait in `reads` until `land` delivers them.
    host.readItem = [this](const QUuid& id, QuickPasteItemCommands::Host::ItemDone done) {
      // The item is copied when the read is asked for, so a delayed read delivers the value of
      // that moment. An id other than the stored one gives nullopt, which stands for a missing
      // item.
      const auto item = id == stored.id ? std::optional(stored) : std::nullopt;
      if (slow)
        reads.push_back([item, done] { done(item); });
      else
        done(item);
    };
    host.markUsage = [this](const QUuid& id) { usage << id; };
    host.hidePanel = [this](const QString& reason) { hides << reason; };
    host.localized = [](const QString& text) { return text; };
    host.suppressCapture = [this](const QString& hash) { suppressed << hash; };
    host.panelShown = [this] { return panelShown; };
    commands = std::make_unique<QuickPasteItemCommands>(*gate, clock, messages, host);
  }
  // Carries only the id, so the pasted content has to come from readItem.
  QuickPasteItemSnapshot card(const ClipboardItem& item) {
    QuickPasteItemSnapshot s;
    s.id = item.id;
    return s;
  }

  test::FakePasteAutomationWindows windows;
  QuickPasteTransientMessages messages{clock};
  std::unique_ptr<PasteAutomationGate> gate;
  std::unique_ptr<QuickPasteItemCommands> commands;
  ClipboardItem stored;
  // Takes the queue out before running it, so a read that queues another one cannot disturb the
  // loop; the new one waits for the next call.
  void land() {
    auto pending = std::move(reads);
    reads.clear();
    for (auto& read : pending)
      read();
  }

  bool locked = false;
  bool slow = false;
  bool panelShown = true;
  std::vector<std::function<void()>> reads;
  QList<QUuid> usage;
  QStringList hides;
  QStringList suppressed;
};

TEST_F(QuickPasteItemCommandsTest, OnePastePerPresentation) {
  EXPECT_TRUE(commands->pasteByDisplayedIndex(0, card(stored), PasteFormat::PlainText, true));
  // The first paste used up this presentation's turn, so the second is refused and the write count
  // stays at 1 until the reset.
  EXPECT_FALSE(commands->pasteByDisplayedIndex(0, card(stored), PasteFormat::PlainText, true));
  EXPECT_EQ(pasteboard.writes().size(), 1);
  commands->resetForPresentation();
  EXPECT_TRUE(commands->pasteByDisplayedIndex(0, card(stored), PasteFormat::PlainText, true));
  EXPECT_EQ(pasteboard.writes().size(), 2);
  // One hide and one use for each paste that went through; the refused request adds neither.
  EXPECT_EQ(hides, (QStringList{"unspecified", "unspecified"}));
  EXPECT_EQ(usage.size(), 2);
  // The card road records no suppression.
  EXPECT_TRUE(suppressed.isEmpty());
}

TEST_F(QuickPasteItemCommandsTest, FailuresReleaseTheGateOrKeepItUntouched) {
  ClipboardItem empty;
  empty.contentHash = QStringLiteral("e");
  // Row order matters: the last row overwrites `stored`, so a row that needs the original must
  // come before it.
  const struct {
    const char* name;
    std::function<void()> setup;
    QuickPasteItemSnapshot card;
    bool accepted; // the request itself; the failure shows when the item lands
    bool banner;
    QString toast;
  } rows[] = {
      {"missing item", [] {}, QuickPasteItemSnapshot{}, true, true, {}},
      {"locked", [this] { locked = true; }, card(stored), false, false, QStringLiteral("locked")},
      {"nothing to write", [this, empty] { stored = empty; }, card(empty), true, true, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The rows share one message object, so an earlier row's banner or toast would otherwise count
    // for this one.
    messages.bannerVisible.set(false);
    messages.toastMessage.set({});
    row.setup();
    EXPECT_EQ(commands->pasteByDisplayedIndex(0, row.card, PasteFormat::PlainText, true),
              row.accepted);
    // A failed paste must leave no consumed item behind, or it would use up the presentation
    // without having pasted anything.
    EXPECT_FALSE(commands->actionGate().consumedItemID.has_value());
    EXPECT_EQ(messages.bannerVisible(), row.banner);
    EXPECT_EQ(messages.toastMessage(), row.toast);
    locked = false;
  }
  EXPECT_TRUE(pasteboard.writes().isEmpty());
  EXPECT_TRUE(hides.isEmpty());
}

// The item is read off the GUI thread; what happened while it was read decides whether it is
// still pasted when it lands.
TEST_F(QuickPasteItemCommandsTest, ACardPasteLandsOnlyWhileItIsStillWanted) {
  ClipboardItem other;
  other.plainText = QStringLiteral("other");
  other.contentHash = QStringLiteral("hash-other");
  // Each row states what happens between the request and the landing. A direct paste writes at
  // once, even while reads are slow, because it brings its own content. So with "other item
  // pasted" the only write is "other", and the stored item is dropped when it lands.
  const struct {
    const char* name;
    std::function<void()> meanwhile;
    QStringList written; // texts on the pasteboard afterwards
    bool hidden;
  } rows[] = {
      {"nothing", [] {}, {"stored"}, true},
      {"panel hidden", [this] { panelShown = false; }, {}, false},
      {"panel shown anew", [this] { commands->resetForPresentation(); }, {}, false},
      {"other item pasted",
       [this, other] { commands->paste(other, PasteFormat::PlainText); },
       {"other"},
       false},
      {"derived text pasted",
       [this] { commands->pasteDerivedText(QStringLiteral("path"), {}, {}, false); },
       {"path"},
       false},
      {"second Return",
       [this] {
         // Refused because the first request is still waiting. That one stays valid, so "stored"
         // is written once, not twice and not never.
         EXPECT_FALSE(
             commands->pasteByDisplayedIndex(0, card(stored), PasteFormat::PlainText, true));
       },
       {"stored"},
       true},
      {"locked", [this] { locked = true; }, {}, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Writes pile up over the rows, so only those after this count belong to the current row.
    const qsizetype before = pasteboard.writes().size();
    hides.clear();
    // Frees the turn that the row before may have used; without it the request below could be
    // refused.
    commands->resetForPresentation();
    slow = true;
    ASSERT_TRUE(commands->pasteByDisplayedIndex(0, card(stored), PasteFormat::PlainText, true));
    // Accepting the request writes nothing yet; the write has to wait for the item.
    EXPECT_EQ(pasteboard.writes().size(), before);
    row.meanwhile();
    land();
    QStringList written;
    for (const auto& write : pasteboard.writes().mid(before))
      written << write.text.value_or(QString());
    EXPECT_EQ(written, row.written);
    EXPECT_EQ(!hides.isEmpty(), row.hidden);
    slow = false;
    panelShown = true;
    locked = false;
  }
  // Commands gone before the read lands: nothing happens.
  slow = true;
  commands->resetForPresentation();
  ASSERT_TRUE(commands->pasteByDisplayedIndex(0, card(stored), PasteFormat::PlainText, true));
  // The queue still holds the callback made for this object, so land() runs it after its owner is
  // gone.
  commands.reset();
  const qsizetype before = pasteboard.writes().size();
  land();
  EXPECT_EQ(pasteboard.writes().size(), before);
}

// A stored item pasted from the preview or the stack, and a derived text, are handed to
// capture to be skipped; an empty text is neither pasted nor suppressed.
TEST_F(QuickPasteItemCommandsTest, PastedContentIsHandedToCaptureToSkip) {
  commands->paste(stored, PasteFormat::PlainText);
  // The text is trimmed at both ends, while the space inside "/tmp/a b" stays.
  ASSERT_TRUE(commands->pasteDerivedText(QStringLiteral("  /tmp/a b  "), QStringLiteral("app"),
                                         std::nullopt, true));
  EXPECT_EQ(pasteboard.writes().last().text, QStringLiteral("/tmp/a b"));
  // The hash is taken from the trimmed text, since that is what capture would find on the
  // pasteboard. For a stored item its contentHash is passed on as it is.
  const QString derived = ClipboardContentHashing::stableTextHash(QStringLiteral("/tmp/a b"));
  EXPECT_EQ(suppressed, (QStringList{stored.contentHash, derived}));
  EXPECT_FALSE(commands->pasteDerivedText(QStringLiteral("  \n"), {}, {}, true));
  EXPECT_EQ(suppressed.size(), 2);
}

// Times from the start: "one" at 0 ms, "two" and the first banner at 1000, checks at 2300 and
// 3200, "again" at 3200, checks at 5200 and 5700. "Two" must last beyond 1300 ms but no longer
// than 2200, whatever is left of the time for "one".
TEST_F(QuickPasteItemCommandsTest, EachMessageKeepsItsOwnFullTime) {
  messages.showToast(QStringLiteral("one"), false);
  clock.advance(1000ms);
  messages.showToast(QStringLiteral("two"), true);
  messages.showBanner(QStringLiteral("gone"));
  clock.advance(1300ms);
  EXPECT_TRUE(messages.toastVisible());
  EXPECT_EQ(messages.toastMessage(), QStringLiteral("two"));
  clock.advance(900ms);
  EXPECT_FALSE(messages.toastVisible());
  // Shown 2200 ms after the first banner. The new one must still be up after 2000 ms of its own
  // and gone by 2500, so the earlier banner's time must not end it.
  messages.showBanner(QStringLiteral("again"));
  clock.advance(2000ms);
  EXPECT_TRUE(messages.bannerVisible());
  clock.advance(500ms);
  EXPECT_FALSE(messages.bannerVisible());
}

} // namespace
} // namespace olvu
