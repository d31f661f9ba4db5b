#include "app_model_fixture.h"

#include "app/app_model_environment.h"
#include "app/interface_language.h"
#include "app/settings_row_writer.h"
#include "features/history/clipboard_history_feature.h"
#include "features/stack/stack_feature.h"
#include "features/stack/stack_list.h"
#include "features/sync/sync_feature.h"
#include "foundation/app_interface_language.h"
#include "foundation/app_localization.h"
#include "foundation/persistence/model_context.h"
#include "foundation/preferences.h"
#include "foundation/worker_pool.h"
#include "history/clipboard_cleanup.h"
#include "model/clipboard_item.h"
#include "platform/fake/fake_cloud_mirror.h"
#include "platform/linux/unavailable_cloud_mirror.h"
#include "quickpaste/data/quick_paste_paging.h"
#include "quickpaste/feature/quick_paste_data_feature.h"
#include "settings/saved_screen_positions.h"
#include "settings/settings_access.h"
#include "store/store_artifacts.h"
#include "store/store_environment.h"
#include "store/store_locations.h"
#include "store/store_provider_switch.h"
#include "store/store_schema.h"
#include "store/sync_preferences.h"
#include "support/wait_until.h"

#include <QFileInfo>

#include <QCryptographicHash>
#include <QFile>
#include <QScopeGuard>
#include <gtest/gtest.h>

namespace olvu::test {
namespace {

QByteArray digest(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return "missing";
  return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// A model over the stores of a store environment (the app's layout in a temporary folder),
// whose live switch runs the real store work with the fake mirror.
class AppModelSyncTest : public ::testing::Test {
protected:
  std::shared_ptr<LatchedOcrService> ocr = std::make_shared<LatchedOcrService>("recognised");
  AppModelHarness h{ocr};
  std::unique_ptr<Preferences> standard = Preferences::makePrivate();
  std::unique_ptr<Preferences> syncDefaults = Preferences::makePrivate();
  FakeCloudMirror mirror;
  UnavailableCloudMirror linuxMirror;
  StoreEnvironment store;
  StoreProviderSwitch::Hooks switchHooks;
  int changeCount = 100;

  void TearDown() override {
    letSwitchGo(); // no switch is left parked on the store executor
    ocr->open();   // no recognition is left waiting on a worker
    setSystemPreferredLanguagesForTesting(std::nullopt);
  }
  void SetUp() override {
    // Texts are checked in their source language.
    setSystemPreferredLanguagesForTesting(QStringList{"zh-Hans"});
    store.applicationSupport = h.dir.file("support");
    store.bundleIdentifier = QStringLiteral("com.brinmoor.olvu");
    store.standardDefaults = standard.get();
    store.syncDefaults = syncDefaults.get();
    store.mirror = &mirror;
    store.clock = &h.clock;
    auto opened = StoreBootstrap::openAtLaunch(store);
    ASSERT_TRUE(opened);
    h.container = opened->container;
    auto context = h.container->makeContext();
    for (int i = 0; i < 1000; ++i) {
      ClipboardItemValues v;
      v.id = QUuid::createUuid();
      v.plainText = QStringLiteral("item %1").arg(i);
      v.content = v.plainText.toUtf8();
      v.contentHash = QStringLiteral("hash-%1").arg(i);
      v.timestamp = h.clock.now().addSecs(-i);
      (*context)->insert(ClipboardItem(v));
    }
    ASSERT_TRUE((*context)->save());
    AppModelEnvironment env = h.environment();
    env.cloudMirror = &mirror;
    env.switchActiveSyncProvider = [this](SyncProvider provider) {
      return StoreProviderSwitch::switchActiveProvider(store, provider, switchHooks);
    };
    h.model = std::make_unique<AppModel>(env, h.container, SyncProvider::Local, std::nullopt);
    h.monitor.start();
    h.settle();
  }
  AppModel& model() { return *h.model; }
  SyncFeature& sync() { return *model().feature<SyncFeature>(); }
  QString cloud() { return StoreLocations::dataStore(store, SyncDataStoreMode::Cloud); }
  qint64 items() {
    auto rows = model().modelContext()->fetch(persistence::FetchDescriptor<ClipboardItem>());
    return rows ? qint64(rows->size()) : -1;
  }
  // The choice as the open store's settings row holds it.
  SyncProvider storedChoice() {
    return SettingsAccess::fetchSettings(*model().modelContext()).object.syncProvider();
  }
  // The settings row as the file holds it, read through a connection of its own.
  AppSettings settingsOnDisk() {
    auto container = persistence::ModelContainer::open(
        StoreSchema::fullSchema(),
        {StoreSchema::settingsConfiguration(StoreLocations::settingsStore(store))});
    if (!container) return {};
    auto context = (*container)->makeContext();
    return context ? SettingsAccess::fetchSettings(**context).object : AppSettings();
  }
  // The next switch stops once the left store is copied and the new one built, before it
  // opens it, until `letSwitchGo`; `parked` tells when it got there.
  void parkNextSwitchAfterTheCopy() {
    switchHooks.beforeReplacingTarget = [this]() -> Expected<void> {
      parked = true;
      waitUntil([&] { return switchMayGo.load(); }, std::chrono::seconds(5));
      return {};
    };
  }
  void letSwitchGo() { switchMayGo = true; }
  std::atomic<bool> parked{false};
  std::atomic<bool> switchMayGo{false};
  bool hasItem(const QString& text) {
    auto rows = model().modelContext()->fetch(persistence::FetchDescriptor<ClipboardItem>());
    for (const auto& row : rows.value())
      if (row.object.plainText == text) return true;
    return false;
  }
  // Chooses the provider and copies something while the switch runs.
  void switchTo(SyncProvider provider, const QString& copiedMeanwhile) {
    sync().setSyncProvider(provider);
    ASSERT_TRUE(sync().state().isSwitchingSyncProvider());
    h.monitor.capture(++changeCount, textSnapshot(copiedMeanwhile));
    ASSERT_TRUE(waitUntil([&] { return !sync().state().isSwitchingSyncProvider(); }));
    h.settle();
  }
};

TEST_F(AppModelSyncTest, LiveSwitchThereAndBackKeepsEveryItemAndTheCopiesMadeMeanwhile) {
  switchTo(SyncProvider::ICloud, "copied on the way to iCloud");
  EXPECT_EQ(sync().state().activeProvider(), SyncProvider::ICloud);
  EXPECT_EQ(model().syncProvider(), SyncProvider::ICloud);
  EXPECT_EQ(storedChoice(), SyncProvider::ICloud);
  EXPECT_EQ(sync().state().statusText(), "iCloud 同步已启用");
  EXPECT_FALSE(sync().state().statusIsError());
  EXPECT_EQ(items(), 1001);
  EXPECT_TRUE(hasItem("copied on the way to iCloud"));

  // Capture runs on the new store, and mirroring events reach the status line again.
  h.monitor.capture(5000, textSnapshot("copied on iCloud"));
  EXPECT_TRUE(hasItem("copied on iCloud"));
  mirror.sendEvent(CloudMirrorEvent{2, true, false, std::nullopt});
  h.settle();
  EXPECT_EQ(sync().state().detailText(), "正在上传到 iCloud…");

  switchTo(SyncProvider::Local, "copied on the way back");
  EXPECT_EQ(sync().state().activeProvider(), SyncProvider::Local);
  EXPECT_EQ(sync().state().statusText(), "当前仅保存在本机");
  EXPECT_EQ(storedChoice(), SyncProvider::Local);
  EXPECT_EQ(items(), 1003);
  EXPECT_TRUE(hasItem("copied on the way back"));
  EXPECT_EQ(SyncPreferences::activeSyncProvider(store), SyncProvider::Local);
}

// A recognition that finishes while the store is switched is not written to the store being
// released: the item is recognised again over the new store, and its text is stored there.
TEST_F(AppModelSyncTest, ARecognitionFinishingDuringTheSwitchLandsInTheNewStore) {
  ClipboardSnapshot image;
  image.contentType = ClipboardContentType::Image;
  image.content = "pixels";
  image.contentHash = QStringLiteral("image");
  h.monitor.capture(++changeCount, image);
  ASSERT_TRUE(waitUntil([&] { return ocr->started() == 1; }));
  sync().setSyncProvider(SyncProvider::ICloud);
  ASSERT_TRUE(sync().state().isSwitchingSyncProvider());
  ocr->open();
  ASSERT_TRUE(waitUntil([&] { return !sync().state().isSwitchingSyncProvider(); }));
  EXPECT_EQ(sync().state().activeProvider(), SyncProvider::ICloud);
  const auto recognised = [&] {
    auto rows = model().modelContext()->fetch(
        persistence::FetchDescriptor<ClipboardItem>(persistence::key("contentHash") == "image"));
    return rows && rows->size() == 1 && rows->front()->ocrText == "recognised";
  };
  EXPECT_TRUE(waitUntil([&] {
    h.settle();
    return recognised();
  }));
  EXPECT_EQ(items(), 1001);
}

// A setting changed while the store is switched is kept: nothing is written while the switch
// works, and the row goes through the store the switch opens once it is open.
TEST_F(AppModelSyncTest, ASettingChangedDuringTheSwitchIsSavedInTheNewStore) {
  const bool chosen = !model().enableQuickPasteSound();
  parkNextSwitchAfterTheCopy();
  sync().setSyncProvider(SyncProvider::ICloud);
  ASSERT_TRUE(waitUntil([&] { return parked.load(); }));
  ASSERT_TRUE(sync().state().isSwitchingSyncProvider());
  model().settingsRow().setQuickPasteSoundEnabled(chosen);
  EXPECT_EQ(model().enableQuickPasteSound(), chosen);
  h.settle();
  EXPECT_NE(settingsOnDisk().enableQuickPasteSound, std::optional(chosen));
  letSwitchGo();
  ASSERT_TRUE(waitUntil([&] { return !sync().state().isSwitchingSyncProvider(); }));
  h.settle();
  ASSERT_EQ(sync().state().activeProvider(), SyncProvider::ICloud);
  EXPECT_EQ(SettingsAccess::fetchSettings(*model().modelContext()).object.enableQuickPasteSound,
            std::optional(chosen));
  EXPECT_EQ(settingsOnDisk().enableQuickPasteSound, std::optional(chosen));
}

// The pet comes to rest while the store is switched, after the left store was copied: the model
// knows the placement at once; the row that holds it is not written while the switch works, and
// goes through the store the switch opens once it is open.
TEST_F(AppModelSyncTest, APetPlacementReportedDuringTheSwitchIsSavedInTheNewStore) {
  const QString screen = QStringLiteral("screen-a");
  const DesktopPetPlacement placement{12.5, 40, DesktopPetDockEdge::Left};
  parkNextSwitchAfterTheCopy();
  sync().setSyncProvider(SyncProvider::ICloud);
  ASSERT_TRUE(waitUntil([&] { return parked.load(); }));
  ASSERT_TRUE(sync().state().isSwitchingSyncProvider());
  model().settingsRow().recordDesktopPetPlacement(screen, placement);
  EXPECT_EQ(model().pet().placements.placement(screen), placement);
  EXPECT_EQ(model().pet().lastScreenID, screen);
  h.settle();
  EXPECT_EQ(settingsOnDisk().desktopPetLastScreenID, std::nullopt);
  letSwitchGo();
  ASSERT_TRUE(waitUntil([&] { return !sync().state().isSwitchingSyncProvider(); }));
  h.settle();
  ASSERT_EQ(sync().state().activeProvider(), SyncProvider::ICloud);
  const AppSettings row = SettingsAccess::fetchSettings(*model().modelContext()).object;
  const DesktopPetPlacements stored =
      SavedScreenPositions::decodePetPlacements(row.desktopPetSavedPlacementsData);
  EXPECT_EQ(stored.value(screen), placement);
  EXPECT_EQ(stored.size(), 1);
  EXPECT_EQ(row.desktopPetLastScreenID, std::optional(screen));
}

// A cleanup tick that falls within the switch runs no pass, neither on the store being left nor
// kept for afterwards; the timer runs again over the new store, whose expired item it deletes.
TEST_F(AppModelSyncTest, TheCleanupTimerPausesDuringTheSwitchAndRunsAgainAfter) {
  Preferences& defaults = model().defaults();
  {
    ClipboardItemValues v;
    v.id = QUuid::createUuid();
    v.plainText = QStringLiteral("expired");
    v.content = v.plainText.toUtf8();
    v.contentHash = QStringLiteral("expired");
    v.timestamp = h.clock.now().addDays(-(model().autoCleanupDays() + 5));
    model().modelContext()->insert(ClipboardItem(v));
    ASSERT_TRUE(model().modelContext()->save());
  }
  defaults.remove(ClipboardCleanup::kLastCleanupRunKey);

  sync().setSyncProvider(SyncProvider::ICloud);
  ASSERT_TRUE(sync().state().isSwitchingSyncProvider());
  h.clock.advance(ClipboardCleanup::kCleanupInterval);
  ASSERT_TRUE(waitUntil([&] { return !sync().state().isSwitchingSyncProvider(); }));
  h.settle();
  ASSERT_EQ(sync().state().activeProvider(), SyncProvider::ICloud);
  EXPECT_FALSE(defaults.contains(ClipboardCleanup::kLastCleanupRunKey));
  EXPECT_TRUE(hasItem("expired"));

  h.clock.advance(ClipboardCleanup::kCleanupInterval);
  EXPECT_TRUE(waitUntil([&] {
    h.settle();
    return !hasItem("expired");
  }));
  EXPECT_TRUE(defaults.contains(ClipboardCleanup::kLastCleanupRunKey));
}

TEST_F(AppModelSyncTest, AFailedSwitchRestoresTheStoresAndKeepsWorking) {
  const QByteArray cloudBefore = digest(cloud());
  switchHooks.beforeReplacingTarget = []() -> Expected<void> {
    return makeError("Test", 1, "copy interrupted");
  };
  switchTo(SyncProvider::ICloud, "copied during the failed switch");
  EXPECT_EQ(sync().state().activeProvider(), SyncProvider::Local);
  EXPECT_EQ(model().syncProvider(), SyncProvider::Local);
  EXPECT_TRUE(sync().state().statusIsError());
  EXPECT_EQ(sync().state().statusText(), "切换存储方式失败");
  EXPECT_EQ(sync().state().detailText(), "copy interrupted");
  EXPECT_EQ(SyncPreferences::desiredSyncProvider(store), SyncProvider::Local);
  EXPECT_EQ(digest(cloud()), cloudBefore);
  // The local store was left alone by the switch; the copy made meanwhile went into it
  // afterwards.
  EXPECT_EQ(items(), 1001);
  EXPECT_TRUE(hasItem("copied during the failed switch"));
}

// Switching back at once copies the store the first switch left while it may still be closing
// on a worker (its log going back into its file): the copy waits until it is closed.
TEST_F(AppModelSyncTest, SwitchingBackCopiesTheLeftStoreOnlyOnceItIsClosed) {
  std::weak_ptr<persistence::ModelContainer> local = model().modelContainer();
  h.container.reset();
  // Every worker busy: the left store's close waits in the queue until they are let go.
  struct Blockers {
    std::atomic<bool> open{false};
    void letGo() {
      open = true;
      open.notify_all();
    }
  };
  auto blockers = std::make_shared<Blockers>();
  const auto letGo = qScopeGuard([blockers] { blockers->letGo(); });
  for (int i = 0; i < workerPool().maxThreads(); ++i)
    workerPool().start([blockers] { blockers->open.wait(false); });
  switchTo(SyncProvider::ICloud, "copied on the way to iCloud");
  ASSERT_EQ(sync().state().activeProvider(), SyncProvider::ICloud);
  std::atomic<bool> copied{false};
  std::atomic<bool> copiedWhileOpen{false};
  switchHooks.beforeReplacingTarget = [&]() -> Expected<void> {
    copiedWhileOpen = !local.expired();
    copied = true;
    return {};
  };
  sync().setSyncProvider(SyncProvider::Local);
  // A switch that does not wait copies within this time; one that waits is let go after it.
  waitUntil([&] { return copied.load(); }, std::chrono::seconds(5));
  blockers->letGo();
  ASSERT_TRUE(waitUntil([&] { return !sync().state().isSwitchingSyncProvider(); }));
  h.settle();
  EXPECT_TRUE(copied);
  EXPECT_FALSE(copiedWhileOpen);
  EXPECT_EQ(sync().state().activeProvider(), SyncProvider::Local);
  EXPECT_EQ(items(), 1001);
}

// The cloud store already holds a text of the local history under an id of its own, so the
// switch merges the two into that one: the stack list lets go of the id only the released store
// had, and nothing of that store stays pasteable from it.
TEST_F(AppModelSyncTest, TheStackListKeepsOnlyItemsOfTheNewStore) {
  const QUuid cloudID = QUuid::createUuid();
  {
    auto other = StoreSchema::makeDataContainer(cloud());
    ASSERT_TRUE(other);
    auto context = (*other)->makeContext();
    ClipboardItemValues v;
    v.id = cloudID;
    v.plainText = QStringLiteral("item 0");
    v.content = v.plainText.toUtf8();
    v.contentHash = QStringLiteral("hash-0");
    v.timestamp = h.clock.now();
    (*context)->insert(ClipboardItem(v));
    ASSERT_TRUE((*context)->save());
  }
  const auto idOf = [&](const QString& hash) {
    auto rows = model().modelContext()->fetch(
        persistence::FetchDescriptor<ClipboardItem>(persistence::key("contentHash") == hash));
    return rows && rows->size() == 1 ? rows->front()->id : QUuid();
  };
  const QUuid merged = idOf("hash-0");
  const QUuid kept = idOf("hash-1");
  ASSERT_NE(merged, cloudID);
  StackList& stack = *model().history().stack();
  stack.push(merged);
  stack.push(kept);
  ASSERT_EQ(stack.ids(), (QList<QUuid>{merged, kept}));

  sync().setSyncProvider(SyncProvider::ICloud);
  ASSERT_TRUE(waitUntil([&] { return !sync().state().isSwitchingSyncProvider(); }));
  h.settle();
  ASSERT_EQ(sync().state().activeProvider(), SyncProvider::ICloud);
  EXPECT_EQ(idOf("hash-0"), cloudID);
  EXPECT_EQ(stack.ids(), QList<QUuid>{kept});
  EXPECT_EQ(model().feature<StackFeature>()->state().ids(), QList<QUuid>{kept});
  ASSERT_EQ(stack.items().size(), 1u);
  EXPECT_EQ(stack.items().front()->plainText, "item 1");
}

// The search answers from the store in use: after a switch its index is built over the new
// store, so a text only that store holds is found (by pinyin too), and the pinyin forms are
// kept in the cache beside the new store.
TEST_F(AppModelSyncTest, TheSearchFollowsTheStoreAfterASwitch) {
  {
    auto other = StoreSchema::makeDataContainer(cloud());
    ASSERT_TRUE(other);
    auto context = (*other)->makeContext();
    ClipboardItemValues v;
    v.plainText = QStringLiteral("只在云端的剪贴");
    v.content = v.plainText.toUtf8();
    v.contentHash = QStringLiteral("cloud-only");
    v.timestamp = h.clock.now();
    (*context)->insert(ClipboardItem(v));
    ASSERT_TRUE((*context)->save());
  }
  const auto found = [&](const QString& query, const QString& text) {
    model().quickPasteData().paging()->reloadQuickPasteItems(
        query, QuickPasteCategoryFilter::defaultValue(), std::nullopt, true);
    return waitUntil([&] {
      h.settle();
      const auto& shown = model().quickPaste().displayedItems();
      return std::ranges::any_of(shown, [&](const auto& item) { return item.plainText == text; });
    });
  };
  // The old store's index is built first.
  ASSERT_TRUE(found(QStringLiteral("item 1"), QStringLiteral("item 1")));

  sync().setSyncProvider(SyncProvider::ICloud);
  ASSERT_TRUE(waitUntil([&] { return !sync().state().isSwitchingSyncProvider(); }));
  h.settle();
  ASSERT_EQ(sync().state().activeProvider(), SyncProvider::ICloud);
  EXPECT_TRUE(found(QStringLiteral("只在云端"), QStringLiteral("只在云端的剪贴")));
  EXPECT_TRUE(found(QStringLiteral("yunduan"), QStringLiteral("只在云端的剪贴")));
  EXPECT_TRUE(QFileInfo::exists(StoreLocations::pinyinCacheBeside(cloud())));
}

TEST_F(AppModelSyncTest, WithoutICloudChoosingItFallsBackToLocalWithItsMessage) {
  store.mirror = &linuxMirror;
  switchTo(SyncProvider::ICloud, "copied meanwhile");
  EXPECT_EQ(sync().state().activeProvider(), SyncProvider::Local);
  EXPECT_EQ(model().syncProvider(), SyncProvider::Local);
  EXPECT_TRUE(sync().state().statusIsError());
  EXPECT_EQ(sync().state().statusText(), "iCloud 同步未启用");
  EXPECT_TRUE(
      sync().state().detailText().contains(UnavailableCloudMirror::unavailableError().description));
  EXPECT_EQ(items(), 1001);
}

TEST_F(AppModelSyncTest, ChoosingDuringCleanupIsRefusedAndTheSameProviderDoesNothing) {
  sync().setSyncProvider(SyncProvider::Local);
  EXPECT_FALSE(sync().state().isSwitchingSyncProvider());
  sync().state().cloudRemoteCleanupIsRunning.set(true);
  sync().setSyncProvider(SyncProvider::ICloud);
  EXPECT_FALSE(sync().state().isSwitchingSyncProvider());
  EXPECT_EQ(sync().state().statusText(), "无法切换同步方式");
  EXPECT_EQ(sync().state().cloudRemoteCleanupStatusMessage(),
            "正在清理云端数据，完成前不能切换同步方式。");
}

TEST_F(AppModelSyncTest, ClearingTheCloudCopyIsRefusedWhileICloudIsOpen) {
  mirror.deleteZoneError = Error{CloudMirror::kErrorDomain, CloudMirror::kZoneNotFound, "gone"};
  sync().clearICloudRemoteData();
  h.settle();
  EXPECT_FALSE(sync().state().cloudRemoteCleanupIsRunning());
  EXPECT_EQ(sync().state().statusText(), "iCloud 云端副本已清除");
  EXPECT_TRUE(sync().state().cloudRemoteCleanupStatusAutoDismisses());

  switchTo(SyncProvider::ICloud, "x");
  const int calls = mirror.deleteZoneCalls;
  sync().clearICloudRemoteData();
  EXPECT_EQ(mirror.deleteZoneCalls, calls);
  EXPECT_EQ(sync().state().statusText(), "当前正在使用 iCloud");
}

TEST_F(AppModelSyncTest, TheStatusLineFollowsTheInterfaceLanguage) {
  sync().refreshSyncPresentation();
  ASSERT_EQ(sync().state().statusText(), QStringLiteral("当前仅保存在本机"));
  model().language().setPreference(AppInterfaceLanguage::English);
  EXPECT_EQ(sync().state().statusText(), AppLocalization::string(QStringLiteral("当前仅保存在本机"),
                                                                 AppInterfaceLanguage::English));
  EXPECT_NE(sync().state().statusText(), QStringLiteral("当前仅保存在本机"));
}

} // namespace
} // namespace olvu::test
