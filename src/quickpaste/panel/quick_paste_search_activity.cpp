/*
 * Decides when a typed query becomes a search. schedule() commits it at once or parks it in
 * waitingQuery_ behind one single-shot timer; the timer, runPendingNow() and
 * switchFileSearchKind() also commit, then go through run() to the callback. The loading queries
 * compare the live text with committed_.
 */
#include "quickpaste/panel/quick_paste_search_activity.h"

#include "foundation/clock.h"

#include <algorithm>

namespace olvu {

using namespace std::chrono_literals;

QuickPasteSearchActivity::QuickPasteSearchActivity(Clock& clock, Perform perform)
    : clock_(clock), perform_(std::move(perform)) {
  debounce_ = clock_.createTimer(Timer::Mode::SingleShot, [this] {
    // mode_ still belongs to waitingQuery_ here, since schedule() stops the timer before it
    // changes either.
    committed_ = waitingQuery_;
    run(mode_, mode_ == QuickPasteSearchMode::Clipboard);
  });
}

QuickPasteSearchActivity::~QuickPasteSearchActivity() = default;

void QuickPasteSearchActivity::schedule(const QString& liveQuery, QuickPasteSearchMode mode,
                                        int fileResultCount) {
  debounce_->stop();
  mode_ = mode;
  if (mode == QuickPasteSearchMode::File) {
    // Set before the pause begins, not when the search runs. For the row count below, 0 results
    // give 1 row, 3 give 3 and 40 give 5.
    fileSearchPending_ = !liveQuery.isEmpty();
    // The placeholder rows match the list they replace.
    if (fileSearchPending_) loadingRows_ = std::clamp(fileResultCount, 1, kMaxVisibleRows);
  } else {
    fileSearchPending_ = false;
  }
  if (mode == QuickPasteSearchMode::Application) {
    committed_ = liveQuery;
    run(mode, false);
    return;
  }
  waitingQuery_ = liveQuery;
  debounce_->start(1s);
}

void QuickPasteSearchActivity::switchFileSearchKind(const QString& liveQuery) {
  if (mode_ != QuickPasteSearchMode::File) return;
  debounce_->stop();
  committed_ = liveQuery;
  fileSearchPending_ = !liveQuery.isEmpty();
  // An empty query is committed but starts no search.
  if (fileSearchPending_) run(mode_, false);
}

void QuickPasteSearchActivity::cancelPending() {
  debounce_->stop();
}

void QuickPasteSearchActivity::runPendingNow() {
  if (!debounce_->isActive()) return;
  debounce_->stop();
  committed_ = waitingQuery_;
  run(mode_, mode_ == QuickPasteSearchMode::Clipboard);
}

void QuickPasteSearchActivity::reset() {
  debounce_->stop();
  fileSearchPending_ = false;
  loadingRows_ = 1;
  committed_.clear();
  waitingQuery_.clear();
}

bool QuickPasteSearchActivity::isDebouncePending(const QString& liveQuery) const {
  // Compares texts, not the timer: with "ab" committed, typing "abc" and going back to "ab" counts
  // as not pending, though the timer still runs.
  return mode_ != QuickPasteSearchMode::Application && liveQuery != committed_;
}

bool QuickPasteSearchActivity::isFileSearchLoading(const QString& liveQuery,
                                                   bool serviceSearching) const {
  return mode_ == QuickPasteSearchMode::File && !liveQuery.isEmpty() &&
         !isDebouncePending(liveQuery) && (fileSearchPending_ || serviceSearching);
}

void QuickPasteSearchActivity::run(QuickPasteSearchMode mode, bool resetSelection) {
  // A file search keeps the flag until fileSearchStarted(), so loading shows no gap before the
  // service reports that it is searching.
  if (mode != QuickPasteSearchMode::File) fileSearchPending_ = false;
  if (perform_) perform_(mode, committed_, resetSelection);
}

} // namespace olvu
