#pragma once

#include "model/quick_paste_search_mode.h"
#include "quickpaste/searchbar/inline_search_overlay_metrics.h"

#include <QString>

namespace olvu {

// What the search field's activity asks of the rest of the app: the card list, the file
// search, the application results and the mode switch. The app implements it over the
// model and the search services; none of these may block the GUI thread (they post their
// work and publish results back).
class QuickPasteSearchServices {
public:
  virtual ~QuickPasteSearchServices() = default;
  // Reloads the card list for `query` under the filter in force when the reload runs; the
  // data layer's request token lets the latest request win.
  virtual void reloadQuickPasteItems(const QString& query, bool resetSelection) = 0;
  // Starts a file search for a non-empty query over the configured folders, of file and
  // folder names or of file contents; it supersedes the one running, whose hits never show.
  virtual void searchFiles(const QString& query, InlineFileSearchPick pick) = 0;
  virtual void cancelFileSearch() = 0;
  virtual int fileResultCount() const = 0;
  // The file search service is still at work on the last query handed to it.
  virtual bool isFileSearching() const = 0;
  // Recomputes the inline application results (at most `limit`); returns how many.
  virtual int updateInlineApplicationResults(const QString& query, int limit) = 0;
  // Asks for a rescan of the installed applications: a query found nothing.
  virtual void refreshInstalledApplications(const QString& query) = 0;
  virtual void hideRecentApplicationsStrip() = 0;
  virtual bool isRecentApplicationsStripShown() const = 0;
  virtual void performSearchModeSwitch(const QuickPastePendingSearchModeSwitch& pending) = 0;
};

} // namespace olvu
