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
#include <memory>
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
  bool contains(qint64 rowKey) const { return timestamps_.contains(rowKey); }
  // The sum of the row keys held: with the size, what tells this index from the store's
  // live rows after a write it was not told of.
  qint64 rowKeySum() const;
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

  // Calls `visit` with the id and order key of each item of `filter` that may match
  // `pattern`, in display order, until it returns false; with `after`, only items that come
  // after that key in display order (a walk resumed where it stopped). `certain`: the forms
  // decide the match as the search rules would (a plain query found in a folded field, or a
  // known pinyin form that matches), so the item needs no second test.
  using Visitor = std::function<bool(const QUuid& id, const OrderKey& key, bool certain)>;
  void forEachCandidate(const QuickPasteSearchPattern& pattern,
                        const QuickPasteCategoryFilter& filter, const Visitor& visit,
                        const std::optional<OrderKey>& after = std::nullopt) const;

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
    // The initials are those of an ASCII pinyin form, read from it rather than kept.
    kInitialsDerived = 1 << 10,
  };
  struct Entry {
    OrderKey key;
    QUuid id;
    // The folded primary text, document text and OCR text, then the pinyin form and its
    // initials, one after the other; each starts where the one before ends. A buffer of
    // exactly their size: a string's own size and spare room would cost more per item than
    // many texts hold.
    std::unique_ptr<char[]> forms;
    quint64 bytes = 0; // which bytes occur in the forms (bit = byte % 64)
    quint32 fileTextAt = 0, ocrTextAt = 0, pinyinAt = 0, initialsAt = 0, formsSize = 0;
    quint16 flags = 0;

    std::string_view all() const { return {forms.get(), formsSize}; }
    std::string_view primary() const { return part(0, fileTextAt); }
    std::string_view fileText() const { return part(fileTextAt, ocrTextAt); }
    std::string_view ocrText() const { return part(ocrTextAt, pinyinAt); }
    std::string_view pinyin() const {
      return flags & kPinyinIsPrimary ? primary() : part(pinyinAt, initialsAt);
    }
    // The kept initials (empty when derived).
    std::string_view keptInitials() const { return part(initialsAt, formsSize); }
    std::string_view part(quint32 from, quint32 to) const { return all().substr(from, to - from); }
    void setForms(std::string_view text);
  };
  struct Query;

  std::vector<Entry>::iterator find(qint64 rowKey);
  bool belongs(const Entry& entry, const QuickPasteCategoryFilter& filter) const;
  enum class Match { No, Maybe, Certain };
  static Match match(const Entry& entry, const Query& query);
  static void addPinyin(Entry& entry, const PinyinToken& token);
  static bool initialsStartWith(const Entry& entry, std::string_view prefix);
  OrderKey orderKeyOf(qint64 rowKey, qint64 timestamp) const;

  QString foldLocale_;
  std::vector<Entry> entries_; // ascending: display order runs from the back
  // An item's order key by row key: its capture time, and its pin time for the pinned ones
  // (every other item carries the same distant past), half the size of whole keys.
  QHash<qint64, qint64> timestamps_;
  QHash<qint64, qint64> pins_;
  QHash<qint64, QList<QUuid>> categories_; // custom categories by row key, where any
};

} // namespace olvu
