/*
 * Checks how the search controller turns changes of the panel's text and mode into requests to its
 * services. Tests write to the state or call the controller, move time by hand, and compare the
 * recorded lines as a whole, so an extra or misplaced request fails too. Two kinds of delay are
 * kept apart: timers run on the ManualClock, and work put off to the next event loop turn runs in
 * processEvents. Probes stand for what the controller asks of the interface, such as whether the
 * panel is shown or the field is composing.
 */
#include "quickpaste/searchbar/quick_paste_search_controller.h"

#include "foundation/manual_clock.h"
#include "quickpaste/data/quick_paste_panel_flow_state.h"
#include "quickpaste/searchbar/recording_search_services_fixture.h"

#include <QCoreApplication>
#include <QStringList>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using namespace std::chrono_literals;
using Mode = QuickPasteSearchMode;
using Event = QuickPasteSearchController::InputEvent;

// Gives each test a fresh controller wired to its own state, clock and recorder.
class SearchControllerTest : public testing::Test {
protected:
  // Replaces the whole text in one change, as the field would after a key; it does not append.
  void type(const QString& text) { state.searchText.set(text); }
  // Runs work queued for the next event loop turn without moving the manual clock.
  void turn() { QCoreApplication::processEvents(); }

  // The controller is built from the three members before it, so they must be declared first and
  // outlive it.
  ManualClock clock;
  QuickPastePanelFlowState state;
  RecordingSearchServices services;
  QuickPasteSearchController controller{clock, state, services};
};

TEST_F(SearchControllerTest, EachModeSearchesItsOwnWay) {
  struct Case {
    const char* name;
    Mode mode;
    int applicationResults;
    // Requests made while the three texts are entered, 200 ms apart, and those made in the second
    // after that.
    QStringList atOnce, afterASecond;
  };
  // Application mode asks on each key with a limit of 5. When the service reports 0 results for
  // "a", "rescan a" follows "apps a 5"; with 2 results it does not. The other two modes stay
  // silent until the pause ends and then use just the last text, "abc".
  const Case cases[] = {
      {"three clipboard keys, one reload", Mode::Clipboard, 0, {}, {"reload 'abc' reset"}},
      {"files: cards unfiltered, then the search",
       Mode::File,
       0,
       {},
       {"reload '' keep", "files abc"}},
      {"applications on every key",
       Mode::Application,
       2,
       {"reload '' keep", "apps a 5", "reload '' keep", "apps ab 5", "reload '' keep",
        "apps abc 5"},
       {}},
      {"no application found asks for a rescan",
       Mode::Application,
       0,
       {"reload '' keep", "apps a 5", "rescan a", "reload '' keep", "apps ab 5", "rescan ab",
        "reload '' keep", "apps abc 5", "rescan abc"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The controller is shared by all cases. Emptying the text and letting two seconds pass runs
    // out the timers of the previous case, and the recorder is cleared last so these setup
    // requests do not count.
    state.searchText.set(QString());
    state.quickPasteSearchMode.set(c.mode);
    controller.clearSearchText();
    clock.advance(2s);
    services.calls.clear();
    services.applicationResults = c.applicationResults;
    for (const char* q : {"a", "ab", "abc"}) {
      type(q);
      clock.advance(200ms);
    }
    EXPECT_EQ(services.calls, c.atOnce);
    services.calls.clear();
    clock.advance(1s);
    EXPECT_EQ(services.calls, c.afterASecond);
  }
}

TEST_F(SearchControllerTest, FileTypingShowsItsLoadingLineAtOnce) {
  state.quickPasteSearchMode.set(Mode::File);
  // More results than the five loading rows expected below, so the row count must not simply
  // follow the result count.
  services.fileResults = 8;
  type("notes");
  EXPECT_TRUE(controller.isDebouncePending());
  EXPECT_FALSE(controller.isFileSearchLoading()) << "the overlay stays hidden while typing";
  EXPECT_EQ(controller.fileLoadingRowCount(), 5);
  clock.advance(1s);
  EXPECT_FALSE(controller.isDebouncePending());
  // Once the pause is over, the loading state follows the service's own flag in both directions.
  services.fileSearching = true;
  EXPECT_TRUE(controller.isFileSearchLoading());
  services.fileSearching = false;
  EXPECT_FALSE(controller.isFileSearchLoading()) << "handed to the service";
}

TEST_F(SearchControllerTest, ThePickersChoiceSearchesAgainAtOnceAndResetsWithTheMode) {
  state.quickPasteSearchMode.set(Mode::File);
  type("notes");
  clock.advance(1s);
  // A file search takes two requests: the cards are reloaded without a filter, then the files are
  // searched.
  EXPECT_EQ(services.calls, (QStringList{"reload '' keep", "files notes"}));
  services.calls.clear();

  // Names is the pick already in force, so choosing it again must not repeat the search.
  controller.chooseFileSearchPick(InlineFileSearchPick::Names);
  EXPECT_TRUE(services.calls.isEmpty()) << "the chosen option writes nothing";
  controller.chooseFileSearchPick(InlineFileSearchPick::Contents);
  EXPECT_EQ(services.calls, (QStringList{"reload '' keep", "files notes contents"}));
  services.calls.clear();
  // Typed and picked before the pause ended: the pick searches the live text at once and the
  // waiting run is dropped.
  type("notes 2");
  controller.chooseFileSearchPick(InlineFileSearchPick::Names);
  EXPECT_EQ(services.calls, (QStringList{"reload '' keep", "files notes 2"}));
  clock.advance(2s);
  // Still the two lines from the pick. Had the waiting run for "notes 2" survived, it would have
  // added its own after the pause.
  EXPECT_EQ(services.calls.size(), 2);

  // With nothing typed the search is cancelled, not run.
  controller.clearSearchText();
  services.calls.clear();
  // Cancels are counted apart from the recorded lines, so the count is compared before and after.
  const int cancels = services.fileCancels;
  controller.chooseFileSearchPick(InlineFileSearchPick::Contents);
  EXPECT_TRUE(services.calls.isEmpty());
  EXPECT_GT(services.fileCancels, cancels);

  // Contents was picked just above; leaving file mode puts the pick back to Names.
  state.quickPasteSearchMode.set(Mode::Clipboard);
  EXPECT_EQ(controller.fileSearchPick(), InlineFileSearchPick::Names);
}

// New roots search the query whose file results show again; a query still in its pause is
// left to it, and with no file results shown nothing runs.
TEST(SearchControllerScopeTest, AScopeChangeSearchesTheShownQueryAgain) {
  using Change = QuickPasteSearchController::FileSearchScopeChange;
  // The query searched again is the committed "notes", even when "notes 2" already stands in the
  // field.
  const QStringList again = {"reload '' keep", "files notes"};
  struct Case {
    const char* name;
    Mode mode;
    const char* committed; // typed and left for the pause
    const char* live;      // then typed, the change coming before its pause ends
    // The two kinds of change differ in one case, a new query in its pause over shown results. A
    // folder change leaves the work to the waiting query, while an access change searches the
    // shown "notes" again at once.
    QStringList afterFolders, afterAccess;
  };
  const Case cases[] = {
      {"file results shown", Mode::File, "notes", "notes", again, again},
      {"a new query in its pause", Mode::File, "notes", "notes 2", {}, again},
      {"the field emptied", Mode::File, "notes", "", {}, {}},
      {"the first query in its pause", Mode::File, "", "notes", {}, {}},
      {"nothing typed", Mode::File, "", "", {}, {}},
      {"clipboard mode", Mode::Clipboard, "notes", "notes", {}, {}},
  };
  for (const Case& c : cases) {
    for (const Change change : {Change::Folders, Change::Access}) {
      SCOPED_TRACE(std::string(c.name) + (change == Change::Folders ? ", folders" : ", access"));
      // Built anew for each combination, so no timer or committed query carries over from the one
      // before.
      ManualClock clock;
      QuickPastePanelFlowState state;
      RecordingSearchServices services;
      QuickPasteSearchController controller{clock, state, services};
      state.quickPasteSearchMode.set(c.mode);
      state.searchText.set(QString::fromUtf8(c.committed));
      clock.advance(1s);
      state.searchText.set(QString::fromUtf8(c.live));
      services.calls.clear();
      const int cancels = services.fileCancels;
      controller.fileSearchScopeChanged(change);
      EXPECT_EQ(services.calls, change == Change::Folders ? c.afterFolders : c.afterAccess);
      // A change that starts no search must not stop one either.
      if (services.calls.isEmpty()) {
        EXPECT_EQ(services.fileCancels, cancels);
      }
      // A query in its pause still runs when the pause ends.
      services.calls.clear();
      clock.advance(1s);
      const bool waiting = QString::fromUtf8(c.live) != QString::fromUtf8(c.committed);
      // The first character test leaves out the emptied field, which has no file query to run. The
      // file line is at index 1, behind the card reload, and value() gives an empty string instead
      // of failing when the list is shorter.
      if (waiting && c.mode == Mode::File && *c.live) {
        EXPECT_EQ(services.calls.value(1), QStringLiteral("files ") + c.live);
      }
    }
  }
}

// The reset signal alone, with text and mode untouched, must cancel exactly once.
TEST_F(SearchControllerTest, AResetOfTheInlineResultsStopsTheFileSearch) {
  state.quickPasteSearchMode.set(Mode::File);
  type("notes");
  clock.advance(1s);
  const int cancels = services.fileCancels;
  Q_EMIT state.inlineSearchResetRequested();
  EXPECT_EQ(services.fileCancels, cancels + 1);
}

TEST_F(SearchControllerTest, HidingDropsTheQueryWaitingForThePause) {
  struct Case {
    const char* name;
    Mode mode;
    bool shown;
    // What is recorded once the text, mode and results have been reset and two seconds have
    // passed.
    QStringList afterTheReset;
  };
  const Case cases[] = {
      {"hidden while clipboard text waits", Mode::Clipboard, false, {}},
      {"hidden while a file query waits", Mode::File, false, {}},
      // A mode switch with the panel up still unfilters the cards after the pause.
      {"mode switch on screen", Mode::File, true, {"reload '' keep"}},
  };
  // The probe reads this variable by reference on each call, so it lives outside the loop and each
  // case can change the answer.
  bool shown = true;
  controller.setPanelShownProbe([&] { return shown; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shown = true;
    state.quickPasteSearchMode.set(c.mode);
    controller.setSearchFocused(true);
    controller.handleSearchInputMonitoringEvent(Event::KeyPress);
    type("abc");
    clock.advance(500ms);
    services.calls.clear();
    // What the panel does on a hide or a switch: text cleared, mode reset, results reset.
    shown = c.shown;
    // The probe already gives the new visibility when these changes arrive, which lets the
    // controller tell a hide from a mode switch on screen.
    state.searchText.set(QString());
    state.quickPasteSearchMode.set(Mode::Clipboard);
    Q_EMIT state.inlineSearchResetRequested();
    clock.advance(2s);
    EXPECT_EQ(services.calls, c.afterTheReset);
    EXPECT_EQ(controller.committedQuery(), QString());
    EXPECT_FALSE(controller.isDebouncePending());
    if (!c.shown) {
      EXPECT_FALSE(controller.isSearchKeyInputPending());
    }
    // Holds for the switch on screen as well: its reload has run by now and nothing may fire
    // later.
    EXPECT_EQ(clock.activeTimerCount(), 0);
  }
}

// Clearing gives two reloads with different flags: one at once that keeps, and one after the pause
// that resets.
TEST_F(SearchControllerTest, ClearingReloadsAtOnceAndAgainAfterTheDebounce) {
  type("abc");
  clock.advance(1s);
  services.calls.clear();
  controller.clearSearchText();
  EXPECT_EQ(services.calls, QStringList{"reload '' keep"});
  clock.advance(1s);
  EXPECT_EQ(services.calls, (QStringList{"reload '' keep", "reload '' reset"}));
  EXPECT_EQ(controller.committedQuery(), QString());
}

TEST_F(SearchControllerTest, KeyPressesHideTheLauncherForAMomentWhileTheFieldIsEmpty) {
  state.quickPasteSearchMode.set(Mode::Application);
  controller.handleSearchInputMonitoringEvent(Event::KeyPress);
  EXPECT_FALSE(controller.isSearchKeyInputPending()) << "the field has no focus";
  controller.setSearchFocused(true);
  services.stripShown = true;
  // An input method event counts as key input just like a key press. As the strip is up, it is
  // also told to hide.
  controller.handleSearchInputMonitoringEvent(Event::InputMethod);
  EXPECT_TRUE(controller.shouldSuppressRecentApplicationsStripLauncher());
  EXPECT_EQ(services.calls, QStringList{"hide strip"});
  // Tests both sides of the 90 ms limit: still pending at 89 ms, over at 90.
  clock.advance(89ms);
  EXPECT_TRUE(controller.isSearchKeyInputPending());
  clock.advance(1ms);
  EXPECT_FALSE(controller.shouldSuppressRecentApplicationsStripLauncher());

  controller.handleSearchInputMonitoringEvent(Event::KeyPress);
  controller.handleSearchInputMonitoringEvent(Event::MousePress);
  EXPECT_FALSE(controller.isSearchKeyInputPending()) << "a click ends it at once";
  // The click must stop the timer too, not just drop the flag.
  EXPECT_EQ(clock.activeTimerCount(), 0);
}

// The probe is not read while the event is being handled, so the state changes only after a turn
// of the event loop.
TEST_F(SearchControllerTest, CompositionIsReadOneTurnAfterTheEvent) {
  bool preedit = true;
  controller.setCompositionProbe([&] { return preedit; });
  controller.setSearchFocused(true);
  controller.handleSearchInputMonitoringEvent(Event::InputMethod);
  EXPECT_FALSE(controller.isSearchTextComposing());
  turn();
  EXPECT_TRUE(controller.isSearchTextComposing());
  EXPECT_TRUE(controller.shouldSuppressRecentApplicationsStripLauncher());
  // These 90 ms would end the key input for a plain key press; an open composition holds it.
  clock.advance(90ms);
  EXPECT_TRUE(controller.isSearchKeyInputPending()) << "still composing";
  preedit = false;
  // No further input event is sent: the committed text and one turn are enough to end the
  // composition.
  type(QString::fromUtf8("你好"));
  turn();
  EXPECT_FALSE(controller.isSearchTextComposing());
}

// A parked switch has to pass two checks: the strip must be gone when the commit is asked for, and
// the parked value must still be the same one when the queued turn comes.
TEST_F(SearchControllerTest, AParkedSwitchRunsOnceTheStripIsGoneUnlessReplaced) {
  using Pending = QuickPastePendingSearchModeSwitch;
  const Pending toFiles{Mode::File, QuickPasteSearchModeLayoutAnimation::Animated};
  const Pending toApps{Mode::Application, QuickPasteSearchModeLayoutAnimation::Suppressed};
  auto& parked = state.pendingQuickPasteSearchModeSwitchAfterRecentApplicationsStripDismissal;

  services.stripShown = true;
  parked.set(toFiles);
  controller.commitPendingSearchModeSwitchIfNeeded();
  turn();
  EXPECT_TRUE(services.calls.isEmpty()) << "the strip is still up";

  services.stripShown = false;
  controller.commitPendingSearchModeSwitchIfNeeded();
  // The commit was queued for the switch to files, so it must run neither that one nor its
  // replacement.
  parked.set(toApps); // replaced before the turn
  turn();
  EXPECT_TRUE(services.calls.isEmpty());

  // A new commit picks up the replacement. The 2 recorded below is the number of
  // Mode::Application, and the parked value is emptied once it has run.
  controller.commitPendingSearchModeSwitchIfNeeded();
  turn();
  EXPECT_EQ(services.calls, QStringList{"switch 2"});
  EXPECT_EQ(parked(), std::nullopt);
}

TEST_F(SearchControllerTest, ApplicationSearchesKeepTheShownBodyHeight) {
  // Read again for each new text, so changing it between the calls changes the height that is
  // kept.
  std::optional<double> shown = 152;
  controller.setOverlayBodyHeightProbe([&] { return shown; });
  state.quickPasteSearchMode.set(Mode::Application);
  type("te");
  EXPECT_EQ(controller.preservedApplicationLoadingBodyHeight(), 152);
  // A height of 0 is raised to 24, whereas having no height at all, tested next, stays without a
  // value.
  shown = 0;
  type("ter");
  EXPECT_EQ(controller.preservedApplicationLoadingBodyHeight(), 24);
  shown.reset();
  type("term");
  EXPECT_EQ(controller.preservedApplicationLoadingBodyHeight(), std::nullopt);
}

} // namespace
} // namespace olvu
