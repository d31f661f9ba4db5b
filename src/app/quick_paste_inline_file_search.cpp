/*
 * Runs the panel's file searches and turns each published result list into the inline results' IDs
 * and URLs. search() hands the query and the scopes of the moment to the service; the service's
 * signals then lead to publishResults() or, for progress and status, straight to changed().
 */
#include "app/quick_paste_inline_file_search.h"

#include "quickpaste/data/quick_paste_inline_results.h"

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
  const QList<SearchableDirectoryScope> scopes =
      scopes_ ? scopes_() : QList<SearchableDirectoryScope>{};
  // Set before the search starts, so a change published from inside it already sees the right
  // answer.
  hadScopes_ = !scopes.isEmpty();
  service_.search(query, mode, scopes);
  Q_EMIT changed();
}

void QuickPasteInlineFileSearch::cancel() {
  service_.cancel();
}

void QuickPasteInlineFileSearch::publishResults() {
  QStringList ids;
  QHash<QString, QUrl> urls;
  // The directory flags are ready before the IDs go out, so whoever reacts to the IDs can ask
  // isDirectory().
  directories_.clear();
  for (const FileSearchResultItem& hit : service_.results()) {
    ids << hit.id;
    urls.insert(hit.id, hit.url);
    directories_.insert(hit.id, hit.isDirectory);
  }
  results_.fileResultIDs.set(ids);
  results_.fileResultURLsByID.set(urls);
  const std::optional<QString> selected = results_.selectedFileResultID();
  // With "b" selected, a new list of a and b keeps it; a list of a and c clears it.
  if (selected && !ids.contains(*selected)) results_.selectedFileResultID.set(std::nullopt);
  Q_EMIT changed();
}

} // namespace olvu
