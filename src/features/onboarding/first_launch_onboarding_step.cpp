/*
 * Holds the order of the guide's pages, their header texts and the choice of its language. Steps
 * and integers convert through index and stepFromRawValue, so moving, counting and range checks
 * rest on the enum's order and kStepCount agreeing.
 */
#include "features/onboarding/first_launch_onboarding_step.h"

#include <algorithm>

namespace olvu::FirstLaunchOnboarding {

std::optional<FirstLaunchOnboardingStep> stepFromRawValue(int rawValue) {
  if (rawValue < 0 || rawValue >= kStepCount) return std::nullopt;
  return static_cast<FirstLaunchOnboardingStep>(rawValue);
}

int index(FirstLaunchOnboardingStep step) {
  return static_cast<int>(step);
}

FirstLaunchOnboardingStep back(FirstLaunchOnboardingStep step) {
  // Clamped at the first page, so the optional always holds a value; next() does the same at the
  // last.
  return *stepFromRawValue(std::max(index(step) - 1, 0));
}

FirstLaunchOnboardingStep next(FirstLaunchOnboardingStep step) {
  return *stepFromRawValue(std::min(index(step) + 1, kStepCount - 1));
}

QString positionText(FirstLaunchOnboardingStep step) {
  // The index starts at 0, so Privacy, index 3, reads "4 / 5".
  return QStringLiteral("%1 / %2").arg(index(step) + 1).arg(kStepCount);
}

std::optional<StepHeader> header(FirstLaunchOnboardingStep step) {
  switch (step) {
  case FirstLaunchOnboardingStep::Welcome:
    return std::nullopt;
  case FirstLaunchOnboardingStep::Shortcuts:
    return StepHeader{"快捷键", "常用快捷键", "command"};
  case FirstLaunchOnboardingStep::Preferences:
    return StepHeader{"偏好设置", "在偏好设置里继续调整", "slider.horizontal.3"};
  case FirstLaunchOnboardingStep::Privacy:
    return StepHeader{"隐私", "Olvu会安全地管理你的数据", "lock.laptopcomputer"};
  case FirstLaunchOnboardingStep::Done:
    return StepHeader{"完成", "准备好了", "checkmark.circle"};
  }
  return std::nullopt;
}

QString languageCode(const QStringList& preferredLanguages) {
  // The user's order decides: "ko", "fr_CA", "en" gives "fr".
  for (const QString& language : preferredLanguages) {
    const QString code = language.toLower().replace(QLatin1Char('_'), QLatin1Char('-'));
    // Traditional variants must be tested before the bare "zh" prefix, which would claim "zh-tw"
    // as simplified.
    for (const char* hant : {"zh-hant", "zh-tw", "zh-hk", "zh-mo"})
      if (code.startsWith(QLatin1String(hant))) return QStringLiteral("zh-Hant");
    if (code.startsWith(QLatin1String("zh"))) return QStringLiteral("zh-Hans");
    for (const char* two : {"ja", "fr", "de", "en"})
      if (code.startsWith(QLatin1String(two))) return QString::fromLatin1(two);
  }
  return QStringLiteral("en");
}

} // namespace olvu::FirstLaunchOnboarding
