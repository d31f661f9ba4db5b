/*
 * Decides from the stored count and time whether the invitation may show, and how the count and
 * the dismiss wording follow; storing them is left to the caller.
 */
#include "quickpaste/panel/quick_paste_launch_at_login_prompt_schedule.h"

namespace olvu {

bool QuickPasteLaunchAtLoginPromptSchedule::mayPrompt(const Inputs& in) {
  if (in.launchAtLoginEnabled || in.needsApproval || in.count > 1) return false;
  if (in.count < 1) return true;
  // After one prompt, 604800 seconds must have passed; 604799 is too few. With no stored time
  // there is no second prompt.
  return in.lastPromptedAt && in.lastPromptedAt->secsTo(in.now) >= kRepeatAfterSeconds;
}

int QuickPasteLaunchAtLoginPromptSchedule::countAfterPrompt(int count) {
  // 0 becomes 1, 1 becomes 2, and higher counts are brought down to 2.
  return count < 1 ? 1 : 2;
}

QString QuickPasteLaunchAtLoginPromptSchedule::dismissTitleKey(int storedCount) {
  return storedCount < 2 ? QStringLiteral("稍后") : QStringLiteral("以后不再提示");
}

} // namespace olvu
