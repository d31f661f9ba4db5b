/*
 * Drives two contexts of one container against real stores in a temporary folder: one makes most
 * of the changes and the other reads back what was committed, so pending and saved state can be
 * told apart. Where fetched objects can't show how a result came about, the tests look beneath
 * them with raw queries, a statement observer or SQLite's own memory counters. The observer is set
 * through a static function of Database, so a test that installs one clears it again before its
 * captured locals go.
 */
#include "foundation/persistence/persistence_fixture.h"
#include "support/temp_dir.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QThread>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <mutex>

namespace olvu::test {
namespace {
using namespace olvu::persistence;

class ModelContextTest : public ::testing::Test {
protected:
  void SetUp() override {
    container = openTestContainer(dir.path());
    ASSERT_TRUE(container);
    auto a = container->makeContext();
    auto b = container->makeContext();
    ASSERT_TRUE(a && b);
    mine = std::move(*a);
    other = std::move(*b);
  }

  // Sorts by title so that the expected lists don't depend on insertion order. A failed fetch is
  // recorded as a test failure and gives an empty list, so the caller's comparison still runs.
  static QStringList titles(ModelContext& context) {
    auto notes = context.fetch(FetchDescriptor<Note>().sortedBy("title"));
    EXPECT_TRUE(notes.has_value());
    QStringList result;
    for (const auto& note : notes.value_or(std::vector<Stored<Note>>{}))
      result << note->title;
    return result;
  }

  // Leaves the note pending in the first context; the caller decides when to save. The returned
  // handle is the one to change and pass to update or remove.
  Stored<Note> insertNote(const QString& title) {
    Note note;
    note.title = title;
    return mine->insert(note);
  }

  // Members are destroyed in reverse order: the contexts go first, then this reference to the
  // container, and the temporary folder last, after its users.
  TempDir dir;
  std::shared_ptr<ModelContainer> container;
  std::unique_ptr<ModelContext> mine;
  std::unique_ptr<ModelContext> other;
};

TEST_F(ModelContextTest, PendingChangesAreVisibleToTheSameContextOnlyUntilSave) {
  auto a = insertNote("a");
  insertNote("b");
  ASSERT_TRUE(mine->save());

  // Leaves one pending change of each kind: a is renamed, c is inserted and b is removed. The
  // saving context must merge them into its own fetch, while the other still reads a and b.
  a->title = "a2";
  mine->update(a);
  insertNote("c");
  auto found = mine->fetch(FetchDescriptor<Note>(key("title") == "b"));
  ASSERT_TRUE(found && found->size() == 1);
  mine->remove(found->front());

  EXPECT_EQ(titles(*mine), QStringList({"a2", "c"}));
  EXPECT_EQ(titles(*other), QStringList({"a", "b"}));
  ASSERT_TRUE(mine->save());
  EXPECT_EQ(titles(*other), QStringList({"a2", "c"}));
}

TEST_F(ModelContextTest, RollbackRestoresTheSavedState) {
  auto a = insertNote("a");
  ASSERT_TRUE(mine->save());
  a->title = "changed";
  mine->update(a);
  // The same object is now both updated and removed, so the rollback has to undo two kinds of
  // change to one row as well as drop the new note.
  mine->remove(a);
  insertNote("new");
  EXPECT_TRUE(mine->hasChanges());
  mine->rollback();
  EXPECT_FALSE(mine->hasChanges());
  EXPECT_EQ(titles(*mine), QStringList({"a"}));
  // The context keeps working after a rollback.
  insertNote("after");
  ASSERT_TRUE(mine->save());
  EXPECT_EQ(titles(*other), QStringList({"a", "after"}));
}

TEST_F(ModelContextTest, DidSaveCarriesTheChangedIds) {
  auto kept = insertNote("kept");
  auto gone = insertNote("gone");
  ASSERT_TRUE(mine->save());

  // The spy starts after the first save, so the signal count covers just the saves below.
  QSignalSpy spy(container.get(), &ModelContainer::didSave);
  kept->title = "kept2";
  mine->update(kept);
  mine->remove(gone);
  auto added = insertNote("added");
  auto transient = insertNote("transient");
  mine->remove(transient); // inserted and deleted before the save: not reported
  ASSERT_TRUE(mine->save());

  ASSERT_EQ(spy.count(), 1);
  const auto changes = spy.at(0).at(0).value<ChangeSet>();
  ASSERT_EQ(changes.inserted.size(), 1u);
  EXPECT_EQ(changes.inserted[0].id, added->id);
  // The handle was returned before the save, so its objectID must already be the one the change
  // set reports.
  EXPECT_EQ(changes.inserted[0].objectID, added.objectID);
  ASSERT_EQ(changes.updated.size(), 1u);
  EXPECT_EQ(changes.updated[0].id, kept->id);
  ASSERT_EQ(changes.deleted.size(), 1u);
  EXPECT_EQ(changes.deleted[0].id, gone->id);

  ASSERT_TRUE(mine->save()); // nothing pending: no second signal
  EXPECT_EQ(spy.count(), 1);
}

// An update writes only what the object changed: another context's values in the other
// columns of the row survive it, and an object that changed nothing writes nothing.
TEST_F(ModelContextTest, UpdatesWriteOnlyTheChangedColumns) {
  // Says how the object under test was obtained: straight from insert, by a fetch without or with
  // its payload, or from an insert followed by a saved update. Each way gives the context a
  // different starting point for telling what has changed.
  enum class Origin { Inserted, Listed, WithPayload, UpdatedBefore };
  struct Case {
    const char* name;
    Origin origin;
    std::function<void(Note&)> change;
    bool titleMine, countMine, bodyMine;
  };
  // The three flags name the columns that must end up with this context's value; the others must
  // keep the other context's. Assigning the body "b" again after loading it counts as no change,
  // because the comparison is by value and not by whether the field was assigned.
  const std::vector<Case> cases{
      {"inserted, title", Origin::Inserted, [](Note& n) { n.title = "mine"; }, true, false, false},
      {"listed, count", Origin::Listed, [](Note& n) { n.count = 7; }, false, true, false},
      {"listed, body set", Origin::Listed, [](Note& n) { n.body = "mine"; }, false, false, true},
      {"with payload, body", Origin::WithPayload, [](Note& n) { n.body = "mine"; }, false, false,
       true},
      {"with payload, nothing", Origin::WithPayload, [](Note&) {}, false, false, false},
      {"with payload, equal body", Origin::WithPayload, [](Note& n) { n.body = QByteArray("b"); },
       false, false, false},
      {"after an earlier update, count", Origin::UpdatedBefore, [](Note& n) { n.count = 7; }, false,
       true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Note note;
    note.title = "t";
    note.count = 1;
    note.body = "b";
    Stored<Note> object = mine->insert(note);
    ASSERT_TRUE(mine->save());
    // Notes of earlier cases stay in the store, so each case finds its own row by id.
    const auto where = key("id") == object->id;
    if (c.origin == Origin::Listed || c.origin == Origin::WithPayload) {
      auto fetched =
          mine->fetch(FetchDescriptor<Note>(where).withPayload(c.origin == Origin::WithPayload));
      ASSERT_TRUE(fetched && fetched->size() == 1);
      object = std::move(fetched->front());
    } else if (c.origin == Origin::UpdatedBefore) {
      object->title = "first";
      mine->update(object);
      ASSERT_TRUE(mine->save());
    }

    auto theirs = other->fetch(FetchDescriptor<Note>(where).withPayload());
    ASSERT_TRUE(theirs && theirs->size() == 1);
    // The other context rewrites all three columns after the object was obtained, which leaves the
    // object with stale values such as "t", 1 and "b". Writing the whole row back would overwrite
    // these and fail the checks below.
    theirs->front()->title = "other";
    theirs->front()->count = 2;
    theirs->front()->body = "other";
    other->update(theirs->front());
    ASSERT_TRUE(other->save());

    c.change(*object);
    mine->update(object);
    const bool wrote = c.titleMine || c.countMine || c.bodyMine;
    EXPECT_EQ(mine->hasChanges(), wrote);
    ASSERT_TRUE(mine->save());

    auto after = other->fetch(FetchDescriptor<Note>(where).withPayload());
    ASSERT_TRUE(after && after->size() == 1);
    const Note& row = *after->front();
    // For the case "listed, count" the row must read "other", 7, "other": the count comes from
    // this context and the rest from the competing save.
    EXPECT_EQ(row.title, c.titleMine ? object->title : QString("other"));
    EXPECT_EQ(row.count, c.countMine ? object->count : 2);
    EXPECT_EQ(row.body, c.bodyMine ? object->body : QByteArray("other"));
  }
}

// A large commit is copied back into its store off the committing thread and leaves no
// write-ahead log behind, so the store holds it once on disk.
TEST_F(ModelContextTest, LargeCommitIsCheckpointedOffTheCommittingThread) {
  QThread* const committing = QThread::currentThread();
  // The observer is called on whichever thread runs the statement, so the list needs a lock while
  // checkpoints may still be running.
  std::mutex mutex;
  std::vector<QThread*> checkpointThreads;
  Database::setStatementObserverForTesting([&](const QString& sql) {
    if (!sql.contains("wal_checkpoint")) return;
    std::lock_guard lock(mutex);
    checkpointThreads.push_back(QThread::currentThread());
  });
  Note note;
  note.body = QByteArray(8 * 1024 * 1024, 'x');
  mine->insert(note);
  ASSERT_TRUE(mine->save());
  // Must come before the observer is cleared: otherwise a late checkpoint could go unrecorded, or
  // the list could still be growing when it is read below without the lock.
  container->waitForCheckpoints();
  Database::setStatementObserverForTesting(nullptr);

  ASSERT_FALSE(checkpointThreads.empty());
  for (QThread* thread : checkpointThreads)
    EXPECT_NE(thread, committing);
  // QFileInfo also gives size 0 for a file that doesn't exist, so an emptied log and a removed one
  // both pass.
  EXPECT_EQ(QFileInfo(dir.path() + "/clipboard.store-wal").size(), 0);
  EXPECT_GE(QFileInfo(dir.path() + "/clipboard.store").size(), note.body.size());
}

TEST_F(ModelContextTest, FullStoreFailsTheSaveAndRollsBack) {
  insertNote("saved");
  ASSERT_TRUE(mine->save());
  // Setting the limit to the current page count keeps the store from growing. The 20 bodies of 64
  // KiB below come to 1.25 MiB, far more than it can take in.
  auto pages = mine->databaseForTesting().scalar("PRAGMA c1.page_count");
  ASSERT_TRUE(pages);
  ASSERT_TRUE(mine->databaseForTesting().exec(
      QStringLiteral("PRAGMA c1.max_page_count = %1").arg(pages->toInt())));

  QSignalSpy spy(container.get(), &ModelContainer::didSave);
  for (int i = 0; i < 20; ++i) {
    Note big;
    big.title = QString("big %1").arg(i);
    big.body = QByteArray(64 * 1024, 'x');
    mine->insert(big);
  }
  auto saved = mine->save();
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error().domain, "SQLite");
  // 13 is SQLITE_FULL.
  EXPECT_EQ(saved.error().code, 13);
  EXPECT_EQ(saved.error().description, "database or disk is full");
  EXPECT_EQ(spy.count(), 0);
  // A failed save also discards the pending changes. The context must not offer the big notes
  // again, and its own fetch must match what the other context reads.
  EXPECT_FALSE(mine->hasChanges());
  EXPECT_EQ(titles(*mine), QStringList({"saved"}));
  EXPECT_EQ(titles(*other), QStringList({"saved"}));
}

// Pref is kept in the settings store and Note in the clipboard store, so this one save spans two
// database files.
TEST_F(ModelContextTest, OneSaveCommitsBothConfigurations) {
  Pref pref{"theme", "dark"};
  mine->insert(pref);
  insertNote("n");
  EXPECT_EQ(other->fetchCount(FetchDescriptor<Pref>()).value(), 0);
  ASSERT_TRUE(mine->save());
  EXPECT_EQ(other->fetchCount(FetchDescriptor<Pref>()).value(), 1);
  EXPECT_EQ(other->fetchCount(FetchDescriptor<Note>()).value(), 1);
}

TEST_F(ModelContextTest, ValuesRoundTripIncludingAbsentOnes) {
  Note note;
  note.title = QString::fromUtf8("日本 \"quoted\" ' x");
  // Lies outside the 32-bit range, so a narrower integer on the way in or out would lose it.
  note.count = -(1ll << 40);
  note.score = 2.5;
  note.flag = true;
  note.createdAt = QDateTime::fromMSecsSinceEpoch(1234567890123, Qt::UTC);
  note.deletedAt = QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC); // the distant past
  // The length is passed because the data starts with a NUL byte; without it the array would end
  // up empty.
  note.body = QByteArray("\0\1\2", 3);
  mine->insert(note);
  Note empty; // absent optionals, empty text and payload
  empty.title = "";
  mine->insert(empty);
  ASSERT_TRUE(mine->save());

  // Sorting by count puts the first note, at minus 2 to the power 40, ahead of the empty one,
  // whose count is 0. The comparisons then cover every field through the defaulted equality of
  // Note.
  auto fetched = other->fetch(FetchDescriptor<Note>().withPayload().sortedBy("count"));
  ASSERT_TRUE(fetched && fetched->size() == 2);
  EXPECT_EQ(fetched->at(0).object, note);
  EXPECT_EQ(fetched->at(1).object, empty);
}

TEST_F(ModelContextTest, ListFetchesLeavePayloadOutAndLoadItOnDemand) {
  Note note;
  note.title = "with body";
  note.body = "payload bytes";
  mine->insert(note);
  ASSERT_TRUE(mine->save());

  QStringList statements;
  Database::setStatementObserverForTesting([&](const QString& sql) { statements << sql; });
  auto page = other->fetch(FetchDescriptor<Note>().sortedBy("createdAt", false).limitedTo(30));
  // Cleared straight after the fetch, so the list holds that one statement and not those of the
  // later loads and updates.
  Database::setStatementObserverForTesting(nullptr);
  ASSERT_TRUE(page && page->size() == 1);
  ASSERT_EQ(statements.size(), 1);
  EXPECT_FALSE(statements[0].contains("ZBODY")) << statements[0].toStdString();
  Stored<Note>& listed = page->front();
  EXPECT_TRUE(listed->body.isEmpty());
  // Fields count from 0 in declaration order, which makes body number 7. The empty body above
  // therefore means not loaded, not that the stored payload is empty.
  EXPECT_FALSE(listed.isLoaded(7));

  // Changing other fields of a listed object keeps the stored payload.
  listed->title = "renamed";
  other->update(listed);
  ASSERT_TRUE(other->save());
  ASSERT_TRUE(other->loadPayload(listed));
  EXPECT_EQ(listed->body, "payload bytes");

  // Setting the payload of a listed object writes it.
  auto again = other->fetch(FetchDescriptor<Note>());
  ASSERT_TRUE(again && again->size() == 1);
  again->front()->body = "new payload";
  other->update(again->front());
  ASSERT_TRUE(other->save());
  auto full = mine->fetch(FetchDescriptor<Note>().withPayload());
  EXPECT_EQ(full->front()->body, "new payload");
  EXPECT_EQ(full->front()->title, "renamed");
}

// A payload that is its text's UTF-8 is stored once, as the text, and reads back as the same
// bytes whichever way it is read; any other bytes are stored as they are. Changing the text
// alone leaves the payload's bytes as they were.
TEST_F(ModelContextTest, PayloadThatIsItsTextsUtf8IsStoredOnce) {
  // The last member tells whether ZBODY is expected to be NULL, with the bytes rebuilt from the
  // title on reading.
  struct Case {
    const char* name;
    QString title;
    QByteArray body;
    bool storedOnce;
  };
  const QString accented = QString::fromUtf8("d\xc3\xa9j\xc3\xa0 vu \xf0\x9f\x93\x8b");
  // The rule is byte equality with the title's UTF-8, not equality of decoded text. The byte FF
  // decodes to U+FFFD, but that character encodes as EF BF BD, so rebuilding the body from the
  // title would return different bytes. It must therefore be stored as it is.
  const std::vector<Case> cases{
      {"ascii", "one line", "one line", true},
      {"accents and an emoji", accented, accented.toUtf8(), true},
      {"other bytes", "one line", "one lime", false},
      {"a prefix", "one line", "one", false},
      {"Latin-1 bytes of the text", "d\u00e9j\u00e0", QByteArray("d\xe9j\xe0"), false},
      {"invalid UTF-8 read as replacement", QString(QChar(0xfffd)), QByteArray("\xff"), false},
      {"NUL inside", QString("a") + QChar(0) + "b", QByteArray("a\0b", 3), false},
      {"empty", "", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Note note;
    note.title = c.title;
    note.body = c.body;
    Stored<Note> inserted = mine->insert(note);
    ASSERT_TRUE(mine->save());
    const auto where = key("id") == note.id;
    // A fetch returns the same body for both storage forms, so the column itself has to be
    // queried.
    auto column = other->queryRows("SELECT ZBODY IS NULL FROM ZNOTE WHERE Z_PK = ?",
                                   {QVariant::fromValue<qlonglong>(inserted.objectID)});
    ASSERT_TRUE(column && column->size() == 1);
    EXPECT_EQ(column->front().value(0).toLongLong() != 0, c.storedOnce);

    auto full = other->fetch(FetchDescriptor<Note>(where).withPayload());
    ASSERT_TRUE(full && full->size() == 1);
    EXPECT_EQ(full->front()->body, c.body);
    EXPECT_EQ(full->front()->title, c.title);
    auto listed = other->fetch(FetchDescriptor<Note>(where));
    ASSERT_TRUE(listed && listed->size() == 1);
    ASSERT_TRUE(other->loadPayload(listed->front()));
    EXPECT_EQ(listed->front()->body, c.body);

    // A new title alone: the payload keeps the bytes it had.
    listed->front()->title = "renamed";
    // Where ZBODY is NULL the payload depends on the title. If this update wrote the new title and
    // nothing else, the body would read back as "renamed", so the old bytes have to be kept in
    // some other way.
    other->update(listed->front());
    ASSERT_TRUE(other->save());
    auto renamed = mine->fetch(FetchDescriptor<Note>(where).withPayload());
    ASSERT_TRUE(renamed && renamed->size() == 1);
    EXPECT_EQ(renamed->front()->body, c.body);
    EXPECT_EQ(renamed->front()->title, "renamed");

    // Both changed together to a text and its UTF-8: stored once again.
    renamed->front()->title = "again";
    renamed->front()->body = "again";
    mine->update(renamed->front());
    ASSERT_TRUE(mine->save());
    auto again = other->queryRows("SELECT ZBODY IS NULL, ZTITLE FROM ZNOTE WHERE Z_PK = ?",
                                  {QVariant::fromValue<qlonglong>(inserted.objectID)});
    ASSERT_TRUE(again && again->size() == 1);
    EXPECT_NE(again->front().value(0).toLongLong(), 0);
    EXPECT_EQ(again->front().value(1).toString(), "again");
    auto reread = other->fetch(FetchDescriptor<Note>(where).withPayload());
    ASSERT_TRUE(reread && reread->size() == 1);
    EXPECT_EQ(reread->front()->body, "again");
  }
}

TEST_F(ModelContextTest, SortLimitAndOffsetPage) {
  for (int i = 0; i < 7; ++i) {
    Note note;
    note.title = QString::number(i);
    note.flag = i % 3 == 0;
    note.count = i;
    mine->insert(note);
  }
  ASSERT_TRUE(mine->save());
  // The flagged notes are 0, 3 and 6, so the full order is 6, 3, 0, 5, 4, 2, 1. The offset skips 6
  // and 3, and the limit then takes 0, 5 and 4.
  auto page = other->fetch(FetchDescriptor<Note>()
                               .sortedBy("flag", false)
                               .sortedBy("count", false)
                               .limitedTo(3)
                               .offsetBy(2));
  ASSERT_TRUE(page);
  QStringList got;
  for (const auto& note : *page)
    got << note->title;
  EXPECT_EQ(got, QStringList({"0", "5", "4"})); // flagged 6, 3, 0 first, then the rest
  EXPECT_EQ(other->fetchCount(FetchDescriptor<Note>(key("flag") == true)).value(), 3);
}

// A previewed text comes back as its first characters (code points, as SQLite counts them)
// and a long one is not read whole for it: SQLite's own heap never holds its value.
TEST_F(ModelContextTest, APreviewReadsOnlyTheStartOfALongText) {
  const QString emoji = QString::fromUcs4(U"\U0001F600"); // two UTF-16 units, four UTF-8 bytes
  QString huge(24 * 1024 * 1024, QLatin1Char('a'));
  huge[0] = QChar(0x4F60); // three UTF-8 bytes
  // Puts the surrogate pair at units 5 and 6, right after the first five characters. A preview of
  // six characters therefore needs seven UTF-16 units, and one of five must stop just before the
  // pair.
  huge.replace(5, 2, emoji);
  const struct {
    QString title;
    int characters;
    QString preview;
  } cases[] = {
      {huge, 1000, huge.left(1001)}, // the pair counts as one character
      {huge, 6, huge.left(7)},
      {huge, 5, huge.left(5)},
      {QStringLiteral("short"), 1000, QStringLiteral("short")},
      {QStringLiteral("short"), 0, QString::fromUtf8("", 0)},
      {QString::fromUtf8("", 0), 10, QString::fromUtf8("", 0)},
  };
  for (const auto& c : cases) {
    // Removes the note of the previous case, since the fetch under test has no filter and must
    // return exactly one.
    const auto stored = mine->fetch(FetchDescriptor<Note>());
    ASSERT_TRUE(stored);
    for (const auto& note : *stored)
      mine->remove(note);
    insertNote(c.title);
    ASSERT_TRUE(mine->save());
    // Empties the reading connection's cache first, so pages kept from an earlier case neither
    // count in the baseline nor spare this fetch any reading.
    other->releaseCachedPages();
    sqlite3_int64 before = 0;
    sqlite3_int64 highest = 0;
    // The final 1 resets SQLite's high-water mark to the present use. The second call can then
    // report the peak reached during the fetch, even if that memory has been freed again.
    sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &before, &highest, 1);
    auto notes = other->fetch(FetchDescriptor<Note>().previewing("title", c.characters));
    sqlite3_int64 after = 0;
    sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &after, &highest, 0);
    ASSERT_TRUE(notes && notes->size() == 1);
    const QString& preview = notes->front()->title;
    // A preview of no characters must be an empty string and not a null one, which a plain
    // comparison would treat as equal.
    EXPECT_TRUE(preview == c.preview && !preview.isNull())
        << c.title.size() << " " << c.characters << ": " << preview.size();
    // The long title takes more than 24 MiB in UTF-8, so holding it whole even once would break
    // this limit.
    EXPECT_LT(highest - before, 8 * 1024 * 1024) << c.title.size() << " " << c.characters;
  }
}

// Returns the heap bytes in use by the page caches of this context's connection. SQLite keeps no
// high-water mark for this counter, so that output is ignored.
int cachedPageBytes(ModelContext& context) {
  int current = 0;
  int highest = 0;
  sqlite3_db_status(context.databaseForTesting().handle(), SQLITE_DBSTATUS_CACHE_USED, &current,
                    &highest, 0);
  return current;
}

// A connection that read a whole table and goes idle hands its page cache back (the search
// worker does after each index build); reads work after.
TEST_F(ModelContextTest, AnIdleConnectionLetsItsPageCacheGo) {
  for (int i = 0; i < 400; ++i)
    insertNote(QString::number(i) + QString(2000, QLatin1Char('x')));
  ASSERT_TRUE(mine->save());
  ASSERT_EQ(other->fetchCount(FetchDescriptor<Note>()).value(), 400);
  ASSERT_EQ(titles(*other).size(), 400);
  const int filled = cachedPageBytes(*other);
  // 400 titles of over 2000 bytes each make at least 800,000 bytes. Without this check an empty
  // cache could make the comparison after the release meaningless.
  ASSERT_GT(filled, 400 * 2000);

  other->releaseCachedPages();
  EXPECT_LT(cachedPageBytes(*other), filled / 10);
  EXPECT_EQ(titles(*other).size(), 400);
}

// The store executor's connection is released on the executor itself, after the jobs before
// it: the one that filled its cache here.
TEST_F(ModelContextTest, TheStoreExecutorsConnectionLetsItsPageCacheGoThere) {
  for (int i = 0; i < 400; ++i)
    insertNote(QString::number(i) + QString(2000, QLatin1Char('x')));
  ASSERT_TRUE(mine->save());
  int filled = 0;
  // Starts at -1 so that the check for at least 0 proves the second job ran and measured
  // something.
  int released = -1;
  qsizetype readAfter = 0;
  QObject receiver;
  container->submitWrite(
      [&](Expected<ModelContext*> context) {
        if (!context) return false;
        (void)titles(**context);
        filled = cachedPageBytes(**context);
        return true;
      },
      &receiver, [](bool) {});
  // Submitted between the two jobs, so that on the executor the order is fill, release, measure.
  container->releaseCachedPages();
  container->submitWrite(
      [&](Expected<ModelContext*> context) {
        if (!context) return false;
        released = cachedPageBytes(**context);
        // Comes after the measurement, because reading the titles fills the cache again.
        readAfter = titles(**context).size();
        return true;
      },
      &receiver, [](bool) {});
  // The jobs write to locals of this test through references, so they must have finished before
  // the values are read and the locals go.
  container->waitForCheckpoints();

  ASSERT_GT(filled, 400 * 2000);
  EXPECT_GE(released, 0);
  EXPECT_LT(released, filled / 10);
  EXPECT_EQ(readAfter, 400);
}

} // namespace
} // namespace olvu::test
