#pragma once

#include "foundation/write_statements_fixture.h"
#include "history/capture_ingest.h"
#include "history/clipboard_cleanup.h"
#include "history/clipboard_indexing_queue.h"
#include "history/clipboard_store_fixture.h"
#include "history/storage_summary.h"
#include "store/store_write_gate.h"

#include <QTimeZone>

namespace olvu::test {

// Ingest, indexing, cleanup, stack and usage order wired together over a test store, with
// fake services and recorded side effects.
struct IngestHarness : ClipboardStoreFixture {
  IngestHarness();
  ~IngestHarness();

  ClipboardSnapshot text(const QString& text, const QString& hash = {});
  // Consumes a capture and, when it went to the store executor, waits until it was stored.
  std::optional<StoredClipboardItem> consumeAndWait(const ClipboardSnapshot& snapshot);
  // Runs the age cleanup (forced or not) and waits for it to report back.
  void runAgeCleanup(bool force);

  std::shared_ptr<FakeOcr> ocr = std::make_shared<FakeOcr>();
  std::shared_ptr<FakeExtractor> extractor = std::make_shared<FakeExtractor>();
  IndexingSettings indexing;
  int autoCleanupDays = 90;
  int maxStorageMB = -1;
  QSet<QString> blacklist;
  QSet<QString> suppressedHashes;
  bool stackVisible = false;
  bool failNextSave = false;

  std::vector<Error> writeFailures;
  QList<QUuid> deletedThumbnails;
  std::vector<QUuid> thumbnailsMade;
  int petNotes = 0;

  // What ingest and cleanup told the usage order and the stack list through their hooks (the
  // app wires the real lists): the marked ids in order, the items the stack took while its
  // panel was shown, the deleted items it was told to drop.
  QList<QUuid> markedUsage;
  QList<QUuid> stackPushes;
  QList<QUuid> removedFromStack;
  // The items whose files were to go (the images among them also as images), and in how
  // many calls.
  QList<QUuid> removedItemFiles;
  QList<QUuid> removedImageFiles;
  int itemFileRemovals = 0;
  StorageSummaryModel summary;
  // Ingest, indexing and cleanup write through it.
  StoreWriteGate gate;
  std::unique_ptr<ClipboardIndexingQueue> queue;
  std::unique_ptr<ClipboardCleanup> cleanup;
  std::unique_ptr<CaptureIngest> ingest;
};

} // namespace olvu::test
