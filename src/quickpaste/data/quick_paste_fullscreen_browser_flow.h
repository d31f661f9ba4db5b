#pragma once

#include "foundation/request_token.h"

#include <QObject>
#include <QUuid>

#include <functional>

namespace olvu {

struct QuickPastePanelFlowContext;
struct QuickPasteSnapshotPage;

// The full-screen browser's opening, closing and paging: its own unfiltered list of the whole
// history, read from the store 50 cards at a time, kept between openings until a reset.
// GUI thread.
class QuickPasteFullscreenBrowserFlow final : public QObject {
  Q_OBJECT
public:
  static constexpr qint64 kPageSize = 50;
  // A card this close to the end coming into view loads the next page.
  static constexpr qint64 kLoadMoreDistance = 10;

  // `cancelRelease` brings a pending release of the loaded lists forward (a reset empties the
  // browser's pages itself); `showLockedPanel` shows the panel with its lock notice.
  QuickPasteFullscreenBrowserFlow(QuickPastePanelFlowContext& context,
                                  std::function<void()> cancelRelease,
                                  std::function<void()> showLockedPanel = {},
                                  QObject* parent = nullptr);

  // Opens the browser over the panel's display, loading the first page when none is loaded.
  // Nothing without a panel, or when it is open already. While the lock is armed the panel
  // shows its lock notice instead: no way into the history passes the lock.
  void showQuickPasteFullscreenBrowser();
  void hideQuickPasteFullscreenBrowser(bool animated);
  void resetQuickPasteFullscreenBrowserPagination();
  // Appends the next page; a request while one runs is dropped. Pages after the first are read
  // off the GUI thread when the source can (the loading flag stays up until the page lands);
  // a page that a reset overtook is dropped.
  void loadNextQuickPasteFullscreenBrowserPage();
  // A card came into view: any of the last ten loads the next page while more exist.
  void loadMoreQuickPasteFullscreenBrowserItemsIfNeeded(const QUuid& currentItemID);

private:
  void appendPage(const QuickPasteSnapshotPage& page);

  QuickPastePanelFlowContext& context_;
  std::function<void()> cancelRelease_;
  std::function<void()> showLockedPanel_;
  qint64 fetchOffset_ = 0;
  RequestToken pageRead_; // the background read whose page is still wanted
};

} // namespace olvu
