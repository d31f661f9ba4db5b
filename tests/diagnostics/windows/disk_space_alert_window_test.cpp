/*
 * Checks the texts, colours and lifetime of the disk-space alert panel. Two tests use the window
 * and its content function directly; the last lets a guard with a fixed free-space reading raise
 * the alert through the panel. The fixture sets the preferred language, so the expected texts do
 * not depend on the machine.
 */
#include "diagnostics/disk_space_guard.h"
#include "diagnostics/windows/disk_space_alert_window.h"
#include "foundation/app_localization.h"
#include "foundation/manual_clock.h"
#include "foundation/preferences.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using DiskSpaceMonitoringPolicy::Alert;

// Texts are checked in their source language.
class ChineseInterface : public ::testing::Test {
protected:
  void SetUp() override { setSystemPreferredLanguagesForTesting(QStringList{"zh-Hans"}); }
  // Lifts the override, which would otherwise carry over to later tests in the same process.
  void TearDown() override { setSystemPreferredLanguagesForTesting(std::nullopt); }
};

using DiskSpaceAlertWindowTest = ChineseInterface;

TEST_F(DiskSpaceAlertWindowTest, SwitchesTextsInPlaceAndReturnCloses) {
  DiskSpaceAlertWindowController window;
  window.show(Alert::LowSpace);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_EQ(window.windowTitle(), "磁盘空间偏低");
  EXPECT_EQ(window.view()->headingLabel()->text(), "磁盘空间偏低");
  EXPECT_EQ(window.view()->accent(), QColor(0xFF, 0x95, 0x00));
  // Shown without closing first, so the open panel has to take over the other alert's title,
  // message and accent.
  window.show(Alert::CriticalSpace);
  EXPECT_EQ(window.windowTitle(), "磁盘空间不足");
  EXPECT_EQ(window.view()->messageLabel()->text(),
            "剩余磁盘空间不足 512 MB，Olvu 已暂停记录新的剪贴板内容，现有内容不会受到影响。");
  EXPECT_EQ(window.view()->button()->text(), "知道了");
  EXPECT_EQ(window.view()->accent(), QColor(0xFF, 0x3B, 0x30));
  EXPECT_EQ(window.size(), QSize(456, 330));
  QTest::keyClick(&window, Qt::Key_Return);
  EXPECT_FALSE(window.isVisible());
  window.show(Alert::LowSpace); // the same panel comes back
  EXPECT_TRUE(window.isVisible());
  window.close();
}

TEST_F(DiskSpaceAlertWindowTest, TextsFollowTheInterfaceLanguage) {
  // A saved interface language wins over the system language set by the fixture.
  AppLocalization::saveInterfaceLanguagePreference(AppInterfaceLanguage::English,
                                                   Preferences::standard());
  const DiskSpaceAlertContent content = diskSpaceAlertContent(Alert::CriticalSpace);
  // The content already holds its texts, so the key can go before the checks; left behind, it
  // would turn later tests to English.
  Preferences::standard().remove(AppLocalization::kInterfaceLanguageKey);
  EXPECT_EQ(content.title, "Not Enough Disk Space");
  EXPECT_EQ(content.buttonTitle, "Got It");
}

TEST_F(DiskSpaceAlertWindowTest, TheGuardsAlertsShowInOnePanel) {
  std::unique_ptr<Preferences> prefs = Preferences::makePrivate();
  ManualClock clock;
  // Closes each panel it counts. A closed panel that still existed would be found again by the
  // next call, so the later count of 0 shows that it was destroyed, not just hidden.
  const auto panels = [] {
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* panel = qobject_cast<DiskSpaceAlertWindowController*>(widget)) {
        EXPECT_TRUE(panel->isVisible());
        EXPECT_EQ(panel->windowTitle(), "磁盘空间不足");
        panel->close();
        ++count;
      }
    return count;
  };
  {
    // 100,000,000 bytes lie below the 512 MB named in the message, so the critical alert is due.
    DiskSpaceGuard guard(
        *prefs, [] { return qint64(100'000'000); }, clock);
    // Connected before monitoring starts, because the first alert comes during that call, without
    // the clock moving.
    showDiskSpaceAlertsInPanel(guard);
    guard.startDiskSpaceMonitoring(nullptr);
    EXPECT_EQ(panels(), 1);
  }
  EXPECT_EQ(panels(), 0); // gone with the guard
}

} // namespace
} // namespace olvu
