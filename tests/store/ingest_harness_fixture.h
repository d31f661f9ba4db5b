/*
 * Gives capture tests one object that holds the settings they can change, the fakes they can steer
 * and the lists they read afterwards to see which side effects took place.
 */
#pragma once

#include "store/capture_ingest.h"
#include "store/clipboard_cleanup.h"
#include "store/clipboard_store_fixture.h"
#include "store/extraction_queue.h"
#include "store/stack_list.h"
#include "store/storage_summary.h"
#include "store/usage_order.h"

#include <QTimeZone>

namespace olvu::test {

// Ingest, indexing, cleanup, stack and usage order wired together over a test store, with
// fake services and recorded side effects.
struct IngestHarness : ClipboardStoreFixture {
  IngestHarness();
  ~IngestHarness();

  ClipboardSnapshot text(const QString& text, const QString& hash = {});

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
  QList<QUuid> removedArtifacts;
  std::vector<QUuid> thumbnailsMade;
  int petNotes = 0;

  StackList stack;
  QuickPasteUsageOrderList usage;
  StorageSummaryModel summary;
  // Members are destroyed in reverse order of declaration, so ingest goes first, then cleanup and
  // queue, and after them the lists, settings and fakes above. Keep these three last, so that
  // nothing they may refer to is gone before them.
  std::unique_ptr<ClipboardIndexingQueue> queue;
  std::unique_ptr<ClipboardCleanup> cleanup;
  std::unique_ptr<CaptureIngest> ingest;
};

} // namespace olvu::test
