/*
 * Stands in for the search services in tests, writing requests down and answering from plain
 * fields that a test sets beforehand. Nothing is searched and nothing changes by itself, except
 * that hiding the strip marks it as gone.
 */
#pragma once

#include "quickpaste/searchbar/quick_paste_search_services.h"

#include <QStringList>

namespace olvu {

// Records every request of the search as one line, in order ("reload 'abc' reset",
// "files abc", "files abc contents", "apps ab 5", "rescan ab", "hide strip", "switch 2").
class RecordingSearchServices final : public QuickPasteSearchServices {
public:
  QStringList calls;
  int fileResults = 0;
  int applicationResults = 0;
  bool stripShown = false;

  void reloadQuickPasteItems(const QString& query, bool reset) override {
    calls << QStringLiteral("reload '%1' %2").arg(query, reset ? "reset" : "keep");
  }
  bool fileSearching = false;
  // Cancels are only counted and add no line to calls, so tests can compare the requests without
  // them.
  int fileCancels = 0;

  void searchFiles(const QString& query, InlineFileSearchPick pick) override {
    calls << "files " + query + (pick == InlineFileSearchPick::Contents ? " contents" : "");
  }
  void cancelFileSearch() override { ++fileCancels; }
  int fileResultCount() const override { return fileResults; }
  bool isFileSearching() const override { return fileSearching; }
  // Returns the preset count whatever the query or limit; 0 lets a test play the case where no
  // application is found.
  int updateInlineApplicationResults(const QString& query, int limit) override {
    calls << QStringLiteral("apps %1 %2").arg(query).arg(limit);
    return applicationResults;
  }
  void refreshInstalledApplications(const QString& query) override { calls << "rescan " + query; }
  void hideRecentApplicationsStrip() override {
    calls << "hide strip";
    // Later questions about the strip then get the answer a real hide would lead to.
    stripShown = false;
  }
  bool isRecentApplicationsStripShown() const override { return stripShown; }
  void performSearchModeSwitch(const QuickPastePendingSearchModeSwitch& p) override {
    calls << QStringLiteral("switch %1").arg(int(p.mode));
  }
};

} // namespace olvu
