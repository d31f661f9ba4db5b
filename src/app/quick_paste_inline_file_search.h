#pragma once

#include "search/file_metadata_search_service.h"

#include <QHash>
#include <QObject>

#include <functional>

namespace olvu {

class QuickPasteInlineResults;

// The QuickPaste panel's file search: the committed query and the picker's choice go to a
// `FileMetadataSearchService` of its own over the app's back ends, and every result list it
// publishes becomes the inline results' ids and URLs, the selection kept while still listed.
// A newer search or a cancel supersedes the running one, whose hits never show. GUI thread.
class QuickPasteInlineFileSearch final : public QObject {
  Q_OBJECT
public:
  // The roots a search covers, repaired and resolved afresh for each search.
  using Scopes = std::function<QList<SearchableDirectoryScope>()>;

  QuickPasteInlineFileSearch(FileSearchBackends backends, Scopes scopes,
                             QuickPasteInlineResults& results, QObject* parent = nullptr);

  void search(const QString& query, FileSearchMode mode);
  void cancel();

  bool isSearching() const { return service_.isSearching(); }
  int resultCount() const { return int(service_.results().size()); }
  std::optional<QString> statusMessage() const { return service_.statusMessage(); }
  std::optional<QString> currentSearchLocationText() const {
    return service_.currentSearchLocationText();
  }
  // False when the last search had no root to look in.
  bool hadScopes() const { return hadScopes_; }
  bool isDirectory(const QString& id) const { return directories_.value(id, false); }

Q_SIGNALS:
  // Results, the searching flag, the status or the location changed.
  void changed();

private:
  void publishResults();

  FileMetadataSearchService service_;
  Scopes scopes_;
  QuickPasteInlineResults& results_;
  QHash<QString, bool> directories_;
  bool hadScopes_ = true;
};

} // namespace olvu
