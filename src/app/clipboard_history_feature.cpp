#include "app/clipboard_history_feature.h"
#include "features/stack/stack_feature.h"

#include "app/app_model.h"
#include "app/clipboard_recording.h"
#include "app/quick_paste_panel_assembly.h"
#include "app/settings_row_writer.h"
#include "app/stored_item_lookup.h"
#include "capture/thumbnail_store.h"
#include "diagnostics/disk_space_guard.h"
#include "features/stack/stack_list.h"
#include "foundation/persistence/model_container.h"
#include "foundation/persistence/model_context.h"
#include "foundation/worker_pool.h"
#include "history/capture_ingest.h"
#include "history/clipboard_cleanup.h"
#include "history/clipboard_indexing_queue.h"
#include "history/deferred_image_encoding.h"
#include "history/storage_summary.h"
#include "model/link_detection.h"
#include "platform/system_log.h"
#include "preview/quick_look_preview_materializer.h"
#include "quickpaste/commands/materialized_image_files.h"
#include "quickpaste/data/quick_paste_usage_order_list.h"
#include "quickpaste/feature/quick_paste_data_feature.h"
#include "quickpaste/preview/item_preview_services.h"
#include "store/clipboard_item_lookup.h"

namespace olvu {
namespace {

// Lists the thumbnail files, asks the store on its executor which of the ids they name are
// stored, then sweeps the files of the others. What is read follows the files on disk (image
// items only), not the history's length: the ids of a 100k-item history would take about
// 20 MB of heap on the executor's thread for a moment, and the allocator keeps those pages.
void sweepOrphanThumbnails(ThumbnailStore& thumbnails,
                           const std::weak_ptr<persistence::ModelContainer>& weakContainer) {
  // Taken before the store is read: a file written after it may belong to an item stored since.
  const QDateTime readAt = QDateTime::currentDateTimeUtc();
  thumbnails.thumbnailIdsOnDisk(&thumbnails, [thumbnails = &thumbnails, weakContainer,
                                              readAt](const QList<QUuid>& onDisk) {
    const std::shared_ptr<persistence::ModelContainer> container = weakContainer.lock();
    if (onDisk.isEmpty() || !container) return;
    container->submitWrite(
        [onDisk](const Expected<persistence::ModelContext*>& context) -> Expected<QSet<QUuid>> {
          if (!context) return std::unexpected(context.error());
          return ClipboardItemLookup::storedIdsAmong(**context, onDisk);
        },
        thumbnails,
        [thumbnails, readAt](const Expected<QSet<QUuid>>& stored) {
          if (!stored) {
            SystemLog::error(QStringLiteral("store"),
                             QStringLiteral("Failed to read item ids for the thumbnail sweep: ") +
                                 stored.error().description);
            return;
          }
          thumbnails->removeOrphanThumbnails(*stored, readAt);
        });
  });
}

} // namespace

ClipboardHistoryFeature::ClipboardHistoryFeature(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {}

ClipboardHistoryFeature::~ClipboardHistoryFeature() {
  // The ingest refers to the others; it goes first.
  ingest_.reset();
  imageEncoding_.reset();
  cleanup_.reset();
  indexing_.reset();
}

bool ClipboardHistoryFeature::save() {
  return model_ && model_->settingsRow().saveContext();
}

void ClipboardHistoryFeature::create(AppModel& model) {
  persistence::ModelContext* context = model.modelContext();
  if (!context || ingest_) return;
  if (stack_ && model_ == &model) {
    // Attached again after a store switch: only the store's services are new, and the
    // storage limit measures the new store.
    createStoreServices(model);
    if (model.maxStorageMB() > 0) cleanup_->primeStorageUsage(clipboardStorePath());
    return;
  }
  model_ = &model;

  // The lookup reads the model's store of the moment, so the list outlives a store switch.
  stack_ = std::make_unique<StackList>(
      [m = &model](const QUuid& id) { return lookUpStoredItem(*m, id); });
  // The list publishes into the model's stack state while the model lives.
  StackState& stackState = model.feature<StackFeature>()->state();
  connect(stack_.get(), &StackList::idsChanged, &model,
          [this, &stackState] { stackState.ids.set(stack_->ids()); });
  connect(stack_.get(), &StackList::selectedIndexChanged, &model,
          [&stackState](int index) { stackState.selectedIndex.set(index); });
  connect(stack_.get(), &StackList::autoScrollTokenChanged, &model,
          [&stackState] { Q_EMIT stackState.autoScrollRequested(); });

  usageOrder_ = std::make_unique<QuickPasteUsageOrderList>(model.defaults());

  summary_ = std::make_unique<StorageSummaryModel>();
  connect(summary_.get(), &StorageSummaryModel::clipboardStorageItemCountChanged, this,
          [this](qint64 count) { storageItemCount.set(count); });
  connect(summary_.get(), &StorageSummaryModel::clipboardStorageUsageBytesChanged, this,
          [this](qint64 bytes) { storageUsageBytes.set(bytes); });
  connect(summary_.get(), &StorageSummaryModel::clipboardStorageSummaryLoadingChanged, this,
          [this](bool loading) { storageSummaryLoading.set(loading); });

  createStoreServices(model);

  // With a storage limit every capture measures the history; the first measurement reads
  // every row, so it is made on a worker as soon as the limit is known (the settings load).
  model.maxStorageMB.observe(this, [this] {
    if (cleanup_ && model_->maxStorageMB() > 0) cleanup_->primeStorageUsage(clipboardStorePath());
  });
}

void ClipboardHistoryFeature::createStoreServices(AppModel& model) {
  makeIndexing(model);
  makeCleanup(model);
  makeImageEncoding(model);
  makeIngest(model);
}

// Text of files and pictures, recognised off the GUI thread for the search.
void ClipboardHistoryFeature::makeIndexing(AppModel& model) {
  persistence::ModelContext* context = model.modelContext();
  AppModel* m = &model;
  auto save = [this] { return this->save(); };
  ClipboardIndexingQueue::Hooks indexingHooks;
  indexingHooks.settings = [m] {
    IndexingSettings settings;
    settings.enableFileContentSearch = m->enableFileContentSearch();
    settings.maxIndexedFileSizeMB = int(m->maxIndexedFileSizeMB());
    settings.enableOCRSearch = m->enableOCRSearch();
    settings.maxOCRImageSizeMB = int(m->maxOCRImageSizeMB());
    settings.maxOCRPDFPageCount = int(m->maxOCRPDFPageCount());
    return settings;
  };
  indexingHooks.saveContext = save;
  indexingHooks.itemsChanged = [this] { stack_->reconcile(); };
  indexingHooks.container = model.modelContainer();
  indexingHooks.writeGate = &model.storeWriteGate();
  // One runner for the run: a queue dropped with its store (a live switch) does not wait on
  // the GUI thread for a recognition under way.
  if (!ocrRunner_) ocrRunner_ = std::make_shared<OCRJobRunner>();
  indexingHooks.ocrRunner = ocrRunner_;
  indexing_ = std::make_unique<ClipboardIndexingQueue>(*context, model.clock(), services_.ocr,
                                                       services_.textExtractor, indexingHooks);
}

// Age and size limits, and what goes with a deleted item: thumbnails, files, stack entries.
void ClipboardHistoryFeature::makeCleanup(AppModel& model) {
  persistence::ModelContext* context = model.modelContext();
  AppModel* m = &model;
  ThumbnailStore* thumbnails = services_.thumbnails;
  auto save = [this] { return this->save(); };
  ClipboardCleanup::Hooks cleanupHooks;
  cleanupHooks.autoCleanupDays = [m] { return int(m->autoCleanupDays()); };
  cleanupHooks.maxStorageMB = [m] { return int(m->maxStorageMB()); };
  cleanupHooks.saveContext = save;
  if (thumbnails)
    cleanupHooks.deleteThumbnails = [thumbnails](const QList<QUuid>& ids) {
      thumbnails->deleteThumbnails(ids);
    };
  if (thumbnails)
    cleanupHooks.sweepOrphanFiles = [thumbnails, weak = std::weak_ptr(model.modelContainer())] {
      sweepOrphanThumbnails(*thumbnails, weak);
    };
  cleanupHooks.removeFromStack = [this](const QList<QUuid>& ids) {
    stack_->removeItems(ids);
    stack_->reconcile();
  };
  // The preview files of deleted items and the PNG copies of deleted images go with them (one
  // written this run is known by its id); both only hand the file work to a worker.
  cleanupHooks.removeItemFiles = [m](const QList<QUuid>& ids, const QList<QUuid>& imageIds) {
    m->previews().materializer().removePreviewFiles(ids);
    m->previews().imageFiles().removeArtifacts(ids, imageIds);
  };
  cleanupHooks.writeGate = &model.storeWriteGate();
  cleanupHooks.container = model.modelContainer().get();
  cleanup_ = std::make_unique<ClipboardCleanup>(*context, model.defaults(), model.clock(),
                                                *summary_, cleanupHooks);
}

// Large copied pictures, stored as copied, encoded afterwards on a worker.
void ClipboardHistoryFeature::makeImageEncoding(AppModel& model) {
  AppModel* m = &model;
  DeferredImageEncoding::Hooks hooks;
  hooks.compress = [m] { return m->enableImageCompression(); };
  hooks.container = model.modelContainer();
  hooks.writeGate = &model.storeWriteGate();
  hooks.rowSavedOnStoreExecutor = [this](qint64 objectID) {
    if (cleanup_) cleanup_->noteRowSavedOnStoreExecutor(objectID);
  };
  // The cards show the new size.
  hooks.encoded = [m](const QUuid&) { m->quickPasteData().refreshAfterItemWrite(); };
  imageEncoding_ = std::make_unique<DeferredImageEncoding>(model.defaults(), hooks);
}

// Each capture stored: links, suppression, blacklist, thumbnails, usage and the stack.
void ClipboardHistoryFeature::makeIngest(AppModel& model) {
  persistence::ModelContext* context = model.modelContext();
  AppModel* m = &model;
  ThumbnailStore* thumbnails = services_.thumbnails;
  auto save = [this] { return this->save(); };
  CaptureIngest::Hooks hooks;
  hooks.detectLink = [](const QString& text) { return quickPasteDetectedLinkURLString(text); };
  hooks.shouldIgnoreCapturedSnapshot = [this](const ClipboardSnapshot& snapshot) {
    return takeSuppression(snapshot.contentHash);
  };
  hooks.blacklistedBundleIDs = services_.blacklistedBundleIDs;
  // A new image's PNG copy is written ahead, so its first paste or file key finds it ready.
  hooks.prewarmMaterializedImagePath = [m](const StoredClipboardItem& item) {
    m->quickPasteData().prewarmMaterializedImagePathIfNeeded(item);
  };
  hooks.encodeImageLater = [this](const QUuid& id) {
    if (imageEncoding_) imageEncoding_->encodeLater(id);
  };
  hooks.saveContext = save;
  hooks.handleWriteFailure = [m](const Error& error) {
    m->recording().diskSpaceGuard().handleWriteFailure(error);
  };
  if (thumbnails) {
    hooks.generateThumbnail = [thumbnails](const std::optional<QByteArray>& imageData,
                                           const std::optional<QUrl>& fileURL, const QUuid& id) {
      thumbnails->generateThumbnailIfNeeded(
          imageData.value_or(QByteArray()),
          fileURL && fileURL->isLocalFile() ? fileURL->toLocalFile() : QString(), id);
    };
  }
  hooks.markUsage = [this](const QUuid& id) { usageOrder_->mark(id); };
  hooks.container = model.modelContainer().get();
  hooks.writeGate = &model.storeWriteGate();
  hooks.updateStack = [this, m](const QUuid& id) {
    stack_->reconcile();
    if (m->feature<StackFeature>()->state().panelVisible()) stack_->push(id);
  };
  ingest_ = std::make_unique<CaptureIngest>(*context, model.clock(), *indexing_, *cleanup_, hooks);
  connect(ingest_.get(), &CaptureIngest::lastCapturePulseChanged, this,
          [this] { Q_EMIT capturePulsed(); });
}

void ClipboardHistoryFeature::refreshStorageSummaryInBackground() {
  if (summary_ && model_)
    summary_->refreshClipboardStorageSummaryInBackground(model_->modelContainer(),
                                                         clipboardStorePath());
}

void ClipboardHistoryFeature::countItemsOverStorageLimit(qint64 limitMB, QObject* receiver,
                                                         std::function<void(qint64)> done) {
  std::shared_ptr<persistence::ModelContainer> container =
      model_ ? model_->modelContainer() : nullptr;
  workerPool().submit(
      [container, limitMB]() -> qint64 {
        if (!container) return 0;
        auto context = container->makeContext();
        if (!context) return 0;
        auto count = ClipboardCleanup::countItemsOverStorageLimit(**context, limitMB);
        if (!count) {
          SystemLog::error(QStringLiteral("store"),
                           QStringLiteral("Failed to count items over the storage limit: ") +
                               count.error().description);
          return 0;
        }
        return *count;
      },
      receiver,
      [done = std::move(done)](qint64 count) {
        if (done) done(count);
      });
}

void ClipboardHistoryFeature::storeDetached(AppContext&) {
  // The ingest refers to the others; it goes first.
  ingest_.reset();
  imageEncoding_.reset();
  cleanup_.reset();
  indexing_.reset();
}

void ClipboardHistoryFeature::shuttingDown(AppContext& app) {
  storeDetached(app);
  model_ = nullptr;
}

void ClipboardHistoryFeature::stopCleanupScheduler() {
  if (cleanup_) cleanup_->stopCleanupScheduler();
}

void ClipboardHistoryFeature::storeAttached(AppContext&) {
  AppModel& model = boundModel();
  create(model);
}

void ClipboardHistoryFeature::configured(AppContext&, const AppSettings&) {
  if (!isCreated()) return;
  usageOrder_->load();
  cleanup_->startCleanupScheduler();
}

void ClipboardHistoryFeature::warmedUp(AppContext&) {
  if (!isCreated()) return;
  indexing_->requeuePendingItems();
  imageEncoding_->resumePending();
  cleanup_->runAutoCleanupIfNeeded(true);
}

void ClipboardHistoryFeature::settingsSaved(AppContext&, const SettingsSaved& saved) {
  if (!isCreated()) return;
  cleanup_->runAutoCleanupIfNeeded(true);
  cleanup_->enforceStorageLimit();
  if (saved.searchLimitsChanged) indexing_->reindexEligibleFileItems();
}

void ClipboardHistoryFeature::historySaved(AppContext&) {
  if (stack_) stack_->reconcile();
}

void ClipboardHistoryFeature::appActivated(AppContext&) {
  if (stack_) stack_->reconcile();
}

QString ClipboardHistoryFeature::clipboardStorePath() const {
  for (const auto& configuration : model_->modelContainer()->configurations()) {
    if (configuration.name == QLatin1String("clipboard")) return configuration.path;
  }
  return {};
}

std::optional<StoredClipboardItem>
ClipboardHistoryFeature::consume(const ClipboardSnapshot& snapshot,
                                 std::function<void(const StoredClipboardItem&)> stored) {
  if (!ingest_) return std::nullopt;
  return ingest_->consume(snapshot, std::move(stored));
}

void ClipboardHistoryFeature::suppressCaptureOfContentHash(const QString& contentHash) {
  // Without a store nothing is captured, so there is nothing to skip.
  if (!model_) return;
  suppressedContentHashes_.insert(contentHash,
                                  model_->clock().monotonic() + kOwnWriteSuppressionWindow);
}

void ClipboardHistoryFeature::releaseCaptureSuppression(const QString& contentHash) {
  suppressedContentHashes_.remove(contentHash);
}

bool ClipboardHistoryFeature::takeSuppression(const QString& contentHash) {
  const std::chrono::milliseconds now = model_->clock().monotonic();
  const auto entry = suppressedContentHashes_.constFind(contentHash);
  const bool suppressed = entry != suppressedContentHashes_.cend() && now <= entry.value();
  if (entry != suppressedContentHashes_.cend()) suppressedContentHashes_.erase(entry);
  // Expired entries of other contents go too, so writes that never echo do not pile up.
  suppressedContentHashes_.removeIf([now](const auto& other) { return other.value() < now; });
  return suppressed;
}

} // namespace olvu
