#pragma once

#include "foundation/error.h"
#include "foundation/published.h"
#include "history/indexing_services.h"
#include "lifecycle/feature.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <chrono>
#include <functional>
#include <memory>

namespace olvu {

class CaptureIngest;
class ClipboardCleanup;
class ClipboardIndexingQueue;
class DeferredImageEncoding;
class OCRJobRunner;
class QuickPasteUsageOrderList;
class StackList;
class StorageSummaryModel;
class StoreWriteGate;
class ThumbnailStore;
struct ClipboardSnapshot;

// The clipboard history as the running app keeps it: capture ingest, the indexing queue
// (document text and OCR), age cleanup and the storage limit, the storage summary, the
// stack list and the usage order, built over the context's main store context when the store
// is attached. It publishes the storage summary and writes the stack list into the stack
// feature's state. GUI thread.
class ClipboardHistoryFeature final : public QObject, public Feature {
  Q_OBJECT
public:
  struct Services {
    std::shared_ptr<ItemOcrService> ocr;
    std::shared_ptr<ItemTextExtractor> textExtractor;
    ThumbnailStore* thumbnails = nullptr; // none: no thumbnails
    // Bundle ids whose copies are never recorded.
    std::function<QSet<QString>()> blacklistedBundleIDs;
  };
  // What the history needs of the app around it, handed over before the store is attached
  // (by the app's installer, again for every app built over this feature).
  struct AppHooks {
    // Held by an exclusive job on the store: the history's writers wait behind it.
    StoreWriteGate* writeGate = nullptr;
    // The preview files and PNG copies of deleted items (ids; the image items among them).
    std::function<void(const QList<QUuid>&, const QList<QUuid>&)> removeItemFiles;
    // A new image's PNG copy, written ahead of its first paste.
    std::function<void(const StoredClipboardItem&)> prewarmMaterializedImagePath;
    // A large picture was encoded after it was stored: the cards show the new size.
    std::function<void(const QUuid&)> imageEncoded;
    // A capture's write failed (the disk may be full).
    std::function<void(const Error&)> handleWriteFailure;
  };

  explicit ClipboardHistoryFeature(Services services, QObject* parent = nullptr);
  ~ClipboardHistoryFeature() override;

  void setAppHooks(AppHooks hooks) { hooks_ = std::move(hooks); }
  bool isCreated() const { return ingest_ != nullptr; }

  // The services are built over the model's store (nothing without a store).
  void storeAttached(AppContext& context) override;
  void configured(AppContext& context, const AppSettings& row) override;
  // Indexing an earlier run left pending (it quit before the results were stored) is queued
  // again, then a forced cleanup runs.
  void warmedUp(AppContext& context) override;
  // A forced cleanup, the storage limit and, after a search limit changed, one re-index;
  // each saves its own changes.
  void settingsSaved(AppContext& context, const SettingsSaved& saved) override;
  void historySaved(AppContext& context) override;
  void appActivated(AppContext& context) override;
  // The ingest, indexing and cleanup go with the store; the stack list, usage order and
  // summary stay and are checked against the next store.
  void storeDetached(AppContext& context) override;
  // The ingest, indexing and cleanup go with the app (their hooks and the context they
  // write refer to it); an app built later over this feature gets everything afresh.
  void shuttingDown(AppContext& context) override;
  // The application reset: the repeating age cleanup stops with the other work it stops.
  void stopCleanupScheduler();

  // Stores the snapshot (blacklist, classification, save...): the stored item, new or
  // refreshed, or nothing; `stored` gets it too, later for a large capture.
  std::optional<StoredClipboardItem>
  consume(const ClipboardSnapshot& snapshot,
          std::function<void(const StoredClipboardItem&)> stored = {});
  // A text Olvu writes to the pasteboard itself: its capture is skipped once, within
  // `kOwnWriteSuppressionWindow`. A write whose echo never comes would otherwise swallow the
  // next real copy of the same content.
  static constexpr std::chrono::milliseconds kOwnWriteSuppressionWindow{2000};
  void suppressCaptureOfContentHash(const QString& contentHash);
  // Forgets the suppression of `contentHash`: the next capture of it is stored.
  void releaseCaptureSuppression(const QString& contentHash);

  // The storage summary the settings pages show, measured again in the background.
  void refreshStorageSummaryInBackground();
  // How many items a storage limit of `limitMB` would delete now, counted on a worker; `done`
  // runs on `receiver`'s thread (not at all when it is gone), with 0 when counting failed.
  void countItemsOverStorageLimit(qint64 limitMB, QObject* receiver,
                                  std::function<void(qint64)> done);
  Published<qint64> storageItemCount{0};
  Published<qint64> storageUsageBytes{0};
  Published<bool> storageSummaryLoading{true};

  CaptureIngest* ingest() const { return ingest_.get(); }
  ClipboardIndexingQueue* indexingQueue() const { return indexing_.get(); }
  DeferredImageEncoding* imageEncoding() const { return imageEncoding_.get(); }
  StackList* stack() const { return stack_.get(); }
  QuickPasteUsageOrderList* usageOrder() const { return usageOrder_.get(); }

Q_SIGNALS:
  // A capture was taken in (the status item flashes); a deferred follow-up pulses again.
  void capturePulsed();

private:
  bool save();
  void create(AppContext& app);
  void createStoreServices(AppContext& app);
  void makeIndexing(AppContext& app);
  void makeCleanup(AppContext& app);
  void makeImageEncoding(AppContext& app);
  void makeIngest(AppContext& app);
  QString clipboardStorePath() const;
  // Whether a capture of `contentHash` is an own write's echo; spends the suppression.
  bool takeSuppression(const QString& contentHash);

  Services services_;
  AppHooks hooks_;
  AppContext* app_ = nullptr;
  // Content hash -> monotonic reading after which the suppression is spent.
  QHash<QString, std::chrono::milliseconds> suppressedContentHashes_;
  std::unique_ptr<StackList> stack_;
  std::unique_ptr<QuickPasteUsageOrderList> usageOrder_;
  std::unique_ptr<StorageSummaryModel> summary_;
  std::shared_ptr<OCRJobRunner> ocrRunner_;
  std::unique_ptr<ClipboardIndexingQueue> indexing_;
  std::unique_ptr<ClipboardCleanup> cleanup_;
  std::unique_ptr<DeferredImageEncoding> imageEncoding_;
  std::unique_ptr<CaptureIngest> ingest_;
};

} // namespace olvu
