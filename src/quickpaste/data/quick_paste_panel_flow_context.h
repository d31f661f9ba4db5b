#pragma once

#include "foundation/clock.h"
#include "model/quick_paste_item_snapshot.h"
#include "model/quick_paste_search_mode.h"
#include "platform/screens.h"
#include "platform/workspace.h"
#include "quickpaste/data/quick_paste_category_filter.h"
#include "quickpaste/data/quick_paste_panel_siblings.h"
#include "quickpaste/data/quick_paste_snapshot_page.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace olvu {

class QuickPasteFullscreenBrowserPanelController;
class QuickPasteImagePreviewPanelController;
class QuickPastePageFetcher;
class QuickPastePanelController;
class QuickPastePanelFlowState;
class QuickPasteState;

// The card snapshots the flows read: synchronously on the GUI thread the first page of a
// list, the full-screen browser's unfiltered pages and the prefetch batch; the browser's pages
// also off it.
struct QuickPasteSnapshotSource {
  std::function<QuickPasteSnapshotPage(const QuickPasteCategoryFilter& filter, qint64 offset,
                                       qint64 limit)>
      listPage;
  std::function<QuickPasteSnapshotPage(qint64 offset, qint64 limit)> unfilteredPage;
  std::function<QList<QuickPasteItemSnapshot>(qint64 offset, qint64 limit)> batch;
  // The unfiltered page read off the GUI thread, `done` called on `receiver`'s thread (never
  // once `receiver` is gone). When set, the full-screen browser's pages come from it, so a
  // scroll never waits for the store.
  std::function<void(qint64 offset, qint64 limit, QObject* receiver,
                     std::function<void(const QuickPasteSnapshotPage&)> done)>
      unfilteredPageInBackground;
  // The prefetch batch read off the GUI thread, delivered as above. When set, the prefetch
  // reads through it: a copy never waits for the store's newest rows to be read.
  std::function<void(qint64 offset, qint64 limit, QObject* receiver,
                     std::function<void(const QList<QuickPasteItemSnapshot>&)> done)>
      batchInBackground;

  // The store's pages, through `fetcher` (which must outlive the source).
  static QuickPasteSnapshotSource from(QuickPastePageFetcher& fetcher);
};

// Everything the panel flows work with. The windows are looked up on each use (a getter may
// answer none: that window does not exist yet). References and getters must outlive the
// flows. GUI thread.
struct QuickPastePanelFlowContext {
  Clock& clock;
  Workspace& workspace;
  QuickPasteState& state;
  QuickPastePanelFlowState& flow;
  // The features and windows around the panel, by type (see `sibling`).
  const QuickPastePanelSiblings& siblings;
  QuickPasteSnapshotSource snapshots;
  // Olvu's own bundle identifier: focus is never given back to Olvu itself.
  QString ownBundleId;

  // Creates the panel on first use; none when it cannot be built.
  std::function<QuickPastePanelController*()> setupPanelIfNeeded;
  std::function<QuickPastePanelController*()> panel;
  std::function<QuickPasteFullscreenBrowserPanelController*()> fullscreenBrowser;
  // The browser when it was built; never builds it (a browser never built is not up).
  std::function<QuickPasteFullscreenBrowserPanelController*()> builtFullscreenBrowser;
  // The item preview when it was built (a preview never built is not up), and the one that
  // builds it to show something in it.
  std::function<QuickPasteImagePreviewPanelController*()> imagePreview;
  std::function<QuickPasteImagePreviewPanelController*()> buildImagePreview;

  // The display the panel comes up on (pointer, then primary...), and all of them.
  std::function<std::optional<DisplayInfo>()> presentationScreen;
  std::function<QList<DisplayInfo>()> displays;
  // Frontmost tracking: remember the application in front now; the one remembered.
  std::function<void()> refreshLastExternalFrontmostApplication;
  std::function<std::optional<qint64>()> lastExternalFrontmostProcessID;

  // Settings the flows read.
  std::function<QuickPasteSearchModeOrder()> searchModeOrder;
  // Publishes a normalised order and writes it to the settings row.
  std::function<void(const QuickPasteSearchModeOrder&)> storeSearchModeOrder;
  // The QuickPaste shortcut's key is Space.
  std::function<bool()> pasteShortcutUsesSpace;
  // The panel's content height for the current row mode.
  std::function<double()> panelWindowHeight;
  std::function<bool()> lockArmed;

  // Warm the application icons and thumbnails the cards show; the recent-app icons.
  std::function<void(const QList<QuickPasteItemSnapshot>&)> preloadCards;
  std::function<void()> preloadRecentAppIcons;
  // Reloads the panel's list for a query and filter, keeping at least `minimumLoadedCount`.
  std::function<void(const QString& query, const QuickPasteCategoryFilter& filter,
                     std::optional<qint64> minimumLoadedCount, bool resetSelection)>
      reloadQuickPasteItems;

  // The sibling installed as T; none when the app runs without it.
  template <class T> T* sibling() const { return siblings.find<T>(); }
};

} // namespace olvu
