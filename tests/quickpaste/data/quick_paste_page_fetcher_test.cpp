/*
 * Runs the page fetcher against a real store and checks which items each list holds, in which
 * order, and how paging, failures and long texts are handled. Items are captured at minute n and
 * lists run newest first, so ids alone describe the expected order. Several tests hook the
 * persistence layer, to make fetches fail or to record the SQL, and so also pin down how many
 * statements run, which columns they read and which index they use. Those hooks are static and
 * have to be cleared again by the test that sets them.
 */
#include "quickpaste/data/quick_paste_page_fetcher.h"

#include "foundation/json_date.h"
#include "foundation/persistence/model_context.h"
#include "foundation/uuid_text.h"
#include "model/custom_category_id_list.h"
#include "platform/system_log.h"
#include "quickpaste/data/quick_paste_store_fixture.h"
#include "store/clipboard_item_lookup.h"

#include <gtest/gtest.h>

namespace olvu::test {
namespace {
using Filter = QuickPasteCategoryFilter;

const QUuid kCategory("{6ba7b810-9dad-11d1-80b4-00c04fd430c8}");

// A history with one item of each kind the filters tell apart. Item n is captured at minute n.
struct MixedHistory : QuickPasteStore {
  MixedHistory() {
    ClipboardItem plain = textItem(1);
    ClipboardItem code = textItem(2);
    code.setContentType(ClipboardContentType::Code);
    ClipboardItem textLink = textItem(3);
    textLink.detectedLinkURLString = QStringLiteral("https://a.example");
    ClipboardItem bareLink = textItem(4);
    bareLink.setContentType(ClipboardContentType::Link);
    ClipboardItem image = textItem(5);
    image.setContentType(ClipboardContentType::Image);
    image.content = QByteArray(5000, 'i');
    // The byte count is a field of its own and is set by hand beside the content.
    image.contentByteCount = 5000;
    ClipboardItem file = textItem(6);
    file.setContentType(ClipboardContentType::File);
    file.filePath = QStringLiteral("/tmp/a.txt");
    ClipboardItem favourite = textItem(7);
    favourite.isFavorite = true;
    ClipboardItem categorised = textItem(8);
    // Stored in lower case: the category test ignores the case of the UUID text.
    categorised.customCategoryIDsRaw = uuidText(kCategory).toLower();
    ClipboardItem pinned = textItem(0); // oldest capture, but pinned
    pinned.isPinned = true;
    pinned.pinnedAt = minutesIn(100);
    // The newest item, both a favourite and in the category, so only its deletion mark keeps it
    // out of those lists.
    ClipboardItem tombstone = textItem(9);
    tombstone.isFavorite = true;
    tombstone.customCategoryIDsRaw = uuidText(kCategory);
    tombstone.syncDeletedAt = minutesIn(50);
    for (const auto& item :
         {plain, code, textLink, bareLink, image, file, favourite, categorised, pinned, tombstone})
      insert(item);
    save();
  }
};

TEST(QuickPastePageFetcherTest, EachFilterListsItsItemsInDisplayOrder) {
  MixedHistory store;
  QuickPastePageFetcher fetcher(*store.context);
  struct Case {
    const char* name;
    Filter filter;
    QList<int> ids;
  };
  const Case cases[] = {
      {"all: pinned first, then newest capture, tombstone never",
       Filter::system(QuickPasteCategory::All),
       {0, 8, 7, 6, 5, 4, 3, 2, 1}},
      {"text: code included, text that is a link not",
       Filter::system(QuickPasteCategory::Text),
       {0, 8, 7, 2, 1}},
      {"link: detected link and link type without one",
       Filter::system(QuickPasteCategory::Link),
       {4, 3}},
      {"image", Filter::system(QuickPasteCategory::Image), {5}},
      {"file", Filter::system(QuickPasteCategory::File), {6}},
      {"favourites", Filter::favorites(), {7}},
      {"custom category, any letter case", Filter::custom(kCategory), {8}},
      {"unknown category", Filter::custom(itemUuid(77)), {}},
  };
  for (const Case& c : cases) {
    // A limit of 30 is more than the history holds, so one page has to contain the entire list.
    const auto page = fetcher.fetchDatabaseCategorizedQuickPasteSnapshotPage(c.filter, 0, 30);
    QList<QUuid> expected;
    for (int n : c.ids)
      expected.append(itemUuid(n));
    EXPECT_EQ(idsOf(page.items), expected) << c.name;
    // The count is the offset plus the items read, which at offset 0 is simply the length of the
    // list.
    EXPECT_EQ(page.matchedCount, c.ids.size()) << c.name;
    EXPECT_FALSE(page.hasMore) << c.name;
  }
  // Neither the batch nor a prepared descriptor lists the tombstone either.
  EXPECT_FALSE(idsOf(fetcher.fetchQuickPasteSnapshotBatch(0, 100)).contains(itemUuid(9)));
  // This call runs the given predicate as it is. It asks for isFavorite alone, so the deleted item
  // 9 comes back too, ahead of 7 because it was captured later. A caller that wants no deleted
  // items has to say so in its predicate.
  auto all = fetcher.fetchQuickPasteSnapshots(
      QuickPastePageFetcher::displayOrdered(persistence::key("isFavorite") == true),
      QStringLiteral("favourites"));
  ASSERT_TRUE(all);
  EXPECT_EQ(idsOf(*all), (QList<QUuid>{itemUuid(9), itemUuid(7)})); // the caller's predicate
}

TEST(QuickPastePageFetcherTest, PagesCountFromTheClampedOffsetAndLookOneRowAhead) {
  struct Case {
    const char* name;
    int stored;
    qint64 offset;
    qint64 limit;
    int firstId; // newest first: the first item of the page
    int count;
    qint64 matchedCount;
    bool hasMore;
  };
  // One row more than the limit tells whether another page exists: with 31 stored and a limit of
  // 30, the 31st row sets hasMore but is not returned. matchedCount is the clamped offset plus the
  // returned items, not the size of the store: 0 + 30 = 30 on the first page, 30 + 1 = 31 on the
  // second, and 40 + 0 = 40 past the end.
  const Case cases[] = {
      {"exactly one page", 30, 0, 30, 30, 30, 30, false},
      {"one more than a page", 31, 0, 30, 31, 30, 30, true},
      {"negative offset reads as 0", 31, -5, 30, 31, 30, 30, true},
      {"second page", 31, 30, 30, 1, 1, 31, false},
      {"past the end", 31, 40, 30, 0, 0, 40, false},
  };
  for (const Case& c : cases) {
    QuickPasteStore store;
    // Item n is captured at minute n, so the highest id leads the first page.
    for (int n = 1; n <= c.stored; ++n)
      store.insert(QuickPasteStore::textItem(n));
    store.save();
    const auto page = QuickPastePageFetcher(*store.context)
                          .fetchUnfilteredQuickPasteSnapshotPage(c.offset, c.limit);
    EXPECT_EQ(page.items.size(), c.count) << c.name;
    // front() must not be called on the empty page past the end.
    if (c.count > 0) {
      EXPECT_EQ(page.items.front().id, itemUuid(c.firstId)) << c.name;
    }
    EXPECT_EQ(page.matchedCount, c.matchedCount) << c.name;
    EXPECT_EQ(page.hasMore, c.hasMore) << c.name;
    // The 31st (oldest) item is never in a first page of 30.
    EXPECT_FALSE(c.offset <= 0 && c.stored > 30 && idsOf(page.items).contains(itemUuid(1)))
        << c.name;
  }
}

// Kept outside the test because the log sink is a lambda without captures.
std::vector<QString> loggedLines;

TEST(QuickPastePageFetcherTest, AFailedFetchIsLoggedAndGivesTheEmptyPage) {
  QuickPasteStore store;
  store.insert(QuickPasteStore::textItem(1));
  store.save();
  loggedLines.clear();
  SystemLog::setSinkForTesting(
      [](SystemLog::Level, const QString&, const QString& line) { loggedLines.push_back(line); });
  // While this is set each fetch fails, although the store holds an item that would match the
  // batch.
  persistence::ModelContext::setFetchFaultForTesting([](const persistence::FetchRequest&) {
    return std::optional<Error>(makeError("SQLite", 1, QStringLiteral("disk I/O error")).error());
  });
  QuickPastePageFetcher fetcher(*store.context);
  const auto page = fetcher.fetchFavoriteQuickPasteSnapshotPage(60, 30);
  const auto batch = fetcher.fetchQuickPasteSnapshotBatch(0, 30);
  const auto prepared = fetcher.fetchQuickPasteSnapshots(QuickPastePageFetcher::displayOrdered({}),
                                                         "text candidates");
  // Both hooks would outlive this test, so they are removed before the checks.
  persistence::ModelContext::setFetchFaultForTesting(nullptr);
  SystemLog::setSinkForTesting(nullptr);

  EXPECT_EQ(page, QuickPasteSnapshotPage::empty()); // matchedCount 0, not the offset
  // A failed batch looks like an empty one. Only the prepared fetch below lets its caller tell a
  // failure from a list without rows.
  EXPECT_TRUE(batch.isEmpty());
  EXPECT_FALSE(prepared);
  // One line per failed call, in call order. The last takes its wording from the label passed in,
  // so labels end up in the log.
  EXPECT_EQ(loggedLines,
            (std::vector<QString>{
                "Failed to fetch quick paste favorites category snapshot page: disk I/O error",
                "Failed to fetch quick paste snapshot batch: disk I/O error",
                "Failed to fetch quick paste text candidates: disk I/O error"}));
}

TEST(QuickPastePageFetcherTest, SnapshotsReadNoPayloadButASmallFilePathKeptInContent) {
  QuickPasteStore store;
  // A file item whose path is kept in content, with filePath left unset. The snapshot has to
  // resolve the path from those bytes, so this is the one payload a list may read.
  ClipboardItem legacyFile = QuickPasteStore::textItem(1);
  legacyFile.setContentType(ClipboardContentType::File);
  legacyFile.content = "/home/u/report.pdf";
  legacyFile.contentByteCount = legacyFile.content.size();
  ClipboardItem image = QuickPasteStore::textItem(2);
  image.setContentType(ClipboardContentType::Image);
  image.content = QByteArray(100, 'x');
  image.contentByteCount = 100;
  store.insert(legacyFile);
  store.insert(image);
  store.save();

  // The observer is installed after the inserts and the save, so only the statements of the list
  // read are recorded.
  QStringList statements;
  persistence::Database::setStatementObserverForTesting(
      [&](const QString& sql) { statements << sql; });
  const auto page =
      QuickPastePageFetcher(*store.context).fetchUnfilteredQuickPasteSnapshotPage(0, 30);
  persistence::Database::setStatementObserverForTesting(nullptr);

  ASSERT_EQ(page.items.size(), 2);
  // The image was captured later and comes first, so the file is at index 1.
  EXPECT_EQ(page.items[1].resolvedFilePath, QStringLiteral("/home/u/report.pdf"));
  // The snapshot knows that content exists without having loaded it.
  EXPECT_TRUE(page.items[0].hasInlineContentData);
  // One list read, which selects the content only of small file items: never the image's
  // bytes.
  ASSERT_EQ(statements.size(), 1) << statements.join(" / ").toStdString();
  // The content column may appear only inside a conditional expression. As a plain column it would
  // load the bytes of each listed item.
  EXPECT_TRUE(statements[0].contains("THEN COALESCE(t.\"ZCONTENT\""));
  EXPECT_FALSE(statements[0].contains(", t.\"ZCONTENT\","));
}

// Every list's first page walks its own partial index in display order: a short list (the
// favourites, a small category) never scans the history, and no list sorts it.
// A copied text of megabytes: list pages and the prefetch batch carry a bounded preview of it
// (its beginning, exactly), the search scan the whole text; whatever is read by id is whole.
TEST(QuickPastePageFetcherTest, ListsCarryAPreviewOfLongTextsAndSearchTheWholeText) {
  QuickPasteStore store;
  ClipboardItem big = QuickPasteStore::textItem(1);
  // The text is built to catch a wrong cut at either side. The three-byte first character would
  // shorten a preview counted in bytes by two characters, and the Z is the first character past
  // the limit, so a preview one too long would end in it.
  QString text(kQuickPasteTextPreviewLength + 1000, QLatin1Char('a'));
  text[0] = QChar(0x4F60); // a character of three UTF-8 bytes: the preview counts characters
  text[kQuickPasteTextPreviewLength] = QLatin1Char('Z');
  big.plainText = text;
  big.content = text.toUtf8();
  ClipboardItem small = QuickPasteStore::textItem(2);
  small.plainText = QStringLiteral("one line");
  ClipboardItem named = QuickPasteStore::textItem(3);
  named.appName = QStringLiteral("Editor");
  for (const auto& item : {big, small, named})
    store.insert(item);
  store.save();
  QuickPastePageFetcher fetcher(*store.context);

  // An id that is not found gives a default snapshot, so the comparisons below fail instead of
  // reading past the list.
  const auto byId = [](const QList<QuickPasteItemSnapshot>& items, int n) {
    for (const auto& item : items)
      if (item.id == itemUuid(n)) return item;
    return QuickPasteItemSnapshot();
  };
  const QString preview = text.left(kQuickPasteTextPreviewLength);
  struct Case {
    const char* label;
    QList<QuickPasteItemSnapshot> items;
    QString expected;
  };
  const QList<Case> cases = {
      {"list page", fetcher.fetchUnfilteredQuickPasteSnapshotPage(0, 30).items, preview},
      {"text list page", fetcher.fetchTextQuickPasteSnapshotPage(0, 30).items, preview},
      {"prefetch batch", fetcher.fetchQuickPasteSnapshotBatch(0, 31), preview},
      {"search scan",
       fetcher.fetchQuickPasteSnapshotBatch(0, 31, QuickPastePageFetcher::Text::Whole), text},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_EQ(c.items.size(), 3);
    // Compared as a plain bool, so a failure does not print the long text.
    EXPECT_TRUE(byId(c.items, 1).plainText == c.expected);
    EXPECT_EQ(byId(c.items, 2).plainText, QStringLiteral("one line"));
    EXPECT_EQ(byId(c.items, 3).appName, QStringLiteral("Editor"));
  }
  const std::optional<StoredClipboardItem> whole =
      ClipboardItemLookup::clipboardItem(*store.context, itemUuid(1));
  ASSERT_TRUE(whole);
  EXPECT_TRUE((*whole)->plainText == text);
}

TEST(QuickPastePageFetcherTest, EveryFilterReadsItsFirstPageAlongAnIndex) {
  MixedHistory store;
  // Image has to stand directly before File. The two share a statement that is prepared only once,
  // so the File round records nothing and goes on with the sql of the round before.
  const Filter filters[] = {Filter::system(QuickPasteCategory::All),
                            Filter::system(QuickPasteCategory::Text),
                            Filter::system(QuickPasteCategory::Image),
                            Filter::system(QuickPasteCategory::File),
                            Filter::system(QuickPasteCategory::Link),
                            Filter::favorites(),
                            Filter::custom(kCategory)};
  QString sql; // image and file pages share one statement text, prepared once
  for (const Filter& filter : filters) {
    QStringList statements;
    persistence::Database::setStatementObserverForTesting(
        [&](const QString& sql) { statements << sql; });
    const auto page = QuickPastePageFetcher(*store.context)
                          .fetchDatabaseCategorizedQuickPasteSnapshotPage(filter, 0, 30);
    persistence::Database::setStatementObserverForTesting(nullptr);
    if (!statements.isEmpty()) sql = statements.front();
    ASSERT_FALSE(sql.isEmpty());

    // The same statement with the same values, asked for its plan.
    QVariantList binds;
    QString where;
    // Compiling the filter's predicate again yields its values in the order of the statement's
    // placeholders. The limit and offset come last: 31 is the page of 30 plus the row read ahead.
    ASSERT_TRUE(QuickPastePageFetcher::descriptorFor(filter).predicate.compile(
        persistence::PersistenceTraits<ClipboardItem>::entity(), where, binds));
    binds << 31 << 0;
    ASSERT_EQ(page.items.size(), page.matchedCount);
    auto plan = store.context->databaseForTesting().prepare("EXPLAIN QUERY PLAN " + sql);
    ASSERT_TRUE(plan);
    plan->bindAll(binds);
    QStringList steps;
    // A failed step ends the loop just as the last row does; the missing index name then fails the
    // check below.
    while (plan->step().value_or(false))
      steps << plan->text(3);
    // Column 3 of EXPLAIN QUERY PLAN holds the readable description of a step.
    const QString text = steps.join(" / ");
    EXPECT_TRUE(text.contains("USING INDEX") && text.contains("_order"))
        << int(filter.kind) << int(filter.category) << " " << text.toStdString();
    // SQLite reports a temporary B-tree when it has to sort rows itself, which would mean reading
    // the whole list before the first page.
    EXPECT_FALSE(text.contains("TEMP B-TREE")) << text.toStdString();
  }
}

} // namespace
} // namespace olvu::test
