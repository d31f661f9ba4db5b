/*
 * Turns desktop files into the sorted records of the applications browser. scan() reads the
 * folders into an index, passes each visible entry through isListed() and builds a record for
 * those that pass. Nothing is kept between calls; the desktop names and the program check come in
 * as arguments.
 */
#include "search/installed_applications_scan.h"

#include "foundation/text/localized_compare.h"
#include "foundation/text/trimming.h"
#include "platform/desktop_file_index.h"

#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace olvu::InstalledApplicationsScan {

bool programExistsOnPath(const QString& program) {
  // An absolute path is tested as it stands; any other name is searched for in PATH.
  if (program.startsWith(QLatin1Char('/'))) return QFileInfo(program).isExecutable();
  return !QStandardPaths::findExecutable(program).isEmpty();
}

bool isListed(const DesktopEntry& entry, const QStringList& currentDesktops,
              const QString& ownBundleId, const ProgramExists& programExists) {
  // Comes before all other tests, so Olvu's own entry is listed even when it is marked hidden or
  // its TryExec program is missing.
  if (!ownBundleId.isEmpty() && entry.id == ownBundleId) return true;
  if (entry.hidden || entry.noDisplay) return false;
  const auto shownIn = [&](const QStringList& desktops) {
    return std::any_of(desktops.begin(), desktops.end(),
                       [&](const QString& d) { return currentDesktops.contains(d); });
  };
  // An empty OnlyShowIn sets no restriction. With current desktops "ubuntu" and "GNOME", an entry
  // for "GNOME;Unity" passes, one for "KDE" alone does not.
  if (!entry.onlyShowIn.isEmpty() && !shownIn(entry.onlyShowIn)) return false;
  if (shownIn(entry.notShowIn)) return false;
  // Tested last, so the disk is searched only for entries that passed the rest; a null
  // programExists skips the test.
  if (!entry.tryExec.isEmpty() && programExists && !programExists(entry.tryExec)) return false;
  return true;
}

InstalledApplicationRecord installedApplicationRecord(const DesktopEntry& entry) {
  InstalledApplicationRecord record;
  record.bundleId = entry.id;
  record.appName = text::trimmedWhitespaceAndNewlines(entry.name);
  // The pinyin token and the normalized name come from the same text the user sees: the trimmed
  // name, or the id when the name is blank.
  const QString nameSource = record.appName.isEmpty() ? entry.id : record.appName;
  if (record.appName.isEmpty()) record.appName = entry.id;
  record.appPath = entry.path;
  const QFileInfo info(entry.path);
  const QDateTime born = info.birthTime().toUTC();
  // Some file systems record no birth time; both dates then keep their defaults.
  if (born.isValid()) {
    record.installedAt = born;
    record.bundleCreatedAt = born;
  }
  const QDateTime modified = info.lastModified().toUTC();
  if (modified.isValid()) record.updatedAt = modified;
  record.cachedPinyinToken = PinyinToken::of(nameSource);
  record.normalizedDisplayName = InstalledApplicationRecord::normalizedDisplayNameFor(nameSource);
  return record;
}

QList<InstalledApplicationRecord>
scan(const QStringList& directories, const QStringList& currentDesktops, const QString& ownBundleId,
     const ProgramExists& programExists, const QStringList& localeNames) {
  const DesktopFileIndex index = DesktopFileIndex::scan(directories, localeNames);
  QList<InstalledApplicationRecord> records;
  for (const DesktopEntry& entry : index.visibleEntries()) {
    if (isListed(entry, currentDesktops, ownBundleId, programExists)) {
      records.append(installedApplicationRecord(entry));
    }
  }
  std::stable_sort(records.begin(), records.end(), [](const auto& a, const auto& b) {
    // Equal names are ordered by id, so two applications of the same name keep their places from
    // scan to scan.
    if (const int order = text::localizedStandardCompare(a.appName, b.appName)) return order < 0;
    return a.bundleId < b.bundleId;
  });
  return records;
}

QStringList currentDesktops() {
  // "ubuntu:GNOME" gives two names. An unset variable gives none, and then every entry with an
  // OnlyShowIn list fails isListed().
  return qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts);
}

} // namespace olvu::InstalledApplicationsScan
