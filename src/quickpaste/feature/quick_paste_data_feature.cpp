/*
 * Builds and owns the parts of the clipboard panel that need the store, and joins them through
 * hooks. storeAttached() makes them in order of dependence: pages, search, thumbnails, paging,
 * categories, then the flows with undo, downloads, pinning and text recognition. setServices() has
 * to come first, since the shared state is taken from there. Windows are made on first use by
 * factories, so hooks look up the current pointer when they run. Saves and item writes end in a
 * refresh of the loaded lists, and shuttingDown() takes the parts apart again.
 */
#include "quickpaste/feature/quick_paste_data_feature.h"

#include "capture/image_decoding.h"
#include "capture/thumbnail_store.h"
#include "foundation/app_paths.h"
#include "foundation/idle_release.h"
#include "foundation/persistence/model_context.h"
#include "foundation/worker_pool.h"
#include "history/quick_paste_seed_content.h"
#include "lifecycle/app_context.h"
#include "lifecycle/app_events.h"
#include "model/hot_key_option.h"
#include "platform/screens.h"
#include "platform/virtual_key_codes.h"
#include "quickpaste/commands/materialized_image_files.h"
#include "quickpaste/commands/quick_paste_card_frames.h"
#include "quickpaste/data/ocr_result_panel_controller.h"
#include "quickpaste/data/quick_paste_browser_page_reader.h"
#include "quickpaste/data/quick_paste_custom_categories.h"
#include "quickpaste/data/quick_paste_deletion_undo.h"
#include "quickpaste/data/quick_paste_fullscreen_browser_flow.h"
#include "quickpaste/data/quick_paste_fullscreen_browser_panel_controller.h"
#include "quickpaste/data/quick_paste_image_preview_panel_controller.h"
#include "quickpaste/data/quick_paste_inline_results.h"
#include "quickpaste/data/quick_paste_item_downloads.h"
#include "quickpaste/data/quick_paste_loaded_items.h"
#include "quickpaste/data/quick_paste_ocr_presentation.h"
#include "quickpaste/data/quick_paste_page_fetcher.h"
#include "quickpaste/data/quick_paste_paging.h"
#include "quickpaste/data/quick_paste_panel_controller.h"
#include "quickpaste/data/quick_paste_panel_flow_context.h"
#include "quickpaste/data/quick_paste_panel_flows.h"
#include "quickpaste/data/quick_paste_pinning.h"
#include "quickpaste/data/quick_paste_save_panel.h"
#include "quickpaste/data/quick_paste_screenshot_ocr.h"
#include "quickpaste/data/quick_paste_search_worker.h"
#include "quickpaste/data/quick_paste_seed_installation.h"
#include "quickpaste/data/quick_paste_state.h"
#include "quickpaste/data/quick_paste_thumbnails.h"
#include "quickpaste/feature/quick_paste_sound_player.h"
#include "search/application_icon_lookup.h"
#include "search/recent_app_collections.h"
#include "settings/settings_access.h"
#include "store/clipboard_item_lookup.h"
#include "store/store_bootstrap.h"

#include "quickpaste/data/quick_paste_custom_categories.h"
#include "quickpaste/data/quick_paste_page_fetcher.h"
#include "quickpaste/data/quick_paste_paging.h"
#include "quickpaste/data/quick_paste_search_worker.h"
#include "quickpaste/data/quick_paste_thumbnails.h"
#include "ui/interface_font.h"
#include <QApplication>
#include <QCursor>
#include <QTimer>

namespace olvu {

namespace {

// Saves come in bursts (an item and its index, say): the lists on screen are read once after.
constexpr std::chrono::milliseconds kRefreshAfterSave{120};
// As long as the panel keeps its loaded lists after a hide: a quick summons again finds both.
constexpr std::chrono::milliseconds kIndexMemoryReleaseAfterUse =
    QuickPastePanelFlows::kReleaseAfterHide;

} // namespace

// The thumbnail store is a plain pointer and may be null; this object does not own it. The card
// frames need no store and are made here, so the grid can report frames before one is attached.
QuickPasteDataFeature::QuickPasteDataFeature(ThumbnailStore* thumbnails, QObject* parent)
    : QObject(parent), thumbnailStore_(thumbnails),
      cardFrames_(std::make_unique<QuickPasteCardFrames>()) {}

// Defined here, where the included headers complete the types: a unique_ptr needs the full type to
// delete what it holds.
QuickPasteDataFeature::~QuickPasteDataFeature() = default;

// Must run before storeAttached(), which dereferences services_.state. Hooks built later keep the
// address of services_ itself, so they read its functions at the time of the call, while the state
// is bound once when the parts are built.
void QuickPasteDataFeature::setServices(Services services) {
  services_ = std::move(services);
}

// Until buildPanelFlows() has set the context there is no translation to ask for, and the key
// itself is the text.
QString QuickPasteDataFeature::localized(const QString& key) const {
  return context_ ? context_->localizedString(key) : key;
}

void QuickPasteDataFeature::storeAttached(AppContext& app) {
  persistence::ModelContext* context = app.modelContext();
  // pages_ doubles as the mark that a store is attached: a second call changes nothing until
  // shuttingDown() has cleared it.
  if (!context || pages_) return;
  pages_ = std::make_unique<QuickPastePageFetcher>(*context);
  // Comes before makePaging() and buildPanelFlows(), because both look at browserPages_, which
  // makeSearch() creates, to decide whether pages can be read in the background. Without a
  // container there is neither a search worker nor a background reader.
  if (app.modelContainer()) makeSearch(app);
  makeCardThumbnails(app);
  makePaging();
  makeCustomCategories(app);
  buildPanelFlows(app);
  // Before this launch writes its settings row: an empty store with a row was used before.
  if (services_.installsWelcomeItems)
    shouldInstallWelcomeItems_ = QuickPasteSeedInstallation::shouldInstall(
        app.defaults(), QuickPasteSeedInstallation::probe(
                            *context, StoreBootstrap::hadManagedStoresBeforeCurrentBootstrap()));
}

// The clipboard search and the pages read off the GUI thread, over the store's container.
void QuickPasteDataFeature::makeSearch(AppContext& app) {
  AppContext* a = &app;
  QuickPasteState& quickPaste = *services_.state;
  search_ = std::make_unique<QuickPasteSearchWorker>(app.modelContainer(),
                                                     [] { return AppPaths::caches(); });
  // Once nothing of the panel was used for a while, the index's pages go from memory (the
  // panel's next showing maps them back on the search worker, before a search), and so do the
  // pages the store's connections cached through a walk; each connection on its own thread.
  auto* releaseIndex = new IdleRelease(
      app.clock(), kIndexMemoryReleaseAfterUse,
      [this, a] {
        // The release comes from a timer that can outlast the store, so each part is checked again
        // when it runs.
        if (search_) search_->releaseIndexMemory();
        if (browserPages_) browserPages_->releaseCachedPages();
        if (const auto& container = a->modelContainer()) container->releaseCachedPages();
      },
      this);
  // A panel on screen is when a search may come: the index is built then, off this thread.
  const auto prepareSearch = [this, &quickPaste, releaseIndex] {
    const QuickPasteState& state = quickPaste;
    // Use is reported at every observed change, but the index is prepared just for the panel or
    // the full-screen browser. Opening the recent apps drawer therefore updates the idle timer
    // without building an index by itself.
    releaseIndex->setInUse(state.inUse());
    if (search_ && (state.panelShown() || state.fullscreenBrowserVisible()))
      search_->prepareIndex();
  };
  quickPaste.panelShown.observe(this, prepareSearch);
  quickPaste.fullscreenBrowserVisible.observe(this, prepareSearch);
  quickPaste.recentAppsDrawerVisible.observe(this, prepareSearch);
  // Made after the callbacks above, which is fine as they reach it through this object when they
  // run and not by a captured pointer.
  browserPages_ = std::make_unique<QuickPasteBrowserPageReader>(app.modelContainer());
}

// The card thumbnails, once the store and the thumbnail folder are there.
void QuickPasteDataFeature::makeCardThumbnails(AppContext& app) {
  persistence::ModelContext* context = app.modelContext();
  // Asked once at attachment and kept by the hook below, unlike
  // prewarmMaterializedImagePathIfNeeded(), which asks at each call. Null means no image files,
  // and the hook then answers false.
  MaterializedImageFiles* files = services_.imageFiles ? services_.imageFiles() : nullptr;
  // Without a thumbnail store cardThumbnails_ stays null, and the preloading hooks check for that.
  if (thumbnailStore_) {
    cardThumbnails_ = std::make_unique<QuickPasteThumbnails>(
        *context, *thumbnailStore_,
        QuickPasteThumbnails::Hooks{.prewarmMaterializedImagePath =
                                        [this](const StoredClipboardItem& item) {
                                          prewarmMaterializedImagePathIfNeeded(item);
                                        },
                                    .materializedPreviewPath = nullptr,
                                    .readItemWithContent =
                                        [this](const QUuid& id, QObject* receiver,
                                               QuickPasteThumbnails::ItemCallback done) {
                                          if (browserPages_) {
                                            browserPages_->readItem(id, receiver, std::move(done));
                                          } else {
                                            // Answers even when the reader is gone, so the
                                            // requester's callback still runs and can finish
                                            // without the item.
                                            done(std::nullopt);
                                          }
                                        },
                                    .hasMaterializedImagePath =
                                        [files](const QUuid& id) {
                                          // A file still being written counts like a finished one,
                                          // so an image whose write is under way is reported as
                                          // having a path.
                                          return files && (files->writtenPath(id).has_value() ||
                                                           files->isWriting(id));
                                        }});
  }
}

// The card list's pages: the store's, a query's matches off the GUI thread, and what each
// page preloads.
void QuickPasteDataFeature::makePaging() {
  // Paging gets two sources: the store's pages for the plain list and
  // fetchFilteredQuickPasteSnapshotPage() for a query. Whether the plain list has a background
  // source is settled here by browserPages_; with nullptr the pages come through pages_. The query
  // argument is unnamed in the background source because that list depends on the filter alone.
  paging_ = std::make_unique<QuickPastePaging>(
      *services_.state,
      QuickPastePaging::databasePages(
          *pages_,
          browserPages_
              ? QuickPastePaging::PageSource(
                    [this](const QString&, const QuickPasteCategoryFilter& filter, qint64 offset,
                           qint64 limit, QObject* receiver, QuickPastePaging::PageCallback done) {
                      // Checked again at the call, since shuttingDown() resets the reader before
                      // the paging that holds this hook.
                      if (browserPages_)
                        browserPages_->fetchListPage(filter, offset, limit, receiver,
                                                     std::move(done));
                    })
              : nullptr),
      [this](const QString& query, const QuickPasteCategoryFilter& filter, qint64 offset,
             qint64 limit, QObject* receiver, QuickPastePaging::PageCallback done) {
        fetchFilteredQuickPasteSnapshotPage(query, filter, offset, limit, receiver,
                                            std::move(done));
      },
      [this](const QList<QuickPasteItemSnapshot>& items) {
        // Icons and thumbnails are asked for as soon as a page arrives, so they can be under way
        // before its cards are painted.
        preloadAppIcons(items);
        if (cardThumbnails_) cardThumbnails_->preloadQuickPasteThumbnails(items);
      });
}

// The categories reach the browser and the lists through hooks on this object. Those forwards
// check flows_ when called, which matters because the categories are built before the flows.
void QuickPasteDataFeature::makeCustomCategories(AppContext& app) {
  persistence::ModelContext* context = app.modelContext();
  AppContext* a = &app;
  categories_ = std::make_unique<QuickPasteCustomCategories>(
      *context, *services_.state, app.clock(),
      QuickPasteCustomCategories::Hooks{
          .save =
              [a] {
                // The context is fetched at the time of the save rather than taken from above:
                // after the store is detached the hook reports false instead of using an old
                // pointer.
                persistence::ModelContext* now = a->modelContext();
                return now && SettingsAccess::saveContext(*now);
              },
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
              },
          .runWrite = app.storeWriteRunner()});
}

// Reloads the categories at each configuration. The rest applies to a launch for which
// storeAttached() decided on welcome items.
void QuickPasteDataFeature::configured(AppContext& app, const AppSettings&) {
  if (categories_) categories_->reloadQuickPasteCustomCategories();
  if (!shouldInstallWelcomeItems_) return;
  // The welcome items come after the app reported ready (when the start-up task finished), a
  // turn later, and are made and stored off the GUI thread.
  connect(
      &app.events(), &AppEvents::startupTaskFinished, this,
      [this, a = &app] {
        // The timer is bound to this object, so it does not fire once the feature is destroyed.
        // The single-shot connection keeps a later start-up signal from scheduling the work again.
        QTimer::singleShot(0, this, [this, a] { installWelcomeItemsIfNeeded(*a); });
      },
      Qt::SingleShotConnection);
}

// Runs after any save of the history, and so avoids disturbing what is on screen: the selection is
// kept and a visible full-screen browser is not reset. A change the user makes to an item goes
// through refreshAfterItemWrite(), which does read the visible browser again.
void QuickPasteDataFeature::historySaved(AppContext&) {
  if (categories_) categories_->reloadQuickPasteCustomCategories();
  // Any save may change the newest cards (a capture, most often): the lists on screen are
  // read again a moment later (a burst of saves reads once), and the first page kept for the
  // next summons is read afresh, else the panel would open on the list as it was and select
  // the card before the newest.
  if (flows_) flows_->loadedItems().cancelRelease();
  // The browser's pages are read again when it next opens. Read again while it shows, they
  // would take someone scrolled deep into the history back to the top at every save (a
  // capture, a recognised text, a paste's usage mark).
  if (!fullscreenBrowser_ || !fullscreenBrowser_->isVisible())
    resetQuickPasteFullscreenBrowserPagination();
  // A delay of 120 ms gathers a burst: two saves 50 ms apart are meant to end in one reading of
  // the lists.
  scheduleVisibleQuickPasteCollectionsRefresh(false, kRefreshAfterSave);
  // With nothing of the panel in use, the first page is read ahead for the next summons.
  if (flows_ && !services_.state->inUse())
    flows_->loadedItems().prefetchQuickPasteItemsInBackground();
}

// The order follows who refers to whom, from the outer parts inwards. Resetting an empty pointer
// does nothing, so a detached store followed by the app's shutdown may run this twice.
void QuickPasteDataFeature::shuttingDown(AppContext&) {
  // The windows and flows refer to the app and the pages; they go before them.
  screenshotOCR_.reset();
  // Before flows_: the text recognition was built with a reference to the flows.
  ocr_.reset();
  // Before flows_ as well: its hidePanel hook uses that pointer unchecked.
  pinning_.reset();
  downloads_.reset();
  undo_.reset();
  flows_.reset();
  imagePreview_.reset();
  fullscreenBrowser_.reset();
  panel_.reset();
  // First: a search still running finishes before the paging it answers goes.
  search_.reset();
  browserPages_.reset();
  paging_.reset();
  categories_.reset();
  cardThumbnails_.reset();
  // Last, as paging and the flow context's snapshots were built over it. With pages_ empty,
  // storeAttached() can build everything anew.
  pages_.reset();
}

// The parts hold references to the store's context, so losing the store means the same teardown as
// quitting.
void QuickPasteDataFeature::storeDetached(AppContext& app) {
  shuttingDown(app);
}

void QuickPasteDataFeature::fetchFilteredQuickPasteSnapshotPage(
    const QString& query, const QuickPasteCategoryFilter& filter, qint64 offset, qint64 limit,
    QObject* receiver, std::function<void(const QuickPasteSnapshotPage&)> done) {
  // With a worker the search answers on its own time. Without one the empty page is queued instead
  // of calling done right here, so a caller does not get its answer before this method has
  // returned; Qt drops the queued call if the receiver is destroyed first.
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

// Passes one id per card in list order; repeats stay in, and a card without an app contributes an
// empty id. Nothing happens before the flows are built or without a lookup service.
void QuickPasteDataFeature::preloadAppIcons(const QList<QuickPasteItemSnapshot>& items) {
  ApplicationIconLookup* icons =
      context_ && services_.iconLookup ? services_.iconLookup() : nullptr;
  if (!icons) return;
  QStringList ids;
  for (const QuickPasteItemSnapshot& item : items)
    ids.append(item.appBundleId.value_or(QString()));
  icons->preloadAppIcons(ids);
}

void QuickPasteDataFeature::preloadRecentAppIcons() {
  ApplicationIconLookup* icons =
      context_ && services_.iconLookup ? services_.iconLookup() : nullptr;
  RecentAppCollections* recent =
      context_ && services_.recentApps ? services_.recentApps() : nullptr;
  // Needs both services: the records supply the ids and the lookup loads their icons.
  if (!icons || !recent) return;
  QStringList ids;
  for (const RecentAppRecord& record : recent->recentApps())
    ids.append(record.bundleId);
  icons->preloadRecentAppIcons(ids);
}

// Forgets the browser's pages; a visible browser also needs the load below, as
// refreshAfterItemWrite() shows.
void QuickPasteDataFeature::resetQuickPasteFullscreenBrowserPagination() {
  if (flows_) flows_->fullscreenBrowser().resetQuickPasteFullscreenBrowserPagination();
}

void QuickPasteDataFeature::loadNextQuickPasteFullscreenBrowserPage() {
  if (flows_) flows_->fullscreenBrowser().loadNextQuickPasteFullscreenBrowserPage();
}

void QuickPasteDataFeature::scheduleVisibleQuickPasteCollectionsRefresh(
    bool resetSelection, std::chrono::milliseconds delay) {
  // The lists are read from the store: while writes are kept for after an exclusive job they
  // would show the store without them, so they refresh after those writes.
  if (context_ && deferWhileHeld(services_.writeGate, this, [this, resetSelection, delay] {
        // Calls the whole method again with the same arguments, so the gate is checked anew: if
        // another job holds it by then, the refresh waits once more.
        scheduleVisibleQuickPasteCollectionsRefresh(resetSelection, delay);
      }))
    return;
  if (flows_)
    flows_->loadedItems().scheduleVisibleQuickPasteCollectionsRefresh(resetSelection, delay);
}

// For a change made to an item from the app's own commands, where the user expects to see the
// result: no delay for the lists, and the open browser is read again from its start. The release
// of the loaded lists is cancelled first, so it does not drop what is about to be refreshed.
void QuickPasteDataFeature::refreshAfterItemWrite() {
  if (flows_) flows_->loadedItems().cancelRelease();
  if (context_ && services_.reconcileStack) services_.reconcileStack();
  resetQuickPasteFullscreenBrowserPagination();
  // Looks at the pointer directly, because fullscreenBrowserController() would build the window
  // just to learn that it is not showing.
  if (fullscreenBrowser_ && fullscreenBrowser_->isVisible())
    loadNextQuickPasteFullscreenBrowserPage();
  scheduleVisibleQuickPasteCollectionsRefresh(false, std::chrono::milliseconds(0));
}

void QuickPasteDataFeature::reloadClipboardSearchIndex() {
  if (search_) search_->reloadIndex();
}

void QuickPasteDataFeature::prewarmMaterializedImagePathIfNeeded(const StoredClipboardItem& item) {
  // Only an image with its bytes at hand: the write reads nothing from the store.
  MaterializedImageFiles* files =
      context_ && services_.imageFiles ? services_.imageFiles() : nullptr;
  if (files && item->contentType() == ClipboardContentType::Image) files->prewarm(*item);
}

// Does ahead of time what the first summons would otherwise wait for. The typeface is opened only
// while no panel has been built, and the first page is read unless the panel is in use or a page
// is already held.
void QuickPasteDataFeature::warmedUp(AppContext&) {
  if (!flows_) return;
  // The panel's typeface, opened here rather than by the first summons' build.
  if (!panel_) warmInterfaceFont();
  if (!services_.state->inUse() && !flows_->loadedItems().hasPrefetchedQuickPasteItems())
    flows_->loadedItems().prefetchQuickPasteItemsInBackground();
}

void QuickPasteDataFeature::setWindowFactories(QuickPasteWindowFactories factories) {
  windowFactories_ = std::move(factories);
}

// Set it before storeAttached(): the downloads keep the plain pointer taken then, so replacing the
// panel later would leave them with a destroyed one. A panel set here also takes the place of the
// one services_.makeSavePanel would supply.
void QuickPasteDataFeature::setSavePanel(std::unique_ptr<QuickPasteSavePanel> panel) {
  savePanel_ = std::move(panel);
}

// Takes the window off the screen before destroying it. The flows stay, and the next
// setupPanelIfNeeded() builds a new panel for them.
void QuickPasteDataFeature::releasePanel() {
  if (!panel_) return;
  panel_->hideAndOrderOutImmediately();
  panel_.reset();
}

// False means no panel could be shown, so the caller has to confirm the quit some other way. The
// flag is set before the panel is shown, so the panel comes up with the question already in its
// state.
bool QuickPasteDataFeature::showQuickPasteQuitConfirmation() {
  if (!setupPanelIfNeeded() || !flows_) return false;
  flowState_.quickPasteShowsQuitConfirmation.set(true);
  flows_->showQuickPastePanel();
  return true;
}

// Returns the existing panel or builds it at first need. Null comes back while there is no context
// or factory, or when the factory makes nothing; since nothing is remembered about that, the next
// call tries again.
QuickPastePanelController* QuickPasteDataFeature::setupPanelIfNeeded() {
  if (panel_ || !context_ || !windowFactories_.panel) return panel_.get();
  panel_ = windowFactories_.panel();
  if (!panel_) return nullptr;
  // Both handlers check flows_, because shuttingDown() resets the flows before the panel and a
  // closing window may still report.
  panel_->setDismissHandler([this](const QString& reason) {
    if (flows_) flows_->handlePanelDismissRequest(reason);
  });
  panel_->setFrameChangeHandler(
      [this](const std::optional<DisplayInfo>& screen, const QRectF& frame) {
        if (flows_) flows_->handleQuickPastePanelFrameDidChange(screen, frame);
      });
  panel_->setLevel(QuickPasteWindowLevel::Above);
  // The observer in buildPanelFlows() reaches a panel that exists, so a lock set earlier has to be
  // applied here by hand.
  panel_->setInteractionLocked(flowState_.quickPasteInteractionLocked());
  panel_->setContentSize(QSizeF(flowState_.quickPastePanelWidth(),
                                services_.panelWindowHeight ? services_.panelWindowHeight() : 0));
  return panel_.get();
}

// Builds the window on the first request. The flow context offers this as fullscreenBrowser and
// the bare pointer as builtFullscreenBrowser, for callers that must not create a window by asking.
QuickPasteFullscreenBrowserPanelController* QuickPasteDataFeature::fullscreenBrowserController() {
  if (!fullscreenBrowser_ && context_ && windowFactories_.fullscreenBrowser)
    fullscreenBrowser_ = windowFactories_.fullscreenBrowser();
  return fullscreenBrowser_.get();
}

QuickPasteImagePreviewPanelController* QuickPasteDataFeature::imagePreviewController() {
  if (!imagePreview_ && context_ && windowFactories_.imagePreview)
    imagePreview_ = windowFactories_.imagePreview();
  return imagePreview_.get();
}

// The order matters: the context comes first because several methods take it as the sign that the
// app is there; the siblings must exist before the flow context binds a reference to them; and the
// flows must exist before the text recognition takes a reference to them.
void QuickPasteDataFeature::buildPanelFlows(AppContext& app) {
  context_ = &app;
  sound_ = std::make_unique<QuickPasteSoundPlayer>();
  // Without a factory an empty set is made, so the reference in the flow context still has
  // something to refer to.
  siblings_ = services_.makeSiblings ? services_.makeSiblings(sound_.get())
                                     : std::make_shared<const QuickPastePanelSiblings>();
  makeFlowContext(app);
  // Before the flows are constructed, so that they find the background readers already in the
  // context.
  readSnapshotsInBackground();
  flows_ = std::make_unique<QuickPastePanelFlows>(*flowContext_);
  flowState_.quickPasteInteractionLocked.observe(this, [this] {
    if (panel_) panel_->setInteractionLocked(flowState_.quickPasteInteractionLocked());
  });

  makeDeletionUndo(app);
  makeDownloadsAndPinning(app);
  makeOCRPresentation(app);
  if (services_.makeScreenshotOCR) screenshotOCR_ = services_.makeScreenshotOCR();
}

// What the panel's flows read and ask of the rest of the app.
void QuickPasteDataFeature::makeFlowContext(AppContext& app) {
  AppContext* a = &app;
  SettingsMirrors* settings = &app.settings();
  // The address of the member, not a copy: the hooks below test and call whatever function the
  // services hold at that moment.
  const Services* services = &services_;
  // The clock, state, flow state and siblings are bound now, while windows, displays and process
  // ids are asked for through functions, since those change or appear later. The functions check
  // their pointers, as the context outlives a shutdown of the parts.
  flowContext_.reset(new QuickPastePanelFlowContext{
      .clock = app.clock(),
      .workspace = app.workspace(),
      .state = *services_.state,
      .flow = flowState_,
      .siblings = *siblings_,
      .snapshots = QuickPasteSnapshotSource::from(*pages_),
      .ownBundleId = app.ownBundleId(),
      .setupPanelIfNeeded = [this] { return setupPanelIfNeeded(); },
      .panel = [this] { return panel_.get(); },
      .fullscreenBrowser = [this] { return fullscreenBrowserController(); },
      .builtFullscreenBrowser = [this] { return fullscreenBrowser_.get(); },
      .imagePreview = [this] { return imagePreview_.get(); },
      .buildImagePreview = [this] { return imagePreviewController(); },
      .presentationScreen = [services]() -> std::optional<DisplayInfo> {
        if (!services->presentationScreen) return std::nullopt;
        return services->presentationScreen();
      },
      .displays = [a] { return a->screens() ? a->screens()->displays() : QList<DisplayInfo>(); },
      .refreshLastExternalFrontmostApplication =
          [services] {
            if (services->refreshLastExternalFrontmostApplication)
              services->refreshLastExternalFrontmostApplication();
          },
      .lastExternalFrontmostProcessID = [a] { return a->lastExternalFrontmostProcessID(); },
      .searchModeOrder = [settings] { return settings->quickPasteSearchModeOrder(); },
      .storeSearchModeOrder =
          [a, settings](const QuickPasteSearchModeOrder& order) {
            // The mirror changes at once, so the new order is in force while the write may still
            // wait. The write carries the raw value and fetches the row from the context it is
            // handed, so it depends on nothing from this call.
            settings->quickPasteSearchModeOrder.set(order);
            a->storeWriteRunner()(
                [raw = QuickPasteSearchModes::rawValue(order)](persistence::ModelContext& context) {
                  auto settings = SettingsAccess::fetchSettings(context);
                  settings->quickPasteSearchModeOrderRaw = raw;
                  context.update(settings);
                  return SettingsAccess::saveContext(context);
                });
          },
      .pasteShortcutUsesSpace =
          [settings] {
            const std::optional<HotKeyOption> option =
                HotKeyOption::parse(settings->pasteShortcut());
            // A shortcut text that cannot be parsed gives no option and so counts as not using
            // Space.
            return option && option->keyCode == VirtualKeyCode::kSpace;
          },
      .panelWindowHeight =
          [services] { return services->panelWindowHeight ? services->panelWindowHeight() : 0.0; },
      .lockArmed = [settings] { return settings->quickPasteLockArmed(); },
      .preloadCards =
          [this](const QList<QuickPasteItemSnapshot>& items) {
            preloadAppIcons(items);
            if (cardThumbnails_) cardThumbnails_->preloadQuickPasteThumbnails(items);
          },
      .preloadRecentAppIcons = [this] { preloadRecentAppIcons(); },
      .reloadQuickPasteItems =
          [this](const QString& query, const QuickPasteCategoryFilter& filter,
                 std::optional<qint64> minimum, bool resetSelection) {
            if (paging_) paging_->reloadQuickPasteItems(query, filter, minimum, resetSelection);
          }});
}

// The full-screen browser's pages and batches, read off the GUI thread when the store has a
// reader for them.
void QuickPasteDataFeature::readSnapshotsInBackground() {
  // Without a reader both functions stay unset, and the snapshots made from pages_ are left as
  // they are.
  if (browserPages_) {
    flowContext_->snapshots.unfilteredPageInBackground =
        [this](qint64 offset, qint64 limit, QObject* receiver,
               std::function<void(const QuickPasteSnapshotPage&)> done) {
          if (browserPages_)
            browserPages_->fetchUnfilteredPage(offset, limit, receiver, std::move(done));
        };
    flowContext_->snapshots.batchInBackground =
        [this](qint64 offset, qint64 limit, QObject* receiver,
               std::function<void(const QList<QuickPasteItemSnapshot>&)> done) {
          // The reader answers with a page, the flow wants the bare items; the inner lambda
          // unwraps them and drops the rest of the page.
          if (browserPages_)
            browserPages_->fetchBatch(
                offset, limit, receiver,
                [done = std::move(done)](const QuickPasteSnapshotPage& page) { done(page.items); });
        };
  }
}

// A deletion undone puts the item back, unless an equal copy came meanwhile.
void QuickPasteDataFeature::makeDeletionUndo(AppContext& app) {
  AppContext* a = &app;
  const Services* services = &services_;
  persistence::ModelContext* context = app.modelContext();
  StoreWriteGate* gate = services_.writeGate;
  undo_ = std::make_unique<QuickPasteDeletionUndo>(QuickPasteDeletionUndo::Hooks{
      .findDuplicate = [gate, context](const QString& hash, ClipboardContentType kind)
          -> Expected<std::optional<QUuid>> {
        // While writes are kept the store lags behind them (the deletion being undone may
        // still be there): the restore looks when it is written.
        if (gate && gate->isHeld()) return std::nullopt;
        // Three outcomes are kept apart: a failed lookup is passed on as an error, no equal item
        // is an empty optional, and a duplicate gives its id.
        auto found = ClipboardItemLookup::duplicateItem(*context, hash, kind);
        if (!found) return std::unexpected(found.error());
        return *found ? std::optional((*found)->object.id) : std::nullopt;
      },
      .readBack = [context](const QUuid& id) -> std::optional<ClipboardItem> {
        std::optional<StoredClipboardItem> stored =
            ClipboardItemLookup::clipboardItem(*context, id);
        // An item whose payload cannot be loaded counts as not readable, since putting it back
        // later would restore a card without its content.
        if (!stored || !context->loadPayload(*stored)) return std::nullopt;
        return stored->object;
      },
      .insertAndSave =
          [a](const ClipboardItem& item) {
            // A kept restore counts as done: the card comes back with the refresh after it.
            return a
                ->storeWriteRunner()([item](persistence::ModelContext& context) {
                  // Looks again inside the write, because findDuplicate answers "none" while
                  // writes are held and an equal copy can also arrive between the two steps.
                  // Without this the restore could leave two equal cards.
                  auto found = ClipboardItemLookup::duplicateItem(context, item.contentHash,
                                                                  item.contentType());
                  if (found && *found) return true; // restored by an equal copy meanwhile
                  context.insert(item);
                  return SettingsAccess::saveContext(context);
                })
                .value_or(true);
          },
      .imageRestored =
          [this](const ClipboardItem& item) {
            if (thumbnailStore_)
              thumbnailStore_->generateThumbnailIfNeeded(item.content, QString(), item.id);
          },
      .refreshCollections = [this] { scheduleVisibleQuickPasteCollectionsRefresh(false, {}); },
      .showRestoredToast =
          [a, services] {
            if (services->showToast)
              services->showToast(a->localizedString(QStringLiteral("已恢复删除的内容")));
          },
      .selectRestored =
          [services](const QUuid& id) {
            QuickPasteState& state = *services->state;
            const QList<QuickPasteItemSnapshot>& shown = state.displayedItems();
            for (qsizetype index = 0; index < shown.size(); ++index) {
              // The card is found by id, as its place in the list can differ from before the
              // deletion. If the filter or the loaded pages do not include it, the selection stays
              // where it was.
              if (shown[index].id == id) {
                state.selectedIndex.set(index);
                // The inline file results start again from their first entry.
                if (services->resetInlineFileSelection) services->resetInlineFileSelection();
                return;
              }
            }
          }});
  connect(undo_.get(), &QuickPasteDeletionUndo::deletionRestored, &flowState_,
          &QuickPastePanelFlowState::deletionRestored);
}

namespace {

// The picture an item shows: its stored bytes in any format Olvu stores (HEIC too), else the
// image file it names. Runs on a worker.
std::optional<QImage> decodedItemImage(const ClipboardItem& item) {
  // Bytes that cannot be decoded do not end the attempt: the code goes on to the file. A URL that
  // is not a local file gives no picture.
  if (!item.content.isEmpty())
    if (std::optional<QImage> image = ImageDecoding::decode(item.content)) return image;
  const std::optional<QUrl> url = item.resolvedStoredFileURL();
  if (url && url->isLocalFile()) return ImageDecoding::decodeFile(url->toLocalFile());
  return std::nullopt;
}

} // namespace

// Makes the two commands that leave the panel, saving to a file and pinning. Both get the worker
// pool and the same decoder, so a card yields the same picture either way.
void QuickPasteDataFeature::makeDownloadsAndPinning(AppContext&) {
  QuickPasteState* state = services_.state;
  if (!savePanel_ && services_.makeSavePanel) savePanel_ = services_.makeSavePanel();
  // The lock hook sets the flow state rather than the panel; the observer from buildPanelFlows()
  // passes it on. A panel built while the dialog is open thus picks the lock up too.
  downloads_ = std::make_unique<QuickPasteItemDownloads>(QuickPasteItemDownloads::Hooks{
      .savePanel = savePanel_.get(),
      .pool = &workerPool(),
      .beep = [] { QApplication::beep(); },
      .setInteractionLocked =
          [this](bool locked) { flowState_.quickPasteInteractionLocked.set(locked); },
      .activateApplication = nullptr,
      // The dialog's closing hands the keyboard to whatever was active before Olvu's panel:
      // the panel still up takes it back, so its keys do not go to the window behind.
      .dialogClosed =
          [this] {
            // A panel being hidden can still count as visible, so the logical state is checked
            // too; showing it then would bring back a panel the user had dismissed.
            if (panel_ && panel_->isVisible() && !panel_->isLogicallyHidden())
              panel_->show(std::nullopt);
          },
      .showDownloadFailed =
          [this, state] {
            state->fileNotFoundErrorMessage.set(localized(QStringLiteral("文件不存在，无法下载")));
          },
      .previewImage = decodedItemImage});
  pinning_ = std::make_unique<QuickPastePinning>(
      *flowContext_,
      QuickPastePinning::Hooks{
          .previewImage = decodedItemImage,
          .hidePanel = [this](const QString& reason) { flows_->hideQuickPastePanel(reason); },
          .showPinFailed =
              [this, state] {
                state->fileNotFoundErrorMessage.set(
                    localized(QStringLiteral("文件不存在，无法钉钉")));
              },
          .pool = &workerPool()});
}

void QuickPasteDataFeature::makeOCRPresentation(AppContext& app) {
  AppContext* m = &app;
  ocr_ = std::make_unique<QuickPasteOCRPresentation>(
      *flowContext_, *flows_,
      QuickPasteOCRPresentation::Hooks{
          .localized = [m](const QString& text) { return m->localizedString(text); },
          .cardFrame = [this, m](const QUuid& id,
                                 const QRectF& panelFrame) -> std::optional<QRectF> {
            // Without screens there is no primary geometry to convert window coordinates with, so
            // no frame is given.
            if (!m->screens()) return std::nullopt;
            return cardFrames_->onScreen(id, panelFrame, m->screens()->primaryQtGeometry());
          },
          .pointerDisplayVisibleFrame = [m]() -> std::optional<QRectF> {
            if (!m->screens()) return std::nullopt;
            const QList<DisplayInfo> displays = m->screens()->displays();
            // Qt's cursor position is converted first, because the display frames it is compared
            // with are in the other coordinate space.
            const QPointF pointer =
                ScreenSpace::fromQt(QPointF(QCursor::pos()), m->screens()->primaryQtGeometry());
            for (const DisplayInfo& display : displays)
              if (display.frame.contains(pointer)) return display.visibleFrame;
            // The pointer may lie in no frame, for example between displays of different size; the
            // first display then serves.
            if (!displays.isEmpty()) return displays.first().visibleFrame;
            return std::nullopt;
          }});
}

void QuickPasteDataFeature::installWelcomeItemsIfNeeded(AppContext& app) {
  // Clears the flag while reading it, so the installation is started at most once per decision
  // made in storeAttached().
  if (!std::exchange(shouldInstallWelcomeItems_, false)) return;
  persistence::ModelContext* context = app.modelContext();
  const Services* services = &services_;
  const SettingsMirrors& settings = app.settings();
  const QuickPasteSeedBundle bundle = QuickPasteSeedBundle::application();
  // The tips name the shortcuts as set; one without a key is named by its default.
  QuickPasteSeedShortcuts shortcuts;
  // Pairs the address of each label with the shortcut that is set, so the loop can overwrite the
  // label in place. An empty setting leaves the default from QuickPasteSeedShortcuts: with just
  // the screenshot shortcut cleared, the tips name the user's other two and the default for that
  // one.
  for (const auto& [label, set] :
       {std::pair{&shortcuts.paste, settings.pasteShortcut()},
        std::pair{&shortcuts.recentApplications, settings.recentApplicationsShortcut()},
        std::pair{&shortcuts.screenshot, settings.screenshotShortcut()}}) {
    if (!set.isEmpty()) *label = set;
  }
  // The hooks take the bundle and shortcuts by value, as the background installation can call them
  // after this method has returned.
  QuickPasteSeedInstallation::Hooks hooks{
      .imagePath = [bundle] { return QuickPasteSeedContent::bundledImagePath(bundle); },
      .makeItems =
          [bundle, shortcuts](const QByteArray& imageData, const QDateTime& now) {
            return QuickPasteSeedContent::makeClipboardItems(
                imageData, now, bundle.identifier, QuickPasteSeedContent::resolvedAppName(bundle),
                shortcuts);
          },
      .expectedItemCount = QuickPasteSeedContent::defaultEntries().size(),
      .insertAndSave =
          [a = &app, context](const QList<ClipboardItem>& items) {
            for (const ClipboardItem& item : items)
              context->insert(item);
            persistence::ModelContext* now = a->modelContext();
            return now && SettingsAccess::saveContext(*now);
          },
      .setUsageOrder =
          [services](const QList<QUuid>& ids) {
            if (services->setUsageOrder) services->setUsageOrder(ids);
          },
      .installed =
          [this, services](const QList<ClipboardItem>& items) {
            // The lists are kept from being released and the stack is brought in line with the new
            // items before the thumbnails are looked at; only image items get one.
            if (flows_) flows_->loadedItems().cancelRelease();
            if (services->reconcileStack) services->reconcileStack();
            if (!thumbnailStore_) return;
            for (const ClipboardItem& item : items) {
              if (item.contentType() == ClipboardContentType::Image)
                thumbnailStore_->generateThumbnailIfNeeded(item.content, QString(), item.id);
            }
          }};
  // With a container the items are made and stored in the background and the hooks are moved
  // along; without one the installation runs here, before this method returns.
  if (app.modelContainer())
    QuickPasteSeedInstallation::installInBackground(*app.modelContainer(), app.defaults(),
                                                    app.clock().now(), std::move(hooks), this);
  else
    QuickPasteSeedInstallation::install(app.defaults(), app.clock().now(), hooks);
}

} // namespace olvu
