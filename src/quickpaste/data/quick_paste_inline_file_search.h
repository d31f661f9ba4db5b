#pragma once

#include "foundation/request_token.h"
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
  // Hands the roots a search covers to its argument, at once or later (they are resolved
  // off the GUI thread); a search started meanwhile waits for them.
  using ScopesReady = std::function<void(const QList<SearchableDirectoryScope>&)>;
  using Scopes = std::function<void(ScopesReady)>;

  QuickPasteInlineFileSearch(FileSearchBackends backends, Scopes scopes,
                             QuickPasteInlineResults& results, QObject* parent = nullptr);

  void search(const QString& query, FileSearchMode mode);
  void cancel();

  // Also while the search waits for its roots.
  bool isSearching() const { return waitingForScopes_ || service_.isSearching(); }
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
  void start(const QString& query, FileSearchMode mode,
             const QList<SearchableDirectoryScope>& scopes);

  FileMetadataSearchService service_;
  Scopes scopes_;
  QuickPasteInlineResults& results_;
  QHash<QString, bool> directories_;
  bool hadScopes_ = true;
  RequestToken request_;
  bool waitingForScopes_ = false;
};

} // namespace olvu
