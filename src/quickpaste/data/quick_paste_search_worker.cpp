#include "quickpaste/data/quick_paste_search_worker.h"

#include "foundation/persistence/model_container.h"
#include "foundation/persistence/model_context.h"
#include "platform/system_log.h"
#include "quickpaste/data/quick_paste_clipboard_search.h"
#include "quickpaste/data/quick_paste_page_fetcher.h"
#include "quickpaste/data/quick_paste_pinyin_token_cache.h"

namespace olvu {

struct QuickPasteSearchWorker::Reader {
  std::unique_ptr<persistence::ModelContext> context;
  std::unique_ptr<QuickPastePageFetcher> fetcher;
  std::unique_ptr<QuickPasteClipboardSearch> search;
  // Lives as long as the worker: each text is transliterated once, not once per search.
  QuickPastePinyinTokenCache pinyin;
};

QuickPasteSearchWorker::QuickPasteSearchWorker(
    std::shared_ptr<persistence::ModelContainer> container)
    : container_(std::move(container)), latestRequest_(std::make_shared<std::atomic<quint64>>(0)),
      executor_(QStringLiteral("QuickPaste search")) {}

QuickPasteSearchWorker::~QuickPasteSearchWorker() {
  // The context belongs to the worker thread: it closes there, after the requests before it.
  executor_.runAndWait([this] { reader_.reset(); });
}

void QuickPasteSearchWorker::fetchFilteredQuickPasteSnapshotPage(
    const QString& query, const QuickPasteCategoryFilter& filter, qint64 offset, qint64 limit,
    QObject* receiver, QuickPastePaging::PageCallback done) {
  const quint64 request = ++requests_;
  latestRequest_->store(request);
  executor_.submit(
      [this, request, latest = latestRequest_, query, filter, offset,
       limit]() -> std::optional<QuickPasteSnapshotPage> {
        if (latest->load() != request) return std::nullopt; // overtaken before it started
        if (!reader_) {
          auto context = container_->makeContext();
          if (!context) {
            SystemLog::error(QStringLiteral("quickpaste"),
                             QStringLiteral("Failed to open the search context: ") +
                                 context.error().description);
            return QuickPasteSnapshotPage::empty();
          }
          reader_ = std::make_unique<Reader>();
          reader_->context = std::move(*context);
          reader_->fetcher = std::make_unique<QuickPastePageFetcher>(*reader_->context);
          reader_->search = std::make_unique<QuickPasteClipboardSearch>(
              *reader_->fetcher, [reader = reader_.get()](const QuickPasteItemSnapshot& item) {
                return reader->pinyin.tokenFor(item.id, item.plainText);
              });
        }
        return reader_->search->fetchFilteredQuickPasteSnapshotPage(query, filter, offset, limit);
      },
      receiver,
      [done = std::move(done)](std::optional<QuickPasteSnapshotPage> page) {
        if (page) done(*page);
      });
}

} // namespace olvu
