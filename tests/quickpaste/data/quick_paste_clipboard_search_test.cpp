/*
 * Fills a store with one card of each kind and checks which cards a query finds, in what order and
 * on which page. A search can be answered in two ways: from the store's own text searches, whose
 * candidates are tested again by the match rules, or by scanning the history. The prefiltered call
 * returns no value where the store can't give the full answer, for instance when pinyin might
 * match. The tests keep the two ways in step by running both wherever the store does answer and
 * comparing the pages.
 */
#include "quickpaste/data/quick_paste_clipboard_search.h"

#include "foundation/uuid_text.h"
#include "quickpaste/data/quick_paste_page_fetcher.h"
#include "quickpaste/data/quick_paste_search_rules.h"
#include "quickpaste/data/quick_paste_store_fixture.h"

#include <gtest/gtest.h>

namespace olvu::test {
namespace {
using Filter = QuickPasteCategoryFilter;

// Fixed, so that the item that belongs to the category and the filter that asks for it name the
// same id.
const QUuid kSearchedCategory("{6ba7b810-9dad-11d1-80b4-00c04fd430c8}");
const Filter kAll = Filter::system(QuickPasteCategory::All);

ClipboardItem textWith(int n, const QString& text) {
  ClipboardItem item = QuickPasteStore::textItem(n);
  item.plainText = text;
  return item;
}

ClipboardItem typedItem(int n, ClipboardContentType type, const QString& text) {
  ClipboardItem item = textWith(n, text);
  item.setContentType(type);
  return item;
}

// One item of each kind the search tells apart; item n is captured at minute n.
struct SearchHistory : QuickPasteStore {
  SearchHistory() {
    // The image's own text holds words that other rows search for. It must not turn up for
    // "sunset" or 你好, but only for its OCR text.
    ClipboardItem image = typedItem(1, ClipboardContentType::Image, QStringLiteral("sunset 你好"));
    image.ocrText = QStringLiteral("Invoice 2024");
    ClipboardItem scan = typedItem(2, ClipboardContentType::Image, QStringLiteral("scan"));
    scan.searchableFileText = QStringLiteral("contract draft");
    ClipboardItem file = typedItem(3, ClipboardContentType::File, QStringLiteral("报告"));
    // The folder and the file name hold different words: "quarterly" must find the card and "home"
    // must not.
    file.filePath = QStringLiteral("/home/me/Quarterly-Report.pdf");
    ClipboardItem chinese = textWith(4, QStringLiteral("你好"));
    ClipboardItem address = textWith(5, QStringLiteral("https://example.com/hello"));
    // Matches "example.com" through its text and through its stored link, so it would be listed
    // twice if the results of the searches weren't merged by card.
    ClipboardItem storedLink = textWith(6, QStringLiteral("see https://example.com/x"));
    storedLink.detectedLinkURLString = QStringLiteral("https://example.com/x");
    ClipboardItem greeting = textWith(7, QStringLiteral("Hello World"));
    greeting.isFavorite = true;
    ClipboardItem digits = textWith(8, QStringLiteral("hello1 café"));
    digits.customCategoryIDsRaw = uuidText(kSearchedCategory);
    // Number 0 gives it the oldest capture time, so its first place in the results can come from
    // the pin alone.
    ClipboardItem pinned = textWith(0, QStringLiteral("pinned hello"));
    pinned.isPinned = true;
    pinned.pinnedAt = minutesIn(100);
    // Newer than the other cards and holding both common search words, so a search that forgot the
    // deletion mark would put it near the top.
    ClipboardItem tombstone = textWith(9, QStringLiteral("hello 你好 deleted"));
    tombstone.syncDeletedAt = minutesIn(50);
    for (const auto& item :
         {image, scan, file, chinese, address, storedLink, greeting, digits, pinned, tombstone})
      insert(item);
    // Written out before any search runs, since the fetcher reads through this same context.
    save();
  }
};

// Turns the item numbers of a row into ids and keeps their order, so the comparison checks the
// sorting too.
QList<QUuid> uuids(const QList<int>& numbers) {
  QList<QUuid> ids;
  for (int n : numbers)
    ids.append(itemUuid(n));
  return ids;
}

TEST(QuickPasteClipboardSearchTest, FindsCardsByEachRuleWithinTheFilter) {
  SearchHistory store;
  QuickPastePageFetcher fetcher(*store.context);
  QuickPasteClipboardSearch search(fetcher);
  struct Case {
    const char* name;
    QString query;
    Filter filter;
    bool prefiltered; // answered from the store's text searches
    QList<int> ids;
  };
  // For "hello" the order is the pinned 0, then 8, 7 and 5 by capture time. A digit or a Chinese
  // character isn't always enough for the store: wildcards, "CAFÉ" and "2024" under the image
  // filter are scanned although each holds something besides ASCII letters.
  const Case cases[] = {
      {"ASCII letters are scanned; pinned first, the tombstone never",
       QStringLiteral("hello"),
       kAll,
       false,
       {0, 8, 7, 5}},
      {"letters and blanks are scanned", QStringLiteral("hello world"), kAll, false, {7}},
      {"a digit takes the store", QStringLiteral("hello1"), kAll, true, {8}},
      {"Chinese takes the store; images and pinyin are not searched there",
       QStringLiteral("你好"),
       kAll,
       true,
       {4}},
      {"pinyin initials", QStringLiteral("nh"), kAll, false, {4}},
      {"a pinyin syllable", QStringLiteral("ni"), kAll, false, {4}},
      {"syllables typed apart are scanned", QStringLiteral("ni hao"), kAll, false, {4}},
      {"syllables run together", QStringLiteral("nihao"), kAll, false, {4}},
      {"an image is found by its OCR text", QStringLiteral("invoice"), kAll, false, {1}},
      {"an image is found by its document text", QStringLiteral("contract"), kAll, false, {2}},
      {"an image's own text is never searched", QStringLiteral("sunset"), kAll, false, {}},
      {"a file is found by its name", QStringLiteral("quarterly"), kAll, false, {3}},
      {"a file's folder is not its name", QStringLiteral("home"), kAll, false, {}},
      {"a file is found by the pinyin of its text", QStringLiteral("bg"), kAll, false, {3}},
      {"a link found by several searches is listed once",
       QStringLiteral("example.com"),
       kAll,
       true,
       {6, 5}},
      {"a plain query finds an accented word through its Latin form",
       QStringLiteral("cafe"),
       kAll,
       false,
       {8}},
      {"a cased accented letter is scanned, ignoring case",
       QStringLiteral("CAFÉ"),
       kAll,
       false,
       {8}},
      {"wildcard: one character", QStringLiteral("h*llo"), kAll, false, {0, 8, 7, 5}},
      {"full-width asterisk, two or more", QStringLiteral("he＊＊1"), kAll, false, {8}},
      {"text filter leaves out a whole web address",
       QStringLiteral("example"),
       Filter::system(QuickPasteCategory::Text),
       false,
       {}},
      {"link filter takes it in",
       QStringLiteral("example"),
       Filter::system(QuickPasteCategory::Link),
       false,
       {6, 5}},
      {"image filter",
       QStringLiteral("2024"),
       Filter::system(QuickPasteCategory::Image),
       false,
       {1}},
      {"file filter",
       QStringLiteral("report"),
       Filter::system(QuickPasteCategory::File),
       false,
       {3}},
      {"favourites are scanned even with a blank",
       QStringLiteral("hello world"),
       Filter::favorites(),
       false,
       {7}},
      {"custom category", QStringLiteral("hello"), Filter::custom(kSearchedCategory), false, {8}},
  };
  for (const Case& c : cases) {
    const auto prefiltered =
        search.fetchDatabasePrefilteredQuickPasteSnapshotPage(c.query, c.filter, 0, 30);
    EXPECT_EQ(prefiltered.has_value(), c.prefiltered) << c.name;
    // The general entry point must give the expected cards whichever way it takes.
    const auto page = search.fetchFilteredQuickPasteSnapshotPage(c.query, c.filter, 0, 30);
    EXPECT_EQ(idsOf(page.items), uuids(c.ids)) << c.name;
    // The count equals the number of ids because every match fits on this one page of 30.
    EXPECT_EQ(page.matchedCount, c.ids.size()) << c.name;
    EXPECT_FALSE(page.hasMore) << c.name;
    // Where the store answers, reading the whole history gives the same page.
    if (prefiltered) {
      EXPECT_EQ(*prefiltered, search.scanQuickPasteSnapshotPage(c.query, c.filter, 0, 30))
          << c.name;
    }
  }
}

TEST(QuickPasteClipboardSearchTest, OffsetsCountMatchesOnBothPaths) {
  struct Case {
    const char* name;
    int matching;
    qint64 offset;
    qint64 limit;
    qsizetype count;
    qint64 matchedCount;
    bool hasMore;
  };
  // The count stops at offset plus limit. With 61 matches, offset 30 and limit 30 it is 60, and
  // the 61st shows up only as hasMore. With limit 0 nothing is counted, yet hasMore still tells
  // that a match exists. Past the end, all 5 matches are counted and the page is empty.
  const Case cases[] = {
      {"second page of a longer list", 61, 30, 30, 30, 60, true},
      {"second page that ends the list", 60, 30, 30, 30, 60, false},
      {"limit 0 tells only that matches exist", 1, 0, 0, 0, 0, true},
      {"past the last match", 5, 30, 30, 0, 5, false},
  };
  for (const Case& c : cases) {
    QuickPasteStore store;
    // Matches interleaved with cards that do not match: offsets count matches, not rows.
    for (int n = 1; n <= c.matching; ++n) {
      // Matches get even numbers and the others odd ones, so note-n is item 2n. The hyphen in the
      // query lets the store answer it.
      store.insert(textWith(2 * n, QStringLiteral("note-%1").arg(n)));
      store.insert(textWith(2 * n + 1, QStringLiteral("other %1").arg(n)));
    }
    store.save();
    QuickPastePageFetcher fetcher(*store.context);
    QuickPasteClipboardSearch search(fetcher);
    const auto prefiltered = search.fetchDatabasePrefilteredQuickPasteSnapshotPage(
        QStringLiteral("note-"), kAll, c.offset, c.limit);
    const auto scanned =
        search.scanQuickPasteSnapshotPage(QStringLiteral("note-"), kAll, c.offset, c.limit);
    // Must stop here on failure, as the lines below dereference the page.
    ASSERT_TRUE(prefiltered) << c.name;
    for (const auto& page : {*prefiltered, scanned}) {
      EXPECT_EQ(page.items.size(), c.count) << c.name;
      EXPECT_EQ(page.hasMore, c.hasMore) << c.name;
    }
    EXPECT_EQ(scanned.matchedCount, c.matchedCount) << c.name;
    EXPECT_EQ(idsOf(prefiltered->items), idsOf(scanned.items)) << c.name;
    if (c.count > 0) {
      // Newest first: the page starts after the `offset` newest matches.
      EXPECT_EQ(scanned.items.front().id, itemUuid(2 * int(c.matching - c.offset))) << c.name;
    }
  }
}

TEST(QuickPasteClipboardSearchTest, StoreCandidatesThatFailTheRetestDoNotHideLaterMatches) {
  // Forty newer files whose folder holds the query but whose names do not, then one whose
  // name does: the file path search finds all of them, the match rule keeps the last one.
  QuickPasteStore store;
  // Forty is more than the page limit of 30. A search that fetched one page of candidates and then
  // tested them would drop them all and report nothing.
  for (int n = 2; n <= 41; ++n) {
    ClipboardItem file =
        typedItem(n, ClipboardContentType::File, QStringLiteral("photo%1.png").arg(n));
    file.filePath = QStringLiteral("/data/2024/photo%1.png").arg(n);
    store.insert(file);
  }
  // Number 1 makes it the oldest, behind all the candidates that fail the test.
  ClipboardItem report = typedItem(1, ClipboardContentType::File, QStringLiteral("r.txt"));
  report.filePath = QStringLiteral("/data/2024/2024-report.txt");
  store.insert(report);
  store.save();
  QuickPastePageFetcher fetcher(*store.context);
  const auto page =
      QuickPasteClipboardSearch(fetcher).fetchDatabasePrefilteredQuickPasteSnapshotPage(
          QStringLiteral("2024"), kAll, 0, 30);
  ASSERT_TRUE(page);
  EXPECT_EQ(idsOf(page->items), uuids({1}));
}

TEST(QuickPasteClipboardSearchTest, PrefilterPolicyNeedsSomethingBesidesASCIILetters) {
  // This policy looks at the characters alone and is the first condition, not the last: "a b"
  // passes here, while "hello world" is still scanned in the table above, because syllables typed
  // apart may be pinyin.
  const std::pair<QString, bool> cases[] = {
      {QString(), false},
      {QStringLiteral("Hello"), false},
      {QStringLiteral("hello1"), true},
      {QStringLiteral("a b"), true},
      {QStringLiteral("é"), true},
      {QStringLiteral("你"), true},
  };
  for (const auto& [query, expected] : cases)
    EXPECT_EQ(QuickPasteDatabasePrefilterPolicy::shouldPrefilterInDatabase(query), expected)
        << query.toStdString();
}

} // namespace
} // namespace olvu::test
