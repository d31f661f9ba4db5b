/*
 * Exercises the notebook's editing path from text rules to real key, paste and input method
 * events. The first tests take the helpers alone: line ends, the character limit, the divider's
 * geometry and the stored state. The others put a text into private preferences, build a
 * controller on them and send events to its QTextEdit. What they compare is the state's text,
 * which has to agree with the editor's document after accepted and refused input alike.
 */
#include "features/notebook/calculator_notebook_result_divider_view.h"
#include "features/notebook/calculator_notebook_text.h"
#include "features/notebook/calculator_notebook_view.h"
#include "features/notebook/calculator_panel_controller.h"
#include "features/notebook/calculator_window_state.h"
#include "foundation/manual_clock.h"
#include "foundation/preferences.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <memory>

namespace olvu {
namespace {

constexpr qsizetype kLimit = CalculatorWindowState::kCharacterLimit;

TEST(NotebookText, LineEndsBecomeLineFeeds) {
  struct Case {
    QString in;
    QString out;
  };
  // CR LF, lone CR, U+0085, U+2028 and U+2029 all become a line feed, while the no-break space is
  // no line end and stays.
  const Case cases[] = {
      {QStringLiteral("1\r\n2\r3"), QStringLiteral("1\n2\n3")},
      {QStringLiteral("1\u00852\u20283\u20294"), QStringLiteral("1\n2\n3\n4")},
      // CR LF is one line end, LF CR two.
      {QStringLiteral("a\n\rb"), QStringLiteral("a\n\nb")},
      {QStringLiteral("no ends\u00A0here"), QStringLiteral("no ends\u00A0here")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(notebook_text::withLineFeeds(c.in), c.out) << c.in.toStdString();
}

TEST(NotebookText, EditsAreHeldToTheLimitWhole) {
  const QString full = QString(kLimit - 1, QLatin1Char('x'));
  struct Case {
    const char* what;
    QString current;
    qsizetype from, length;
    QString replacement;
    bool fits;
  };
  // The full text has 9,999 characters and the limit is 10,000. Adding two gives 10,001 and is
  // refused; replacing five by six gives 9,999 - 5 + 6 = 10,000 and fits. A range that leaves the
  // text, such as 2 + 5 in a text of three, is refused even when it inserts nothing.
  const Case cases[] = {
      {"reaches the limit exactly", full, kLimit - 1, 0, QStringLiteral("y"), true},
      {"one past it", full, 0, 0, QStringLiteral("yz"), false},
      {"replacing a selection", full, 0, 5, QStringLiteral("123456"), true},
      // A combining mark joins the last letter: still 9,999 characters.
      {"combining mark", full, kLimit - 1, 0, QStringLiteral("\u0301"), true},
      {"emoji sequence counts once", full, 0, 0, QStringLiteral("👩‍👩‍👧"), true},
      {"range past the end", QStringLiteral("abc"), 2, 5, QString(), false},
      {"negative start", QStringLiteral("abc"), -1, 0, QStringLiteral("x"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(notebook_text::editFits(c.current, c.from, c.length, c.replacement, kLimit), c.fits);
  }
}

TEST(NotebookResultDivider, FrameAndDragFollowTheColumn) {
  using Layout = CalculatorNotebookResultDividerLayout;
  // Centre 6 left of the column: 600 - 112 - 6 = 482; strip 24 wide from 14 below the top.
  EXPECT_EQ(Layout::frame(600, 400, 112), QRect(470, 14, 24, 362));
  // A viewport too short for its gaps leaves an empty strip; a column filling the document
  // puts the strip at the left edge.
  EXPECT_EQ(Layout::frame(600, 30, 112).height(), 0);
  // The centre would be 100 - 100 - 6 = -6 and the strip's left side -18, which is held at 0.
  EXPECT_EQ(Layout::frame(100, 400, 100).x(), 0);
  // This is the inverse of the centre worked out above: 600 - 482 - 6 = 112.
  EXPECT_DOUBLE_EQ(Layout::proposedResultColumnWidth(600, 482), 112);

  // The state clamps what a drag proposes: past the right edge 80, past the left limit the
  // widest column the document leaves room for.
  auto defaults = Preferences::makePrivate();
  ManualClock clock;
  CalculatorWindowState state(*defaults, clock);
  // The drag proposes 600 - 700 - 6 = -106 here and 600 + 50 - 6 = 644 below. The proposal itself
  // is not clamped, so the state has to bring them to 80 and 312.
  state.updateResultColumnWidth(Layout::proposedResultColumnWidth(600, 700), 600);
  EXPECT_DOUBLE_EQ(state.resultColumnWidth(), 80);
  state.updateResultColumnWidth(Layout::proposedResultColumnWidth(600, -50), 600);
  EXPECT_DOUBLE_EQ(state.resultColumnWidth(), 600 - 260 - 28);
}

TEST(CalculatorWindowState, StoredLineEndsAreUnifiedOnLoadAndOnChange) {
  auto defaults = Preferences::makePrivate();
  defaults->set(CalculatorWindowState::kTextKey, QStringLiteral("1+1\r\n2\u20283"));
  ManualClock clock;
  CalculatorWindowState state(*defaults, clock);
  EXPECT_EQ(state.text(), QStringLiteral("1+1\n2\n3"));
  // Loading also writes the unified text back, so the preferences and the state agree before any
  // edit.
  EXPECT_EQ(defaults->string(CalculatorWindowState::kTextKey), state.text());
  // Appending puts a line feed between the old text and the new, and converts the new text's own
  // line ends.
  state.appendImportedText(QStringLiteral("4\r5"));
  EXPECT_EQ(state.text(), QStringLiteral("1+1\n2\n3\n4\n5"));
  EXPECT_EQ(defaults->string(CalculatorWindowState::kTextKey), state.text());
}

// A shown calculator panel with the focus in its editor and the cursor at the end. The controller
// is built on the preferences and the clock and is declared after them, so it is destroyed first;
// keep that order.
struct Editor {
  explicit Editor(const QString& text) : defaults(Preferences::makePrivate()) {
    // The state reads its text from the preferences when it loads, so the text must be stored
    // before the controller is built.
    defaults->set(CalculatorWindowState::kTextKey, text);
    controller = std::make_unique<CalculatorPanelController>(*defaults, clock, nullptr);
    controller->show({});
    edit().setFocus();
    edit().moveCursor(QTextCursor::End);
  }
  QTextEdit& edit() { return controller->view().editor(); }
  CalculatorWindowState& state() { return controller->state(); }
  // Ctrl+V and a drop both end in the editor's insertion of the mime data.
  void paste(const QString& text) {
    // This goes through the application's clipboard and replaces whatever it held.
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(&edit(), Qt::Key_V, Qt::ControlModifier);
  }

  std::unique_ptr<Preferences> defaults;
  ManualClock clock;
  std::unique_ptr<CalculatorPanelController> controller;
};

TEST(CalculatorNotebookTextView, PastesTypingAndCommitsAreRefusedWholePastTheLimit) {
  // 9,997 characters, which leaves room for exactly three more.
  const QString almost = QString(kLimit - 3, QLatin1Char('1'));
  struct Case {
    const char* what;
    std::function<void(Editor&)> input;
    QString expectedTail;
  };
  // A tail of "111" means the input was refused and the old text stands. A paste or a commit is
  // one edit and is taken or refused as a whole, whereas typed keys are separate edits: a, b and c
  // fit and d does not. CR LF counts as one character, so "a\r\nb" just fits.
  const Case cases[] = {
      {"paste making exactly the limit", [](Editor& e) { e.paste(QStringLiteral("abc")); },
       QStringLiteral("abc")},
      {"paste one past it", [](Editor& e) { e.paste(QStringLiteral("abcd")); },
       QStringLiteral("111")},
      {"paste with other line ends", [](Editor& e) { e.paste(QStringLiteral("a\r\nb")); },
       QStringLiteral("a\nb")},
      {"typing past it", [](Editor& e) { QTest::keyClicks(&e.edit(), QStringLiteral("abcd")); },
       QStringLiteral("abc")},
      {"input method commit past it",
       [](Editor& e) {
         // The four characters arrive in one event, so none of them may get in although three
         // would fit.
         QInputMethodEvent commit;
         commit.setCommitString(QStringLiteral("四则运算"));
         QCoreApplication::sendEvent(&e.edit(), &commit);
       },
       QStringLiteral("111")},
      {"input method commit within it",
       [](Editor& e) {
         QInputMethodEvent commit;
         commit.setCommitString(QStringLiteral("四则"));
         QCoreApplication::sendEvent(&e.edit(), &commit);
       },
       QStringLiteral("1四则")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Editor e(almost);
    c.input(e);
    EXPECT_TRUE(e.state().text().endsWith(c.expectedTail))
        << e.state().text().right(8).toStdString();
    // A refused edit must not linger in the document while the state keeps the old text, or the
    // reverse.
    EXPECT_EQ(CalculatorNotebookView::documentText(e.edit()), e.state().text());
  }
}

TEST(CalculatorNotebookTextView, EveryKeystrokeIsAnUndoStepAndReturnBreaksTheLine) {
  // The braces matter: with parentheses, Editor e(QString()) would declare a function.
  Editor e{QString()};
  QTest::keyClicks(&e.edit(), QStringLiteral("12"));
  QTest::keyClick(&e.edit(), Qt::Key_Return, Qt::ShiftModifier);
  QTest::keyClicks(&e.edit(), QStringLiteral("3"));
  // Shift+Return breaks the line like Return: no line separator inside a block.
  EXPECT_EQ(e.state().text(), QStringLiteral("12\n3"));
  // These are the texts after successive undos, newest edit first: the 3, the line break, the 2
  // and the 1 each go on their own. One redo then brings back just the 1.
  const QStringList steps = {QStringLiteral("12\n"), QStringLiteral("12"), QStringLiteral("1"),
                             QString()};
  for (const QString& expected : steps) {
    e.state().undoAction();
    EXPECT_EQ(e.state().text(), expected);
  }
  e.state().redoAction();
  EXPECT_EQ(e.state().text(), QStringLiteral("1"));
}

TEST(CalculatorNotebookView, DraggingTheDividerResizesTheColumnAndHidingItHidesTheDivider) {
  Editor e(QStringLiteral("1+1"));
  e.controller->view().resize(700, 400);
  // Lets posted layout events run, so the divider has its final place before it is read and
  // pressed.
  QCoreApplication::processEvents();
  auto& divider = e.controller->view().resultDivider();
  ASSERT_TRUE(divider.isVisible());
  const double before = e.state().resultColumnWidth();
  // 40 to the left widens the column by 40.
  const QPoint centre = divider.rect().center();
  QTest::mousePress(&divider, Qt::LeftButton, {}, centre);
  // Built by hand so that it looks like a move during a drag: no button changed, but the left one
  // is held. It also carries the global position, which matters because the divider itself may
  // move while it is dragged.
  QMouseEvent move(QEvent::MouseMove, QPointF(centre - QPoint(40, 0)),
                   divider.mapToGlobal(QPointF(centre - QPoint(40, 0))), Qt::NoButton,
                   Qt::LeftButton, {});
  QCoreApplication::sendEvent(&divider, &move);
  EXPECT_NEAR(e.state().resultColumnWidth(), before + 40, 1.0);

  e.state().isResultColumnVisible.set(false);
  EXPECT_FALSE(divider.isVisible());
}

} // namespace
} // namespace olvu

namespace olvu {
namespace {

// The cursor is deliberately not moved here, unlike in Editor: showing the window must itself
// leave it at the end of the saved text. The new total, 15 + 20 + 1 = 36, is waited for because
// results arrive after the keys.
TEST(CalculatorNotebookView, TypingAfterTheWindowComesUpContinuesTheNotebook) {
  auto defaults = Preferences::makePrivate();
  defaults->set(CalculatorWindowState::kTextKey, QStringLiteral("Beer 15 + Bread 20"));
  ManualClock clock;
  CalculatorPanelController controller(*defaults, clock, nullptr);
  controller.show({});
  QTextEdit& editor = controller.view().editor();
  editor.setFocus();
  QTest::keyClicks(&editor, QStringLiteral(" + 1"));
  EXPECT_EQ(controller.state().text(), QStringLiteral("Beer 15 + Bread 20 + 1"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return controller.view().totalText() == "36"; }));
}

} // namespace
} // namespace olvu
