#pragma once

#include "model/quick_paste_search_mode.h"

#include <QString>

#include <functional>
#include <memory>

namespace olvu {

class Clock;
class Timer;

// Turns changes of the panel's query into searches: clipboard and file searches wait until
// the typing has paused for a second (only the last query of a burst runs), application
// searches run on every change. Owns the committed query and the pending and loading state
// the inline results draw from.
class QuickPasteSearchActivity {
public:
  static constexpr int kMaxVisibleRows = 5;
  // Runs the search of `mode` for `query`; `resetSelection` for a clipboard reload.
  using Perform =
      std::function<void(QuickPasteSearchMode mode, const QString& query, bool resetSelection)>;

  QuickPasteSearchActivity(Clock& clock, Perform perform);
  ~QuickPasteSearchActivity();

  // A query change. `mode` is the mode now; `fileResultCount` the results now shown.
  void schedule(const QString& liveQuery, QuickPasteSearchMode mode, int fileResultCount);
  // The file-name / full-text switch: searches at once, without the pause.
  void switchFileSearchKind(const QString& liveQuery);
  // Drops any waiting run (a card deletion, a reset); the query stays uncommitted.
  void cancelPending();
  // Runs the waiting search now, without the rest of the pause (a Return that wants its
  // answer); nothing when none waits.
  void runPendingNow();
  void reset();
  // The file search was handed to the search service.
  void fileSearchStarted() { fileSearchPending_ = false; }

  QString committedQuery() const { return committed_; }
  bool isDebouncePending(const QString& liveQuery) const;
  bool isFileSearchPending() const { return fileSearchPending_; }
  int loadingRowCount() const { return loadingRows_; }
  bool isFileSearchLoading(const QString& liveQuery, bool serviceSearching) const;

private:
  void run(QuickPasteSearchMode mode, bool resetSelection);

  Clock& clock_;
  Perform perform_;
  std::unique_ptr<Timer> debounce_;
  QuickPasteSearchMode mode_ = QuickPasteSearchMode::Clipboard;
  QString waitingQuery_;
  QString committed_;
  bool fileSearchPending_ = false;
  int loadingRows_ = 1;
};

} // namespace olvu
