/*
 * Drives the search bar together with a real flow state and controller, while the services are a
 * recording fixture and time is a `ManualClock`. Input comes in as key and input method events or
 * as changes of the state, and the tests read back what the bar shows; where an update arrives
 * through the event loop, `processEvents` has to run first. The later tests leave the bar out and
 * check the category tabs, the rule for their scroll cues, and the prompt with its shortcut names
 * and type size.
 */
#include "quickpaste/searchbar/quick_paste_search_bar.h"

#include "foundation/manual_clock.h"
#include "quickpaste/data/quick_paste_panel_flow_state.h"
#include "quickpaste/searchbar/category_tabs_view.h"
#include "quickpaste/searchbar/quick_paste_search_controller.h"
#include "quickpaste/searchbar/quick_paste_search_field.h"
#include "quickpaste/searchbar/recording_search_services_fixture.h"
#include "quickpaste/searchbar/search_deletion_particle_layer.h"
#include "quickpaste/searchbar/search_deletion_particles.h"
#include "quickpaste/searchbar/search_mode_label.h"
#include "quickpaste/searchbar/search_mode_label_slide.h"
#include "quickpaste/searchbar/search_prompt_view.h"
#include "ui/interface_font.h"
#include "ui/toolbar_hint_tooltip.h"

#include "quickpaste/searchbar/chinese_interface_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using namespace std::chrono_literals;
using Mode = QuickPasteSearchMode;

// The members are public because the step tables reach them through a `SearchBarTest&`: a test
// class derived from the fixture may not touch protected members through a reference to its base.
class SearchBarTest : public testing::Test {
public:
  SearchBarTest() {
    bar.resize(600, 44);
    bar.show();
    bar.field()->setFocus();
    QApplication::processEvents();
  }
  // Text under composition is shown in the field but is not yet part of its `text()`.
  void preedit(const QString& text) {
    QInputMethodEvent event(text, {});
    QApplication::sendEvent(bar.field(), &event);
    QApplication::processEvents();
  }
  // The event carries no composition text, so it ends a running composition and puts the given
  // text in its place.
  void commit(const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(bar.field(), &event);
    QApplication::processEvents();
  }

  ManualClock clock;
  QuickPastePanelFlowState state;
  RecordingSearchServices services;
  QuickPasteSearchController controller{clock, state, services};
  // Built last and destroyed first, since it works on the clock, the state and the controller
  // above.
  QuickPasteSearchBar bar{clock, state, controller};
};

TEST_F(SearchBarTest, ThePlaceholderGivesWayToTextAndToAComposition) {
  struct Step {
    const char* name;
    std::function<void(SearchBarTest&)> act;
    bool prompt, clear;
  };
  // The steps build on one another: each starts with the field as the last one left it. While
  // "nihao" is being composed the field's text is still empty, so the prompt has to go by the
  // composition as well, and there is nothing yet for the clear button to clear.
  const Step steps[] = {
      {"empty", [](auto&) {}, true, false},
      {"typed", [](auto& t) { QTest::keyClicks(t.bar.field(), "zeb"); }, false, true},
      {"cleared",
       [](auto& t) {
         t.controller.clearSearchText();
         QApplication::processEvents();
       },
       true, false},
      {"composing nihao", [](auto& t) { t.preedit("nihao"); }, false, false},
      {"committed", [](auto& t) { t.commit(QString::fromUtf8("你好")); }, false, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.act(*this);
    EXPECT_EQ(bar.prompt()->isVisible(), s.prompt);
    EXPECT_EQ(bar.isClearButtonShown(), s.clear);
  }
  EXPECT_EQ(state.searchText(), QString::fromUtf8("你好"));
  EXPECT_FALSE(controller.isSearchTextComposing());
}

TEST_F(SearchBarTest, OnlyDeletionsAtTheEndEmitParticles) {
  QTest::keyClicks(bar.field(), "hello");
  struct Step {
    const char* name;
    std::function<void(SearchBarTest&)> act;
    bool emits;
  };
  // The text goes from "hello" to "hell", then loses its "e" with the cursor after the second
  // letter and becomes "hll". The last step shortens it to "l" through the state while a
  // composition is open, which must not count as a deletion by the user.
  const Step steps[] = {
      {"backspace at the end", [](auto& t) { QTest::keyClick(t.bar.field(), Qt::Key_Backspace); },
       true},
      {"deleting in the middle",
       [](auto& t) {
         t.bar.field()->setCursorPosition(2);
         QTest::keyClick(t.bar.field(), Qt::Key_Backspace);
       },
       false},
      {"while composing",
       [](auto& t) {
         t.preedit("ni");
         t.state.searchText.set("l");
       },
       false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    clock.advance(1s); // earlier particles are gone
    ASSERT_TRUE(bar.particles().particles().isEmpty());
    s.act(*this);
    EXPECT_EQ(!bar.particles().particles().isEmpty(), s.emits);
    EXPECT_EQ(bar.particleLayer()->isRunningFrames(), s.emits) << "frames only while some live";
  }
  // Needed for the check after it: particles of the last step, if there were any, have run out by
  // now and the frames must have stopped with them.
  clock.advance(1s);
  EXPECT_FALSE(bar.particleLayer()->isRunningFrames());
}

TEST_F(SearchBarTest, TheLauncherHidesWhileKeysArePendingOrTextIsThere) {
  state.quickPasteSearchMode.set(Mode::Application);
  QApplication::processEvents();
  EXPECT_TRUE(bar.isLauncherShown());
  // Only the key press is announced and no character follows. The launcher steps aside at once,
  // before any text could show, and returns after 90 ms because the field is still empty.
  controller.handleSearchInputMonitoringEvent(QuickPasteSearchController::InputEvent::KeyPress);
  EXPECT_FALSE(bar.isLauncherShown());
  clock.advance(90ms);
  EXPECT_TRUE(bar.isLauncherShown());
  QTest::keyClicks(bar.field(), "te");
  EXPECT_FALSE(bar.isLauncherShown());
  state.quickPasteSearchMode.set(Mode::Clipboard);
  EXPECT_FALSE(bar.isLauncherShown());
}

TEST_F(SearchBarTest, InactiveModesAreButtonsThatAskForTheirMode) {
  QSignalSpy asked(&bar, &QuickPasteSearchBar::searchModeRequested);
  const auto buttons = bar.findChildren<SearchModeLabel*>();
  int inactive = 0;
  for (SearchModeLabel* b : buttons) {
    // The active mode's label lets the mouse through, so what is left are the two labels that can
    // be clicked.
    if (b->testAttribute(Qt::WA_TransparentForMouseEvents)) continue;
    ++inactive;
    EXPECT_NE(b->mode(), Mode::Clipboard);
    QTest::mouseClick(b, Qt::LeftButton);
  }
  EXPECT_EQ(inactive, 2);
  ASSERT_EQ(asked.size(), 2);
  bar.setScrollToFirstAvailable(true);
  EXPECT_TRUE(bar.isScrollToFirstShown());
  // The arrow was made available just above and that is not taken back; the mode alone hides it.
  state.quickPasteSearchMode.set(Mode::File);
  EXPECT_FALSE(bar.isScrollToFirstShown()) << "only in the clipboard mode";
}

// The bare arrow that scrolls back to the first card names itself once the pointer has rested
// on it for a second, and the name goes with the pointer.
TEST_F(SearchBarTest, BackToTheFirstCardNamesItselfAfterASecondOfHover) {
  const ChineseInterface chinese;
  // A second bar, made after the language was saved: the fixture's own bar was built before this
  // test body ran.
  QuickPasteSearchBar shown{clock, state, controller};
  shown.resize(600, 44);
  shown.show();
  shown.setScrollToFirstAvailable(true);
  const QString name = QString::fromUtf8("回到最左侧卡片");
  QAbstractButton* back = nullptr;
  for (QAbstractButton* b : shown.findChildren<QAbstractButton*>())
    if (b->accessibleName() == name) back = b;
  ASSERT_NE(back, nullptr);
  ASSERT_TRUE(back->isVisible());
  // Looks through the whole window, as the bubble need not be a child of the button; an empty
  // string means that none is visible.
  const auto bubbleText = [&] {
    for (ToolbarHintTooltip* t : shown.window()->findChildren<ToolbarHintTooltip*>())
      if (t->isVisible()) return t->text();
    return QString();
  };
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(back, &enter);
  clock.advance(900ms);
  EXPECT_EQ(bubbleText(), QString());
  clock.advance(100ms);
  EXPECT_EQ(bubbleText(), name);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(back, &leave);
  EXPECT_EQ(bubbleText(), QString());
}

// A mode change moves each label from its old place to its new one on the clock; a switch
// that asks for no layout motion moves nothing.
TEST_F(SearchBarTest, ModeLabelsSlideToTheirNewPlacesUnlessSuppressed) {
  const QMap<int, QRect> before = SearchModeLabelSlide::frames(&bar);
  // The layout takes its new places at once, so `after` can be read right away; what moves on the
  // clock is the frame the slide reports, which still starts from `before`.
  state.quickPasteSearchMode.set(Mode::File);
  SearchModeLabelSlide* slide = bar.modeLabelSlide();
  ASSERT_TRUE(slide->isSliding());
  const QMap<int, QRect> after = SearchModeLabelSlide::frames(&bar);
  const int file = int(Mode::File);
  ASSERT_NE(before[file], after[file]);
  EXPECT_EQ(slide->currentFrame(file), QRectF(before[file])) << "starts where it stood";
  clock.advance(2s);
  EXPECT_FALSE(slide->isSliding());
  EXPECT_EQ(SearchModeLabelSlide::frames(&bar)[file], after[file]);

  // Set before the mode, because the change of mode is what starts a slide.
  state.suppressQuickPasteSearchModeLayoutAnimation.set(true);
  state.quickPasteSearchMode.set(Mode::Clipboard);
  EXPECT_FALSE(slide->isSliding());
}

// The field lies over the panel and over the prompt, whose every frame repaints it: it lets
// the panel show through without a style sheet, whose rules each of those paints would go
// through, and draws only its text over it.
TEST_F(SearchBarTest, TheFieldShowsThePanelThroughWithTheAppsOwnStyle) {
  QuickPasteSearchField& field = *bar.field();
  // A style sheet on a widget makes Qt put a style of its own in front of the application's, so
  // the same pointer here means that no sheet is set.
  EXPECT_EQ(field.style(), QApplication::style());
  field.setText(QStringLiteral("abc"));
  QImage shot(field.size(), QImage::Format_ARGB32_Premultiplied);
  shot.fill(QColor(200, 120, 40));
  // `DrawChildren` alone leaves out the window background, which `render` would otherwise paint
  // over the colour that stands for the panel.
  field.render(&shot, {}, {}, QWidget::DrawChildren);
  int panel = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x)
      if (shot.pixelColor(x, y) == QColor(200, 120, 40)) ++panel;
  // More than nine tenths of the pixels must keep the panel's colour, so the field paints no
  // ground of its own; at least one must differ, or the text is missing.
  EXPECT_GT(panel, shot.width() * shot.height() * 9 / 10);
  EXPECT_LT(panel, shot.width() * shot.height()) << "the text is drawn";
}

TEST(CategoryTabsViewTest, TabsMenusAndTheCreateButtonSayWhatWasChosen) {
  const ChineseInterface chinese;
  CategoryTabsView tabs;
  const CategoryTabEntry work{QUuid::createUuid(), QString::fromUtf8("工作")};
  const CategoryTabEntry projects{QUuid::createUuid(), "Projects"};
  tabs.setCategories({work, projects});
  tabs.resize(450, 42);
  tabs.show();
  // At this width only the first category has a tab; the other one is reached through the overflow
  // menu.
  EXPECT_EQ(tabs.split().visible, QList<CategoryTabEntry>{work});

  QList<QuickPasteCategoryFilter> chosen;
  QObject::connect(&tabs, &CategoryTabsView::filterChosen,
                   [&](const QuickPasteCategoryFilter& f) { chosen << f; });
  QSignalSpy renamed(&tabs, &CategoryTabsView::renameRequested);
  QSignalSpy deleted(&tabs, &CategoryTabsView::deleteRequested);
  // The leftmost tab is "all".
  int x = 0;
  // Goes right along the middle of the 42 high row until a point belongs to a tab, so the test
  // need not know the margin before it.
  while (x < tabs.width() && !tabs.filterAt(QPoint(x, 21)))
    ++x;
  QTest::mouseClick(&tabs, Qt::LeftButton, {}, QPoint(x + 4, 21));
  QMenu* overflow = tabs.buildOverflowMenu();
  ASSERT_EQ(overflow->actions().size(), 1);
  EXPECT_EQ(overflow->actions()[0]->text(), "Projects");
  overflow->actions()[0]->trigger();
  QMenu* context = tabs.buildContextMenu(work);
  ASSERT_EQ(context->actions().size(), 2);
  // The first entry renames and the second deletes; the counts below would also show one entry
  // sending both signals.
  context->actions()[0]->trigger();
  context->actions()[1]->trigger();

  ASSERT_EQ(chosen.size(), 2);
  EXPECT_EQ(chosen[0], QuickPasteCategoryFilter::defaultValue());
  EXPECT_EQ(chosen[1], QuickPasteCategoryFilter::custom(projects.id));
  EXPECT_EQ(renamed.size(), 1);
  EXPECT_EQ(deleted.size(), 1);

  tabs.setActiveFilter(QuickPasteCategoryFilter::custom(projects.id));
  EXPECT_EQ(tabs.split().visible, QList<CategoryTabEntry>{projects}) << "the selected one in view";
  // Built anew, because the selection has moved "Projects" into the row and the other category
  // into the overflow.
  QMenu* again = tabs.buildOverflowMenu();
  EXPECT_FALSE(again->actions()[0]->isChecked());
  EXPECT_EQ(again->actions()[0]->text(), QString::fromUtf8("工作"));
}

// A row too narrow for its tabs shows at each edge with tabs past it a cue, which a press
// scrolls toward them; a row that holds them all shows none. The "+" waits out of the cue.
TEST(CategoryTabsViewTest, ANarrowRowShowsWhereItsTabsContinue) {
  const ChineseInterface chinese;
  using Cues = CategoryTabs::ScrollCues;
  CategoryTabsView tabs;
  tabs.resize(900, 42);
  tabs.show();
  EXPECT_EQ(tabs.scrollCues(), Cues{});
  tabs.resize(260, 42);
  EXPECT_EQ(tabs.scrollCues(), (Cues{false, true}));
  // Searched by its accessible name in the current language. The cast on the last return gives
  // both returns the same type, which a lambda without a stated return type needs.
  const auto create = [&] {
    for (QAbstractButton* b : tabs.findChildren<QAbstractButton*>())
      if (b->accessibleName() == AppLocalization::currentString("新建分类")) return b;
    return static_cast<QAbstractButton*>(nullptr);
  };
  ASSERT_NE(create(), nullptr);
  EXPECT_FALSE(create()->isVisible()) << "under the trailing cue";
  // Presses repeatedly on the cue 4 pixels from the right edge, so the row gets to its end even if
  // one press covers only part of the way.
  for (int press = 0; press < 6; ++press)
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, QPoint(tabs.width() - 4, 21));
  EXPECT_EQ(tabs.scrollCues(), (Cues{true, false})) << "scrolled to the end";
  EXPECT_TRUE(create()->isVisible());
  QSignalSpy chosen(&tabs, &CategoryTabsView::filterChosen);
  // Now the leading cue lies under the pointer: the press scrolls back, which brings the trailing
  // cue up again.
  QTest::mouseClick(&tabs, Qt::LeftButton, {}, QPoint(4, 21));
  EXPECT_EQ(chosen.size(), 0) << "the cue scrolls, it chooses no tab";
  EXPECT_TRUE(tabs.scrollCues().trailing);
}

TEST(CategoryTabsRulesTest, CuesShowAtTheEdgesWithTabsPastThem) {
  using Cues = CategoryTabs::ScrollCues;
  // A remainder too small to see counts as none: 0.4 of total scroll shows no cue, 119.7 of 120 is
  // taken as the end and 0.3 as the start.
  const struct {
    double scroll, maxScroll;
    Cues cues;
  } cases[] = {
      {0, 0, {}},
      {0, 0.4, {}},
      {0, 120, {false, true}},
      {60, 120, {true, true}},
      {120, 120, {true, false}},
      {119.7, 120, {true, false}},
      {0.3, 120, {false, true}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CategoryTabs::scrollCues(c.scroll, c.maxScroll), c.cues)
        << c.scroll << " of " << c.maxScroll;
}

// A message a little wider than the field shows whole in a slightly smaller type, not cut at
// its last character; one far wider keeps its size and scrolls.
TEST(SearchPromptTest, AMessageALittleTooWideShowsWhole) {
  const ChineseInterface chinese;
  ManualClock clock;
  SearchPromptView prompt(clock);
  const QString message = QString::fromUtf8("按下Ctrl+Alt+X查看近期应用");
  const double full = QFontMetricsF(interfaceFont(12)).horizontalAdvance(message);
  // At 95 percent of the full width the type has to shrink by about a twentieth to fit; at 60
  // percent it would have to shrink far more, so it keeps its size and runs past the edge.
  for (const auto& [width, whole] :
       {std::pair{int(full * 0.95), true}, std::pair{int(full * 0.6), false}}) {
    SCOPED_TRACE(width);
    prompt.resize(width, 20);
    prompt.show();
    prompt.setMessages({QStringLiteral("按下⌥X查看近期应用")});
    ASSERT_EQ(prompt.displayedText(), message);
    // Measured in the font the prompt has settled on, not in the 12 point one that `full` was
    // taken from.
    const double drawn = QFontMetricsF(prompt.promptFont()).horizontalAdvance(message);
    EXPECT_EQ(drawn <= prompt.contentsRect().width(), whole) << drawn;
    EXPECT_EQ(prompt.promptFont().pointSizeF() < interfaceFont(12).pointSizeF(), whole);
    prompt.hide();
  }
}

// The hint never names ⌥X, which does nothing here: the user's key stands in its place, in
// every language.
TEST(SearchPromptTest, TheRecentApplicationsHintNamesTheUsersKey) {
  ManualClock clock;
  SearchPromptView prompt(clock);
  prompt.resize(300, 20);
  prompt.show();
  prompt.setMessages({QStringLiteral("按下⌥X查看近期应用")});
  struct Case {
    AppInterfaceLanguage language;
    const char* shortcut;
    const char* shown;
  };
  // The signs turn into names one by one, so "⌃⇧R" reads Ctrl+Shift+R. The last case has no
  // shortcut and follows one with ⌘⌥R, so it also shows that the default Ctrl+Alt+X replaces the
  // key set before.
  const Case cases[] = {
      // Named as the desktop names the keys of a global shortcut (⌘ is Super there).
      {AppInterfaceLanguage::Chinese, "⌃⌥X", "按下Ctrl+Alt+X查看近期应用"},
      {AppInterfaceLanguage::Chinese, "⌃⇧R", "按下Ctrl+Shift+R查看近期应用"},
      {AppInterfaceLanguage::English, "⌃⌥X", "Press Ctrl+Alt+X for recent apps"},
      {AppInterfaceLanguage::English, "⌘⌥R", "Press Super+Alt+R for recent apps"},
      {AppInterfaceLanguage::English, "", "Press Ctrl+Alt+X for recent apps"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    // The messages were set once before the loop, so the prompt has to translate them again for
    // each language; the text is read only after both language and shortcut are in place.
    AppLocalization::saveInterfaceLanguagePreference(c.language, Preferences::standard());
    prompt.setRecentApplicationsShortcut(QString::fromUtf8(c.shortcut));
    EXPECT_EQ(prompt.displayedText(), QString::fromUtf8(c.shown));
  }
  // Put back by hand, since the loop changes languages and `ChineseInterface` holds just one;
  // otherwise tests run later in the same process would find English set.
  Preferences::standard().remove(AppLocalization::kInterfaceLanguageKey);
}

} // namespace
} // namespace olvu
