#pragma once

#include "app/feature.h"
#include "quickpaste/data/quick_paste_category_filter.h"
#include "quickpaste/data/quick_paste_snapshot_page.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

namespace olvu {

class QuickPasteCustomCategories;
class QuickPastePageFetcher;
class QuickPastePaging;
class QuickPasteSearchWorker;
class QuickPasteThumbnails;
class ThumbnailStore;

// The QuickPaste data layer as the running app keeps it: the card-list pages, the paging
// state (published on the model's QuickPaste state), the custom categories and the card
// thumbnails, built over the model's main context when the store is attached. The seams
// below are where the panel, the full-screen browser, the search and the icon caches meet
// the data layer; until those exist they do nothing. The clipboard search answers on a
// worker thread of its own. GUI thread.
class QuickPasteDataFeature final : public QObject, public Feature {
  Q_OBJECT
public:
  // `thumbnails`: none means no thumbnails.
  explicit QuickPasteDataFeature(ThumbnailStore* thumbnails, QObject* parent = nullptr);
  ~QuickPasteDataFeature() override;

  void storeAttached(AppModel& model) override;
  void configured(AppModel& model, const AppSettings& row) override;
  void historySaved(AppModel& model) override;
  void shuttingDown(AppModel& model) override;

  // Empty until the store is attached.
  QuickPastePageFetcher* pages() const { return pages_.get(); }
  QuickPastePaging* paging() const { return paging_.get(); }
  QuickPasteCustomCategories* customCategories() const { return categories_.get(); }
  QuickPasteThumbnails* thumbnails() const { return cardThumbnails_.get(); }

  // --- Seams ---------------------------------------------------------------------------
  // The clipboard search's page for a trimmed, non-empty query, read off the GUI thread.
  void fetchFilteredQuickPasteSnapshotPage(const QString& query,
                                           const QuickPasteCategoryFilter& filter, qint64 offset,
                                           qint64 limit, QObject* receiver,
                                           std::function<void(const QuickPasteSnapshotPage&)> done);
  void preloadAppIcons(const QList<QuickPasteItemSnapshot>& items);
  void resetQuickPasteFullscreenBrowserPagination();
  void loadNextQuickPasteFullscreenBrowserPage();
  void scheduleVisibleQuickPasteCollectionsRefresh(bool resetSelection,
                                                   std::chrono::milliseconds delay);
  void prewarmMaterializedImagePathIfNeeded(const StoredClipboardItem& item);

private:
  ThumbnailStore* thumbnailStore_;
  std::unique_ptr<QuickPastePageFetcher> pages_;
  std::unique_ptr<QuickPastePaging> paging_;
  std::unique_ptr<QuickPasteCustomCategories> categories_;
  std::unique_ptr<QuickPasteThumbnails> cardThumbnails_;
  std::unique_ptr<QuickPasteSearchWorker> search_;
};

} // namespace olvu
