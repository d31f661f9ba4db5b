/*
 * Runs store reads one after another on a worker thread and hands each result to the receiver. The
 * fetch methods wrap their query in a function for read, while readItem submits its own task. Both
 * go through openedReader, which creates the context and fetcher on that thread at the first read.
 * Only tasks on the executor touch reader_, so it needs no lock.
 */
#include "quickpaste/data/quick_paste_browser_page_reader.h"

#include "foundation/persistence/model_container.h"
#include "foundation/persistence/model_context.h"
#include "platform/system_log.h"
#include "quickpaste/data/quick_paste_page_fetcher.h"
#include "store/clipboard_item_lookup.h"

namespace olvu {

struct QuickPasteBrowserPageReader::Reader {
  std::unique_ptr<persistence::ModelContext> context;
  // Declared after the context it is built on, so it is destroyed first.
  std::unique_ptr<QuickPastePageFetcher> fetcher;
};

QuickPasteBrowserPageReader::QuickPasteBrowserPageReader(
    std::shared_ptr<persistence::ModelContainer> container)
    : container_(std::move(container)), executor_(QStringLiteral("QuickPaste pages")) {}

QuickPasteBrowserPageReader::~QuickPasteBrowserPageReader() {
  // The context belongs to the worker thread: it closes there, after the reads before it.
  executor_.runAndWait([this] { reader_.reset(); });
}

void QuickPasteBrowserPageReader::fetchUnfilteredPage(qint64 offset, qint64 limit,
                                                      QObject* receiver, PageCallback done) {
  read(
      [offset, limit](QuickPastePageFetcher& fetcher) {
        return fetcher.fetchUnfilteredQuickPasteSnapshotPage(offset, limit);
      },
      receiver, std::move(done));
}

void QuickPasteBrowserPageReader::fetchListPage(const QuickPasteCategoryFilter& filter,
                                                qint64 offset, qint64 limit, QObject* receiver,
                                                PageCallback done) {
  // The filter is captured by value, because the caller's object may be gone when the worker gets
  // to the task.
  read(
      [filter, offset, limit](QuickPastePageFetcher& fetcher) {
        return fetcher.fetchDatabaseCategorizedQuickPasteSnapshotPage(filter, offset, limit);
      },
      receiver, std::move(done));
}

void QuickPasteBrowserPageReader::fetchBatch(qint64 offset, qint64 limit, QObject* receiver,
                                             PageCallback done) {
  read(
      [offset, limit](QuickPastePageFetcher& fetcher) {
        QuickPasteSnapshotPage page;
        page.items = fetcher.fetchQuickPasteSnapshotBatch(offset, limit);
        // A batch has no total, so the count covers only the rows up to its end: offset 30 with 12
        // items gives 42. A negative offset counts as 0.
        page.matchedCount = std::max<qint64>(offset, 0) + page.items.size();
        return page;
      },
      receiver, std::move(done));
}

void QuickPasteBrowserPageReader::releaseCachedPages() {
  executor_.post([this] {
    // Does not open a reader merely to empty its cache.
    if (reader_ && reader_->context) reader_->context->releaseCachedPages();
  });
}

// Must be called on the worker thread. After a failed open, reader_ stays set without a fetcher,
// so the error is logged once and later reads get null without another attempt.
QuickPasteBrowserPageReader::Reader* QuickPasteBrowserPageReader::openedReader() {
  if (!reader_) {
    reader_ = std::make_unique<Reader>();
    auto context = container_->makeContext();
    if (context) {
      reader_->context = std::move(*context);
      reader_->fetcher = std::make_unique<QuickPastePageFetcher>(*reader_->context);
    } else {
      SystemLog::error(QStringLiteral("quickpaste"),
                       QStringLiteral("Failed to open the page reader's context: ") +
                           context.error().description);
    }
  }
  return reader_->fetcher ? reader_.get() : nullptr;
}

void QuickPasteBrowserPageReader::read(
    std::function<QuickPasteSnapshotPage(QuickPastePageFetcher&)> page, QObject* receiver,
    PageCallback done) {
  // The task uses `this` on the worker thread; the destructor's runAndWait keeps the object alive
  // until tasks queued earlier have run.
  executor_.submit(
      [this, page = std::move(page)] {
        Reader* reader = openedReader();
        return reader ? page(*reader->fetcher) : QuickPasteSnapshotPage::empty();
      },
      receiver, [done = std::move(done)](const QuickPasteSnapshotPage& page) { done(page); });
}

// Looks the row up first and loads its payload only when asked to, all within one task.
void QuickPasteBrowserPageReader::readItem(const QUuid& id, QObject* receiver, ItemCallback done,
                                           ItemPayload payload) {
  executor_.submit(
      [this, id, payload]() -> std::optional<ClipboardItem> {
        Reader* reader = openedReader();
        if (!reader) return std::nullopt;
        std::optional<StoredClipboardItem> stored =
            ClipboardItemLookup::clipboardItem(*reader->context, id);
        if (!stored) return std::nullopt;
        if (payload == ItemPayload::LeftInStore) return std::move(stored->object);
        if (auto loaded = reader->context->loadPayload(*stored); !loaded) {
          SystemLog::error(QStringLiteral("quickpaste"),
                           QStringLiteral("Failed to read a card's stored content: ") +
                               loaded.error().description);
          // A failed load gives none, so the receiver does not mistake an item lacking its content
          // for a complete one.
          return std::nullopt;
        }
        return std::move(stored->object);
      },
      receiver, [done = std::move(done)](const std::optional<ClipboardItem>& item) { done(item); });
}

} // namespace olvu
