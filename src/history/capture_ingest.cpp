#include "history/capture_ingest.h"

#include "foundation/persistence/model_context.h"
#include "history/clipboard_cleanup.h"
#include "history/clipboard_indexing_queue.h"
#include "platform/system_log.h"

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
      hooks_(std::move(hooks)) {}

CaptureIngest::~CaptureIngest() = default;

std::optional<StoredClipboardItem> CaptureIngest::consume(const ClipboardSnapshot& snapshot) {
  using namespace CaptureIngestRules;
  if (isBlankText(snapshot)) return std::nullopt;
  if (hooks_.shouldIgnoreCapturedSnapshot && hooks_.shouldIgnoreCapturedSnapshot(snapshot)) {
    return std::nullopt;
  }
  if (hooks_.blacklistedBundleIDs &&
      shouldIgnoreBlacklistedSnapshot(snapshot, hooks_.blacklistedBundleIDs())) {
    return std::nullopt;
  }
  const auto [prepared, isFormatted] = prepareSnapshot(snapshot, hooks_.detectLink);

  auto duplicate =
      ClipboardItemLookup::duplicateItem(context_, prepared.contentHash, prepared.contentType);
  if (!duplicate) {
    SystemLog::error(kLogCategory,
                     QStringLiteral("Failed to check for duplicate clipboard item: ") +
                         duplicate.error().description);
    if (hooks_.handleWriteFailure) hooks_.handleWriteFailure(duplicate.error());
    return std::nullopt;
  }

  const QDateTime now = clock_.now();
  StoredClipboardItem item;
  const bool isNew = !duplicate->has_value();
  if (isNew) {
    item = context_.insert(makeItem(prepared, isFormatted, now));
  } else {
    item = std::move(**duplicate);
    // A text-like capture replaces the content, so it is read first; an image keeps its
    // bytes unread.
    const bool textLike = prepared.contentType != ClipboardContentType::Image &&
                          prepared.contentType != ClipboardContentType::File;
    if (textLike && !context_.loadPayload(item)) return std::nullopt;
    applyDuplicateRefresh(*item, prepared, now);
    context_.update(item);
  }
  if (!saveClipboardCaptureContext()) return std::nullopt;

  if (hooks_.markUsage) hooks_.markUsage(item->id);
  indexing_.queueIndexing(item);
  if (hooks_.saveContext) hooks_.saveContext();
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
  }
  scheduleDeferredFollowUp(item->id);
  return item;
}

bool CaptureIngest::saveClipboardCaptureContext() {
  auto saved = context_.save();
  if (saved) return true;
  const Error& error = saved.error();
  SystemLog::error(
      kLogCategory,
      QStringLiteral("Failed to save clipboard capture domain=%1 code=%2 description=%3")
          .arg(error.domain)
          .arg(error.code)
          .arg(error.description));
  context_.rollback();
  if (hooks_.handleWriteFailure) hooks_.handleWriteFailure(error);
  return false;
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
