/*
 * Makes images and files in the history searchable by reading their text in the background.
 * Planning an item resets its index fields and puts jobs on two queues; pump starts them, one
 * recognition and a bounded number of extractions at a time, and the results are written back
 * through the main context. Each job carries the tokens that were current when it was planned, and
 * a new plan or a finished write advances them, so a late result for an earlier state is dropped.
 * Bulk passes find ids first and plan them in chunks from the event loop. The idle signal waits
 * for queries, chunks, jobs and retries alike.
 */
#include "history/clipboard_indexing_queue.h"

#include "foundation/persistence/model_container.h"
#include "foundation/persistence/model_context.h"
#include "foundation/quit_signal.h"
#include "foundation/regular_file.h"
#include "foundation/worker_pool.h"
#include "platform/system_log.h"
#include "store/pending_indexing_items.h"
#include "store/store_write_gate.h"

#include <QFileInfo>
#include <QTimer>

namespace olvu {
namespace {

// `size` is filled in only for a file that exists; the other facts are gathered either way, so the
// planner sees a missing file as a set of facts and not as null.
IndexedFileFacts fileFacts(const QUrl& url, const ItemOcrService& ocr,
                           const ItemTextExtractor& extractor) {
  IndexedFileFacts facts;
  const QFileInfo info(url.toLocalFile());
  facts.exists = info.exists();
  if (facts.exists) facts.size = info.size();
  // The suffix is what follows the last dot, compared in lower case: "report.v2.PDF" counts as a
  // PDF.
  facts.isPdf = info.suffix().toLower() == QLatin1String("pdf");
  facts.ocrSourceType = ocr.canExtractText(url);
  facts.textExtractable = extractor.canExtractText(url);
  facts.kindLabel = extractor.kindLabel(url);
  return facts;
}

// What a recognition job gives back: `ran` is false when there was nothing to recognise (the
// item had gone), so nothing is written.
struct Recognition {
  // True with an empty reading means the attempt failed and is recorded as such; false leaves the
  // item's state untouched.
  bool ran = false;
  ItemOcrReading reading;
};

// A recognition the quit cut short wrote nothing: the item stays pending and is recognised
// again at the next start.
Recognition finished(Recognition recognition) {
  // Tested after the recognition, because one cut short looks like one that found no text and
  // would be stored as failed.
  return QuitSignal::raised() ? Recognition{} : recognition;
}

// The content bytes of a live item, read on the calling thread through a store connection of
// its own (a reader in the store's journal: it never waits for the writer), closed again
// before the recognition. None when the item or the store is gone or cannot be read.
std::optional<QByteArray> storedImageBytes(const std::weak_ptr<persistence::ModelContainer>& weak,
                                           const QUuid& id) {
  // The lock keeps the container alive until the bytes are read; a queued job holds just the weak
  // pointer and does not keep the store open.
  const auto store = weak.lock();
  if (!store) return std::nullopt;
  auto context = store->makeContext();
  if (!context) {
    SystemLog::error(QStringLiteral("indexing"),
                     QStringLiteral("Failed to open the store to read an image: ") +
                         context.error().description);
    return std::nullopt;
  }
  auto found = ClipboardItemLookup::liveItem(**context, id);
  if (!found || !*found || !(*context)->loadPayload(**found)) return std::nullopt;
  // Moving the bytes out changes only this context's own copy of the item, which is never saved
  // here.
  return std::move((**found)->content);
}

} // namespace

// ocrRunner_ is built from the member hooks_, since the parameter has been moved from by then;
// hooks_ must stay declared before it.
ClipboardIndexingQueue::ClipboardIndexingQueue(persistence::ModelContext& context, Clock& clock,
                                               std::shared_ptr<ItemOcrService> ocr,
                                               std::shared_ptr<ItemTextExtractor> extractor,
                                               Hooks hooks, QObject* parent)
    : QObject(parent), context_(context), clock_(clock), ocr_(std::move(ocr)),
      extractor_(std::move(extractor)), hooks_(std::move(hooks)),
      ocrRunner_(hooks_.ocrRunner ? hooks_.ocrRunner : std::make_shared<OCRJobRunner>()) {}

ClipboardIndexingQueue::~ClipboardIndexingQueue() = default;

// Creates the entry on first use. enqueueFoundIds takes an existing entry as the sign that this
// run has already planned the item.
RequestToken& ClipboardIndexingQueue::token(const QUuid& id, Kind kind) {
  ItemTokens& tokens = tokens_[id];
  return kind == Kind::FileText ? tokens.fileText : tokens.ocr;
}

// Looks up without creating an entry, so asking about an item does not make it count as planned;
// an unknown item gives 0.
quint64 ClipboardIndexingQueue::currentToken(const QUuid& id, Kind kind) const {
  const auto it = tokens_.constFind(id);
  if (it == tokens_.cend()) return 0;
  return (kind == Kind::FileText ? it->fileText : it->ocr).current();
}

bool ClipboardIndexingQueue::isCurrent(const QUuid& id, Kind kind, quint64 token) const {
  return currentToken(id, kind) == token;
}

// Forgets the recognised text and advances the token, which cuts off a recognition already queued
// or running. The change is only marked in the context: saving is left to the caller.
void ClipboardIndexingQueue::clearOCRState(StoredClipboardItem& item, OCRExtractionStatus status,
                                           std::optional<OCRSourceType> sourceType) {
  item->setOcrStatus(status);
  item->ocrText.reset();
  item->setOcrSourceType(sourceType);
  item->ocrExtractedAt.reset();
  token(item->id, Kind::OCR).next();
  context_.update(item);
}

// The counterpart for file text, with its own token, so that resetting one kind of index leaves
// jobs of the other valid.
void ClipboardIndexingQueue::clearFileExtractionState(StoredClipboardItem& item,
                                                      FileTextExtractionStatus status,
                                                      const std::optional<QString>& kind) {
  item->setFileTextExtractionStatus(status);
  item->searchableFileText.reset();
  item->searchableFileKind = kind;
  item->fileTextExtractedAt.reset();
  token(item->id, Kind::FileText).next();
  context_.update(item);
}

void ClipboardIndexingQueue::queueIndexing(StoredClipboardItem& item) {
  switch (item->contentType()) {
  case ClipboardContentType::Image:
    queueImageOCRIfNeeded(item);
    break;
  case ClipboardContentType::File:
    queueFileSearchExtractionIfNeeded(item);
    break;
  default:
    // Other types are planned too: the empty plan clears index fields and cuts off jobs left from
    // an earlier plan.
    applyPlan(item, IndexingPlanner::planNothing());
    break;
  }
}

void ClipboardIndexingQueue::queueImageOCRIfNeeded(StoredClipboardItem& item) {
  applyPlan(item, IndexingPlanner::planImage(hooks_.settings()));
}

// `facts` stays null when the payload cannot be loaded or yields no file URL, and the planner
// decides what status that gets. hooks_.settings is called without a test and must be set.
void ClipboardIndexingQueue::queueFileSearchExtractionIfNeeded(StoredClipboardItem& item) {
  std::optional<IndexedFileFacts> facts;
  if (context_.loadPayload(item)) {
    if (const std::optional<QUrl> url = item->resolvedStoredFileURL()) {
      facts = fileFacts(*url, *ocr_, *extractor_);
    }
  }
  applyPlan(item, IndexingPlanner::planFile(facts, hooks_.settings()));
}

void ClipboardIndexingQueue::applyPlan(StoredClipboardItem& item, const IndexingPlan& plan) {
  const IndexingSettings settings = hooks_.settings();
  // Both resets come before the tokens are copied into the job. They advance the tokens, so a job
  // made earlier would be stale at once and dropped when its turn came.
  clearFileExtractionState(item, plan.fileTextStatus, plan.fileTextKind);
  clearOCRState(item, plan.ocrStatus, plan.ocrSourceType);

  Job job;
  job.id = item->id;
  job.textToken = currentToken(item->id, Kind::FileText);
  job.ocrToken = currentToken(item->id, Kind::OCR);
  // The path, limits and tokens are copied into the job, so a worker needs no item object, and
  // settings changed later affect only items planned after that.
  if (const auto url = item->contentType() == ClipboardContentType::File
                           ? item->resolvedStoredFileURL()
                           : std::nullopt) {
    job.path = url->toLocalFile();
  }
  job.maxPages = settings.maxOCRPDFPageCount;
  if (plan.recognizeImage) {
    job.type = JobType::ImageOCR;
    job.maxBytes = settings.maxOCRImageBytes();
    ocrJobs_.push_back(job);
  }
  if (plan.extractText) {
    // Each kind of work gets its own copy of the job, as type and byte limit differ; one plan may
    // fill both queues.
    Job text = job;
    text.type = plan.viaPdfExtraction ? JobType::Pdf : JobType::Text;
    text.maxBytes = settings.maxIndexedFileBytes();
    text.ocrFallback = plan.ocrFallback;
    extractionJobs_.push_back(text);
  }
  if (plan.recognizeFile) {
    Job file = job;
    file.type = JobType::FileOCR;
    file.ocrSourceType = plan.ocrSourceType.value_or(OCRSourceType::Image);
    file.maxBytes = settings.maxOCRImageBytes();
    ocrJobs_.push_back(file);
  }
  if (plan.recognizeImage || plan.extractText || plan.recognizeFile) schedulePump();
}

// Plans each live image and file again, including those already indexed in this run; their earlier
// results are cleared as their chunk comes up.
void ClipboardIndexingQueue::reindexEligibleFileItems() {
  enqueueIdsForIndexing(
      [](persistence::ModelContext& context) {
        return ClipboardItemLookup::itemIds(
            context, QStringLiteral("SELECT ZID FROM ZCLIPBOARDITEM WHERE ZSYNCDELETEDAT IS NULL"
                                    " AND ZCONTENTTYPERAW IN ('image', 'file') ORDER BY Z_PK"));
      },
      false);
}

// Leaves out items this run has already planned: planning them again would cut off their jobs and
// start the work over.
void ClipboardIndexingQueue::requeuePendingItems() {
  enqueueIdsForIndexing(&PendingIndexingItems::ids, true);
}

void ClipboardIndexingQueue::enqueueIdsForIndexing(IdQuery query, bool onlyUnknown) {
  const auto container = hooks_.container.lock();
  if (!container) {
    // Without a container the query runs at once on the main context, and the ids are queued
    // before this returns.
    enqueueFoundIds(query(context_), onlyUnknown);
    return;
  }
  // Counted so that isIdle stays false while the query is out and reindexIds_ is still empty.
  ++idQueriesRunning_;
  workerPool().submit(
      [weak = hooks_.container, query = std::move(query)]() -> Expected<QList<QUuid>> {
        const auto store = weak.lock();
        // A store that has gone gives an empty list, not an error, so nothing is logged.
        if (!store) return QList<QUuid>();
        // A reader of its own: it sees what was committed and never waits for the writer.
        auto context = store->makeContext();
        if (!context) return std::unexpected(context.error());
        return query(**context);
      },
      this,
      [this, onlyUnknown](const Expected<QList<QUuid>>& ids) {
        --idQueriesRunning_;
        // The ids are queued before checkIdle; the other way round, idle could be announced with
        // work just found.
        enqueueFoundIds(ids, onlyUnknown);
        checkIdle();
      });
}

void ClipboardIndexingQueue::enqueueFoundIds(const Expected<QList<QUuid>>& ids, bool onlyUnknown) {
  if (!ids) {
    SystemLog::error(QStringLiteral("indexing"),
                     QStringLiteral("Failed to find items to index: ") + ids.error().description);
    return;
  }
  for (const QUuid& id : *ids) {
    // An id already waiting is added a second time. Its later plan advances the tokens, so jobs of
    // the earlier plan are dropped.
    if (!onlyUnknown || !tokens_.contains(id)) reindexIds_.push_back(id);
  }
  // One chunk is scheduled at a time; ids that arrive meanwhile join the same list.
  if (reindexScheduled_ || reindexIds_.empty()) return;
  reindexScheduled_ = true;
  QTimer::singleShot(0, this, &ClipboardIndexingQueue::processReindexChunk);
}

void ClipboardIndexingQueue::processReindexChunk() {
  // Still scheduled while it waits for the gate, so no second chunk is.
  if (deferWhileHeld(hooks_.writeGate, this, [this] { processReindexChunk(); })) return;
  reindexScheduled_ = false;
  // Bounds the work of one event-loop turn. Ids whose item was deleted since the query count
  // towards the chunk too.
  for (int n = 0; n < kReindexChunk && !reindexIds_.empty(); ++n) {
    const QUuid id = reindexIds_.front();
    reindexIds_.pop_front();
    auto found = ClipboardItemLookup::liveItem(context_, id);
    if (found && *found) queueIndexing(**found);
  }
  // One save and one notice cover the whole chunk. Jobs planned above start from a later turn,
  // after this save.
  if (hooks_.saveContext) hooks_.saveContext();
  if (hooks_.itemsChanged) hooks_.itemsChanged();
  if (!reindexIds_.empty()) {
    // The rest goes back through the event loop, so input and painting get a turn between chunks.
    reindexScheduled_ = true;
    QTimer::singleShot(0, this, &ClipboardIndexingQueue::processReindexChunk);
  }
  checkIdle();
}

// However many items are planned in one turn, a single pump runs after them.
void ClipboardIndexingQueue::schedulePump() {
  if (pumpScheduled_) return;
  pumpScheduled_ = true;
  QTimer::singleShot(0, this, &ClipboardIndexingQueue::pump);
}

void ClipboardIndexingQueue::pump() {
  pumpScheduled_ = false;
  // startOcr returns without setting ocrRunning_ when a job is stale or its image is gone, so the
  // loop goes on to the next job; the first one that really starts ends it.
  while (!ocrRunning_ && !ocrJobs_.empty()) {
    Job job = ocrJobs_.front();
    ocrJobs_.pop_front();
    startOcr(std::move(job));
  }
  while (extractionsRunning_ < kMaxConcurrentExtractions && !extractionJobs_.empty()) {
    Job job = extractionJobs_.front();
    extractionJobs_.pop_front();
    startExtraction(std::move(job));
  }
  checkIdle();
}

void ClipboardIndexingQueue::startOcr(Job job) {
  if (!isCurrent(job.id, Kind::OCR, job.ocrToken)) return; // superseded before it ran
  // A copied image's bytes are read where it is recognised, on a connection of the runner's
  // own: a large picture read here would hold up the GUI thread. Without a store of its own
  // (tests of other parts) the queue reads on the main context.
  std::weak_ptr<persistence::ModelContainer> store;
  std::optional<QByteArray> imageData;
  if (job.type == JobType::ImageOCR) {
    // With a container only the weak pointer is handed on, and the runner reads the bytes itself.
    if (hooks_.container.lock()) {
      store = hooks_.container;
    } else {
      auto found = ClipboardItemLookup::liveItem(context_, job.id);
      if (!found || !*found || !context_.loadPayload(**found)) return;
      imageData = std::move((**found)->content);
    }
  }
  // Set after the last early return: only the job's callback clears it, so setting it earlier
  // would block recognition for good.
  ocrRunning_ = true;
  ocrRunner_->run(
      [ocr = ocr_, job, store = std::move(store),
       imageData = std::move(imageData)]() mutable -> Recognition {
        if (job.type == JobType::ImageOCR) {
          std::optional<QByteArray> bytes =
              imageData ? std::exchange(imageData, std::nullopt) : storedImageBytes(store, job.id);
          if (!bytes) return {}; // gone meanwhile: nothing to write
          return finished({true, ocr->extractText(*bytes, job.maxBytes)});
        }
        // Asked again from the path, because FileOCR stands for image files and PDF pages alike.
        if (ocr->canExtractText(QUrl::fromLocalFile(job.path)) == OCRSourceType::Pdf) {
          // A path that is no longer a regular file counts as an attempt without result, so the
          // item becomes failed and does not stay pending.
          if (!isRegularFile(job.path)) return {true, {}};
          // At least one page is read: a setting of 0 is raised to 1.
          return finished({true, {ocr->extractTextFromPDF(job.path, std::max(job.maxPages, 1))}});
        }
        // The byte limit is applied to the read, so the recognition gets none.
        const std::optional<QByteArray> bytes = readRegularFile(job.path, job.maxBytes);
        if (!bytes) return {true, {}};
        return finished({true, ocr->extractText(*bytes, std::nullopt)});
      },
      this,
      [this, job](const Recognition& recognition) {
        whenStoreWritable([this, job, recognition] {
          ocrRunning_ = false;
          // A run that had nothing to recognise, or was cut short by the quit, writes nothing, but
          // the queue still moves on.
          if (recognition.ran) finishOcr(job, recognition.reading);
          pump();
        });
      });
}

void ClipboardIndexingQueue::startExtraction(Job job) {
  if (!isCurrent(job.id, Kind::FileText, job.textToken)) return;
  // Counted after the stale check, as the callback is the one place that lowers it again.
  ++extractionsRunning_;
  workerPool().submit(
      [extractor = extractor_, job]() -> std::optional<FileTextResult> {
        // No result is recorded as a failed extraction, which for a PDF may lead on to recognising
        // its pages.
        if (!isRegularFile(job.path)) return std::nullopt;
        return extractor->extractText(job.path, job.maxBytes);
      },
      this,
      [this, job](std::optional<FileTextResult> result) {
        whenStoreWritable([this, job, result] {
          --extractionsRunning_;
          finishExtraction(job, result);
          pump();
        });
      });
}

void ClipboardIndexingQueue::finishOcr(const Job& job, const ItemOcrReading& reading) {
  const std::optional<OCRResult>& result = reading.result;
  // Running out of time on a busy machine is not "no text": the item stays pending and is
  // tried again later, while this run's tries last.
  if (!result && reading.timedOut && retryAfterTimeOut(job)) return;
  writeBack(job.id, [&](StoredClipboardItem& item) {
    // Both tests must hold. The token shows that no newer plan or write came in between, and the
    // status that the item still waits for this result.
    if (!isCurrent(job.id, Kind::OCR, job.ocrToken) ||
        item->ocrStatus() != OCRExtractionStatus::Pending) {
      return false;
    }
    if (result) {
      item->ocrText = result->text;
      item->setOcrStatus(OCRExtractionStatus::Ready);
      item->setOcrSourceType(result->sourceType);
      item->ocrExtractedAt = clock_.now();
    } else {
      // A failure also clears the text and time, so no earlier result stays searchable; the source
      // type comes from the job.
      item->setOcrStatus(OCRExtractionStatus::Failed);
      item->ocrText.reset();
      item->setOcrSourceType(job.ocrSourceType);
      item->ocrExtractedAt.reset();
    }
    token(job.id, Kind::OCR).next();
    return true;
  });
  // Reached for a success, a failure or a superseded job, so a later plan starts with its full
  // number of retries.
  ocrTimeOuts_.remove(job.id);
}

// True tells finishOcr to write nothing, either because a retry is set or because the job is
// stale; false lets it record the failure.
bool ClipboardIndexingQueue::retryAfterTimeOut(const Job& job) {
  if (!isCurrent(job.id, Kind::OCR, job.ocrToken)) return true; // nothing to write
  const QString id = job.id.toString(QUuid::WithoutBraces);
  // The count starts at 0 and is raised before the test: with a maximum of 2, the first and second
  // time-out are retried and the third gives up, three tries in all.
  if (++ocrTimeOuts_[job.id] > kMaxOcrTimeoutRetries) {
    // A picture that runs out of time on every try must not keep the recogniser busy, in this
    // run or at every start after it: it is given up as one without text.
    SystemLog::info(QStringLiteral("indexing"),
                    QStringLiteral("Text recognition of an item ran out of time on every try; "
                                   "it is not tried again: ") +
                        id);
    return false;
  }
  SystemLog::info(QStringLiteral("indexing"),
                  QStringLiteral("Text recognition of an item ran out of time; it is tried "
                                 "again later: ") +
                      id);
  // Keeps isIdle false during the pause, when the job is in no queue.
  ++retriesWaiting_;
  QTimer::singleShot(hooks_.ocrRetryPause, this, [this, job] {
    --retriesWaiting_;
    // At the back: newly copied items are read first.
    ocrJobs_.push_back(job);
    schedulePump();
  });
  return true;
}

void ClipboardIndexingQueue::finishExtraction(const Job& job,
                                              const std::optional<FileTextResult>& result) {
  // Set inside the write and acted on after it, so the pages are queued only once the failed
  // extraction has been handed to the save.
  bool recognizeNext = false;
  writeBack(job.id, [&](StoredClipboardItem& item) {
    if (!isCurrent(job.id, Kind::FileText, job.textToken) ||
        item->fileTextExtractionStatus() != FileTextExtractionStatus::Pending) {
      return false;
    }
    if (result) {
      item->searchableFileText = result->text;
      item->searchableFileKind = result->kindLabel;
      item->setFileTextExtractionStatus(FileTextExtractionStatus::Ready);
      item->fileTextExtractedAt = clock_.now();
    } else {
      item->setFileTextExtractionStatus(FileTextExtractionStatus::Failed);
      item->searchableFileText.reset();
      item->fileTextExtractedAt.reset();
    }
    token(job.id, Kind::FileText).next();
    // Text and recognition have separate tokens, so a valid text result may touch the recognition
    // state only if that was not reset since.
    const bool ocrCurrent = isCurrent(job.id, Kind::OCR, job.ocrToken);
    if (job.type == JobType::Pdf && ocrCurrent) {
      if (result) {
        // Text from the PDF itself makes recognition needless; advancing the token also drops a
        // recognition job of the same plan.
        item->setOcrStatus(OCRExtractionStatus::NotNeeded);
        item->ocrText.reset();
        item->setOcrSourceType(OCRSourceType::Pdf);
        item->ocrExtractedAt.reset();
        token(job.id, Kind::OCR).next();
      } else {
        // The recognition token is left as it is here, because the page job queued below carries
        // that same token and would otherwise be stale.
        recognizeNext = job.ocrFallback && item->ocrStatus() == OCRExtractionStatus::Pending;
      }
    }
    return true;
  });
  if (recognizeNext) {
    // The PDF had no text layer: its pages are recognised next, ahead of queued work.
    Job pages = job;
    pages.type = JobType::FileOCR;
    pages.ocrSourceType = OCRSourceType::Pdf;
    ocrJobs_.push_front(pages);
  }
}

// Goes straight to the runner, past the queue: no token, no retry after a time-out and no write to
// the store. `done` gets the result, and isIdle does not count this work.
void ClipboardIndexingQueue::recognizeImageNow(QByteArray imageData,
                                               std::optional<qint64> maxInputBytes,
                                               QObject* receiver,
                                               std::function<void(std::optional<OCRResult>)> done) {
  ocrRunner_->run([ocr = ocr_, imageData = std::move(imageData),
                   maxInputBytes]() { return ocr->extractText(imageData, maxInputBytes).result; },
                  receiver, std::move(done));
}

// Looks the item up afresh by id, as it may have changed or gone while the job ran. `write`
// returns false to leave it alone, and then there is neither a save nor a notice.
void ClipboardIndexingQueue::writeBack(const QUuid& id,
                                       const std::function<bool(StoredClipboardItem&)>& write) {
  auto found = ClipboardItemLookup::liveItem(context_, id);
  if (!found || !*found) return; // deleted meanwhile: no trace, no save
  if (!write(**found)) return;
  context_.update(**found);
  if (hooks_.saveContext) hooks_.saveContext();
  if (hooks_.itemsChanged) hooks_.itemsChanged();
}

void ClipboardIndexingQueue::whenStoreWritable(std::function<void()> write) {
  // The job counts as running until its result is written, so no next one starts meanwhile.
  if (!deferWhileHeld(hooks_.writeGate, this, write)) write();
}

// Covers the gaps between queues as well: a scheduled pump or chunk, an id query in progress and a
// retry waiting out its pause each count as work.
bool ClipboardIndexingQueue::isIdle() const {
  return !ocrRunning_ && extractionsRunning_ == 0 && ocrJobs_.empty() && extractionJobs_.empty() &&
         reindexIds_.empty() && !pumpScheduled_ && !reindexScheduled_ && idQueriesRunning_ == 0 &&
         retriesWaiting_ == 0;
}

// Emits at each check that finds nothing left, so a receiver can get the signal more than once and
// must cope with repeats.
void ClipboardIndexingQueue::checkIdle() {
  if (isIdle()) Q_EMIT idle();
}

} // namespace olvu
