#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace olvu {

// The pages of the first-launch guide, in order.
enum class FirstLaunchOnboardingStep { Welcome, Shortcuts, Preferences, Privacy, Done };

namespace FirstLaunchOnboarding {

inline constexpr int kStepCount = 5;
inline constexpr int kWidth = 900;
inline constexpr int kHeight = 580;
inline const QString kCompletedKey = QStringLiteral("olvu.firstLaunchOnboardingCompleted");
inline const QString kWindowTitle = QStringLiteral("欢迎使用 Olvu");
// The settings page finishing the guide opens.
inline const QString kFinishDestination = QStringLiteral("authorization");

std::optional<FirstLaunchOnboardingStep> stepFromRawValue(int rawValue);
int index(FirstLaunchOnboardingStep step);
FirstLaunchOnboardingStep back(FirstLaunchOnboardingStep step);
FirstLaunchOnboardingStep next(FirstLaunchOnboardingStep step);
// "1 / 5" .. "5 / 5".
QString positionText(FirstLaunchOnboardingStep step);

// The header of a page (none on the welcome page): eyebrow, title and symbol.
struct StepHeader {
  const char* eyebrow;
  const char* title;
  const char* symbol;
};
std::optional<StepHeader> header(FirstLaunchOnboardingStep step);

// The guide's language from the desktop's preferred languages (never from the stored
// interface language): traditional Chinese, simplified Chinese, Japanese, French, German or
// English, the first that matches; else English.
QString languageCode(const QStringList& preferredLanguages);

} // namespace FirstLaunchOnboarding

} // namespace olvu
