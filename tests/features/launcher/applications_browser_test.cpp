/*
 * Tests the applications browser in three layers: the layout functions that turn rows into lines,
 * the view that draws them and takes keys and clicks, and the controller that supplies rows from a
 * catalog. The view reports input through callbacks and shows whatever content it is given, so the
 * view tests record the callbacks while the controller tests let them change the rows. Where a
 * state object is supplied, typed text goes into it and its changes come back to the view. A fixed
 * time in UTC keeps the idea of today the same on each run.
 */
#include "features/launcher/applications_browser_controller.h"
#include "features/launcher/applications_browser_layout.h"
#include "features/launcher/applications_browser_view.h"
#include "foundation/manual_clock.h"
#include "search/applications_browser_state.h"

#include <QImage>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace olvu {
namespace {

namespace L = ApplicationsBrowserLayout;
using Order = QuickPasteApplicationSortOption;
using Entry = InstalledApplicationBrowserEntry;

// Mid-afternoon, so that the minute taken off in row() gives 14:59 on the same day rather than
// falling into the day before.
const QDateTime kNow(QDate(2026, 3, 10), QTime(15, 0), QTimeZone::utc());
const CalendarDay kToday = CalendarDay::of(kNow, QTimeZone::utc());

// The id doubles as the name, which lets expectations identify a row by one string. Without the
// today flag both dates stay unset, so the row cannot count as installed or updated today.
Entry row(const QString& id, const QString& letter = QStringLiteral("A"), bool today = false) {
  Entry entry;
  entry.installedApp.bundleId = id;
  entry.installedApp.appName = id;
  if (today) {
    entry.installedApp.installedAt = kNow.addSecs(-60);
    entry.installedApp.bundleCreatedAt = kNow.addSecs(-60);
  }
  entry.initialLetter = letter;
  return entry;
}

// Headings as text, rows as their ids, in drawing order.
QStringList drawn(const QList<L::Line>& lines, const QList<Entry>& rows) {
  // A line refers to its row by index, so the rows passed here must be the same list, in the same
  // order, that the lines were made from.
  QStringList out;
  for (const L::Line& line : lines)
    out << (line.kind == L::Line::Kind::Heading ? QStringLiteral("[%1]").arg(line.heading)
                                                : rows[line.row].installedApp.bundleId);
  return out;
}

// In recent order the second heading appears just where it separates two groups: with nothing from
// today there are no headings, and with only today's rows there is one. Alphabetical order puts a
// heading wherever the letter changes, and frequency order has none.
TEST(ApplicationsBrowserLayoutTest, HeadingsPerOrder) {
  const QList<Entry> recent = {row("new", "N", true), row("b", "B"), row("c", "C")};
  const QList<Entry> noneToday = {row("b", "B"), row("c", "C")};
  const QList<Entry> lettered = {row("1", "#"), row("a1", "A"), row("a2", "A"), row("b", "B")};
  struct Case {
    QList<Entry> rows;
    Order order;
    bool showToday;
    QStringList expected;
  } cases[] = {
      {recent, Order::RecentUsage, true, {"[今日安装或更新]", "new", "[最近使用]", "b", "c"}},
      {recent, Order::RecentUsage, false, {"new", "b", "c"}},
      {noneToday, Order::RecentUsage, true, {"b", "c"}},
      {{row("new", "N", true)}, Order::RecentUsage, true, {"[今日安装或更新]", "new"}},
      {lettered, Order::Alphabetical, true, {"[#]", "1", "[A]", "a1", "a2", "[B]", "b"}},
      {lettered, Order::UsageFrequency, true, {"1", "a1", "a2", "b"}},
      {{}, Order::Alphabetical, true, {}},
  };
  for (const Case& c : cases) {
    const QList<L::Line> lines = L::lines(c.rows, c.order, c.showToday, kToday);
    EXPECT_EQ(drawn(lines, c.rows), c.expected) << int(c.order);
    // Lines follow each other without gaps or overlaps.
    int top = 0;
    for (const L::Line& line : lines) {
      EXPECT_EQ(line.top, top);
      top += line.height;
    }
    EXPECT_EQ(L::contentHeight(lines), top);
  }
}

TEST(ApplicationsBrowserLayoutTest, OffsetShowingALine) {
  // The line covers 200 to 240. A viewport of 400 at offset 0 already shows it, so nothing moves;
  // one of 220 ends too early and scrolls by 240 - 220 = 20. From offset 210 the line starts above
  // the viewport, so the offset goes back to 200.
  const L::Line line{L::Line::Kind::Row, {}, 0, 200, 40};
  struct Case {
    int offset, viewport, expected;
  } cases[] = {{0, 400, 0}, {0, 220, 20}, {210, 300, 200}, {100, 200, 100}};
  for (const Case& c : cases)
    EXPECT_EQ(L::offsetShowing(line, c.offset, c.viewport), c.expected) << c.offset;
}

// A view with fixed content and callbacks that only record. Nothing feeds the callbacks back into
// the content, so the search text stays "ap" and the rows stay as they are whatever is typed.
struct Browser {
  ApplicationsBrowserView view;
  QStringList typed;
  QList<bool> cycles;
  QStringList opened;

  explicit Browser(int rows) {
    view.resize(L::kWidth, 300);
    ApplicationsBrowserView::Content content;
    for (int i = 0; i < rows; ++i)
      content.rows << row(QStringLiteral("app%1").arg(i), QStringLiteral("A"), i == 0);
    content.searchText = QStringLiteral("ap");
    content.today = kToday;
    view.setContent(content, {});
    view.onSearchTextChanged = [this](const QString& text) { typed << text; };
    view.onCycleOrder = [this](bool reverse) { cycles << reverse; };
    view.onOpen = [this](const Entry& entry) { opened << entry.installedApp.bundleId; };
  }
  void key(int key, Qt::KeyboardModifiers modifiers = {}, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(&view, &press);
  }
};

TEST(ApplicationsBrowserViewTest, KeysEditTheSearchChangeTheOrderAndOpen) {
  Browser browser(4);
  browser.key(Qt::Key_E, {}, QStringLiteral("e"));
  browser.key(Qt::Key_Backspace);
  browser.key(Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
  // Each edit starts again from the unchanged "ap": E gives "ape", and Backspace gives "a" rather
  // than "ap". Control+A adds no entry although its event carries text.
  EXPECT_EQ(browser.typed, (QStringList{"ape", "a"}));
  browser.key(Qt::Key_Tab);
  browser.key(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(browser.cycles, (QList<bool>{false, true}));
  browser.key(Qt::Key_Down);
  browser.key(Qt::Key_Down);
  browser.key(Qt::Key_Up);
  browser.key(Qt::Key_Return);
  browser.key(Qt::Key_Up);
  browser.key(Qt::Key_Up);
  browser.key(Qt::Key_Enter);
  // Down, Down, Up leaves row 1 selected for Return. Of the next two Ups the first reaches row 0
  // and the second stays there; wrapping round would have opened app3.
  EXPECT_EQ(browser.opened, (QStringList{"app1", "app0"}));
}

// A new content (the next keystroke's rows) keeps the selected application where it is
// still listed, and the first row otherwise.
TEST(ApplicationsBrowserViewTest, SelectionFollowsTheApplication) {
  Browser browser(5);
  browser.view.moveSelection(3);
  ASSERT_EQ(browser.view.selectedBundleId(), QStringLiteral("app3"));
  ApplicationsBrowserView::Content content = browser.view.content();
  // Taking out app1 moves app3 from index 3 to 2, so a selection kept by index would now name
  // app4. The next removal, at index 2, takes out app3 itself.
  content.rows.removeAt(1);
  browser.view.setContent(content, {});
  EXPECT_EQ(browser.view.selectedBundleId(), QStringLiteral("app3"));
  content.rows.removeAt(2);
  browser.view.setContent(content, {});
  EXPECT_EQ(browser.view.selectedBundleId(), QStringLiteral("app0"));
}

// Rendered: the selection moved past the bottom is scrolled into view and drawn there, and a
// click on a row opens that row, not the one drawn there before scrolling.
TEST(ApplicationsBrowserViewTest, SelectionScrollsIntoViewAndClicksHitTheScrolledRows) {
  Browser browser(30);
  browser.view.moveSelection(12);
  // Rows and lines are counted separately because headings take up lines too, so the row has to be
  // translated before its rectangle can be asked for.
  const qsizetype line = L::lineOfRow(browser.view.lines(), 12);
  const QRect selected = browser.view.lineRect(line);
  EXPECT_GT(browser.view.scrollOffset(), 0);
  EXPECT_TRUE(browser.view.listRect().contains(selected)) << selected.y();

  QImage image(browser.view.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  browser.view.render(&image);
  // Sampled four pixels in from the left edge and halfway down the row. The selection is
  // recognised by blue exceeding red by more than 20, while the row above must be nearly neutral,
  // so small changes of shade don't break the test.
  const QColor highlight = image.pixelColor(selected.left() + 4, selected.center().y());
  const QColor plain = image.pixelColor(browser.view.lineRect(line - 1).left() + 4,
                                        browser.view.lineRect(line - 1).center().y());
  EXPECT_GT(highlight.blue() - highlight.red(), 20) << highlight.name().toStdString();
  EXPECT_LT(std::abs(plain.blue() - plain.red()), 8) << plain.name().toStdString();

  QTest::mouseClick(&browser.view, Qt::LeftButton, {}, selected.center());
  QTest::mouseClick(&browser.view, Qt::LeftButton, {}, browser.view.lineRect(line - 1).center());
  EXPECT_EQ(browser.opened, (QStringList{"app12", "app11"}));
}

TEST(ApplicationsBrowserViewTest, ClickOnATabChoosesThatOrder) {
  Browser browser(2);
  QList<Order> chosen;
  browser.view.onOrderChosen = [&chosen](Order order) { chosen << order; };
  QTest::mouseClick(&browser.view, Qt::LeftButton, {},
                    browser.view.tabRect(Order::UsageFrequency).center());
  QTest::mouseClick(&browser.view, Qt::LeftButton, {},
                    browser.view.tabRect(Order::RecentUsage).center());
  // The content is not replaced after the first click, so the view is still on the order it began
  // with, and the click on the recent usage tab reports nothing.
  EXPECT_EQ(chosen, (QList<Order>{Order::UsageFrequency}));
}

// The controller over a catalog: each keystroke's rows, the order's cycle and what opens.
struct ControlledBrowser {
  ManualClock clock;
  std::shared_ptr<const ApplicationBrowserRows::Catalog> catalog;
  QStringList opened;
  ApplicationsBrowserController controller{
      {[this] { return catalog; },
       {},
       [] {
         return ApplicationBrowserRows::Switches{false, false, true};
       },
       [] { return false; },
       [this](const Entry& entry) { opened << entry.installedApp.bundleId; },
       {},
       {}},
      clock};

  ControlledBrowser() {
    clock.setNow(kNow);
    QList<InstalledApplicationRecord> installed;
    for (const QString& name :
         {QStringLiteral("Text Editor"), QStringLiteral("微信"), QStringLiteral("Files"),
          QStringLiteral("App 10"), QStringLiteral("App 2")}) {
      InstalledApplicationRecord record;
      record.bundleId = name;
      record.appName = name;
      // The pinyin token is what allows Latin letters to find a Chinese name, as "wx" does for 微信.
      record.cachedPinyinToken = PinyinToken::of(name);
      installed << record;
    }
    catalog = std::make_shared<const ApplicationBrowserRows::Catalog>(installed);
    // The controller was built while the catalog was still null, so it has to be told to read the
    // rows again.
    controller.refresh();
  }
  QStringList shown() const {
    QStringList ids;
    for (const Entry& entry : controller.view()->content().rows)
      ids << entry.installedApp.bundleId;
    return ids;
  }
  void type(int key, const QString& text = {}) {
    // Keys go to the view, as they would from the keyboard, and reach the controller through the
    // view's callbacks.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(controller.view(), &press);
  }
};

TEST(ApplicationsBrowserControllerTest, OrderCycles) {
  ControlledBrowser browser;
  struct Case {
    Order from;
    bool reverse;
    Order to;
  } cases[] = {
      {Order::RecentUsage, false, Order::Alphabetical},
      {Order::Alphabetical, false, Order::UsageFrequency},
      {Order::UsageFrequency, false, Order::RecentUsage},
      {Order::RecentUsage, true, Order::UsageFrequency},
      {Order::UsageFrequency, true, Order::Alphabetical},
      {Order::Alphabetical, true, Order::RecentUsage},
  };
  // Each case sets its own starting order, so none depends on the one before. The view is checked
  // as well as the controller, since the two hold the order separately.
  for (const Case& c : cases) {
    browser.controller.setOrder(c.from);
    browser.controller.cycleOrder(c.reverse);
    EXPECT_EQ(browser.controller.order(), c.to) << int(c.from) << c.reverse;
    EXPECT_EQ(browser.controller.view()->content().order, c.to);
  }
}

TEST(ApplicationsBrowserControllerTest, TypingNarrowsTheRowsAndReturnOpens) {
  ControlledBrowser browser;
  browser.controller.setOrder(Order::Alphabetical);
  // Numbers in names compare by value, which puts "App 2" before "App 10", and the Chinese name
  // comes after the Latin ones.
  EXPECT_EQ(browser.shown(),
            (QStringList{"App 2", "App 10", "Files", "Text Editor", QStringLiteral("微信")}));
  // Selects "App 10", which the search then removes. The selection falls back to the first
  // remaining row, and that is what Return opens.
  browser.controller.view()->moveSelection(1);
  browser.type(Qt::Key_W, "w");
  browser.type(Qt::Key_X, "x");
  EXPECT_EQ(browser.controller.searchText(), "wx");
  EXPECT_EQ(browser.shown(), (QStringList{QStringLiteral("微信")}));
  browser.type(Qt::Key_Return);
  // Two Backspaces take "wx" back to an empty search, so all five rows are listed again before Tab
  // moves from alphabetical order to usage frequency.
  browser.type(Qt::Key_Backspace);
  browser.type(Qt::Key_Backspace);
  browser.type(Qt::Key_Tab);
  EXPECT_EQ(browser.controller.order(), Order::UsageFrequency);
  // A new order starts at its first row.
  EXPECT_EQ(browser.controller.view()->selectedBundleId(), QStringLiteral("App 2"));
  EXPECT_EQ(browser.opened, (QStringList{QStringLiteral("微信")}));
}

TEST(ApplicationsBrowserControllerTest, TheViewFollowsTheModelsState) {
  ManualClock clock;
  clock.setNow(kNow);
  // Declared before the controller, which keeps a pointer to it, so that it is destroyed after the
  // controller.
  ApplicationsBrowserState state;
  ApplicationsBrowserController controller{{}, clock, &state};
  controller.view()->onSearchTextChanged(QStringLiteral("ed"));
  EXPECT_EQ(state.searchText(), QStringLiteral("ed"));
  // Tab in the panel and the drawer's closing change the state, not the view.
  state.setSort(Order::UsageFrequency);
  state.clearSearchAndSelection();
  EXPECT_EQ(controller.view()->content().order, Order::UsageFrequency);
  EXPECT_EQ(controller.view()->content().searchText, QString());
}

} // namespace
} // namespace olvu
