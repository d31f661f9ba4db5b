#include "app_model_fixture.h"
#include "features/updates/updates_feature.h"

#include "app/app_model_environment.h"
#include "app/quick_paste_panel_assembly.h"
#include "features/applications/applications_feature.h"
#include "foundation/worker_pool.h"
#include "platform/fake/fake_global_pointer_monitor.h"
#include "platform/fake/fake_panel_window_system.h"
#include "platform/fake/fake_updater.h"
#include "quickpaste/feature/quick_paste_data_feature.h"
#include "quickpaste/panel/quick_paste_panel.h"
#include "quickpaste/panel/quick_paste_panel_layout.h"
#include "quickpaste/panel/quick_paste_panel_view.h"
#include "quickpaste/panel/quick_paste_panel_window_controller.h"
#include "quickpaste/searchbar/recent_applications_strip_view.h"
#include "quickpaste/searchbar/update_prompt_button.h"
#include "search/recent_app_collections.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

// A model with the panel's window system, two copies (a link and a plain text), and the
// panel summoned.
struct Harness {
  FakePanelWindowSystem windowSystem;
  FakeGlobalPointerMonitor pointerMonitor;
  test::AppModelHarness h;
  AppModel* model = nullptr;

  explicit Harness(Updater* updater = nullptr) {
    h.usePanelDesktop(windowSystem, pointerMonitor);
    AppModelEnvironment env = h.environment();
    env.updater = updater;
    h.model = std::make_unique<AppModel>(env, h.container, SyncProvider::Local, std::nullopt);
    model = h.model.get();
    // The update reminder is answered "later": only the panel's capsule installs.
    model->feature<UpdatesFeature>()->setOlvuAppUpdateReminderAlertPresenter(
        [] { return OlvuAppUpdateReminderChoice::RestartLater; });
    h.settle();
    h.monitor.capture(1, test::textSnapshot(QStringLiteral("https://example.com/a")));
    h.monitor.capture(2, test::textSnapshot(QStringLiteral("no link here")));
    h.settle();
    model->quickPastePanel().togglePanel();
    EXPECT_TRUE(test::waitUntil([&] {
      h.settle();
      return model->quickPaste().panelShown() && model->quickPaste().displayedItems().size() == 2;
    }));
  }

  QUuid idOf(const QString& text) const {
    for (const QuickPasteItemSnapshot& card : model->quickPaste().displayedItems())
      if (card.plainText == text) return card.id;
    return {};
  }
};

TEST(QuickPastePanelOverlaysTest, TheQRCodeGoesToThePanelsHostWithTheItemsLink) {
  Harness p;
  const QUuid link = p.idOf(QStringLiteral("https://example.com/a"));
  const QUuid plain = p.idOf(QStringLiteral("no link here"));
  ASSERT_FALSE(link.isNull());
  ItemQRCode& qrCode = p.model->quickPastePanel().qrCode();
  EXPECT_TRUE(qrCode.hasHost()) << "the panel hosts the code";
  qrCode.setHost({});
  EXPECT_FALSE(qrCode.hasHost());
  EXPECT_FALSE(qrCode.show(link)) << "nothing hosts the code";

  QList<std::pair<QUuid, QUrl>> shown;
  qrCode.setHost([&](const QUuid& id, const QUrl& url) {
    shown.append({id, url});
    return true;
  });
  EXPECT_TRUE(qrCode.show(link));
  EXPECT_FALSE(qrCode.show(plain));
  EXPECT_FALSE(qrCode.show(QUuid::createUuid()));
  // The item without a link reaches the host with no address, so the user is told.
  ASSERT_EQ(shown.size(), 2);
  EXPECT_EQ(shown[0].first, link);
  EXPECT_EQ(shown[0].second, QUrl(QStringLiteral("https://example.com/a")));
  EXPECT_EQ(shown[1].first, plain);
  EXPECT_TRUE(shown[1].second.isEmpty());
}

TEST(QuickPastePanelOverlaysTest, TheStripTakesItsRoomAboveTheChromeAndListsTrackedApplications) {
  Harness p;
  RecentAppCollections* recent = p.model->applications().recentApps();
  ASSERT_TRUE(recent);
  // The strip shows what the model offers: neither an application whose tracking was stopped,
  // nor one the applications scan no longer lists, nor one running now.
  QList<InstalledApplicationRecord> installed;
  for (const char* id : {"org.example.Mail", "org.example.Terminal", "org.example.Editor"}) {
    InstalledApplicationRecord app;
    app.bundleId = QString::fromLatin1(id);
    app.appName = app.bundleId.section(QLatin1Char('.'), -1);
    app.appPath = QStringLiteral("/usr/share/applications/%1.desktop").arg(app.bundleId);
    installed << app;
  }
  workerPool().waitForIdle(); // the start-up scan of the real folders
  p.h.settle();
  p.model->applications().installedApplications.set(installed);
  QStringList launched;
  p.model->applications().launchApplication = [&](const QUrl& url, const QString&, const QString&) {
    launched << url.toLocalFile();
  };
  int age = 0;
  for (const char* id :
       {"org.example.Mail", "org.example.Removed", "org.example.Terminal", "org.example.Editor"}) {
    RecentAppRecord record;
    record.bundleId = QString::fromLatin1(id);
    record.appName = record.bundleId.section(QLatin1Char('.'), -1);
    record.lastUsedAt = p.h.clock.now().addSecs(-(++age));
    recent->upsert(record, 1);
  }
  recent->moveRecentApps({QStringLiteral("org.example.Mail")}, true);
  p.h.workspace.setRunningApplications(
      {test::application(QStringLiteral("org.example.Editor"), 7)});

  QuickPastePanelView* view = p.model->quickPastePanel().view();
  QuickPastePanelWindowController* window = p.model->quickPastePanel().windowController();
  ASSERT_TRUE(view && window);
  const int closedHeight = window->panel()->height();
  const QRectF chrome = view->state().chromeRect();

  QuickPastePanelFlowState& flow = p.model->quickPasteData().panelFlowState();
  flow.isQuickPasteRecentApplicationsStripVisible.set(true);
  p.h.settle();
  // The room at once, the strip drawn into it a frame later.
  EXPECT_TRUE(view->state().recentApplicationsStripSpaceReserved);
  EXPECT_EQ(window->panel()->height(),
            closedHeight + int(QuickPastePanelLayout::kRecentApplicationsStripHeight));
  EXPECT_EQ(view->state().chromeRect().height(), chrome.height()) << "the chrome keeps its size";
  auto* strip = view->findChild<RecentApplicationsStripView*>();
  ASSERT_TRUE(strip);
  EXPECT_FALSE(strip->isVisible());
  p.h.clock.advance(std::chrono::milliseconds(16));
  EXPECT_TRUE(strip->isVisible());
  ASSERT_EQ(strip->shown().size(), 1);
  EXPECT_EQ(strip->shown()[0].bundleId, QStringLiteral("org.example.Terminal"));
  EXPECT_LE(strip->geometry().bottom(), view->state().chromeRect().top());

  // A click on an application nothing resolves any more launches nothing and leaves the panel.
  Q_EMIT strip->launchRequested(QStringLiteral("org.example.Removed"));
  p.h.settle();
  EXPECT_TRUE(launched.isEmpty());
  EXPECT_TRUE(p.model->quickPaste().panelShown());
  flow.isQuickPasteRecentApplicationsStripVisible.set(true);
  p.h.clock.advance(std::chrono::milliseconds(16));
  ASSERT_TRUE(strip->isVisible());

  // A click launches the listed desktop file, closes the strip and hides the panel, which
  // would stay over the application it started.
  Q_EMIT strip->launchRequested(QStringLiteral("org.example.Terminal"));
  p.h.settle();
  EXPECT_EQ(launched,
            QStringList{QStringLiteral("/usr/share/applications/org.example.Terminal.desktop")});
  EXPECT_FALSE(flow.isQuickPasteRecentApplicationsStripVisible());
  EXPECT_FALSE(p.model->quickPaste().panelShown());
  // The strip goes at once, its room after its 0.24 s animation.
  EXPECT_FALSE(strip->isVisible());
  p.h.clock.advance(std::chrono::milliseconds(239));
  EXPECT_TRUE(view->state().recentApplicationsStripSpaceReserved);
  p.h.clock.advance(std::chrono::milliseconds(1));
  EXPECT_FALSE(view->state().recentApplicationsStripSpaceReserved);
  EXPECT_EQ(window->panel()->height(), closedHeight);

  // The minus badge's confirmed question stops tracking: the application joins the hidden list.
  Q_EMIT strip->stopTrackingRequested(QStringLiteral("org.example.Terminal"));
  p.h.settle();
  QStringList hidden;
  for (const RecentAppRecord& record : recent->hiddenRecentApps())
    hidden << record.bundleId;
  EXPECT_TRUE(hidden.contains(QStringLiteral("org.example.Terminal")));
  EXPECT_TRUE(p.model->applications().visibleRecentApplicationsForQuickPasteStrip(20).isEmpty());
}

TEST(QuickPastePanelOverlaysTest, TheRestartCapsuleShowsWhileTheUpdaterHasAnUpdateReady) {
  FakeUpdater updater; // outlives the model
  Harness p(&updater);
  auto* button = p.model->quickPastePanel().view()->findChild<UpdatePromptButton*>();
  ASSERT_TRUE(button);
  EXPECT_FALSE(button->isVisible());
  int installs = 0;
  updater.delegate->willInstallUpdateOnQuit({QStringLiteral("2.0")}, [&] { ++installs; });
  p.h.settle();
  EXPECT_TRUE(button->isVisible());
  EXPECT_EQ(installs, 0);
  Q_EMIT button->clicked();
  p.h.settle();
  EXPECT_EQ(installs, 1);
  EXPECT_FALSE(button->isVisible());
}

} // namespace
} // namespace olvu
