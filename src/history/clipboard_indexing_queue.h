#pragma once

#include "capture/ocr/ocr_job_runner.h"
#include "foundation/clock.h"
#include "foundation/request_token.h"
#include "history/indexing_plan.h"
#include "history/indexing_services.h"
#include "store/clipboard_item_lookup.h"

#include <QHash>
#include <QObject>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>

namespace olvu {

class StoreWriteGate;

namespace persistence {
class ModelContainer;
class ModelContext;
} // namespace persistence

// The search text of copied documents and the recognised text of images and PDFs. Decides
// and marks an item's states on the GUI thread, runs extraction on the app-wide pool (a few
// at a time) and every recognition through the OCR job runner (one at a time), and writes
// each result back to the item found again by id. Payloads are read when a job starts, so a
// re-index of the whole history never holds more than the running jobs' bytes; a copied
// image's bytes are read on the recognition's thread, through a store connection of its own.
//
// Every state write takes a new request token of the item for that kind (file text, OCR); a
// result applies only when its job's token is still current and the state still pending, so
// an outdated result never overwrites a newer state.
class ClipboardIndexingQueue final : public QObject {
  Q_OBJECT
public:
  struct Hooks {
    std::function<IndexingSettings()> settings;
    // Commits the main context; logs and rolls back on failure.
    std::function<bool()> saveContext;
    // After results were saved: keep the loaded lists, reconcile the stack.
    std::function<void()> itemsChanged;
    // The store the main context works on: the re-index and the warm-up find their items on
    // a worker with a connection of its own, since both queries may read the whole history.
    // None: they read on the main context.
    std::weak_ptr<persistence::ModelContainer> container;
    // While it is held (an exclusive job keeps the store) results and state writes wait and
    // are written after it, in order.
    StoreWriteGate* writeGate = nullptr;
    // Where recognitions run; none: a runner of the queue's own. A runner that outlives the
    // queue lets the queue go (a store switch) without waiting for a recognition under way:
    // its result is dropped and the item, still pending, is recognised again.
    std::shared_ptr<OCRJobRunner> ocrRunner;
    // How long a recognition that ran out of time waits before it is tried again.
    std::chrono::milliseconds ocrRetryPause = std::chrono::minutes(1);
  };

  static constexpr int kMaxConcurrentExtractions = 2;
  // Tries after the first recognition of an item ran out of time, in one run; when the last
  // also runs out the item is marked as without text. A quit meanwhile leaves it pending for
  // the next start, which tries it afresh.
  static constexpr int kMaxOcrTimeoutRetries = 2;
  static constexpr int kReindexChunk = 64;

  ClipboardIndexingQueue(persistence::ModelContext& context, Clock& clock,
                         std::shared_ptr<ItemOcrService> ocr,
                         std::shared_ptr<ItemTextExtractor> extractor, Hooks hooks,
                         QObject* parent = nullptr);
  ~ClipboardIndexingQueue() override;

  // Decides and marks the item's states by its content type and queues its work. Writes the
  // item to the context without saving. A file item gets its payloads loaded here.
  void queueIndexing(StoredClipboardItem& item);
  void queueImageOCRIfNeeded(StoredClipboardItem& item);
  void queueFileSearchExtractionIfNeeded(StoredClipboardItem& item);
  void clearOCRState(StoredClipboardItem& item, OCRExtractionStatus status,
                     std::optional<OCRSourceType> sourceType);
  void clearFileExtractionState(StoredClipboardItem& item, FileTextExtractionStatus status,
                                const std::optional<QString>& kind);

  // Queues every live image and file item again, in chunks between event-loop turns.
  void reindexEligibleFileItems();
  // Queues the items left pending by an earlier run (at the deferred warm-up); items this
  // run has queued itself meanwhile keep the work they have.
  void requeuePendingItems();

  // Recognises `imageData` now as a job of the same runner, so never beside another
  // recognition; `done` gets the result on the receiver's thread. Writes nothing.
  void recognizeImageNow(QByteArray imageData, std::optional<qint64> maxInputBytes,
                         QObject* receiver, std::function<void(std::optional<OCRResult>)> done);

  bool isIdle() const;

Q_SIGNALS:
  // The queue ran dry after work.
  void idle();

private:
  enum class Kind { FileText, OCR };
  enum class JobType { ImageOCR, FileOCR, Text, Pdf };
  struct Job {
    JobType type = JobType::Text;
    QUuid id;
    quint64 textToken = 0;
    quint64 ocrToken = 0;
    QString path;
    OCRSourceType ocrSourceType = OCRSourceType::Image;
    qint64 maxBytes = 0;
    int maxPages = 1;
    bool ocrFallback = false;
  };

  struct ItemTokens {
    RequestToken fileText;
    RequestToken ocr;
  };

  RequestToken& token(const QUuid& id, Kind kind);
  quint64 currentToken(const QUuid& id, Kind kind) const;
  bool isCurrent(const QUuid& id, Kind kind, quint64 token) const;
  void applyPlan(StoredClipboardItem& item, const IndexingPlan& plan);
  using IdQuery = std::function<Expected<QList<QUuid>>(persistence::ModelContext&)>;
  // Runs the query on a worker (on the main context without a container) and queues the ids
  // it finds for indexing; with `onlyUnknown`, only those of items this run never queued.
  void enqueueIdsForIndexing(IdQuery query, bool onlyUnknown);
  void enqueueFoundIds(const Expected<QList<QUuid>>& ids, bool onlyUnknown);
  void processReindexChunk();
  void schedulePump();
  void pump();
  void startOcr(Job job);
  void startExtraction(Job job);
  void finishOcr(const Job& job, const ItemOcrReading& reading);
  // Queues the job again after a pause, at the back, while this run's tries last; false when
  // they are spent and the time-out is to be written as a recognition without text.
  bool retryAfterTimeOut(const Job& job);
  void finishExtraction(const Job& job, const std::optional<FileTextResult>& result);
  void writeBack(const QUuid& id, const std::function<bool(StoredClipboardItem&)>& write);
  void checkIdle();
  // Runs `write` now, or after the write gate opens.
  void whenStoreWritable(std::function<void()> write);

  persistence::ModelContext& context_;
  Clock& clock_;
  std::shared_ptr<ItemOcrService> ocr_;
  std::shared_ptr<ItemTextExtractor> extractor_;
  Hooks hooks_;
  std::shared_ptr<OCRJobRunner> ocrRunner_;
  QHash<QUuid, ItemTokens> tokens_;
  std::deque<Job> ocrJobs_;
  std::deque<Job> extractionJobs_;
  std::deque<QUuid> reindexIds_;
  QHash<QUuid, int> ocrTimeOuts_;
  int retriesWaiting_ = 0;
  bool ocrRunning_ = false;
  int extractionsRunning_ = 0;
  bool pumpScheduled_ = false;
  bool reindexScheduled_ = false;
  int idQueriesRunning_ = 0;
};

} // namespace olvu
