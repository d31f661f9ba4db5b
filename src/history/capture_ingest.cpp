#include "history/capture_ingest.h"

#include "foundation/persistence/model_container.h"
#include "foundation/persistence/model_context.h"
#include "foundation/persistence/schema_mapping.h"
#include "history/clipboard_cleanup.h"
#include "history/clipboard_indexing_queue.h"
#include "platform/system_log.h"
#include "store/store_write_gate.h"

#include <QPointer>
#include <QTimer>

namespace olvu {
namespace {
const QString kLogCategory = QStringLiteral("store");
} // namespace

CaptureIngest::CaptureIngest(persistence::ModelContext& context, Clock& clock,
                             ClipboardIndexingQueue& indexing, ClipboardCleanup& cleanup,
                             Hooks hooks, QObject* parent)
    : QObject(parent), context_(context), clock_(clock), indexing_(indexing), cleanup_(cleanup),
      hooks_(std::move(hooks)) {
  if (hooks_.writeGate)
    connect(hooks_.writeGate, &StoreWriteGate::opened, this, &CaptureIngest::storeWaiting);
}

CaptureIngest::~CaptureIngest() = default;

bool CaptureIngest::mustWait() const {
  return writingInBackground_ || (hooks_.writeGate && hooks_.writeGate->isHeld());
}

struct CaptureIngest::Written {
  StoredClipboardItem item;
  bool isNew = false;
  // A new image whose bytes were stored as copied.
  bool encodeImageLater = false;
};

struct CaptureIngest::WriteFailure {
  enum class Stage { Lookup, Load, Save } stage;
  Error error;
};

// Refreshes the newest live item with the capture's hash or inserts a new one; then, unless
// `beforeSave` is given, saves (rolled back on failure). `beforeSave` runs on the written
// item first, so what it writes goes into the same transaction.
CaptureIngest::WriteResult
CaptureIngest::writeCapture(persistence::ModelContext& context, const ClipboardSnapshot& prepared,
                            bool isFormatted, const QDateTime& now,
                            const std::function<void(StoredClipboardItem&)>& beforeSave) {
  using namespace CaptureIngestRules;
  using Stage = WriteFailure::Stage;
  auto duplicate =
      ClipboardItemLookup::duplicateItem(context, prepared.contentHash, prepared.contentType);
  if (!duplicate) return std::unexpected(WriteFailure{Stage::Lookup, duplicate.error()});

  Written written;
  written.isNew = !duplicate->has_value();
  written.encodeImageLater = written.isNew && prepared.imageEncodingDeferred;
  if (written.isNew) {
    written.item = context.insert(makeItem(prepared, isFormatted, now));
  } else {
    written.item = std::move(**duplicate);
    // A text-like capture replaces the content, so it is read first; an image keeps its
    // bytes unread.
    const bool textLike = prepared.contentType != ClipboardContentType::Image &&
                          prepared.contentType != ClipboardContentType::File;
    if (textLike) {
      if (auto loaded = context.loadPayload(written.item); !loaded) {
        return std::unexpected(WriteFailure{Stage::Load, loaded.error()});
      }
    }
    applyDuplicateRefresh(*written.item, prepared, now);
    context.update(written.item);
  }
  if (beforeSave) beforeSave(written.item);
  if (auto saved = context.save(); !saved) {
    context.rollback();
    return std::unexpected(WriteFailure{Stage::Save, saved.error()});
  }
  return written;
}

namespace {

// Lets go of a written text-like item's text as `unloadPayloads` lets go of its bytes: a
// large text is often never decoded on its way in (the store wrote it from the bytes), and
// one that was would otherwise be handed to the GUI thread whole. The item then says its
// text is not loaded, so a reader loads it (`loadPayload`) instead of taking an empty one,
// and an update leaves the stored text alone.
void unloadText(StoredClipboardItem& item) {
  static const int text =
      persistence::attributeIndex(StoredClipboardItem::entity(), QStringLiteral("plainText"));
  if (text < 0 || !item.isLoaded(text)) return;
  item->plainText = QString();
  if (static_cast<size_t>(text) < item.stored.size())
    item.stored[static_cast<size_t>(text)] = QVariant(QString());
  item.unloaded.push_back(text);
}

// About what the row will hold (a plain text beside the bytes counted by characters, as
// UTF-8 of ASCII; a text carried as bytes alone once).
qsizetype payloadBytes(const ClipboardSnapshot& snapshot) {
  return snapshot.content.size() + snapshot.plainText.size() +
         (snapshot.richTextData ? snapshot.richTextData->size() : 0);
}

} // namespace

std::optional<StoredClipboardItem> CaptureIngest::consume(const ClipboardSnapshot& snapshot,
                                                          StoredHandler stored) {
  using namespace CaptureIngestRules;
  if (isBlankText(snapshot)) return std::nullopt;
  if (hooks_.shouldIgnoreCapturedSnapshot && hooks_.shouldIgnoreCapturedSnapshot(snapshot)) {
    return std::nullopt;
  }
  if (hooks_.blacklistedBundleIDs &&
      shouldIgnoreBlacklistedSnapshot(snapshot, hooks_.blacklistedBundleIDs())) {
    return std::nullopt;
  }
  auto prepared = prepareSnapshot(snapshot, hooks_.detectLink);
  Accepted capture{std::move(prepared.first), prepared.second, clock_.now(), std::move(stored)};
  if (mustWait() || !waiting_.empty()) { // earlier captures go first
    waiting_.push_back(std::move(capture));
    return std::nullopt;
  }
  return store(std::move(capture));
}

std::optional<StoredClipboardItem> CaptureIngest::store(Accepted capture) {
  if (hooks_.container && payloadBytes(capture.prepared) >= kBackgroundWriteBytes) {
    writeInBackground(std::move(capture));
    return std::nullopt;
  }
  // The indexing decision goes into the capture's own transaction: one commit per copy.
  const auto written =
      writeCapture(context_, capture.prepared, capture.isFormatted, capture.capturedAt,
                   [this](StoredClipboardItem& item) { indexing_.queueIndexing(item); });
  if (!written) {
    reportFailure(written.error());
    return std::nullopt;
  }
  StoredClipboardItem item = followUp(*written, Indexed::InTheWrite);
  if (capture.stored) capture.stored(item);
  return item;
}

void CaptureIngest::writeInBackground(Accepted capture) {
  writingInBackground_ = true;
  // The store executor keeps the write lock for as long as the large row takes to write:
  // the GUI thread's writers meanwhile hand their writes to the gate instead of waiting.
  if (hooks_.writeGate) backgroundHold_ = hooks_.writeGate->hold();
  StoredHandler stored = std::move(capture.stored);
  hooks_.container->submitWrite(
      [capture = std::move(capture)](
          const Expected<persistence::ModelContext*>& context) mutable -> WriteResult {
        if (!context) {
          return std::unexpected(WriteFailure{WriteFailure::Stage::Save, context.error()});
        }
        WriteResult written =
            writeCapture(**context, capture.prepared, capture.isFormatted, capture.capturedAt, {});
        // Let the content bytes go here: freeing a hundred megabytes and more takes the thread
        // that frees them tens of milliseconds. An image keeps its bytes for the thumbnail.
        if (written && capture.prepared.contentType != ClipboardContentType::Image) {
          written->item.unloadPayloads();
          if (capture.prepared.isTextLike()) unloadText(written->item);
        }
        capture = {};
        return written;
      },
      this,
      [this, stored = std::move(stored)](const WriteResult& written) {
        backgroundWriteFinished(written, stored);
      });
}

void CaptureIngest::backgroundWriteFinished(const WriteResult& written,
                                            const StoredHandler& stored) {
  backgroundHold_.release();
  // Its follow-ups write on this thread's context: after the writes kept meanwhile, and not
  // while another job holds the gate.
  if (deferWhileHeld(hooks_.writeGate, this,
                     [this, written, stored] { backgroundWriteFinished(written, stored); }))
    return;
  writingInBackground_ = false;
  if (written) {
    // The write committed on another connection: the storage figures read only its row.
    cleanup_.noteRowSavedOnStoreExecutor(written->item.objectID);
    StoredClipboardItem item = followUp(*written, Indexed::NotYet);
    if (stored) stored(item);
  } else {
    reportFailure(written.error());
  }
  storeWaiting();
}

void CaptureIngest::storeWaiting() {
  if (mustWait() || waiting_.empty()) return;
  Accepted capture = std::move(waiting_.front());
  waiting_.pop_front();
  store(std::move(capture));
  // One a turn: the copies of a long import stored at once would freeze the GUI.
  if (!waiting_.empty()) QTimer::singleShot(0, this, &CaptureIngest::storeWaiting);
}

void CaptureIngest::reportFailure(const WriteFailure& failure) {
  const Error& error = failure.error;
  switch (failure.stage) {
  case WriteFailure::Stage::Load:
    return; // nothing was written
  case WriteFailure::Stage::Lookup:
    SystemLog::error(kLogCategory,
                     QStringLiteral("Failed to check for duplicate clipboard item: ") +
                         error.description);
    break;
  case WriteFailure::Stage::Save:
    SystemLog::error(
        kLogCategory,
        QStringLiteral("Failed to save clipboard capture domain=%1 code=%2 description=%3")
            .arg(error.domain)
            .arg(error.code)
            .arg(error.description));
    break;
  }
  if (hooks_.handleWriteFailure) hooks_.handleWriteFailure(error);
}

StoredClipboardItem CaptureIngest::followUp(const Written& written, Indexed indexed) {
  using namespace CaptureIngestRules;
  StoredClipboardItem item = written.item;
  const bool isNew = written.isNew;
  if (hooks_.markUsage) hooks_.markUsage(item->id);
  if (indexed == Indexed::NotYet) {
    // Written on the store executor's connection: the decision is this context's own write.
    indexing_.queueIndexing(item);
    if (hooks_.saveContext) hooks_.saveContext();
  }
  // After the follow-up save: with no unsaved changes the limit pass measures the history
  // from its kept per-row figures instead of reading every row again.
  if (isNew) cleanup_.enforceStorageLimit(item->id);
  if (hooks_.noteClipboardCapture) hooks_.noteClipboardCapture();
  if (isNew) {
    const bool image = item->contentType() == ClipboardContentType::Image;
    if (hooks_.generateThumbnail && (image || (item->contentType() == ClipboardContentType::File &&
                                               isImageFilePath(item->filePath)))) {
      hooks_.generateThumbnail(image ? std::optional<QByteArray>(item->content) : std::nullopt,
                               item->resolvedStoredFileURL(), item->id);
    }
    if (image && hooks_.prewarmMaterializedImagePath) hooks_.prewarmMaterializedImagePath(item);
    if (written.encodeImageLater && hooks_.encodeImageLater) hooks_.encodeImageLater(item->id);
  }
  scheduleDeferredFollowUp(item->id);
  return item;
}

void CaptureIngest::scheduleDeferredFollowUp(const QUuid& itemID) {
  QTimer::singleShot(0, this, [this, itemID] {
    if (hooks_.itemsChanged) hooks_.itemsChanged();
    if (hooks_.updateStack) hooks_.updateStack(itemID);
    invertCapturePulse();
    std::erase_if(pulseTimers_, [](const auto& timer) { return !timer->isActive(); });
    auto timer = clock_.createTimer(Timer::Mode::SingleShot, [this] { invertCapturePulse(); });
    timer->start(kCapturePulseDuration);
    pulseTimers_.push_back(std::move(timer));
  });
}

void CaptureIngest::invertCapturePulse() {
  lastCapturePulse_ = !lastCapturePulse_;
  Q_EMIT lastCapturePulseChanged(lastCapturePulse_);
}

} // namespace olvu
