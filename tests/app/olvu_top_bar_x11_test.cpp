// The panel's top bar in the running program: the favourites tab leaves only the favourite
// cards, and a one-minute pause from the "⋯" menu stops recording, shows the red countdown
// and the resume button, which records again. Return in the new-category editor creates the
// category (the card behind stays); the inline application results answer the arrows and
// Return; a click on another search mode leaves the keyboard in the search field; Return on
// a search not answered yet pastes what it finds.
#include "olvu_process_fixture.h"

#include "foundation/app_localization.h"
#include "foundation/persistence/model_context.h"
#include "model/clipboard_item.h"
#include "quickpaste/panel/quick_paste_panel_view_state.h"
#include "quickpaste/searchbar/category_tabs_view.h"
#include "quickpaste/searchbar/quick_paste_top_bar_layout.h"
#include "quickpaste/searchbar/search_mode_label.h"
#include "store/store_schema.h"
#include "support/fcitx_session.h"
#include "support/paste_target_process.h"
#include "support/wait_until.h"
#include "support/x11_clipboard_tools.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <QWheelEvent>

namespace olvu {
namespace {

using test::runTool;
using namespace std::chrono_literals;
namespace Layout = QuickPasteTopBarLayout;

class OlvuTopBarTest : public test::OlvuProcessTest {
protected:
  void SetUp() override {
    OlvuProcessTest::SetUp();
    if (!IsSkipped()) seedLaterLaunch();
  }

  // Olvu started behind the paste target and `cards` copied and stored, oldest first.
  bool startInFrontOf(QProcess& olvu, test::PasteTargetProcess& target, const QStringList& cards) {
    return startBehindTarget(olvu, target) && copyEachStored(cards);
  }

  // Tab to the application mode (the default order: clipboard, applications, files) and
  // `text` typed, its results given time to land.
  void typeInApplicationMode(const QString& text) {
    runTool("xdotool", {"key", "Tab"});
    QThread::msleep(300);
    runTool("xdotool", {"type", "--delay", "60", text});
    QThread::msleep(1200);
  }

  // Summons the panel and returns its top bar on the screen.
  QRect showPanel(const QProcess& olvu) {
    const QRect window = summonPanelWindow(olvu);
    EXPECT_FALSE(window.isEmpty()) << "the panel did not show";
    QuickPastePanelViewState state;
    state.panelWidth = window.width();
    // The chrome sits at the bottom of the window.
    const QRectF bar =
        state.topBarRect().translated(window.x(), window.bottom() + 1 - state.windowHeight());
    QThread::msleep(300); // the first page lands
    return bar.toRect();
  }

  // The tab row laid out as the panel lays it out (no custom categories), with where it
  // starts in the bar; `ask` finds a point in it.
  static QPoint inTabRow(const QRect& bar, const std::function<QPoint(CategoryTabsView&)>& ask) {
    CategoryTabsView tabs;
    const int left = layTabRow(bar, tabs);
    return bar.topLeft() + QPoint(left, 0) + ask(tabs);
  }
  // Sizes `tabs` (shown off screen) as the panel sizes its tab row in `bar`; returns where the
  // row starts in the bar.
  static int layTabRow(const QRect& bar, CategoryTabsView& tabs) {
    QuickPasteTopBarLayoutInputs inputs;
    inputs.panelWidth = bar.width() + 2 * 12;
    const auto widths = Layout::widths(inputs);
    tabs.setAttribute(Qt::WA_DontShowOnScreen);
    tabs.resize(int(std::floor(widths.categoryTabsWidth)), bar.height());
    tabs.show();
    return int(std::floor(widths.searchBlockWidth)) + int(Layout::gapWidth(inputs.panelWidth));
  }
  // The favourites tab.
  static QPoint favoritesTab(const QRect& bar) {
    return inTabRow(bar, [&](CategoryTabsView& tabs) {
      QList<int> hits;
      for (int x = 0; x < tabs.width(); ++x)
        if (tabs.filterAt(QPoint(x, bar.height() / 2)) == QuickPasteCategoryFilter::favorites())
          hits << x;
      EXPECT_FALSE(hits.isEmpty());
      return QPoint((hits.value(0) + hits.value(hits.size() - 1)) / 2, bar.height() / 2);
    });
  }
  // "+", which opens the new-category editor: the row's one button without custom categories.
  static QPoint createCategoryButton(const QRect& bar) {
    return inTabRow(bar, [](CategoryTabsView& tabs) {
      for (QAbstractButton* button : tabs.findChildren<QAbstractButton*>())
        if (button->isVisible()) return button->geometry().center();
      ADD_FAILURE() << "no + in the tab row";
      return QPoint();
    });
  }
  // A mode button that is not the active one: the first after the clipboard's active field.
  static QPoint modeButtonAfterTheField(const QRect& bar, QuickPasteSearchMode mode) {
    const double reference = Layout::searchReferenceWidth(bar.width() + 2 * 12);
    const SearchModeLabel label(mode, false);
    const double left = Layout::kRowModeToggleButtonSize + 2 * Layout::kSearchModeButtonSpacing +
                        Layout::activeSearchFieldWidth(reference);
    return bar.topLeft() + QPoint(int(left) + label.width() / 2, bar.height() / 2);
  }
  // Two applications named "Qz Alpha" and "Qz Beta" (no installed one starts so) that each
  // leave a file of their name when launched.
  void installMarkerApplications() const {
    for (const QString& name : {QStringLiteral("alpha"), QStringLiteral("beta")}) {
      const QString marker = home_.file("launched-" + name);
      QString title = name;
      title[0] = title[0].toUpper();
      home_.write("data/applications/olvu-test-qz-" + name + ".desktop",
                  QStringLiteral("[Desktop Entry]\nType=Application\nName=Qz %1\n"
                                 "Exec=touch %2\n")
                      .arg(title, marker)
                      .toUtf8());
    }
  }
  bool launched(const QString& name) const { return QFile::exists(home_.file("launched-" + name)); }
  // "⋯", or the resume button while paused: the trailing tool.
  static QPoint trailingTool(const QRect& bar) {
    return QPoint(bar.right() - int(Layout::kToolbarButtonSize) / 2, bar.center().y());
  }
  // Strongly red pixels where the countdown stands, left of the trailing tool.
  static int redCountdownPixels(const QRect& bar) {
    const int right = bar.right() - int(Layout::kToolbarButtonSize);
    const QRect status(right - int(Layout::kPauseCountdownSpacing + Layout::kPauseStatusWidth),
                       bar.top(), int(Layout::kPauseStatusWidth), bar.height());
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    int red = 0;
    for (int y = status.top(); y <= status.bottom(); ++y)
      for (int x = status.left(); x <= status.right(); ++x) {
        const QColor c = shot.pixelColor(x, y);
        red += c.red() > 150 && c.green() < 110 && c.blue() < 110;
      }
    return red;
  }
  static void click(QPoint at) {
    runTool("xdotool", {"mousemove", "--sync", QString::number(at.x()), QString::number(at.y())});
    runTool("xdotool", {"click", "1"});
  }
  void copy(const QString& text) { test::xclipIn("UTF8_STRING", text.toUtf8()); }
};

TEST_F(OlvuTopBarTest, TheFavoritesTabShowsOnlyFavorites) {
  QProcess olvu;
  ASSERT_TRUE(startOlvu(olvu).contains("ready"));
  test::PasteTargetProcess target;
  ASSERT_TRUE(startTargetInFront(target));
  ASSERT_TRUE(copyEachStored({"apple pie", "zebra stripes", "banana split"}));

  // The oldest copy, third card, becomes the one favourite (⌘K is Ctrl+K here).
  showPanel(olvu);
  runTool("xdotool", {"key", "Right", "Right", "ctrl+k"});
  ASSERT_TRUE(waitFor([&] {
    return queryStore("clipboard-local.store",
                      "SELECT ZPLAINTEXT FROM ZCLIPBOARDITEM WHERE ZISFAVORITE = 1") == "apple pie";
  }));
  runTool("xdotool", {"key", "Escape"});
  ASSERT_TRUE(waitFor([&] { return panelWindowOf(olvu).isEmpty(); }));

  const QRect bar = showPanel(olvu);
  click(favoritesTab(bar));
  QThread::msleep(800);
  // All three cards would put "zebra stripes" second; the favourites have one card.
  runTool("xdotool", {"key", "Right", "Return"});
  ASSERT_TRUE(waitFor([&] { return target.pastes() > 0; }));
  EXPECT_EQ(target.report().value("text").toString(), "apple pie");
  stop(olvu);
}

TEST_F(OlvuTopBarTest, AOneMinutePauseStopsRecordingUntilResumed) {
  QProcess olvu;
  ASSERT_TRUE(startOlvu(olvu).contains("ready"));
  copy("before the pause");
  ASSERT_TRUE(waitFor([&] { return storedTexts().contains("before the pause"); }));

  QRect bar = showPanel(olvu);
  EXPECT_EQ(redCountdownPixels(bar), 0);
  click(trailingTool(bar));
  QThread::msleep(400);
  // "暂停记录" is the menu's first row; "1分钟" the second of its submenu. Until the menu
  // has closed, none of these keys reaches the cards behind it.
  runTool("xdotool", {"key", "Down", "Right"});
  QThread::msleep(300);
  runTool("xdotool", {"key", "Down", "Return"});
  ASSERT_TRUE(waitFor([&] { return redCountdownPixels(bar) > 20; })) << "no red countdown";

  copy("during the pause");
  QThread::msleep(1500);
  EXPECT_FALSE(storedTexts().contains("during the pause"));

  // The trailing tool is now the resume button.
  click(trailingTool(bar));
  ASSERT_TRUE(waitFor([&] { return redCountdownPixels(bar) == 0; }));
  copy("after the pause");
  EXPECT_TRUE(waitFor([&] { return storedTexts().contains("after the pause"); }));
  EXPECT_FALSE(storedTexts().contains("during the pause"));
  stop(olvu);
}

TEST_F(OlvuTopBarTest, PinyinTypedIntoTheFieldFindsTheChineseCopyForReturn) {
  test::FcitxSession session;
  if (!session.start()) {
    if (!session.skipReason().isEmpty()) GTEST_SKIP() << session.skipReason().toStdString();
    FAIL() << session.failure().toStdString();
  }
  session.addTo(extraEnvironment_);
  QProcess olvu;
  ASSERT_TRUE(startOlvu(olvu).contains("ready"));
  test::PasteTargetProcess target;
  ASSERT_TRUE(startTargetInFront(target));
  const QString chinese = QString::fromUtf8("你好，世界");
  for (const QString& text : {chinese, QStringLiteral("apple pie")}) {
    copy(text);
    ASSERT_TRUE(waitFor([&] { return storedTexts().contains(text); }));
  }

  showPanel(olvu);
  if (!session.activatePinyin()) GTEST_SKIP() << "fcitx5 did not switch pinyin on for the field";
  runTool("xdotool", {"type", "--delay", "60", "nihao"});
  QThread::msleep(500);
  // Space picks the first candidate inside the composition: it never reaches the panel.
  runTool("xdotool", {"key", "space"});
  QThread::msleep(1800);
  runTool("xdotool", {"key", "Return"});
  ASSERT_TRUE(waitFor([&] { return target.pastes() > 0; }));
  EXPECT_EQ(target.report().value("text").toString(), chinese);
  stop(olvu);
}

// Rows written into the store before the start (a restored or imported history) have no
// pinyin form yet. Initials typed and Return at once paste the card the query finds, once the
// panel has it, never the newest card that the panel showed before the search answered.
TEST_F(OlvuTopBarTest, ReturnOnAPinyinQueryOverRowsNeverSeenPastesItsMatch) {
  QProcess olvu;
  ASSERT_TRUE(startOlvu(olvu).contains("ready")); // makes the store
  stop(olvu);
  {
    auto container = StoreSchema::makeDataContainer(
                         home_.file("data/com.brinmoor.olvu/OlvuStores/clipboard-local.store"))
                         .value();
    auto context = container->makeContext().value();
    constexpr int kRows = 3000;
    const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-30);
    for (int n = 0; n < kRows; ++n) {
      ClipboardItem item;
      item.id = QUuid::createUuid();
      item.plainText = n == kRows / 2 ? QStringLiteral("你好世界 问候语")
                                      : QStringLiteral("会议纪要 第%1条 预算报告").arg(n);
      item.contentHash = QString::number(n);
      item.timestamp = start.addSecs(n * 60);
      context->insert(item);
    }
    ASSERT_TRUE(context->save());
  }
  test::PasteTargetProcess target;
  ASSERT_TRUE(startInFrontOf(olvu, target, {"the newest card"}));
  showPanel(olvu);
  runTool("xdotool", {"type", "--delay", "60", "nhsj"});
  runTool("xdotool", {"key", "Return"});
  ASSERT_TRUE(waitFor([&] { return target.pastes() > 0; }));
  EXPECT_EQ(target.report().value("text").toString(), QStringLiteral("你好世界 问候语"));
  stop(olvu);
}

TEST_F(OlvuTopBarTest, ReturnInTheNewCategoryEditorCreatesItAndPastesNothing) {
  QProcess olvu;
  test::PasteTargetProcess target;
  ASSERT_TRUE(startInFrontOf(olvu, target, {"the card behind the editor"}));

  const QRect bar = showPanel(olvu);
  click(createCategoryButton(bar));
  QThread::msleep(500);
  runTool("xdotool", {"type", "--delay", "40", "Work"});
  runTool("xdotool", {"key", "Return"});
  ASSERT_TRUE(waitFor([&] {
    return queryStore("clipboard-local.store", "SELECT ZNAME FROM ZQUICKPASTECUSTOMCATEGORY") ==
           "Work";
  })) << "Return saves the name";
  QThread::msleep(500);
  EXPECT_EQ(target.pastes(), 0) << "the selected card is not pasted";
  EXPECT_FALSE(panelWindowOf(olvu).isEmpty()) << "the panel stays up";
  stop(olvu);
}

TEST_F(OlvuTopBarTest, TheInlineApplicationResultsAnswerTheArrowsAndReturn) {
  installMarkerApplications();
  QProcess olvu;
  test::PasteTargetProcess target;
  ASSERT_TRUE(startInFrontOf(olvu, target, {"a clipboard card"}));

  showPanel(olvu);
  typeInApplicationMode("qz");
  // Down selects "Qz Beta", Up goes back to "Qz Alpha" and Down again to Beta.
  runTool("xdotool", {"key", "Down", "Up", "Down"});
  QThread::msleep(300);
  runTool("xdotool", {"key", "Return"});
  ASSERT_TRUE(waitFor([&] { return launched("beta"); })) << "Return launches the selection";
  EXPECT_FALSE(launched("alpha"));
  EXPECT_EQ(target.pastes(), 0);

  // Shift+Down and Shift+Return work without the results being looked at.
  showPanel(olvu);
  typeInApplicationMode("qz");
  runTool("xdotool", {"key", "shift+Down", "shift+Down", "shift+Return"});
  EXPECT_TRUE(waitFor([&] { return launched("alpha"); })) << "two steps wrap round to Alpha";
  EXPECT_EQ(target.pastes(), 0);
  stop(olvu);
}

TEST_F(OlvuTopBarTest, AClickOnAnotherModeLeavesTheKeyboardInTheSearchField) {
  installMarkerApplications();
  QProcess olvu;
  test::PasteTargetProcess target;
  ASSERT_TRUE(startInFrontOf(olvu, target, {"a clipboard card"}));

  const QRect bar = showPanel(olvu);
  click(modeButtonAfterTheField(bar, QuickPasteSearchMode::Application));
  QThread::msleep(500);
  runTool("xdotool", {"type", "--delay", "60", "qz"});
  QThread::msleep(1200);
  runTool("xdotool", {"key", "Return"});
  EXPECT_TRUE(waitFor([&] { return launched("alpha"); })) << "the letters reached the search";
  EXPECT_EQ(target.pastes(), 0);
  stop(olvu);
}

// A display of the test's own at the smallest size the panel supports, with its window
// manager; the test's tools and the program it starts go to it while it lives.
class SmallScreen {
public:
  SmallScreen() {
    int display = qEnvironmentVariable("DISPLAY").section(u':', 1).section(u'.', 0, 0).toInt() + 1;
    while (display < 1000 && (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(display)) ||
                              QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(display))))
      ++display;
    name_ = QStringLiteral(":%1").arg(display);
    server_.start(QStringLiteral("Xvfb"),
                  {name_, "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
    server_.waitForStarted(5000);
    previous_ = qgetenv("DISPLAY");
    qputenv("DISPLAY", name_.toUtf8());
    // The server answers, then the window manager has claimed the screen: on a busy machine
    // either takes seconds, and olvu started before them finds no window manager to ask for
    // the keyboard.
    up_ = test::waitUntil([] { return !runTool("xdpyinfo", {}).isEmpty(); }, 30s, 100ms);
    windowManager_.start(QStringLiteral("openbox"), {});
    windowManager_.waitForStarted(5000);
    up_ =
        up_ &&
        test::waitUntil(
            [] {
              return runTool("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id");
            },
            30s, 100ms);
  }
  ~SmallScreen() {
    qputenv("DISPLAY", previous_);
    windowManager_.terminate();
    windowManager_.waitForFinished(5000);
    server_.terminate();
    server_.waitForFinished(5000);
  }
  bool isUp() const { return up_ && server_.state() == QProcess::Running; }
  const QString& name() const { return name_; }

private:
  QString name_;
  QByteArray previous_;
  QProcess server_;
  QProcess windowManager_;
  bool up_ = false;
};

// Sends `notches` wheel turns (negative: towards the end of the row) to a view.
void turnWheel(QWidget& view, int notches) {
  for (int i = 0; i < std::abs(notches); ++i) {
    QWheelEvent event(QPointF(10, 10), QPointF(10, 10), QPoint(),
                      QPoint(0, notches < 0 ? -120 : 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view, &event);
  }
}

// On a 1024x768 screen the tab row is too narrow for its six fixed tabs and "+": it starts with
// "全部" and scrolls under the wheel to the rest, so a category chosen there can always be
// left for all items again.
TEST_F(OlvuTopBarTest, OnA1024By768ScreenEveryCategoryTabStaysReachable) {
  const SmallScreen screen;
  ASSERT_TRUE(screen.isUp());
  extraEnvironment_.insert("DISPLAY", screen.name());
  QProcess olvu;
  test::PasteTargetProcess target;
  ASSERT_TRUE(startBehindTarget(olvu, target));
  ASSERT_TRUE(copyEachStored({"apple pie", "zebra stripes", "banana split"}));
  const QRect bar = showPanel(olvu);
  ASSERT_FALSE(bar.isEmpty());
  runTool("xdotool", {"key", "Right", "Right", "ctrl+k"});
  ASSERT_TRUE(waitFor([&] {
    return queryStore("clipboard-local.store",
                      "SELECT ZPLAINTEXT FROM ZCLIPBOARDITEM WHERE ZISFAVORITE = 1") == "apple pie";
  }));

  // The row laid out as the panel lays it out on this screen.
  CategoryTabsView tabs;
  const int left = layTabRow(bar, tabs);
  const auto tabCentre = [&](const QuickPasteCategoryFilter& filter) -> std::optional<QPoint> {
    QList<int> hits;
    for (int x = 0; x < tabs.width(); ++x)
      if (tabs.filterAt(QPoint(x, bar.height() / 2)) == filter) hits << x;
    if (hits.isEmpty()) return std::nullopt;
    return bar.topLeft() + QPoint(left + (hits.first() + hits.last()) / 2, bar.height() / 2);
  };
  const QPoint row = bar.topLeft() + QPoint(left + tabs.width() / 2, bar.height() / 2);
  const auto wheel = [&](int notches) {
    runTool("xdotool", {"mousemove", "--sync", QString::number(row.x()), QString::number(row.y())});
    for (int i = 0; i < std::abs(notches); ++i)
      runTool("xdotool", {"click", notches < 0 ? "5" : "4"});
    turnWheel(tabs, notches);
    QThread::msleep(300);
  };
  ASSERT_TRUE(tabCentre(QuickPasteCategoryFilter::defaultValue())) << "no 全部 in view";

  // To the end of the row: the favourites and "+" come into view.
  wheel(-12);
  const auto favorites = tabCentre(QuickPasteCategoryFilter::favorites());
  ASSERT_TRUE(favorites) << "the favourites never come into view";
  bool createInView = false;
  for (const QAbstractButton* button : tabs.findChildren<QAbstractButton*>())
    if (button->accessibleName() == AppLocalization::currentString("新建分类"))
      createInView = button->isVisible() && button->geometry().left() >= 0 &&
                     button->geometry().right() < tabs.width();
  EXPECT_TRUE(createInView) << "\"+\" never comes into view";
  click(*favorites);
  QThread::msleep(800);
  runTool("xdotool", {"key", "Right", "Return"});
  ASSERT_TRUE(waitFor([&] { return target.pastes() > 0; }));
  EXPECT_EQ(target.report().value("text").toString(), "apple pie");

  // Summoned again the row starts with "全部"; the favourites chosen, then "全部" again
  // without leaving the panel: all items come back.
  ASSERT_FALSE(showPanel(olvu).isEmpty());
  turnWheel(tabs, 12);
  wheel(-12);
  click(*favorites);
  QThread::msleep(800);
  wheel(12);
  const auto all = tabCentre(QuickPasteCategoryFilter::defaultValue());
  ASSERT_TRUE(all);
  click(*all);
  QThread::msleep(800);
  runTool("xdotool", {"key", "Right", "Return"});
  ASSERT_TRUE(waitFor([&] { return target.pastes() > 1; }));
  // The target keeps what was pasted into it, one paste after the other.
  EXPECT_EQ(target.report().value("text").toString(), "apple pie"
                                                      "zebra stripes");
  stop(olvu);
}

} // namespace
} // namespace olvu
