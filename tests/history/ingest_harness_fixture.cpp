/*
 * Wires ingest, indexing queue and cleanup together over one store context, with hooks that record
 * calls in harness fields or read their settings from them. Hooks look at the fields when they are
 * called, so a test can change a setting after construction. The three parts share one save
 * function and one write gate. Work may go on in the background, so the helpers and the destructor
 * wait for it to end.
 */
#include "history/ingest_harness_fixture.h"

#include "foundation/text/trimming.h"

#include "foundation/persistence/sqlite_database.h"
#include "model/clipboard_content_hashing.h"

#include <QThread>

namespace olvu::test {

IngestHarness::IngestHarness() {
  auto save = [this] {
    if (failNextSave) {
      // The flag is cleared first, so one request makes exactly one save fail. The rollback drops
      // the unsaved changes, which would otherwise go out with the next successful save.
      failNextSave = false;
      context->rollback();
      return false;
    }
    return context->save().has_value();
  };
  queue = std::make_unique<ClipboardIndexingQueue>(
      *context, clock, ocr, extractor,
      ClipboardIndexingQueue::Hooks{
          [this] { return indexing; }, save, [] {}, container, &gate, {}, std::chrono::seconds(0)});
  cleanup = std::make_unique<ClipboardCleanup>(
      *context, *preferences, clock, summary,
      ClipboardCleanup::Hooks{[this] { return autoCleanupDays; },
                              [this] { return maxStorageMB; },
                              save,
                              [this](const QList<QUuid>& ids, const QList<QUuid>& imageIds) {
                                ++itemFileRemovals;
                                removedItemFiles += ids;
                                removedImageFiles += imageIds;
                              },
                              [this](const QList<QUuid>& ids) { deletedThumbnails += ids; },
                              {},
                              [this](const QList<QUuid>& ids) { removedFromStack += ids; },
                              &gate,
                              container.get()});
  // A fixed zone keeps the results independent of the machine's own time zone.
  cleanup->setTimeZoneForTesting(QTimeZone::utc());
  CaptureIngest::Hooks hooks;
  hooks.detectLink = [](const QString& text) -> std::optional<QString> {
    const QString trimmed = olvu::text::trimmedWhitespaceAndNewlines(text);
    // The whole trimmed text has to be the link: a space inside it, as in a sentence that starts
    // with an address, makes it plain text.
    if (trimmed.startsWith(QLatin1String("https://")) && !trimmed.contains(QLatin1Char(' '))) {
      return trimmed;
    }
    return std::nullopt;
  };
  hooks.shouldIgnoreCapturedSnapshot = [this](const ClipboardSnapshot& s) {
    // Asking also takes the hash out of the set, so one entry suppresses one snapshot and the next
    // with the same hash gets through.
    return suppressedHashes.remove(s.contentHash);
  };
  hooks.blacklistedBundleIDs = [this] { return blacklist; };
  hooks.saveContext = save;
  hooks.handleWriteFailure = [this](const Error& e) { writeFailures.push_back(e); };
  hooks.noteClipboardCapture = [this] { ++petNotes; };
  hooks.generateThumbnail = [this](const std::optional<QByteArray>&, const std::optional<QUrl>&,
                                   const QUuid& id) { thumbnailsMade.push_back(id); };
  hooks.markUsage = [this](const QUuid& id) { markedUsage.push_back(id); };
  hooks.updateStack = [this](const QUuid& id) {
    if (stackVisible) stackPushes.push_back(id);
  };
  hooks.container = container.get();
  hooks.writeGate = &gate;
  // Built last because it takes references to the queue and the cleanup.
  ingest = std::make_unique<CaptureIngest>(*context, clock, *queue, *cleanup, hooks);
}

IngestHarness::~IngestHarness() {
  // Background work calls hooks that point back to this harness, so it should end before the
  // members are destroyed.
  waitUntil([this] {
    return !ingest->isWritingInBackground() && queue->isIdle() && !cleanup->isAgeCleanupRunning();
  });
}

std::optional<StoredClipboardItem>
IngestHarness::consumeAndWait(const ClipboardSnapshot& snapshot) {
  // Shared with the callback, which may still run after the wait below has given up; a reference
  // to a local would then dangle.
  auto stored = std::make_shared<std::optional<StoredClipboardItem>>();
  if (auto now = ingest->consume(snapshot, [stored](const auto& item) { *stored = item; })) {
    return now;
  }
  // Also stops when writing ends without an item, in which case the result is empty.
  waitUntil([&] { return stored->has_value() || !ingest->isWritingInBackground(); });
  return *stored;
}

void IngestHarness::runAgeCleanup(bool force) {
  cleanup->runAutoCleanupIfNeeded(force);
  waitUntil([this] { return !cleanup->isAgeCleanupRunning(); });
}

ClipboardSnapshot IngestHarness::text(const QString& text, const QString& hash) {
  ClipboardSnapshot snapshot;
  snapshot.content = text.toUtf8();
  snapshot.plainText = text;
  // Without a given hash, equal texts get equal hashes; pass one to make them differ or to make
  // different texts match.
  snapshot.contentHash = hash.isEmpty() ? ClipboardContentHashing::stableTextHash(text) : hash;
  snapshot.appBundleId = QStringLiteral("org.example.Editor");
  snapshot.appName = QStringLiteral("Editor");
  return snapshot;
}

} // namespace olvu::test
