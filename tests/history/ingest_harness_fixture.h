#pragma once

#include "features/stack/stack_list.h"
#include "history/capture_ingest.h"
#include "history/clipboard_cleanup.h"
#include "history/clipboard_indexing_queue.h"
#include "history/clipboard_store_fixture.h"
#include "history/storage_summary.h"
#include "quickpaste/data/quick_paste_usage_order_list.h"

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
  std::unique_ptr<ClipboardIndexingQueue> queue;
  std::unique_ptr<ClipboardCleanup> cleanup;
  std::unique_ptr<CaptureIngest> ingest;
};

} // namespace olvu::test
