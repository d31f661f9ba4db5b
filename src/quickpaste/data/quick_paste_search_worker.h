#pragma once

#include "foundation/serial_executor.h"
#include "quickpaste/data/quick_paste_paging.h"

#include <QMetaObject>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

namespace olvu {

namespace persistence {
class ModelContainer;
}

// Answers the clipboard search's pages off the GUI thread, on a thread of its own with its
// own context of the store (a reader in the store's journal, so it never waits for the
// writer and the writer never waits for it). It keeps the history's searchable forms in an
// index (`QuickPasteIndexedSearch`), built on first need (`prepareIndex`, which the panel's
// showing calls, or the first search) and kept current from the container's saves (requests
// made during the build wait for it); when the index cannot
// answer (its read failed), the reference search reads the history row by row. Pinyin forms
// still to be made are made on the worker pool.
// Requests run one at a time in order; one that a later request has overtaken before it
// started is skipped, since its page would be dropped anyway.
// The index can keep its bulk in file-backed pages, let go from memory while no panel is up
// (`releaseIndexMemory`).
class QuickPasteSearchWorker {
public:
  // `pagesFolder`: called on the worker once, names the folder where the index's pages are
  // kept in an unlinked file (the user's cache folder); none, or an empty name, keeps them on
  // the heap.
  explicit QuickPasteSearchWorker(std::shared_ptr<persistence::ModelContainer> container,
                                  std::function<QString()> pagesFolder = nullptr);
  ~QuickPasteSearchWorker();
  QuickPasteSearchWorker(const QuickPasteSearchWorker&) = delete;
  QuickPasteSearchWorker& operator=(const QuickPasteSearchWorker&) = delete;

  // The page of a trimmed, non-empty query, delivered to `done` on `receiver`'s thread
  // (unless `receiver` is gone or a later request overtook this one before it ran).
  void fetchFilteredQuickPasteSnapshotPage(const QString& query,
                                           const QuickPasteCategoryFilter& filter, qint64 offset,
                                           qint64 limit, QObject* receiver,
                                           QuickPastePaging::PageCallback done);

  // Reads the whole history into the index again: for changes the container's saves do not
  // report (another connection wrote the store).
  void reloadIndex();
  // Builds the index unless it is built, and brings back its pages if they were let go:
  // ahead of a search the user is about to make.
  void prepareIndex();
  // Lets the index's file-backed pages and the pages its connection cached go from memory:
  // no search is expected for a while. The next search brings back what it reads.
  void releaseIndexMemory();

  // Blocks until every request made so far has been answered or skipped (tests, shutdown).
  void waitForIdle() { executor_.waitForIdle(); }
  // Blocks until the index is built and every pinyin form it waits for is made (tests,
  // benchmarks). The made forms go to the worker's thread, so the caller's event loop need
  // not run.
  void waitForIndex();
  // Whether the index is built now (tests, benchmarks); waits for the requests before it.
  bool isIndexBuilt();
  // How many times the index has read the whole history so far (tests, benchmarks); waits
  // for the requests before it.
  qint64 indexReadCount();

private:
  struct Reader; // the worker thread's context, index and searches; touched only there
  struct Inbox;  // the saves' change sets on their way to the worker

  Reader& reader();    // on the worker: made on first use
  void rebuildIndex(); // on the worker
  void bringIndexUpToDate();
  void checkIndexAgainstStore(); // after the store changed: rebuilds when they differ
  void makePendingPinyin();

  std::shared_ptr<persistence::ModelContainer> container_;
  std::function<QString()> pagesFolder_;
  std::unique_ptr<Reader> reader_;
  std::shared_ptr<Inbox> inbox_;
  QMetaObject::Connection saves_;
  std::shared_ptr<std::atomic<quint64>> latestRequest_;
  // Set as the worker goes: work under way gives up at its next step.
  std::shared_ptr<std::atomic<bool>> closing_;
  quint64 requests_ = 0;
  SerialExecutor executor_;
};

} // namespace olvu
