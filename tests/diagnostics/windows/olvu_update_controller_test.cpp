/*
 * Plays the updater's part against the update controller and its user driver, and checks the
 * phases, the check panel and the messages that follow. The controller's calls land in a fake
 * updater that counts them; in the other direction the tests call the controller's delegate
 * methods and, through updater_.driver, the driver's show methods. Phase and panel are separate
 * state: a report may close the panel and leave the phase alone, or move the phase and leave the
 * panel open.
 */
#include "diagnostics/olvu_update_controller.h"
#include "diagnostics/windows/olvu_update_check_window_controller.h"
#include "diagnostics/windows/olvu_update_user_driver.h"
#include "foundation/app_localization.h"
#include "platform/fake/fake_updater.h"

#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using Phase = OlvuAppUpdatePhase;

// The app gives the controller this driver; the tests look at its check panel.
OlvuUpdateUserDriver& driverOf(const OlvuUpdateController& controller) {
  // The cast is not checked at run time; it holds because each controller in these tests is built
  // with an OlvuUpdateUserDriver.
  return static_cast<OlvuUpdateUserDriver&>(controller.userDriver());
}

class OlvuUpdateControllerTest : public ::testing::Test {
protected:
  FakeUpdater updater_;
  int alerts_ = 0;
  QString message_;
  // Declared after the updater, the counter and the message it uses, so it is built after them and
  // destroyed before them.
  OlvuUpdateController controller_{
      updater_, std::make_unique<OlvuUpdateUserDriver>(updater_, [this](const QString& message) {
        ++alerts_;
        message_ = message;
      })};
  std::vector<Phase> published_;

  void SetUp() override {
    controller_.onPhaseChange = [this](const Phase& phase) { published_.push_back(phase); };
  }
  // Leaves a user's check under way with its panel open. The panel comes from the driver call,
  // which the test makes in the updater's place.
  void startChecking() {
    controller_.start();
    controller_.checkForUpdates();
    updater_.driver->showUserInitiatedUpdateCheck([] {});
  }
  bool checkPanelOpen() const {
    return driverOf(controller_).updateCheckWindowController() != nullptr;
  }
};

// Each updater report from a given phase, the phase it leads to, and whether the check
// panel is closed afterwards.
TEST_F(OlvuUpdateControllerTest, UpdaterReportsMoveThePhase) {
  const UpdateItem v2{QStringLiteral("2.0")};
  struct Row {
    const char* name;
    Phase from;
    std::function<void(UpdaterDelegate&)> report;
    Phase to;
    bool closesPanel;
  };
  // An error that just says "no update" is not a failure: the phase returns to idle, or after an
  // abort stays at checking until the end of the cycle settles it. An error at the end of a cycle
  // fails a check but leaves a running download's phase alone, though the panel closes in both
  // cases.
  const std::vector<Row> rows{
      {"will download", Phase::idle(), [&](UpdaterDelegate& d) { d.willDownloadUpdate(v2); },
       Phase::downloading("2.0"), false},
      {"did download", Phase::checking(), [&](UpdaterDelegate& d) { d.didDownloadUpdate(v2); },
       Phase::downloading("2.0"), false},
      {"found valid", Phase::checking(), [&](UpdaterDelegate& d) { d.didFindValidUpdate(v2); },
       Phase::checking(), true},
      {"download failed", Phase::downloading("2.0"),
       [&](UpdaterDelegate& d) { d.failedToDownloadUpdate(v2, FakeUpdater::error(7)); },
       Phase::failed(), false},
      {"no update", Phase::checking(),
       [](UpdaterDelegate& d) { d.didNotFindUpdate(FakeUpdater::noUpdate()); }, Phase::idle(),
       true},
      {"abort", Phase::checking(), [](UpdaterDelegate& d) { d.didAbort(FakeUpdater::error(7)); },
       Phase::failed(), true},
      {"abort with no update", Phase::checking(),
       [](UpdaterDelegate& d) { d.didAbort(FakeUpdater::noUpdate()); }, Phase::checking(), true},
      {"cycle ends while checking", Phase::checking(),
       [](UpdaterDelegate& d) { d.didFinishUpdateCycle(true, std::nullopt); }, Phase::idle(), true},
      {"cycle ends with no update", Phase::checking(),
       [](UpdaterDelegate& d) { d.didFinishUpdateCycle(true, FakeUpdater::noUpdate()); },
       Phase::idle(), true},
      {"cycle ends with an error", Phase::checking(),
       [](UpdaterDelegate& d) { d.didFinishUpdateCycle(true, FakeUpdater::error(7)); },
       Phase::failed(), true},
      {"cycle error while downloading", Phase::downloading("2.0"),
       [](UpdaterDelegate& d) { d.didFinishUpdateCycle(false, FakeUpdater::error(7)); },
       Phase::downloading("2.0"), true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row gets a new controller, so no phase carries over; the shared updater then talks to
    // this controller's driver.
    OlvuUpdateController controller(
        updater_, std::make_unique<OlvuUpdateUserDriver>(updater_, [](const QString&) {}));
    controller.start();
    // The starting phase is reached through the same calls the app and the updater make. Idle
    // needs none, and the assertion below catches a row that did not get there.
    if (row.from == Phase::checking()) controller.checkForUpdates();
    if (row.from.kind() == Phase::Kind::Downloading) controller.willDownloadUpdate(v2);
    ASSERT_EQ(controller.phase(), row.from);
    // The panel is opened for each row, even where no check runs, so that a missing panel
    // afterwards means that the report closed it.
    updater_.driver->showUserInitiatedUpdateCheck([] {});
    row.report(controller);
    EXPECT_EQ(controller.phase(), row.to);
    EXPECT_EQ(driverOf(controller).updateCheckWindowController() == nullptr, row.closesPanel);
  }
}

TEST_F(OlvuUpdateControllerTest, CheckNeedsAStartedUpdaterThatCanCheck) {
  // Before a start the request is dropped: it neither reaches the updater nor publishes a phase.
  controller_.checkForUpdates();
  EXPECT_EQ(updater_.checkCalls, 0);
  EXPECT_TRUE(published_.empty());

  updater_.startError = FakeUpdater::error(3);
  controller_.start();
  EXPECT_FALSE(controller_.hasStarted());
  EXPECT_EQ(published_, std::vector<Phase>{Phase::failed()});
  // A failed start counts as no start, so this request is dropped as well.
  controller_.checkForUpdates();
  EXPECT_EQ(updater_.checkCalls, 0);

  updater_.startError.reset();
  controller_.start(); // a later start may succeed
  controller_.start();
  // Three start() calls make two updater starts: the failed one and the one that succeeded. The
  // last call finds the controller started and does nothing.
  EXPECT_EQ(updater_.startCalls, 2);
  // Whether the updater can check is asked at each request, so a refusal does not last.
  updater_.canCheck = false;
  controller_.checkForUpdates();
  EXPECT_EQ(updater_.checkCalls, 0);
  updater_.canCheck = true;
  controller_.checkForUpdates();
  EXPECT_EQ(updater_.checkCalls, 1);
  EXPECT_EQ(controller_.phase(), Phase::checking());
}

TEST_F(OlvuUpdateControllerTest, DownloadedUpdateInstallsOnceWhenAsked) {
  controller_.start();
  int installs = 0;
  controller_.willDownloadUpdate({QStringLiteral("2.0")});
  EXPECT_TRUE(controller_.willInstallUpdateOnQuit({QStringLiteral("2.0")}, [&] { ++installs; }));
  controller_.installReadyUpdate();
  // The install handler is used up by the first call, so a second request cannot install again.
  controller_.installReadyUpdate();
  EXPECT_EQ(installs, 1);
  // Idle is published twice in a row, so a listener must not take each call for a change of phase.
  EXPECT_EQ(published_, (std::vector<Phase>{Phase::downloading("2.0"), Phase::readyToInstall("2.0"),
                                            Phase::idle(), Phase::idle()}));
}

TEST_F(OlvuUpdateControllerTest, NoUpdateMessageSaysWhatTheCheckFound) {
  // "Up to date" only when a check found the version current; a package-managed install
  // found nothing and says where updates come from.
  struct Row {
    std::optional<int> reason;
    int alerts;
    const char* message;
  };
  // The last three rows give no reason that has a message: the panel closes without an alert, and
  // the text stays empty.
  for (const Row& row :
       {Row{Updater::kReasonOnLatestVersion, 1, "您正在使用最新版本。"},
        Row{Updater::kReasonOnNewerThanLatestVersion, 1, "您正在使用最新版本。"},
        Row{Updater::kReasonUpdatedByPackageManager, 1, Updater::kUpdatedByPackageManagerText},
        Row{0, 0, ""}, Row{4, 0, ""}, Row{std::nullopt, 0, ""}}) {
    SCOPED_TRACE(row.reason.value_or(-1));
    alerts_ = 0;
    message_.clear();
    // The updater counts dismissals over the whole test, so each row compares with the count at
    // its start.
    const int dismissals = updater_.dismissCalls;
    startChecking();
    int acknowledged = 0;
    updater_.driver->showUpdateNotFound(FakeUpdater::noUpdate(), row.reason,
                                        [&] { ++acknowledged; });
    EXPECT_FALSE(checkPanelOpen());
    EXPECT_EQ(alerts_, row.alerts);
    // The expected text goes through the same translation as the shown one, so the check does not
    // depend on the interface language. An empty message stands for no alert.
    EXPECT_EQ(message_, *row.message
                            ? AppLocalization::currentString(QString::fromUtf8(row.message))
                            : QString());
    EXPECT_EQ(updater_.dismissCalls - dismissals, row.alerts);
    // The updater gets its acknowledgement exactly once, whether or not an alert was shown.
    EXPECT_EQ(acknowledged, 1);
  }
}

TEST_F(OlvuUpdateControllerTest, CheckPanelCancelsOnceAndASecondPanelReplacesTheFirst) {
  int firstCancels = 0;
  int secondCancels = 0;
  updater_.driver->showUserInitiatedUpdateCheck([&] { ++firstCancels; });
  auto* first = driverOf(controller_).updateCheckWindowController();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->size(), QSize(400, 126));
  // Qt draws a progress bar whose minimum and maximum are both 0 as busy, without a percentage.
  EXPECT_EQ(first->progressIndicator()->maximum(), 0); // running
  // Asked for while the first panel is still open; replacing that panel must not count as
  // cancelling its check.
  updater_.driver->showUserInitiatedUpdateCheck([&] { ++secondCancels; });
  auto* second = driverOf(controller_).updateCheckWindowController();
  ASSERT_NE(second, nullptr);
  second->cancelButton()->click();
  // A second click must not cancel again, so the handler's count stays at 1.
  second->cancelButton()->click();
  EXPECT_EQ(firstCancels, 0);
  EXPECT_EQ(secondCancels, 1);
  EXPECT_FALSE(second->isVisible());
}

} // namespace
} // namespace olvu
