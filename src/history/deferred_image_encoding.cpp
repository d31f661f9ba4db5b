#include "history/deferred_image_encoding.h"

#include "capture/clipboard_monitor.h"
#include "foundation/persistence/model_container.h"
#include "foundation/persistence/model_context.h"
#include "foundation/preferences.h"
#include "foundation/quit_signal.h"
#include "foundation/worker_pool.h"
#include "platform/system_log.h"
#include "store/clipboard_item_lookup.h"
#include "store/store_write_gate.h"

#include <QTimer>

namespace olvu {

// What a worker made of one item: the new bytes with what the row held when they were read,
// or nothing to write (the item is gone, not a picture, or its bytes stay as they are).
struct DeferredImageEncoding::Result {
  QUuid itemID;
  std::optional<QByteArray> bytes;
  QString readHash;
  qint64 readByteCount = 0;
};

DeferredImageEncoding::DeferredImageEncoding(Preferences& defaults, Hooks hooks, QObject* parent)
    : QObject(parent), defaults_(defaults), hooks_(std::move(hooks)) {
  const QStringList stored =
      defaults_.stringList(QString::fromLatin1(kPendingKey)).value_or(QStringList());
  for (const QString& text : stored) {
    const QUuid id(text);
    if (!id.isNull() && !pending_.contains(id)) pending_.append(id);
  }
}

DeferredImageEncoding::~DeferredImageEncoding() {
  // A PNG encoding under way stops; its id stays for the next start.
  cancelled_->store(true);
}

void DeferredImageEncoding::storePending() {
  if (pending_.isEmpty()) {
    defaults_.remove(QString::fromLatin1(kPendingKey));
    return;
  }
  QStringList ids;
  for (const QUuid& id : pending_)
    ids.append(id.toString(QUuid::WithoutBraces));
  defaults_.set(QString::fromLatin1(kPendingKey), ids);
}

void DeferredImageEncoding::encodeLater(const QUuid& itemID) {
  if (!pending_.contains(itemID)) {
    pending_.append(itemID);
    storePending();
  }
  if (running_ != itemID && !queue_.contains(itemID)) queue_.append(itemID);
  startNext();
}

void DeferredImageEncoding::resumePending() {
  for (const QUuid& id : pending_)
    if (running_ != id && !queue_.contains(id)) queue_.append(id);
  startNext();
}

void DeferredImageEncoding::startNext() {
  if (running_ || queue_.isEmpty()) return;
  const QUuid id = queue_.takeFirst();
  running_ = id;
  const bool compress = !hooks_.compress || hooks_.compress();
  // At the pool's normal priority: on a busy machine a lowered thread would leave the picture
  // as copied for minutes.
  workerPool().submit(
      [weak = hooks_.container, id, compress, cancelled = cancelled_]() -> Result {
        Result result{id, std::nullopt, {}, 0};
        const auto store = weak.lock();
        if (!store || QuitSignal::raised()) return result;
        QByteArray copied;
        {
          // A reader of its own, closed before the encoding: it never waits for the writer.
          auto context = store->makeContext();
          if (!context) return result;
          auto found = ClipboardItemLookup::liveItem(**context, id);
          if (!found || !*found) return result;
          StoredClipboardItem item = std::move(**found);
          if (item->contentType() != ClipboardContentType::Image || !(*context)->loadPayload(item))
            return result;
          copied = std::move(item->content);
          result.readHash = item->contentHash;
          result.readByteCount = copied.size();
        }
        auto encoded = ClipboardMonitor::encodeCopiedImage(copied, compress, cancelled.get());
        if (encoded && *encoded != copied && !QuitSignal::raised() && !cancelled->load())
          result.bytes = std::move(*encoded);
        return result;
      },
      this, [this](const Result& result) { apply(result); });
}

void DeferredImageEncoding::apply(const Result& result) {
  if (QuitSignal::raised()) return; // the id stays for the next start
  if (!result.bytes) {
    finish(result.itemID);
    return;
  }
  write(result);
}

void DeferredImageEncoding::write(const Result& result) {
  if (deferWhileHeld(hooks_.writeGate, this, [this, result] { write(result); })) return;
  const auto store = hooks_.container.lock();
  if (!store) {
    finish(result.itemID);
    return;
  }
  store->submitWrite(
      [result](const Expected<persistence::ModelContext*>& context) -> Expected<qint64> {
        if (!context) return std::unexpected(context.error());
        auto found = ClipboardItemLookup::liveItem(**context, result.itemID);
        if (!found) return std::unexpected(found.error());
        // Deleted, or its bytes replaced meanwhile: nothing to write.
        if (!*found || (**found)->contentHash != result.readHash ||
            (**found)->contentByteCount != result.readByteCount)
          return 0;
        StoredClipboardItem item = std::move(**found);
        item->content = *result.bytes;
        item->contentByteCount = result.bytes->size();
        item->plainText =
            QStringLiteral("Image · ") + ClipboardMonitor::fileSizeText(result.bytes->size());
        (*context)->update(item);
        if (auto saved = (*context)->save(); !saved) {
          (*context)->rollback();
          return std::unexpected(saved.error());
        }
        return item.objectID;
      },
      this,
      [this, id = result.itemID](const Expected<qint64>& written) {
        if (!written) {
          SystemLog::error(QStringLiteral("store"),
                           QStringLiteral("Failed to store an encoded picture: ") +
                               written.error().description);
        } else if (*written != 0) {
          if (hooks_.rowSavedOnStoreExecutor) hooks_.rowSavedOnStoreExecutor(*written);
          if (hooks_.encoded) hooks_.encoded(id);
        }
        finish(id);
      });
}

void DeferredImageEncoding::finish(const QUuid& itemID) {
  running_.reset();
  pending_.removeAll(itemID);
  storePending();
  startNext();
  if (isIdle()) Q_EMIT idle();
}

} // namespace olvu
