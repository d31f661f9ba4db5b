#pragma once

#include "model/quick_paste_search_mode.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace olvu {

// What the file mode searches: names of files and folders, or the contents of files.
enum class InlineFileSearchPick { Names, Contents };

// What the inline results' body shows, first match wins in this order.
enum class InlineSearchBody { ScopeEmpty, ApplicationLoading, NoResults, FileLoading, Results };

// The facts the inline results are drawn from, read from the panel and the search services.
struct InlineSearchOverlayFacts {
  QuickPasteSearchMode mode = QuickPasteSearchMode::Clipboard;
  QString trimmedQuery;
  QString committedQuery;
  // The search activity's view of the query (never pending in the application mode).
  bool debouncePending = false;
  // File mode.
  QStringList fileResultIds;
  bool fileSearchLoading = false;
  int fileLoadingRowCount = 1;
  bool hasFileSearchScopes = true;
  // What the file search said of its last run ("too many", "no match"), and where the
  // running one looks.
  std::optional<QString> fileSearchStatusMessage;
  std::optional<QString> fileSearchLocationText;
  std::optional<double> preservedFileLoadingBodyHeight;
  std::optional<QString> storedFileSelection;
  // Application mode: the results the model holds, and the query they belong to.
  QString applicationResultsQuery;
  QStringList applicationResultIds;
  bool applicationsRescanning = false;
  std::optional<double> preservedApplicationLoadingBodyHeight;
  std::optional<QString> storedApplicationSelection;
};

namespace InlineSearchOverlay {

inline constexpr double kRowMinHeight = 42;
inline constexpr double kResultSpacing = 6;
inline constexpr int kMaxVisibleRows = 5;
inline constexpr double kHeaderHeight = 20;
inline constexpr double kHeaderBottomSpacing = 8;
inline constexpr double kVerticalPadding = 10;
inline constexpr double kListVerticalPadding = 4;
inline constexpr double kSelectionOverflowPadding = 3;
inline constexpr double kSingleResultExtraHeight = 10;
inline constexpr double kLoadingStateHeight = 24;
inline constexpr double kEmptyStateHeight = 72;

// 66, 104, 152, 200, 248 for one to five rows; 0 for none.
double bodyHeight(int visibleRows);
// The room the panel keeps while the overlay shows, whatever its state: 296.
double reservedHeight();
// The overlay's own height around a body.
double overlayHeight(double bodyHeight);

// The model's application results, only when they answer the committed query.
QStringList applicationResults(const InlineSearchOverlayFacts& f);
bool isApplicationSearchRefreshing(const InlineSearchOverlayFacts& f);
int resultCount(const InlineSearchOverlayFacts& f);
int visibleResultCount(const InlineSearchOverlayFacts& f);
InlineSearchBody body(const InlineSearchOverlayFacts& f);
double bodyHeight(const InlineSearchOverlayFacts& f);
// Whether the overlay shows: a search other than the clipboard's, with a query that is no
// longer waiting for its debounce, not dismissed, and nothing covering the search (the lock,
// the recent-apps drawer: `blocked`).
bool shows(const InlineSearchOverlayFacts& f, bool blocked, bool dismissed);
// The highlighted row: the stored selection while it is among the results, else the first.
std::optional<QString> defaultSelectedId(const InlineSearchOverlayFacts& f);

} // namespace InlineSearchOverlay

} // namespace olvu
