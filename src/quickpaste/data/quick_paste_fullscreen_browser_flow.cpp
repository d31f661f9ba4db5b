#include "quickpaste/data/quick_paste_fullscreen_browser_flow.h"

#include "quickpaste/data/quick_paste_fullscreen_browser_panel_controller.h"
#include "quickpaste/data/quick_paste_image_preview_panel_controller.h"
#include "quickpaste/data/quick_paste_panel_controller.h"
#include "quickpaste/data/quick_paste_panel_flow_context.h"
#include "quickpaste/data/quick_paste_panel_flow_state.h"
#include "quickpaste/data/quick_paste_state.h"

#include <QPointer>

namespace olvu {

QuickPasteFullscreenBrowserFlow::QuickPasteFullscreenBrowserFlow(
    QuickPastePanelFlowContext& context, std::function<void()> cancelRelease,
    std::function<void()> showLockedPanel, QObject* parent)
    : QObject(parent), context_(context), cancelRelease_(std::move(cancelRelease)),
      showLockedPanel_(std::move(showLockedPanel)) {}

void QuickPasteFullscreenBrowserFlow::showQuickPasteFullscreenBrowser() {
  if (context_.lockArmed && context_.lockArmed()) {
    if (showLockedPanel_) showLockedPanel_();
    return;
  }
  QuickPastePanelController* panel = context_.setupPanelIfNeeded();
  QuickPasteFullscreenBrowserPanelController* browser =
      context_.fullscreenBrowser ? context_.fullscreenBrowser() : nullptr;
  if (!panel || !browser) return;
  QuickPasteState& state = context_.state;
  QuickPastePanelFlowState& flow = context_.flow;
  if (state.fullscreenBrowserVisible()) return;
  auto* views = context_.sibling<QuickPastePanelViews>();
  if (views) views->clearPasteActionGate();
  if (flow.quickPasteAllSnapshots().isEmpty()) {
    resetQuickPasteFullscreenBrowserPagination();
    loadNextQuickPasteFullscreenBrowserPage();
  }
  if (views) views->hideRecentAppsDrawer(false);
  if (QuickPasteImagePreviewPanelController* preview =
          context_.imagePreview ? context_.imagePreview() : nullptr)
    preview->hide();
  if (views) views->hideSystemQuickLookPreview();
  flow.isQuickPasteRecentApplicationsStripVisible.set(false);
  // The click that opened the browser must not dismiss the panel under it.
  panel->setSuppressDismissUntil(context_.clock.now().addMSecs(250));
  std::optional<DisplayInfo> screen = panel->screen();
  if (!screen && context_.presentationScreen) screen = context_.presentationScreen();
  QPointer<QuickPasteFullscreenBrowserFlow> self(this);
  browser->show(screen, panel, [self] {
    if (self) self->context_.state.fullscreenBrowserVisible.set(false);
  });
  state.fullscreenBrowserVisible.set(true);
}

void QuickPasteFullscreenBrowserFlow::hideQuickPasteFullscreenBrowser(bool animated) {
  // Every hide of the panel comes here: a browser never built is not built to be hidden.
  QuickPasteFullscreenBrowserPanelController* browser =
      context_.builtFullscreenBrowser ? context_.builtFullscreenBrowser() : nullptr;
  const bool onScreen = browser && browser->isVisible();
  if (!context_.state.fullscreenBrowserVisible() && !onScreen) return;
  context_.state.fullscreenBrowserVisible.set(false);
  if (browser) browser->hide(animated);
}

void QuickPasteFullscreenBrowserFlow::resetQuickPasteFullscreenBrowserPagination() {
  if (cancelRelease_) cancelRelease_();
  QuickPastePanelFlowState& flow = context_.flow;
  flow.quickPasteAllSnapshots.set({});
  fetchOffset_ = 0;
  pageRead_.invalidate(); // a page on its way belongs to the list before the reset
  flow.quickPasteFullscreenHasMore.set(false);
  flow.quickPasteFullscreenIsLoading.set(false);
}

void QuickPasteFullscreenBrowserFlow::loadNextQuickPasteFullscreenBrowserPage() {
  QuickPastePanelFlowState& flow = context_.flow;
  if (flow.quickPasteFullscreenIsLoading()) return;
  flow.quickPasteFullscreenIsLoading.set(true);
  // The first page, at the head of the list's index, costs about a millisecond and lets the
  // browser open with its cards; every later page skips more rows, and is read off this thread.
  const auto& later = context_.snapshots.unfilteredPageInBackground;
  if (later && fetchOffset_ > 0) {
    later(fetchOffset_, kPageSize, this,
          [this, read = pageRead_.next()](const QuickPasteSnapshotPage& page) {
            if (pageRead_.isCurrent(read)) appendPage(page);
          });
    return;
  }
  appendPage(context_.snapshots.unfilteredPage
                 ? context_.snapshots.unfilteredPage(fetchOffset_, kPageSize)
                 : QuickPasteSnapshotPage::empty());
}

void QuickPasteFullscreenBrowserFlow::appendPage(const QuickPasteSnapshotPage& page) {
  QuickPastePanelFlowState& flow = context_.flow;
  if (page.items.isEmpty()) {
    flow.quickPasteFullscreenHasMore.set(false);
  } else {
    flow.quickPasteAllSnapshots.set(flow.quickPasteAllSnapshots() + page.items);
    fetchOffset_ = page.matchedCount;
    flow.quickPasteFullscreenHasMore.set(page.hasMore);
  }
  flow.quickPasteFullscreenIsLoading.set(false);
}

void QuickPasteFullscreenBrowserFlow::loadMoreQuickPasteFullscreenBrowserItemsIfNeeded(
    const QUuid& currentItemID) {
  QuickPastePanelFlowState& flow = context_.flow;
  if (!flow.quickPasteFullscreenHasMore() || flow.quickPasteFullscreenIsLoading()) return;
  const QList<QuickPasteItemSnapshot>& cards = flow.quickPasteAllSnapshots();
  // The grid may skip the one card at n - 10 while scrolling fast, so any card from there on
  // asks.
  const qsizetype first = std::max<qsizetype>(cards.size() - kLoadMoreDistance, 0);
  for (qsizetype index = first; index < cards.size(); ++index) {
    if (cards[index].id == currentItemID) {
      loadNextQuickPasteFullscreenBrowserPage();
      return;
    }
  }
}

} // namespace olvu
