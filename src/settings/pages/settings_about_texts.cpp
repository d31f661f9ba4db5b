/*
 * Builds the strings and the argument list the about page shows or passes on, and clears old mail
 * packages from a folder. The name pattern in removeStaleMailPackages() matches what
 * defaultDiagnosticsPackageName() produces, so the two must change together. Nothing is kept
 * between calls.
 */
#include "settings/pages/settings_about_texts.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace olvu::SettingsAboutTexts {

QString versionDisplayText(const std::optional<QString>& version,
                           const std::optional<QString>& build) {
  const QString shortVersion =
      version && !version->trimmed().isEmpty() ? version->trimmed() : QStringLiteral("1.0");
  // A build of spaces only counts as none, so no empty brackets appear.
  const QString buildText = build ? build->trimmed() : QString();
  if (buildText.isEmpty()) return shortVersion;
  return shortVersion + QStringLiteral(" (") + buildText + QLatin1Char(')');
}

QString defaultDiagnosticsPackageName(const QDateTime& localTime) {
  return QStringLiteral("olvu-diagnostics-") +
         QLocale::c().toString(localTime, QStringLiteral("yyyyMMdd-HHmmss")) +
         QStringLiteral(".zip");
}

QStringList diagnosticsMailArguments(const QString& subject, const QString& body,
                                     const QString& attachment, const QString& recipient) {
  return {QStringLiteral("--utf8"),
          QStringLiteral("--subject"),
          subject,
          QStringLiteral("--body"),
          body,
          QStringLiteral("--attach"),
          attachment,
          recipient};
}

int removeStaleMailPackages(const QString& folder, const QDateTime& now) {
  int removed = 0;
  const QDir dir(folder);
  for (const QFileInfo& file :
       dir.entryInfoList({QStringLiteral("olvu-diagnostics-*.zip")}, QDir::Files)) {
    if (file.isSymLink()) continue;
    // Age is in whole seconds against 86400: a file of 86399 stays, one of 86400 goes. A
    // modification time after now gives a negative age and stays.
    if (file.lastModified().secsTo(now) <
        std::chrono::duration_cast<std::chrono::seconds>(kMailPackageLifetime).count())
      continue;
    // Only successful removals count.
    if (QFile::remove(file.absoluteFilePath())) ++removed;
  }
  return removed;
}

} // namespace olvu::SettingsAboutTexts
