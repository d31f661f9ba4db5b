/*
 * Turns an application id or name into a desktop file path by testing candidates against the
 * installed list, so a returned path is one that list contains. `resolvedAppPath` tries the
 * sources in order and ends with `fallbackAppPath`, which compares names through a shared key.
 * Nothing is cached: results depend on the lists passed in.
 */
#include "search/recent_app_resolution.h"

#include "foundation/text/trimming.h"
#include "search/file_name_pattern.h"

#include <QFileInfo>

namespace olvu::RecentAppResolution {

namespace {

// The pointer refers into `installed`, so it holds only while that list is alive and unchanged.
const InstalledApplicationRecord* listedAt(const QString& path,
                                           const QList<InstalledApplicationRecord>& installed) {
  if (path.isEmpty()) return nullptr;
  for (const auto& record : installed) {
    if (record.appPath == path) return &record;
  }
  return nullptr;
}

// Blanks go too, so "Text Editor" and "TextEditor" give the same key.
QString nameKey(const QString& text) {
  return foldedForFileSearch(text).remove(QStringLiteral(".desktop")).remove(QLatin1Char(' '));
}

// Strips only the last suffix: "org.kde.kate.desktop" gives "org.kde.kate".
QString entryFileName(const QString& appPath) {
  return QFileInfo(appPath).completeBaseName();
}

} // namespace

std::optional<QString> resolvedAppPath(const QString& bundleId,
                                       const QList<RunningApplication>& running,
                                       const std::optional<RecentAppRecord>& stored,
                                       const QList<InstalledApplicationRecord>& installed) {
  if (bundleId.isEmpty()) return std::nullopt;
  for (const auto& application : running) {
    if (application.bundleId() != bundleId) continue;
    if (listedAt(application.identity.desktopFilePath, installed))
      return application.identity.desktopFilePath;
    // Only the first running entry with this id is asked; if its file is not listed, the stored
    // path is next.
    break;
  }
  if (stored && stored->appPath && listedAt(*stored->appPath, installed)) return *stored->appPath;
  for (const auto& record : installed) {
    if (record.bundleId == bundleId) return record.appPath;
  }
  if (stored) return fallbackAppPath(stored->appName, installed);
  return std::nullopt;
}

std::optional<QString> fallbackAppPath(const QString& appName,
                                       const QList<InstalledApplicationRecord>& installed) {
  const QString target = nameKey(text::trimmedWhitespaceAndNewlines(appName));
  if (target.isEmpty()) return std::nullopt;
  for (const auto& record : installed) {
    if (nameKey(entryFileName(record.appPath)) == target) return record.appPath;
  }
  // A separate pass, so a file-name match anywhere in the list beats an earlier entry that matches
  // by shown name only.
  for (const auto& record : installed) {
    if (nameKey(record.appName) == target) return record.appPath;
  }
  return std::nullopt;
}

QString displayName(const QString& appPath, const QList<InstalledApplicationRecord>& installed) {
  if (const auto* record = listedAt(appPath, installed); record && !record->appName.isEmpty())
    return record->appName;
  return entryFileName(appPath);
}

} // namespace olvu::RecentAppResolution
