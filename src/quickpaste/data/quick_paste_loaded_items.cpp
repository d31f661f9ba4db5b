#include "quickpaste/data/quick_paste_loaded_items.h"

#include "foundation/heap_return.h"
#include "quickpaste/data/quick_paste_image_preview_panel_controller.h"
#include "quickpaste/data/quick_paste_panel_flow_context.h"
#include "quickpaste/data/quick_paste_state.h"

#include <QTimer>

namespace olvu {

namespace {

// After a release, when the freed heap is handed back to the system: the grids drop their
// painted cards on the turns right after the release, well within it.
constexpr std::chrono::milliseconds kHeapReturnAfterRelease{250};

} // namespace

QuickPasteLoadedItems::QuickPasteLoadedItems(QuickPastePanelFlowContext& context,
                                             std::function<bool()> panelIsUp,
                                             std::function<void()> resetFullscreen, QObject* parent)
    : QObject(parent), context_(context), panelIsUp_(std::move(panelIsUp)),
      resetFullscreen_(std::move(resetFullscreen)) {}

void QuickPasteLoadedItems::nextTurn(std::function<void()> step) {
  QMetaObject::invokeMethod(this, std::move(step), Qt::QueuedConnection);
}

void QuickPasteLoadedItems::prefetchQuickPasteItemsInBackground() {
  const quint64 run = prefetchRun_.next();
  prefetching_ = true;
  // The read waits a turn so that the hide that asked for it is not delayed by it; where the
  // store can be read off the GUI thread, it is.
  nextTurn([this, run] {
    if (!prefetchRun_.isCurrent(run)) return;
    if (context_.snapshots.batchInBackground) {
      context_.snapshots.batchInBackground(
          0, kPrefetchCount, this,
          [this, run](const QList<QuickPasteItemSnapshot>& batch) { prefetchRead(run, batch); });
      return;
    }
    prefetchRead(run, context_.snapshots.batch ? context_.snapshots.batch(0, kPrefetchCount)
                                               : QList<QuickPasteItemSnapshot>());
  });
}

void QuickPasteLoadedItems::prefetchRead(quint64 run, const QList<QuickPasteItemSnapshot>& batch) {
  if (!prefetchRun_.isCurrent(run)) return;
  prefetched_ = batch;
  nextTurn([this, run, batch] {
    if (!prefetchRun_.isCurrent(run)) return;
    if (context_.preloadCards)
      context_.preloadCards(batch.first(std::min<qsizetype>(batch.size(), kFirstPageCount)));
    if (context_.preloadRecentAppIcons) context_.preloadRecentAppIcons();
    prefetching_ = false;
  });
}

void QuickPasteLoadedItems::cancelPrefetch() {
  prefetchRun_.invalidate();
  prefetching_ = false;
}

void QuickPasteLoadedItems::scheduleLoadedClipboardItemsReleaseIfIdle(
    std::chrono::milliseconds delay) {
  cancelRelease();
  release_ = DelayedCall::schedule(context_.clock, this, delay,
                                   [this] { releaseLoadedClipboardItemsIfIdle(); });
}

void QuickPasteLoadedItems::cancelRelease() {
  if (!release_.isPending()) return;
  release_.cancel();
  release_ = {};
  nextTurn([this] { releaseLoadedClipboardItemsIfIdle(); });
}

bool QuickPasteLoadedItems::shouldRetainLoadedClipboardItems() const {
  const auto* shell = context_.sibling<QuickPasteApplicationShell>();
  const auto* stack = context_.sibling<QuickPasteStackPanel>();
  if ((shell && shell->isMainWindowVisible()) || (stack && stack->isVisible()) || panelIsUp_())
    return true;
  if (context_.state.recentAppsDrawerVisible() || context_.state.fullscreenBrowserVisible())
    return true;
  QuickPasteImagePreviewPanelController* preview =
      context_.imagePreview ? context_.imagePreview() : nullptr;
  return preview && preview->isVisible();
}

void QuickPasteLoadedItems::releaseLoadedClipboardItemsIfIdle() {
  if (shouldRetainLoadedClipboardItems()) return;
  QuickPasteState& state = context_.state;
  // Cards of a search or a category would open the next panel as a filtered list.
  const bool unfilteredList =
      state.quickPasteCurrentQuery().isEmpty() &&
      state.quickPasteCurrentFilter() == QuickPasteCategoryFilter::defaultValue();
  // While a read-ahead is on its way the cards on hand may predate a change: it brings the list.
  if (prefetched_.isEmpty() && unfilteredList && !prefetching_)
    prefetched_ = state.displayedItems().first(
        std::min<qsizetype>(state.displayedItems().size(), kPrefetchCount));
  if (resetFullscreen_) resetFullscreen_();
  state.displayedItems.set({});
  state.quickPasteSourceItems.set({});
  state.quickPasteDisplayCount.set(0);
  state.quickPasteFetchOffset.set(0);
  state.quickPasteHasMore.set(false);
  state.quickPasteIsLoading.set(false);
  // The lists, the cards painted for them and the browser's pages are freed now or on the
  // next turns (the grids rebuild queued); the heap they leave goes back to the system after.
  QTimer::singleShot(kHeapReturnAfterRelease, this, [] { HeapReturn::trimInBackground(); });
}

void QuickPasteLoadedItems::scheduleVisibleQuickPasteCollectionsRefresh(
    bool resetSelection, std::chrono::milliseconds delay) {
  prefetched_.clear();
  if (!panelIsUp_() && !context_.state.recentAppsDrawerVisible()) {
    // The first page kept for the next showing is read again behind the change; a read still
    // in flight was asked before it and is dropped.
    prefetchQuickPasteItemsInBackground();
    return;
  }
  refresh_.cancel();
  refresh_ = DelayedCall::schedule(context_.clock, this, delay, [this, resetSelection] {
    if (!context_.reloadQuickPasteItems) return;
    QuickPasteState& state = context_.state;
    context_.reloadQuickPasteItems(state.quickPasteCurrentQuery(), state.quickPasteCurrentFilter(),
                                   state.displayedItems().size(), resetSelection);
  });
}

} // namespace olvu
