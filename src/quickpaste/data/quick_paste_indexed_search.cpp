#include "quickpaste/data/quick_paste_indexed_search.h"

#include "foundation/persistence/model_context.h"
#include "foundation/persistence/schema_mapping.h"
#include "foundation/text/folding.h"
#include "model/clipboard_item.h"
#include "model/clipboard_item_list_filters.h"
#include "platform/system_log.h"
#include "quickpaste/data/quick_paste_search_rules.h"

#include <QSet>

#include <algorithm>

namespace olvu {
namespace {

using persistence::key;
using Descriptor = persistence::FetchDescriptor<ClipboardItem>;

// Candidates are read back in batches of a few sizes only, so the store keeps one prepared
// statement per size instead of one per count.
constexpr qsizetype kSmallestBatch = 32;
constexpr qsizetype kLargestBatch = 1024;
// More changed rows than this in one save rebuild the index.
constexpr qsizetype kLargestChange = 4096;
// The rows a build reads at once.
constexpr int kBuildSlice = 2048;
// The longest text whose pinyin form a search makes on the spot when the index has none yet;
// a longer one's is made in the background, a piece at a time (`takePendingTexts`), and the
// text is found through it once made.
constexpr qsizetype kInlinePinyinUnits = 64 * 1024;

qsizetype batchSizeFor(qsizetype wanted) {
  qsizetype size = kSmallestBatch;
  while (size < wanted && size < kLargestBatch)
    size *= 2;
  return size;
}

QuickPasteSearchIndex::OrderKey orderKey(qint64 rowKey, const ClipboardItem& item) {
  return {item.pinnedAt.toMSecsSinceEpoch(), item.timestamp.toMSecsSinceEpoch(), rowKey};
}

bool needsTransliteration(const QString& text) {
  return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x80; });
}

void logReadFailure(const Error& error) {
  SystemLog::error(QStringLiteral("quickpaste"),
                   QStringLiteral("Failed to read the search index's items: ") + error.description);
}

} // namespace

struct QuickPasteIndexedSearch::Walk {
  QString query;
  QuickPasteCategoryFilter filter;
  QuickPasteSearchPattern pattern;
  QList<QUuid> matches; // in display order
  // The last candidate tested: every candidate up to it has been, in order.
  std::optional<QuickPasteSearchIndex::OrderKey> through;
  bool finished = false; // every candidate has been tested
};

QuickPasteIndexedSearch::~QuickPasteIndexedSearch() = default;

QuickPasteIndexedSearch::QuickPasteIndexedSearch(persistence::ModelContext& context,
                                                 const QString& pinyinPath,
                                                 std::shared_ptr<FileBackedPages> pages)
    : context_(context), pages_(std::move(pages)), index_(emptyIndex()) {
  if (!pinyinPath.isEmpty()) pinyinStore_ = QuickPastePinyinStore::open(pinyinPath);
}

QuickPasteSearchIndex QuickPasteIndexedSearch::emptyIndex() const {
  return QuickPasteSearchIndex(text::currentFoldLocale(), pages_);
}

bool QuickPasteIndexedSearch::rebuild() {
  index_ = emptyIndex();
  fingerprints_.clear();
  queue_.clear();
  longPending_.clear();
  walk_.reset();
  ready_ = false;
  // Ascending, so each item lands at the end of the index.
  Descriptor descriptor(ClipboardItemListFilters::live());
  descriptor.previewing(QStringLiteral("plainText"),
                        int(QuickPasteSearchRules::kSearchableTextUnits));
  for (auto sort : ClipboardItemListFilters::displayOrder()) {
    sort.ascending = true;
    descriptor.sortBy.push_back(sort);
  }
  ++historyReads_;
  QHash<QUuid, QuickPastePinyinStore::Form> stored;
  if (pinyinStore_) stored = pinyinStore_->load();
  QSet<QUuid> used;
  // A slice at a time, all in one view of the store. Read whole, the history's rows were
  // freed at once, and the allocator tidied up that many small blocks in the first sizeable
  // allocation after, which was the next search's: some 200 ms at 100k items.
  const bool reading = context_.beginRead().has_value();
  const auto read = [&]() -> bool {
    if (const auto count = context_.fetchCount(descriptor)) index_.reserve(qsizetype(*count));
    descriptor.limit = kBuildSlice;
    for (;; descriptor.offset += kBuildSlice) {
      if (cancelled_ && cancelled_()) return false; // built again when next needed
      auto rows = context_.fetch(descriptor);
      if (!rows) {
        logReadFailure(rows.error());
        return false;
      }
      for (auto& row : *rows)
        put(row.objectID, row.object, stored, &used);
      if (qsizetype(rows->size()) < kBuildSlice) return true;
    }
  };
  const bool complete = read();
  if (reading) context_.endRead();
  if (!complete) {
    index_ = emptyIndex();
    fingerprints_.clear();
    queue_.clear();
    longPending_.clear();
    return false;
  }
  // Forms of items gone, or whose text changed, since they were kept.
  if (pinyinStore_) {
    QList<QUuid> stale;
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
      if (!used.contains(it.key())) stale.append(it.key());
    }
    pinyinStore_->remove(stale);
  }
  ready_ = true;
  return true;
}

void QuickPasteIndexedSearch::put(qint64 rowKey, const ClipboardItem& item,
                                  const QHash<QUuid, QuickPastePinyinStore::Form>& stored,
                                  QSet<QUuid>* used) {
  const QuickPasteItemSnapshot snapshot = item.quickPasteSnapshot();
  const QString text = QuickPasteSearchRules::searchableText(snapshot.plainText);
  std::optional<PinyinToken> token;
  if (snapshot.contentType == ClipboardContentType::Image) {
    fingerprints_.remove(rowKey);
  } else if (!needsTransliteration(text)) {
    token = PinyinToken::of(text);
    fingerprints_.remove(rowKey);
  } else {
    const quint64 fingerprint = QuickPastePinyinStore::fingerprint(text);
    const auto known = fingerprints_.constFind(rowKey);
    if (known != fingerprints_.constEnd() && *known == fingerprint) {
      token = index_.pinyinOf(rowKey); // the text did not change; none while still pending
    } else if (const auto kept = stored.constFind(item.id);
               kept != stored.constEnd() && kept->fingerprint == fingerprint) {
      token = kept->token;
      if (used) used->insert(item.id);
    }
    const bool pendingAlready = known != fingerprints_.constEnd() && *known == fingerprint;
    fingerprints_.insert(rowKey, fingerprint);
    // The build reads the oldest first and a save brings the newest: in front either way.
    if (!token && !pendingAlready) queue_.prepend(PendingText{rowKey, item.id, fingerprint, text});
    if (!token && text.size() > kInlinePinyinUnits) longPending_.insert(rowKey);
  }
  if (token) longPending_.remove(rowKey);
  index_.put(orderKey(rowKey, item), snapshot, token);
  walk_.reset();
}

void QuickPasteIndexedSearch::remove(qint64 rowKey) {
  index_.remove(rowKey);
  longPending_.remove(rowKey);
  walk_.reset();
  fingerprints_.remove(rowKey);
}

void QuickPasteIndexedSearch::apply(const persistence::ChangeSet& changes) {
  if (!ready_) return;
  const QString entity =
      QString::fromLatin1(persistence::PersistenceTraits<ClipboardItem>::entity().name);
  QList<QUuid> deletedIds;
  for (const auto& object : changes.deleted) {
    if (object.entity != entity) continue;
    remove(object.objectID);
    deletedIds.append(object.id);
  }
  // Inserted and updated rows are read again: an update may have made a tombstone.
  QSet<qint64> changedKeys;
  QVariantList changedIds;
  for (const auto* list : {&changes.inserted, &changes.updated}) {
    for (const auto& object : *list) {
      if (object.entity != entity) continue;
      changedKeys.insert(object.objectID);
      changedIds.append(QVariant::fromValue(object.id));
    }
  }
  // A large import is read as a whole, which is cheaper than row by row.
  if (changedIds.size() > kLargestChange) {
    rebuild();
    return;
  }
  if (!changedKeys.isEmpty()) {
    Descriptor descriptor(key("id").in(changedIds));
    descriptor.previewing(QStringLiteral("plainText"),
                          int(QuickPasteSearchRules::kSearchableTextUnits));
    auto rows = context_.fetch(descriptor);
    if (!rows) {
      logReadFailure(rows.error());
      ready_ = false; // a missed change would hide or show the wrong items
      return;
    }
    for (auto& row : *rows) {
      if (!changedKeys.remove(row.objectID)) continue;
      if (row.object.syncDeletedAt) {
        remove(row.objectID);
        deletedIds.append(row.object.id);
      } else {
        put(row.objectID, row.object, {}, nullptr);
      }
    }
    for (const qint64 gone : changedKeys)
      remove(gone); // deleted again before this read
  }
  if (pinyinStore_) pinyinStore_->remove(deletedIds);
}

std::optional<bool> QuickPasteIndexedSearch::agreesWithStore() {
  if (!ready_) return false;
  const auto& entity = persistence::PersistenceTraits<ClipboardItem>::entity();
  const int deletedAt = persistence::attributeIndex(entity, QStringLiteral("syncDeletedAt"));
  // The live rows, as the partial index of the display order holds them: no row is read.
  const QString sql =
      QStringLiteral("SELECT count(*), coalesce(sum(Z_PK), 0) FROM %1 WHERE %2 IS NULL")
          .arg(persistence::tableName(entity),
               persistence::columnName(entity.attributes[size_t(deletedAt)]));
  const auto rows = context_.queryRows(sql);
  if (!rows || rows->empty() || rows->front().size() < 2) {
    if (!rows) logReadFailure(rows.error());
    return std::nullopt;
  }
  const QVariantList& row = rows->front();
  return row.at(0).toLongLong() == index_.size() && row.at(1).toLongLong() == index_.rowKeySum();
}

std::optional<QuickPasteSnapshotPage>
QuickPasteIndexedSearch::page(const QString& query, const QuickPasteCategoryFilter& filter,
                              qint64 offset, qint64 limit) {
  if (!ready_) return std::nullopt;
  if (index_.foldLocale() != text::currentFoldLocale() && !rebuild()) return std::nullopt;
  const auto pattern = QuickPasteSearchPattern::make(query);
  if (!pattern) return std::nullopt;

  const qint64 start = std::max<qint64>(offset, 0);
  const qint64 count = std::max<qint64>(limit, 0);
  if (!walk_ || walk_->query != query || !(walk_->filter == filter))
    walk_.reset(new Walk{query, filter, *pattern, {}, std::nullopt, false});
  Walk& walk = *walk_;
  // The page's matches and the one after it, which tells whether more follow.
  const qint64 needed = start + count + 1;
  QHash<QUuid, QuickPasteItemSnapshot> found; // the page's matches this call read
  QList<QPair<QUuid, QuickPastePinyinStore::Form>> madeForms;
  bool failed = false;
  if (walk.matches.size() < needed && !walk.finished) {
    std::vector<Candidate> batch;
    qsizetype toTest = 0; // the batch's candidates that need their row read back
    QuickPasteSearchIndex::OrderKey last;
    bool stopped = false;
    // The first batch holds what the page needs if every candidate matches; later ones grow.
    qsizetype wanted = batchSizeFor(needed - walk.matches.size());
    const auto testBatch = [&] {
      if (!walkBatch(walk, batch, start, start + count, found, madeForms)) return false;
      batch.clear();
      toTest = 0;
      walk.through = last;
      return true;
    };
    index_.forEachCandidate(
        walk.pattern, filter,
        [&](const QUuid& id, const QuickPasteSearchIndex::OrderKey& key, bool certain) {
          // A plain query the index did not find in a long text's fields could match it only
          // through the pinyin form still being made, which no search makes on the spot.
          if (!certain && !walk.pattern.wildcardRegex && longPending_.contains(key.rowKey))
            return true;
          batch.push_back({id, certain});
          last = key;
          // Certain candidates cost no read: a batch is cut by what it must read back, or
          // once it holds every match the page needs.
          if (!certain) ++toTest;
          const qsizetype sure = qsizetype(batch.size()) - toTest;
          if (toTest < wanted && walk.matches.size() + sure < needed) return true;
          wanted = std::min(wanted * 2, kLargestBatch);
          failed = !testBatch();
          stopped = failed || walk.matches.size() >= needed;
          return !stopped;
        },
        walk.through);
    if (!stopped) {
      failed = !batch.empty() && !testBatch();
      walk.finished = !failed;
    }
  }
  if (pinyinStore_) pinyinStore_->save(madeForms);
  if (failed) {
    walk_.reset();
    return std::nullopt;
  }

  auto page = pageOfMatches(walk, start, count, found);
  if (!page) walk_.reset();
  return page;
}

std::optional<QuickPasteSnapshotPage>
QuickPasteIndexedSearch::pageOfMatches(const Walk& walk, qint64 start, qint64 count,
                                       QHash<QUuid, QuickPasteItemSnapshot>& found) {
  const qint64 total = walk.matches.size();
  const qint64 from = std::min(start, total);
  const qint64 to = std::min(start + count, total);
  QuickPasteSnapshotPage page;
  page.matchedCount = to;
  page.hasMore = total > start + count;
  // Matches an earlier call of this walk found are read again: only the page's rows.
  QVariantList missing;
  for (qint64 at = from; at < to; ++at) {
    if (!found.contains(walk.matches[at])) missing.append(QVariant::fromValue(walk.matches[at]));
  }
  if (!missing.isEmpty()) {
    auto rows = readInDisplayOrder(missing);
    if (!rows) return std::nullopt;
    for (auto& row : *rows)
      found.insert(row.object.id, row.object.quickPasteSnapshot());
  }
  for (qint64 at = from; at < to; ++at) {
    const auto snapshot = found.constFind(walk.matches[at]);
    if (snapshot != found.constEnd()) page.items.append(*snapshot); // unless deleted since
  }
  return page;
}

std::optional<std::vector<persistence::Stored<ClipboardItem>>>
QuickPasteIndexedSearch::readInDisplayOrder(QVariantList& ids) {
  const qsizetype size = batchSizeFor(ids.size());
  while (ids.size() < size)
    ids.append(ids.back()); // the same id again changes nothing
  auto descriptor = Descriptor(ClipboardItemListFilters::live() && key("id").in(ids));
  descriptor.sortBy = ClipboardItemListFilters::displayOrder();
  // What a card carries of the text, which is all the search looks at.
  descriptor.previewing(QStringLiteral("plainText"), kQuickPasteTextPreviewLength);
  ids.clear();
  auto rows = context_.fetch(descriptor);
  if (!rows) {
    logReadFailure(rows.error());
    return std::nullopt;
  }
  return std::move(*rows);
}

bool QuickPasteIndexedSearch::walkBatch(
    Walk& walk, const std::vector<Candidate>& batch, qint64 pageFrom, qint64 pageTo,
    QHash<QUuid, QuickPasteItemSnapshot>& page,
    QList<QPair<QUuid, QuickPastePinyinStore::Form>>& madeForms) {
  QVariantList ids;
  for (const Candidate& candidate : batch) {
    if (!candidate.certain) ids.append(QVariant::fromValue(candidate.id));
  }
  // The rows of the uncertain candidates that pass the rules, by id.
  QHash<QUuid, QuickPasteItemSnapshot> passed;
  if (!ids.isEmpty()) {
    auto rows = readInDisplayOrder(ids);
    if (!rows) return false;
    if (formMaker_) makeMissingForms(*rows, walk.filter);
    qint64 rowKey = 0;
    // The pinyin form of a candidate the index has none for yet is made here, and kept.
    const auto pinyinOf = [&](const QuickPasteItemSnapshot& item) {
      if (auto token = index_.pinyinOf(rowKey)) return *token;
      const QString text = QuickPasteSearchRules::searchableText(item.plainText);
      if (text.size() > kInlinePinyinUnits && needsTransliteration(text)) return PinyinToken{};
      PinyinToken token = PinyinToken::of(text);
      keep(rowKey, item.id, QuickPastePinyinStore::fingerprint(text), token, madeForms);
      return token;
    };
    for (auto& row : *rows) {
      QuickPasteItemSnapshot snapshot = row.object.quickPasteSnapshot();
      rowKey = row.objectID;
      if (QuickPasteSearchRules::belongsTo(snapshot, walk.filter) &&
          QuickPasteSearchRules::matches(snapshot, walk.pattern, pinyinOf))
        passed.insert(snapshot.id, std::move(snapshot));
    }
  }
  // In the index's order, which is display order; a certain one's row is read only when the
  // page shows it.
  for (const Candidate& candidate : batch) {
    const auto snapshot = passed.constFind(candidate.id);
    if (!candidate.certain && snapshot == passed.constEnd()) continue;
    const qint64 at = walk.matches.size();
    walk.matches.append(candidate.id);
    if (at >= pageFrom && at < pageTo && snapshot != passed.constEnd())
      page.insert(candidate.id, *snapshot);
  }
  return true;
}

void QuickPasteIndexedSearch::makeMissingForms(
    const std::vector<persistence::Stored<ClipboardItem>>& rows,
    const QuickPasteCategoryFilter& filter) {
  QList<PendingText> missing;
  for (const auto& row : rows) {
    if (index_.pinyinOf(row.objectID)) continue;
    const QuickPasteItemSnapshot snapshot = row.object.quickPasteSnapshot();
    if (snapshot.contentType == ClipboardContentType::Image ||
        !QuickPasteSearchRules::belongsTo(snapshot, filter))
      continue;
    const QString text = QuickPasteSearchRules::searchableText(snapshot.plainText);
    if (!needsTransliteration(text) || text.size() > kInlinePinyinUnits) continue;
    // Only the text the index holds: a form of another would not be kept.
    const quint64 fingerprint = QuickPastePinyinStore::fingerprint(text);
    if (fingerprints_.value(row.objectID) != fingerprint) continue;
    missing.append(PendingText{row.objectID, snapshot.id, fingerprint, text});
  }
  if (!missing.isEmpty()) formMaker_(missing);
}

QList<QuickPasteIndexedSearch::PendingText>
QuickPasteIndexedSearch::takePendingTexts(qsizetype units) {
  QList<PendingText> taken;
  qsizetype total = 0;
  while (!queue_.isEmpty() && (taken.isEmpty() || total < units)) {
    PendingText next = queue_.takeFirst();
    if (fingerprints_.value(next.rowKey) != next.fingerprint || index_.pinyinOf(next.rowKey))
      continue; // replaced, gone or made meanwhile
    total += next.text.size();
    taken.append(std::move(next));
  }
  return taken;
}

void QuickPasteIndexedSearch::acceptPinyin(const QList<QPair<PendingText, PinyinToken>>& made) {
  QList<QPair<QUuid, QuickPastePinyinStore::Form>> toStore;
  for (const auto& [text, token] : made)
    keep(text.rowKey, text.id, text.fingerprint, token, toStore);
  if (pinyinStore_) pinyinStore_->save(toStore);
}

bool QuickPasteIndexedSearch::keep(qint64 rowKey, const QUuid& id, quint64 fingerprint,
                                   const PinyinToken& token,
                                   QList<QPair<QUuid, QuickPastePinyinStore::Form>>& toStore) {
  const auto known = fingerprints_.constFind(rowKey);
  if (known == fingerprints_.constEnd() || *known != fingerprint || index_.pinyinOf(rowKey))
    return false;
  index_.setPinyin(rowKey, token);
  longPending_.remove(rowKey);
  toStore.append({id, QuickPastePinyinStore::Form{fingerprint, token}});
  return true;
}

} // namespace olvu
