#pragma once

#include "foundation/request_token.h"
#include "search/file_search_types.h"

#include <QList>
#include <QObject>

#include <functional>
#include <optional>

namespace olvu {

class FileSearchScopes;
class WorkerPool;

// The roots a file search covers, resolved on a worker rather than per query on the GUI
// thread: resolving a folder's bookmark stats it, and a folder on a slow or hung mount would
// stall typing. The roots are kept until what they are made of changes (folder list, scope
// mode, refresh tick) or `refresh` is asked (the folders may have moved or been unmounted
// meanwhile). A moved or lost folder the worker found is written back on the GUI thread;
// that write is the resolved list itself, so it does not resolve again. GUI thread.
class FileSearchScopeResolver final : public QObject {
  Q_OBJECT
public:
  using Ready = std::function<void(const QList<SearchableDirectoryScope>&)>;

  FileSearchScopeResolver(FileSearchScopes& scopes, WorkerPool& pool, QObject* parent = nullptr);

  // Calls `ready` with the roots: at once when they are known, else when the worker is done
  // (callers asking meanwhile are answered in their order, all from the same run).
  void withScopes(Ready ready);
  // Drops the kept roots and resolves them again in the background.
  void refresh();
  bool hasResolvedScopes() const { return resolved_.has_value(); }

private:
  void invalidate();
  void resolve();

  FileSearchScopes& scopes_;
  WorkerPool& pool_;
  RequestToken run_;
  std::optional<QList<SearchableDirectoryScope>> resolved_;
  QList<Ready> waiting_;
  bool resolving_ = false;
  bool applyingRepair_ = false;
};

} // namespace olvu
