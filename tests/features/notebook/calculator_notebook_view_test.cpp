#include "features/notebook/calculator_notebook_view.h"

#include "features/notebook/calculator_panel_controller.h"
#include "features/notebook/calculator_result_column.h"
#include "features/notebook/calculator_window_panel.h"
#include "foundation/manual_clock.h"
#include "foundation/preferences.h"

#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <memory>

namespace olvu {
namespace {

std::unique_ptr<Preferences> defaultsHolding(const QString& text) {
  auto defaults = Preferences::makePrivate();
  defaults->set(CalculatorWindowState::kTextKey, text);
  return defaults;
}

struct Fixture {
  explicit Fixture(const QString& text) : defaults(defaultsHolding(text)) {}
  std::unique_ptr<Preferences> defaults;
  ManualClock clock;
  CalculatorPanelController controller{*defaults, clock, nullptr};
  CalculatorNotebookView& view() { return controller.view(); }
  CalculatorWindowState& state() { return controller.state(); }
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
  EXPECT_EQ(f.view().totalText(), QStringLiteral("44"));
  EXPECT_EQ(f.view().resultColumn().shownTexts(), (QStringList{"2", "42"}));
  // Each result sits on its own line, the second below the first.
  const auto placements = f.view().resultColumn().placements();
  ASSERT_EQ(placements.size(), 2);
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
    EXPECT_EQ(CalculatorNotebookView::documentText(f.view().editor()), c.editorText);
    EXPECT_EQ(f.state().text(), c.editorText);
    EXPECT_EQ(f.view().totalText(), c.total);
  }
}

TEST(CalculatorNotebookView, ClearingCanBeUndone) {
  Fixture f(QStringLiteral("1+1"));
  f.state().clearAction();
  EXPECT_TRUE(f.state().text().isEmpty());
  EXPECT_TRUE(f.state().canUndo());
  f.state().undoAction();
  EXPECT_EQ(f.state().text(), QStringLiteral("1+1"));
}

TEST(CalculatorWindowPanel, PressesNearTheEdgesResize) {
  struct Case {
    QPoint at;
    Qt::Edges edges;
  };
  const QSize size(400, 300);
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
  f.controller.hide();
  f.controller.hide();
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(f.controller.isPanelVisible());

  f.controller.show([&closed] { ++closed; });
  f.controller.panel().close();
  EXPECT_EQ(closed, 2);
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
    Fixture f{QString()};
    f.controller.show({});
    // Window shortcuts reach only the active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.controller.panel()));
    QWidget& editor = f.view().editor();
    editor.setFocus();
    QTest::keyClick(&editor, Qt::Key_M, c.modifiers);
    EXPECT_EQ(f.controller.panel().isMinimized(), c.minimises);
    EXPECT_EQ(f.controller.isPanelVisible(), !c.minimises);
    f.controller.show({});
    EXPECT_TRUE(f.controller.isPanelVisible());
  }
}

} // namespace
} // namespace olvu
