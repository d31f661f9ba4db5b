/*
 * Tests what a launch does with the store files: a pending reset, the choice between local and
 * cloud history, the copy of a legacy store, the debug folder and the stored sync preferences. The
 * launch tests lay down files first, call openAtLaunch or prepareContainer, and then check both
 * the returned container and what is left on disk. Tests with a table make a fresh
 * StoreTestEnvironment for each row, so that one row's files and preferences do not reach the
 * next.
 */
#include "store/store_bootstrap.h"

#include "foundation/app_localization.h"
#include "model/app_settings.h"
#include "store/store_artifacts.h"
#include "store/store_fixture.h"
#include "store/store_locations.h"
#include "store/store_schema.h"
#include "store/sync_preferences.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace olvu::test {
namespace {

// The one settings row the bootstrap leaves in the settings store.
AppSettings storedSettings(persistence::ModelContext& context) {
  // A failed fetch and an empty store both give default settings, so a check proves that a row
  // exists only when it expects a value other than the default.
  auto rows = context.fetch(persistence::FetchDescriptor<AppSettings>());
  return rows && !rows->empty() ? rows->front().object : AppSettings();
}

using namespace StoreBootstrap;
namespace L = StoreLocations;

// Hashes the whole file, so a single changed byte shows. A file that cannot be opened gives an
// empty array.
QByteArray fileDigest(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// GoogleTest makes a new object of this class for each test, which gives each its own
// StoreTestEnvironment. The paths are worked out on every call, because a test may change the
// environment first.
class StoreBootstrapTest : public ::testing::Test {
protected:
  const StoreEnvironment& env() { return t.environment; }
  QString local() { return L::dataStore(env(), SyncDataStoreMode::Local); }
  QString cloud() { return L::dataStore(env(), SyncDataStoreMode::Cloud); }
  void prepareFolder() { ASSERT_TRUE(StoreArtifacts::ensureStoreDirectoryExists(env())); }

  // The history ids in the open container.
  static QList<QUuid> ids(const Result& result) {
    auto context = result.container->makeContext();
    QList<QUuid> found;
    for (const auto& i : readAll<ClipboardItem>(**context))
      found << i.id;
    // Sorted so that comparisons do not depend on the order in which the rows are read.
    std::sort(found.begin(), found.end());
    return found;
  }

  StoreTestEnvironment t;
};

// The store itself, SQLite's write-ahead log and shared-memory file, and the pinyin cache with its
// rollback journal.
const QString kStoreFileSuffixes[] = {"", "-wal", "-shm", "-pinyin", "-pinyin-journal"};

TEST_F(StoreBootstrapTest, PendingResetRemovesEveryStoreAndSideFileBeforeOpening) {
  prepareFolder();
  writeStore(local(), {item(1, "h1", 0)});
  for (const QString& store : L::managedStores(env())) {
    for (const QString& suffix : kStoreFileSuffixes) {
      QFile file(store + suffix);
      // Files that the real local store has made are kept. The missing ones are filled with stale
      // bytes, so that the reset finds something to remove under every name.
      if (!file.exists()) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("stale") == 5);
      }
    }
  }
  ASSERT_TRUE(StoreArtifacts::requestManagedStoreResetOnNextLaunch(env()));
  QFile marker(L::resetMarker(env()));
  ASSERT_TRUE(marker.open(QIODevice::ReadOnly));
  EXPECT_EQ(marker.readAll(), "reset\n");

  auto result = openAtLaunch(env());
  ASSERT_TRUE(result) << result.error().description.toStdString();
  EXPECT_FALSE(QFile::exists(L::resetMarker(env())));
  // Store files were there when the launch began, but the reset removed them first, so they do not
  // count.
  EXPECT_FALSE(hadManagedStoresBeforeCurrentBootstrap());
  EXPECT_FALSE(QFile::exists(L::legacyStore(env())));
  EXPECT_FALSE(QFile::exists(cloud()));
  // The container is open on a new local store: the item written at the start is no longer in it.
  EXPECT_TRUE(ids(*result).isEmpty());
  EXPECT_EQ(result->activeProvider, SyncProvider::Local);
  // The search's pinyin cache holds the history's texts too: it went with its store.
  for (const QString& store : L::managedStores(env()))
    for (const QString& suffix : {QStringLiteral("-pinyin"), QStringLiteral("-pinyin-journal")})
      EXPECT_FALSE(QFile::exists(store + suffix)) << QString(store + suffix).toStdString();
}

TEST_F(StoreBootstrapTest, ResetThatCannotRemoveAFileStopsThereAndOpensNoStore) {
  // A folder stands where one file of the local store is: QFile cannot remove it. Files
  // before it in the removal order are gone, the store and everything after it stay.
  struct Row {
    const char* blocked;
    QStringList remaining; // suffixes of the local store left afterwards
  };
  // The rows show the removal order: the log, then the shared-memory file, then the store. With
  // "-shm" blocked the log is already gone, and the store and the blocked folder stay.
  const Row rows[] = {
      {"-wal", {"", "-wal", "-shm"}},
      {"-shm", {"", "-shm"}},
      {"", {""}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.blocked);
    StoreTestEnvironment fresh;
    const StoreEnvironment& e = fresh.environment;
    ASSERT_TRUE(StoreArtifacts::ensureStoreDirectoryExists(e));
    const QString store = L::dataStore(e, SyncDataStoreMode::Local);
    const QString blocked = store + QString::fromLatin1(row.blocked);
    for (const char* suffix : {"", "-wal", "-shm"}) {
      const QString path = store + QString::fromLatin1(suffix);
      if (path == blocked) {
        // The blocked path becomes a folder with another folder inside, so it could not be removed
        // as an empty folder either.
        ASSERT_TRUE(QDir().mkpath(path + "/busy"));
      } else {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("stale") == 5);
      }
    }
    ASSERT_TRUE(StoreArtifacts::requestManagedStoreResetOnNextLaunch(e));

    auto result = openAtLaunch(e);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().domain, kErrorDomain);
    EXPECT_EQ(result.error().code, kResetIncomplete);
    EXPECT_TRUE(result.error().description.contains(blocked));
    // The marker outlives the failed reset, so the request still stands at the next launch.
    EXPECT_TRUE(QFile::exists(L::resetMarker(e)));
    QStringList remaining;
    for (const char* suffix : {"", "-wal", "-shm"}) {
      if (QFileInfo::exists(store + QString::fromLatin1(suffix))) remaining << suffix;
    }
    EXPECT_EQ(remaining, row.remaining);
    // No new store was made beside what is left of the old one.
    EXPECT_FALSE(QFile::exists(L::settingsStore(e)));
  }
}

TEST_F(StoreBootstrapTest, ResetKeepsALegacyStoreThatWasNeverMigrated) {
  prepareFolder();
  writeStore(L::legacyStore(env()), {item(1, "h1", 0)});
  ASSERT_TRUE(StoreArtifacts::requestManagedStoreResetOnNextLaunch(env()));
  EXPECT_EQ(StoreArtifacts::applyPendingManagedStoreResetIfNeeded(env()),
            StoreArtifacts::ResetOutcome::Applied);
  EXPECT_TRUE(QFile::exists(L::legacyStore(env())));

  // An existing settings store is the sign that the legacy store has been migrated. With it in
  // place, the same reset now deletes the legacy file that it kept above.
  writeStore(L::settingsStore(env()), {});
  ASSERT_TRUE(StoreArtifacts::requestManagedStoreResetOnNextLaunch(env()));
  EXPECT_EQ(StoreArtifacts::applyPendingManagedStoreResetIfNeeded(env()),
            StoreArtifacts::ResetOutcome::Applied);
  EXPECT_FALSE(QFile::exists(L::legacyStore(env())));
}

TEST_F(StoreBootstrapTest, ProviderDecisionTable) {
  const QString mergeFormat = QString::fromUtf8(kMergeFallbackFormat);
  const QString openFormat = QString::fromUtf8(kUnavailableFallbackFormat);
  // The text of this error has to appear in the fallback message the user sees.
  const Error unavailable{CloudMirror::kErrorDomain, 9, "no account"};
  struct Row {
    const char* name;
    // What is asked for now, and what was in use before this launch.
    SyncProvider desired, previous;
    // The first two decide which stores are written before the call; the third makes the mirror
    // fail when it starts.
    bool localStore, cloudStore, mirrorFails;
    SyncProvider expectedActive;
    QList<QUuid> expectedIds;
    // The two failing rows differ only in the local store. When it exists, the merge into the
    // cloud is what fails and the merge format is used; without it, the other format is.
    QString fallbackFormat; // empty: no message
  };
  // The first three rows have the same files and differ only in the providers. Item 1 is in the
  // local store and item 2 in the cloud store, so the ids show which history was opened: 1 alone,
  // 2 alone, or both after the merge.
  const Row rows[] = {
      {"local stays local",
       SyncProvider::Local,
       SyncProvider::Local,
       true,
       true,
       false,
       SyncProvider::Local,
       {uuid(1)},
       {}},
      {"leaving iCloud replaces the local history",
       SyncProvider::Local,
       SyncProvider::ICloud,
       true,
       true,
       false,
       SyncProvider::Local,
       {uuid(2)},
       {}},
      {"staying on iCloud copies local rows once",
       SyncProvider::ICloud,
       SyncProvider::ICloud,
       true,
       true,
       false,
       SyncProvider::ICloud,
       {uuid(1), uuid(2)},
       {}},
      {"joining iCloud merges local into cloud",
       SyncProvider::ICloud,
       SyncProvider::Local,
       true,
       false,
       false,
       SyncProvider::ICloud,
       {uuid(1)},
       {}},
      {"merge into the cloud fails: fallback A",
       SyncProvider::ICloud,
       SyncProvider::Local,
       true,
       false,
       true,
       SyncProvider::Local,
       {uuid(1)},
       mergeFormat},
      {"cloud store cannot open: fallback B",
       SyncProvider::ICloud,
       SyncProvider::Local,
       false,
       false,
       true,
       SyncProvider::Local,
       {},
       openFormat},
  };
  for (const Row& row : rows) {
    StoreTestEnvironment fresh;
    const StoreEnvironment& e = fresh.environment;
    ASSERT_TRUE(StoreArtifacts::ensureStoreDirectoryExists(e));
    if (row.localStore) writeStore(L::dataStore(e, SyncDataStoreMode::Local), {item(1, "h1", 0)});
    if (row.cloudStore) writeStore(L::dataStore(e, SyncDataStoreMode::Cloud), {item(2, "h2", 1)});
    if (row.mirrorFails) fresh.mirror.startError = unavailable;

    auto result = prepareContainer(e, row.desired, row.previous);
    ASSERT_TRUE(result) << row.name;
    EXPECT_EQ(result->activeProvider, row.expectedActive) << row.name;
    // The desired provider follows the one really in use: the failing rows ask for ICloud and get
    // Local in both fields.
    EXPECT_EQ(result->desiredProvider, row.expectedActive) << row.name;
    EXPECT_EQ(ids(*result), row.expectedIds) << row.name;
    // The active provider is kept in the result, the sync preferences and the settings row, and
    // the three must agree.
    EXPECT_EQ(SyncPreferences::activeSyncProvider(e), row.expectedActive) << row.name;
    auto context = result->container->makeContext();
    EXPECT_EQ(storedSettings(**context).syncProvider(), row.expectedActive) << row.name;
    if (row.fallbackFormat.isEmpty()) {
      EXPECT_FALSE(result->fallbackMessage) << row.name;
    } else {
      EXPECT_EQ(result->fallbackMessage,
                AppLocalization::currentFormattedString(row.fallbackFormat, {"no account"}))
          << row.name;
      EXPECT_EQ(SyncPreferences::desiredSyncProvider(e), SyncProvider::Local) << row.name;
      // No cloud store existed before in these rows, and the failed attempt must not leave one
      // behind.
      EXPECT_FALSE(QFile::exists(L::dataStore(e, SyncDataStoreMode::Cloud))) << row.name;
    }
    // Only a start on iCloud that succeeds is checked for the category migration mark.
    if (row.desired == SyncProvider::ICloud && !row.mirrorFails) {
      EXPECT_EQ(fresh.standard->string(kCategoryMigrationKey), QStringLiteral("icloud"))
          << row.name;
    }
  }
}

TEST_F(StoreBootstrapTest, LegacyStoreIsCopiedOnceAndNeverChanged) {
  prepareFolder();
  {
    auto legacy = StoreSchema::makeLegacyContainer(L::legacyStore(env()));
    ASSERT_TRUE(legacy);
    auto context = (*legacy)->makeContext();
    AppSettings settings;
    settings.pasteShortcut = QStringLiteral("⌥V");
    (*context)->insert(settings);
    (*context)->insert(item(1, "h1", 0));
    ASSERT_TRUE((*context)->save());
  }
  // Taken after the block above has closed the container, so a later difference could only come
  // from the launches.
  const QByteArray before = fileDigest(L::legacyStore(env()));

  // A failed migration leaves nothing behind and is tried again.
  persistence::ModelContext::setFetchFaultForTesting([](const persistence::FetchRequest& request) {
    // Only fetches of ClipboardItem fail. Settings can still be read, so the failure falls on the
    // history.
    return QLatin1String(request.entity->name) == QLatin1String("ClipboardItem")
               ? std::optional(Error{"test", 1, "injected"})
               : std::nullopt;
  });
  EXPECT_FALSE(openAtLaunch(env()));
  // The fault is static and would also hit the second attempt, which has to succeed.
  persistence::ModelContext::setFetchFaultForTesting(nullptr);
  EXPECT_FALSE(QFile::exists(L::settingsStore(env())));
  EXPECT_FALSE(QFile::exists(local()));

  auto result = openAtLaunch(env());
  ASSERT_TRUE(result);
  EXPECT_EQ(ids(*result), QList<QUuid>{uuid(1)});
  auto context = result->container->makeContext();
  EXPECT_EQ(storedSettings(**context).pasteShortcut, QStringLiteral("⌥V"));
  EXPECT_EQ(SyncPreferences::desiredSyncProvider(env()), SyncProvider::Local);
  EXPECT_EQ(SyncPreferences::activeSyncProvider(env()), SyncProvider::Local);
  EXPECT_EQ(fileDigest(L::legacyStore(env())), before);
  // The result and the context are both released, so that this launch no longer holds the stores
  // when they are opened again.
  result.value() = {};
  context.value().reset();

  // The next launch does not copy again.
  writeStore(local(), {}); // touch nothing but reopen
  auto again = openAtLaunch(env());
  ASSERT_TRUE(again);
  EXPECT_EQ(ids(*again), QList<QUuid>{uuid(1)});
  // True this time, because the stores of the first launch were on disk before this one began.
  EXPECT_TRUE(hadManagedStoresBeforeCurrentBootstrap());
}

TEST_F(StoreBootstrapTest, DebugBuildKeepsItsStoresInTheirOwnFolder) {
  // The identifier has to be set before the launch, since the store paths are taken from the
  // environment.
  t.environment.bundleIdentifier = QString::fromLatin1(kDebugBundleIdentifier);
  auto result = openAtLaunch(env());
  ASSERT_TRUE(result);
  EXPECT_TRUE(QFile::exists(t.dir.file("OlvuDebug/OlvuStores/settings.store")));
  EXPECT_TRUE(QFile::exists(t.dir.file("OlvuDebug/OlvuStores/clipboard-local.store")));
  // The usual folder must not even be created, not only stay without stores.
  EXPECT_FALSE(QFile::exists(t.dir.file("OlvuStores")));
}

// Each setting is kept under two keys: a newer one that names a provider, "local" or "icloud", and
// an older one that names a store mode, "local" or "cloud". Reading has to cope with either alone,
// and writing keeps them in step.
TEST_F(StoreBootstrapTest, SyncPreferencesReadAndWriteTwinKeys) {
  struct Case {
    const char* name;
    QStringList keyValues; // key, value, key, value...
    bool tests;
    SyncProvider desired;
    // Empty when no active provider can be read, which differs from a stored Local.
    std::optional<SyncProvider> active;
  };
  // The two settings treat an unreadable newer key differently. With "x" there and "cloud" in the
  // older key, the desired provider reads as ICloud, while the active provider has no value.
  const Case cases[] = {
      {"nothing stored", {}, false, SyncProvider::Local, std::nullopt},
      {"icloud under tests reads local",
       {"olvu.sync.desiredProvider", "icloud"},
       true,
       SyncProvider::Local,
       std::nullopt},
      {"other text falls back to the older key",
       {"olvu.sync.desiredProvider", "x", "olvu.icloud.desiredDataStoreMode", "cloud"},
       false,
       SyncProvider::ICloud,
       std::nullopt},
      {"a present active key decides alone",
       {"olvu.sync.activeProvider", "x", "olvu.icloud.activeDataStoreMode", "cloud"},
       false,
       SyncProvider::Local,
       std::nullopt},
      {"only the older active key",
       {"olvu.icloud.activeDataStoreMode", "local"},
       false,
       SyncProvider::Local,
       SyncProvider::Local},
      {"older active cloud",
       {"olvu.icloud.activeDataStoreMode", "cloud"},
       false,
       SyncProvider::Local,
       SyncProvider::ICloud},
  };
  for (const Case& c : cases) {
    StoreTestEnvironment fresh;
    fresh.environment.runningTests = c.tests;
    // The pairs are stored directly and not through the setters, which makes it possible to test
    // mismatched and unreadable values.
    for (int i = 0; i + 1 < c.keyValues.size(); i += 2)
      fresh.sync->set(c.keyValues[i], c.keyValues[i + 1]);
    EXPECT_EQ(SyncPreferences::desiredSyncProvider(fresh.environment), c.desired) << c.name;
    EXPECT_EQ(SyncPreferences::activeSyncProvider(fresh.environment), c.active) << c.name;
  }

  t.environment.runningTests = true;
  // Under tests a request for ICloud is stored as local in both keys, in line with the read rule
  // in the table.
  SyncPreferences::setDesiredSyncProvider(env(), SyncProvider::ICloud);
  EXPECT_EQ(t.sync->string("olvu.sync.desiredProvider"), QStringLiteral("local"));
  EXPECT_EQ(t.sync->string("olvu.icloud.desiredDataStoreMode"), QStringLiteral("local"));
  t.environment.runningTests = false;
  SyncPreferences::setActiveSyncProvider(env(), SyncProvider::ICloud);
  EXPECT_EQ(t.sync->string("olvu.sync.activeProvider"), QStringLiteral("icloud"));
  EXPECT_EQ(t.sync->string("olvu.icloud.activeDataStoreMode"), QStringLiteral("cloud"));
  // Both setters must write to the sync preferences alone and leave the standard ones empty.
  EXPECT_TRUE(t.standard->keys().isEmpty());
}

TEST_F(StoreBootstrapTest, ClearingICloudDataIgnoresAMissingZone) {
  // Errors 26 and 28 from the mirror count as success, because there is nothing left to delete. 9
  // is passed on to the caller as a failure.
  for (int code : {26, 28, 9}) {
    t.mirror.deleteZoneError = Error{CloudMirror::kErrorDomain, code, "zone"};
    // The optional tells a callback that never ran from one that brought an error. Nothing here
    // waits, so the callback must have run by the time clearICloudData returns.
    std::optional<Expected<void>> outcome;
    clearICloudData(env(), [&](Expected<void> result) { outcome = result; });
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->has_value(), code != 9) << code;
  }
}

} // namespace
} // namespace olvu::test
