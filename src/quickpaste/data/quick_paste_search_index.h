#pragma once

#include "model/quick_paste_item_snapshot.h"
#include "quickpaste/data/pinyin_token.h"
#include "quickpaste/data/quick_paste_category_filter.h"
#include "quickpaste/data/quick_paste_search_pattern.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

#include <compare>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace olvu {

// The searchable forms of the live history, in memory and in display order: per item its
// primary text, document text and OCR text folded as the search folds them, the pinyin form
// of its text, and what decides its categories, all as UTF-8. A search walks this instead of
// reading and folding every stored row, and reads back only the items that may match; the
// search rules test those again, so the index must never miss a match but may offer one
// that is not (a wildcard, say, is tested by its literal runs only). One thread.
class QuickPasteSearchIndex {
public:
  // An item's place in display order: the later pin first (unpinned items carry the distant
  // past), then the newer capture, then the higher row key, as the store's list fetches
  // order them.
  struct OrderKey {
    qint64 pinnedAt = 0; // milliseconds since the epoch
    qint64 timestamp = 0;
    qint64 rowKey = 0;
    auto operator<=>(const OrderKey&) const = default;
  };

  // `foldLocale`: the locale whose case rules the folded forms follow.
  explicit QuickPasteSearchIndex(QString foldLocale);

  const QString& foldLocale() const { return foldLocale_; }
  qsizetype size() const { return qsizetype(entries_.size()); }
  bool contains(qint64 rowKey) const { return keys_.contains(rowKey); }
  // The bytes the index holds (entries, forms and look-up tables), approximately.
  qint64 memoryBytes() const;

  // Adds an item or replaces the one with the same row key. `pinyin`: the pinyin form of
  // its text, or none while it is not known; until `setPinyin` the item is then offered to
  // every search that could match it through that form.
  void put(const OrderKey& key, const QuickPasteItemSnapshot& item,
           const std::optional<PinyinToken>& pinyin);
  void remove(qint64 rowKey);
  void clear();
  // Room for `count` items (a build knows how many come).
  void reserve(qsizetype count);
  void setPinyin(qint64 rowKey, const PinyinToken& token);
  // The pinyin form the index holds for an item; none when unknown or not indexed.
  std::optional<PinyinToken> pinyinOf(qint64 rowKey) const;

  // Calls `visit` with the id and row key of each item of `filter` that may match
  // `pattern`, in display order, until it returns false.
  using Visitor = std::function<bool(const QUuid& id, qint64 rowKey)>;
  void forEachCandidate(const QuickPasteSearchPattern& pattern,
                        const QuickPasteCategoryFilter& filter, const Visitor& visit) const;

private:
  enum Flag : quint16 {
    kImage = 1 << 0,
    kFile = 1 << 1,
    kTextList = 1 << 2, // belongs to the text list
    kLinkList = 1 << 3, // belongs to the link list
    kFavorite = 1 << 4,
    kCategorised = 1 << 5, // has custom categories (kept in categories_)
    kPinyinKnown = 1 << 6,
    kPinyinSpaced = 1 << 7,    // the pinyin form holds a blank
    kLiteralRuns = 1 << 8,     // a wildcard's literal runs can be looked for in the folded forms
    kPinyinIsPrimary = 1 << 9, // the pinyin form is the folded primary text, kept once
  };
  struct Entry {
    OrderKey key;
    QUuid id;
    // The folded primary text, document text and OCR text, then the pinyin form and its
    // initials, one after the other; each starts where the one before ends.
    std::string forms;
    quint64 bytes = 0; // which bytes occur in `forms` (bit = byte % 64)
    quint32 fileTextAt = 0, ocrTextAt = 0, pinyinAt = 0, initialsAt = 0;
    quint16 flags = 0;

    std::string_view primary() const { return part(0, fileTextAt); }
    std::string_view fileText() const { return part(fileTextAt, ocrTextAt); }
    std::string_view ocrText() const { return part(ocrTextAt, pinyinAt); }
    std::string_view pinyin() const {
      return flags & kPinyinIsPrimary ? primary() : part(pinyinAt, initialsAt);
    }
    std::string_view initials() const { return part(initialsAt, quint32(forms.size())); }
    std::string_view part(quint32 from, quint32 to) const {
      return std::string_view(forms).substr(from, to - from);
    }
  };
  struct Query;

  std::vector<Entry>::iterator find(qint64 rowKey);
  bool belongs(const Entry& entry, const QuickPasteCategoryFilter& filter) const;
  static bool mayMatch(const Entry& entry, const Query& query);
  static void addPinyin(Entry& entry, const PinyinToken& token);

  QString foldLocale_;
  std::vector<Entry> entries_;             // ascending: display order runs from the back
  QHash<qint64, OrderKey> keys_;           // by row key
  QHash<qint64, QList<QUuid>> categories_; // custom categories by row key, where any
};

} // namespace olvu
