#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace olvu {

// The about page's texts and the diagnostics mail, apart from the page.
namespace SettingsAboutTexts {

// "2.3 (41)"; the version alone without a build; "1.0" without a version (both trimmed).
QString versionDisplayText(const std::optional<QString>& version,
                           const std::optional<QString>& build);
// "olvu-diagnostics-yyyyMMdd-HHmmss.zip" for `localTime`, Western digits, 24-hour clock.
QString defaultDiagnosticsPackageName(const QDateTime& localTime);
// The argument list of the mail composer (xdg-email) for the diagnostics package: subject,
// body and attachment, then the recipient.
QStringList diagnosticsMailArguments(const QString& subject, const QString& body,
                                     const QString& attachment, const QString& recipient);
// The packages made for mail in `folder` that are older than a day at `now`; removes them and
// returns how many went. Run on a worker.
inline constexpr std::chrono::hours kMailPackageLifetime{24};
int removeStaleMailPackages(const QString& folder, const QDateTime& now);

inline const QString kSupportAddress = QStringLiteral("support@olvu.app");
inline const QString kWebsite = QStringLiteral("https://olvu.app");
inline const QString kTermsOfService = QStringLiteral("https://olvu.app/terms");
inline const QString kPrivacyPolicy = QStringLiteral("https://olvu.app/privacy");
inline const QString kProfile = QStringLiteral("https://x.com/olvuapp");

} // namespace SettingsAboutTexts

} // namespace olvu
