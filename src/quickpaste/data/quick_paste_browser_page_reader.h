#pragma once

#include "foundation/serial_executor.h"
#include "model/clipboard_item.h"
#include "quickpaste/data/quick_paste_category_filter.h"
#include "quickpaste/data/quick_paste_snapshot_page.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace olvu {

namespace persistence {
class ModelContainer;
}
class QuickPastePageFetcher;

// Reads card pages off the GUI thread (the full-screen browser's unfiltered pages, the panel's
// list pages after the first) and the image items the cards need whole: one at a time, in the order
// asked, on a thread of its own with its own context of the store (a reader in the store's journal,
// so it never waits for the writer). A page deep in the history skips thousands of rows; read on
// the GUI thread it would hold up the scroll that asked for it.
class QuickPasteBrowserPageReader {
public:
  using PageCallback = std::function<void(const QuickPasteSnapshotPage&)>;
  using ItemCallback = std::function<void(const std::optional<ClipboardItem>&)>;

  explicit QuickPasteBrowserPageReader(std::shared_ptr<persistence::ModelContainer> container);
  ~QuickPasteBrowserPageReader();
  QuickPasteBrowserPageReader(const QuickPasteBrowserPageReader&) = delete;
  QuickPasteBrowserPageReader& operator=(const QuickPasteBrowserPageReader&) = delete;

  // The page at `offset`, delivered to `done` on `receiver`'s thread unless `receiver` is gone
  // by then. A store that cannot be read gives an empty page.
  void fetchUnfilteredPage(qint64 offset, qint64 limit, QObject* receiver, PageCallback done);
  // The list page of `filter`, delivered as above.
  void fetchListPage(const QuickPasteCategoryFilter& filter, qint64 offset, qint64 limit,
                     QObject* receiver, PageCallback done);
  // The live items from `offset` in display order, previews of their texts (the prefetch of
  // the panel's first page), delivered as above.
  void fetchBatch(qint64 offset, qint64 limit, QObject* receiver, PageCallback done);
  // Whether a read item comes with its payload (its content bytes, which a list fetch leaves
  // out, and a paste's whole content) or with its row alone (a text's preview shows its plain
  // text: the same text again as bytes would only double what a huge one holds).
  enum class ItemPayload { Loaded, LeftInStore };
  // The stored item of `id`, delivered as above; none when it is gone or the store cannot be
  // read.
  void readItem(const QUuid& id, QObject* receiver, ItemCallback done,
                ItemPayload payload = ItemPayload::Loaded);
  // The reader's connection lets its cached pages go, on its thread after the reads asked
  // before (a walk deep into the history leaves megabytes there); the next read loads what
  // it needs again.
  void releaseCachedPages();
  // Blocks until every page asked for so far has been read (tests, benchmarks).
  void waitForIdle() { executor_.waitForIdle(); }

private:
  struct Reader; // the worker thread's context and fetcher; touched only there

  void read(std::function<QuickPasteSnapshotPage(QuickPastePageFetcher&)> page, QObject* receiver,
            PageCallback done);
  // The worker thread's reader, opened on first use; none when the store cannot be opened.
  Reader* openedReader();

  std::shared_ptr<persistence::ModelContainer> container_;
  std::unique_ptr<Reader> reader_;
  SerialExecutor executor_;
};

} // namespace olvu
