#include "analysis/content_analysis_service.h"
#include "foundation/app_localization.h"
#include "foundation/manual_clock.h"
#include "foundation/worker_pool.h"
#include "quickpaste/cards/delete_undo_capsule.h"
#include "quickpaste/cards/quick_paste_card_grid.h"
#include "quickpaste/cards/quick_paste_card_spoilers.h"
#include "quickpaste/data/quick_paste_paging.h"
#include "quickpaste/data/quick_paste_state.h"
#include "quickpaste/preview/sensitive_content_spoiler_text.h"
#include "support/wait_until.h"

#include <QApplication>
#include <QMimeData>
#include <QScopeGuard>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using namespace std::chrono_literals;

// The data layer under the grid: it records the pages and frames the grid asks for.
struct FakeSource final : QuickPasteCardSource {
  QList<QUuid> pagedFor;
  QList<QuickPasteCardGridScrollMetrics> pagedForMetrics;
  QList<QUuid> updatedFrames, removedFrames;
  QHash<QUuid, QRectF> latestFrames;
  bool prompt = false;

  void loadMoreForItem(const QUuid& id) override { pagedFor << id; }
  void loadMoreForMetrics(const QuickPasteCardGridScrollMetrics& m, double distance) override {
    EXPECT_EQ(distance, 24);
    pagedForMetrics << m;
  }
  bool isKeyRepeating() const override { return true; } // keyboard moves scroll at once
  std::optional<QList<QuickPastePermissionPromptPermission>> permissionPrompt() const override {
    if (!prompt) return std::nullopt;
    return QList{QuickPastePermissionPromptPermission::Accessibility};
  }
  void updateCardFrame(const QUuid& id, const QRectF& frame) override {
    updatedFrames << id;
    latestFrames.insert(id, frame);
  }
  void removeCardFrame(const QUuid& id) override { removedFrames << id; }
};

// The commands under the grid: items in the list are unprotected, deletions wait for their
// undo window unless `deletesAtOnce` (then they leave the list), and the lock, menu and
// drag-out are counted.
struct FakeActions final : QuickPasteCardActions {
  explicit FakeActions(QuickPasteState& state) : state(state) {}
  QuickPasteState& state;
  QList<std::pair<int, QUuid>> pasted;
  bool deletesAtOnce = false;
  bool locked = false;
  bool dragsOut = false;
  int drawersFolded = 0, menus = 0, toasts = 0, drags = 0;

  void hideRecentApps() override { ++drawersFolded; }
  void pastePlainText(int index, const QuickPasteItemSnapshot& item) override {
    pasted << std::make_pair(index, item.id);
  }
  QMenu* buildMenu(const QuickPasteItemSnapshot&, qsizetype, QWidget*) override {
    ++menus;
    return nullptr;
  }
  bool isLockArmed() const override { return locked; }
  void showLockedToast() override { ++toasts; }
  bool canDragOut() const override { return dragsOut; }
  QMimeData* dragData(const QuickPasteItemSnapshot&) override { return new QMimeData; }
  void dragStarted() override { ++drags; }
  std::optional<bool> itemProtection(const QUuid& id) override {
    for (const auto& item : state.displayedItems())
      if (item.id == id) return false;
    return std::nullopt;
  }
  bool delayedDeletionEnabled() const override { return !deletesAtOnce; }
  void recordAndDelete(const QUuid& id, bool) override {
    QList<QuickPasteItemSnapshot> items = state.displayedItems();
    items.removeIf([&](const QuickPasteItemSnapshot& item) { return item.id == id; });
    state.displayedItems.set(items);
  }
};

struct FakeLooks final : QuickPasteCardLooks {
  ContentAnalysisService* analysisService = nullptr;
  WorkerPool* workers = nullptr;
  bool masking = false;

  ContentAnalysisService* analysis() const override { return analysisService; }
  WorkerPool* pool() const override { return workers; }
  bool maskingEnabled() const override { return masking; }
};

// The grid over a data layer of numbered text items and the fakes above (owned by the grid;
// `configure` sees them before it is built).
struct GridFixture {
  ManualClock clock;
  QuickPasteState state;
  FakeSource* source = nullptr;
  FakeActions* actions = nullptr;
  FakeLooks* looks = nullptr;
  std::unique_ptr<QuickPasteCardGrid> grid;

  explicit GridFixture(int count, QuickPastePanelRowMode mode = QuickPastePanelRowMode::Single,
                       const std::function<void(GridFixture&)>& configure = {}) {
    setItems(count);
    auto ownedSource = std::make_unique<FakeSource>();
    auto ownedActions = std::make_unique<FakeActions>(state);
    auto ownedLooks = std::make_unique<FakeLooks>();
    source = ownedSource.get();
    actions = ownedActions.get();
    looks = ownedLooks.get();
    if (configure) configure(*this);
    grid = std::make_unique<QuickPasteCardGrid>(
        QuickPasteCardGridHost{&state, std::move(ownedSource), std::move(ownedActions),
                               std::move(ownedLooks)},
        clock);
    grid->setRowMode(mode);
    grid->resize(800, int(QuickPasteCardGridLayout::gridHeight(mode)));
  }
  void setItems(int count) {
    QList<QuickPasteItemSnapshot> items;
    for (int i = 0; i < count; ++i) {
      QuickPasteItemSnapshot s;
      s.id = QUuid::createUuid();
      s.plainText = QStringLiteral("item %1").arg(i);
      items << s;
    }
    state.displayedItems.set(items);
  }
  QUuid id(int index) const { return state.displayedItems().at(index).id; }
  void show() {
    grid->show();
    grid->viewport()->repaint();
    QCoreApplication::processEvents();
  }
  QPoint centreOf(qsizetype rendered) const {
    return grid->cellRectInViewport(rendered).center().toPoint();
  }
};

// Content analysis that finds a password in the first four characters of every card, with
// masking on.
struct SecretAnalysis {
  WorkerPool pool{{QStringLiteral("grid-test"), 1, std::nullopt}};
  ContentAnalysisService analysis{{}, detectors(), pool, 8};

  static ContentAnalysisService::Detectors detectors() {
    ContentAnalysisService::Detectors detectors;
    detectors.language = [](const QString&, ClipboardContentType) { return std::nullopt; };
    detectors.sensitive = [](const QString&) {
      return SensitiveContentMatches{{QUuid::createUuid(), {0, 4}, SensitiveContentKind::Password}};
    };
    return detectors;
  }
  void mask(GridFixture& f) {
    f.looks->analysisService = &analysis;
    f.looks->workers = &pool;
    f.looks->masking = true;
  }
};

// Deletions commit without an undo window and take the item out of the displayed list.
void deletesFromTheList(GridFixture& f) {
  f.actions->deletesAtOnce = true;
}

TEST(QuickPasteCardGrid, VisualIndexWithPromptAndGap) {
  GridFixture f(3);
  f.source->prompt = true;
  f.grid->syncRenderedEntries();
  ASSERT_EQ(f.grid->renderedEntries().size(), 4);
  EXPECT_EQ(f.grid->visualItemIndex(0), std::nullopt);
  EXPECT_EQ(f.grid->visualItemIndex(1), 0);
  EXPECT_EQ(f.grid->gridLayout().cellRect(1).left(), 166 + 6) << "the prompt card is narrower";
  f.show();
  QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, {}, f.centreOf(2));
  EXPECT_EQ(f.state.selectedIndex(), 1);
  EXPECT_EQ(f.grid->selectionOrigin(), QuickPasteCardSelectionOrigin::Keyboard)
      << "consumed by the change";
  // Deleting the first card leaves a gap that keeps the others in place, without clicks.
  f.grid->deletion().startPendingDeletion(f.id(0), 1, 0, false);
  f.clock.advance(2000ms);
  ASSERT_TRUE(
      std::holds_alternative<QuickPasteCardEntry::Gap>(f.grid->renderedEntries().at(1).value));
  EXPECT_EQ(f.grid->visualItemIndex(2), 0);
  EXPECT_EQ(f.grid->gridLayout().cellRect(2).left(), 166 + 6 + 200 + 6);
}

TEST(QuickPasteCardGrid, TwoRowsReadDownEachColumn) {
  GridFixture f(5, QuickPastePanelRowMode::Double);
  EXPECT_EQ(f.grid->height(), 298);
  EXPECT_EQ(f.grid->gridLayout().cellRect(1).topLeft(), QPointF(0, 152));
  EXPECT_EQ(f.grid->gridLayout().cellRect(2).topLeft(), QPointF(206, 0));
  f.state.quickPasteIsLoading.set(true);
  EXPECT_EQ(f.grid->gridLayout().cellCount(), 6) << "the loading card follows the last card";
  EXPECT_EQ(f.grid->gridLayout().cellRect(5).topLeft(), QPointF(412, 152));
}

TEST(QuickPasteCardGrid, PagingTriggers) {
  GridFixture f(10);
  f.show();
  // Cards in view (four of 200 in 800 points) each ask once as they come on screen.
  EXPECT_EQ(f.source->pagedFor.size(), 4);
  f.source->pagedFor.clear();
  // The selection: index 6 of 10 does not page, 7 pages with the third-last item.
  f.state.selectedIndex.set(6);
  EXPECT_TRUE(f.source->pagedFor.isEmpty());
  f.state.selectedIndex.set(7);
  ASSERT_FALSE(f.source->pagedFor.isEmpty());
  EXPECT_EQ(f.source->pagedFor.last(), f.id(7));
  // Scroll metrics, once per turn.
  f.source->pagedForMetrics.clear();
  f.grid->setHorizontalOffset(0);
  QCoreApplication::processEvents();
  f.source->pagedForMetrics.clear();
  for (int i = 1; i <= 10; ++i)
    f.grid->setHorizontalOffset(i * 20);
  QCoreApplication::processEvents();
  ASSERT_EQ(f.source->pagedForMetrics.size(), 1);
  EXPECT_EQ(f.source->pagedForMetrics.first().horizontalOffset, 200);
  EXPECT_EQ(f.source->pagedForMetrics.first().contentWidth, 10 * 200 + 9 * 6);
  EXPECT_TRUE(f.grid->isScrolledAwayFromLeadingEdge());
}

TEST(QuickPasteCardGrid, ALandedPageAddsOnlyItsOwnEntriesAndColumns) {
  for (const bool prompt : {false, true}) {
    SCOPED_TRACE(prompt ? "with the permission card" : "cards alone");
    GridFixture f(0, QuickPastePanelRowMode::Double);
    f.source->prompt = prompt;
    // Pages of numbered items, answered at once.
    QuickPastePaging paging(
        f.state,
        [](const QString&, const QuickPasteCategoryFilter&, qint64 offset, qint64 limit, QObject*,
           const QuickPastePaging::PageCallback& done) {
          QuickPasteSnapshotPage page{.matchedCount = offset + limit, .hasMore = true};
          for (qint64 n = offset; n < offset + limit; ++n)
            page.items << QuickPasteItemSnapshot{
                .id = QUuid(uint(n + 1), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)};
          done(page);
        },
        nullptr, nullptr);
    const qsizetype lead = prompt ? 1 : 0;
    paging.reloadQuickPasteItems({}, QuickPasteCategoryFilter::defaultValue(), std::nullopt, true);
    QCoreApplication::processEvents();
    ASSERT_EQ(f.grid->renderedEntries().size(), lead + 30);
    const QList<QuickPasteCardEntry> firstPage = f.grid->renderedEntries();
    const qsizetype built = f.grid->builtEntryCount();

    paging.loadNextQuickPastePage();
    QCoreApplication::processEvents();
    const QList<QuickPasteCardEntry>& entries = f.grid->renderedEntries();
    ASSERT_EQ(entries.size(), lead + 60);
    EXPECT_EQ(f.grid->builtEntryCount() - built, 30) << "the first page is not built again";
    for (qsizetype i = 0; i < firstPage.size(); ++i)
      EXPECT_EQ(entries.at(i).id(), firstPage.at(i).id()) << i;
    EXPECT_EQ(entries.last().id(), f.state.displayedItems().last().id);
    // Laid out as a whole build would, the loading card gone with the page's landing.
    QList<double> widths(lead, QuickPasteCardGridLayout::kPromptWidth);
    widths += QList<double>(60, QuickPasteCardGridLayout::kCardWidth);
    const QuickPasteCardGridLayout whole(widths, QuickPastePanelRowMode::Double);
    ASSERT_EQ(f.grid->gridLayout().cellCount(), whole.cellCount());
    EXPECT_EQ(f.grid->gridLayout().contentWidth(), whole.contentWidth());
    EXPECT_EQ(f.grid->gridLayout().cellRect(lead + 59), whole.cellRect(lead + 59));

    // Any other change of the list builds it whole.
    f.setItems(5);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.grid->renderedEntries().size(), lead + 5);
    EXPECT_EQ(f.grid->renderedEntries().last().id(), f.state.displayedItems().last().id);
  }
}

TEST(QuickPasteCardGrid, EntriesAreRebuiltWhenWhatACardShowsChanges) {
  struct Case {
    const char* change;
    std::function<void(QList<QuickPasteItemSnapshot>&)> apply;
    bool rebuilds;
  };
  const QList<Case> cases = {
      {"the text beside the signature", [](auto& items) { items[1].plainText = "other"; }, false},
      {"the source application", [](auto& items) { items[2].appName = "Other"; }, false},
      {"a favourite", [](auto& items) { items[1].isFavorite = true; }, true},
      {"the recognition status",
       [](auto& items) { items[0].ocrStatus = OCRExtractionStatus::Ready; }, true},
      {"the order", [](auto& items) { items.swapItemsAt(0, 2); }, true},
      {"an item less", [](auto& items) { items.removeLast(); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    GridFixture f(3);
    QCoreApplication::processEvents();
    const QuickPasteCardEntry* kept = f.grid->renderedEntries().constData();
    const qsizetype built = f.grid->builtEntryCount();
    QList<QuickPasteItemSnapshot> items = f.state.displayedItems();
    c.apply(items);
    f.state.displayedItems.set(items);
    EXPECT_EQ(f.grid->builtEntryCount(), built) << "not before the change reached everyone";
    QCoreApplication::processEvents();
    EXPECT_EQ(f.grid->builtEntryCount() != built, c.rebuilds);
    EXPECT_EQ(f.grid->renderedEntries().constData() == kept, !c.rebuilds) << "the same entries";
    if (c.rebuilds) {
      ASSERT_EQ(f.grid->renderedEntries().size(), items.size());
      for (qsizetype i = 0; i < items.size(); ++i) {
        const auto* item = std::get_if<QuickPasteItemSnapshot>(&f.grid->renderedEntries()[i].value);
        ASSERT_TRUE(item);
        EXPECT_TRUE(*item == items.at(i)) << i;
      }
    }
  }
}

TEST(QuickPasteCardGrid, NothingIsRebuiltWhileADeletionRuns) {
  GridFixture f(4, QuickPastePanelRowMode::Single, deletesFromTheList);
  f.show();
  const QUuid last = f.id(3);
  const qsizetype built = f.grid->builtEntryCount();
  // A favourite marked just before the deletion starts (its rebuild still to come), another
  // while the card fades, then the deletion itself.
  for (const int marked : {2, 3}) {
    QList<QuickPasteItemSnapshot> items = f.state.displayedItems();
    items[marked].isFavorite = true;
    f.state.displayedItems.set(items);
    if (marked == 2) f.grid->deletion().requestDisplayedItemDeletion(f.id(0), 0);
    ASSERT_TRUE(f.grid->deletion().isAnimatingDeletion());
  }
  QCoreApplication::processEvents();
  f.clock.advance(150ms);
  QCoreApplication::processEvents();
  EXPECT_EQ(f.grid->builtEntryCount(), built);
  ASSERT_EQ(f.grid->renderedEntries().size(), 4) << "the gap keeps its place";
  EXPECT_TRUE(
      std::holds_alternative<QuickPasteCardEntry::Gap>(f.grid->renderedEntries().first().value));
  // Once it is done, one rebuild shows both.
  f.clock.advance(2000ms);
  f.clock.advance(2000ms);
  QCoreApplication::processEvents();
  EXPECT_FALSE(f.grid->deletion().isAnimatingDeletion());
  ASSERT_EQ(f.grid->renderedEntries().size(), 3);
  const auto* favourite =
      std::get_if<QuickPasteItemSnapshot>(&f.grid->renderedEntries().last().value);
  ASSERT_TRUE(favourite);
  EXPECT_EQ(favourite->id, last);
  EXPECT_TRUE(favourite->isFavorite);
}

// The card in its undo window carries the light "撤销" capsule, 82 by 34, centred on the card:
// one accessible control named "删除待确认" with its hint, whose click undoes; it goes with
// the undo window.
TEST(QuickPasteCardGrid, TheUndoCapsuleIsOneNamedControlThatUndoes) {
  GridFixture f(3);
  f.show();
  QWidget* capsule = f.grid->undoButton();
  ASSERT_TRUE(capsule);
  EXPECT_FALSE(capsule->isVisible());
  f.grid->deletion().requestDisplayedItemDeletion(f.id(1), 1);
  f.clock.advance(300ms);
  f.grid->viewport()->repaint();
  QCoreApplication::processEvents();
  ASSERT_TRUE(f.grid->deletion().pendingDeletion());
  ASSERT_TRUE(capsule->isVisible());
  EXPECT_EQ(capsule->size(), QSize(82, 34));
  EXPECT_NEAR(capsule->geometry().center().x(), f.centreOf(1).x(), 1);
  EXPECT_EQ(capsule->accessibleName(), AppLocalization::currentString("删除待确认"));
  EXPECT_EQ(capsule->accessibleDescription(),
            AppLocalization::currentString("红色边框闭合前点击撤销可取消删除"));
  QTest::mouseClick(capsule, Qt::LeftButton);
  EXPECT_FALSE(f.grid->deletion().pendingDeletion());
  f.grid->viewport()->repaint();
  QCoreApplication::processEvents();
  EXPECT_FALSE(capsule->isVisible());
  EXPECT_EQ(f.state.displayedItems().size(), 3);
}

// The red ring closes like a clock hand: nothing at the start, half the outline halfway, all
// of it at the end and after.
TEST(DeleteUndoCapsule, TheRingClosesWithTheUndoWindow) {
  const QRectF capsule(QPointF(10, 10), DeleteUndoCapsule::kSize);
  const double full = DeleteUndoCapsule::progressOutline(capsule, 1).length();
  EXPECT_GT(full, 2 * 82);
  EXPECT_TRUE(DeleteUndoCapsule::progressOutline(capsule, 0).isEmpty());
  EXPECT_TRUE(DeleteUndoCapsule::progressOutline(capsule, -1).isEmpty());
  EXPECT_NEAR(DeleteUndoCapsule::progressOutline(capsule, 0.5).length(), full / 2, full * 0.02);
  EXPECT_NEAR(DeleteUndoCapsule::progressOutline(capsule, 2).length(), full, 0.01);
  // It starts at the top centre and runs clockwise: a quarter in, it is on the right.
  const QPainterPath quarter = DeleteUndoCapsule::progressOutline(capsule, 0.25);
  EXPECT_NEAR(quarter.pointAtPercent(0).x(), capsule.center().x(), 0.5);
  EXPECT_GT(quarter.pointAtPercent(1).x(), capsule.center().x() + 20);
}

TEST(QuickPasteCardGrid, BackToTheFirstCard) {
  GridFixture empty(0);
  empty.show();
  empty.grid->scrollToLeadingEdge();
  EXPECT_EQ(empty.state.scrollToFirstTick(), 0) << "no card to go to";

  GridFixture f(20);
  f.show();
  f.grid->setHorizontalOffset(1000);
  QCoreApplication::processEvents();
  EXPECT_TRUE(f.state.isCardGridScrolledAwayFromLeadingEdge());
  f.state.selectedIndex.set(7);

  f.grid->scrollToLeadingEdge();
  EXPECT_EQ(f.state.selectedIndex(), 0);
  EXPECT_EQ(f.actions->drawersFolded, 1);
  EXPECT_EQ(f.state.scrollToFirstTick(), 1);
  ASSERT_TRUE(test::waitUntil([&] { return f.grid->horizontalOffset() == 0; }));
  QCoreApplication::processEvents();
  EXPECT_FALSE(f.state.isCardGridScrolledAwayFromLeadingEdge());

  // The tick alone (another category's cards) scrolls the row back as well.
  f.grid->setHorizontalOffset(1000);
  f.state.scrollToFirstTick.set(2);
  ASSERT_TRUE(test::waitUntil([&] { return f.grid->horizontalOffset() == 0; }));

  // Another row mode lays the cards out in other columns: the row starts again at its first.
  f.grid->setHorizontalOffset(400);
  f.grid->setRowMode(QuickPastePanelRowMode::Double);
  EXPECT_EQ(f.state.scrollToFirstTick(), 3);
  ASSERT_TRUE(test::waitUntil([&] { return f.grid->horizontalOffset() == 0; }));
}

// A category chosen sends the row back to its first card at once, and once more when that
// category's cards, loaded meanwhile, are built; later lists leave the row where it is.
TEST(QuickPasteCardGrid, ACategorysCardsArrivingLaterScrollToTheFirstCardAgain) {
  GridFixture f(20);
  f.show();
  f.state.quickPasteCurrentFilter.set(QuickPasteCategoryFilter::favorites());
  EXPECT_EQ(f.state.scrollToFirstTick(), 1);
  QCoreApplication::processEvents();
  EXPECT_EQ(f.state.scrollToFirstTick(), 1) << "its cards are still on their way";
  f.setItems(20);
  EXPECT_EQ(f.state.scrollToFirstTick(), 1) << "after the rebuild, not before it";
  QCoreApplication::processEvents();
  EXPECT_EQ(f.state.scrollToFirstTick(), 2);
  ASSERT_TRUE(test::waitUntil([&] { return f.grid->horizontalOffset() == 0; }));
  f.grid->setHorizontalOffset(1000);
  f.setItems(20);
  QCoreApplication::processEvents();
  EXPECT_EQ(f.state.scrollToFirstTick(), 2);
  EXPECT_EQ(f.grid->horizontalOffset(), 1000);
}

TEST(QuickPasteCardGrid, AKeyboardSelectionIsScrolledToTheCentre) {
  GridFixture f(20);
  f.show();
  f.state.selectedIndex.set(10); // a repeating key: no animation
  const QRectF cell = f.grid->gridLayout().cellRect(10);
  EXPECT_EQ(f.grid->horizontalOffset(), std::lround(cell.center().x() - 400));
  // A click selects where the card already is.
  const double before = f.grid->horizontalOffset();
  QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, {}, f.centreOf(11));
  EXPECT_EQ(f.state.selectedIndex(), 11);
  EXPECT_EQ(f.grid->horizontalOffset(), before);
}

TEST(QuickPasteCardGrid, DragScrollAndWheel) {
  GridFixture f(20);
  f.show();
  QWidget* viewport = f.grid->viewport();
  const QPoint start = f.centreOf(1);
  // A point of movement, below the 2-point threshold: the release is a click.
  QTest::mousePress(viewport, Qt::LeftButton, {}, start);
  QTest::mouseMove(viewport, start + QPoint(1, 0));
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, start + QPoint(1, 0));
  EXPECT_EQ(f.grid->horizontalOffset(), 0);
  EXPECT_EQ(f.state.selectedIndex(), 1);
  // From 2 points the row follows the pointer and the release selects nothing.
  QTest::mousePress(viewport, Qt::LeftButton, {}, start);
  QMouseEvent move(QEvent::MouseMove, start - QPoint(30, 0),
                   viewport->mapToGlobal(start - QPoint(30, 0)), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(viewport, &move);
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, start - QPoint(30, 0));
  EXPECT_EQ(f.grid->horizontalOffset(), 30);
  EXPECT_EQ(f.state.selectedIndex(), 1);
  // A vertical wheel notch moves the row 90 points; pixel deltas move it 1:1.
  QWheelEvent notch(QPointF(start), QPointF(viewport->mapToGlobal(start)), QPoint(),
                    QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(viewport, &notch);
  EXPECT_EQ(f.grid->horizontalOffset(), 120);
  QWheelEvent swipe(QPointF(start), QPointF(viewport->mapToGlobal(start)), QPoint(0, 15),
                    QPoint(0, 30), Qt::NoButton, Qt::NoModifier, Qt::ScrollUpdate, false);
  QApplication::sendEvent(viewport, &swipe);
  EXPECT_EQ(f.grid->horizontalOffset(), 105);
}

TEST(QuickPasteCardGrid, DoubleClickPastesTheCard) {
  GridFixture f(3);
  f.show();
  QTest::mouseDClick(f.grid->viewport(), Qt::LeftButton, {}, f.centreOf(1));
  ASSERT_EQ(f.actions->pasted.size(), 1);
  EXPECT_EQ(f.actions->pasted.first(), std::make_pair(1, f.id(1)));
  EXPECT_EQ(f.state.selectedIndex(), 1);
}

TEST(QuickPasteCardGrid, ATapOnTheSelectedCardsSecretPlaysTheBurstOverIt) {
  SecretAnalysis secrets;
  GridFixture f(2, QuickPastePanelRowMode::Single,
                [&](GridFixture& fixture) { secrets.mask(fixture); });
  f.show();
  ASSERT_TRUE(test::waitUntil([&] {
    return f.grid->cells().presentation(f.grid->cardInputs(0)).hasHiddenSensitiveContent;
  }));
  // The second card is not selected: the tap selects it and reveals nothing.
  QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, {}, f.centreOf(1));
  EXPECT_EQ(f.grid->revealBurst(), nullptr);
  f.state.selectedIndex.set(0);
  QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, {}, f.centreOf(0));
  EXPECT_FALSE(f.grid->cells().presentation(f.grid->cardInputs(0)).hasHiddenSensitiveContent);
  SensitiveContentRevealBurst* burst = f.grid->revealBurst();
  ASSERT_NE(burst, nullptr);
  EXPECT_TRUE(burst->isVisible());
  EXPECT_EQ(burst->size(), QSize(94, 42));
  EXPECT_EQ(QRectF(burst->geometry()).center(),
            f.grid->cellRectInViewport(0).center() + QPointF(0, 10))
      << "centred 10 points below the card's centre";
}

TEST(QuickPasteCardGrid, MaskedSecretsMoveAsParticlesUntilRevealed) {
  SecretAnalysis secrets;
  GridFixture f(1, QuickPastePanelRowMode::Single,
                [&](GridFixture& fixture) { secrets.mask(fixture); });
  f.show();
  ASSERT_TRUE(test::waitUntil([&] {
    return f.grid->cells().presentation(f.grid->cardInputs(0)).hasHiddenSensitiveContent;
  }));
  // The first text line of the card, where the four masked characters stand.
  const QRectF card = f.grid->cellRectInViewport(0);
  const QRect line = QRectF(card.left() + 12, card.top() + 44, 30, 14).toAlignedRect();
  const auto grab = [&] { return f.grid->viewport()->grab(line).toImage(); };
  const auto darkPixels = [](const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qGray(image.pixel(x, y)) < 200) ++count;
    return count;
  };
  const QImage before = grab();
  EXPECT_GT(darkPixels(before), 0) << "particles where the secret stands";
  EXPECT_LT(darkPixels(before), before.width() * before.height() * 3 / 4)
      << "the card shows between them: not a block";
  f.clock.advance(200ms);
  const QImage later = grab();
  EXPECT_NE(before, later) << "the particles move";
  // Revealed, the card shows its text and the particles stop.
  f.state.selectedIndex.set(0);
  QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, {}, f.centreOf(0));
  ASSERT_TRUE(test::waitUntil([&] {
    f.grid->viewport()->repaint();
    return f.grid->cells().spoilerAreas(f.id(0)).isEmpty();
  }));
  f.grid->revealBurst()->hide();
  const QImage shown = grab();
  f.clock.advance(200ms);
  EXPECT_EQ(grab(), shown);
  EXPECT_EQ(f.grid->spoilers().count(), 0);
}

TEST(QuickPasteCardGrid, WhileTheLockIsArmedNoMenuDragOutOrReveal) {
  SecretAnalysis secrets;
  GridFixture f(2, QuickPastePanelRowMode::Single, [&](GridFixture& fixture) {
    secrets.mask(fixture);
    fixture.actions->dragsOut = true;
  });
  f.show();
  ASSERT_TRUE(test::waitUntil([&] {
    return f.grid->cells().presentation(f.grid->cardInputs(0)).hasHiddenSensitiveContent;
  }));
  QWidget* viewport = f.grid->viewport();
  QTest::mouseClick(viewport, Qt::RightButton, {}, f.centreOf(0));
  EXPECT_EQ(f.actions->menus, 1) << "unlocked, the menu is built";

  f.actions->locked = true;
  EXPECT_TRUE(f.grid->cardInputs(1).isLocked);
  QTest::mouseClick(viewport, Qt::RightButton, {}, f.centreOf(1));
  EXPECT_EQ(f.actions->menus, 1);
  EXPECT_EQ(f.actions->toasts, 1);
  EXPECT_EQ(f.state.selectedIndex(), 1) << "the click still selects";
  // An upward drag from a card starts no drag-out.
  const QPoint start = f.centreOf(0);
  QTest::mousePress(viewport, Qt::LeftButton, {}, start);
  QMouseEvent up(QEvent::MouseMove, start - QPoint(0, 30), viewport->mapToGlobal(start),
                 Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &up);
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, start - QPoint(0, 30));
  EXPECT_EQ(f.actions->drags, 0);
  // A tap on the selected card's secret reveals nothing.
  f.state.selectedIndex.set(0);
  QTest::mouseClick(viewport, Qt::LeftButton, {}, f.centreOf(0));
  EXPECT_TRUE(f.grid->cells().presentation(f.grid->cardInputs(0)).hasHiddenSensitiveContent);
  EXPECT_EQ(f.grid->revealBurst(), nullptr);
}

TEST(QuickPasteCardGrid, TheCardsAfterADeletedOneSlideIntoItsPlace) {
  GridFixture f(5, QuickPastePanelRowMode::Single, deletesFromTheList);
  f.show();
  const QUuid second = f.id(1);
  const QRectF secondCell = f.grid->cellRectInViewport(1);
  f.grid->deletion().requestDisplayedItemDeletion(f.id(0), 0);
  f.clock.advance(150ms); // faded, deleted
  f.clock.advance(320ms); // the gap goes
  ASSERT_EQ(f.grid->renderedEntries().first().id(), second);
  EXPECT_TRUE(f.grid->isClosingGap());
  EXPECT_EQ(f.grid->paintedCellRect(0), secondCell) << "it starts from where it stood";
  ASSERT_TRUE(test::waitUntil([&] { return !f.grid->isClosingGap(); }));
  EXPECT_EQ(f.grid->paintedCellRect(0), f.grid->cellRectInViewport(0));
}

TEST(QuickPasteCardGrid, ThePermissionCardComesAndGoesByTheLeadingEdge) {
  GridFixture f(3);
  f.show();
  const QRectF firstCard = f.grid->cellRectInViewport(0);
  // Asked again with nothing changed (a showing), nothing is built.
  const qsizetype built = f.grid->builtEntryCount();
  f.grid->refreshPermissionPrompt();
  EXPECT_EQ(f.grid->builtEntryCount(), built);
  f.source->prompt = true;
  f.grid->refreshPermissionPrompt();
  EXPECT_TRUE(f.grid->isPromptMoving());
  EXPECT_EQ(f.grid->promptPresence(), 0);
  EXPECT_LE(f.grid->paintedPromptRect().right(), 0) << "it starts past the leading edge";
  EXPECT_EQ(f.grid->paintedCellRect(1), firstCard) << "the first card starts where it stood";
  ASSERT_TRUE(test::waitUntil([&] { return !f.grid->isPromptMoving(); }));
  EXPECT_EQ(f.grid->paintedPromptRect(), f.grid->cellRectInViewport(0));

  // Closed: it leaves from its cell while the cards close up, which take clicks in their new
  // cells at once.
  const QRectF promptCell = f.grid->cellRectInViewport(0);
  f.source->prompt = false;
  f.grid->syncRenderedEntries();
  ASSERT_EQ(f.grid->renderedEntries().size(), 3);
  EXPECT_EQ(f.grid->paintedPromptRect(), promptCell);
  EXPECT_TRUE(f.grid->isClosingGap());
  QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, {}, f.centreOf(1));
  EXPECT_EQ(f.state.selectedIndex(), 1);
  ASSERT_TRUE(test::waitUntil([&] { return !f.grid->isPromptMoving(); }));
  EXPECT_TRUE(f.grid->paintedPromptRect().isEmpty());
}

TEST(QuickPasteCardGrid, PaintsOnlyCardsInViewAndKeepsFewCells) {
  GridFixture f(200);
  f.show();
  // The four cards in view; the next column is kept ready but not drawn.
  EXPECT_EQ(f.grid->paintedCellCount(), 4);
  for (int offset = 0; offset < 30000; offset += 700) {
    f.grid->setHorizontalOffset(offset);
    f.grid->viewport()->repaint();
  }
  EXPECT_LE(f.grid->cells().count(), 7);
  const int paints = f.grid->cells().paintCount();
  f.grid->viewport()->repaint();
  EXPECT_EQ(f.grid->cells().paintCount(), paints) << "unchanged cards are not painted again";
  // Each showing checks the cards' files again; a card whose check finds nothing new (a text
  // has no file) is not painted again for it.
  f.grid->bumpFileCheckTrigger();
  f.grid->viewport()->repaint();
  EXPECT_EQ(f.grid->cells().paintCount(), paints);
}

// A released list (the panel down) takes its painted cards along, though nothing paints the
// grid again; a list that keeps some cards keeps their cells.
TEST(QuickPasteCardGrid, CellsFollowTheListWithoutAPaint) {
  GridFixture f(10);
  f.show();
  ASSERT_GT(f.grid->cells().count(), 0);
  ASSERT_GT(f.grid->cells().imageBytes(), 0);
  const QuickPasteItemSnapshot kept = f.state.displayedItems().at(1);
  f.grid->hide();
  f.state.displayedItems.set({kept});
  QCoreApplication::processEvents();
  EXPECT_EQ(f.grid->cells().count(), 1);
  f.state.displayedItems.set({});
  QCoreApplication::processEvents();
  EXPECT_EQ(f.grid->cells().count(), 0);
  EXPECT_EQ(f.grid->cells().imageBytes(), 0);
}

TEST(QuickPasteCardGrid, CardFramesAreReportedOncePerTurnAndWithdrawnWhenACardLeaves) {
  GridFixture f(10);
  QList<QUuid>& updated = f.source->updatedFrames;
  f.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(updated, (QList<QUuid>{f.id(0), f.id(1), f.id(2), f.id(3)}));
  updated.clear();
  f.grid->setHorizontalOffset(1); // and back within the turn
  f.grid->setHorizontalOffset(0);
  QCoreApplication::processEvents();
  EXPECT_TRUE(updated.isEmpty()) << "frames back where they were are not reported again";
  // Ten steps in one turn: one report each for the cards in view at its end.
  for (int i = 1; i <= 10; ++i)
    f.grid->setHorizontalOffset(i * 21);
  QCoreApplication::processEvents();
  EXPECT_EQ(updated, (QList<QUuid>{f.id(1), f.id(2), f.id(3), f.id(4)}));
  EXPECT_EQ(f.source->removedFrames, QList<QUuid>{f.id(0)});
}

// The frames are kept within the window: a window placed or moved after the cards were laid
// out (whose place Qt may learn late) leaves them as they are; where they are on the screen is
// read off the window's frame when a preview opens.
TEST(QuickPasteCardGrid, CardFramesAreReportedWithinTheirWindow) {
  GridFixture f(3);
  const QHash<QUuid, QRectF>& latest = f.source->latestFrames;
  QWidget window;
  window.resize(f.grid->size() + QSize(40, 40));
  f.grid->setParent(&window);
  // The fixture owns the grid: it leaves the window before the window goes.
  const auto release = qScopeGuard([&] { f.grid->setParent(nullptr); });
  f.grid->move(20, 20);
  window.move(100, 100);
  window.show();
  QCoreApplication::processEvents();
  ASSERT_TRUE(latest.contains(f.id(0)));
  const QRectF before = latest.value(f.id(0));
  EXPECT_EQ(before.topLeft(), QPointF(f.grid->viewport()->mapTo(
                                  &window, f.grid->cellRectInViewport(0).topLeft().toPoint())));
  f.source->updatedFrames.clear();
  window.move(400, 300);
  QCoreApplication::processEvents();
  EXPECT_TRUE(f.source->updatedFrames.isEmpty());
  EXPECT_EQ(latest.value(f.id(0)), before);
}

} // namespace
} // namespace olvu
