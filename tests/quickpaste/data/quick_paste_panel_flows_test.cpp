/*
 * Tests the flows behind the quick paste panel through their public calls: showing, hiding and
 * toggling, dismiss requests, the card lists, search modes, the tool strip and the fullscreen
 * browser. A test sets answers on a rig, calls a flow, and then reads the shared state and the
 * recorded calls. Two kinds of waiting are kept apart: deferred steps run in nextTurns(), timed
 * ones when the clock is advanced. A check made before either one proves that the step was really
 * put off, so the order of these lines is part of the test.
 */
#include "quick_paste_panel_flows_fixture.h"
#include "quickpaste/data/quick_paste_fullscreen_browser_flow.h"
#include "quickpaste/data/quick_paste_loaded_items.h"
#include "quickpaste/data/quick_paste_search_mode_switch.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace olvu::test {
namespace {

using Rig = QuickPastePanelFlowsRig;

// The window id is ten times the process id: process 7 owns window 70, the number that the focus
// tests look for among the activated windows.
RunningApplication editor(qint64 pid,
                          const QString& bundleId = QStringLiteral("org.gnome.TextEditor")) {
  RunningApplication application;
  application.identity.bundleId = bundleId;
  application.processId = pid;
  application.windowId = quint32(pid * 10);
  return application;
}

// Counted from the first press: the one at 150 ms is ignored, the one at 250 ms hides, the one at
// 550 ms comes 0.30 s after the hide and is ignored, and the one at 600 ms, exactly 0.35 s after
// it, shows the panel again. An ignored press does not restart the wait, as the hide at 250 ms
// comes only 100 ms after one.
TEST(QuickPastePanelPresentation, TogglePressesCloseTogetherNeverBounce) {
  Rig rig;
  rig.flows->toggleQuickPastePanel();
  rig.clock.advance(150ms);
  rig.flows->toggleQuickPastePanel(); // the second press of one gesture
  EXPECT_TRUE(rig.flows->isPanelUp());
  rig.clock.advance(100ms);
  rig.flows->toggleQuickPastePanel();
  EXPECT_FALSE(rig.flows->isPanelUp());
  rig.clock.advance(300ms);
  rig.flows->toggleQuickPastePanel(); // within 0.35 s of the hide
  EXPECT_FALSE(rig.flows->isPanelUp());
  rig.clock.advance(50ms);
  rig.flows->toggleQuickPastePanel();
  EXPECT_TRUE(rig.flows->isPanelUp());
}

// Key presses bring their display server times: a busy program that gets to them close
// together still judges them by when they were pressed.
TEST(QuickPastePanelPresentation, TogglePressesAreJudgedByWhenTheKeyWentDown) {
  Rig rig;
  rig.flows->toggleQuickPastePanel(10000);
  // By the clock the next press comes 50 ms after the first and would be ignored as its twin; by
  // the times of the keys it is 600 ms later and hides the panel.
  rig.clock.advance(50ms);
  rig.flows->toggleQuickPastePanel(10600); // pressed 0.6 s after the press that showed it
  EXPECT_FALSE(rig.flows->isPanelUp());
  rig.clock.advance(50ms);
  rig.flows->toggleQuickPastePanel(11100); // 0.5 s after the hiding press
  EXPECT_TRUE(rig.flows->isPanelUp());
  // Now the clock is the one to mislead: it says a full second, while 11250 is only 150 ms after
  // 11100, so the press must not hide the panel.
  rig.clock.advance(1s);
  rig.flows->toggleQuickPastePanel(11250); // the showing press's twin, got to late
  EXPECT_TRUE(rig.flows->isPanelUp());
}

// A panel that counts as up but lies outside the displays is shown again and given the focus.
// Hiding it would look to the user as if the key had done nothing.
TEST(QuickPastePanelPresentation, ToggleShowsAgainAPanelOffEveryDisplay) {
  Rig rig;
  rig.flows->toggleQuickPastePanel();
  rig.clock.advance(1s);
  // The only display ends at x 2560 and y 1440, so no part of this frame can be seen.
  rig.panel.frameRect = QRectF(5000, 5000, 1320, 211);
  rig.panel.calls.clear();
  int focusRequests = 0;
  // Connected after the first show, so the one request counted belongs to the second toggle.
  QObject::connect(&rig.flow, &QuickPastePanelFlowState::focusRequested, [&] { ++focusRequests; });
  rig.flows->toggleQuickPastePanel();
  EXPECT_TRUE(rig.flows->isPanelUp());
  EXPECT_EQ(rig.panel.calls, QStringList{QStringLiteral("show(2382.4x211.667)")});
  EXPECT_EQ(focusRequests, 1);
}

// The panel key summoned over the open browser brings the panel up in the browser's place:
// over the browser the panel would take the keyboard and answer only the browser's keys. A
// press while the panel is up with the browser over it closes both.
TEST(QuickPastePanelPresentation, TheSummonOverTheBrowserClosesTheBrowser) {
  for (const bool panelUpFirst : {false, true}) {
    SCOPED_TRACE(panelUpFirst ? "the browser opened over the panel" : "the browser alone");
    Rig rig;
    if (panelUpFirst) {
      rig.flows->toggleQuickPastePanel();
      // Moves past the time in which a second press is taken for a twin; otherwise the later
      // toggle would be ignored.
      rig.clock.advance(1s);
    }
    rig.flows->fullscreenBrowser().showQuickPasteFullscreenBrowser();
    ASSERT_TRUE(rig.state.fullscreenBrowserVisible());
    // Drops the entry of the browser's opening, so that the comparison below sees the closing call
    // alone.
    rig.browser.calls.clear();
    rig.flows->toggleQuickPastePanel();
    EXPECT_FALSE(rig.state.fullscreenBrowserVisible());
    EXPECT_EQ(rig.flows->isPanelUp(), !panelUpFirst);
    // The browser fades when the panel comes up in its place, but goes at once when the panel
    // under it closes too.
    EXPECT_EQ(rig.browser.calls, QStringList{panelUpFirst ? "hide(at once)" : "hide(animated)"});
  }
}

// Frames of 1000 and 1046.8 both give 960, so the panel stops shrinking there, and without a
// display it is 1320 wide. The 2382.4 for a frame of 2560 is the width that the rig's display
// leads to in show(2382.4x211.667).
TEST(QuickPastePanelPresentation, PanelWidthFollowsTheVisibleFrame) {
  struct Case {
    std::optional<double> visibleWidth;
    double width;
  } cases[] = {{std::nullopt, 1320}, {1000, 960}, {1046.8, 960}, {2560, 2382.4}};
  for (const Case& c : cases) {
    std::optional<DisplayInfo> display;
    if (c.visibleWidth) {
      display = wideDisplay();
      display->visibleFrame.setWidth(*c.visibleWidth);
    }
    EXPECT_NEAR(quickPastePanelWidth(display), c.width, 1e-9) << c.visibleWidth.value_or(-1);
  }
}

// The setting is a percentage: 40 becomes 0.4, while 250 and -5 are cut to 1 and 0.
TEST(QuickPastePanelPresentation, ShowupSoundVolumeIsAClampedFraction) {
  const std::pair<qint64, float> cases[] = {
      {40, 0.4f}, {0, 0.0f}, {100, 1.0f}, {250, 1.0f}, {-5, 0.0f}};
  for (const auto& [setting, volume] : cases)
    EXPECT_FLOAT_EQ(quickPasteShowupSoundVolume(setting), volume) << setting;
}

// With 31 cards read ahead, the panel shows 30 and knows from the one left over that there are
// more; with 12 it shows them all and reports no more. The fetch counter is cleared between the
// prefetch and the show, so it counts only reads made by the show.
TEST(QuickPastePanelPresentation, FirstPageComesFromThePrefetchWithoutAStoreRead) {
  struct Case {
    int history;
    qsizetype shown;
    bool hasMore;
  } cases[] = {{31, 30, true}, {12, 12, false}};
  for (const Case& c : cases) {
    Rig rig(c.history);
    rig.flows->loadedItems().prefetchQuickPasteItemsInBackground();
    // The prefetch is queued, so its result is there only after a turn.
    Rig::nextTurns();
    ASSERT_EQ(rig.flows->loadedItems().prefetchedQuickPasteItems().size(), c.history);
    rig.fetches = 0;
    rig.flows->showQuickPastePanel();
    EXPECT_EQ(rig.fetches, 0);
    EXPECT_EQ(rig.state.displayedItems().size(), c.shown);
    EXPECT_EQ(rig.state.quickPasteFetchOffset(), c.shown);
    EXPECT_EQ(rig.state.quickPasteHasMore(), c.hasMore);
    // Showing the panel does not use the prefetch up; it keeps its full size.
    EXPECT_EQ(rig.flows->loadedItems().prefetchedQuickPasteItems().size(), c.history);
  }
}

// Where the store can be read off the GUI thread, the prefetch reads there: no read on the
// GUI thread, and its batch kept when it comes back (a newer prefetch's replaces an older one).
TEST(QuickPastePanelPresentation, ThePrefetchReadsOffTheGuiThreadWhereItCan) {
  Rig rig(31);
  // Finished reads wait here until the test runs them, which lets it choose when each one comes
  // back.
  QList<std::function<void()>> deliveries;
  rig.context->snapshots.batchInBackground =
      [&](qint64 offset, qint64 limit, QObject*,
          std::function<void(const QList<QuickPasteItemSnapshot>&)> done) {
        // The first read is told apart by its length.
        const QList<QuickPasteItemSnapshot> batch =
            rig.history.mid(offset, deliveries.isEmpty() ? 5 : limit);
        // The batch was cut when the read was asked for and is copied into the delivery, so a late
        // delivery hands over what the store held at that earlier time.
        deliveries << [done, batch] { done(batch); };
      };
  rig.fetches = 0;
  rig.flows->loadedItems().prefetchQuickPasteItemsInBackground();
  Rig::nextTurns();
  rig.flows->loadedItems().prefetchQuickPasteItemsInBackground(); // the store changed again
  Rig::nextTurns();
  EXPECT_EQ(rig.fetches, 0);
  ASSERT_EQ(deliveries.size(), 2);
  EXPECT_TRUE(rig.flows->loadedItems().isPrefetching());
  deliveries[0](); // the stale read
  // Only the first read carries five cards, so any other size shows that it was dropped.
  EXPECT_NE(rig.flows->loadedItems().prefetchedQuickPasteItems().size(), 5);
  deliveries[1]();
  Rig::nextTurns();
  EXPECT_EQ(rig.flows->loadedItems().prefetchedQuickPasteItems().size(), 31);
  EXPECT_FALSE(rig.flows->loadedItems().isPrefetching());
}

// A copy stored while the read-ahead is in flight: that read predates it and is not kept; the
// read is asked again behind the change, and its answer is the one kept.
TEST(QuickPastePanelPresentation, AStoreChangeDuringTheReadAheadAsksItAgain) {
  Rig rig(31);
  QList<std::function<void()>> deliveries;
  rig.context->snapshots.batchInBackground =
      [&](qint64 offset, qint64 limit, QObject*,
          std::function<void(const QList<QuickPasteItemSnapshot>&)> done) {
        const QList<QuickPasteItemSnapshot> batch =
            rig.history.mid(offset, deliveries.isEmpty() ? 5 : limit);
        deliveries << [done, batch] { done(batch); };
      };
  rig.flows->loadedItems().prefetchQuickPasteItemsInBackground();
  Rig::nextTurns();
  ASSERT_EQ(deliveries.size(), 1);
  rig.flows->loadedItems().scheduleVisibleQuickPasteCollectionsRefresh(true, 0ms);
  Rig::nextTurns();
  ASSERT_EQ(deliveries.size(), 2);
  deliveries[0]();
  // The overtaken read must leave nothing behind. If its five cards were kept, a show at this
  // moment would present a list that lacks the new copy.
  EXPECT_FALSE(rig.flows->loadedItems().hasPrefetchedQuickPasteItems());
  deliveries[1]();
  Rig::nextTurns();
  EXPECT_EQ(rig.flows->loadedItems().prefetchedQuickPasteItems().size(), 31);
}

// The appearance page's preview: a fresh first page unless the panel is up already, whose
// search and selection it keeps; either way the asking click cannot dismiss it for 0.5 s.
TEST(QuickPastePanelPresentation, SettingsPreviewStartsFreshOnlyWhenThePanelIsDown) {
  for (const bool up : {false, true}) {
    SCOPED_TRACE(up ? "up" : "down");
    Rig rig(31);
    if (up) rig.flows->showQuickPastePanel();
    // Marks of a search in progress, set after the panel is up so that showing it does not clear
    // them. Whether they survive tells the two cases apart.
    rig.flow.searchText.set(QStringLiteral("abc"));
    rig.state.selectedIndex.set(4);
    rig.fetches = 0;
    rig.flows->showQuickPastePanelForSettingsPreview();
    EXPECT_TRUE(rig.flows->isPanelUp());
    EXPECT_EQ(rig.flow.searchText().isEmpty(), !up);
    EXPECT_EQ(rig.state.selectedIndex(), up ? 4 : 0);
    // A panel that is down needs one read, as nothing was prefetched; one that is up keeps its
    // cards and reads nothing.
    EXPECT_EQ(rig.fetches, up ? 0 : 1);
    EXPECT_EQ(rig.state.displayedItems().size(), 30);
    EXPECT_TRUE(rig.state.quickPasteHasMore());
    // The clock stands still during the call, so now() is still the time of the request and the
    // end can be compared exactly.
    EXPECT_EQ(rig.panel.dismissSuppressedUntil, rig.clock.now().addMSecs(500));
  }
}

// Leftover text, selection and mode are planted first, so the checks show the presentation
// replacing them. The mode comes from the front of the stored order, here File, and not from a
// fixed default.
TEST(QuickPastePanelPresentation, EachPresentationStartsClean) {
  Rig rig;
  rig.shortcutUsesSpace = true;
  rig.searchOrder = {QuickPasteSearchMode::File, QuickPasteSearchMode::Clipboard,
                     QuickPasteSearchMode::Application};
  rig.flow.searchText.set(QStringLiteral("abc"));
  rig.state.selectedIndex.set(4);
  rig.flows->showQuickPastePanel();
  EXPECT_EQ(rig.fetches, 1);
  EXPECT_EQ(rig.state.displayedItems().size(), 30);
  EXPECT_TRUE(rig.state.quickPasteHasMore());
  EXPECT_TRUE(rig.flow.searchText().isEmpty());
  EXPECT_EQ(rig.flow.quickPasteSearchMode(), QuickPasteSearchMode::File);
  EXPECT_EQ(rig.state.selectedIndex(), 0);
  // The shortcut contains the space key, which may still be down when the panel appears. Until it
  // is released it must not also toggle the preview.
  EXPECT_TRUE(rig.flow.suppressSpacePreviewToggleUntilKeyUp());
  EXPECT_EQ(rig.panel.windowLevel, QuickPasteWindowLevel::Above);
  // The guard of a normal show is 200 ms, shorter than the 500 ms of the settings preview.
  EXPECT_EQ(rig.panel.dismissSuppressedUntil, rig.clock.now().addMSecs(200));
  EXPECT_TRUE(rig.flow.suppressQuickPasteSearchModeLayoutAnimation());
  // 179 ms and then 1 ms more pin the end of the suppression at 180 ms.
  rig.clock.advance(179ms);
  EXPECT_TRUE(rig.flow.suppressQuickPasteSearchModeLayoutAnimation());
  rig.clock.advance(1ms);
  EXPECT_FALSE(rig.flow.suppressQuickPasteSearchModeLayoutAnimation());
  // The after-show work waits a turn: the pet, the sound, the card preloads.
  EXPECT_TRUE(rig.siblings.calls.isEmpty());
  Rig::nextTurns();
  EXPECT_EQ(rig.siblings.calls, (QStringList{"attachPet", "sound"}));
  // value(0) gives an empty list if nothing was preloaded, so the check fails cleanly where at(0)
  // would read past the end.
  EXPECT_EQ(rig.preloads.value(0).size(), 30);
}

// Window 70 gets the focus back when the reason allows it, no permission window is open, the
// program in front is not Olvu itself, its window is still shown and no window of Olvu's has
// claimed the keyboard. Each case that expects no focus breaks exactly one of these conditions, so
// a failure points to the rule concerned.
TEST(QuickPastePanelHide, FocusGoesBackOnlyWhereTheReasonAndStateAllow) {
  struct Case {
    const char* reason;
    bool permissionWindow;
    QString frontBundle;
    bool restored;
    bool minimised = false;
    // Another window of Olvu's took the panel's place and the keyboard.
    bool keptByOwnWindow = false;
  } cases[] = {
      {"unspecified", false, "org.gnome.TextEditor", true},
      {"outside-click-global", false, "org.gnome.TextEditor", true},
      {"toolbar-calculator", false, "org.gnome.TextEditor", false},
      {"open-settings", false, "org.gnome.TextEditor", false},
      {"application-reset", false, "org.gnome.TextEditor", false},
      {"screenshot-ocr-result", false, "org.gnome.TextEditor", false},
      {"unspecified", true, "org.gnome.TextEditor", false},
      {"unspecified", false, "com.brinmoor.olvu", false},
      // Minimised while the panel was up: it stays so, the window manager picks the focus.
      {"unspecified", false, "org.gnome.TextEditor", false, true},
      {"unspecified", false, "org.gnome.TextEditor", false, false, true},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.workspace.setRunningApplications({editor(7, c.frontBundle)});
    rig.workspace.setWindowShown(70, !c.minimised);
    rig.lastExternalPid = 7;
    rig.siblings.permissionWindowOpen = c.permissionWindow;
    rig.flows->showQuickPastePanel();
    rig.flows->hideQuickPastePanel(QString::fromLatin1(c.reason));
    // Has to come after the hide and before the next turn, while the step that returns the focus
    // is still waiting.
    if (c.keptByOwnWindow) rig.flows->keepFocusAfterPendingHide();
    EXPECT_FALSE(rig.workspace.activatedWindows().contains(70)) << c.reason; // a turn later
    Rig::nextTurns();
    EXPECT_EQ(rig.workspace.activatedWindows().contains(70), c.restored) << c.reason;
    // The pet is detached whether or not the focus goes back.
    EXPECT_TRUE(rig.siblings.calls.contains("detachPet")) << c.reason;
  }
}

// The focus stays with the window that took the panel's place for that hide only: the next
// hide gives it back again, also one asked for while the panel is down.
TEST(QuickPastePanelHide, FocusKeptForOneHideOnly) {
  Rig rig;
  rig.workspace.setRunningApplications({editor(7)});
  rig.lastExternalPid = 7;
  // The panel is never shown in this test, so both hides are asked for while it is down, and each
  // still runs its deferred step.
  rig.flows->hideQuickPastePanel(QStringLiteral("unspecified"));
  rig.flows->keepFocusAfterPendingHide();
  Rig::nextTurns();
  EXPECT_FALSE(rig.workspace.activatedWindows().contains(70));
  rig.flows->hideQuickPastePanel(QStringLiteral("unspecified"));
  Rig::nextTurns();
  EXPECT_TRUE(rig.workspace.activatedWindows().contains(70));
}

// For settings the panel goes in a single call. For an unspecified reason the key and mouse
// monitors are removed first, and then the mounted window is hidden. Either way isPanelUp() is
// false as soon as the call returns, without waiting for the window to fade.
TEST(QuickPastePanelHide, OpenSettingsOrdersOutAtOnceOthersFade) {
  for (const QString& reason : {QStringLiteral("open-settings"), QStringLiteral("unspecified")}) {
    Rig rig;
    rig.flows->showQuickPastePanel();
    rig.panel.calls.clear();
    rig.flows->hideQuickPastePanel(reason);
    const QStringList expected = reason == "open-settings"
                                     ? QStringList{"hideAndOrderOutImmediately"}
                                     : QStringList{"removeKeyMonitor", "removeMouseMonitors",
                                                   "hideMountedWindow(quick-paste)"};
    EXPECT_EQ(rig.panel.calls, expected);
    EXPECT_FALSE(rig.flows->isPanelUp());
  }
}

// A hide leaves the pet and the focus for the next turn, and a show before that turn must cancel
// this step. Otherwise the pet would leave, and the editor would take the keyboard from a panel
// that is up again.
TEST(QuickPastePanelHide, APresentationInTheSameTurnDropsTheDeferredStep) {
  Rig rig;
  rig.workspace.setRunningApplications({editor(7)});
  rig.lastExternalPid = 7;
  rig.flows->showQuickPastePanel();
  rig.flows->hideQuickPastePanel(QStringLiteral("unspecified"));
  // Moves the clock past the 0.35 s guard after a hide, but runs no event turn, so the deferred
  // step is still waiting when the panel is shown.
  rig.clock.advance(400ms);
  rig.flows->showQuickPastePanel();
  Rig::nextTurns();
  EXPECT_FALSE(rig.siblings.calls.contains("detachPet"));
  EXPECT_FALSE(rig.workspace.activatedWindows().contains(70));
  EXPECT_TRUE(rig.flows->isPanelUp());
}

// No turn is run between the hide and the checks: the text, the mode, the quit prompt, the unlock
// error, the category editor and the image preview are all reset before the call returns. A next
// show therefore cannot meet them half cleared.
TEST(QuickPastePanelHide, ResetsTheTransientStateToTheDefaultMode) {
  Rig rig;
  rig.flows->showQuickPastePanel();
  rig.flow.searchText.set("abc");
  rig.flow.quickPasteSearchMode.set(QuickPasteSearchMode::Application);
  rig.flow.quickPasteShowsQuitConfirmation.set(true);
  rig.flow.quickPasteUnlockErrorMessage.set(QStringLiteral("wrong"));
  rig.flow.isQuickPasteCustomCategoryEditorVisible.set(true);
  rig.preview.previewed = QUuid::createUuid();
  rig.preview.visible = true;
  rig.flows->hideQuickPastePanel(QStringLiteral("unspecified"));
  EXPECT_TRUE(rig.flow.searchText().isEmpty());
  EXPECT_EQ(rig.flow.quickPasteSearchMode(), QuickPasteSearchMode::Clipboard);
  EXPECT_FALSE(rig.flow.quickPasteShowsQuitConfirmation());
  EXPECT_FALSE(rig.flow.quickPasteUnlockErrorMessage());
  EXPECT_FALSE(rig.flow.isQuickPasteCustomCategoryEditorVisible());
  EXPECT_FALSE(rig.preview.isVisible());
}

// Pinning keeps the panel up for an outside click, but not when the lock is armed, and it does not
// stop traffic-light-close. While the browser is open that request is refused as well, even for a
// panel that is not pinned.
TEST(QuickPastePanelDismiss, OutsideClicksPassThePinnedAndBrowserRules) {
  struct Case {
    bool pinned, lockArmed, browserOpen;
    const char* reason;
    bool hides;
  } cases[] = {
      {false, false, false, "outside-click-global", true},
      {true, false, false, "outside-click-local", false},
      {true, true, false, "outside-click-local", true},
      {true, false, false, "traffic-light-close", true},
      {false, false, true, "traffic-light-close", false},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.flows->showQuickPastePanel();
    rig.flow.isQuickPastePinnedDisplay.set(c.pinned);
    rig.lockArmed = c.lockArmed;
    // The rule goes by this flag, so the browser itself need not be opened.
    rig.state.fullscreenBrowserVisible.set(c.browserOpen);
    rig.panel.requestDismiss(QString::fromLatin1(c.reason));
    EXPECT_EQ(!rig.flows->isPanelUp(), c.hides) << c.reason;
  }
}

TEST(QuickPastePanelFrame, ThePetFollowsOnlyAPanelThatIsUp) {
  Rig rig;
  // Passes each move of the fake panel back to the flows as a change of frame, without naming a
  // display.
  rig.panel.frameChanged = [&](const std::optional<DisplayInfo>&, const QRectF& frame) {
    rig.flows->handleQuickPastePanelFrameDidChange(std::nullopt, frame);
  };
  rig.flows->showQuickPastePanel();
  rig.panelHeight = 1091.0 / 3.0;
  rig.panel.moveTo(QRectF(100, 10, 1320, 363.667));
  EXPECT_EQ(rig.siblings.petScreens.last(), "DP-1"); // the panel's own display
  EXPECT_EQ(rig.siblings.petAnchorHeight, 1091.0 / 3.0);
  // After the hide, a move still brings the anchor height from 1091/3 back to 635/3, but asks for
  // no new pet position; the count taken here must not grow.
  const qsizetype refreshes = rig.siblings.petScreens.size();
  rig.flows->hideQuickPastePanel(QStringLiteral("unspecified"));
  rig.panelHeight = 635.0 / 3.0;
  rig.panel.moveTo(QRectF(100, 20, 1320, 211.667));
  EXPECT_EQ(rig.siblings.petScreens.size(), refreshes);
  EXPECT_EQ(rig.siblings.petAnchorHeight, 635.0 / 3.0);
}

// A sibling the app has not installed is none: the flows go on without it and ask only the
// ones there are.
TEST(QuickPastePanelSiblings, FlowsRunWithOnlyTheSiblingsInstalled) {
  Rig rig;
  // Empties the set after the flows were built. The context refers to this same object, so the
  // next lookup already finds no sibling.
  rig.installed = QuickPastePanelSiblings();
  EXPECT_EQ(rig.context->sibling<QuickPastePetPerch>(), nullptr);
  rig.installed.install<QuickPastePetPerch>(rig.siblings);
  EXPECT_EQ(rig.context->sibling<QuickPastePetPerch>(), &rig.siblings);
  rig.panel.frameChanged = [&](const std::optional<DisplayInfo>&, const QRectF& frame) {
    rig.flows->handleQuickPastePanelFrameDidChange(std::nullopt, frame);
  };
  rig.flows->showQuickPastePanel();
  Rig::nextTurns();
  rig.panel.moveTo(QRectF(100, 10, 1320, 211.667));
  rig.flows->hideQuickPastePanel(QStringLiteral("unspecified"));
  Rig::nextTurns();
  // Long enough for the release of the cards, which is due two seconds after the hide.
  rig.clock.advance(2s);
  EXPECT_TRUE(rig.state.displayedItems().isEmpty()); // released: no window keeps the cards
  // There is no "sound" here although the same object could log it, because the object is
  // installed only as the pet's perch.
  EXPECT_EQ(rig.siblings.calls, (QStringList{"attachPet", "hidePet", "detachPet"}));
  EXPECT_FALSE(rig.siblings.petScreens.isEmpty());
  // The tools and the quit have no sibling to ask: each tool's hide still lets the pet go.
  rig.siblings.calls.clear();
  for (QuickPasteToolbarAction action :
       {QuickPasteToolbarAction::Stack, QuickPasteToolbarAction::Screenshot,
        QuickPasteToolbarAction::Calculator}) {
    rig.flows->performQuickPasteToolbarAction(action);
    Rig::nextTurns();
  }
  rig.flows->confirmQuickPasteQuit();
  // Three tools with one hide and one detach each make six entries. A seventh would mean that a
  // tool or the quit had reached a sibling that is not installed.
  EXPECT_EQ(rig.siblings.calls.count("hidePet"), 3);
  EXPECT_EQ(rig.siblings.calls.count("detachPet"), 3);
  EXPECT_EQ(rig.siblings.calls.size(), 6);
}

// The turns take no clock time, so the two seconds count from the hide: 30 cards are still there
// at 1999 ms and gone at 2000 ms. The prefetch then holds 31, one more than a page, so the next
// show can fill its page without a read and still know that more follow.
TEST(QuickPasteLoadedItems, ReleaseTwoSecondsAfterTheHideKeepsTheFirstPage) {
  Rig rig;
  rig.flows->showQuickPastePanel();
  rig.flows->hideQuickPastePanel(QStringLiteral("unspecified"));
  Rig::nextTurns();
  rig.clock.advance(1999ms);
  EXPECT_EQ(rig.state.displayedItems().size(), 30);
  rig.clock.advance(1ms);
  EXPECT_TRUE(rig.state.displayedItems().isEmpty());
  EXPECT_EQ(rig.flows->loadedItems().prefetchedQuickPasteItems().size(), 31);
  rig.fetches = 0;
  rig.flows->showQuickPastePanel();
  EXPECT_EQ(rig.fetches, 0);
  EXPECT_EQ(rig.state.displayedItems().size(), 30);
}

// The release asks at the moment it runs whether anything shows the cards. The main window alone
// holds it back, and so does the image preview alone; with neither, the 45 cards go and a prefetch
// of 31 remains.
TEST(QuickPasteLoadedItems, ReleaseRetainsWhileSomethingShowsTheCards) {
  Rig rig;
  rig.state.displayedItems.set(cardSnapshots(45));
  rig.siblings.mainWindowVisible = true;
  rig.flows->loadedItems().releaseLoadedClipboardItemsIfIdle();
  EXPECT_EQ(rig.state.displayedItems().size(), 45);
  rig.siblings.mainWindowVisible = false;
  rig.preview.visible = true;
  rig.flows->loadedItems().releaseLoadedClipboardItemsIfIdle();
  EXPECT_EQ(rig.state.displayedItems().size(), 45);
  rig.preview.visible = false;
  rig.flows->loadedItems().releaseLoadedClipboardItemsIfIdle();
  EXPECT_TRUE(rig.state.displayedItems().isEmpty());
  EXPECT_EQ(rig.flows->loadedItems().prefetchedQuickPasteItems().size(), 31);
}

// A list narrowed by a query or a filter is not the start of the history. Kept as the prefetch, it
// would come up as the first page of the next plain show. The same five cards are used in each
// case, so only the query or the filter can make the difference.
TEST(QuickPasteLoadedItems, AFilteredListIsNeverKeptAsThePrefetch) {
  struct Case {
    QString query;
    QuickPasteCategoryFilter filter;
    bool kept;
  } cases[] = {{QString(), QuickPasteCategoryFilter::defaultValue(), true},
               {QStringLiteral("abc"), QuickPasteCategoryFilter::defaultValue(), false},
               {QString(), QuickPasteCategoryFilter::favorites(), false}};
  for (const Case& c : cases) {
    Rig rig;
    rig.state.displayedItems.set(cardSnapshots(5));
    rig.state.quickPasteCurrentQuery.set(c.query);
    rig.state.quickPasteCurrentFilter.set(c.filter);
    rig.flows->loadedItems().releaseLoadedClipboardItemsIfIdle();
    EXPECT_EQ(rig.flows->loadedItems().hasPrefetchedQuickPasteItems(), c.kept)
        << c.query.toStdString();
  }
}

TEST(QuickPasteLoadedItems, RefreshReloadsTheListsOnScreenOnly) {
  Rig rig;
  rig.flows->loadedItems().prefetchQuickPasteItemsInBackground();
  Rig::nextTurns();
  // With no list on screen the refresh just drops the outdated prefetch; there is nothing to
  // reload, so nothing is left pending.
  rig.flows->loadedItems().scheduleVisibleQuickPasteCollectionsRefresh(false, 120ms);
  EXPECT_FALSE(rig.flows->loadedItems().hasPrefetchedQuickPasteItems());
  EXPECT_FALSE(rig.flows->loadedItems().isRefreshPending());

  // The open drawer is enough for the lists to count as being on screen.
  rig.state.recentAppsDrawerVisible.set(true);
  rig.state.displayedItems.set(cardSnapshots(42));
  rig.flows->loadedItems().scheduleVisibleQuickPasteCollectionsRefresh(false, 120ms);
  // The second request comes at 60 ms and restarts the wait of 120 ms. Nothing has been reloaded
  // at 179 ms, and at 180 ms there is one reload for both requests.
  rig.clock.advance(60ms);
  rig.flows->loadedItems().scheduleVisibleQuickPasteCollectionsRefresh(false, 120ms);
  rig.clock.advance(119ms);
  EXPECT_TRUE(rig.reloads.isEmpty());
  rig.clock.advance(1ms);
  // The minimum is the 42 cards already loaded, so a reload does not shorten a list that the user
  // has scrolled through.
  EXPECT_EQ(rig.reloads, (QList<std::optional<qint64>>{42}));
}

TEST(QuickPasteSearchModes, SwitchClearsTheTextOnceAndOnlyForANewMode) {
  Rig rig;
  int switches = 0, resets = 0;
  QObject::connect(&rig.flow, &QuickPastePanelFlowState::searchModeSwitched, [&] { ++switches; });
  QObject::connect(&rig.flow, &QuickPastePanelFlowState::inlineSearchResetRequested,
                   [&] { ++resets; });
  QuickPasteSearchModeSwitch& modes = rig.flows->searchModes();
  rig.flow.searchText.set("abc");
  // The rig starts in Clipboard mode, so this asks for the mode already set: the text stays and
  // neither signal is sent. The totals of one at the end cover both calls.
  modes.switchQuickPasteSearchModeClearingSearch(QuickPasteSearchMode::Clipboard,
                                                 QuickPasteSearchModeLayoutAnimation::Animated);
  EXPECT_EQ(rig.flow.searchText(), "abc");
  modes.switchQuickPasteSearchModeClearingSearch(QuickPasteSearchMode::File,
                                                 QuickPasteSearchModeLayoutAnimation::Animated);
  EXPECT_TRUE(rig.flow.searchText().isEmpty());
  EXPECT_EQ(std::pair(switches, resets), std::pair(1, 1));
  EXPECT_EQ(rig.flow.quickPasteSearchMode(), QuickPasteSearchMode::File);
}

// The second switch comes at 100 ms and starts the 180 ms anew, so the suppression ends at 280 ms.
// If the timer of the first switch still counted, it would end at 180 ms, in the middle of the
// second.
TEST(QuickPasteSearchModes, SuppressionEndsAfterTheLatestRequest) {
  Rig rig;
  QuickPasteSearchModeSwitch& modes = rig.flows->searchModes();
  const auto suppressed = QuickPasteSearchModeLayoutAnimation::Suppressed;
  modes.switchQuickPasteSearchModeClearingSearch(QuickPasteSearchMode::File, suppressed);
  rig.clock.advance(100ms);
  modes.switchQuickPasteSearchModeClearingSearch(QuickPasteSearchMode::Application, suppressed);
  rig.clock.advance(179ms);
  EXPECT_TRUE(rig.flow.suppressQuickPasteSearchModeLayoutAnimation());
  rig.clock.advance(1ms);
  EXPECT_FALSE(rig.flow.suppressQuickPasteSearchModeLayoutAnimation());

  // A duration of zero must leave nothing suppressed, not even until the next tick of the clock.
  modes.suppressQuickPasteSearchModeLayoutAnimation(0ms);
  EXPECT_FALSE(rig.flow.suppressQuickPasteSearchModeLayoutAnimation());
  modes.suppressQuickPasteSearchModeLayoutAnimation(250ms);
  rig.clock.advance(249ms);
  EXPECT_TRUE(rig.flow.suppressQuickPasteSearchModeLayoutAnimation());
  // An animated switch ends a running suppression at once, here 1 ms before its 250 ms are over;
  // otherwise the animation it asks for would be swallowed.
  modes.switchQuickPasteSearchModeClearingSearch(QuickPasteSearchMode::Clipboard,
                                                 QuickPasteSearchModeLayoutAnimation::Animated);
  EXPECT_FALSE(rig.flow.suppressQuickPasteSearchModeLayoutAnimation());
}

// Repeated modes are dropped and missing ones are added at the end in default order: {File, File}
// is stored as {File, Clipboard, Application}. An empty order becomes the default one.
TEST(QuickPasteSearchModes, OrderIsStoredNormalised) {
  using M = QuickPasteSearchMode;
  struct Case {
    QuickPasteSearchModeOrder given, stored;
  } cases[] = {{{M::File, M::File}, {M::File, M::Clipboard, M::Application}},
               {{}, {M::Clipboard, M::Application, M::File}}};
  for (const Case& c : cases) {
    Rig rig;
    rig.flows->searchModes().setQuickPasteSearchModeOrder(c.given);
    EXPECT_EQ(rig.searchOrder, c.stored);
  }
}

// The calculator opens 140 ms after the press, and the turns alone do not open it, so the panel is
// on its way out first. The editor's window must not be activated in between, or it would take the
// keyboard from the tool.
TEST(QuickPasteToolStrip, OpensTheToolAfterTheHideWithoutGivingFocusBack) {
  Rig rig;
  rig.workspace.setRunningApplications({editor(7)});
  rig.lastExternalPid = 7;
  rig.flows->showQuickPastePanel();
  rig.flows->performQuickPasteToolbarAction(QuickPasteToolbarAction::Calculator);
  Rig::nextTurns();
  EXPECT_FALSE(rig.siblings.calls.contains("calculator"));
  rig.clock.advance(140ms);
  EXPECT_TRUE(rig.siblings.calls.contains("calculator"));
  EXPECT_FALSE(rig.workspace.activatedWindows().contains(70));
}

// The browser waits for the same 140 ms as the other tools. It then opens with the panel as its
// parent, on the display where the panel is.
TEST(QuickPasteToolStrip, FullscreenButtonOpensTheBrowserOverThePanelsDisplay) {
  Rig rig;
  rig.flows->showQuickPastePanel();
  rig.flows->performQuickPasteToolbarAction(QuickPasteToolbarAction::FullscreenBrowser);
  rig.clock.advance(140ms);
  EXPECT_TRUE(rig.state.fullscreenBrowserVisible());
  EXPECT_EQ(rig.browser.calls.last(), "show(DP-1)");
  EXPECT_EQ(rig.browser.parent, &rig.panel);
  EXPECT_EQ(rig.siblings.quickLookHides, 1) << "the system's file preview stayed over the browser";
}

// Comparing the whole log shows that the quit asks the siblings for nothing besides the end of the
// program.
TEST(QuickPasteToolStrip, QuitClosesThePromptAndEndsWithoutRelaunch) {
  Rig rig;
  rig.flow.quickPasteShowsQuitConfirmation.set(true);
  rig.flows->confirmQuickPasteQuit();
  EXPECT_FALSE(rig.flow.quickPasteShowsQuitConfirmation());
  EXPECT_EQ(rig.siblings.calls, QStringList{"terminate"});
}

// With 50 cards loaded, the one at index 39 is still too far from the end to ask for more, while
// index 45 brings the next page. Index 90 of 100 brings the last 20, which makes three reads for
// 120 cards.
TEST(QuickPasteFullscreenBrowser, PagesOneHundredTwentyItemsFiftyAtATime) {
  Rig rig(120);
  QuickPasteFullscreenBrowserFlow& browser = rig.flows->fullscreenBrowser();
  rig.flows->showQuickPastePanel();
  // Clears the reads made for the panel's own list, so that only those of the browser are counted.
  rig.fetches = 0;
  browser.showQuickPasteFullscreenBrowser();
  ASSERT_EQ(rig.flow.quickPasteAllSnapshots().size(), 50);
  auto idAt = [&](int index) { return rig.flow.quickPasteAllSnapshots().at(index).id; };
  browser.loadMoreQuickPasteFullscreenBrowserItemsIfNeeded(idAt(39));
  EXPECT_EQ(rig.flow.quickPasteAllSnapshots().size(), 50);
  browser.loadMoreQuickPasteFullscreenBrowserItemsIfNeeded(idAt(45));
  EXPECT_EQ(rig.flow.quickPasteAllSnapshots().size(), 100);
  browser.loadMoreQuickPasteFullscreenBrowserItemsIfNeeded(idAt(90));
  EXPECT_EQ(rig.flow.quickPasteAllSnapshots().size(), 120);
  EXPECT_FALSE(rig.flow.quickPasteFullscreenHasMore());
  EXPECT_EQ(rig.fetches, 3);

  // Closing and reopening keeps the cards; the browser's own close clears the flag.
  browser.hideQuickPasteFullscreenBrowser(true);
  browser.showQuickPasteFullscreenBrowser();
  EXPECT_EQ(rig.fetches, 3);
  rig.browser.closeFromInside();
  EXPECT_FALSE(rig.state.fullscreenBrowserVisible());
}

// Pages after the first come from the background read: the loading flag holds until one
// lands, a second request meanwhile reads nothing, and a page that a reset overtook is dropped.
TEST(QuickPasteFullscreenBrowser, LaterPagesAreReadInTheBackground) {
  Rig rig(120);
  QList<std::pair<qint64, std::function<void()>>> reads; // offset, delivery
  rig.context->snapshots.unfilteredPageInBackground = [&](qint64 offset, qint64 limit, QObject*,
                                                          auto done) {
    // The arguments are copied because the call that passes them is over when the delivery runs.
    // The page is cut from the history at delivery, not at the request, which makes no difference
    // here as the history stays the same.
    reads.append({offset, [&, offset, limit, done] {
                    QuickPasteSnapshotPage page;
                    page.items = rig.history.mid(offset, limit);
                    page.matchedCount = offset + page.items.size();
                    page.hasMore = page.matchedCount < rig.history.size();
                    done(page);
                  }});
  };
  QuickPasteFullscreenBrowserFlow& browser = rig.flows->fullscreenBrowser();
  rig.flows->showQuickPastePanel();
  browser.showQuickPasteFullscreenBrowser();
  // The first page is read at once: the browser opens with its cards.
  ASSERT_EQ(rig.flow.quickPasteAllSnapshots().size(), 50);
  EXPECT_TRUE(reads.isEmpty());
  // Index 45 of 50 is near enough to the end to ask for a page. The id is copied, so it stays
  // valid when the list grows.
  const QUuid near = rig.flow.quickPasteAllSnapshots().at(45).id;
  browser.loadMoreQuickPasteFullscreenBrowserItemsIfNeeded(near);
  browser.loadMoreQuickPasteFullscreenBrowserItemsIfNeeded(near);
  ASSERT_EQ(reads.size(), 1);
  EXPECT_EQ(reads[0].first, 50);
  EXPECT_TRUE(rig.flow.quickPasteFullscreenIsLoading());
  EXPECT_EQ(rig.flow.quickPasteAllSnapshots().size(), 50);
  // The read is taken off the list before it runs, so the later size check counts only requests
  // made after it.
  reads.takeFirst().second();
  EXPECT_FALSE(rig.flow.quickPasteFullscreenIsLoading());
  ASSERT_EQ(rig.flow.quickPasteAllSnapshots().size(), 100);
  EXPECT_EQ(rig.flow.quickPasteAllSnapshots().at(50).id, rig.history.at(50).id);

  browser.loadMoreQuickPasteFullscreenBrowserItemsIfNeeded(
      rig.flow.quickPasteAllSnapshots().at(95).id);
  ASSERT_EQ(reads.size(), 1);
  browser.resetQuickPasteFullscreenBrowserPagination();
  // The first page is read at once again, and the older read that is still out does not hold it
  // back.
  browser.loadNextQuickPasteFullscreenBrowserPage();
  ASSERT_EQ(rig.flow.quickPasteAllSnapshots().size(), 50);
  reads.takeFirst().second(); // the page of offset 100, asked before the reset
  // Had the late page been added, the list would hold 70 cards: the first 50 and the 20 from
  // offset 100, with the 50 between them missing.
  EXPECT_EQ(rig.flow.quickPasteAllSnapshots().size(), 50);
  EXPECT_FALSE(rig.flow.quickPasteFullscreenIsLoading());
  EXPECT_TRUE(rig.flow.quickPasteFullscreenHasMore());
}

// An armed lock turns the request into a plain show of the panel. The browser's flag, its window
// and its list of cards all stay as they were.
TEST(QuickPasteFullscreenBrowser, TheArmedLockShowsThePanelInstead) {
  Rig rig(120);
  rig.lockArmed = true;
  rig.flows->fullscreenBrowser().showQuickPasteFullscreenBrowser();
  EXPECT_FALSE(rig.state.fullscreenBrowserVisible());
  EXPECT_FALSE(rig.browser.calls.contains(QStringLiteral("show(DP-1)")));
  // No page of the history was read for it.
  EXPECT_TRUE(rig.flow.quickPasteAllSnapshots().isEmpty());
  EXPECT_TRUE(rig.flows->isPanelUp());
}

} // namespace
} // namespace olvu::test
