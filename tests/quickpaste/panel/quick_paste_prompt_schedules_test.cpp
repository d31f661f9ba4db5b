/*
 * Table tests of two prompt rules that get the current time as an argument, so no clock is
 * involved. The first decides whether a launch-at-login prompt may appear, from two status flags,
 * the count of earlier prompts and the date of the last one. The second lists the missing
 * permissions to show, or nothing when all are granted or the prompt was dismissed today.
 */
#include "quickpaste/panel/quick_paste_launch_at_login_prompt_schedule.h"
#include "quickpaste/panel/quick_paste_permission_prompt_presentation.h"

#include <QList>
#include <gtest/gtest.h>

namespace olvu {
namespace {

TEST(QuickPasteLaunchAtLoginPromptSchedule, AtMostTwiceAWeekApart) {
  using namespace QuickPasteLaunchAtLoginPromptSchedule;
  const QDateTime now(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);
  // Taken from the rule's own constant, so the cases sit on its edge: exactly that many seconds
  // allows a second prompt, one second less refuses it.
  const QDateTime weekAgo = now.addSecs(-kRepeatAfterSeconds);
  struct Case {
    const char* label;
    Inputs in;
    bool may;
  };
  // No date is needed at count 0, but at count 1 a missing date refuses. At count 2 even a date
  // more than a year old does not help.
  const QList<Case> cases = {
      {"never prompted", {false, false, 0, std::nullopt, now}, true},
      {"already on", {true, false, 0, std::nullopt, now}, false},
      {"waiting for approval", {false, true, 0, std::nullopt, now}, false},
      {"once, a week ago", {false, false, 1, weekAgo, now}, true},
      {"once, a second short of a week", {false, false, 1, weekAgo.addSecs(1), now}, false},
      {"once, date lost", {false, false, 1, std::nullopt, now}, false},
      {"twice", {false, false, 2, weekAgo.addYears(-1), now}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(mayPrompt(c.in), c.may);
  }
  EXPECT_EQ(countAfterPrompt(0), 1);
  EXPECT_EQ(countAfterPrompt(1), 2);
  // The title goes by the count that includes the prompt on screen: 1 gives the first text, 2 the
  // final one.
  EXPECT_EQ(dismissTitleKey(countAfterPrompt(0)), QStringLiteral("稍后"));
  EXPECT_EQ(dismissTitleKey(countAfterPrompt(1)), QStringLiteral("以后不再提示"));
}

TEST(QuickPastePermissionPromptPresentation, HiddenForTheRestOfTheDay) {
  using Permission = QuickPastePermissionPromptPermission;
  using List = QList<Permission>;
  const QDateTime now(QDate(2026, 3, 10), QTime(15, 0), Qt::LocalTime);
  // Midnight is 15 hours before now and still hides the prompt; a day earlier, 39 hours before,
  // does not.
  const QDateTime today(QDate(2026, 3, 10), QTime(0, 0), Qt::LocalTime);
  struct Case {
    const char* label;
    QuickPastePermissionPromptStatus status;
    std::optional<QDateTime> dismissed;
    std::optional<List> shown;
  };
  const QList<Case> cases = {
      {"all granted (as on X11)", {true, true}, std::nullopt, std::nullopt},
      {"screen recording missing", {true, false}, std::nullopt, List{Permission::ScreenRecording}},
      {"both missing, accessibility first",
       {false, false},
       std::nullopt,
       List{Permission::Accessibility, Permission::ScreenRecording}},
      {"hidden today", {false, false}, today, std::nullopt},
      {"hidden yesterday", {false, true}, today.addDays(-1), List{Permission::Accessibility}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const auto shown = QuickPastePermissionPromptPresentation::missingPermissionsToShow(
        c.status, c.dismissed, now);
    // Must be an ASSERT: it leaves the test before an empty c.shown could be dereferenced below.
    ASSERT_EQ(shown.has_value(), c.shown.has_value());
    if (shown) {
      EXPECT_EQ(*shown, *c.shown);
    }
  }
}

} // namespace
} // namespace olvu
