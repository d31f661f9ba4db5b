#include "quickpaste/data/quick_paste_indexed_search.h"

#include "foundation/persistence/model_context.h"
#include "foundation/text/folding.h"
#include "model/clipboard_item.h"
#include "model/clipboard_item_list_filters.h"
#include "platform/system_log.h"
#include "quickpaste/data/quick_paste_match_page.h"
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

QuickPasteIndexedSearch::QuickPasteIndexedSearch(persistence::ModelContext& context,
                                                 const QString& pinyinPath)
    : context_(context), index_(text::currentFoldLocale()) {
  if (!pinyinPath.isEmpty()) pinyinStore_ = QuickPastePinyinStore::open(pinyinPath);
}

bool QuickPasteIndexedSearch::rebuild() {
  index_ = QuickPasteSearchIndex(text::currentFoldLocale());
  fingerprints_.clear();
  queue_.clear();
  ready_ = false;
  // Ascending, so each item lands at the end of the index.
  Descriptor descriptor(ClipboardItemListFilters::live());
  for (auto sort : ClipboardItemListFilters::displayOrder()) {
    sort.ascending = true;
    descriptor.sortBy.push_back(sort);
  }
  auto rows = context_.fetch(descriptor);
  if (!rows) {
    logReadFailure(rows.error());
    return false;
  }
  QHash<QUuid, QuickPastePinyinStore::Form> stored;
  if (pinyinStore_) stored = pinyinStore_->load();
  QSet<QUuid> used;
  index_.reserve(qsizetype(rows->size()));
  for (auto& row : *rows)
    put(row.objectID, row.object, stored, &used);
  rows->clear();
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
  const QString& text = snapshot.plainText;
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
    if (!token && !pendingAlready) queue_.append(PendingText{rowKey, item.id, fingerprint, text});
  }
  index_.put(orderKey(rowKey, item), snapshot, token);
}

void QuickPasteIndexedSearch::remove(qint64 rowKey) {
  index_.remove(rowKey);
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
    auto rows = context_.fetch(Descriptor(key("id").in(changedIds)));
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

std::optional<QuickPasteSnapshotPage>
QuickPasteIndexedSearch::page(const QString& query, const QuickPasteCategoryFilter& filter,
                              qint64 offset, qint64 limit) {
  if (!ready_) return std::nullopt;
  if (index_.foldLocale() != text::currentFoldLocale() && !rebuild()) return std::nullopt;
  const auto pattern = QuickPasteSearchPattern::make(query);
  if (!pattern) return std::nullopt;

  const qint64 start = std::max<qint64>(offset, 0);
  QuickPasteMatchPage page(start, limit);
  QList<QPair<QUuid, QuickPastePinyinStore::Form>> madeForms;
  // The pinyin form of a candidate the index has none for yet is made here, and kept.
  QHash<QUuid, qint64> rowKeys;
  const auto pinyinOf = [&](const QuickPasteItemSnapshot& item) {
    const qint64 rowKey = rowKeys.value(item.id);
    if (auto token = index_.pinyinOf(rowKey)) return *token;
    PinyinToken token = PinyinToken::of(item.plainText);
    keep(rowKey, item.id, QuickPastePinyinStore::fingerprint(item.plainText), token, madeForms);
    return token;
  };
  bool failed = false;
  QVariantList batch;
  // Reads the batch's rows in display order and tests them; false once the page is complete
  // or a read failed.
  const auto testBatch = [&]() {
    const qsizetype size = batchSizeFor(batch.size());
    while (batch.size() < size)
      batch.append(batch.back()); // the same id again changes nothing
    auto descriptor = Descriptor(ClipboardItemListFilters::live() && key("id").in(batch));
    descriptor.sortBy = ClipboardItemListFilters::displayOrder();
    batch.clear();
    auto rows = context_.fetch(descriptor);
    if (!rows) {
      logReadFailure(rows.error());
      failed = true;
      return false;
    }
    for (auto& row : *rows) {
      const QuickPasteItemSnapshot snapshot = row.object.quickPasteSnapshot();
      rowKeys.insert(snapshot.id, row.objectID);
      if (QuickPasteSearchRules::belongsTo(snapshot, filter) &&
          QuickPasteSearchRules::matches(snapshot, pattern, pinyinOf) && !page.add(snapshot))
        return false;
    }
    return true;
  };
  // The first batch holds what the page needs if every candidate matches; later ones grow.
  qsizetype wanted = batchSizeFor(start + std::max<qint64>(limit, 0) + 1);
  index_.forEachCandidate(*pattern, filter, [&](const QUuid& id, qint64) {
    batch.append(QVariant::fromValue(id));
    if (batch.size() < wanted) return true;
    wanted = std::min(wanted * 2, kLargestBatch);
    return testBatch();
  });
  if (!batch.isEmpty() && !page.isComplete() && !failed) testBatch();
  if (pinyinStore_) pinyinStore_->save(madeForms);
  if (failed) return std::nullopt;

  return page.page();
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
  toStore.append({id, QuickPastePinyinStore::Form{fingerprint, token}});
  return true;
}

} // namespace olvu
