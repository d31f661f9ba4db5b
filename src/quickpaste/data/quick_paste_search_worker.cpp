#include "quickpaste/data/quick_paste_search_worker.h"

#include "foundation/persistence/model_container.h"
#include "foundation/persistence/model_context.h"
#include "foundation/quit_signal.h"
#include "foundation/worker_pool.h"
#include "model/clipboard_item.h"
#include "platform/system_log.h"
#include "quickpaste/data/quick_paste_clipboard_search.h"
#include "quickpaste/data/quick_paste_indexed_search.h"
#include "quickpaste/data/quick_paste_page_fetcher.h"
#include "quickpaste/data/quick_paste_pinyin_maker.h"
#include "quickpaste/data/quick_paste_pinyin_token_cache.h"
#include "quickpaste/data/quick_paste_search_rules.h"

#include <QFileInfo>

#include <mutex>
#include <vector>

namespace olvu {
namespace {

// Pinyin forms are made ahead of any search a batch at a time, of about this many UTF-16
// units of text (about a tenth of a second of transliteration), a few batches side by side.
constexpr qsizetype kPinyinBatchUnits = 16 * 1024;
// Saves that pile up unread beyond this (the panel closed for days) rebuild the index.
constexpr size_t kLargestInbox = 4096;

// The file of the clipboard store; empty for a store in memory.
QString storePathFor(const persistence::ModelContainer& container) {
  const auto* items = &persistence::PersistenceTraits<ClipboardItem>::entity();
  for (const auto& configuration : container.configurations()) {
    if (std::find(configuration.entities.begin(), configuration.entities.end(), items) ==
        configuration.entities.end())
      continue;
    if (configuration.path.isEmpty() || configuration.path.startsWith(QLatin1Char(':'))) return {};
    return configuration.path;
  }
  return {};
}

// Where the pinyin forms are kept: beside the store's file; empty for a store in memory.
QString pinyinPathFor(const persistence::ModelContainer& container) {
  const QString store = storePathFor(container);
  return store.isEmpty() ? QString() : QuickPastePinyinStore::pathBeside(store);
}

// Whether the store's write-ahead log holds nothing: what a checkpoint that empties it
// leaves. False for a store in memory, which has no log to look at.
bool isLogEmpty(const QString& storePath) {
  if (storePath.isEmpty()) return false;
  return QFileInfo(storePath + QStringLiteral("-wal")).size() == 0;
}

} // namespace

struct QuickPasteSearchWorker::Inbox {
  std::mutex mutex;
  std::vector<persistence::ChangeSet> changes;
  bool overflowed = false;
  std::atomic<quint64> reported{0}; // saves reported so far

  void push(const persistence::ChangeSet& change) {
    {
      std::lock_guard lock(mutex);
      if (changes.size() >= kLargestInbox) {
        changes.clear();
        overflowed = true;
      }
      if (!overflowed) changes.push_back(change);
    }
    ++reported;
  }
  // The changes so far, and whether some were lost.
  std::pair<std::vector<persistence::ChangeSet>, bool> take() {
    std::lock_guard lock(mutex);
    auto taken = std::pair(std::move(changes), overflowed);
    changes.clear();
    overflowed = false;
    return taken;
  }
};

struct QuickPasteSearchWorker::Reader {
  std::unique_ptr<persistence::ModelContext> context;
  std::unique_ptr<QuickPastePageFetcher> fetcher;
  std::unique_ptr<QuickPasteClipboardSearch> search;
  // Lives as long as the worker: each text is transliterated once, not once per search.
  QuickPastePinyinTokenCache pinyin;
  std::unique_ptr<QuickPasteIndexedSearch> indexed;
  std::unique_ptr<QuickPastePinyinMaker> pinyinMaker;
  // What the index has seen: the store's data version on this connection and the number of
  // saves reported, so a commit that no save reported (another connection) is noticed.
  QVariant dataVersion;
  quint64 reportedSaves = 0;
  QString storePath;          // empty for a store in memory
  bool pagesReleased = false; // the index's pages went from memory since the last showing
};

QuickPasteSearchWorker::QuickPasteSearchWorker(
    std::shared_ptr<persistence::ModelContainer> container, std::function<QString()> pagesFolder)
    : container_(std::move(container)), pagesFolder_(std::move(pagesFolder)),
      inbox_(std::make_shared<Inbox>()), latestRequest_(std::make_shared<std::atomic<quint64>>(0)),
      closing_(std::make_shared<std::atomic<bool>>(false)),
      executor_(QStringLiteral("QuickPaste search")) {
  // Runs on the saving thread, right after its commit: only queued here.
  saves_ = QObject::connect(
      container_.get(), &persistence::ModelContainer::didSave,
      [inbox = inbox_](const persistence::ChangeSet& changes) { inbox->push(changes); });
  // The index is built on first need (prepareIndex, or the first search), not here: at start
  // its read of the whole history would cost every launch CPU time that grows with the history,
  // for a search the user may not make.
}

QuickPasteSearchWorker::~QuickPasteSearchWorker() {
  QObject::disconnect(saves_);
  // A rebuild under way gives up at its next slice, and the pinyin forms being made at their
  // next piece: the next start builds the index again, and the forms not kept are made then.
  closing_->store(true);
  // The context belongs to the worker thread: it closes there, after the requests before it.
  executor_.runAndWait([this] { reader_.reset(); });
}

QuickPasteSearchWorker::Reader& QuickPasteSearchWorker::reader() {
  if (!reader_) {
    auto context = container_->makeContext();
    if (!context) {
      SystemLog::error(QStringLiteral("quickpaste"),
                       QStringLiteral("Failed to open the search context: ") +
                           context.error().description);
    }
    reader_ = std::make_unique<Reader>();
    reader_->storePath = storePathFor(*container_);
    if (!context) return *reader_;
    reader_->context = std::move(*context);
    reader_->fetcher = std::make_unique<QuickPastePageFetcher>(*reader_->context);
    reader_->search = std::make_unique<QuickPasteClipboardSearch>(
        *reader_->fetcher, [reader = reader_.get()](const QuickPasteItemSnapshot& item) {
          return reader->pinyin.tokenFor(item.id,
                                         QuickPasteSearchRules::searchableText(item.plainText));
        });
    const QString pagesFolder = pagesFolder_ ? pagesFolder_() : QString();
    reader_->indexed = std::make_unique<QuickPasteIndexedSearch>(
        *reader_->context, pinyinPathFor(*container_),
        pagesFolder.isEmpty() ? nullptr : FileBackedPages::make(pagesFolder));
    const auto cancelled = [closing = closing_] { return closing->load() || QuitSignal::raised(); };
    reader_->indexed->setCancellation(cancelled);
    reader_->pinyinMaker = std::make_unique<QuickPastePinyinMaker>(cancelled, executor_.context(),
                                                                   [this] { makePendingPinyin(); });
    reader_->indexed->setFormMaker(
        [this](const QList<QuickPasteIndexedSearch::PendingText>& texts) {
          reader_->pinyinMaker->makeNow(texts, [this](const QuickPastePinyinMaker::Made& made) {
            reader_->indexed->acceptPinyin(made);
          });
        });
  }
  return *reader_;
}

void QuickPasteSearchWorker::reloadIndex() {
  executor_.post([this] { rebuildIndex(); });
}

void QuickPasteSearchWorker::prepareIndex() {
  executor_.post([this] {
    if (!reader().indexed) return;
    if (!reader_->indexed->isReady()) {
      rebuildIndex();
    } else if (reader_->pagesReleased) {
      // Before the user types: the first search would pay for each page it touches.
      reader_->indexed->restoreResidentPages();
    }
    reader_->pagesReleased = false;
  });
}

void QuickPasteSearchWorker::releaseIndexMemory() {
  executor_.post([this] {
    if (reader_ && reader_->indexed) {
      reader_->indexed->releaseResidentPages();
      reader_->pagesReleased = true;
    }
    if (reader_ && reader_->context) reader_->context->releaseCachedPages();
  });
}

void QuickPasteSearchWorker::rebuildIndex() {
  Reader& r = reader();
  if (!r.indexed) return;
  (void)inbox_->take(); // the read below sees them
  r.reportedSaves = inbox_->reported.load();
  const auto version = r.context->queryRows(QStringLiteral("PRAGMA data_version"));
  r.dataVersion = version && !version->empty() ? version->front().value(0) : QVariant();
  r.indexed->rebuild();
  // The rebuild's read of the whole history fills the connection's page cache, which the
  // searches after it (a page of rows read back each) hardly use: its pages go back.
  r.context->releaseCachedPages();
  makePendingPinyin();
}

void QuickPasteSearchWorker::bringIndexUpToDate() {
  Reader& r = *reader_;
  auto [changes, lost] = inbox_->take();
  const quint64 reported = inbox_->reported.load();
  const auto version = r.context->queryRows(QStringLiteral("PRAGMA data_version"));
  const QVariant dataVersion =
      version && !version->empty() ? version->front().value(0) : QVariant();
  // The store changed and no save of this container says so: another connection wrote it.
  // Emptying the log (the container's checkpoints do after a large commit) changes the data
  // version too while no row changed: with the log still empty, that was all that happened.
  // Rebuilding for it held the next search up for the whole history's read.
  const bool storeChanged = dataVersion != r.dataVersion;
  const bool unreported = storeChanged && reported == r.reportedSaves && !isLogEmpty(r.storePath);
  r.dataVersion = dataVersion;
  r.reportedSaves = reported;
  if (lost || unreported || !r.indexed->isReady()) {
    r.indexed->rebuild();
    r.context->releaseCachedPages();
    return;
  }
  for (const auto& change : changes)
    r.indexed->apply(change);
  if (storeChanged) checkIndexAgainstStore();
}

void QuickPasteSearchWorker::checkIndexAgainstStore() {
  // A commit of another connection is not always told apart from our own commits and
  // checkpoints above: one made beside a save of ours, or one whose log a checkpoint emptied
  // before this look. Rows it added or removed show in the live rows' count and keys.
  Reader& r = *reader_;
  for (int attempt = 0; attempt < 3; ++attempt) {
    const std::optional<bool> agrees = r.indexed->agreesWithStore();
    if (!agrees || *agrees) return; // an unreadable store: the search says so itself
    // A save of ours that committed after the changes were taken explains it once applied.
    auto [changes, lost] = inbox_->take();
    r.reportedSaves = inbox_->reported.load();
    if (lost || changes.empty()) break;
    for (const auto& change : changes)
      r.indexed->apply(change);
  }
  r.indexed->rebuild();
}

void QuickPasteSearchWorker::makePendingPinyin() {
  if (!reader_ || !reader_->indexed) return; // closing
  QuickPastePinyinMaker& maker = *reader_->pinyinMaker;
  reader_->indexed->acceptPinyin(maker.take());
  // Leaves a thread of the pool to other work.
  const int sideBySide = std::max(1, workerPool().maxThreads() - 1);
  while (maker.backgroundBatches() < sideBySide && reader_->indexed->hasPendingTexts()) {
    auto texts = reader_->indexed->takePendingTexts(kPinyinBatchUnits);
    if (texts.isEmpty()) return;
    maker.startInBackground(std::move(texts));
  }
}

bool QuickPasteSearchWorker::isIndexBuilt() {
  bool built = false;
  executor_.runAndWait(
      [this, &built] { built = reader_ && reader_->indexed && reader_->indexed->isReady(); });
  return built;
}

qint64 QuickPasteSearchWorker::indexReadCount() {
  qint64 count = 0;
  executor_.runAndWait([this, &count] {
    count = reader_ && reader_->indexed ? reader_->indexed->historyReadCount() : 0;
  });
  return count;
}

void QuickPasteSearchWorker::waitForIndex() {
  prepareIndex();
  for (;;) {
    bool busy = false;
    executor_.runAndWait([this, &busy] {
      if (!reader_ || !reader_->indexed) return;
      makePendingPinyin();
      busy = reader_->pinyinMaker->isBusy() || reader_->indexed->hasPendingTexts();
    });
    if (!busy) return;
    workerPool().waitForIdle();
  }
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
        if (closing_->load()) return std::nullopt;
        Reader& r = reader();
        if (!r.context) return QuickPasteSnapshotPage::empty();
        bringIndexUpToDate();
        auto page = r.indexed->page(query, filter, offset, limit);
        if (!page && closing_->load()) return std::nullopt; // no answer is awaited any more
        if (!page)
          page = r.search->fetchFilteredQuickPasteSnapshotPage(query, filter, offset, limit);
        makePendingPinyin();
        return page;
      },
      receiver,
      [done = std::move(done)](std::optional<QuickPasteSnapshotPage> page) {
        if (page) done(*page);
      });
}

} // namespace olvu
