/*
 * Runs the notebook view, its panel and its controller together on private preferences and a
 * manual clock. A change goes from the editor or the state to the other at once, then to a worker,
 * whose results come back to the result column and the footer's total. Tests therefore compare
 * texts directly but wait for the evaluation before they read results. The last tests cover the
 * window: resize edges, the close callback, building the content late and minimising.
 */
#include "features/notebook/calculator_notebook_view.h"

#include "features/notebook/calculator_panel_controller.h"
#include "features/notebook/calculator_result_column.h"
#include "features/notebook/calculator_top_bar.h"
#include "features/notebook/calculator_window_panel.h"
#include "foundation/manual_clock.h"
#include "foundation/preferences.h"
#include "support/wait_until.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <memory>

namespace olvu {
namespace {

// The text has to be in the preferences before a controller exists, because the state loads it
// from there.
std::unique_ptr<Preferences> defaultsHolding(const QString& text) {
  auto defaults = Preferences::makePrivate();
  defaults->set(CalculatorWindowState::kTextKey, text);
  return defaults;
}

// The controller's initialiser uses the preferences and the clock, and members are built in the
// order they are declared, so it has to stay below both. It is also destroyed before them.
struct Fixture {
  explicit Fixture(const QString& text) : defaults(defaultsHolding(text)) {}
  std::unique_ptr<Preferences> defaults;
  ManualClock clock;
  CalculatorPanelController controller{*defaults, clock, nullptr};
  CalculatorNotebookView& view() { return controller.view(); }
  CalculatorWindowState& state() { return controller.state(); }
  // The evaluation runs on a worker: its results arrive a moment after a change.
  bool evaluated() {
    // False means that the wait ran out with an evaluation still pending.
    return test::waitUntil([&] { return !view().isEvaluating(); });
  }
};

TEST(CalculatorNotebookView, TypingReachesTheStateAndTheResultsFollowTheLines) {
  Fixture f(QStringLiteral("a = 2"));
  f.controller.show({});
  QTextEdit& editor = f.view().editor();
  editor.setFocus();
  editor.moveCursor(QTextCursor::End);
  QTest::keyClick(&editor, Qt::Key_Return);
  QTest::keyClicks(&editor, QStringLiteral("a * 21"));
  EXPECT_EQ(f.state().text(), QStringLiteral("a = 2\na * 21"));
  ASSERT_TRUE(f.evaluated());
  EXPECT_EQ(f.view().totalText(), QStringLiteral("44"));
  EXPECT_EQ(f.view().resultColumn().shownTexts(), (QStringList{"2", "42"}));
  // Each result sits on its own line, the second below the first.
  const auto placements = f.view().resultColumn().placements();
  ASSERT_EQ(placements.size(), 2);
  // The rows are compared by the first one's bottom and the second one's centre, so a small
  // overlap of their edges is allowed.
  EXPECT_LT(placements[0].rect.bottom(), placements[1].rect.center().y());
  EXPECT_EQ(f.state().saveStatus(), CalculatorWindowState::SaveStatus::Editing);
}

TEST(CalculatorNotebookView, StateChangesReachTheEditorAndTheFooter) {
  struct Case {
    const char* what;
    std::function<void(CalculatorWindowState&)> change;
    QString editorText;
    QString total;
  };
  const Case cases[] = {
      {"appended", [](CalculatorWindowState& s) { s.appendImportedText(QStringLiteral("3")); },
       QStringLiteral("1+1\n3"), QStringLiteral("5")},
      {"cleared", [](CalculatorWindowState& s) { s.clearAction(); }, QString(),
       QStringLiteral("0")},
      // No-break spaces stay as typed; only block breaks become line feeds.
      {"raw text", [](CalculatorWindowState& s) { s.text.set(QStringLiteral("1\u00A0+ 2")); },
       QStringLiteral("1\u00A0+ 2"), QStringLiteral("3")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f(QStringLiteral("1+1"));
    c.change(f.state());
    // Editor and state are compared without a wait; just the total below depends on the worker.
    EXPECT_EQ(CalculatorNotebookView::documentText(f.view().editor()), c.editorText);
    EXPECT_EQ(f.state().text(), c.editorText);
    ASSERT_TRUE(f.evaluated());
    EXPECT_EQ(f.view().totalText(), c.total);
  }
}

// The notebook is evaluated off the GUI thread: a keystroke leaves the old results until the
// new ones arrive, and of a burst of keys only the last text's results are shown.
TEST(CalculatorNotebookView, TypingIsEvaluatedOffTheGuiThreadAndOnlyTheNewestIsShown) {
  Fixture f(QStringLiteral("1+1"));
  // The first result must be in before the spy is attached, or its signal would be counted with
  // those of the burst.
  ASSERT_TRUE(f.evaluated());
  EXPECT_EQ(f.view().totalText(), QStringLiteral("2"));
  QSignalSpy shown(&f.view(), &CalculatorNotebookView::evaluated);
  f.state().text.set(QStringLiteral("1+2"));
  EXPECT_TRUE(f.view().isEvaluating());
  EXPECT_EQ(f.view().totalText(), QStringLiteral("2")) << "nothing evaluated on the GUI thread";
  // Seven more texts follow without a return to the event loop, and the last one, 1+9, gives the
  // 10 expected below.
  for (int i = 3; i <= 9; ++i)
    f.state().text.set(QStringLiteral("1+%1").arg(i));
  ASSERT_TRUE(f.evaluated());
  EXPECT_EQ(f.view().totalText(), QStringLiteral("10"));
  EXPECT_EQ(f.view().resultColumn().shownTexts(), QStringList{"10"});
  // Eight texts were set since the spy was attached, yet two signals are the most allowed: room
  // for an evaluation already under way and one for the newest text.
  EXPECT_LE(shown.size(), 2) << "the texts typed over were never shown";
}

TEST(CalculatorNotebookView, ClearingCanBeUndone) {
  Fixture f(QStringLiteral("1+1"));
  // Clearing has to leave an undo step behind, so the whole text comes back at once.
  f.state().clearAction();
  EXPECT_TRUE(f.state().text().isEmpty());
  EXPECT_TRUE(f.state().canUndo());
  f.state().undoAction();
  EXPECT_EQ(f.state().text(), QStringLiteral("1+1"));
}

// The total stands under the result column; one wider than the column takes the free room
// of the footer to its left instead of being cut beside it.
TEST(CalculatorNotebookView, TheTotalIsShownWholeWhileTheFooterHasRoom) {
  for (const double scale : {0.85, 1.2}) {
    SCOPED_TRACE(scale);
    // 500/3 + 1234567.891 gives a total of sixteen characters, long enough to need more than a
    // narrow column. A shortened total would differ from totalText() below.
    Fixture f(QStringLiteral("500/3\n1234567.891"));
    f.state().fontScale.set(scale);
    f.controller.show({});
    ASSERT_TRUE(f.evaluated());
    QCoreApplication::processEvents();
    EXPECT_EQ(f.view().totalText(), QStringLiteral("1,234,734.557667"));
    EXPECT_EQ(f.view().shownTotalText(), f.view().totalText());
  }
}

TEST(CalculatorNotebookView, TheTotalRowGrowsIntoTheFreeRoomOnly) {
  // The free room is half the footer less half the status less a gap of 12: 500 / 2 - 40 / 2 - 12
  // = 218. A total that needs 180 gets 180, and one that needs 300 gets 218. In a footer of 100
  // the room is 18, less than the column, so the width stays at 112.
  const struct Row {
    const char* what;
    int needed, footer, status, width;
  } rows[] = {
      {"fits the column", 60, 500, 40, 112},
      {"wider: up to what it needs", 180, 500, 40, 180},
      {"wider than the room: up to the save status", 300, 500, 40, 500 / 2 - 20 - 12},
      {"no room at all: the column", 300, 100, 40, 112},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(CalculatorNotebookView::totalRowWidth(112, row.needed, row.footer, row.status),
              row.width);
  }
}

TEST(CalculatorWindowPanel, PressesNearTheEdgesResize) {
  struct Case {
    QPoint at;
    Qt::Edges edges;
  };
  const QSize size(400, 300);
  // Pixels run from 0 to 399 and from 0 to 299. A press within a few pixels of two sides gives
  // both edges, which is a corner, while (6, 6) already lies inside.
  const Case cases[] = {
      {{200, 150}, {}},
      {{0, 150}, Qt::LeftEdge},
      {{399, 150}, Qt::RightEdge},
      {{200, 2}, Qt::TopEdge},
      {{200, 299}, Qt::BottomEdge},
      {{1, 1}, Qt::LeftEdge | Qt::TopEdge},
      {{398, 297}, Qt::RightEdge | Qt::BottomEdge},
      {{6, 6}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at.x() << "," << c.at.y());
    EXPECT_EQ(CalculatorWindowPanel::resizeEdges(c.at, size), c.edges);
  }
}

TEST(CalculatorPanelController, HidingOrAWindowManagerCloseCallsThePendingCallbackOnce) {
  Fixture f{QString()};
  int closed = 0;
  f.controller.show([&closed] { ++closed; });
  EXPECT_TRUE(f.controller.isPanelVisible());
  // The first hide uses the callback up, so the second finds nothing to call. The next show brings
  // a new one.
  f.controller.hide();
  f.controller.hide();
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(f.controller.isPanelVisible());

  f.controller.show([&closed] { ++closed; });
  // QWidget::close() sends the same close event as a window manager's close and has to end in the
  // same callback.
  f.controller.panel().close();
  EXPECT_EQ(closed, 2);
  EXPECT_FALSE(f.controller.isPanelVisible());
}

// The content waits for the first showing; it then shows the saved text, the appearance pushed
// before it existed, and its close button works.
TEST(CalculatorPanelController, ContentIsBuiltAtTheFirstShowingWithWhatCameBefore) {
  Fixture f(QStringLiteral("1 + 2"));
  CalculatorAppearance appearance;
  appearance.foregroundHex = QStringLiteral("123456");
  f.controller.setAppearance(appearance);
  // Looks for the view with findChild because view() would build it and defeat the check.
  EXPECT_EQ(f.controller.panel().findChild<CalculatorNotebookView*>(), nullptr);
  int closed = 0;
  f.controller.show([&closed] { ++closed; });
  CalculatorNotebookView* view = f.controller.panel().findChild<CalculatorNotebookView*>();
  ASSERT_NE(view, nullptr);
  // view() must hand out the instance that showing built, not a second one.
  EXPECT_EQ(view, &f.view());
  EXPECT_EQ(view->editor().toPlainText(), QStringLiteral("1 + 2"));
  EXPECT_EQ(view->appearance().foregroundHex, QStringLiteral("123456"));
  // Emits the top bar's signal in place of a click; it has to hide the panel and run the callback
  // given to show.
  Q_EMIT view->topBar().closeRequested();
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(f.controller.isPanelVisible());
}

TEST(CalculatorPanelController, OnlyExactlyCtrlMMinimisesAndShowRestores) {
  struct Case {
    Qt::KeyboardModifiers modifiers;
    bool minimises;
  };
  const Case cases[] = {{Qt::ControlModifier, true},
                        {Qt::ControlModifier | Qt::ShiftModifier, false},
                        {Qt::ControlModifier | Qt::AltModifier, false},
                        {Qt::AltModifier, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.modifiers));
    // A fresh panel for each case, so a minimised window can't carry over into the next.
    Fixture f{QString()};
    f.controller.show({});
    // Window shortcuts reach only the active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.controller.panel()));
    // The key goes to the editor, which has the focus while someone types, so the window's
    // shortcut must work from there and extra modifiers must not trigger it.
    QWidget& editor = f.view().editor();
    editor.setFocus();
    QTest::keyClick(&editor, Qt::Key_M, c.modifiers);
    EXPECT_EQ(f.controller.panel().isMinimized(), c.minimises);
    // A minimised panel counts as not visible, which is why the two expectations are opposites.
    EXPECT_EQ(f.controller.isPanelVisible(), !c.minimises);
    // Showing again restores a minimised panel and must leave one that is already up visible.
    f.controller.show({});
    EXPECT_TRUE(f.controller.isPanelVisible());
  }
}

} // namespace
} // namespace olvu
