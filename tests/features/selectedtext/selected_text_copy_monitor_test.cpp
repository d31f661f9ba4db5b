#include "features/selectedtext/selected_text_copy_monitor.h"
#include "foundation/manual_clock.h"
#include "platform/fake/fake_global_pointer_monitor.h"
#include "platform/fake/fake_screens.h"
#include "platform/fake/fake_selected_text_source.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

using std::chrono::milliseconds;
using Placement = SelectedTextCopyPlacement;

RunningApplication app(const QString& id, qint64 pid) {
  RunningApplication a;
  a.identity.bundleId = id;
  a.processId = pid;
  return a;
}

// A selection just made: each reading is one the owner has taken anew.
SelectedTextReading reading(const QString& text, const RunningApplication& owner) {
  static quint32 taken = 1000;
  return SelectedTextReading{text, std::nullopt, owner, false, ++taken};
}

// A monitor over a fake source and pointer on a 1000 x 800 display (Olvu's y = 800 - Qt's y),
// with an editor in front.
class SelectedTextCopyMonitorTest : public ::testing::Test {
public:
  void SetUp() override {
    screens.setDisplays({DisplayInfo{1, "A", {0, 0, 1000, 800}, {0, 0, 1000, 800}, 1, true}});
    SelectedTextCopyMonitorEnvironment env;
    env.source = &source;
    env.pointer = &pointer;
    env.screens = &screens;
    env.clock = &clock;
    env.frontmostApplication = [this] { return frontmost; };
    env.ownBundleId = "olvu";
    env.blacklistedBundleIDs = [this] { return blacklist; };
    env.isOverOwnWindow = [this](const QPointF& p) { return ownWindow.contains(p); };
    monitor = std::make_unique<SelectedTextCopyMonitor>(std::move(env));
    monitor->onCandidateChanged = [this](const std::optional<SelectedTextCopyCandidate>& c) {
      heard.append(c);
    };
    monitor->start();
    source.answer(std::nullopt); // what was selected before the start
  }

  // Presses at `from`, releases at `to` (Qt space) and answers the read with `text`.
  void select(QPointF from, QPointF to, const std::optional<SelectedTextReading>& answer) {
    pointer.pressPrimary(from);
    pointer.releasePrimary(to);
    source.answer(answer);
  }

  ManualClock clock;
  FakeScreens screens;
  FakeSelectedTextSource source;
  FakeGlobalPointerMonitor pointer;
  RunningApplication editor = app("editor", 10);
  std::optional<RunningApplication> frontmost = editor;
  QSet<QString> blacklist;
  QRectF ownWindow;
  std::unique_ptr<SelectedTextCopyMonitor> monitor;
  QList<std::optional<SelectedTextCopyCandidate>> heard;
};

TEST_F(SelectedTextCopyMonitorTest, AnchorAndSideComeFromTheDragDirection) {
  struct Case {
    QPointF from, to;
    Placement placement;
  };
  for (const Case& c : {Case{{100, 300}, {400, 300}, Placement::rightOfPointer},
                        Case{{400, 300}, {100, 310}, Placement::leftOfPointer},
                        Case{{250, 300}, {250, 330}, Placement::rightOfPointer}}) {
    select(c.from, c.to, reading("word", editor));
    const auto candidate = monitor->latestCandidate();
    ASSERT_TRUE(candidate);
    EXPECT_EQ(candidate->presentationAnchor, QPointF(c.to.x(), 800 - c.to.y()));
    EXPECT_EQ(candidate->placement, c.placement);
    EXPECT_EQ(candidate->selectionFrame, QRectF(c.to.x(), 800 - c.to.y(), 0, 1));
    EXPECT_EQ(candidate->processID, 10);
    EXPECT_EQ(candidate->text, "word");
  }
  // A release with no press seen: right.
  pointer.releasePrimary({300, 300});
  source.answer(reading("other", editor));
  EXPECT_EQ(monitor->latestCandidate()->placement, Placement::rightOfPointer);
}

TEST_F(SelectedTextCopyMonitorTest, PressWithdrawsAndNothingIsOfferedUntilTheReadArrives) {
  select({100, 300}, {400, 300}, reading("word", editor));
  ASSERT_TRUE(monitor->latestCandidate());
  pointer.pressPrimary({10, 10});
  EXPECT_FALSE(monitor->latestCandidate());
  clock.advance(milliseconds(500)); // held: ticks offer nothing
  EXPECT_FALSE(monitor->latestCandidate());
  const int before = source.requests;
  pointer.releasePrimary({20, 10});
  EXPECT_EQ(source.requests, before + 1); // the selection is read at the release
  clock.advance(milliseconds(240));       // the read is still under way
  EXPECT_FALSE(monitor->latestCandidate());
  source.answer(reading("word", editor));
  EXPECT_EQ(monitor->latestCandidate()->presentationAnchor, QPointF(20, 790));
}

// The release anchors the button for 0.75 s (inclusive) until the selection is asked for; the
// time a read takes (a slow owner, a busy GUI thread) does not count. Later the same text from
// the same process keeps that anchor through the previous candidate, a new text gets none
// (there is no frame), and an owner change is read at once.
TEST_F(SelectedTextCopyMonitorTest, RecentReleaseWindowAndThePreviousAnchor) {
  // After the release, when the owner took the selection (0: the release's own read).
  for (const auto& [askedAfter, offered] :
       {std::pair{milliseconds(0), true}, std::pair{milliseconds(750), true},
        std::pair{milliseconds(760), false}}) {
    pointer.pressPrimary({100, 300});
    pointer.releasePrimary({400, 300});
    if (askedAfter.count() > 0) {
      source.answer(std::nullopt);
      clock.advance(askedAfter);
      source.changeOwner();
    }
    clock.advance(milliseconds(1000)); // the read takes a second
    source.answer(reading("fresh", editor));
    ASSERT_EQ(bool(monitor->latestCandidate()), offered) << askedAfter.count();
    if (offered) {
      EXPECT_EQ(monitor->latestCandidate()->presentationAnchor, QPointF(400, 500));
    }
  }
  select({100, 300}, {400, 300}, reading("kept", editor));
  clock.advance(milliseconds(2000));
  EXPECT_EQ(monitor->latestCandidate()->presentationAnchor, QPointF(400, 500));
  source.changeOwner();
  source.answer(reading("kept", editor));
  EXPECT_EQ(monitor->latestCandidate()->presentationAnchor, QPointF(400, 500));
  source.changeOwner();
  source.answer(reading("changed by keys", editor));
  EXPECT_FALSE(monitor->latestCandidate());
}

TEST_F(SelectedTextCopyMonitorTest, RefusedSelections) {
  struct Case {
    const char* name;
    std::function<void(SelectedTextCopyMonitorTest&)> arrange;
    std::optional<SelectedTextReading> answer;
  };
  const RunningApplication olvu = app("olvu", 99);
  SelectedTextReading secret = reading("", app("editor", 10));
  secret.markedSecret = true;
  const std::vector<Case> cases{
      {"nothing selected", {}, std::nullopt},
      {"empty text", {}, reading("", app("editor", 10))},
      {"secret offer", {}, secret},
      {"owner not named", {}, SelectedTextReading{"t", std::nullopt, std::nullopt, false}},
      {"owner is not in front", {}, reading("t", app("terminal", 20))},
      {"Olvu in front", [&](auto& t) { t.frontmost = olvu; }, reading("t", olvu)},
      {"no application in front", [](auto& t) { t.frontmost.reset(); },
       reading("t", app("editor", 10))},
      {"blacklisted owner", [](auto& t) { t.blacklist = {"editor"}; },
       reading("t", app("editor", 10))},
  };
  for (const Case& c : cases) {
    frontmost = editor;
    blacklist.clear();
    if (c.arrange) c.arrange(*this);
    select({100, 300}, {400, 300}, c.answer);
    EXPECT_FALSE(monitor->latestCandidate()) << c.name;
  }
  frontmost = editor;
  blacklist.clear();
  select({100, 300}, {400, 300}, reading("  ", editor)); // white space counts
  EXPECT_TRUE(monitor->latestCandidate());
}

TEST_F(SelectedTextCopyMonitorTest, ClicksOnOlvuWindowsAreNotSelections) {
  select({100, 300}, {400, 300}, reading("word", editor));
  ownWindow = QRectF(430, 280, 80, 40);
  const int requests = source.requests;
  pointer.pressPrimary({440, 300});
  pointer.releasePrimary({440, 300});
  EXPECT_TRUE(monitor->latestCandidate());
  EXPECT_EQ(source.requests, requests);
  // The button hides on the press that copies: its release falls on what lay below, and is
  // Olvu's all the same.
  pointer.pressPrimary({440, 300});
  ownWindow = QRectF();
  pointer.releasePrimary({440, 300});
  EXPECT_EQ(source.requests, requests);
  ownWindow = QRectF(430, 280, 80, 40);
  // A drag that began elsewhere and ends over Olvu still ends.
  pointer.pressPrimary({100, 300});
  pointer.releasePrimary({440, 300});
  source.answer(reading("word", editor));
  EXPECT_EQ(monitor->latestCandidate()->presentationAnchor, QPointF(440, 500));
}

// A terminal keeps its selection after a plain click clears the highlight: read again after
// that click it is offered no more, though the tick keeps looking; taken anew it is.
TEST_F(SelectedTextCopyMonitorTest, AWithdrawnSelectionComesBackOnlyWhenMadeAgain) {
  const SelectedTextReading kept = reading("word", editor);
  select({100, 300}, {400, 300}, kept);
  ASSERT_TRUE(monitor->latestCandidate());
  select({200, 350}, {200, 350}, kept);
  EXPECT_FALSE(monitor->latestCandidate());
  clock.advance(milliseconds(1000));
  EXPECT_FALSE(monitor->latestCandidate());
  EXPECT_FALSE(monitor->isPolling());
  // The same text selected again.
  const SelectedTextReading again = reading("word", editor);
  select({100, 300}, {400, 300}, again);
  EXPECT_TRUE(monitor->latestCandidate());
  // Another application's selection taken at the same moment is another selection.
  const RunningApplication other = app("terminal", 20);
  frontmost = other;
  select({200, 350}, {200, 350},
         SelectedTextReading{"word", std::nullopt, other, false, again.takenAt});
  EXPECT_TRUE(monitor->latestCandidate());
}

TEST_F(SelectedTextCopyMonitorTest, CopiedCandidateStaysSuppressedUntilTheSelectionChanges) {
  select({100, 300}, {400, 300}, reading("word", editor));
  const SelectedTextCopyCandidate copied = *monitor->latestCandidate();
  monitor->suppressedCandidate = copied;
  monitor->publish(std::nullopt);
  clock.advance(milliseconds(120));
  EXPECT_FALSE(monitor->latestCandidate());
  EXPECT_EQ(monitor->suppressedCandidate, copied);
  // Held down: still suppressed; a poll with nothing selected clears it.
  pointer.pressPrimary({100, 300});
  EXPECT_EQ(monitor->suppressedCandidate, copied);
  pointer.releasePrimary({400, 300});
  source.answer(std::nullopt);
  EXPECT_FALSE(monitor->suppressedCandidate);
  // A different anchor is a different candidate.
  monitor->suppressedCandidate = copied;
  select({100, 300}, {401, 300}, reading("word", editor));
  EXPECT_TRUE(monitor->latestCandidate());
  EXPECT_FALSE(monitor->suppressedCandidate);
}

TEST_F(SelectedTextCopyMonitorTest, StartStopAndLostTrust) {
  const int requests = source.requests;
  monitor->start(); // a second start adds no monitor or timer
  EXPECT_EQ(source.requests, requests);
  select({100, 300}, {400, 300}, reading("word", editor));
  EXPECT_EQ(clock.activeTimerCount(), 1);
  heard.clear();
  // Listeners hear changes only.
  clock.advance(milliseconds(360));
  EXPECT_TRUE(heard.isEmpty());
  source.trusted = false;
  clock.advance(milliseconds(120));
  EXPECT_FALSE(monitor->isRunning());
  EXPECT_FALSE(pointer.isPrimaryButtonReportingActive());
  EXPECT_FALSE(source.watching);
  ASSERT_EQ(heard.size(), 1);
  EXPECT_FALSE(heard.front());
  // Stopped: presses are not heard any more.
  pointer.releasePrimary({1, 1});
  EXPECT_EQ(heard.size(), 1);
}

// With nothing selected that could be offered and nothing shown the tick rests, so an idle
// desktop never wakes the program; every event that may change the outcome resumes it, and
// what it then finds is what a tick that never rested would have found.
TEST_F(SelectedTextCopyMonitorTest, TheTickRestsWhileNothingCanBeOffered) {
  EXPECT_TRUE(monitor->isRunning());
  EXPECT_FALSE(monitor->isPolling()); // nothing was selected at the start
  EXPECT_EQ(clock.activeTimerCount(), 0);

  pointer.pressPrimary({100, 300});
  EXPECT_TRUE(monitor->isPolling());
  pointer.releasePrimary({400, 300});
  source.answer(reading("", editor)); // an empty selection offers nothing
  EXPECT_FALSE(monitor->isPolling());
  EXPECT_FALSE(monitor->latestCandidate());

  // A selection kept by an application in the back: the tick runs, for the front may change.
  frontmost = app("browser", 20);
  source.changeOwner();
  EXPECT_TRUE(monitor->isPolling());
  source.answer(reading("word", editor));
  EXPECT_FALSE(monitor->latestCandidate());
  frontmost = editor;
  clock.advance(milliseconds(120));
  ASSERT_TRUE(monitor->latestCandidate());
  EXPECT_EQ(monitor->latestCandidate()->text, "word");

  // Secret or ownerless readings rest once the shown candidate is withdrawn.
  for (const SelectedTextReading& refused :
       {SelectedTextReading{"pw", std::nullopt, editor, true},
        SelectedTextReading{"orphan", std::nullopt, std::nullopt, false}}) {
    source.changeOwner();
    source.answer(refused);
    EXPECT_FALSE(monitor->latestCandidate());
    EXPECT_FALSE(monitor->isPolling());
  }
}

// A shown button's selection is read again when asked (the pointer came near it): unchanged it
// stays where it is, cleared while its owner keeps it the button goes.
TEST_F(SelectedTextCopyMonitorTest, ARecheckWithdrawsAButtonWhoseSelectionWasCleared) {
  const SelectedTextReading offered = reading("word", editor);
  select({100, 300}, {400, 300}, offered);
  const auto shown = monitor->latestCandidate();
  ASSERT_TRUE(shown);
  clock.advance(milliseconds(2000));
  int before = source.requests;
  monitor->recheckShownSelection();
  EXPECT_EQ(source.requests, before + 1);
  source.answer(offered);
  EXPECT_EQ(monitor->latestCandidate(), shown);
  SelectedTextReading cleared = offered;
  cleared.text.clear();
  monitor->recheckShownSelection();
  source.answer(cleared);
  EXPECT_FALSE(monitor->latestCandidate());
  before = source.requests;
  monitor->recheckShownSelection(); // nothing shown: nothing to read
  EXPECT_EQ(source.requests, before);
}

// A copy takes the offered text only when a fresh reading still holds the selection it was
// offered for: one cleared while its owner keeps it, gone, marked secret or made anew since
// is not copied. A newer check or a stop answers the older one with no.
TEST_F(SelectedTextCopyMonitorTest, ACopyTakesOnlyASelectionAFreshReadingStillHolds) {
  struct Case {
    const char* name;
    std::function<std::optional<SelectedTextReading>(const SelectedTextReading&)> fresh;
    bool stands;
  };
  const Case cases[] = {
      {"unchanged", [](const SelectedTextReading& r) { return std::optional(r); }, true},
      {"cleared, still owned",
       [](SelectedTextReading r) {
         r.text.clear();
         return std::optional(r);
       },
       false},
      {"owner gone",
       [](const SelectedTextReading&) { return std::optional<SelectedTextReading>(); }, false},
      {"marked secret since",
       [](SelectedTextReading r) {
         r.markedSecret = true;
         return std::optional(r);
       },
       false},
      {"made anew",
       [this](const SelectedTextReading& r) { return std::optional(reading(r.text, editor)); },
       false},
      {"other text",
       [](SelectedTextReading r) {
         r.text = "other";
         return std::optional(r);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SelectedTextReading offered = reading("word", editor);
    select({100, 300}, {400, 300}, offered);
    const auto candidate = monitor->latestCandidate();
    ASSERT_TRUE(candidate);
    std::optional<bool> answer;
    const int before = source.requests;
    monitor->confirmSelection(*candidate, [&](bool stands) { answer = stands; });
    EXPECT_EQ(source.requests, before + 1);
    EXPECT_FALSE(answer) << "answered before the fresh reading";
    source.answer(c.fresh(offered));
    EXPECT_EQ(answer, c.stands);
  }
  select({100, 300}, {400, 300}, reading("word", editor));
  std::optional<bool> older, newer;
  monitor->confirmSelection(*monitor->latestCandidate(), [&](bool s) { older = s; });
  monitor->confirmSelection(*monitor->latestCandidate(), [&](bool s) { newer = s; });
  EXPECT_EQ(older, false);
  monitor->stop();
  EXPECT_EQ(newer, false);
}

} // namespace
} // namespace olvu
