#include "quickpaste/data/quick_paste_clipboard_search.h"

#include "model/clipboard_item_list_filters.h"
#include "model/raw_enum.h"
#include "quickpaste/data/quick_paste_match_page.h"
#include "quickpaste/data/quick_paste_page_fetcher.h"
#include "quickpaste/data/quick_paste_policies.h"
#include "quickpaste/data/quick_paste_search_pattern.h"

#include <algorithm>
#include <limits>

namespace olvu {
namespace {
using persistence::key;
using persistence::Predicate;

constexpr qint64 kMinimumScanBatch = 30;
constexpr qint64 kLargestScanBatch = 8192;

// The store's containment test lower-cases ASCII letters only, so a query holding a
// non-ASCII letter with case ("É") would miss texts that differ from it in case there; such
// a query is scanned, which folds case fully. Chinese and Japanese have no case.
bool storeFoldsCaseOf(const QString& query) {
  for (const char32_t scalar : query.toUcs4()) {
    if (scalar >= 128 && (QChar::toLower(scalar) != scalar || QChar::toUpper(scalar) != scalar))
      return false;
  }
  return true;
}

// Letters and blanks alone can be pinyin syllables typed apart ("ni hao"), which only the
// pinyin form of a text can match and the store cannot search.
bool mayBeSpacedPinyin(const QString& query) {
  for (const QChar c : query) {
    const char16_t u = c.unicode();
    if (!((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == ' ')) return false;
  }
  return true;
}

} // namespace

QuickPasteSnapshotPage QuickPasteClipboardSearch::fetchFilteredQuickPasteSnapshotPage(
    const QString& query, const QuickPasteCategoryFilter& filter, qint64 offset, qint64 limit) {
  if (auto page = fetchDatabasePrefilteredQuickPasteSnapshotPage(query, filter, offset, limit))
    return *page;
  return scanQuickPasteSnapshotPage(query, filter, offset, limit);
}

std::optional<QuickPasteSnapshotPage>
QuickPasteClipboardSearch::fetchDatabasePrefilteredQuickPasteSnapshotPage(
    const QString& query, const QuickPasteCategoryFilter& filter, qint64 offset, qint64 limit) {
  if (!(filter == QuickPasteCategoryFilter::system(QuickPasteCategory::All))) return std::nullopt;
  const auto pattern = QuickPasteSearchPattern::make(query);
  if (!pattern || pattern->isWildcard) return std::nullopt;
  if (!QuickPasteDatabasePrefilterPolicy::shouldPrefilterInDatabase(pattern->query))
    return std::nullopt;
  if (!storeFoldsCaseOf(pattern->query) || mayBeSpacedPinyin(pattern->query)) return std::nullopt;

  // Every candidate is read, not only as many as the page needs: the re-test below is
  // stricter than the store's, so a capped search would end pages early and hide matches.
  const std::optional<qint64> uncapped;
  const Candidates searches[] = {
      fetchPlainTextQuickPasteSearchCandidates(query, uncapped),
      fetchDetectedLinkQuickPasteSearchCandidates(query, uncapped),
      fetchFilePathQuickPasteSearchCandidates(query, uncapped),
      fetchSearchableFileTextQuickPasteSearchCandidates(query, uncapped),
      fetchOCRTextQuickPasteSearchCandidates(query, uncapped),
  };
  QHash<QUuid, QuickPasteItemSnapshot> candidates;
  for (const Candidates& found : searches) {
    if (!found) return std::nullopt;
  }
  for (const Candidates& found : searches)
    collectQuickPasteSearchCandidates(*found, candidates);

  QList<QuickPasteItemSnapshot> kept;
  for (const auto& snapshot : QuickPastePinnedItemOrdering::sorted(candidates.values())) {
    if (QuickPasteSearchRules::belongsTo(snapshot, filter) &&
        QuickPasteSearchRules::matches(snapshot, pattern, pinyin_))
      kept.append(snapshot);
  }
  const qint64 start = std::max<qint64>(offset, 0);
  const qint64 pageSize = std::max<qint64>(limit, 0);
  QuickPasteSnapshotPage page;
  page.items = kept.mid(std::min<qint64>(start, kept.size()), pageSize);
  page.matchedCount = start + page.items.size();
  page.hasMore = start + pageSize < kept.size();
  return page;
}

QuickPasteSnapshotPage QuickPasteClipboardSearch::scanQuickPasteSnapshotPage(
    const QString& query, const QuickPasteCategoryFilter& filter, qint64 offset, qint64 limit) {
  const auto pattern = QuickPasteSearchPattern::make(query);
  // The first batch is a page's worth, so a frequent term costs one small read; later ones
  // grow, since each read skips the rows before it and small reads over a long history
  // would skip the same rows thousands of times.
  qint64 batchSize = std::max(limit, kMinimumScanBatch);
  QuickPasteMatchPage page(offset, limit);
  for (qint64 batchOffset = 0;; batchOffset += batchSize,
              batchSize = std::max(batchSize, std::min(batchSize * 2, kLargestScanBatch))) {
    const auto batch = fetcher_.fetchQuickPasteSnapshotBatch(batchOffset, batchSize,
                                                             QuickPastePageFetcher::Text::Whole);
    for (const auto& snapshot : batch) {
      if (QuickPasteSearchRules::belongsTo(snapshot, filter) &&
          QuickPasteSearchRules::matches(snapshot, pattern, pinyin_) && !page.add(snapshot))
        return page.page();
    }
    if (batch.size() < batchSize) break;
  }
  return page.page();
}

QuickPasteClipboardSearch::Candidates
QuickPasteClipboardSearch::fetchCandidates(const persistence::Predicate& condition,
                                           std::optional<qint64> limit, const QString& label) {
  auto descriptor =
      QuickPastePageFetcher::displayOrdered(ClipboardItemListFilters::live() && condition);
  if (limit) descriptor.limit = int(std::clamp<qint64>(*limit, 0, std::numeric_limits<int>::max()));
  return fetcher_.fetchQuickPasteSnapshots(descriptor, label);
}

QuickPasteClipboardSearch::Candidates
QuickPasteClipboardSearch::fetchPlainTextQuickPasteSearchCandidates(const QString& query,
                                                                    std::optional<qint64> limit) {
  return fetchCandidates(key("contentTypeRaw") != toRaw(ClipboardContentType::Image) &&
                             key("plainText").containsIgnoringCase(query),
                         limit, QStringLiteral("plain text search candidates"));
}

QuickPasteClipboardSearch::Candidates
QuickPasteClipboardSearch::fetchDetectedLinkQuickPasteSearchCandidates(
    const QString& query, std::optional<qint64> limit) {
  return fetchCandidates(key("detectedLinkURLString").containsIgnoringCase(query), limit,
                         QStringLiteral("detected link search candidates"));
}

QuickPasteClipboardSearch::Candidates
QuickPasteClipboardSearch::fetchFilePathQuickPasteSearchCandidates(const QString& query,
                                                                   std::optional<qint64> limit) {
  return fetchCandidates(key("filePath").containsIgnoringCase(query), limit,
                         QStringLiteral("file path search candidates"));
}

QuickPasteClipboardSearch::Candidates
QuickPasteClipboardSearch::fetchSearchableFileTextQuickPasteSearchCandidates(
    const QString& query, std::optional<qint64> limit) {
  return fetchCandidates(key("searchableFileText").containsIgnoringCase(query), limit,
                         QStringLiteral("searchable file text candidates"));
}

QuickPasteClipboardSearch::Candidates
QuickPasteClipboardSearch::fetchOCRTextQuickPasteSearchCandidates(const QString& query,
                                                                  std::optional<qint64> limit) {
  return fetchCandidates(key("ocrText").containsIgnoringCase(query), limit,
                         QStringLiteral("ocr text search candidates"));
}

void QuickPasteClipboardSearch::collectQuickPasteSearchCandidates(
    const QList<QuickPasteItemSnapshot>& candidates, QHash<QUuid, QuickPasteItemSnapshot>& into) {
  for (const auto& candidate : candidates) {
    if (!into.contains(candidate.id)) into.insert(candidate.id, candidate);
  }
}

} // namespace olvu
