/*
 * Feeds file queries to the search service and turns each result list it publishes into the ids
 * and URLs the inline results show. A search first takes a request number, then asks for its
 * roots, which may arrive at once or later, and `start` hands query and roots to the service. Hits
 * come back through the observer set in the constructor, so `publishResults` runs when the service
 * publishes, not when the caller asks.
 */
#include "quickpaste/data/quick_paste_inline_file_search.h"

#include "quickpaste/data/quick_paste_inline_results.h"

#include <QPointer>

#include <utility>

namespace olvu {

QuickPasteInlineFileSearch::QuickPasteInlineFileSearch(FileSearchBackends backends, Scopes scopes,
                                                       QuickPasteInlineResults& results,
                                                       QObject* parent)
    : QObject(parent), service_(std::move(backends)), scopes_(std::move(scopes)),
      results_(results) {
  service_.results.observe(this, [this] { publishResults(); });
  for (PublishedSignal* s : std::initializer_list<PublishedSignal*>{
           &service_.isSearching, &service_.statusMessage, &service_.currentSearchLocationText})
    s->observe(this, [this] { Q_EMIT changed(); });
}

void QuickPasteInlineFileSearch::search(const QString& query, FileSearchMode mode) {
  const quint64 request = request_.next();
  if (!scopes_) {
    start(query, mode, {});
    return;
  }
  // Set before the call because `scopes_` may answer at once: `start` then clears it inside the
  // call, and the test below returns without cancelling the search just begun.
  waitingForScopes_ = true;
  scopes_([self = QPointer(this), request, query, mode](const auto& scopes) {
    // A late answer is dropped when this object is gone or when a newer search or a cancel has
    // moved the request on.
    if (self && self->request_.isCurrent(request)) self->start(query, mode, scopes);
  });
  if (!waitingForScopes_) return;
  // The roots are on their way: the query before this one must not show its hits meanwhile.
  if (service_.isSearching()) service_.cancel();
  Q_EMIT changed();
}

void QuickPasteInlineFileSearch::start(const QString& query, FileSearchMode mode,
                                       const QList<SearchableDirectoryScope>& scopes) {
  waitingForScopes_ = false;
  hadScopes_ = !scopes.isEmpty();
  service_.search(query, mode, scopes);
  Q_EMIT changed();
}

void QuickPasteInlineFileSearch::cancel() {
  request_.invalidate();
  const bool waited = std::exchange(waitingForScopes_, false);
  service_.cancel();
  // Ending the wait changes what `isSearching` says without the service having published anything,
  // so it is announced here.
  if (waited) Q_EMIT changed();
}

void QuickPasteInlineFileSearch::publishResults() {
  QStringList ids;
  QHash<QString, QUrl> urls;
  directories_.clear();
  for (const FileSearchResultItem& hit : service_.results()) {
    ids << hit.id;
    urls.insert(hit.id, hit.url);
    directories_.insert(hit.id, hit.isDirectory);
  }
  results_.fileResultIDs.set(ids);
  results_.fileResultURLsByID.set(urls);
  const std::optional<QString> selected = results_.selectedFileResultID();
  if (selected && !ids.contains(*selected)) results_.selectedFileResultID.set(std::nullopt);
  Q_EMIT changed();
}

} // namespace olvu
