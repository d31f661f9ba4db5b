/*
 * Checks the indexed search against a plain scan of the same store. A seeded generator fills the
 * store with mixed history, both searches answer the same queries, and their pages are compared by
 * items, count and has-more flag. The index has to be rebuilt before it answers; after that it
 * hands out texts waiting for pinyin, takes the finished forms back, and follows later saves
 * through their change sets. The last two tests open a second index on the same pinyin file to see
 * which forms were kept and which are asked for again.
 */
#include "quickpaste/data/quick_paste_indexed_search.h"

#include "model/custom_category_id_list.h"
#include "quickpaste/data/quick_paste_clipboard_search.h"
#include "quickpaste/data/quick_paste_page_fetcher.h"
#include "quickpaste/data/quick_paste_pinyin_store.h"
#include "quickpaste/data/quick_paste_pinyin_token_cache.h"
#include "quickpaste/data/quick_paste_search_rules.h"
#include "quickpaste/data/quick_paste_store_fixture.h"
#include "store/store_schema.h"

#include <gtest/gtest.h>

#include <random>

namespace olvu::test {
namespace {
using Filter = QuickPasteCategoryFilter;

// Generated items carry the first id about one time in ten and the second about one in forty, so
// the custom filters meet both a common and a rare category.
const QUuid kLargeCategory("{6ba7b810-9dad-11d1-80b4-00c04fd430c8}");
const QUuid kSmallCategory("{6ba7b811-9dad-11d1-80b4-00c04fd430c8}");

// Pieces of text the generated history is made of: Latin with and without accents (some
// decomposed, some that fold to more than one letter), Chinese, Japanese, Korean, digits,
// stars and addresses.
const QStringList kPieces = {
    QStringLiteral("hello"),
    QStringLiteral("Hello World"),
    QStringLiteral("weekly report"),
    QStringLiteral("budget"),
    QStringLiteral("Café"),
    QStringLiteral("CAFÉ au lait"),
    QStringLiteral("cafe\u0301"),
    QStringLiteral("Straße"),
    QStringLiteral("STRASSE"),
    QStringLiteral("naïve"),
    QStringLiteral("İstanbul"),
    QStringLiteral("résumé"),
    QStringLiteral("Ångström"),
    QStringLiteral("你好"),
    QStringLiteral("你好世界"),
    QStringLiteral("预算报告"),
    QStringLiteral("会议纪要"),
    QStringLiteral("北京"),
    QStringLiteral("こんにちは"),
    QStringLiteral("東京タワー"),
    QStringLiteral("안녕하세요"),
    QStringLiteral("4711"),
    QStringLiteral("a*b"),
    QStringLiteral("ni hao"),
    QStringLiteral("https://example.com/hello"),
};

// The fixed seed makes each run of a build generate the same history, so a failure can be
// repeated. A draw added or moved changes the items that follow it, and with them what the tests
// cover.
struct GeneratedHistory : QuickPasteStore {
  std::mt19937 random{20261214};
  // Counts on after the constructor, so items generated later in a test get new ids and later
  // times than the first batch.
  int next = 0;

  QString pick() { return kPieces[qsizetype(random() % kPieces.size())]; }
  // Joins one to four pieces. About a third of the joins have no space, so a match can also run
  // across two pieces, and one sentence in four ends with a number.
  QString sentence() {
    QString text = pick();
    for (int words = int(random() % 4); words > 0; --words)
      text += (random() % 3 ? QStringLiteral(" ") : QString()) + pick();
    if (random() % 4 == 0) text += QStringLiteral(" %1").arg(random() % 1000);
    return text;
  }

  ClipboardItem generated() {
    const int n = ++next;
    ClipboardItem item = textItem(n);
    item.plainText = sentence();
    // One draw out of 100 picks the kind: 0-7 code, 8-14 an item with a detected link, 15-19 a
    // link, 20-31 an image, 32-42 a file. The other 57 stay as textItem made them, with a
    // generated sentence.
    const int kind = int(random() % 100);
    if (kind < 8) {
      item.setContentType(ClipboardContentType::Code);
    } else if (kind < 15) {
      // Only the detected address is set and the content type is left alone, so the filters also
      // meet an item that has a link without being of type Link.
      item.detectedLinkURLString = QStringLiteral("https://example.com/hello");
    } else if (kind < 20) {
      item.setContentType(ClipboardContentType::Link);
      item.plainText = QStringLiteral("https://example.org/%1/report").arg(n);
    } else if (kind < 32) {
      item.setContentType(ClipboardContentType::Image);
      // The two draws are independent, so an image may have recognized text, file text, both or
      // neither.
      if (random() % 2) item.ocrText = sentence();
      if (random() % 5 == 0) item.searchableFileText = sentence();
    } else if (kind < 43) {
      item.setContentType(ClipboardContentType::File);
      item.filePath = QStringLiteral("/home/u/%1 %2.pdf").arg(pick()).arg(n);
      // Half the files have their path as plain text. The others keep the generated sentence, so a
      // query such as ".pdf" can match the path while the text lacks it.
      if (random() % 2) item.plainText = *item.filePath;
      if (random() % 2) item.searchableFileText = sentence();
    }
    item.isFavorite = random() % 12 == 0;
    QList<QUuid> categories;
    if (random() % 10 == 0) categories << kLargeCategory;
    if (random() % 40 == 0) categories << kSmallCategory;
    item.customCategoryIDsRaw = QuickPasteCustomCategoryIDList::rawValue(categories);
    if (random() % 50 == 0) {
      item.isPinned = true;
      // Pin times rise with n and lie far above the capture times, so a pin time cannot be
      // mistaken for a timestamp in the ordering.
      item.pinnedAt = minutesIn(100000 + n);
    }
    // Some rows are already marked deleted when they are first saved, so a rebuild meets them and
    // not just a later change set.
    if (random() % 30 == 0) item.syncDeletedAt = minutesIn(n + 1);
    return item;
  }

  explicit GeneratedHistory(int items) {
    for (int i = 0; i < items; ++i)
      insert(generated());
    save();
  }
};

// The queries meet the pieces in different ways: whole words, a single letter, one Chinese
// character, Latin letters that may be pinyin, stars of both widths, and accented or plain
// spellings. None of the pieces contains "zzqx".
const QStringList kQueries = {
    QStringLiteral("hello"), QStringLiteral("hello world"), QStringLiteral("4711"),
    QStringLiteral("你好"),  QStringLiteral("好"),          QStringLiteral("東京"),
    QStringLiteral("안녕"),  QStringLiteral("nh"),          QStringLiteral("hao"),
    QStringLiteral("nihao"), QStringLiteral("ni hao"),      QStringLiteral("*"),
    QStringLiteral("**"),    QStringLiteral("＊"),          QStringLiteral("h*llo"),
    QStringLiteral("cafe*"), QStringLiteral("a*b"),         QStringLiteral("café"),
    QStringLiteral("CAFÉ"),  QStringLiteral("straße"),      QStringLiteral("e"),
    QStringLiteral(".pdf"),  QStringLiteral("zzqx"),
};

// Every query under each filter at the first three pages, then a page within those already
// walked: the index's pages are those of the search rules applied to every item in display
// order. The reference scan reads each
// query's matches once, with room for all; each filter's pages are cut from those.
void expectSamePages(QuickPasteIndexedSearch& indexed, QuickPasteClipboardSearch& reference,
                     const QList<Filter>& filters, const QStringList& queries = kQueries) {
  for (const QString& query : queries) {
    // The limit of 100000 is far above the largest history here, 3000 items, so the scan returns
    // its matches uncut.
    const auto matches =
        reference.scanQuickPasteSnapshotPage(query, Filter::defaultValue(), 0, 100000).items;
    for (const Filter& filter : filters) {
      QList<QuickPasteItemSnapshot> all;
      for (const auto& match : matches) {
        if (QuickPasteSearchRules::belongsTo(match, filter)) all.append(match);
      }
      for (const qint64 offset : {0, 30, 60, 15}) {
        const auto page = indexed.page(query, filter, offset, 30);
        // On failure this returns from the helper only; the calling test goes on with its next
        // statement.
        ASSERT_TRUE(page.has_value());
        const auto where = QStringLiteral("%1 under %2/%3 from %4")
                               .arg(query)
                               .arg(int(filter.kind))
                               .arg(int(filter.category))
                               .arg(offset)
                               .toStdString();
        EXPECT_EQ(page->items, all.mid(offset, 30)) << where;
        // The count reaches only as far as the page's end. With 70 matches, offset 0 gives 30 and
        // more to come, offset 60 gives the last ten items, a count of 70 and no more, and offset
        // 15 gives 45 and more again.
        EXPECT_EQ(page->matchedCount, std::min<qint64>(all.size(), offset + 30)) << where;
        EXPECT_EQ(page->hasMore, all.size() > offset + 30) << where;
      }
    }
  }
}

const QList<Filter> kAllFilters = {
    Filter::system(QuickPasteCategory::All),
    Filter::system(QuickPasteCategory::Text),
    Filter::system(QuickPasteCategory::Image),
    Filter::system(QuickPasteCategory::File),
    Filter::system(QuickPasteCategory::Link),
    Filter::favorites(),
    Filter::custom(kLargeCategory),
    Filter::custom(kSmallCategory),
};
const QList<Filter> kEverything = {Filter::system(QuickPasteCategory::All)};

// Order matters here: the reference search is built from the fetcher, and its lambda uses the
// token cache, so both are declared before it. The lambda also captures this object, which
// therefore must not move.
struct Searches {
  explicit Searches(QuickPasteStore& store, const QString& pinyinPath = QString())
      : fetcher(*store.context), indexed(*store.context, pinyinPath) {}
  QuickPastePageFetcher fetcher;
  // The reference gets its pinyin from this cache and not from the index, so a form missing or
  // wrong in the index shows up as a difference.
  QuickPastePinyinTokenCache pinyin;
  QuickPasteClipboardSearch reference{fetcher, [this](const QuickPasteItemSnapshot& item) {
                                        return pinyin.tokenFor(item.id, item.plainText);
                                      }};
  QuickPasteIndexedSearch indexed;
};

// Makes every pinyin form the index waits for, as the search worker does off its thread.
void makePendingPinyin(QuickPasteIndexedSearch& indexed) {
  // Each form goes back together with the text it was made from, not just with an id.
  QList<QPair<QuickPasteIndexedSearch::PendingText, PinyinToken>> made;
  for (const auto& text : indexed.takePendingTexts(std::numeric_limits<qsizetype>::max()))
    made.append({text, PinyinToken::of(text.text)});
  indexed.acceptPinyin(made);
}

TEST(QuickPasteIndexedSearchTest, GivesTheReferencePagesBeforeAndAfterThePinyinForms) {
  GeneratedHistory store(1000);
  Searches searches(store);
  ASSERT_TRUE(searches.indexed.rebuild());
  // Without waiting texts the first comparison would not exercise items that lack a form.
  EXPECT_TRUE(searches.indexed.hasPendingTexts());
  // Forms not made yet: such items are tested the slow way.
  expectSamePages(searches.indexed, searches.reference, kEverything,
                  {QStringLiteral("nh"), QStringLiteral("nihao"), QStringLiteral("hello"),
                   QStringLiteral("你好"), QStringLiteral("h*llo"), QStringLiteral("zzqx")});
  makePendingPinyin(searches.indexed);
  // All 23 queries under 8 filters at 4 offsets: 736 pages compared.
  expectSamePages(searches.indexed, searches.reference, kAllFilters);
}

// A quit gives a rebuild up between two slices of its read: the index answers nothing, and
// the next rebuild reads the history whole.
TEST(QuickPasteIndexedSearchTest, ARebuildGivenUpLeavesTheIndexUnbuilt) {
  GeneratedHistory store(3000); // more than one slice of the read
  Searches searches(store);
  int asked = 0;
  // The first question is answered with no (1 > 1) and the second with yes (2 > 1), so the rebuild
  // gets past one check and stops at the next.
  searches.indexed.setCancellation([&] { return ++asked > 1; });
  EXPECT_FALSE(searches.indexed.rebuild());
  EXPECT_EQ(asked, 2); // after the first slice
  EXPECT_FALSE(searches.indexed.isReady());
  // An index that is not ready gives no page at all, which differs from a page without matches.
  EXPECT_FALSE(searches.indexed.page(QStringLiteral("hello"), Filter::defaultValue(), 0, 30));
  // The counter stays above 1, so the callback has to go or it would stop the next rebuild as
  // well.
  searches.indexed.setCancellation(nullptr);
  ASSERT_TRUE(searches.indexed.rebuild());
  expectSamePages(searches.indexed, searches.reference, kEverything, {QStringLiteral("hello")});
}

TEST(QuickPasteIndexedSearchTest, FollowsTheSavesChangeSets) {
  GeneratedHistory store(400);
  Searches searches(store);
  ASSERT_TRUE(searches.indexed.rebuild());
  makePendingPinyin(searches.indexed);
  // Connected without a receiver object, the lambda runs directly inside the emit, so the index
  // has taken the changes in before the emit returns.
  QObject::connect(store.context, &persistence::ModelContext::didSave,
                   [&](const persistence::ChangeSet& changes) { searches.indexed.apply(changes); });
  // Searches walked before the changes must not answer the pages after them.
  const QStringList walked = {QStringLiteral("hello"), QStringLiteral("你好")};
  expectSamePages(searches.indexed, searches.reference, {Filter::defaultValue()}, walked);

  auto rows = store.context->fetch(
      persistence::FetchDescriptor<ClipboardItem>(persistence::key("syncDeletedAt").isNull()));
  ASSERT_TRUE(rows && rows->size() > 100);
  // Steps of 7 taken modulo 5 go 0, 2, 4, 1, 3 and round again, so five changed rows reach every
  // branch. With more than 100 rows, each branch runs at least three times.
  for (size_t i = 0; i < rows->size(); i += 7) {
    auto& row = (*rows)[i];
    switch (i % 5) {
    case 0: // new text, now Chinese
      row.object.plainText = QStringLiteral("hello 你好 新的 %1").arg(i);
      store.context->update(row);
      break;
    case 1: // pinned
      row.object.isPinned = true;
      // Later than the generator's pin times, which start at 100000, so these rows move ahead of
      // the pins already there.
      row.object.pinnedAt = minutesIn(200000 + int(i));
      store.context->update(row);
      break;
    case 2: // marked deleted for sync
      row.object.syncDeletedAt = minutesIn(1);
      store.context->update(row);
      break;
    case 3:
      store.context->remove(row);
      break;
    default: // copied again: newest
      row.object.timestamp = minutesIn(300000 + int(i));
      // Flipping the flag also makes the row enter or leave the Favorites filter compared below.
      row.object.isFavorite = !row.object.isFavorite;
      store.context->update(row);
      break;
    }
  }
  for (int i = 0; i < 40; ++i)
    store.insert(store.generated());
  // Updates, removals and the 40 new items all go through this one save.
  store.save();
  makePendingPinyin(searches.indexed);
  expectSamePages(searches.indexed, searches.reference,
                  {Filter::defaultValue(), Filter::system(QuickPasteCategory::Text),
                   Filter::favorites(), Filter::custom(kLargeCategory)});
}

TEST(QuickPasteIndexedSearchTest, KeepsPinyinFormsForTheNextSession) {
  QuickPasteStore store;
  ClipboardItem chinese = QuickPasteStore::textItem(1);
  chinese.plainText = QStringLiteral("预算报告");
  ClipboardItem changed = QuickPasteStore::textItem(2);
  changed.plainText = QStringLiteral("会议纪要");
  ClipboardItem latin = QuickPasteStore::textItem(3);
  for (const auto& item : {chinese, changed, latin})
    store.insert(item);
  store.save();
  const QString path = QuickPastePinyinStore::pathBeside(store.dir.file("clipboard.store"));
  {
    QuickPasteIndexedSearch first(*store.context, path);
    ASSERT_TRUE(first.rebuild());
    QList<QUuid> pending;
    // A limit of 1 is smaller than any waiting text here, yet each call still hands one out.
    for (const auto& text : first.takePendingTexts(1))
      pending.append(text.id);
    for (const auto& text : first.takePendingTexts(1))
      pending.append(text.id);
    // Only the texts that need transliteration wait, one per batch when they are large.
    EXPECT_EQ(pending, (QList<QUuid>{itemUuid(2), itemUuid(1)}));
    // The two texts taken above were never given back as forms. Rebuilding makes them wait again,
    // so that both are made and kept this time.
    first.rebuild();
    makePendingPinyin(first);
  }
  auto rows = store.context->fetch(
      persistence::FetchDescriptor<ClipboardItem>(persistence::key("id") == itemUuid(2)));
  ASSERT_TRUE(rows && rows->size() == 1);
  // No index is listening now, so the form kept for item 2 still belongs to its old text when the
  // next index opens the file.
  rows->front().object.plainText = QStringLiteral("北京");
  store.context->update(rows->front());
  store.save();

  QuickPasteIndexedSearch next(*store.context, path);
  ASSERT_TRUE(next.rebuild());
  const auto pending = next.takePendingTexts(std::numeric_limits<qsizetype>::max());
  ASSERT_EQ(pending.size(), 1); // the kept form of a changed text does not count
  EXPECT_EQ(pending.front().id, itemUuid(2));
  // "ysbg" is the first letters of yu suan bao gao, the reading of item 1's text, whose form came
  // from the kept file.
  const auto page = next.page(QStringLiteral("ysbg"), Filter::defaultValue(), 0, 30);
  ASSERT_TRUE(page);
  EXPECT_EQ(idsOf(page->items), QList<QUuid>{itemUuid(1)});
}

// Rows written straight into the store (another process, an import) have no kept form:
// the warm-up makes exactly theirs, the newest first, so the items the user is likeliest to
// look for are found by pinyin soonest.
TEST(QuickPasteIndexedSearchTest, WarmsUpTheRowsWithoutAKeptFormNewestFirst) {
  QuickPasteStore store;
  const QStringList texts = {QStringLiteral("预算报告"), QStringLiteral("会议纪要"),
                             QStringLiteral("北京"),     QStringLiteral("你好世界"),
                             QStringLiteral("东京"),     QStringLiteral("上海")};
  const auto item = [&](int n) {
    ClipboardItem made = QuickPasteStore::textItem(n);
    made.plainText = texts[n - 1];
    return made;
  };
  for (int n = 1; n <= 3; ++n)
    store.insert(item(n));
  store.save();
  const QString file = store.dir.file("clipboard.store");
  const QString path = QuickPastePinyinStore::pathBeside(file);
  {
    // The first index ends with this scope, before the next one opens the same pinyin file.
    QuickPasteIndexedSearch first(*store.context, path);
    ASSERT_TRUE(first.rebuild());
    makePendingPinyin(first);
  }
  // A second container on the same file: its rows are saved without passing through the first
  // context or any index.
  auto other = StoreSchema::makeDataContainer(file).value();
  auto seeding = other->makeContext().value();
  for (const int n : {5, 4, 6}) // written in any order; captured at minute n
    seeding->insert(item(n));
  ASSERT_TRUE(seeding->save());

  QuickPasteIndexedSearch next(*store.context, path);
  ASSERT_TRUE(next.rebuild());
  QList<QUuid> pending;
  // Taking one text per call makes the list show the order in which the index hands them out. The
  // rows went in as 5, 4, 6 and come out as 6, 5, 4, so capture time decides and not the order of
  // writing.
  while (next.hasPendingTexts())
    for (const auto& text : next.takePendingTexts(1))
      pending.append(text.id);
  EXPECT_EQ(pending, (QList<QUuid>{itemUuid(6), itemUuid(5), itemUuid(4)}));
  // "nhsj" stands for ni hao shi jie, item 4's text. Its form was taken above but never given
  // back, so the item is found even while the form is missing.
  const auto page = next.page(QStringLiteral("nhsj"), Filter::defaultValue(), 0, 30);
  ASSERT_TRUE(page);
  EXPECT_EQ(idsOf(page->items), QList<QUuid>{itemUuid(4)});
}

} // namespace
} // namespace olvu::test
