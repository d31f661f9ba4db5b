#include "foundation/persistence/persistence_fixture.h"
#include "foundation/persistence/sqlite_database.h"
#include "support/temp_dir.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace olvu::test {
namespace {
using namespace olvu::persistence;

// Reads the column name from field 1 of each table_info row. SQLite gives no rows for an unknown
// table, so the result is then empty, which the ZPREF check relies on.
QStringList columnsOf(Database& db, const QString& table) {
  auto stmt = db.prepare("PRAGMA table_info(" + table + ")");
  QStringList columns;
  while (stmt && stmt->step().value_or(false))
    columns << stmt->text(1);
  return columns;
}

TEST(ModelContainerTest, CreatesCoreDataLayoutInPrivateWalFiles) {
  TempDir dir;
  auto container = openTestContainer(dir.path());
  ASSERT_TRUE(container);
  auto context = container->mainContext();
  ASSERT_TRUE(context);
  Note note;
  note.id = QUuid("{6ba7b810-9dad-11d1-80b4-00c04fd430c8}");
  // 978307200 is the start of 2001 in Unix time, so the column is expected to hold 60.0.
  note.createdAt = QDateTime::fromSecsSinceEpoch(978307200 + 60, Qt::UTC);
  (*context)->insert(note);
  ASSERT_TRUE((*context)->save());

  auto db = Database::open(dir.file("clipboard.store"), false);
  ASSERT_TRUE(db);
  EXPECT_EQ(columnsOf(*db, "ZNOTE"),
            QStringList({"Z_PK", "Z_ENT", "Z_OPT", "ZID", "ZTITLE", "ZCOUNT", "ZSCORE", "ZFLAG",
                         "ZCREATEDAT", "ZDELETEDAT", "ZBODY"}));
  EXPECT_EQ(db->scalar("PRAGMA journal_mode")->toString(), "wal");
  EXPECT_EQ(db->scalar("PRAGMA user_version")->toInt(), 1);
  EXPECT_EQ(db->scalar("SELECT ZID FROM ZNOTE")->toString(),
            "6BA7B810-9DAD-11D1-80B4-00C04FD430C8");
  EXPECT_EQ(db->scalar("SELECT ZCREATEDAT FROM ZNOTE")->toDouble(), 60.0);
  EXPECT_EQ(db->scalar("SELECT Z_ENT FROM ZNOTE")->toInt(), 1);
  EXPECT_TRUE(db->scalar("SELECT count(*) FROM sqlite_master WHERE name = 'ZNOTE_ZFLAG_ZCREATEDAT'")
                  ->toBool());
  EXPECT_TRUE(columnsOf(*db, "ZPREF").isEmpty()); // Pref lives in the settings file

  for (const char* file : {"clipboard.store", "settings.store", "clipboard.store-wal"}) {
    // Qt's permission flags are hexadecimal digits, not octal. The mask drops the owner digit, and
    // 0x0600 is read and write for the user with nothing for group or others.
    EXPECT_EQ(QFileInfo(dir.file(file)).permissions() & 0x0777, 0x0600) << file;
  }
}

TEST(ModelContainerTest, MigratesOlderStoresAndRefusesNewerOnes) {
  TempDir dir;
  {
    auto container = openTestContainer(dir.path());
    ASSERT_TRUE(container);
    Note note;
    note.title = "old";
    (*container->mainContext())->insert(note);
    ASSERT_TRUE((*container->mainContext())->save());
    auto db = Database::open(dir.file("clipboard.store"), false);
    // SQLite refuses to drop an indexed column; ZSCORE is in no index, so this works.
    ASSERT_TRUE(db->exec("ALTER TABLE ZNOTE DROP COLUMN ZSCORE"));
  }

  // Version 2: a step runs once for stores at version 1, the dropped column comes back empty.
  int stepsRun = 0;
  Schema schema = testSchema(2);
  schema.migrations.push_back(
      {1, [&](Database& db, const QString& schemaName, const QString& configuration) {
         ++stepsRun;
         // The settings store has no ZNOTE table. The counter has already gone up, which is why
         // two stores give two steps.
         if (configuration != "clipboard") return Expected<void>();
         return db.exec("UPDATE " + schemaName + ".ZNOTE SET ZTITLE = ZTITLE || ' migrated'");
       }});
  auto open = [&] {
    return ModelContainer::open(schema,
                                {{"settings", dir.file("settings.store"), {&prefEntity()}, {}},
                                 {"clipboard", dir.file("clipboard.store"), {&noteEntity()}, {}}});
  };
  {
    auto container = open();
    ASSERT_TRUE(container) << container.error().description.toStdString();
    auto notes = (*(*container)->mainContext())->fetch(FetchDescriptor<Note>());
    ASSERT_TRUE(notes && notes->size() == 1);
    EXPECT_EQ(notes->front()->title, "old migrated");
    EXPECT_FALSE(notes->front()->score.has_value());
  }
  ASSERT_TRUE(open());
  EXPECT_EQ(stepsRun, 2); // once per store file at version 1, never again

  auto refused = ModelContainer::open(
      testSchema(1), {{"clipboard", dir.file("clipboard.store"), {&noteEntity()}, {}}});
  ASSERT_FALSE(refused);
  EXPECT_TRUE(refused.error().description.contains("newer version"));
}

} // namespace
} // namespace olvu::test
