/*
 * Resolves the search roots on a worker and keeps the answer until an input changes. A caller gets
 * the kept roots or joins a queue that one run answers. Each run carries a number, so a result
 * overtaken by a change is recognised and dropped.
 */
#include "features/filesearch/file_search_scope_resolver.h"

#include "features/filesearch/file_search_scopes.h"
#include "foundation/published.h"
#include "foundation/worker_pool.h"
#include "search/file_search_directories.h"

#include <utility>

namespace olvu {

namespace {

struct Resolution {
  FileSearchDirectoriesRepair repair;
  QList<SearchableDirectoryScope> scopes;
};

} // namespace

FileSearchScopeResolver::FileSearchScopeResolver(FileSearchScopes& scopes, WorkerPool& pool,
                                                 QObject* parent)
    : QObject(parent), scopes_(scopes), pool_(pool) {
  for (PublishedSignal* input : scopes_.scopeInputs())
    input->observe(this, [this] {
      if (!applyingRepair_) invalidate();
    });
}

void FileSearchScopeResolver::withScopes(Ready ready) {
  if (resolved_) {
    ready(*resolved_);
    return;
  }
  waiting_.append(std::move(ready));
  if (!resolving_) resolve();
}

void FileSearchScopeResolver::refresh() {
  invalidate();
  // invalidate has already started a run if callers were waiting; this covers the case where none
  // were.
  if (!resolving_) resolve();
}

void FileSearchScopeResolver::invalidate() {
  // A run still at work answers for the inputs it started from: its answer is dropped.
  run_.invalidate();
  resolved_.reset();
  resolving_ = false;
  // Without waiting callers nothing is started, and the next withScopes resolves on demand.
  if (!waiting_.isEmpty()) resolve();
}

void FileSearchScopeResolver::resolve() {
  resolving_ = true;
  const quint64 run = run_.next();
  // The inputs are read here, before the task is handed over, so the worker doesn't touch scopes_.
  pool_.submit(
      [list = scopes_.fileSearchDirectories(), mode = scopes_.fileSearchScopeMode(),
       access = scopes_.canAccessFullDiskForSearch()] {
        Resolution r{repairFileSearchDirectories(list), {}};
        r.scopes = resolvedFileSearchScopes(r.repair.list, mode, access);
        return r;
      },
      this,
      [this, run](Resolution r) {
        if (!run_.isCurrent(run)) return;
        // Writing the repaired list sets an observed input; the flag keeps that from discarding
        // this very run.
        applyingRepair_ = true;
        scopes_.applyFileSearchDirectoriesRepair(r.repair);
        applyingRepair_ = false;
        resolving_ = false;
        resolved_ = r.scopes;
        // A caller may change the inputs from its answer: each one gets this run's roots.
        const QList<Ready> waiting = std::exchange(waiting_, {});
        for (const Ready& ready : waiting)
          ready(r.scopes);
      },
      WorkPriority::Interactive);
}

} // namespace olvu
