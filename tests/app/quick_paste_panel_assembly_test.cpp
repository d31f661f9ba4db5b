#include "lock/quick_paste_lock.h"
#include "quick_paste_panel_assembly_fixture.h"

#include "app/interface_language.h"
#include "app/paste_automation.h"
#include "app/settings_row_writer.h"
#include "features/applications/applications_feature.h"
#include "features/magicfollow/clipboard_copy_confirmation_overlay_controller.h"
#include "features/onboarding/paste_automation_permission_windows.h"
#include "features/stack/stack_feature.h"
#include "features/stack/stack_panel_controller.h"
#include "quickpaste/commands/materialized_image_files.h"
#include "quickpaste/commands/paste_automation_gate.h"
#include "quickpaste/data/quick_paste_inline_results.h"
#include "quickpaste/data/quick_paste_panel_flow_state.h"
#include "quickpaste/feature/quick_paste_appearance_colors.h"
#include "quickpaste/feature/quick_paste_data_feature.h"
#include "quickpaste/preview/item_preview_services.h"
#include "quickpaste/searchbar/quick_paste_search_field.h"

#include <QApplication>
#include <QCheckBox>
#include <QSignalSpy>

namespace olvu {
namespace {

TEST(QuickPastePanelAssemblyTest, TheSummonedPanelIsTheMainPanelWithItsCardGrid) {
  PanelHarness p;
  ASSERT_TRUE(p.summon());
  QuickPastePanelWindowController* window = p.model->quickPastePanel().windowController();
  ASSERT_TRUE(window);
  EXPECT_EQ(window->panelIdentifier(), QStringLiteral("quick-paste"));
  EXPECT_TRUE(window->isShown());
  ASSERT_TRUE(p.model->quickPastePanel().view());
  EXPECT_TRUE(p.model->quickPastePanel().view()->cardGridSlot()->findChild<QuickPasteCardGrid*>());
}

TEST(QuickPastePanelAssemblyTest, ThePanelIsDrawnInThePaletteOfTheSchemeInForce) {
  PanelHarness p;
  p.model->quickPasteColorMode.set(QuickPasteColorMode::Dark);
  p.model->quickPasteDarkPanelBgColor.set(QStringLiteral("112233"));
  p.model->quickPasteDarkPanelTintOpacity.set(7);
  ASSERT_TRUE(p.summon());
  const QuickPastePanelViewAppearance& shown = p.model->quickPastePanel().view()->appearance();
  EXPECT_EQ(shown.panelTintColor, QColor(0x11, 0x22, 0x33));
  EXPECT_TRUE(shown.usesDarkPanelTheme);
  EXPECT_EQ(shown.panelTintStrength, 7);
  // A later change reaches the built panel; light mode reads the light column.
  p.model->quickPastePanelBgColor.set(QStringLiteral("FFEEDD"));
  p.model->quickPasteColorMode.set(QuickPasteColorMode::Light);
  EXPECT_EQ(p.model->quickPastePanel().view()->appearance().panelTintColor,
            QColor(0xFF, 0xEE, 0xDD));
  EXPECT_FALSE(p.model->quickPastePanel().view()->appearance().usesDarkPanelTheme);
  // The corner radius reaches the built panel too: its glass and its window.
  p.model->quickPasteWindowCornerRadius.set(30);
  EXPECT_EQ(p.model->quickPastePanel().view()->appearance().cornerRadiusSetting, 30);
  EXPECT_EQ(p.model->quickPastePanel().windowController()->windowCornerRadius(), 30);
}

// Keys go through the key map to the commands; a paste writes the card's text, brings the
// editor back and posts Ctrl+V there, and the panel goes down.
TEST(QuickPastePanelAssemblyTest, KeysSelectPasteAndHide) {
  const struct Row {
    const char* name;
    QList<HotKeyEvent> keys;
    std::optional<QString> pasted;
  } rows[] = {
      {"Return pastes the newest card", {key(Key::kReturn)}, QStringLiteral("copy 3")},
      {"Right, Return pastes the second",
       {key(Key::kRightArrow), key(Key::kReturn)},
       QStringLiteral("copy 2")},
      {"Right, Left, Return pastes the first",
       {key(Key::kRightArrow), key(Key::kLeftArrow), key(Key::kReturn)},
       QStringLiteral("copy 3")},
      {"⌥3 pastes the third",
       {key(0x14, ShortcutModifierFlag::kOption, QStringLiteral("3"))},
       QStringLiteral("copy 1")},
      {"Escape hides without a paste", {key(Key::kEscape)}, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PanelHarness p;
    ASSERT_TRUE(p.summon());
    for (const HotKeyEvent& event : row.keys)
      EXPECT_TRUE(p.model->quickPastePanel().handlePanelKeyEvent(event));
    // The card's item is read off the GUI thread; the panel goes once it is pasted.
    EXPECT_TRUE(test::waitUntil([&] {
      p.h.settle();
      return !p.model->quickPaste().panelShown();
    }));
    EXPECT_EQ(p.pastedText(), row.pasted);
    p.h.clock.advance(1s);
    EXPECT_EQ(p.h.keys.strokes().size(), row.pasted ? 1 : 0);
  }
}

// Keys and hides ask whether the previews and the full-screen browser are up; one never built
// is not, and asking must not build its windows (each a native window made on the spot, with
// the app's icon converted and sent to the X server: most of the first Escape's time).
TEST(QuickPastePanelAssemblyTest, KeysAndHidesBuildNoWindowThatWasNeverShown) {
  PanelHarness p;
  ASSERT_TRUE(p.summon());
  QuickPasteDataFeature& data = p.model->quickPasteData();
  EXPECT_TRUE(p.model->quickPastePanel().handlePanelKeyEvent(key(Key::kRightArrow)));
  EXPECT_TRUE(p.model->quickPastePanel().handlePanelKeyEvent(key(Key::kEscape)));
  EXPECT_TRUE(test::waitUntil([&] {
    p.h.settle();
    return !p.model->quickPaste().panelShown();
  }));
  p.model->quickPastePanel().hidePreviews();
  EXPECT_FALSE(data.builtImagePreviewController());
  EXPECT_FALSE(data.builtFullscreenBrowserController());
}

// The first page kept for the next summons is read again after a copy: the next panel opens
// on the copy, selected, not on the list as it was when the last one closed.
TEST(QuickPastePanelAssemblyTest, ACopyWhileThePanelIsDownIsTheNextPanelsSelectedCard) {
  const struct Row {
    const char* name;
    std::chrono::milliseconds copiedAfterHide;
  } rows[] = {
      {"copied while the closed panel's cards are still held", 100ms},
      {"copied once they were released", 3s},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PanelHarness p;
    ASSERT_TRUE(p.summon());
    EXPECT_TRUE(p.model->quickPastePanel().handlePanelKeyEvent(key(Key::kEscape)));
    p.h.settle();
    p.h.clock.advance(row.copiedAfterHide);
    p.h.settle();
    p.h.monitor.capture(4, test::textSnapshot(QStringLiteral("copy 4")));
    ASSERT_TRUE(p.waitUntilStored(4));
    p.h.clock.advance(1s);
    ASSERT_TRUE(p.summon(4));
    EXPECT_EQ(p.model->quickPaste().displayedItems().front().plainText, QStringLiteral("copy 4"));
    EXPECT_TRUE(p.model->quickPastePanel().handlePanelKeyEvent(key(Key::kReturn)));
    EXPECT_EQ(p.landedPaste(), QStringLiteral("copy 4"));
  }
}

// A save while the full-screen browser shows keeps the pages it has: read again, they would
// take someone scrolled deep into the history back to its top.
TEST(QuickPastePanelAssemblyTest, ASaveKeepsTheFullScreenBrowsersPages) {
  PanelHarness p;
  for (int n = 4; n <= 60; ++n)
    p.h.monitor.capture(n, test::textSnapshot(QStringLiteral("copy %1").arg(n)));
  p.h.settle();
  QuickPastePanelFlows* flows = p.model->quickPasteData().panelFlows();
  ASSERT_TRUE(flows);
  const auto& pages = p.model->quickPasteData().panelFlowState().quickPasteAllSnapshots;
  flows->fullscreenBrowser().showQuickPasteFullscreenBrowser();
  ASSERT_TRUE(test::waitUntil([&] {
    p.h.settle();
    return pages().size() == 50;
  }));
  flows->fullscreenBrowser().loadNextQuickPasteFullscreenBrowserPage();
  ASSERT_TRUE(test::waitUntil([&] {
    p.h.settle();
    return pages().size() == 60;
  }));

  p.h.monitor.capture(61, test::textSnapshot(QStringLiteral("copy 61")));
  p.h.settle();
  p.h.clock.advance(1s);
  test::waitUntil([] { return false; }, 200ms); // a page read again would land meanwhile
  p.h.settle();
  EXPECT_EQ(pages().size(), 60);
}

// With the full-screen browser open over the panel, the panel's keys are the browser's:
// typing does nothing, Escape closes the browser; the panel left up answers the next Escape.
TEST(QuickPastePanelAssemblyTest, EscapeInThePanelClosesTheBrowserOverIt) {
  PanelHarness p;
  ASSERT_TRUE(p.summon());
  QuickPastePanelFlows* flows = p.model->quickPasteData().panelFlows();
  ASSERT_TRUE(flows);
  flows->fullscreenBrowser().showQuickPasteFullscreenBrowser();
  p.h.settle();
  ASSERT_TRUE(p.model->quickPaste().fullscreenBrowserVisible());
  QuickPastePanelAssembly& panel = p.model->quickPastePanel();
  EXPECT_TRUE(panel.handlePanelKeyEvent(key(0x00, 0, QStringLiteral("a"))));
  EXPECT_TRUE(panel.handlePanelKeyEvent(key(Key::kReturn)));
  p.h.settle();
  EXPECT_TRUE(p.model->quickPaste().fullscreenBrowserVisible());
  EXPECT_FALSE(p.pastedText()) << "Return under the browser pasted";
  EXPECT_TRUE(panel.handlePanelKeyEvent(key(Key::kEscape)));
  p.h.settle();
  EXPECT_FALSE(p.model->quickPaste().fullscreenBrowserVisible());
  EXPECT_TRUE(p.model->quickPaste().panelShown());
  EXPECT_TRUE(panel.handlePanelKeyEvent(key(Key::kEscape)));
  p.h.settle();
  EXPECT_FALSE(p.model->quickPaste().panelShown());
}

TEST(QuickPastePanelAssemblyTest, TheLockedPanelPastesNothing) {
  PanelHarness p;
  ASSERT_TRUE(p.summon());
  p.model->quickPasteLockArmed.set(true);
  p.model->quickPastePanel().handlePanelKeyEvent(key(Key::kReturn));
  p.model->quickPastePanel().handlePanelKeyEvent(
      key(0x14, ShortcutModifierFlag::kOption, QStringLiteral("3")));
  p.h.clock.advance(1s);
  EXPECT_EQ(p.pastedText(), std::nullopt);
  EXPECT_TRUE(p.h.keys.strokes().isEmpty());
}

// The panel asks to be made active with the time of the hot key's press, which the window
// manager honours where a request stamped "now" may be refused.
TEST(QuickPastePanelAssemblyTest, ThePanelIsActivatedWithTheHotKeysTime) {
  PanelHarness p;
  ASSERT_TRUE(p.h.globalHotKeys.press(
      9, ShortcutModifierFlag::kCommand | ShortcutModifierFlag::kShift, 4242));
  ASSERT_TRUE(test::waitUntil([&] {
    p.h.settle();
    return p.model->quickPaste().panelShown();
  }));
  ASSERT_FALSE(p.windowSystem.activationTimes.isEmpty());
  EXPECT_EQ(p.windowSystem.activationTimes.last(), 4242u);
}

// Where keys cannot be posted, Return asks first instead of pasting: the permission prompt
// shows and nothing is written yet. "仅复制到剪贴板" with "以后不再提醒" ticked copies the card,
// says so and makes the clipboard the destination, so the next Return copies without asking.
TEST(QuickPastePanelAssemblyTest, WithoutKeystrokesReturnAsksAndCopyOnlyCopiesAndSaysSo) {
  PanelHarness p;
  p.h.keys.setCanPostEvents(false);
  const auto openPrompt = [] {
    PasteAutomationPermissionPromptWindow* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* prompt = qobject_cast<PasteAutomationPermissionPromptWindow*>(w);
          prompt && prompt->isVisible())
        found = prompt;
    return found;
  };
  ASSERT_TRUE(p.summon());
  EXPECT_TRUE(p.model->quickPastePanel().handlePanelKeyEvent(key(Key::kReturn)));
  PasteAutomationPermissionPromptWindow* prompt = nullptr;
  ASSERT_TRUE(test::waitUntil([&] {
    p.h.settle();
    return (prompt = openPrompt()) != nullptr;
  }));
  EXPECT_FALSE(p.pastedText()) << "nothing is written while the prompt asks";

  prompt->suppressBox()->setChecked(true);
  prompt->copyButton()->click();
  ASSERT_TRUE(test::waitUntil([&] {
    p.h.settle();
    return p.pastedText().has_value();
  }));
  EXPECT_FALSE(openPrompt());
  EXPECT_EQ(p.pastedText(), QStringLiteral("copy 3"));
  EXPECT_TRUE(p.h.keys.strokes().isEmpty());
  // The copy confirmation card says so, and goes by itself.
  EXPECT_EQ(ClipboardCopyConfirmationOverlayController::shared().shownMessage(),
            AppLocalization::currentString(QStringLiteral("已复制到剪贴板")));
  p.h.clock.advance(3s);
  EXPECT_FALSE(ClipboardCopyConfirmationOverlayController::shared().shownMessage());
  EXPECT_EQ(p.model->pasteAutomation().gate()->destinationMode(), PasteDestinationMode::Clipboard);
  EXPECT_TRUE(p.model->pasteAutomation().gate()->promptSuppressed());

  // Asked once: the next Return copies at once.
  const qsizetype writes = p.h.pasteboard.writes().size();
  if (!p.model->quickPaste().panelShown()) {
    ASSERT_TRUE(p.summon());
  }
  EXPECT_TRUE(p.model->quickPastePanel().handlePanelKeyEvent(key(Key::kReturn)));
  ASSERT_TRUE(test::waitUntil([&] {
    p.h.settle();
    return p.h.pasteboard.writes().size() > writes;
  }));
  EXPECT_FALSE(openPrompt());
  EXPECT_TRUE(p.h.keys.strokes().isEmpty());
}

// The lock card's button starts the one unlock attempt and is disabled while it runs; its
// failure shows on the card; a click beside the card hides the panel.
TEST(QuickPastePanelAssemblyTest, TheLockCardUnlocksAndItsBackgroundHidesThePanel) {
  PanelHarness p;
  ASSERT_TRUE(p.summon());
  QuickPastePanelView* view = p.model->quickPastePanel().view();
  QuickPasteLockCard* card = view->lockCard();
  QuickPastePanelViewState withQRCode = view->state();
  withQRCode.qrCodeURL = QUrl(QStringLiteral("https://example.com/private"));
  view->setState(withQRCode);
  p.model->quickPasteLockArmed.set(true);
  EXPECT_FALSE(view->state().qrCodeURL) << "the lock closes a link's QR card";
  ASSERT_TRUE(card->isVisibleTo(view));

  card->unlockButton()->click();
  ASSERT_TRUE(p.h.passwordPrompt.isOpen());
  EXPECT_FALSE(card->unlockButton()->isEnabled());
  p.h.passwordPrompt.cancel();
  p.h.settle();
  EXPECT_TRUE(card->unlockButton()->isEnabled());
  EXPECT_TRUE(p.model->quickPasteLockArmed());

  p.model->quickPasteLock().unlockErrorMessage.set(QStringLiteral("密码错误"));
  EXPECT_TRUE(card->errorLabel()->isVisibleTo(card));
  EXPECT_EQ(card->errorLabel()->text(), QStringLiteral("密码错误"));

  card->unlockButton()->click();
  EXPECT_FALSE(card->errorLabel()->isVisibleTo(card)) << "a new attempt clears the old failure";
  p.h.passwordPrompt.type("secret");
  p.h.loginPasswordChecker.finishByPassword();
  p.h.settle();
  EXPECT_FALSE(p.model->quickPasteLockArmed());
  EXPECT_FALSE(card->isVisibleTo(view));

  p.model->quickPasteLockArmed.set(true);
  QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(20, 20));
  p.h.settle();
  EXPECT_FALSE(p.model->quickPaste().panelShown());
}

// A tab chosen before a hide is not the next showing's: it starts on the default tab, the one
// whose cards it shows.
TEST(QuickPastePanelAssemblyTest, EachShowingStartsOnTheDefaultTab) {
  PanelHarness p;
  ASSERT_TRUE(p.summon());
  CategoryTabsView* tabs = p.chooseCategory(QuickPasteCategoryFilter::favorites(), 0);
  ASSERT_TRUE(tabs);
  p.model->quickPastePanel().hidePanel(QStringLiteral("unspecified"));
  p.h.settle();
  p.h.clock.advance(1s);
  p.model->quickPastePanel().togglePanel();
  ASSERT_TRUE(test::waitUntil([&] {
    p.h.settle();
    return p.model->quickPaste().panelShown() && p.model->quickPaste().displayedItems().size() == 3;
  }));
  EXPECT_EQ(tabs->activeFilter(), QuickPasteCategoryFilter::defaultValue());
}

// A summons while the panel is up (the quit question, the lock's toast) starts it afresh as a
// showing does: the default tab with its own cards, the default search mode with its field
// clear, no inline results or strip, the first card selected and the row back at its start.
TEST(QuickPastePanelAssemblyTest, ASummonsWhileThePanelIsUpStartsItAfresh) {
  PanelHarness p;
  ASSERT_TRUE(p.summon());
  CategoryTabsView* tabs = p.chooseCategory(QuickPasteCategoryFilter::favorites(), 0);
  ASSERT_TRUE(tabs);
  QuickPastePanelFlowState& flow = p.model->quickPasteData().panelFlowState();
  QuickPasteInlineResults& results = p.model->applications().inlineResults();
  QuickPasteState& state = p.model->quickPaste();
  flow.quickPasteSearchMode.set(QuickPasteSearchMode::File);
  flow.searchText.set(QStringLiteral("notes"));
  results.fileResultIDs.set({QStringLiteral("/tmp/a")});
  results.selectedFileResultID.set(QStringLiteral("/tmp/a"));
  flow.isQuickPasteRecentApplicationsStripVisible.set(true);
  state.selectedIndex.set(2);
  const int scrolls = state.scrollToFirstTick();

  p.model->quickPastePanel().showPanel();
  ASSERT_TRUE(test::waitUntil([&] {
    p.h.settle();
    return state.displayedItems().size() == 3;
  })) << "the default tab's cards";
  EXPECT_EQ(tabs->activeFilter(), QuickPasteCategoryFilter::defaultValue());
  EXPECT_EQ(flow.quickPasteSearchMode(), QuickPasteSearchMode::Clipboard);
  EXPECT_TRUE(flow.searchText().isEmpty()) << "another mode starts clear";
  EXPECT_TRUE(results.fileResultIDs().isEmpty());
  EXPECT_FALSE(results.selectedFileResultID().has_value());
  EXPECT_FALSE(flow.isQuickPasteRecentApplicationsStripVisible());
  EXPECT_EQ(state.selectedIndex(), 0);
  EXPECT_GT(state.scrollToFirstTick(), scrolls);
}

// The search field has the panel's keyboard unless the lock is armed: keys the locked panel
// leaves alone are not typed into a search behind the lock.
TEST(QuickPastePanelAssemblyTest, TheSearchFieldHasTheKeyboardUnlessTheLockIsArmed) {
  PanelHarness p;
  ASSERT_TRUE(p.summon());
  auto* field =
      p.model->quickPastePanel().view()->topBarSlot()->findChild<QuickPasteSearchField*>();
  ASSERT_TRUE(field);
  QWidget* panel = field->window();
  EXPECT_EQ(panel->focusWidget(), field);
  p.model->quickPasteLockArmed.set(true);
  EXPECT_NE(panel->focusWidget(), field);
  p.model->quickPastePanel().showPanel();
  p.h.settle();
  EXPECT_NE(panel->focusWidget(), field) << "summoned again while locked";
  p.model->quickPasteLockArmed.set(false);
  EXPECT_EQ(panel->focusWidget(), field);

  // A search character deleted while the keyboard was elsewhere brings it back to the field.
  p.model->quickPasteData().panelFlowState().searchText.set(QStringLiteral("ab"));
  field->clearFocus();
  EXPECT_TRUE(p.model->quickPastePanel().handlePanelKeyEvent(key(Key::kDelete)));
  p.h.settle();
  EXPECT_EQ(p.model->quickPasteData().panelFlowState().searchText(), QStringLiteral("a"));
  EXPECT_EQ(panel->focusWidget(), field);
}

// A copy stored after the first page was read ahead leads the cards of the next showing, and
// one stored while the panel shows joins them 0.12 s later; either way Right, Return pastes
// the second card of the list as it stands.
TEST(QuickPastePanelAssemblyTest, ACopyStoredMeanwhileLeadsTheCardsRightAndReturnPasteTheSecond) {
  const struct Row {
    const char* name;
    bool whileShown;
  } rows[] = {{"copied while the panel was down", false}, {"copied while it shows", true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PanelHarness p;
    // A showing and its hide leave the first page read ahead for the next one.
    ASSERT_TRUE(p.summon());
    p.model->quickPastePanel().hidePanel(QStringLiteral("unspecified"));
    p.h.settle();
    p.h.clock.advance(1s);
    if (row.whileShown) p.model->quickPastePanel().togglePanel();
    p.h.monitor.capture(4, test::textSnapshot(QStringLiteral("copy 4")));
    // The copy is stored off the GUI thread: "down" means down until it is in the store.
    if (!row.whileShown) {
      ASSERT_TRUE(p.waitUntilStored(4));
    }
    p.h.settle();
    if (!row.whileShown) p.model->quickPastePanel().togglePanel();
    // A copy that lands while the panel shows joins the cards 0.12 s later.
    ASSERT_TRUE(test::waitUntil([&] {
      p.h.clock.advance(120ms);
      p.h.settle();
      return p.model->quickPaste().panelShown() &&
             p.model->quickPaste().displayedItems().size() == 4;
    }));
    EXPECT_EQ(p.model->quickPaste().displayedItems().front().plainText, QStringLiteral("copy 4"));
    EXPECT_TRUE(p.model->quickPastePanel().handlePanelKeyEvent(key(Key::kRightArrow)));
    EXPECT_TRUE(p.model->quickPastePanel().handlePanelKeyEvent(key(Key::kReturn)));
    EXPECT_EQ(p.landedPaste(), QStringLiteral("copy 3"));
  }
}

// Return on a query whose cards have not come yet pastes the query's first match, not the
// card the list showed before: typed and Return within the typing pause, and Return once the
// search is asked but before its page is back.
TEST(QuickPastePanelAssemblyTest, ReturnOnAQueryNotYetAnsweredPastesItsFirstMatch) {
  const struct Row {
    const char* name;
    bool pauseOver;
  } rows[] = {{"within the typing pause", false}, {"the page still on its way", true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PanelHarness p;
    ASSERT_TRUE(p.summon());
    ASSERT_EQ(p.model->quickPaste().displayedItems().size(), 3);
    p.model->quickPasteData().panelFlowState().searchText.set(QStringLiteral("copy 1"));
    if (row.pauseOver) p.h.clock.advance(1s); // the search is asked of its worker
    EXPECT_EQ(p.model->quickPaste().displayedItems().size(), 3) << "answered already";
    EXPECT_TRUE(p.model->quickPastePanel().handlePanelKeyEvent(key(Key::kReturn)));
    EXPECT_EQ(p.landedPaste(), QStringLiteral("copy 1"));
    EXPECT_EQ(p.model->quickPaste().displayedItems().size(), 1);
  }
}

// The bar's round button switches to two rows and back: the window follows by one card row
// (152 points) and the drawer and the recent-applications strip fold away first.
TEST(QuickPastePanelAssemblyTest, TheRowModeButtonSwitchesRowsAndFoldsTheDrawerAway) {
  PanelHarness p;
  p.windowSystem.reducedMotion = true;
  ASSERT_TRUE(p.summon());
  QuickPastePanelView* view = p.model->quickPastePanel().view();
  auto* toggle = view->topBarSlot()->findChild<QuickPasteRowModeToggleButton*>();
  ASSERT_TRUE(toggle);
  QuickPastePanelWindowController* window = p.model->quickPastePanel().windowController();
  const double single = window->frame().height();
  p.model->quickPaste().recentAppsDrawerVisible.set(true);
  QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(8, 8));
  EXPECT_EQ(p.model->quickPastePanelRowMode(), QuickPastePanelRowMode::Double);
  EXPECT_FALSE(p.model->quickPaste().recentAppsDrawerVisible());
  EXPECT_EQ(toggle->rowMode(), QuickPastePanelRowMode::Double);
  EXPECT_NEAR(window->frame().height(), single + 152, 1) << "at once with reduced motion";
  QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(8, 8));
  EXPECT_EQ(p.model->quickPastePanelRowMode(), QuickPastePanelRowMode::Single);
}

// The delete key and the menu's "删除" are one road: the card plays its undo window, then the
// item leaves the store with an undo record; "撤销" (undo) within the window keeps it.
TEST(QuickPastePanelAssemblyTest, TheDeleteKeyGoesThroughTheCardsUndoWindow) {
  for (const bool undo : {false, true}) {
    SCOPED_TRACE(undo ? "undone" : "committed");
    PanelHarness p;
    ASSERT_TRUE(p.summon());
    auto* grid =
        p.model->quickPastePanel().view()->cardGridSlot()->findChild<QuickPasteCardGrid*>();
    ASSERT_TRUE(grid);
    const QUuid newest = p.model->quickPaste().displayedItems().first().id;
    EXPECT_TRUE(p.model->quickPastePanel().handlePanelKeyEvent(
        key(Key::kDelete, ShortcutModifierFlag::kCommand)));
    ASSERT_TRUE(grid->deletion().pendingDeletion());
    EXPECT_EQ(grid->deletion().pendingDeletion()->itemID, newest);
    p.h.clock.advance(1s);
    if (undo) grid->deletion().cancelPendingDeletion();
    p.h.clock.advance(2s);
    p.h.settle();
    test::waitUntil([&] {
      p.h.settle();
      return p.model->quickPaste().displayedItems().size() == (undo ? 3 : 2);
    });
    EXPECT_EQ(p.model->quickPaste().displayedItems().size(), undo ? 3 : 2);
    const bool stillShown =
        std::ranges::any_of(p.model->quickPaste().displayedItems(),
                            [&](const auto& item) { return item.id == newest; });
    EXPECT_EQ(stillShown, undo);
    QuickPasteDeletionUndo* undoStack = p.model->quickPasteData().deletionUndo();
    ASSERT_TRUE(undoStack);
    EXPECT_EQ(undoStack->isEmpty(), undo) << "a committed deletion can be undone from the keys";
  }
}

// A favourite asks on the panel's own card before its deletion starts; the card's buttons and
// its keys (Return or Enter yes, Escape no) answer the cards' question, every other key leaves
// it open, no key reaches the cards under it (Return pastes nothing), and a panel going down
// leaves the item.
TEST(QuickPastePanelAssemblyTest, AFavouritesDeletionIsAskedOnThePanelsCard) {
  enum class Answer { Confirm, Cancel, HidePanel, Keys };
  const struct Row {
    const char* name;
    Answer answer;
    std::vector<HotKeyEvent> keys;
    bool deletionStarts;
    bool stillAsks;
  } rows[] = {
      {"confirmed", Answer::Confirm, {}, true, false},
      {"cancelled", Answer::Cancel, {}, false, false},
      {"left open as the panel hides", Answer::HidePanel, {}, false, false},
      {"Return confirms", Answer::Keys, {key(Key::kReturn)}, true, false},
      {"keypad Enter confirms", Answer::Keys, {key(Key::kKeypadEnter)}, true, false},
      {"Escape cancels", Answer::Keys, {key(Key::kEscape)}, false, false},
      {"arrows, letters, Option+1 and Ctrl+Backspace again do nothing",
       Answer::Keys,
       {key(Key::kRightArrow), key(0, 0, QStringLiteral("a")),
        key(18, ShortcutModifierFlag::kOption, QStringLiteral("1")),
        key(Key::kDelete, ShortcutModifierFlag::kCommand)},
       false,
       true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PanelHarness p;
    ASSERT_TRUE(p.summon());
    QuickPastePanelView* view = p.model->quickPastePanel().view();
    auto* grid = view->cardGridSlot()->findChild<QuickPasteCardGrid*>();
    ASSERT_TRUE(grid);
    EXPECT_TRUE(p.model->quickPastePanel().handlePanelKeyEvent(
        key(40, ShortcutModifierFlag::kCommand, QStringLiteral("k"))));
    EXPECT_TRUE(p.model->quickPastePanel().handlePanelKeyEvent(
        key(Key::kDelete, ShortcutModifierFlag::kCommand)));
    EXPECT_TRUE(view->state().showsProtectedDeletionConfirmation);
    EXPECT_FALSE(view->protectedDeletionCard()->isHidden());
    EXPECT_FALSE(grid->deletion().pendingDeletion());
    const qsizetype writes = p.h.pasteboard.writes().size();
    switch (row.answer) {
    case Answer::Confirm:
      view->protectedDeletionCard()->confirmButton()->click();
      break;
    case Answer::Cancel:
      view->protectedDeletionCard()->cancelButton()->click();
      break;
    case Answer::HidePanel:
      p.model->quickPastePanel().hidePanel(QStringLiteral("unspecified"));
      p.h.settle();
      break;
    case Answer::Keys:
      for (const HotKeyEvent& event : row.keys)
        EXPECT_TRUE(p.model->quickPastePanel().handlePanelKeyEvent(event)) << event.keyCode;
      // A card's paste reads its item off the GUI thread first.
      p.model->quickPasteData().pageReader()->waitForIdle();
      p.h.settle();
      EXPECT_EQ(p.h.pasteboard.writes().size(), writes) << "a key pasted a card";
      EXPECT_TRUE(p.model->quickPaste().panelShown());
      break;
    }
    EXPECT_EQ(view->state().showsProtectedDeletionConfirmation, row.stillAsks);
    EXPECT_EQ(view->protectedDeletionCard()->isHidden(), !row.stillAsks);
    EXPECT_EQ(grid->deletion().pendingDeletion().has_value(), row.deletionStarts);
  }
}

TEST(QuickPastePanelAssemblyTest, TheStackPastesThroughTheAppsOneGate) {
  const struct Row {
    const char* name;
    PasteDestinationMode mode;
    bool locked;
    bool written;
    int strokes;
  } rows[] = {
      {"into the application in front", PasteDestinationMode::ActiveApplication, false, true, 1},
      {"to the clipboard only, as the panel's setting says", PasteDestinationMode::Clipboard, false,
       true, 0},
      {"nothing while the lock is armed", PasteDestinationMode::ActiveApplication, true, false, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PanelHarness p;
    ASSERT_TRUE(p.model->pasteAutomation().gate());
    p.model->pasteAutomation().gate()->setPasteDestinationMode(row.mode);
    p.model->quickPasteLockArmed.set(row.locked);
    StackPanelCommands& stack = p.model->feature<StackFeature>()->stackPanel();
    stack.list().seed(ClipboardItemLookup::recentClipboardItems(*p.model->modelContext(), 3));
    stack.list().setSelectedIndex(0);
    stack.pasteSelected(PasteFormat::PlainText);
    p.h.clock.advance(1s);
    EXPECT_EQ(p.pastedText().has_value(), row.written);
    EXPECT_EQ(p.h.keys.strokes().size(), row.strokes);
  }
}

// A paste of the clipboard with the destination set to the clipboard (the pet's or the
// dot's click) asks for a paste by hand where the user looks: beside the pointer while the
// panel is away, in the panel's toast while it shows.
TEST(QuickPastePanelAssemblyTest, APasteByHandIsAskedForWhereTheUserLooks) {
  PanelHarness p;
  PasteAutomationGate* gate = p.model->pasteAutomation().gate();
  ASSERT_TRUE(gate);
  gate->setPasteDestinationMode(PasteDestinationMode::Clipboard);
  QSignalSpy toasts(&p.model->events(), &AppEvents::quickPasteStatusToastRequested);
  const QString byHand = AppLocalization::currentString(QStringLiteral("请按 Command+V 粘贴"));

  EXPECT_FALSE(gate->pasteCurrentClipboard(std::nullopt));
  EXPECT_EQ(ClipboardCopyConfirmationOverlayController::shared().shownMessage(), byHand);
  EXPECT_EQ(toasts.count(), 0);
  p.h.clock.advance(3s);

  ASSERT_TRUE(p.summon());
  EXPECT_FALSE(gate->pasteCurrentClipboard(std::nullopt));
  ASSERT_EQ(toasts.count(), 1);
  EXPECT_EQ(toasts.front().front().toString(), byHand);
  EXPECT_FALSE(ClipboardCopyConfirmationOverlayController::shared().shownMessage());
}

// The stack key soon after start-up, before the warm-up built the stack panel and with the
// QuickPaste panel up: the stack opens in the panel's place and keeps the keyboard; the
// panel's hide gives it to no other application a turn later.
TEST(QuickPastePanelAssemblyTest, TheStackKeyBeforeTheWarmUpOpensTheStackWithTheKeyboard) {
  PanelHarness p;
  ASSERT_TRUE(p.summon());
  ASSERT_EQ(p.model->feature<StackFeature>()->stackPanelController(), nullptr);
  ASSERT_TRUE(
      p.h.globalHotKeys.press(2, ShortcutModifierFlag::kControl | ShortcutModifierFlag::kOption));
  StackPanelController* stack = p.model->feature<StackFeature>()->stackPanelController();
  ASSERT_TRUE(stack);
  EXPECT_TRUE(stack->isPanelVisible());
  EXPECT_FALSE(p.model->quickPaste().panelShown());
  p.h.clock.advance(1s);
  p.h.settle();
  EXPECT_FALSE(p.h.workspace.activatedWindows().contains(100u));
  ASSERT_FALSE(p.windowSystem.activated.isEmpty());
  EXPECT_EQ(p.windowSystem.activated.last(), stack->panel()->windowHandle());
}

TEST(QuickPastePanelAssemblyTest, TheFavouriteKeyStoresTheSelectedCardsNewFlag) {
  PanelHarness p;
  ASSERT_TRUE(p.summon());
  const QUuid id = p.model->quickPaste().displayedItems().first().id;
  const auto favourite = [&] {
    return ClipboardItemLookup::clipboardItem(*p.model->modelContext(), id)->object.isFavorite;
  };
  const HotKeyEvent commandK = key(40, ShortcutModifierFlag::kCommand, QStringLiteral("k"));
  EXPECT_TRUE(p.model->quickPastePanel().handlePanelKeyEvent(commandK));
  EXPECT_TRUE(favourite());
  EXPECT_TRUE(p.model->quickPastePanel().handlePanelKeyEvent(commandK));
  EXPECT_FALSE(favourite());
}

// An image's file name and path are those of its PNG copy. The first file key on an image
// whose copy is not there yet has it written and runs once it is: ⌘I puts the path on the
// clipboard; then ⌘P pastes the path and ⌘N the name.
TEST(QuickPastePanelAssemblyTest, AnImagesFileKeysHandOutItsPngCopy) {
  const struct Row {
    const char* key;
    bool name;
  } rows[] = {{"P", false}, {"N", true}};
  const auto command = [](const char* letter) {
    const auto code = virtualKeyForCharacter(QString::fromLatin1(letter));
    return key(code ? code->code : 0, ShortcutModifierFlag::kCommand,
               QString::fromLatin1(letter).toLower());
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.key);
    PanelHarness p;
    const ClipboardSnapshot image =
        test::imageSnapshot(test::solidPngBytes(4, 4), QStringLiteral("截图 红"),
                            QStringLiteral("0123abcd0123abcd0123abcd0123abcd"));
    p.h.monitor.capture(4, image);
    p.h.settle();
    ASSERT_TRUE(p.summon(4));
    const QuickPasteItemSnapshot card = p.model->quickPaste().displayedItems().first();
    ASSERT_EQ(card.contentType, ClipboardContentType::Image);
    QGuiApplication::clipboard()->clear();

    EXPECT_TRUE(p.model->quickPastePanel().handlePanelKeyEvent(command("I")));
    std::optional<QString> copy;
    ASSERT_TRUE(test::waitUntil([&] {
      p.h.settle();
      copy = p.model->previews().imageFiles().writtenPath(card.id);
      return copy && QGuiApplication::clipboard()->text() == *copy;
    }));
    EXPECT_EQ(QImage(*copy).size(), QSize(4, 4));
    EXPECT_TRUE(QFileInfo(*copy).fileName().startsWith(QStringLiteral("截图 红_0123abcd")));
    EXPECT_EQ(p.model->quickPastePanel()
                  .view()
                  ->state()
                  .statusToast.value_or(QuickPasteStatusToastContent{})
                  .message,
              AppLocalization::currentString(QStringLiteral("路径已复制到剪贴板")));

    EXPECT_TRUE(p.model->quickPastePanel().handlePanelKeyEvent(command(row.key)));
    p.model->quickPasteData().pageReader()->waitForIdle();
    p.h.settle();
    EXPECT_EQ(p.pastedText(), row.name ? QFileInfo(*copy).fileName() : *copy);
  }
}

// Space shows the selected card's preview from what the store holds: a picture's bytes are
// read for it, though looking an item up leaves them out.
TEST(QuickPastePanelAssemblyTest, TheEditAndRecognisedTextKeysOpenTheirWindows) {
  PanelHarness p;
  persistence::ModelContext& context = *p.model->modelContext();
  std::vector<StoredClipboardItem> recent = ClipboardItemLookup::recentClipboardItems(context, 1);
  ASSERT_EQ(recent.size(), 1u);
  StoredClipboardItem& newest = recent.front();
  ASSERT_TRUE(context.loadPayload(newest));
  newest.object.ocrText = QStringLiteral("recognised words");
  context.update(newest);
  ASSERT_TRUE(p.model->settingsRow().saveContext());
  p.h.settle(); // the save is seen: the first page kept for the summons is read again
  ASSERT_TRUE(p.summon());
  QuickPasteImagePreviewPanelController* preview =
      p.model->quickPasteData().imagePreviewController();
  ASSERT_TRUE(preview);

  EXPECT_TRUE(p.model->quickPastePanel().handlePanelKeyEvent(
      key(14, ShortcutModifierFlag::kCommand, QStringLiteral("e"))));
  p.model->quickPasteData().pageReader()->waitForIdle(); // the item is read off the GUI thread
  p.h.settle();
  EXPECT_EQ(preview->previewedItemID(), newest.object.id);
  auto* window = dynamic_cast<QuickPastePreviewWindow*>(preview);
  ASSERT_TRUE(window);
  EXPECT_TRUE(window->editModeState().isEditing());

  EXPECT_TRUE(p.model->quickPastePanel().handlePanelKeyEvent(
      key(31, ShortcutModifierFlag::kCommand, QStringLiteral("o"))));
  OCRResultPanelController& ocr = preview->ocrResultController();
  EXPECT_FALSE(ocr.isVisible()); // the item is read off the GUI thread first
  p.model->quickPasteData().pageReader()->waitForIdle();
  p.h.settle();
  EXPECT_TRUE(ocr.isVisible());
  EXPECT_EQ(ocr.currentContent().ocrText, QStringLiteral("recognised words"));
  EXPECT_EQ(p.pastedText(), std::nullopt);
}

TEST(QuickPastePanelAssemblyTest, ANewInterfaceLanguageBuildsTheNextPanelAnew) {
  PanelHarness p;
  ASSERT_TRUE(p.summon());
  const QuickPastePanelWindowController* before = p.model->quickPastePanel().windowController();
  p.model->language().setPreference(p.model->interfaceLanguagePreference() ==
                                            AppInterfaceLanguage::English
                                        ? AppInterfaceLanguage::Chinese
                                        : AppInterfaceLanguage::English);
  p.h.settle();
  EXPECT_FALSE(p.model->quickPaste().panelShown());
  EXPECT_EQ(p.model->quickPastePanel().windowController(), nullptr);
  p.h.clock.advance(1s);
  ASSERT_TRUE(p.summon());
  EXPECT_NE(p.model->quickPastePanel().windowController(), nullptr);
  EXPECT_NE(p.model->quickPastePanel().windowController(), before);
  EXPECT_TRUE(p.model->quickPastePanel().view()->cardGridSlot()->findChild<QuickPasteCardGrid*>());
}

TEST(QuickPastePanelAssemblyTest,
     ShowingThePanelSchedulesTheLaunchAtLoginInvitationAndHidingCancelsIt) {
  PanelHarness p;
  ASSERT_TRUE(p.summon());
  EXPECT_TRUE(p.model->launchAtLoginController().isPromptPending());
  p.model->quickPastePanel().hidePanel(QStringLiteral("unspecified"));
  p.h.settle();
  EXPECT_FALSE(p.model->launchAtLoginController().isPromptPending());
}

// Two seconds into an opening the invitation shows on the panel; "开启" takes it away and
// asks for the login item.
TEST(QuickPastePanelAssemblyTest, TheLaunchAtLoginInvitationShowsOnThePanelAndTurnsItOn) {
  PanelHarness p;
  ASSERT_TRUE(p.summon());
  p.h.clock.advance(2s);
  p.h.settle();
  ASSERT_TRUE(p.model->quickPasteShowsLaunchAtLoginPrompt());
  QuickPastePanelView* view = p.model->quickPastePanel().view();
  EXPECT_TRUE(view->state().showsLaunchAtLoginPrompt);
  view->launchAtLoginPromptCard()->enableButton()->click();
  EXPECT_FALSE(p.model->quickPasteShowsLaunchAtLoginPrompt());
  EXPECT_FALSE(view->state().showsLaunchAtLoginPrompt);
  EXPECT_TRUE(p.model->launchAtLogin());
}

// A key pressed before the invitation came up (it waited in the queue of a busy machine while
// the invitation's timer fired) was meant for the cards: Space previews the selected card and
// the invitation stays; a key pressed after it came up is the invitation's.
TEST(QuickPastePanelAssemblyTest, AKeyPressedBeforeTheInvitationCameUpIsNotTheInvitations) {
  PanelHarness p;
  p.model->quickPastePanel().setServerTime([] { return quint32(50'000); });
  ASSERT_TRUE(p.summon());
  p.h.clock.advance(2s);
  p.h.settle();
  ASSERT_TRUE(p.model->quickPasteShowsLaunchAtLoginPrompt());
  QWindow* panel = p.model->quickPastePanel().view()->window()->windowHandle();
  ASSERT_TRUE(panel);
  const auto press = [&](int key, const QString& text, quint32 at) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
    event.setTimestamp(at);
    QCoreApplication::sendEvent(panel, &event);
    p.h.settle();
  };

  press(Qt::Key_Space, QStringLiteral(" "), 49'990);
  auto* preview =
      dynamic_cast<QuickPastePreviewWindow*>(p.model->quickPasteData().imagePreviewController());
  ASSERT_TRUE(preview);
  EXPECT_TRUE(test::waitUntil([&] {
    p.h.settle();
    return preview->isVisible();
  })) << "Space before the invitation did not preview the card";
  EXPECT_TRUE(p.model->quickPasteShowsLaunchAtLoginPrompt());

  press(Qt::Key_Escape, QString(), 50'010);
  EXPECT_FALSE(p.model->quickPasteShowsLaunchAtLoginPrompt());
}

} // namespace
} // namespace olvu
