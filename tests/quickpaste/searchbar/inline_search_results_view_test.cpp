/*
 * Checks the results list from outside: a test fills in the facts of a search, passes them with
 * the matching rows to `setContent`, and then reads the state line, the hit tests or the signals.
 * Clicks and pointer moves go to points worked out by hand for a view 420 wide, so a change of the
 * layout's measures has to be carried into those sums. Hints, the sliding highlight and the
 * scrolling path run on a `ManualClock`, which the test moves on itself, so nothing there waits
 * for real time.
 */
#include "quickpaste/searchbar/inline_search_results_view.h"

#include "foundation/manual_clock.h"
#include "quickpaste/searchbar/chinese_interface_fixture.h"
#include "ui/hover_hint.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace olvu {
namespace {

// The ending decides whatever its case, as "photo.PNG" shows, but the directory flag comes first:
// "archive.pdf" marked as a directory gets the folder icon.
TEST(InlineSearchResultRowTest, FileIconsComeFromTheNameAlone) {
  struct Case {
    const char* path;
    bool directory;
    const char* icon;
  };
  // None of these files exists: nothing is read to choose the icon.
  for (const Case c : {Case{"/nowhere/report.pdf", false, "application-pdf"},
                       Case{"/nowhere/notes.txt", false, "text-plain"},
                       Case{"/nowhere/photo.PNG", false, "image-png"},
                       Case{"/nowhere/archive.pdf", true, "folder"}})
    EXPECT_EQ(InlineSearchResultRow::fileIconName(c.path, c.directory), c.icon) << c.path;
  const auto row = InlineSearchResultRow::file("1", "/home/me/Documents/report.pdf", false);
  EXPECT_FALSE(row.icon.isNull()) << "drawn even without an icon theme";
  EXPECT_EQ(row.title, "report.pdf");
  EXPECT_EQ(row.subtitle, "/home/me/Documents");
  // An application without a name is listed under its id, so its row is not left blank.
  EXPECT_EQ(InlineSearchResultRow::application("org.example.x", "", QIcon()).title,
            "org.example.x");
}

// A file-mode query the search has committed.
InlineSearchOverlayFacts fileQuery() {
  InlineSearchOverlayFacts facts;
  facts.mode = QuickPasteSearchMode::File;
  // Both strings are the same, so the typed text counts as already searched for; the tests then
  // change only the facts they are about.
  facts.trimmedQuery = facts.committedQuery = "rep";
  return facts;
}

TEST(InlineSearchResultsViewTest, StatesAndRowClicks) {
  const ChineseInterface chinese;
  InlineSearchResultsView view;
  view.resize(420, 300);
  InlineSearchOverlayFacts facts = fileQuery();
  facts.hasFileSearchScopes = false;
  view.setContent(facts, {});
  EXPECT_EQ(view.stateText(), QString::fromUtf8("未设置搜索范围"));
  QSignalSpy settings(&view, &InlineSearchResultsView::openSearchScopeSettings);
  // With no rows in the view, a click in the space under the state line asks for the scope
  // settings.
  QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(200, 60));
  EXPECT_EQ(settings.size(), 1);

  facts.hasFileSearchScopes = true;
  view.setContent(facts, {});
  EXPECT_EQ(view.stateText(), QString::fromUtf8("未搜索到结果"));

  // The ids and the rows below describe the same results in the same order, so a row's id is also
  // the one the facts know.
  facts.fileResultIds = {"a", "b"};
  view.setContent(facts, {InlineSearchResultRow::file("a", "/x/a.txt", false),
                          InlineSearchResultRow::file("b", "/x/b.txt", false)});
  EXPECT_TRUE(view.stateText().isEmpty());
  QSignalSpy selected(&view, &InlineSearchResultsView::rowSelected);
  QSignalSpy opened(&view, &InlineSearchResultsView::rowActivated);
  // The height comes to 114: 45 down to the top of the first row, one step of 48 to the second,
  // and 21 to the middle of a row 42 high.
  const QPoint second(100, 10 + 20 + 8 + 7 + 48 + 21);
  ASSERT_EQ(view.rowAt(second), QString("b"));
  QTest::mouseClick(&view, Qt::LeftButton, {}, second);
  // `mouseDClick` sends presses of its own, so `rowSelected` may come more than once and is
  // checked for at least one; `rowActivated` has to come exactly once.
  QTest::mouseDClick(&view, Qt::LeftButton, {}, second);
  ASSERT_GE(selected.size(), 1);
  EXPECT_EQ(selected[0][0].toString(), "b");
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0][0].toString(), "b");
  // The sum is 152. Its 104 holds the two rows: 42 + 6 + 42 makes 90, with 7 left above and 7
  // below, the same 7 that stands in the sum for `second`.
  EXPECT_EQ(view.sizeHint().height(), 2 * 10 + 8 + 104 + 20);

  // A file row's trailing buttons select the row and ask for their action.
  QSignalSpy actions(&view, &InlineSearchResultsView::rowActionRequested);
  // Counted from the right edge, this is x = 381, the middle of a button 26 wide; the other
  // button's middle lies 34 further left, at 347.
  const QPoint reveal(420 - 6 - 10 - 10 - 13, second.y());
  const QPoint open = reveal - QPoint(26 + 8, 0);
  QTest::mouseClick(&view, Qt::LeftButton, {}, open);
  QTest::mouseClick(&view, Qt::LeftButton, {}, reveal);
  ASSERT_EQ(actions.size(), 2);
  EXPECT_EQ(actions[0][0].toString(), "b");
  EXPECT_EQ(actions[0][1].value<InlineSearchResultsView::RowAction>(),
            InlineSearchResultsView::RowAction::Open);
  EXPECT_EQ(actions[1][1].value<InlineSearchResultsView::RowAction>(),
            InlineSearchResultsView::RowAction::Reveal);
  EXPECT_EQ(opened.size(), 1) << "a button is not a double click";
}

// While loading, a place that is not empty is named and otherwise the plain searching text stands;
// once loading is over, the file status comes first and the no-results text fills in for a missing
// one. The status is read in the file mode only, which the last two cases with `tooMany` set
// apart.
TEST(InlineSearchResultsViewTest, StateLinesTellWhatTheFileSearchSaid) {
  const ChineseInterface chinese;
  struct Case {
    const char* name;
    QuickPasteSearchMode mode;
    bool loading;
    std::optional<QString> status;
    std::optional<QString> location;
    const char* text;
  };
  const QString tooMany = QString::fromUtf8("结果过多，仅显示前 200 条。");
  for (const Case& c : {
           Case{"started, no place yet", QuickPasteSearchMode::File, true, {}, {}, "搜索中"},
           Case{"started, place known",
                QuickPasteSearchMode::File,
                true,
                {},
                "/home/me · /srv",
                "正在搜索：/home/me · /srv"},
           Case{"empty place", QuickPasteSearchMode::File, true, {}, "", "搜索中"},
           Case{"the service's own status",
                QuickPasteSearchMode::File,
                false,
                tooMany,
                {},
                "结果过多，仅显示前 200 条。"},
           Case{"no status", QuickPasteSearchMode::File, false, {}, {}, "未搜索到结果"},
           Case{"applications ignore a file status",
                QuickPasteSearchMode::Application,
                false,
                tooMany,
                {},
                "未搜索到结果"},
       }) {
    // A new view for each case, so no text is left over from the one before.
    InlineSearchResultsView view;
    InlineSearchOverlayFacts facts = fileQuery();
    facts.mode = c.mode;
    // Marks the empty application list as the answer to the committed query, which the application
    // case needs to count as searched.
    facts.applicationResultsQuery = facts.committedQuery;
    facts.fileSearchLoading = c.loading;
    facts.fileSearchStatusMessage = c.status;
    facts.fileSearchLocationText = c.location;
    view.setContent(facts, {});
    EXPECT_EQ(view.stateText(), QString::fromUtf8(c.text)) << c.name;
  }
}

// Hands the move straight to the widget instead of moving the real pointer, so the outcome does
// not hang on where the desktop's pointer stands.
void movePointer(QWidget* widget, const QPointF& at) {
  QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, {});
  QApplication::sendEvent(widget, &move);
}

TEST(InlineSearchResultsViewTest, RowButtonsNameTheirActionAfterASecondsRest) {
  const ChineseInterface chinese;
  ManualClock clock;
  QWidget window;
  window.resize(420, 300);
  auto* view = new InlineSearchResultsView(&window);
  view->setGeometry(0, 0, 420, 300);
  view->enableRowButtonHints(clock);
  InlineSearchOverlayFacts facts = fileQuery();
  facts.fileResultIds = {"a"};
  view->setContent(facts, {InlineSearchResultRow::file("a", "/x/a.txt", false)});
  window.show();
  const QPoint row(100, 10 + 20 + 8 + 7 + 21);
  const QPoint reveal(420 - 6 - 10 - 10 - 13, row.y());
  const QPoint open = reveal - QPoint(26 + 8, 0);
  HoverHint& hint = *view->rowButtonHint();
  movePointer(view, open);
  // One millisecond short of the second, then the missing one: the pair pins the delay to exactly
  // 1000 ms.
  clock.advance(std::chrono::milliseconds(999));
  EXPECT_FALSE(hint.isShown());
  clock.advance(std::chrono::milliseconds(1));
  EXPECT_EQ(hint.shownText(), QString::fromUtf8("打开"));
  movePointer(view, reveal);
  EXPECT_FALSE(hint.isShown()) << "another button waits again";
  clock.advance(std::chrono::seconds(1));
  EXPECT_EQ(hint.shownText(), QString::fromUtf8("在所在文件夹中打开"));
  movePointer(view, row);
  EXPECT_FALSE(hint.isShown());
  // The hint has to be up again before the view is hidden, or the last check would pass without
  // testing anything.
  movePointer(view, open);
  clock.advance(std::chrono::seconds(1));
  view->hide();
  EXPECT_FALSE(hint.isShown()) << "hidden with the results";
}

TEST(InlineSearchResultsViewTest, TheFileModesPickerSwitchesOnlyToTheOtherOption) {
  const ChineseInterface chinese;
  InlineSearchResultsView view;
  view.resize(420, 300);
  InlineSearchOverlayFacts facts = fileQuery();
  view.setContent(facts, {});
  QSignalSpy chosen(&view, &InlineSearchResultsView::fileSearchPickChosen);
  const QPoint header(0, 10 + 10);
  // An x of 0 means "not found yet", so the loop keeps the first pixel of each option and goes 4
  // further in, clear of the edge.
  QPoint contents = header, names = header;
  for (int x = 0; x < view.width(); ++x) {
    const auto pick = view.pickAt({x, header.y()});
    if (pick == InlineFileSearchPick::Contents && contents.x() == 0) contents.setX(x + 4);
    if (pick == InlineFileSearchPick::Names && names.x() == 0) names.setX(x + 4);
  }
  ASSERT_GT(contents.x(), names.x()) << "names first, then contents";
  QTest::mouseClick(&view, Qt::LeftButton, {}, names);
  EXPECT_EQ(chosen.size(), 0) << "the chosen option writes nothing";
  QTest::mouseClick(&view, Qt::LeftButton, {}, contents);
  ASSERT_EQ(chosen.size(), 1);
  EXPECT_EQ(view.fileSearchPick(), InlineFileSearchPick::Contents);

  facts.mode = QuickPasteSearchMode::Application;
  view.setContent(facts, {});
  EXPECT_EQ(view.pickAt(contents), std::nullopt) << "applications have no picker";
}

// The results lie in the panel, which takes the keyboard on a click: a press on the picker or
// a row leaves it with the search field, so typing goes on into the search.
TEST(InlineSearchResultsViewTest, PressesLeaveTheKeyboardWithTheSearchField) {
  const ChineseInterface chinese;
  QWidget panel;
  // Qt gives click focus to the first widget that accepts it, from the pressed one up through its
  // parents. With this policy the panel would take the keyboard on a press in the view, which is
  // what `keepKeyboardWith` has to prevent.
  panel.setFocusPolicy(Qt::StrongFocus);
  panel.resize(420, 360);
  auto* field = new QLineEdit(&panel);
  field->setGeometry(0, 0, 420, 40);
  auto* view = new InlineSearchResultsView(&panel);
  view->setGeometry(0, 40, 420, 300);
  view->keepKeyboardWith(field);
  InlineSearchOverlayFacts facts = fileQuery();
  facts.fileResultIds = {"a"};
  view->setContent(facts, {InlineSearchResultRow::file("a", "/nowhere/report.pdf", false)});
  panel.show();
  // No widget has focus in a window that is not active, so the focus checks below would mean
  // nothing without this.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
  field->setFocus();
  ASSERT_TRUE(field->hasFocus());
  QPoint contents;
  for (int x = 0; x < view->width() && contents.isNull(); ++x)
    if (view->pickAt({x, 20}) == InlineFileSearchPick::Contents) contents = QPoint(x + 4, 20);
  ASSERT_FALSE(contents.isNull());
  QTest::mouseClick(view, Qt::LeftButton, {}, contents);
  EXPECT_EQ(view->fileSearchPick(), InlineFileSearchPick::Contents);
  EXPECT_TRUE(field->hasFocus()) << "the picker";
  // Typed into whichever widget holds the focus now, so the letter reaches the field only if the
  // press left the keyboard there.
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
  EXPECT_EQ(field->text(), QStringLiteral("x"));
  QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(200, 120));
  EXPECT_TRUE(field->hasFocus()) << "a row";
}

TEST(InlineSearchResultsViewTest, TheHighlightSlidesWithinAModeAndJumpsAcrossModes) {
  using namespace std::chrono_literals;
  ManualClock clock;
  InlineSearchResultsView view;
  view.resize(420, 300);
  view.enableMotion(clock);
  InlineSearchOverlayFacts files = fileQuery();
  files.fileResultIds = {"a", "b", "c"};
  const QList<InlineSearchResultRow> rows = {InlineSearchResultRow::file("a", "/x/a.txt", false),
                                             InlineSearchResultRow::file("b", "/x/b.txt", false),
                                             InlineSearchResultRow::file("c", "/x/c.txt", false)};
  files.storedFileSelection = "a";
  view.setContent(files, rows);
  const double a = view.highlightRect()->top();
  // A row's height plus the gap after it, 48 in all; from "a" to "c" the highlight therefore
  // travels 96.
  constexpr double kStep = 42 + 6;

  files.storedFileSelection = "c";
  view.setContent(files, rows);
  EXPECT_DOUBLE_EQ(view.highlightRect()->top(), a) << "it leaves from where it stood";
  clock.advance(60ms);
  const double midway = view.highlightRect()->top();
  EXPECT_GT(midway, a);
  EXPECT_LT(midway, a + 2 * kStep);
  // Comes on top of the 60 ms already gone, so the slide is past its end and the highlight must
  // rest on the exact place.
  clock.advance(InlineSearchResultsView::highlightEasing().duration);
  EXPECT_DOUBLE_EQ(view.highlightRect()->top(), a + 2 * kStep);
  EXPECT_EQ(clock.activeTimerCount(), 0) << "no frames once it rests";

  InlineSearchOverlayFacts apps;
  apps.mode = QuickPasteSearchMode::Application;
  apps.trimmedQuery = apps.committedQuery = apps.applicationResultsQuery = "te";
  apps.applicationResultIds = {"x", "y"};
  apps.storedApplicationSelection = "y";
  view.setContent(apps, {InlineSearchResultRow::application("x", "Terminal", QIcon()),
                         InlineSearchResultRow::application("y", "Text", QIcon())});
  // Read without moving the clock: a slide would still show the old place at `a + 96`, while the
  // jump is at once on the second row, `a + 48`.
  EXPECT_DOUBLE_EQ(view.highlightRect()->top(), a + kStep) << "the lists are not one list";
  EXPECT_EQ(clock.activeTimerCount(), 0);
}

TEST(InlineSearchResultsViewTest, OnlyAHoveredRowsLongFolderPathScrolls) {
  using namespace std::chrono_literals;
  ManualClock clock;
  InlineSearchResultsView view;
  view.resize(420, 300);
  view.enableMotion(clock);
  InlineSearchOverlayFacts facts = fileQuery();
  facts.fileResultIds = {"long", "short"};
  // The long row's folder path runs to 216 characters, far more than a view 420 wide can show,
  // while "/x" fits easily.
  view.setContent(
      facts,
      {InlineSearchResultRow::file(
           "long", "/home/me/" + QString("a-rather-long-folder-name/").repeated(8) + "f", false),
       InlineSearchResultRow::file("short", "/x/f", false)});
  const auto hover = [&](QPoint at) {
    QMouseEvent move(QEvent::MouseMove, at, view.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&view, &move);
  };
  const QPoint first(100, 10 + 20 + 8 + 7 + 21), second = first + QPoint(0, 48);
  ASSERT_EQ(view.rowAt(first), QString("long"));

  // The short row comes first, while no scrolling has begun yet, so a timer counted here could
  // only be its own.
  hover(second);
  clock.advance(1s);
  EXPECT_EQ(view.pathScrollOffset(), 0) << "a path that fits stays";
  EXPECT_EQ(clock.activeTimerCount(), 0);

  hover(first);
  clock.advance(1s);
  // After one second the offset equals the speed, so the speed is in pixels per second and the
  // scrolling starts with the hover, without a pause before it.
  EXPECT_NEAR(view.pathScrollOffset(), InlineSearchResultsView::kPathScrollSpeed, 0.5);
  EXPECT_EQ(clock.activeTimerCount(), 1);

  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&view, &leave);
  EXPECT_EQ(view.pathScrollOffset(), 0);
  EXPECT_EQ(clock.activeTimerCount(), 0);
}

} // namespace
} // namespace olvu
