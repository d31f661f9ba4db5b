#pragma once

#include "quickpaste/data/quick_paste_category_filter.h"
#include "quickpaste/data/quick_paste_search_rules.h"
#include "quickpaste/data/quick_paste_snapshot_page.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace olvu {

class QuickPastePageFetcher;
namespace persistence {
class Predicate;
}

// The clipboard search's pages, read synchronously through a page fetcher (and so on that
// fetcher's context). Offsets count matches, not stored rows. A query that holds something
// other than ASCII letters, under the filter that shows everything, starts from five text
// searches in the store whose union is re-tested in memory; every other search reads the
// history in display order and tests each card. Both apply the same category and match
// rules (QuickPasteSearchRules), so they agree wherever both can answer.
class QuickPasteClipboardSearch {
public:
  using Candidates = std::optional<QList<QuickPasteItemSnapshot>>;

  // `pinyin`: where the pinyin forms of the cards' texts come from (none: computed each time).
  explicit QuickPasteClipboardSearch(QuickPastePageFetcher& fetcher,
                                     QuickPasteSearchRules::PinyinLookup pinyin = nullptr)
      : fetcher_(fetcher), pinyin_(std::move(pinyin)) {}

  // The page of a trimmed, non-empty query.
  QuickPasteSnapshotPage fetchFilteredQuickPasteSnapshotPage(const QString& query,
                                                             const QuickPasteCategoryFilter& filter,
                                                             qint64 offset, qint64 limit);
  // The page from the store's text searches; none when they do not apply or one failed.
  std::optional<QuickPasteSnapshotPage> fetchDatabasePrefilteredQuickPasteSnapshotPage(
      const QString& query, const QuickPasteCategoryFilter& filter, qint64 offset, qint64 limit);
  // The page from reading the whole history in display order.
  QuickPasteSnapshotPage scanQuickPasteSnapshotPage(const QString& query,
                                                    const QuickPasteCategoryFilter& filter,
                                                    qint64 offset, qint64 limit);

  // One store search each, in display order; none when the fetch failed. The store's test
  // ignores the case of ASCII letters; `limit` none reads every candidate.
  Candidates fetchPlainTextQuickPasteSearchCandidates(const QString& query,
                                                      std::optional<qint64> limit);
  Candidates fetchDetectedLinkQuickPasteSearchCandidates(const QString& query,
                                                         std::optional<qint64> limit);
  Candidates fetchFilePathQuickPasteSearchCandidates(const QString& query,
                                                     std::optional<qint64> limit);
  Candidates fetchSearchableFileTextQuickPasteSearchCandidates(const QString& query,
                                                               std::optional<qint64> limit);
  Candidates fetchOCRTextQuickPasteSearchCandidates(const QString& query,
                                                    std::optional<qint64> limit);

  // Adds the candidates not yet collected; an id already there keeps its first snapshot.
  static void collectQuickPasteSearchCandidates(const QList<QuickPasteItemSnapshot>& candidates,
                                                QHash<QUuid, QuickPasteItemSnapshot>& into);

private:
  // Live items meeting `condition`, in display order, at most `limit` of them.
  Candidates fetchCandidates(const persistence::Predicate& condition, std::optional<qint64> limit,
                             const QString& label);

  QuickPastePageFetcher& fetcher_;
  QuickPasteSearchRules::PinyinLookup pinyin_;
};

} // namespace olvu
