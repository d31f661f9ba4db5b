/*
 * Builds the QuickPaste data objects over the model's main context once the store is attached, and
 * drops them again at shutdown. The paging takes its plain pages from the page fetcher and its
 * search pages through fetchFilteredQuickPasteSnapshotPage(), which passes them to the search
 * worker; the lists it hands back go to the thumbnail preload. The custom categories work through
 * hooks into the model and this object, and are reloaded on configuration and after a history
 * save. The objects lean on one another, so the order of building and teardown matters.
 */
#include "app/quick_paste_data_feature.h"

#include "app/app_model.h"
#include "capture/thumbnail_store.h"
#include "quickpaste/data/quick_paste_custom_categories.h"
#include "quickpaste/data/quick_paste_page_fetcher.h"
#include "quickpaste/data/quick_paste_paging.h"
#include "quickpaste/data/quick_paste_search_worker.h"
#include "quickpaste/data/quick_paste_thumbnails.h"

namespace olvu {

QuickPasteDataFeature::QuickPasteDataFeature(ThumbnailStore* thumbnails, QObject* parent)
    : QObject(parent), thumbnailStore_(thumbnails) {}

QuickPasteDataFeature::~QuickPasteDataFeature() = default;

void QuickPasteDataFeature::storeAttached(AppModel& model) {
  persistence::ModelContext* context = model.modelContext();
  // `pages_` doubles as the mark that everything is built: a second call, or one without a
  // context, leaves things as they are. shuttingDown() clears it last.
  if (!context || pages_) return;
  AppModel* m = &model;
  pages_ = std::make_unique<QuickPastePageFetcher>(*context);
  // Without a container there is no worker, and searches get an empty page instead.
  if (model.modelContainer())
    search_ = std::make_unique<QuickPasteSearchWorker>(model.modelContainer());
  if (thumbnailStore_) {
    cardThumbnails_ = std::make_unique<QuickPasteThumbnails>(
        *context, *thumbnailStore_,
        QuickPasteThumbnails::Hooks{.prewarmMaterializedImagePath =
                                        [this](const StoredClipboardItem& item) {
                                          prewarmMaterializedImagePathIfNeeded(item);
                                        },
                                    .materializedPreviewPath = nullptr});
  }
  paging_ = std::make_unique<QuickPastePaging>(
      model.quickPaste(), QuickPastePaging::databasePages(*pages_),
      [this](const QString& query, const QuickPasteCategoryFilter& filter, qint64 offset,
             qint64 limit, QObject* receiver, QuickPastePaging::PageCallback done) {
        fetchFilteredQuickPasteSnapshotPage(query, filter, offset, limit, receiver,
                                            std::move(done));
      },
      [this](const QList<QuickPasteItemSnapshot>& items) {
        preloadAppIcons(items);
        // Tested at each call: without a thumbnail store there is no `cardThumbnails_`.
        if (cardThumbnails_) cardThumbnails_->preloadQuickPasteThumbnails(items);
      });
  // The hooks keep `this` and the model's address, so the categories must not be used once either
  // has gone; shuttingDown() drops them while the model is still there.
  categories_ = std::make_unique<QuickPasteCustomCategories>(
      *context, model.quickPaste(), model.clock(),
      QuickPasteCustomCategories::Hooks{
          .save = [m] { return m->saveContext(); },
          .deleteItem = nullptr,
          .deleteThumbnails =
              [this](const QList<QUuid>& ids) {
                if (thumbnailStore_) thumbnailStore_->deleteThumbnails(ids);
              },
          .resetFullscreenBrowserPagination =
              [this] { resetQuickPasteFullscreenBrowserPagination(); },
          .loadNextFullscreenBrowserPage = [this] { loadNextQuickPasteFullscreenBrowserPage(); },
          .scheduleVisibleCollectionsRefresh =
              [this](bool reset, std::chrono::milliseconds delay) {
                scheduleVisibleQuickPasteCollectionsRefresh(reset, delay);
              }});
}

// If the settings arrive before the store, there are no categories to reload.
void QuickPasteDataFeature::configured(AppModel&, const AppSettings&) {
  if (categories_) categories_->reloadQuickPasteCustomCategories();
}

void QuickPasteDataFeature::historySaved(AppModel&) {
  if (categories_) categories_->reloadQuickPasteCustomCategories();
}

void QuickPasteDataFeature::shuttingDown(AppModel&) {
  // First: a search still running finishes before the paging it answers goes.
  search_.reset();
  // The fetcher goes last because the paging was built on it.
  paging_.reset();
  categories_.reset();
  cardThumbnails_.reset();
  pages_.reset();
}

// Without a worker the empty answer is queued, so `done` runs after this call has returned, in the
// receiver's thread, and is dropped if the receiver is destroyed first. Offset and limit play no
// part in it: a query at offset 100 gets the same empty page as one at 0.
void QuickPasteDataFeature::fetchFilteredQuickPasteSnapshotPage(
    const QString& query, const QuickPasteCategoryFilter& filter, qint64 offset, qint64 limit,
    QObject* receiver, std::function<void(const QuickPasteSnapshotPage&)> done) {
  if (search_) {
    search_->fetchFilteredQuickPasteSnapshotPage(query, filter, offset, limit, receiver,
                                                 std::move(done));
    return;
  }
  // No store: nothing to find, answered as a page would be.
  QMetaObject::invokeMethod(
      receiver, [done = std::move(done)] { done(QuickPasteSnapshotPage::empty()); },
      Qt::QueuedConnection);
}

void QuickPasteDataFeature::preloadAppIcons(const QList<QuickPasteItemSnapshot>&) {}

void QuickPasteDataFeature::resetQuickPasteFullscreenBrowserPagination() {}

void QuickPasteDataFeature::loadNextQuickPasteFullscreenBrowserPage() {}

void QuickPasteDataFeature::scheduleVisibleQuickPasteCollectionsRefresh(bool,
                                                                        std::chrono::milliseconds) {
}

void QuickPasteDataFeature::prewarmMaterializedImagePathIfNeeded(const StoredClipboardItem&) {}

} // namespace olvu
