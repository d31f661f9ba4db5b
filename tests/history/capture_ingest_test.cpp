#include "history/ingest_harness_fixture.h"

#include "foundation/persistence/sqlite_database.h"
#include "store/store_write_gate.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <mutex>
#include <set>

#include <gtest/gtest.h>

namespace olvu {
namespace {

using test::IngestHarness;
using test::itemId;
using test::waitUntil;

ClipboardSnapshot snapshotOf(ClipboardContentType type, const QString& text,
                             const QByteArray& content = {}) {
  ClipboardSnapshot s;
  s.contentType = type;
  s.plainText = text;
  s.content = content.isEmpty() ? text.toUtf8() : content;
  s.contentHash = QStringLiteral("hash-") + text;
  return s;
}

TEST(CaptureIngestRulesTest, BlankTextIsDroppedOnlyForTextAndLinks) {
  struct Case {
    ClipboardContentType type;
    QString text;
    bool blank;
  } cases[] = {
      {ClipboardContentType::Text, " \t\n ", true}, {ClipboardContentType::Link, "\n", true},
      {ClipboardContentType::Text, " a ", false},   {ClipboardContentType::Image, "", false},
      {ClipboardContentType::File, "", false},      {ClipboardContentType::Code, "  ", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CaptureIngestRules::isBlankText(snapshotOf(c.type, c.text)), c.blank)
        << toRaw(c.type).toStdString();
  }
}

// A copied text arrives as its UTF-8 alone; blank is judged from the bytes, decoding only
// what ASCII cannot decide.
TEST(CaptureIngestRulesTest, BlankTextIsJudgedFromTheBytesOfATextCarriedAsBytes) {
  struct Case {
    QString text;
    bool blank;
  } cases[] = {
      {" \t\r\n ", true},
      {QStringLiteral("\u3000 \u00A0\n"), true},
      {QStringLiteral("\u3000x"), false},
      {QStringLiteral(" \u00E9 "), false},
      {"\n\nlast", false},
      {QStringLiteral("\u2028\u3000"), true},
      // A character cut by the decoder's slices (4 KiB) is read whole.
      {QString(4095, u' ') + QStringLiteral("\u3000"), true},
      {QString(4095, u' ') + QStringLiteral("\u4e2d"), false},
      {QString(9000, u'\u3000') + QStringLiteral("\uff0c"), false},
  };
  for (const Case& c : cases) {
    ClipboardSnapshot bytesOnly;
    bytesOnly.content = c.text.toUtf8();
    EXPECT_EQ(CaptureIngestRules::isBlankText(bytesOnly), c.blank) << c.text.toStdString();
  }
  // Bytes that are no UTF-8, or end inside a character, are not white space.
  for (const QByteArray& bytes : {QByteArray(" \xff "), QByteArray("  \xe3\x80")}) {
    ClipboardSnapshot bytesOnly;
    bytesOnly.content = bytes;
    EXPECT_FALSE(CaptureIngestRules::isBlankText(bytesOnly)) << bytes.toHex().toStdString();
  }
}

// A text carried as its bytes is asked about being a link while it could be one (a link of
// 100 KiB is one), and not decoded to ask once its bytes are too many for any link.
TEST(CaptureIngestRulesTest, OnlyTextsShortEnoughToBeALinkAreAskedAboutOne) {
  const QByteArray longLink = "https://example.com/" + QByteArray(100 * 1024, 'a');
  const QByteArray tooLong = "https://example.com/" + QByteArray(7 * 1024 * 1024, 'a');
  struct Case {
    const char* name;
    QByteArray bytes;
    int asked;
    ClipboardContentType type;
  } cases[] = {
      {"short link", "https://example.com/a", 1, ClipboardContentType::Link},
      {"long link", longLink, 1, ClipboardContentType::Link},
      {"too long for a link", tooLong, 0, ClipboardContentType::Text},
  };
  for (const Case& c : cases) {
    int asked = 0;
    const CaptureIngestRules::LinkDetector detect =
        [&](const QString& text) -> std::optional<QString> {
      ++asked;
      return text.startsWith(QLatin1String("https://")) ? std::optional(text) : std::nullopt;
    };
    ClipboardSnapshot bytesOnly;
    bytesOnly.content = c.bytes;
    const auto [prepared, formatted] = CaptureIngestRules::prepareSnapshot(bytesOnly, detect);
    EXPECT_EQ(asked, c.asked) << c.name;
    EXPECT_EQ(prepared.contentType, c.type) << c.name;
  }
}

TEST(CaptureIngestRulesTest, BlacklistAppliesToClipboardCapturesWithAnId) {
  const QSet<QString> blacklist{QStringLiteral("org.example.Vault")};
  ClipboardSnapshot s = snapshotOf(ClipboardContentType::Text, "x");
  s.appBundleId = QStringLiteral("org.example.Vault");
  EXPECT_TRUE(CaptureIngestRules::shouldIgnoreBlacklistedSnapshot(s, blacklist));
  s.origin = ClipboardCaptureOrigin::Screenshot;
  EXPECT_FALSE(CaptureIngestRules::shouldIgnoreBlacklistedSnapshot(s, blacklist));
  s.origin = ClipboardCaptureOrigin::Clipboard;
  s.appBundleId = QString();
  EXPECT_FALSE(CaptureIngestRules::shouldIgnoreBlacklistedSnapshot(s, {QString()}));
}

TEST(CaptureIngestRulesTest, DuplicateRefreshWritesWhatEachContentTypeAllows) {
  const QDateTime now = test::baseTime().addSecs(60);
  ClipboardItemValues stored;
  stored.content = "old";
  stored.plainText = QStringLiteral("old");
  stored.filePath = QStringLiteral("/old/path");
  stored.fileBookmarkData = QByteArray("file:///old/path");
  stored.appBundleId = QStringLiteral("org.example.Old");
  stored.appName = QStringLiteral("Old");
  stored.richTextData = QByteArray("{\\rtf old}");
  stored.isFavorite = true;

  struct Case {
    ClipboardContentType type;
    std::optional<QString> newPath;
    std::optional<QByteArray> newBookmark;
    QByteArray content;
    std::optional<QString> path;
    std::optional<QByteArray> bookmark;
    QString plainText;
  } cases[] = {
      {ClipboardContentType::Text, {}, {}, "New", std::nullopt, std::nullopt, "New"},
      {ClipboardContentType::Code, {}, {}, "New", std::nullopt, std::nullopt, "New"},
      {ClipboardContentType::File, "/new/path", QByteArray(), "old", "/new/path",
       QByteArray("file:///old/path"), "New"},
      {ClipboardContentType::File, std::nullopt, QByteArray("file:///n"), "old", "/old/path",
       QByteArray("file:///n"), "New"},
      {ClipboardContentType::Image,
       {},
       {},
       "old",
       "/old/path",
       QByteArray("file:///old/path"),
       "old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(toRaw(c.type).toStdString());
    ClipboardItem item(stored);
    const QUuid id = item.id;
    ClipboardSnapshot s = snapshotOf(c.type, QStringLiteral("New"));
    s.filePath = c.newPath;
    s.fileBookmarkData = c.newBookmark;
    s.contentHash = QStringLiteral("h2");
    CaptureIngestRules::applyDuplicateRefresh(item, s, now);
    EXPECT_EQ(item.id, id);
    EXPECT_TRUE(item.isFavorite);
    EXPECT_EQ(item.timestamp, now);
    EXPECT_EQ(item.appBundleId, std::nullopt); // the new copy has no source
    EXPECT_EQ(item.contentHash, QStringLiteral("h2"));
    EXPECT_EQ(item.content, c.content);
    EXPECT_EQ(item.filePath, c.path);
    EXPECT_EQ(item.fileBookmarkData, c.bookmark);
    EXPECT_EQ(item.plainText, c.plainText);
    EXPECT_EQ(item.richTextData, QByteArray("{\\rtf old}")); // kept without new rich text
  }
}

TEST(CaptureIngestTest, NewItemsTakeTheirFieldsFromTheCapture) {
  IngestHarness h;
  ClipboardSnapshot link = h.text(QStringLiteral("https://example.org/a"));
  link.filePath = QStringLiteral("/ignored");
  link.richTextData = QByteArray("{\\rtf1 x}");
  auto stored = h.ingest->consume(link);
  ASSERT_TRUE(stored);
  const auto item = h.find((*stored)->id);
  ASSERT_TRUE(item);
  EXPECT_EQ(item->contentTypeRaw, QStringLiteral("link"));
  EXPECT_EQ(item->detectedLinkURLString, QStringLiteral("https://example.org/a"));
  EXPECT_EQ(item->plainText, QStringLiteral("https://example.org/a"));
  EXPECT_EQ(item->filePath, std::nullopt);
  EXPECT_EQ(item->contentByteCount, 21);
  EXPECT_EQ(item->timestamp, test::baseTime());
  EXPECT_EQ(item->appBundleId, QStringLiteral("org.example.Editor"));
  EXPECT_EQ(item->richTextData, QByteArray("{\\rtf1 x}"));
  EXPECT_EQ(item->fileTextExtractionStatusRaw, QStringLiteral("notNeeded"));
  EXPECT_EQ(item->ocrStatusRaw, QStringLiteral("notNeeded"));
  EXPECT_EQ(item->ocrSourceTypeRaw, std::nullopt);
  EXPECT_EQ(h.markedUsage, QList<QUuid>{item->id});
  EXPECT_EQ(h.petNotes, 1);
  EXPECT_TRUE(h.thumbnailsMade.empty());
}

TEST(CaptureIngestTest, ANewCaptureOverTheStorageLimitMakesRoomWithoutGoingItself) {
  IngestHarness h;
  for (int n = 1; n <= 3; ++n) {
    ClipboardItemValues v;
    v.id = test::itemId(n);
    v.content = QByteArray(400'000, 'x');
    v.contentHash = QString::number(n);
    v.timestamp = test::baseTime().addSecs(-100 + n);
    h.add(v);
  }
  h.maxStorageMB = 1;
  auto stored = h.ingest->consume(h.text(QString(300'000, QLatin1Char('a'))));
  ASSERT_TRUE(stored);
  // 3 x 400,000 + 300,000 bytes (the text's content is its plain text, counted once): the two
  // oldest go, the capture stays.
  std::set<QUuid> left;
  for (const auto& item : h.all())
    left.insert(item.id);
  EXPECT_EQ(left, (std::set<QUuid>{test::itemId(3), (*stored)->id}));
  EXPECT_EQ(h.summary.clipboardStorageUsageBytes(), 700'000);
  EXPECT_EQ(h.summary.clipboardStorageItemCount(), 2);
  EXPECT_FALSE(h.context->hasChanges());

  // The same text again refreshes the item and runs no limit pass.
  EXPECT_TRUE(h.ingest->consume(h.text(QString(300'000, QLatin1Char('a')))));
  EXPECT_EQ(h.all().size(), 2u);
}

TEST(CaptureIngestTest, ImagesAndImageFilesGetThumbnailsOnlyWhenNew) {
  IngestHarness h;
  h.indexing.enableOCRSearch = false;
  ClipboardSnapshot image = snapshotOf(ClipboardContentType::Image, "", "\x89PNG");
  image.contentHash = QStringLiteral("img");
  ClipboardSnapshot heic = snapshotOf(ClipboardContentType::File, "/tmp/a.HEIC");
  heic.filePath = QStringLiteral("/tmp/a.HEIC");
  ClipboardSnapshot pdf = snapshotOf(ClipboardContentType::File, "/tmp/a.pdf");
  pdf.filePath = QStringLiteral("/tmp/a.pdf");
  const auto first = h.ingest->consume(image);
  h.ingest->consume(heic);
  h.ingest->consume(pdf);
  h.clock.advance(std::chrono::seconds(5));
  const auto again = h.ingest->consume(image);
  ASSERT_TRUE(first && again);
  EXPECT_EQ((*again)->id, (*first)->id);
  EXPECT_EQ(h.thumbnailsMade.size(), 2u);
  const auto item = h.find((*first)->id);
  EXPECT_EQ(item->content, QByteArray("\x89PNG"));
  EXPECT_EQ(item->timestamp, test::baseTime().addSecs(5));
}

// A capture and its indexing decision are one transaction, new or refreshed, whatever the
// decision writes (an image's pending recognition, a text's states left as they are).
TEST(CaptureIngestTest, EachCaptureCommitsOnce) {
  IngestHarness h;
  ClipboardSnapshot image = snapshotOf(ClipboardContentType::Image, "", "\x89PNG");
  image.contentHash = QStringLiteral("img");
  struct Case {
    const char* name;
    ClipboardSnapshot snapshot;
  } cases[] = {
      {"new text", h.text(QStringLiteral("copied"))},
      {"the text again", h.text(QStringLiteral("copied"))},
      {"new image, recognition pending", image},
      {"the image again", image},
  };
  int commits = 0;
  persistence::Database::setStatementObserverForTesting([&](const QString& sql) {
    if (sql.startsWith(QStringLiteral("COMMIT"))) ++commits;
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    commits = 0;
    h.clock.advance(std::chrono::seconds(5));
    ASSERT_TRUE(h.ingest->consume(c.snapshot));
    EXPECT_EQ(commits, 1);
  }
  persistence::Database::setStatementObserverForTesting(nullptr);
  EXPECT_EQ(h.all().size(), 2u);
}

TEST(CaptureIngestTest, APathCopiedAsTextAndTheFileAtThatPathStayTwoItems) {
  // The text hash folds case, so a lower-case path copied as text hashes like the file.
  for (const bool textFirst : {true, false}) {
    IngestHarness h;
    ClipboardSnapshot text = snapshotOf(ClipboardContentType::Text, "/tmp/notes.txt");
    ClipboardSnapshot file = snapshotOf(ClipboardContentType::File, "/tmp/notes.txt");
    file.filePath = QStringLiteral("/tmp/notes.txt");
    text.contentHash = file.contentHash = QStringLiteral("same-hash");
    const auto a = h.ingest->consume(textFirst ? text : file);
    const auto b = h.ingest->consume(textFirst ? file : text);
    ASSERT_TRUE(a && b) << textFirst;
    EXPECT_NE((*a)->id, (*b)->id) << textFirst;
    std::set<QString> kinds;
    for (const ClipboardItem& item : h.all())
      kinds.insert(item.contentTypeRaw);
    EXPECT_EQ(kinds, (std::set<QString>{QStringLiteral("file"), QStringLiteral("text")}))
        << textFirst;

    // The same text again refreshes the text item, not the file.
    const auto again = h.ingest->consume(text);
    ASSERT_TRUE(again);
    EXPECT_EQ((*again)->contentTypeRaw, QStringLiteral("text"));
    EXPECT_EQ(h.all().size(), 2u);
  }
}

TEST(CaptureIngestTest, TheSameTextAgainRefreshesTheItem) {
  IngestHarness h;
  auto first = h.ingest->consume(h.text(QStringLiteral("Hello")));
  auto other = h.ingest->consume(h.text(QStringLiteral("other")));
  ASSERT_TRUE(first && other);
  QCoreApplication::processEvents(); // their deferred turns ran while the panel was hidden
  h.stackVisible = true;
  h.clock.advance(std::chrono::seconds(30));
  auto again = h.ingest->consume(h.text(QStringLiteral("  hello ")));
  ASSERT_TRUE(again);
  EXPECT_EQ((*again)->id, (*first)->id);
  const auto items = h.all();
  ASSERT_EQ(items.size(), 2u);
  const auto item = h.find((*first)->id);
  EXPECT_EQ(item->plainText, QStringLiteral("  hello "));
  EXPECT_EQ(item->content, QByteArray("  hello "));
  EXPECT_EQ(item->timestamp, test::baseTime().addSecs(30));
  EXPECT_EQ(h.markedUsage.back(), (*first)->id);
  ASSERT_TRUE(waitUntil([&] { return !h.stackPushes.isEmpty(); }));
  EXPECT_EQ(h.stackPushes, QList<QUuid>{(*first)->id});
}

TEST(CaptureIngestTest, SyncDeletedItemsAreNotRefreshedAndTheNewestLiveOneIs) {
  IngestHarness h;
  ClipboardItemValues tombstone;
  tombstone.contentHash = QStringLiteral("h");
  tombstone.plainText = QStringLiteral("a");
  tombstone.syncDeletedAt = test::baseTime();
  tombstone.timestamp = test::baseTime().addSecs(-10);
  h.add(tombstone);
  ClipboardItemValues older = tombstone;
  older.id = itemId(1);
  older.syncDeletedAt.reset();
  older.timestamp = test::baseTime().addSecs(-100);
  h.add(older);
  ClipboardItemValues newer = older;
  newer.id = itemId(2);
  newer.timestamp = test::baseTime().addSecs(-50);
  h.add(newer);
  auto stored = h.ingest->consume(h.text(QStringLiteral("a"), QStringLiteral("h")));
  ASSERT_TRUE(stored);
  EXPECT_EQ((*stored)->id, itemId(2));
}

TEST(CaptureIngestTest, OwnWritesAndBlacklistedSourcesAreDropped) {
  IngestHarness h;
  h.suppressedHashes.insert(QStringLiteral("own"));
  h.blacklist.insert(QStringLiteral("org.example.Vault"));
  EXPECT_FALSE(h.ingest->consume(h.text(QStringLiteral("mine"), QStringLiteral("own"))));
  EXPECT_TRUE(h.ingest->consume(h.text(QStringLiteral("mine"), QStringLiteral("own"))));
  ClipboardSnapshot secret = h.text(QStringLiteral("secret"));
  secret.appBundleId = QStringLiteral("org.example.Vault");
  EXPECT_FALSE(h.ingest->consume(secret));
  secret.origin = ClipboardCaptureOrigin::Screenshot;
  EXPECT_TRUE(h.ingest->consume(secret));
  EXPECT_FALSE(h.ingest->consume(h.text(QStringLiteral(" \n\t"))));
  EXPECT_EQ(h.all().size(), 2u);
}

TEST(CaptureIngestTest, AFullDiskStoresNothingAndReportsTheFailure) {
  IngestHarness h;
  auto& db = h.context->databaseForTesting();
  const qint64 pages = db.scalar(QStringLiteral("PRAGMA page_count")).value().toLongLong();
  ASSERT_TRUE(db.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages)).has_value());
  ClipboardSnapshot big = h.text(QString(200'000, QLatin1Char('x')));
  EXPECT_FALSE(h.ingest->consume(big));
  ASSERT_EQ(h.writeFailures.size(), 1u);
  EXPECT_EQ(h.writeFailures[0].code & 0xff, 13); // SQLITE_FULL
  EXPECT_TRUE(h.all().empty());
  EXPECT_TRUE(h.markedUsage.isEmpty());
  EXPECT_EQ(h.petNotes, 0);
}

// Hands the stored items to a list, in the order they were reported.
CaptureIngest::StoredHandler collectInto(std::vector<StoredClipboardItem>& stored) {
  return [&stored](const StoredClipboardItem& item) { stored.push_back(item); };
}

// A large text capture is written into the store once, on the store's own thread: no
// update copies its text again, its write-ahead log is copied back there too, and the files
// end up holding the text once (its content bytes are its plain text's UTF-8).
TEST(CaptureIngestTest, LargeTextIsWrittenOnceAndOffTheCapturingThread) {
  IngestHarness h;
  QThread* const capturing = QThread::currentThread();
  std::mutex mutex;
  QStringList payloadUpdates;
  std::vector<QThread*> writerThreads;
  persistence::Database::setStatementObserverForTesting([&](const QString& sql) {
    std::lock_guard lock(mutex);
    if (sql.contains("wal_checkpoint") || sql.startsWith("INSERT")) {
      writerThreads.push_back(QThread::currentThread());
    }
    if (sql.startsWith("UPDATE") &&
        (sql.contains("\"ZCONTENT\"") || sql.contains("\"ZPLAINTEXT\""))) {
      payloadUpdates << sql;
    }
  });
  const QString text = QStringLiteral("a line of copied text\n").repeated(400'000); // 8.8 MB
  ClipboardSnapshot snapshot = snapshotOf(ClipboardContentType::Text, text);
  snapshot.contentHash = QStringLiteral("large-text-hash");
  std::vector<StoredClipboardItem> stored;
  EXPECT_FALSE(h.ingest->consume(snapshot, collectInto(stored)));
  ASSERT_TRUE(waitUntil([&] { return !stored.empty(); }));
  h.container->waitForCheckpoints();
  persistence::Database::setStatementObserverForTesting(nullptr);

  EXPECT_EQ(h.markedUsage, QList<QUuid>{stored[0]->id});
  EXPECT_EQ(h.petNotes, 1);
  EXPECT_TRUE(payloadUpdates.isEmpty()) << payloadUpdates.join('\n').toStdString();
  ASSERT_FALSE(writerThreads.empty());
  for (QThread* thread : writerThreads)
    EXPECT_NE(thread, capturing);
  const qint64 wal = QFileInfo(h.storePath + "-wal").size();
  const qint64 store = QFileInfo(h.storePath).size();
  EXPECT_EQ(wal, 0);
  EXPECT_LT(store, text.toUtf8().size() + 1024 * 1024);

  // The reported item does not hold the content bytes, and an update of it keeps them.
  StoredClipboardItem reported = stored[0];
  EXPECT_TRUE(reported->content.isEmpty());
  reported->isFavorite = true;
  h.context->update(reported);
  ASSERT_TRUE(h.context->save());
  EXPECT_EQ(h.find(reported->id)->content, text.toUtf8());
  EXPECT_EQ(h.find(reported->id)->plainText, text);
  EXPECT_TRUE(h.find(reported->id)->isFavorite);
}

// A copied text carried as its bytes alone is stored byte for byte and read back as its
// text, short (decoded on the way) or large (written from the bytes on the store executor);
// a copy of the same bytes keeps the text, a copy of other bytes with the same hash takes
// the new text.
TEST(CaptureIngestTest, ATextCarriedAsItsBytesIsStoredByteForByte) {
  const QString large = QStringLiteral("第%1行 copied text ✓ 🙂\n");
  QString largeText;
  for (int n = 0; largeText.size() < CaptureIngest::kBackgroundWriteBytes; ++n)
    largeText += large.arg(n);
  struct Case {
    const char* name;
    QString text;
    QString again; // a later copy with the same hash
  } cases[] = {
      {"short", QStringLiteral("  a short line\n"), QStringLiteral("  a short line\n")},
      {"short, other case", QStringLiteral("Hello 世界"), QStringLiteral("hello 世界")},
      {"large", largeText, largeText},
      {"large, other case", largeText, largeText.toUpper()},
  };
  for (const Case& c : cases) {
    IngestHarness h;
    const auto bytesOnly = [](const QString& text) {
      ClipboardSnapshot snapshot;
      snapshot.content = text.toUtf8();
      snapshot.contentHash = QStringLiteral("same-hash");
      return snapshot;
    };
    const auto first = h.consumeAndWait(bytesOnly(c.text));
    ASSERT_TRUE(first) << c.name;
    // The item handed back holds its text or says it is not loaded (a large one): loading
    // gives it whole either way.
    StoredClipboardItem reported = *first;
    ASSERT_TRUE(h.context->loadPayload(reported)) << c.name;
    EXPECT_EQ(reported->plainText, c.text) << c.name;
    auto row = h.find((*first)->id);
    EXPECT_EQ(row->content, c.text.toUtf8()) << c.name;
    EXPECT_EQ(row->plainText, c.text) << c.name;
    EXPECT_EQ(row->contentByteCount, c.text.toUtf8().size()) << c.name;

    h.clock.advance(std::chrono::seconds(30));
    const auto again = h.consumeAndWait(bytesOnly(c.again));
    ASSERT_TRUE(again) << c.name;
    EXPECT_EQ((*again)->id, (*first)->id) << c.name;
    row = h.find((*first)->id);
    EXPECT_EQ(row->content, c.again.toUtf8()) << c.name;
    EXPECT_EQ(row->plainText, c.again) << c.name;
    EXPECT_EQ(h.all().size(), 1u) << c.name;
  }
}

// Only a text-like item's null text stands for its bytes; an image or a file made without a
// text keeps none, whatever its bytes are.
TEST(CaptureIngestTest, OnlyTextLikeItemsTakeANullTextFromTheirBytes) {
  struct Case {
    ClipboardContentType type;
    QString stored;
  } cases[] = {
      {ClipboardContentType::Text, "bytes 字"}, {ClipboardContentType::Link, "bytes 字"},
      {ClipboardContentType::Code, "bytes 字"}, {ClipboardContentType::Image, ""},
      {ClipboardContentType::File, ""},
  };
  IngestHarness h;
  for (const Case& c : cases) {
    ClipboardItemValues values;
    values.contentType = c.type;
    values.content = QStringLiteral("bytes 字").toUtf8();
    const QUuid id = h.context->insert(ClipboardItem(values)).object.id;
    ASSERT_TRUE(h.context->save());
    const auto row = h.find(id);
    EXPECT_EQ(row->plainText, c.stored) << toRaw(c.type).toStdString();
    EXPECT_EQ(row->content, values.content) << toRaw(c.type).toStdString();
  }
}

// While a large capture is written, the GUI thread's timers keep running: the store
// executor is held until the timer ticked, so a capture written on the capturing thread
// would never see a tick before it is stored.
TEST(CaptureIngestTest, ALargeCaptureLeavesTheCapturingThreadRunning) {
  IngestHarness h;
  std::atomic<int> ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start(1);
  h.container->submitWrite(
      [&](const auto&) {
        for (int n = 0; n < 1000 && ticks == 0; ++n)
          QThread::msleep(10);
        return 0;
      },
      &timer, [](int) {});
  const QString text = QStringLiteral("x").repeated(CaptureIngest::kBackgroundWriteBytes);
  int ticksWhenStored = -1;
  h.ingest->consume(h.text(text), [&](const StoredClipboardItem&) { ticksWhenStored = ticks; });
  ASSERT_TRUE(waitUntil([&] { return ticksWhenStored >= 0; }));
  EXPECT_GT(ticksWhenStored, 0);
  const auto items = h.all();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].plainText, text);
}

// The store executor keeps the write lock while a large capture is written: the gate is held
// meanwhile, so a GUI-thread writer keeps its write for after it instead of waiting on the lock.
TEST(CaptureIngestTest, ALargeCaptureHoldsTheWriteGateWhileItIsWritten) {
  IngestHarness h;
  QStringList done;
  h.ingest->consume(h.text(QStringLiteral("x").repeated(CaptureIngest::kBackgroundWriteBytes)),
                    [&](const StoredClipboardItem&) { done << "capture"; });
  EXPECT_TRUE(h.gate.isHeld());
  EXPECT_FALSE(h.gate.runOrDefer(nullptr, [&] { done << "write"; }));
  ASSERT_TRUE(waitUntil([&] { return done.size() == 2; }));
  EXPECT_EQ(done, (QStringList{"write", "capture"}));
  EXPECT_FALSE(h.gate.isHeld());
  EXPECT_EQ(h.all().size(), 1u);
}

// Captures arriving while a large one is written wait behind it: they are stored in the
// order copied, and a copy of the pending content refreshes the item written for it.
TEST(CaptureIngestTest, CapturesBehindALargeOneKeepTheirOrderAndAreNotStoredTwice) {
  const QString large = QStringLiteral("large copy ").repeated(100'000);
  const QString large2 = QStringLiteral("other large copy ").repeated(100'000);
  struct Case {
    const char* name;
    QStringList copies;
    int items;
  } cases[] = {
      {"large then small", {large, "small"}, 2},
      {"large twice", {large, large}, 1},
      {"large, small, the large again", {large, "small", large}, 2},
      {"two large, then the first again", {large, large2, "small", large}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IngestHarness h;
    std::vector<StoredClipboardItem> stored;
    for (const QString& copy : c.copies) {
      h.clock.advance(std::chrono::seconds(1));
      h.ingest->consume(h.text(copy), collectInto(stored));
    }
    ASSERT_TRUE(waitUntil([&] { return stored.size() == size_t(c.copies.size()); }));
    const auto items = h.all();
    EXPECT_EQ(items.size(), size_t(c.items));
    QList<QUuid> reported;
    for (qsizetype n = 0; n < c.copies.size(); ++n) {
      reported << stored[n]->id;
      EXPECT_EQ(h.find(stored[n]->id)->plainText, c.copies[n]) << n;
      // Each item carries the time it was copied, the last copy's for a refreshed one.
      EXPECT_EQ(h.find(stored[n]->id)->timestamp,
                test::baseTime().addSecs(c.copies.lastIndexOf(c.copies[n]) + 1))
          << n;
    }
    EXPECT_EQ(h.markedUsage, reported);
  }
}

// An exclusive job (a backup merge) holds the gate and keeps the store's write lock on a
// connection of its own. Captures meanwhile touch no lock on the capturing thread (there they
// would wait and then fail): they are stored after the job's commit, in the order copied, a
// large one included, and none is lost.
TEST(CaptureIngestTest, CapturesWhileTheWriteGateIsHeldAreStoredAfterTheJobInOrder) {
  const QString large = QStringLiteral("large copy ").repeated(100'000);
  struct Case {
    const char* name;
    QStringList copies;
    QStringList stored; // the rows after the job's own, oldest first
  } cases[] = {
      {"two texts", {"one", "two"}, {"one", "two"}},
      {"a large one between", {"one", large, "two"}, {"one", large, "two"}},
      {"the same text twice", {"one", "two", "one"}, {"one", "two"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IngestHarness h;
    auto job = h.container->makeContext();
    ASSERT_TRUE(job);
    std::vector<StoredClipboardItem> stored;
    {
      StoreWriteGate::Hold hold = h.gate.hold();
      ASSERT_TRUE((*job)->beginTransaction());
      ClipboardItem imported;
      imported.id = itemId(1);
      imported.plainText = QStringLiteral("the job's row");
      imported.contentHash = QStringLiteral("job");
      (*job)->insert(imported);
      std::optional<test::WriteStatementsOnThisThread> writes(std::in_place);
      for (const QString& copy : c.copies) {
        h.clock.advance(std::chrono::seconds(1));
        EXPECT_FALSE(h.ingest->consume(h.text(copy), collectInto(stored)));
      }
      QCoreApplication::processEvents();
      EXPECT_TRUE(stored.empty());
      EXPECT_EQ(writes->statements().join('\n').toStdString(), "")
          << "the capturing thread wrote while held";
      writes.reset();
      ASSERT_TRUE((*job)->save());
    }
    ASSERT_TRUE(waitUntil([&] { return stored.size() == size_t(c.copies.size()); }));
    EXPECT_TRUE(h.writeFailures.empty());
    QStringList rows;
    for (const ClipboardItem& item : h.all())
      rows << item.plainText;
    EXPECT_EQ(rows, QStringList{"the job's row"} + c.stored);
  }
}

} // namespace
} // namespace olvu
