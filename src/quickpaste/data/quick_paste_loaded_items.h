#pragma once

#include "foundation/delayed_call.h"
#include "foundation/request_token.h"
#include "model/quick_paste_item_snapshot.h"

#include <QList>
#include <QObject>

#include <chrono>
#include <functional>

namespace olvu {

struct QuickPastePanelFlowContext;

// Keeps the panel's card lists in memory only while something shows them, and the next
// opening fast: a prefetch of the first page (31 newest snapshots: 30 cards and one that
// tells whether more follow) while the panel is down, a delayed release of the loaded lists
// once nothing shows them, and a delayed refresh of the lists on screen after the store
// changed. GUI thread.
class QuickPasteLoadedItems final : public QObject {
  Q_OBJECT
public:
  static constexpr qint64 kPrefetchCount = 31;
  static constexpr qint64 kFirstPageCount = 30;

  // `panelIsUp`: the panel is built, visible and not logically hidden. `resetFullscreen`
  // empties the full-screen browser's pages.
  QuickPasteLoadedItems(QuickPastePanelFlowContext& context, std::function<bool()> panelIsUp,
                        std::function<void()> resetFullscreen, QObject* parent = nullptr);

  const QList<QuickPasteItemSnapshot>& prefetchedQuickPasteItems() const { return prefetched_; }
  bool hasPrefetchedQuickPasteItems() const { return !prefetched_.isEmpty(); }
  bool isPrefetching() const { return prefetching_; }

  // Replaces a running prefetch with a new one: a turn later the first batch is read and
  // kept, another turn later the cards' icons and thumbnails are warmed.
  void prefetchQuickPasteItemsInBackground();
  void cancelPrefetch();

  // Replaces a pending release with one `delay` from now. A replaced or cancelled release
  // does not vanish: its idle test runs on the next turn.
  void scheduleLoadedClipboardItemsReleaseIfIdle(std::chrono::milliseconds delay);
  void cancelRelease();
  bool isReleasePending() const { return release_.isPending(); }
  // Drops the loaded lists unless something shows them, keeping a first page loaded for the
  // unfiltered list as the prefetch when there is none.
  void releaseLoadedClipboardItemsIfIdle();
  bool shouldRetainLoadedClipboardItems() const;

  // The store changed: the prefetch is stale. When the lists are on screen (the panel is up
  // or the recent-apps drawer open) they are reloaded after `delay`, keeping as many cards as
  // shown; a newer refresh replaces a pending one.
  void scheduleVisibleQuickPasteCollectionsRefresh(bool resetSelection,
                                                   std::chrono::milliseconds delay);
  bool isRefreshPending() const { return refresh_.isPending(); }

private:
  void nextTurn(std::function<void()> step);
  // The prefetch's batch was read: kept, and the cards' icons and thumbnails warmed a turn later.
  void prefetchRead(quint64 run, const QList<QuickPasteItemSnapshot>& batch);

  QuickPastePanelFlowContext& context_;
  std::function<bool()> panelIsUp_;
  std::function<void()> resetFullscreen_;
  QList<QuickPasteItemSnapshot> prefetched_;
  RequestToken prefetchRun_;
  bool prefetching_ = false;
  DelayedCall::Handle release_;
  DelayedCall::Handle refresh_;
};

} // namespace olvu
