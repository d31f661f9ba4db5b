/*
 * Derives what the inline search overlay shows, how tall it is and which result is selected, from
 * one snapshot of facts. The functions keep no state, so equal facts give equal answers. Small
 * predicates classify the situation first; the body kind and the body height both build on them,
 * which keeps the drawn state and its reserved space in step. Application results pass through one
 * query check before they are counted or selected.
 */
#include "quickpaste/searchbar/inline_search_overlay_metrics.h"

#include <algorithm>

namespace olvu::InlineSearchOverlay {

namespace {

using Mode = QuickPasteSearchMode;

bool scopeEmpty(const InlineSearchOverlayFacts& f) {
  return f.mode == Mode::File && !f.trimmedQuery.isEmpty() && !f.debouncePending &&
         !f.hasFileSearchScopes;
}

// The committed query must equal the typed one: an empty list left from an earlier query says
// nothing about the present text.
bool fileNoResults(const InlineSearchOverlayFacts& f) {
  return f.mode == Mode::File && !f.trimmedQuery.isEmpty() && f.committedQuery == f.trimmedQuery &&
         !f.debouncePending && !f.fileSearchLoading && !scopeEmpty(f) && f.fileResultIds.isEmpty();
}

bool applicationNoResults(const InlineSearchOverlayFacts& f) {
  return f.mode == Mode::Application && !f.trimmedQuery.isEmpty() && !f.debouncePending &&
         !isApplicationSearchRefreshing(f) && applicationResults(f).isEmpty();
}

int predictedApplicationRows(const InlineSearchOverlayFacts& f) {
  if (f.mode != Mode::Application || f.trimmedQuery.isEmpty() ||
      f.applicationResultsQuery != f.committedQuery)
    return 0;
  return std::min<int>(kMaxVisibleRows, int(f.applicationResultIds.size()));
}

// Keeps the stored choice while it is still listed, else takes the first. With "b" stored, the
// list a, b, c gives "b"; once it shrinks to a, c the answer is "a".
std::optional<QString> selectedAmong(const QStringList& ids, const std::optional<QString>& stored) {
  if (stored && ids.contains(*stored)) return stored;
  if (ids.isEmpty()) return std::nullopt;
  return ids.first();
}

} // namespace

// Three rows take three row heights, two gaps and the padding at both ends. A single row has no
// gap but gets the extra height. Zero or fewer rows return 0 early, so no padding is left over.
double bodyHeight(int n) {
  if (n <= 0) return 0;
  return n * kRowMinHeight + (n - 1) * kResultSpacing +
         2 * (kListVerticalPadding + kSelectionOverflowPadding) +
         (n == 1 ? kSingleResultExtraHeight : 0.0);
}

double overlayHeight(double body) {
  return 2 * kVerticalPadding + kHeaderBottomSpacing + body + kHeaderHeight;
}

double reservedHeight() {
  return overlayHeight(bodyHeight(kMaxVisibleRows));
}

bool shows(const InlineSearchOverlayFacts& f, bool blocked, bool dismissed) {
  return !blocked && f.mode != QuickPasteSearchMode::Clipboard && !f.trimmedQuery.isEmpty() &&
         !f.debouncePending && !dismissed;
}

// Results that belong to another query than the committed one count as none, so stale hits are
// neither shown nor selectable.
QStringList applicationResults(const InlineSearchOverlayFacts& f) {
  if (f.mode != Mode::Application || f.committedQuery.isEmpty() ||
      f.applicationResultsQuery != f.committedQuery)
    return {};
  return f.applicationResultIds;
}

// A rescan counts as loading only while there is nothing to show; results already present stay up
// during it.
bool isApplicationSearchRefreshing(const InlineSearchOverlayFacts& f) {
  return f.mode == Mode::Application && !f.trimmedQuery.isEmpty() && !f.debouncePending &&
         f.applicationsRescanning && applicationResults(f).isEmpty();
}

int resultCount(const InlineSearchOverlayFacts& f) {
  switch (f.mode) {
  case Mode::Clipboard:
    return 0;
  case Mode::File:
    return int(f.fileResultIds.size());
  case Mode::Application:
    return int(applicationResults(f).size());
  }
  return 0;
}

int visibleResultCount(const InlineSearchOverlayFacts& f) {
  const int count = resultCount(f);
  switch (f.mode) {
  case Mode::Clipboard:
    return 0;
  case Mode::File:
    if (count > 0) return std::min(kMaxVisibleRows, count);
    // While loading, the count stands for placeholder rows: at least one, even if the facts say 0,
    // and no more than the visible maximum.
    return f.fileSearchLoading ? std::min(kMaxVisibleRows, std::max(1, f.fileLoadingRowCount)) : 0;
  case Mode::Application:
    return f.debouncePending ? 0 : std::min(kMaxVisibleRows, count);
  }
  return 0;
}

// The scope check comes first, so missing scopes are not reported as loading. Results is also the
// fallback when nothing is listed, as in clipboard mode, where the height comes out as 0.
InlineSearchBody body(const InlineSearchOverlayFacts& f) {
  if (scopeEmpty(f)) return InlineSearchBody::ScopeEmpty;
  if (isApplicationSearchRefreshing(f)) return InlineSearchBody::ApplicationLoading;
  if (fileNoResults(f) || applicationNoResults(f)) return InlineSearchBody::NoResults;
  if (f.mode == Mode::File && f.fileResultIds.isEmpty() && f.fileSearchLoading)
    return InlineSearchBody::FileLoading;
  return InlineSearchBody::Results;
}

double bodyHeight(const InlineSearchOverlayFacts& f) {
  if (scopeEmpty(f)) return kEmptyStateHeight;
  if (fileNoResults(f) || applicationNoResults(f)) return kLoadingStateHeight;
  // Taking the largest value keeps the body from shrinking below a preserved height during
  // loading. A missing preserved height counts as 0 and drops out.
  if (isApplicationSearchRefreshing(f))
    return std::max({kLoadingStateHeight, f.preservedApplicationLoadingBodyHeight.value_or(0),
                     bodyHeight(predictedApplicationRows(f))});
  if (f.mode == Mode::File && resultCount(f) == 0 && f.fileSearchLoading)
    return std::max(kLoadingStateHeight, f.preservedFileLoadingBodyHeight.value_or(0));
  return bodyHeight(visibleResultCount(f));
}

// Works on the full lists, so a stored selection beyond the visible rows is still kept.
std::optional<QString> defaultSelectedId(const InlineSearchOverlayFacts& f) {
  switch (f.mode) {
  case Mode::Clipboard:
    return std::nullopt;
  case Mode::File:
    return selectedAmong(f.fileResultIds, f.storedFileSelection);
  case Mode::Application:
    return selectedAmong(applicationResults(f), f.storedApplicationSelection);
  }
  return std::nullopt;
}

} // namespace olvu::InlineSearchOverlay
