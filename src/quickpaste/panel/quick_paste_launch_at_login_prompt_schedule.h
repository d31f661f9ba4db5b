#pragma once

#include <QDateTime>
#include <QString>

#include <chrono>
#include <optional>

namespace olvu {

// When the panel invites the user to start Olvu at login: at most twice per installation,
// 2 s after a panel opening while launch at login is off, the second time no sooner than
// 7 days after the first.
namespace QuickPasteLaunchAtLoginPromptSchedule {

inline constexpr std::chrono::seconds kDelay{2};
inline constexpr qint64 kRepeatAfterSeconds = 604800;

struct Inputs {
  bool launchAtLoginEnabled = false;
  bool needsApproval = false; // the desktop must approve it first
  int count = 0;              // prompts shown so far
  std::optional<QDateTime> lastPromptedAt;
  QDateTime now;
};
// Whether a panel opening may (still) lead to a prompt.
bool mayPrompt(const Inputs& inputs);
// The count to store when a prompt appears.
int countAfterPrompt(int count);
// The dismiss button's title for the stored count: "稍后", the last time "以后不再提示".
QString dismissTitleKey(int storedCount);

} // namespace QuickPasteLaunchAtLoginPromptSchedule
} // namespace olvu
