#include "quickpaste/data/quick_paste_search_index.h"

#include "foundation/json_date.h"
#include "foundation/text/pinyin_token.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

namespace olvu::test {
namespace {

using Key = QuickPasteSearchIndex::OrderKey;

qint64 unpinned() {
  return JsonDate::distantPast().toMSecsSinceEpoch();
}

// One live item of the churned history: its current text carries "tok<n>x<version>y", so a
// query for that finds it and no earlier version of it.
struct Item {
  Key key;
  QuickPasteItemSnapshot snapshot;
  bool chinese = false;
  bool pinyinKnown = false;
};

QString token(qint64 rowKey, int version) {
  return QStringLiteral("tok%1x%2y").arg(rowKey).arg(version);
}

// Items of every shape the index keeps differently: a plain text, texts with document and
// OCR text beside them, Chinese (its pinyin form made later), an image with OCR text, a
// file, and now and then a text larger than the arena's chunks take.
QuickPasteItemSnapshot itemFor(qint64 rowKey, int version, std::mt19937& random) {
  QuickPasteItemSnapshot item;
  item.id = QUuid::createUuid();
  const QString tok = token(rowKey, version);
  const QString filler = QString(int(200 + random() % 1500), QLatin1Char('a' + random() % 26));
  switch (rowKey % 6) {
  case 0:
    item.plainText = QStringLiteral("Plain %1 %2").arg(tok, filler);
    break;
  case 1:
    item.plainText = QStringLiteral("Note %1").arg(tok);
    item.searchableFileText = QStringLiteral("document words ") + filler;
    item.ocrText = QStringLiteral("scanned words");
    break;
  case 2:
    item.plainText = QStringLiteral("预算报告%1会议纪要").arg(tok).repeated(1 + int(random() % 20));
    break;
  case 3:
    item.contentType = ClipboardContentType::Image;
    item.ocrText = QStringLiteral("recognised %1 words").arg(tok);
    break;
  case 4:
    item.plainText = QStringLiteral("Large %1 ").arg(tok) +
                     (random() % 10 == 0 ? QString(40000, QLatin1Char('q')) : filler);
    break;
  default:
    item.contentType = ClipboardContentType::File;
    item.resolvedFilePath = QStringLiteral("/home/u/%1.txt").arg(tok);
    item.plainText = *item.resolvedFilePath;
    break;
  }
  return item;
}

void put(QuickPasteSearchIndex& index, const Item& item) {
  const bool image = item.snapshot.contentType == ClipboardContentType::Image;
  std::optional<PinyinToken> pinyin;
  if (!image && (!item.chinese || item.pinyinKnown))
    pinyin = PinyinToken::of(item.snapshot.plainText);
  index.put(item.key, item.snapshot, pinyin);
}

struct Candidate {
  QUuid id;
  Key key;
  bool certain = false;
  bool operator==(const Candidate&) const = default;
};

std::vector<Candidate> candidates(const QuickPasteSearchIndex& index, const QString& query,
                                  const std::optional<Key>& after = std::nullopt) {
  std::vector<Candidate> found;
  index.forEachCandidate(
      *QuickPasteSearchPattern::make(query), QuickPasteCategoryFilter::defaultValue(),
      [&found](const QUuid& id, const Key& key, bool certain) {
        found.push_back({id, key, certain});
        return true;
      },
      after);
  return found;
}

// Thousands of changes as the saves bring them (new captures, edits, re-copies that move an
// item to the top, pins, deletions, a row key used again, pinyin forms arriving late) on an
// index whose forms are compacted many times over: it answers as an index built afresh from
// the same items, finds each item by its current text only, and holds little more memory.
// With `pages`, its memory is let go now and then between the changes, as between showings
// of the panel.
void churnAndCompare(const std::shared_ptr<FileBackedPages>& pages) {
  std::mt19937 random(20261216);
  QuickPasteSearchIndex index(QStringLiteral("en"), pages);
  std::map<qint64, Item> items;
  std::map<qint64, int> versions; // the last version of each row key ever used
  qint64 clock = 1'000'000;
  qint64 lastRowKey = 0;
  const auto add = [&](qint64 rowKey) {
    Item item{{unpinned(), ++clock, rowKey}, itemFor(rowKey, ++versions[rowKey], random)};
    item.chinese = rowKey % 6 == 2;
    items[rowKey] = item;
    put(index, item);
  };
  for (int i = 0; i < 300; ++i)
    add(++lastRowKey);

  for (int step = 0; step < 3000; ++step) {
    if (pages && step % 250 == 0) index.releaseResidentPages();
    auto at = items.begin();
    std::advance(at, qsizetype(random() % items.size()));
    Item& item = at->second;
    const int op = int(random() % 100);
    if (op < 30) { // edited: a new text, the same place
      const Key key = item.key;
      const bool pinyin = item.pinyinKnown;
      item = Item{key, itemFor(key.rowKey, ++versions[key.rowKey], random), key.rowKey % 6 == 2};
      item.pinyinKnown = pinyin && !item.chinese;
      put(index, item);
    } else if (op < 45) { // copied again: newest
      item.key.timestamp = ++clock;
      put(index, item);
    } else if (op < 55) { // pinned, or unpinned
      item.key.pinnedAt = item.key.pinnedAt == unpinned() ? ++clock : unpinned();
      put(index, item);
    } else if (op < 70) {
      index.remove(at->first);
      items.erase(at);
    } else if (op < 75 && !items.contains(lastRowKey)) { // the last row key used again
      add(lastRowKey);
    } else if (op < 90) {
      add(++lastRowKey);
    } else if (item.chinese && !item.pinyinKnown) {
      index.setPinyin(item.key.rowKey, PinyinToken::of(item.snapshot.plainText));
      item.pinyinKnown = true;
    }
  }

  if (pages) index.releaseResidentPages();
  // The entries and forms live in the file when there is one.
  if (pages && pages->isFileBacked()) {
    EXPECT_GE(pages->mappedBytes(), index.memoryBytes() / 2);
  }
  QuickPasteSearchIndex fresh(QStringLiteral("en"));
  qint64 rowKeySum = 0;
  for (const auto& [rowKey, item] : items) {
    put(fresh, item);
    rowKeySum += rowKey;
  }
  ASSERT_EQ(index.size(), qsizetype(items.size()));
  EXPECT_EQ(index.rowKeySum(), rowKeySum);

  for (const QString& query :
       {QStringLiteral("tok"), QStringLiteral("yusuan"), QStringLiteral("ysbg"),
        QStringLiteral("scanned"), QStringLiteral("document"), QStringLiteral("q*q"),
        QStringLiteral("预算"), QStringLiteral(".txt"), QStringLiteral("zzqx")}) {
    EXPECT_EQ(candidates(index, query), candidates(fresh, query)) << query.toStdString();
  }
  // Every item, in display order (the later pin, then the newer capture, first).
  std::vector<Item> shown;
  for (const auto& [rowKey, item] : items)
    shown.push_back(item);
  std::sort(shown.begin(), shown.end(), [](const Item& a, const Item& b) { return b.key < a.key; });
  const auto all = candidates(index, QStringLiteral("tok"));
  ASSERT_EQ(all.size(), shown.size());
  for (size_t i = 0; i < shown.size(); ++i) {
    EXPECT_EQ(all[i], (Candidate{shown[i].snapshot.id, shown[i].key, true})) << i;
  }
  // A walk resumed after the 100th item goes on from the 101st.
  const auto rest = candidates(index, QStringLiteral("tok"), all[99].key);
  EXPECT_EQ(rest, std::vector<Candidate>(all.begin() + 100, all.end()));

  // The forms still to be made arrive: every item is then found by its own text alone.
  for (auto& [rowKey, item] : items) {
    if (!item.chinese || item.pinyinKnown) continue;
    index.setPinyin(rowKey, PinyinToken::of(item.snapshot.plainText));
    item.pinyinKnown = true;
  }
  for (const auto& [rowKey, version] : versions) {
    const auto live = items.find(rowKey);
    for (const int v : {version, version - 1}) {
      const bool current = live != items.end() && v == version;
      const auto found = candidates(index, token(rowKey, v));
      ASSERT_EQ(found.size(), current ? 1u : 0u) << token(rowKey, v).toStdString();
      if (current) {
        EXPECT_EQ(found.front(), (Candidate{live->second.snapshot.id, live->second.key, true}));
      }
    }
    EXPECT_EQ(index.contains(rowKey), live != items.end());
    const auto pinyin = index.pinyinOf(rowKey);
    const bool known = live != items.end() &&
                       live->second.snapshot.contentType != ClipboardContentType::Image &&
                       (!live->second.chinese || live->second.pinyinKnown);
    ASSERT_EQ(pinyin.has_value(), known) << rowKey;
    if (known) {
      EXPECT_EQ(*pinyin, PinyinToken::of(live->second.snapshot.plainText)) << rowKey;
    }
  }
  // The forms of replaced and removed items were given back, not only left unused: at most
  // a quarter more than the live ones, or a chunk, and a chunk begun.
  EXPECT_LE(index.memoryBytes(),
            fresh.memoryBytes() * 5 / 4 + 2 * qint64(QuickPasteFormArena::kChunkSize));
}

// The same on the heap and in the pages of a file, let go from memory between changes.
TEST(QuickPasteSearchIndexTest, AnswersAsIfBuiltAfreshAfterManyChanges) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const auto filePages = FileBackedPages::make(folder.path());
  ASSERT_TRUE(filePages->isFileBacked());
  for (const auto& pages : {std::shared_ptr<FileBackedPages>(), filePages}) {
    SCOPED_TRACE(pages ? "file" : "heap");
    churnAndCompare(pages);
  }
  // Every block went back with the index.
  EXPECT_EQ(filePages->mappedBytes(), 0);
}

// Row keys in every order against display order: as captures come, an old item saved again
// under the highest row key (restored, say), falling (imported newest first), and shuffled.
// Each item is found by row key (to replace, remove, or give its pinyin form) and by its text.
TEST(QuickPasteSearchIndexTest, FindsItemsWhateverTheOrderOfTheirRowKeys) {
  const int count = 400;
  std::vector<qint64> ascending(count);
  for (int i = 0; i < count; ++i)
    ascending[size_t(i)] = 6 * (i + 1) + 2; // Chinese texts: a pinyin form to give
  std::vector<qint64> restored = ascending;
  restored[10] = 6 * (count + 10) + 2;
  std::vector<qint64> falling(ascending.rbegin(), ascending.rend());
  std::vector<qint64> shuffled = ascending;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
  const std::vector<std::pair<const char*, std::vector<qint64>>> orders = {{"ascending", ascending},
                                                                           {"restored", restored},
                                                                           {"falling", falling},
                                                                           {"shuffled", shuffled}};
  for (const auto& [name, rowKeys] : orders) {
    SCOPED_TRACE(name);
    std::mt19937 random(1);
    QuickPasteSearchIndex index(QStringLiteral("en"));
    std::vector<Item> items;
    for (size_t i = 0; i < rowKeys.size(); ++i) { // in display order, oldest first
      items.push_back({{unpinned(), qint64(i), rowKeys[i]}, itemFor(rowKeys[i], 1, random), true});
      put(index, items.back());
    }
    for (size_t i = 0; i < items.size(); ++i) {
      index.setPinyin(items[i].key.rowKey, PinyinToken::of(items[i].snapshot.plainText));
      EXPECT_TRUE(index.pinyinOf(items[i].key.rowKey)) << i;
    }
    for (size_t i = 1; i < items.size(); i += 3) {
      index.remove(items[i].key.rowKey);
      EXPECT_FALSE(index.contains(items[i].key.rowKey)) << i;
    }
    for (size_t i = 2; i < items.size(); i += 3) {
      const auto found = candidates(index, token(items[i].key.rowKey, 1));
      ASSERT_EQ(found.size(), 1u) << i;
      EXPECT_EQ(found.front().id, items[i].snapshot.id);
      EXPECT_TRUE(index.contains(items[i].key.rowKey)) << i;
    }
    EXPECT_EQ(index.size(), qsizetype(count - count / 3));
  }
}

} // namespace
} // namespace olvu::test
