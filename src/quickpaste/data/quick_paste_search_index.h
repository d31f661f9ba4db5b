#pragma once

#include "foundation/file_backed_pages.h"
#include "foundation/text/pinyin_token.h"
#include "model/quick_paste_item_snapshot.h"
#include "quickpaste/data/quick_paste_category_filter.h"
#include "quickpaste/data/quick_paste_form_arena.h"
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
// of its text, and what decides its categories, all as UTF-8, the forms of all items in a
// few large chunks. A search walks this instead of
// reading and folding every stored row, and reads back only the items that may match; the
// search rules test those again, so the index must never miss a match but may offer one
// that is not (a wildcard, say, is tested by its literal runs only). The entries and forms, the
// bulk of it, can live in file-backed pages, which `releaseResidentPages` lets go from memory
// while the index is not used. One thread.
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

  // `foldLocale`: the locale whose case rules the folded forms follow. `pages`: where the
  // entries and forms are kept; the heap without.
  explicit QuickPasteSearchIndex(QString foldLocale,
                                 std::shared_ptr<FileBackedPages> pages = nullptr);
  QuickPasteSearchIndex(QuickPasteSearchIndex&&) = default;
  QuickPasteSearchIndex& operator=(QuickPasteSearchIndex&&) = default;

  const QString& foldLocale() const { return foldLocale_; }
  qsizetype size() const { return qsizetype(entries_.size()); }
  bool contains(qint64 rowKey) const { return indexOf(rowKey) < size(); }
  // The sum of the row keys held: with the size, what tells this index from the store's
  // live rows after a write it was not told of.
  qint64 rowKeySum() const;
  // The bytes the index holds (entries, forms and look-up tables), approximately.
  qint64 memoryBytes() const;
  // Lets the entries' and forms' pages go from the process's memory (with file-backed
  // pages): they stay in their file, and the next search or change brings back what it
  // touches. The index answers as before.
  void releaseResidentPages();
  // Brings them back in one go, ahead of a search (the first search after a release paid
  // for every page it touched, more than the search itself).
  void restoreResidentPages();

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
    kPinned = 1 << 11, // the pin time is kept in pins_
    // The forms hold more than the primary text: where each part starts is kept in front of
    // them (`Parts`).
    kParts = 1 << 12,
    // Found by row key through outOfLine_: pinned, or its row key does not fall between
    // those of the entries in line around it (a re-copied item, say).
    kOutOfLine = 1 << 13,
  };
  // Where the document text, OCR text, pinyin form and initials start in an item's forms.
  // Most items have a primary text only: their parts all start at the end, and nothing is
  // kept for them.
  struct Parts {
    quint32 fileTextAt = 0, ocrTextAt = 0, pinyinAt = 0, initialsAt = 0;
  };
  // 56 bytes: the order key but the pin time, which few items have, the id, the forms and
  // the set of bytes they hold.
  struct Entry {
    qint64 timestamp = 0; // milliseconds since the epoch
    qint64 rowKey = 0;
    QUuid id;
    // The folded primary text, document text and OCR text, then the pinyin form and its
    // initials, one after the other, in the arena; with kParts, `Parts` in the bytes before.
    const char* forms = nullptr;
    quint64 bytes = 0; // which bytes occur in the forms (bit = byte % 64)
    quint32 formsSize = 0;
    quint16 flags = 0;

    std::string_view all() const { return {forms, formsSize}; }
    Parts parts() const;
    // The arena block holding the forms (and their parts).
    const char* block() const { return flags & kParts ? forms - sizeof(Parts) : forms; }
    size_t blockSize() const { return formsSize + (flags & kParts ? sizeof(Parts) : 0); }
  };
  // An entry's forms, cut into their parts.
  struct Forms {
    std::string_view primary, fileText, ocrText, pinyin;
    std::string_view keptInitials; // empty when derived
    explicit Forms(const Entry& entry);
  };
  struct Query;

  // Where the entry of `rowKey` is; size() when none.
  qsizetype indexOf(qint64 rowKey) const;
  using Entries = std::vector<Entry, FileBackedAllocator<Entry>>;
  Entries::iterator find(qint64 rowKey);
  // Whether an entry of `rowKey` put at `at` keeps the entries in line ascending by row key;
  // may set the one in line before it out of line to make room.
  bool fitsInLine(size_t at, qint64 rowKey);
  // The nearest entry in line before `at`, or from `at` on, looked for over kLookAround
  // entries: its place, kNone when there is none, kUnknown when not found that near.
  qsizetype inLineBefore(size_t at) const;
  qsizetype inLineFrom(size_t at) const;
  static constexpr size_t kLookAround = 64;
  static constexpr qsizetype kNone = -1, kUnknown = -2;
  OrderKey keyOf(const Entry& entry) const;
  Entries::const_iterator lowerBound(const OrderKey& key) const;
  bool belongs(const Entry& entry, const QuickPasteCategoryFilter& filter) const;
  enum class Match { No, Maybe, Certain };
  static Match match(const Entry& entry, const Query& query);
  // Adds the pinyin form of `token` to an item's `forms` (cut at `parts`), and its flags.
  static void addPinyin(Entry& entry, std::string& forms, Parts& parts, const PinyinToken& token);
  // Keeps `text` as the entry's forms, cut at `parts`, in place of those it had.
  void setForms(Entry& entry, std::string_view text, const Parts& parts);
  void compactForms();
  static bool initialsStartWith(const Forms& forms, quint16 flags, std::string_view prefix);

  QString foldLocale_;
  std::shared_ptr<FileBackedPages> pages_;
  Entries entries_; // ascending: display order runs from the back
  QuickPasteFormArena forms_;
  // Most entries are found by row key from the entries themselves: the unpinned ones whose
  // row keys ascend in display order, as captures come (in line). The others' order keys
  // are found here: the capture time by row key, and the pin time of pinned items.
  QHash<qint64, qint64> outOfLine_;
  QHash<qint64, qint64> pins_;
  QHash<qint64, QList<QUuid>> categories_; // custom categories by row key, where any
};

} // namespace olvu
