#pragma once
// The road of a copy as the app wires it (ingest, indexing queue, cleanup, stack list and
// usage order) over a store's main context, for the benchmarks that feed it copies.
#include "features/stack/stack_list.h"
#include "foundation/persistence/model_container.h"
#include "foundation/persistence/model_context.h"
#include "foundation/preferences.h"
#include "history/capture_ingest.h"
#include "history/clipboard_cleanup.h"
#include "history/clipboard_indexing_queue.h"
#include "history/storage_summary.h"
#include "model/link_detection.h"
#include "quickpaste/data/quick_paste_usage_order_list.h"

#include <QTemporaryDir>

#include <memory>

namespace olvu::bench {

struct CapturePipeline {
  // Wires the pieces over `container` (set with `context` before); unavailable recognition
  // and document text, a 90-day age cleanup and `maxStorageMB` (-1: none). With a `gate`,
  // ingest, indexing and cleanup hold their writes while an exclusive job keeps the store.
  void wire(int maxStorageMB, StoreWriteGate* gate = nullptr) {
    maxMB = maxStorageMB;
    stack = std::make_unique<StackList>(
        [this](const QUuid& id) { return ClipboardItemLookup::clipboardItem(*context, id); });
    usage = std::make_unique<QuickPasteUsageOrderList>(*preferences);
    usage->load();
    auto save = [this] { return context->save().has_value(); };
    // Named fields, as the app sets them: a hook added later cannot shift the others.
    ClipboardIndexingQueue::Hooks indexing;
    indexing.settings = [] { return IndexingSettings{}; };
    indexing.saveContext = save;
    indexing.container = container;
    indexing.writeGate = gate;
    queue = std::make_unique<ClipboardIndexingQueue>(
        *context, Clock::system(), std::make_shared<UnavailableItemOcrService>(),
        std::make_shared<UnavailableItemTextExtractor>(), indexing);
    ClipboardCleanup::Hooks cleaning;
    cleaning.autoCleanupDays = [] { return 90; };
    cleaning.maxStorageMB = [this] { return maxMB; };
    cleaning.saveContext = save;
    cleaning.writeGate = gate;
    cleaning.container = container.get();
    cleanup = std::make_unique<ClipboardCleanup>(*context, *preferences, Clock::system(), summary,
                                                 cleaning);
    CaptureIngest::Hooks hooks;
    hooks.saveContext = save;
    hooks.markUsage = [this](const QUuid& id) { usage->mark(id); };
    hooks.updateStack = [this](const QUuid&) { stack->reconcile(); };
    hooks.detectLink = [](const QString& text) { return quickPasteDetectedLinkURLString(text); };
    hooks.handleWriteFailure = [this](const Error&) { ++writeFailures; };
    hooks.container = container.get();
    hooks.writeGate = gate;
    ingest = std::make_unique<CaptureIngest>(*context, Clock::system(), *queue, *cleanup, hooks);
  }

  QTemporaryDir dir; // the store's folder; goes after everything that writes into it
  int maxMB = -1;
  int writeFailures = 0; // captures the store refused
  std::shared_ptr<persistence::ModelContainer> container;
  persistence::ModelContext* context = nullptr;
  std::unique_ptr<Preferences> preferences = Preferences::makePrivate();
  StorageSummaryModel summary;
  std::unique_ptr<StackList> stack;
  std::unique_ptr<QuickPasteUsageOrderList> usage;
  std::unique_ptr<ClipboardIndexingQueue> queue;
  std::unique_ptr<ClipboardCleanup> cleanup;
  std::unique_ptr<CaptureIngest> ingest;
};

} // namespace olvu::bench
