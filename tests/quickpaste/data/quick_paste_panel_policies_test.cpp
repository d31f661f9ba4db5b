/*
 * Checks the small decision rules behind the quick paste panel: what the lock overlay shows,
 * whether a paste is carried out, prompted for or reduced to a copy, which permissions are
 * missing, and how raw or stored settings turn into modes and window heights. The tests feed
 * literal inputs to the policy functions and compare the returned values. They build no panel and
 * share no state, so they can run in any order.
 */
#include "foundation/app_localization.h"
#include "quickpaste/data/quick_paste_automation_policy.h"
#include "quickpaste/data/quick_paste_lock_policy.h"
#include "quickpaste/data/quick_paste_panel_row_mode.h"
#include "quickpaste/data/quick_paste_permission_prompt.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

TEST(QuickPasteLockPolicyTest, OverlayDependsOnlyOnBiometrics) {
  const AppLockBiometricAvailability available{.isAvailable = true};
  const AppLockBiometricAvailability unavailable{.isAvailable = false,
                                                 .unavailableReason = QStringLiteral("none")};
  const auto withSensor =
      QuickPasteLockPolicy::overlayPresentation(QuickPasteLockMode::Armed, available);
  const auto without =
      QuickPasteLockPolicy::overlayPresentation(QuickPasteLockMode::Armed, unavailable);
  // Of the two presentations only the sensor case gets the fingerprint icon; the lock mode is the
  // same in both calls, so the difference comes from availability alone.
  EXPECT_EQ(withSensor.action.systemImageName, QStringLiteral("touchid"));
  EXPECT_EQ(without.action.systemImageName, QStringLiteral("lock.open"));
  EXPECT_EQ(withSensor.title, AppLocalization::currentString(QStringLiteral("请先解锁")));
  EXPECT_EQ(withSensor.toastMessage,
            AppLocalization::currentString(QStringLiteral("请先解锁后继续使用 Olvu。")));
  EXPECT_EQ(withSensor.systemImageName, QStringLiteral("lock.fill"));
  EXPECT_EQ(withSensor.action.title, AppLocalization::currentString(QStringLiteral("开始解锁")));
  EXPECT_TRUE(withSensor.message.isEmpty());
  EXPECT_TRUE(withSensor.action.isProminent);

  // Copying the one icon name across makes the two presentations equal, which shows that no other
  // compared field depends on biometrics.
  auto same = without;
  same.action.systemImageName = withSensor.action.systemImageName;
  EXPECT_EQ(same, withSensor);
  // NotArmed yields the same overlay as Armed, so the mode argument has no effect on the result
  // here.
  EXPECT_EQ(QuickPasteLockPolicy::overlayPresentation(QuickPasteLockMode::NotArmed, available),
            withSensor);
  // Guards the equality checks above: if operator== skipped the nested action, they would pass
  // without proving anything.
  auto notProminent = withSensor;
  notProminent.action.isProminent = false;
  EXPECT_NE(notProminent, withSensor);
}

TEST(QuickPasteAutomationPolicyTest, DecisionTable) {
  using D = QuickPasteAutomationDecision;
  using M = PasteDestinationMode;
  // Clipboard mode copies whether both flags are set or both are clear. For the active
  // application, access wins over canPrompt; without access, canPrompt chooses between Prompt and
  // falling back to CopyOnly.
  struct Case {
    M mode;
    bool access, canPrompt;
    D expected;
  } cases[] = {
      {M::Clipboard, true, true, D::CopyOnly},
      {M::Clipboard, false, false, D::CopyOnly},
      {M::ActiveApplication, true, false, D::Paste},
      {M::ActiveApplication, true, true, D::Paste},
      {M::ActiveApplication, false, true, D::Prompt},
      {M::ActiveApplication, false, false, D::CopyOnly},
  };
  // The row lists the mode first, but decision() takes access, canPrompt and then mode; the two
  // neighbouring bools would swap without a compile error.
  for (const auto& c : cases)
    EXPECT_EQ(QuickPasteAutomationPolicy::decision(c.access, c.canPrompt, c.mode), c.expected)
        << int(c.mode) << c.access << c.canPrompt;
}

TEST(QuickPasteAutomationPolicyTest, StoredDestinationIsClipboardOnlyForTheExactText) {
  EXPECT_EQ(pasteDestinationModeFromStored(QStringLiteral("clipboard")),
            PasteDestinationMode::Clipboard);
  // The match is case sensitive, and both an unknown text and an absent value fall back to the
  // active application.
  for (const auto& other :
       {std::optional<QString>(QStringLiteral("Clipboard")),
        std::optional<QString>(QStringLiteral("activeApplication")), std::optional<QString>()})
    EXPECT_EQ(pasteDestinationModeFromStored(other), PasteDestinationMode::ActiveApplication);
}

TEST(QuickPastePermissionPromptTest, MissingPermissionsInOrder) {
  using P = QuickPastePermissionPromptPermission;
  // The extra parentheses are needed because the preprocessor would split the macro arguments at
  // the commas inside the braces. QList equality also checks order, so Accessibility must come
  // before ScreenRecording.
  EXPECT_EQ((QuickPastePermissionPromptStatus{false, false}.missingPermissions()),
            (QList<P>{P::Accessibility, P::ScreenRecording}));
  EXPECT_EQ((QuickPastePermissionPromptStatus{true, false}.missingPermissions()),
            QList<P>{P::ScreenRecording});
  EXPECT_EQ((QuickPastePermissionPromptStatus{false, true}.missingPermissions()),
            QList<P>{P::Accessibility});
  EXPECT_TRUE((QuickPastePermissionPromptStatus{true, true}.missingPermissions().isEmpty()));
  EXPECT_EQ(quickPastePermissionPromptPermissionFromRaw("screenRecording"), P::ScreenRecording);
  // Raw names must match exactly: the capital A gives no permission at all, not a default one.
  EXPECT_EQ(quickPastePermissionPromptPermissionFromRaw("Accessibility"), std::nullopt);
}

TEST(QuickPastePanelRowModeTest, RawAndStoredValues) {
  EXPECT_EQ(quickPastePanelRowModeFromRaw(1), QuickPastePanelRowMode::Single);
  EXPECT_EQ(quickPastePanelRowModeFromRaw(2), QuickPastePanelRowMode::Double);
  // The raw conversion rejects values just outside 1 and 2, while the stored conversion below
  // turns the same 0 and 3, and a missing value, into Single.
  EXPECT_EQ(quickPastePanelRowModeFromRaw(0), std::nullopt);
  EXPECT_EQ(quickPastePanelRowModeFromRaw(3), std::nullopt);
  EXPECT_EQ(quickPastePanelRowModeFromStored(2), QuickPastePanelRowMode::Double);
  for (auto stored : {std::optional<qint64>(1), std::optional<qint64>(0), std::optional<qint64>(3),
                      std::optional<qint64>()})
    EXPECT_EQ(quickPastePanelRowModeFromStored(stored), QuickPastePanelRowMode::Single);
  // The heights are thirds, about 363.67 and 211.67, so they are compared with floating-point
  // tolerance; the double row is 152 taller.
  EXPECT_DOUBLE_EQ(quickPastePanelWindowHeight(QuickPastePanelRowMode::Double), 1091.0 / 3.0);
  EXPECT_DOUBLE_EQ(quickPastePanelWindowHeight(QuickPastePanelRowMode::Single), 635.0 / 3.0);
}

} // namespace
} // namespace olvu
