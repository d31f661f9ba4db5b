/*
 * Checks the switch of the active provider between the local and the cloud store file. A switch
 * that succeeds merges the old store into the new one; one that fails late, or finds the cloud
 * unusable, must leave both files byte for byte. Each test starts with items 1 and 2 in the local
 * store and item 3 in the cloud store. A successful result holds an open container, which the
 * tests release before they use its file again.
 */
#include "store/store_provider_switch.h"

#include "store/store_artifacts.h"
#include "store/store_fixture.h"
#include "store/store_locations.h"
#include "store/sync_preferences.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace olvu::test {
namespace {

namespace L = StoreLocations;

QByteArray digest(const QString& path) {
  QFile file(path);
  // A file that cannot be opened gives this marker, so a store that vanished during a switch no
  // longer equals its earlier digest.
  if (!file.open(QIODevice::ReadOnly)) return "missing";
  return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

class StoreProviderSwitchTest : public ::testing::Test {
protected:
  const StoreEnvironment& env() { return t.environment; }
  QString local() { return L::dataStore(env(), SyncDataStoreMode::Local); }
  QString cloud() { return L::dataStore(env(), SyncDataStoreMode::Cloud); }
  void SetUp() override {
    ASSERT_TRUE(StoreArtifacts::ensureStoreDirectoryExists(env()));
    // No id or hash occurs in both stores, so a complete merge gives exactly three items.
    writeStore(local(), {item(1, "h1", 0), item(2, "h2", 1)});
    writeStore(cloud(), {item(3, "h3", 2)});
  }
  void setActive(SyncProvider provider) { SyncPreferences::setActiveSyncProvider(env(), provider); }
  static QList<QUuid> ids(const StoreBootstrap::Result& result) {
    auto context = result.container->makeContext();
    QList<QUuid> found;
    for (const auto& i : readAll<ClipboardItem>(**context))
      found << i.id;
    std::sort(found.begin(), found.end());
    return found;
  }
  // Store files and left-over work folders in the stores folder.
  QStringList leftOvers() {
    // The folder names begin with a dot, which makes them hidden on Unix; without QDir::Hidden the
    // list would be empty whatever was left behind.
    return QDir(L::storesFolder(env()))
        .entryList({QStringLiteral(".provider-switch-*")}, QDir::Dirs | QDir::Hidden);
  }

  StoreTestEnvironment t;
};

TEST_F(StoreProviderSwitchTest, SwitchesBothWaysMergingIntoTheTarget) {
  setActive(SyncProvider::Local);
  auto toCloud = StoreProviderSwitch::switchActiveProvider(env(), SyncProvider::ICloud);
  ASSERT_TRUE(toCloud) << toCloud.error().description.toStdString();
  EXPECT_EQ(toCloud->activeProvider, SyncProvider::ICloud);
  EXPECT_FALSE(toCloud->fallbackMessage);
  EXPECT_EQ(ids(*toCloud), (QList<QUuid>{uuid(1), uuid(2), uuid(3)}));
  EXPECT_EQ(SyncPreferences::activeSyncProvider(env()), SyncProvider::ICloud);
  // The cloud store is the source of the next switch, so the container that holds it open is
  // released first.
  toCloud->container.reset();

  auto toLocal = StoreProviderSwitch::switchActiveProvider(env(), SyncProvider::Local);
  ASSERT_TRUE(toLocal);
  EXPECT_EQ(toLocal->activeProvider, SyncProvider::Local);
  EXPECT_EQ(ids(*toLocal), (QList<QUuid>{uuid(1), uuid(2), uuid(3)}));
  EXPECT_TRUE(leftOvers().isEmpty());
}

// A failure after the copy began leaves both clipboard stores byte for byte.
TEST_F(StoreProviderSwitchTest, AFailureAfterCopyingLeavesBothStoresAsTheyWere) {
  struct Row {
    SyncProvider from;
    SyncProvider to;
  };
  // Both directions can share one fixture because a failed switch must leave the stores as they
  // were for the next row.
  for (const Row& row : {Row{SyncProvider::Local, SyncProvider::ICloud},
                         Row{SyncProvider::ICloud, SyncProvider::Local}}) {
    SCOPED_TRACE(int(row.to));
    setActive(row.from);
    const QByteArray localBefore = digest(local());
    const QByteArray cloudBefore = digest(cloud());
    StoreProviderSwitch::Hooks hooks;
    // Fails at the last step before the target is replaced, when the merged copy already exists in
    // a work folder that must be cleaned up.
    hooks.beforeReplacingTarget = []() -> Expected<void> {
      return makeError("Test", 1, "disk pulled");
    };
    auto result = StoreProviderSwitch::switchActiveProvider(env(), row.to, hooks);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().description, "disk pulled");
    EXPECT_EQ(digest(local()), localBefore);
    EXPECT_EQ(digest(cloud()), cloudBefore);
    EXPECT_TRUE(leftOvers().isEmpty());
    // Desired and active provider must both still name the old side; otherwise the preferences
    // would disagree with the store in use.
    EXPECT_EQ(SyncPreferences::desiredSyncProvider(env()), row.from);
    EXPECT_EQ(SyncPreferences::activeSyncProvider(env()), row.from);
  }
}

// iCloud that cannot be mirrored falls back to the local store and leaves the cloud store.
TEST_F(StoreProviderSwitchTest, UnusableCloudFallsBackToLocalUntouched) {
  setActive(SyncProvider::Local);
  // The fake mirror refuses to start. The switch still returns a result, but with the local store
  // active and the mirror's error text in the fallback message.
  t.mirror.startError = Error{"CKErrorDomain", 9, "no account"};
  const QByteArray cloudBefore = digest(cloud());
  const QByteArray localBefore = digest(local());
  auto result = StoreProviderSwitch::switchActiveProvider(env(), SyncProvider::ICloud);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->activeProvider, SyncProvider::Local);
  ASSERT_TRUE(result->fallbackMessage);
  EXPECT_TRUE(result->fallbackMessage->contains("no account"));
  EXPECT_EQ(SyncPreferences::desiredSyncProvider(env()), SyncProvider::Local);
  // Closes the store the result still holds open before the files are hashed.
  result->container.reset();
  EXPECT_EQ(digest(cloud()), cloudBefore);
  EXPECT_EQ(digest(local()), localBefore);
}

} // namespace
} // namespace olvu::test
