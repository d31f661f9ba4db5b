/*
 * Checks the sizing and choice rules of the search bar row: how its width is shared out, which
 * category tabs stay visible, what the inline search overlay shows and how high it is, and how
 * many recent applications fit. The rules are called as plain functions, with the panel width or a
 * set of facts as input, so no widget is built. Tab splitting builds on the title estimates and
 * the gaps between controls, which are tested first. The expected numbers are mostly written as
 * sums so that their parts can be traced.
 */
#include "quickpaste/searchbar/category_tab_split.h"
#include "quickpaste/searchbar/inline_search_overlay_metrics.h"
#include "quickpaste/searchbar/quick_paste_top_bar_layout.h"
#include "quickpaste/searchbar/recent_applications_strip_metrics.h"
#include "ui/interface_font.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>

#include <cmath>

namespace olvu {
namespace {

namespace Layout = QuickPasteTopBarLayout;

TEST(TopBarWidthsTest, SplitTheRowByPanelWidthPauseUpdateAndModes) {
  struct Case {
    const char* name;
    QuickPasteTopBarLayoutInputs in;
    double field, search, tools, tabs;
  };
  // With three modes the search block is the field plus 149, as in 246 + 149 = 395; with one mode
  // it is the field plus 45. Tabs take what is left of the row: at 1320 that is 1206 - 395 - 288 =
  // 523. Pausing widens the tools by 86 and a ready update widens the search block by 58, both at
  // the tabs' expense while the field stays 246. At 600 the first two blocks need 334 + 288 = 622,
  // so the tabs get 0.
  const Case cases[] = {
      {"1320", {1320, 3, false, {}}, 246, 395, 288, 523},
      {"900, lower clamp", {900, 3, false, {}}, 185, 334, 288, 194},
      {"600, no room for tabs", {600, 3, false, {}}, 185, 334, 288, 0},
      {"2000, upper clamp", {2000, 3, false, {}}, 253, 402, 288, 1838 - 402 - 288},
      {"paused", {1320, 3, true, {}}, 246, 395, 374, 523 - 86},
      {"update ready, 70 wide",
       {1320, 3, false, 70.0},
       246,
       395 + 12 + 70 - 24,
       288,
       523 - (12 + 70 - 24)},
      {"one mode",
       {1320, 1, false, {}},
       246,
       2 * 2 + 24 + 0 + 246 + 17,
       288,
       1206 - (2 * 2 + 24 + 246 + 17) - 288},
      {"too narrow", {10, 3, false, {}}, 185, 334, 288, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto w = Layout::widths(c.in);
    EXPECT_EQ(Layout::activeSearchFieldWidth(Layout::searchReferenceWidth(c.in.panelWidth)),
              c.field);
    // The table holds whole points, so the search and tab widths are floored before comparing; the
    // tools width must match as it is.
    EXPECT_DOUBLE_EQ(std::floor(w.searchBlockWidth), c.search);
    EXPECT_DOUBLE_EQ(w.toolsWidth, c.tools);
    EXPECT_DOUBLE_EQ(std::floor(w.categoryTabsWidth), c.tabs);
    EXPECT_GE(w.categoryTabsWidth, 0);
  }
  EXPECT_DOUBLE_EQ(Layout::searchReferenceWidth(1320), 1206 * 0.42);
}

TEST(TopBarWidthsTest, TooltipsAreMeasuredAndKeptInsideThePanel) {
  const QFont font = interfaceFont(12);
  const QFontMetricsF m(font);
  const double title = std::ceil(m.horizontalAdvance(QStringLiteral("全屏剪贴板")));
  const double keys = std::ceil(m.horizontalAdvance(QStringLiteral("⌃⌥F")));
  EXPECT_DOUBLE_EQ(Layout::tooltipWidth({"全屏剪贴板", QStringLiteral("⌃⌥F")}, font),
                   std::max(title + keys + 16 + 32, 72.0));
  EXPECT_DOUBLE_EQ(Layout::tooltipWidth({"设置", std::nullopt}, font), 72) << "short, no keys";

  struct Case {
    double x, width, panel, centre;
  };
  // The centre stays half the width plus 14 from either edge: 50 + 14 = 64 on the left and 1320 -
  // 64 = 1256 on the right. For a tooltip of 1400 the bounds cross, 714 against 606, and the left
  // one must win.
  for (const Case c : {Case{0, 100, 1320, 64}, Case{1320, 100, 1320, 1256},
                       Case{500, 100, 1320, 500}, Case{500, 1400, 1320, 714}}) {
    EXPECT_DOUBLE_EQ(Layout::clampedTooltipCenterX(c.x, c.width, c.panel), c.centre)
        << c.x << " " << c.width;
  }
}

TEST(CategoryTabSplitTest, EstimatesCountAsciiEmojiAndOtherCharacters) {
  struct Case {
    QString title;
    bool custom;
    double width;
  };
  // A title costs 10 plus 7 for an ASCII character, 15 for an emoji and 13 for others: "Projects"
  // is 8 × 7 + 10 = 66. Custom tabs are held between 28 and 118, so "a" rises from 17 to 28, and
  // ten Chinese characters drop from 140 to 118, while a fixed tab keeps the 140. Counting the
  // accented e clusters as 13 would give 49 instead of 31.
  const Case cases[] = {
      {"全部", false, 36},
      {"Projects", true, 66},
      {"a", true, 28},
      {QString::fromUtf8("工作工作工作工作工作"), true, 118},
      {QString::fromUtf8("工作工作工作工作工作"), false, 140},
      {QString::fromUtf8("\U0001F600x"), true, 15 + 7 + 10},
      {QString::fromUtf8("é"), true, 28},
      {QString::fromUtf8("e\u0301e\u0301e\u0301"), true, 3 * 7 + 10}, // clusters, by first scalar
  };
  for (const Case& c : cases)
    EXPECT_EQ(CategoryTabs::estimatedWidth(c.title, c.custom), c.width) << c.title.toStdString();
  EXPECT_EQ(CategoryTabs::controlsWidth({}), 0);
  // Gaps of 16 go between the controls, so three of them have two gaps.
  EXPECT_EQ(CategoryTabs::controlsWidth({36, 36, 26}), 36 + 36 + 26 + 32);
}

TEST(CategoryTabSplitTest, SplitsByMeasuredWidthAndKeepsTheSelectedTabInView) {
  const QStringList fixed{"全部", "文本", "图片", "文件", "链接", "收藏"};
  const CategoryTabEntry work{QUuid::createUuid(), "工作"};
  const CategoryTabEntry projects{QUuid::createUuid(), "Projects"};
  const QList<CategoryTabEntry> both{work, projects};
  using Filter = QuickPasteCategoryFilter;
  struct Case {
    const char* name;
    double viewport;
    Filter active;
    QList<CategoryTabEntry> visible, overflow;
  };
  // The six fixed tabs take 6 × 36 = 216, and a split needs 4 points more than its controls.
  // Showing both custom tabs needs 216 + 36 + 66 + 26 + 8 × 16 + 4 = 476. Once something
  // overflows, a second 26 is counted. The selected tab takes the last visible place without being
  // measured again: "Projects" would need 466, yet it replaces the other tab at 450. With no
  // visible place to take, it stays in the overflow.
  const Case cases[] = {
      {"everything fits at 476", 476, Filter::defaultValue(), both, {}},
      {"450 keeps the first", 450, Filter::defaultValue(), {work}, {projects}},
      {"selected swaps in at the end", 450, Filter::custom(projects.id), {projects}, {work}},
      {"unknown selection is ignored",
       450,
       Filter::custom(QUuid::createUuid()),
       {work},
       {projects}},
      {"not measured yet", 1, Filter::defaultValue(), both, {}},
      {"nothing fits, selected stays in the menu", 300, Filter::custom(projects.id), {}, both},
      {"equality fits: 216+36+26+26+16*8 = 432", 436, Filter::defaultValue(), {work}, {projects}},
      {"one point short of it", 435, Filter::defaultValue(), {}, both},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CategoryTabSplit split = CategoryTabs::split(both, fixed, c.viewport, c.active);
    EXPECT_EQ(split.visible, c.visible);
    EXPECT_EQ(split.overflow, c.overflow);
  }
  EXPECT_EQ(CategoryTabs::split({}, fixed, 50, Filter::defaultValue()), CategoryTabSplit{});
}

TEST(InlineSearchOverlayTest, BodyHeightsAndTheReservedRoom) {
  // From two rows on the height is 48 a row plus 8, as in 2 × 48 + 8 = 104. A single row is 66,
  // not the 56 this would give, so the heights can't come from one formula.
  const double heights[] = {0, 66, 104, 152, 200, 248};
  for (int n = 0; n <= 5; ++n)
    EXPECT_EQ(InlineSearchOverlay::bodyHeight(n), heights[n]) << n;
  // The overlay adds 48 to its body, so the reserved room is the five-row body: 248 + 48 = 296.
  EXPECT_EQ(InlineSearchOverlay::reservedHeight(), 296);
  EXPECT_EQ(InlineSearchOverlay::overlayHeight(66), 114);
}

TEST(InlineSearchOverlayTest, ChoosesOneOfTheFiveBodiesWithItsHeight) {
  using Body = InlineSearchBody;
  using Mode = QuickPasteSearchMode;
  // The base facts describe a finished search without hits: the typed and committed queries agree
  // and no results are set. For applications the results must also carry the query they were found
  // for.
  InlineSearchOverlayFacts file;
  file.mode = Mode::File;
  file.trimmedQuery = file.committedQuery = "notes";
  InlineSearchOverlayFacts app = file;
  app.mode = Mode::Application;
  app.applicationResultsQuery = "notes";
  const QStringList twelve = [] {
    QStringList l;
    for (int i = 0; i < 12; ++i)
      l << QString::number(i);
    return l;
  }();

  struct Case {
    const char* name;
    InlineSearchOverlayFacts facts;
    Body body;
    double height;
    int visible;
  };
  // Takes the facts by value, so a case changes its own copy and the shared base stays as it was.
  auto with = [](InlineSearchOverlayFacts f, auto change) {
    change(f);
    return f;
  };
  const Case cases[] = {
      {"one file hit", with(file, [](auto& f) { f.fileResultIds = {"a"}; }), Body::Results, 66, 1},
      {"twelve hits scroll in five rows", with(file, [&](auto& f) { f.fileResultIds = twelve; }),
       Body::Results, 248, 5},
      {"searching, preserved height kept",
       with(file,
            [](auto& f) {
              f.fileSearchLoading = true;
              f.preservedFileLoadingBodyHeight = 152;
            }),
       Body::FileLoading, 152, 1},
      {"searching, nothing preserved",
       with(file,
            [](auto& f) {
              f.fileSearchLoading = true;
              // The row count sets the visible count but not the height, which stays at 24 when
              // nothing was preserved.
              f.fileLoadingRowCount = 3;
            }),
       Body::FileLoading, 24, 3},
      {"finished without hits", file, Body::NoResults, 24, 0},
      {"no scope", with(file, [](auto& f) { f.hasFileSearchScopes = false; }), Body::ScopeEmpty, 72,
       0},
      {"typing: nothing yet",
       with(file,
            [](auto& f) {
              f.trimmedQuery = "notes2";
              f.debouncePending = true;
              // Missing scopes would give ScopeEmpty at 72, but a query still being typed comes
              // first and leaves the body empty.
              f.hasFileSearchScopes = false;
            }),
       Body::Results, 0, 0},
      {"applications found",
       with(app,
            [](auto& f) {
              f.applicationResultIds = {"a", "b"};
            }),
       Body::Results, 104, 2},
      {"stale application results are not shown",
       with(app,
            [](auto& f) {
              // These results belong to "note" while the query is "notes", so the hit counts
              // neither as a row nor towards the height.
              f.applicationResultsQuery = "note";
              f.applicationResultIds = {"a"};
            }),
       Body::NoResults, 24, 0},
      {"rescanning keeps the larger height",
       with(app,
            [](auto& f) {
              f.applicationsRescanning = true;
              f.preservedApplicationLoadingBodyHeight = 104;
            }),
       Body::ApplicationLoading, 104, 0},
      {"clipboard shows nothing",
       with(file, [](auto& f) { f.mode = QuickPasteSearchMode::Clipboard; }), Body::Results, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(InlineSearchOverlay::body(c.facts), c.body);
    EXPECT_EQ(InlineSearchOverlay::bodyHeight(c.facts), c.height);
    EXPECT_EQ(InlineSearchOverlay::visibleResultCount(c.facts), c.visible);
  }
}

TEST(InlineSearchOverlayTest, ShowsForACommittedApplicationOrFileSearchNothingCovers) {
  struct Case {
    const char* name;
    QuickPasteSearchMode mode;
    QString query;
    bool pending, blocked, dismissed, shows;
  };
  const QList<Case> cases = {
      {"applications", QuickPasteSearchMode::Application, "sa", false, false, false, true},
      {"files", QuickPasteSearchMode::File, "sa", false, false, false, true},
      {"the clipboard has the cards", QuickPasteSearchMode::Clipboard, "sa", false, false, false,
       false},
      {"no query", QuickPasteSearchMode::File, "", false, false, false, false},
      {"waiting for the debounce", QuickPasteSearchMode::File, "sa", true, false, false, false},
      {"locked or under the drawer", QuickPasteSearchMode::File, "sa", false, true, false, false},
      {"dismissed", QuickPasteSearchMode::Application, "sa", false, false, true, false},
  };
  for (const Case& c : cases) {
    // committedQuery is not set here, yet the first two cases show: waiting is judged by the
    // pending flag, not by comparing the two queries.
    InlineSearchOverlayFacts f;
    f.mode = c.mode;
    f.trimmedQuery = c.query;
    f.debouncePending = c.pending;
    EXPECT_EQ(InlineSearchOverlay::shows(f, c.blocked, c.dismissed), c.shows) << c.name;
  }
}

TEST(InlineSearchOverlayTest, TheStoredSelectionOnlyWhileItIsAmongTheResults) {
  InlineSearchOverlayFacts f;
  f.mode = QuickPasteSearchMode::File;
  f.trimmedQuery = f.committedQuery = "x";
  f.fileResultIds = {"a", "b", "c"};
  f.storedFileSelection = "c";
  EXPECT_EQ(InlineSearchOverlay::defaultSelectedId(f), "c");
  // The stored "c" is left in place but is no longer a result, so the first result takes over; an
  // empty list gives no selection at all.
  f.fileResultIds = {"a", "b"};
  EXPECT_EQ(InlineSearchOverlay::defaultSelectedId(f), "a");
  f.fileResultIds.clear();
  EXPECT_EQ(InlineSearchOverlay::defaultSelectedId(f), std::nullopt);
}

TEST(RecentApplicationsStripMetricsTest, CapacityAndWidth) {
  namespace Strip = RecentApplicationsStripMetrics;
  struct Case {
    double panel;
    int capacity;
    double fullWidth;
  };
  // An icon takes 36, a gap 8 and the strip's padding 24, within the panel less 48. At 500 there
  // are 452 points: nine icons need 412 and ten would need 456. At 1320 more would fit, but the
  // count stops at 20. A panel of 108 leaves exactly the 60 that one icon needs, and with no icons
  // the padding goes too.
  for (const Case c :
       {Case{1320, 20, 896}, Case{500, 9, 412}, Case{108, 1, 60}, Case{107.9, 0, 0}}) {
    EXPECT_EQ(Strip::capacity(c.panel), c.capacity) << c.panel;
    EXPECT_EQ(Strip::width(c.capacity, c.panel), c.fullWidth) << c.panel;
  }
  EXPECT_EQ(Strip::width(3, 1320), 3 * 36 + 2 * 8 + 24);
  EXPECT_EQ(Strip::width(20, 600), 552) << "never wider than the panel leaves";
  EXPECT_EQ(Strip::outerRimOpacity(0), 0);
  EXPECT_EQ(Strip::innerRimOpacity(0), 0);
}

} // namespace
} // namespace olvu
