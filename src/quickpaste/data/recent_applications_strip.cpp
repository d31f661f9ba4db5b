/*
 * Filters application records down to a short list, comparing them by bundle id, location and
 * folded name. visibleRecords() turns the running applications' paths into keys, sorts the
 * records, then takes each through the exclusions, the duplicate checks and the resolver until the
 * limit is met. Paths on both sides pass through normalizedLocation() and bundleRoot(), so a file
 * inside a bundle and the bundle itself give the same key.
 */
#include "quickpaste/data/recent_applications_strip.h"

#include "foundation/text/folding.h"
#include "foundation/text/localized_compare.h"
#include "foundation/text/trimming.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace olvu::QuickPasteRecentApplicationsStripExperiment {
namespace {

const QString kDataVolumePrefix = QStringLiteral("/System/Volumes/Data/");

bool endsWithApp(QStringView component) {
  return component.endsWith(u".app", Qt::CaseInsensitive);
}

QString foldedName(const QString& name, const QString& locale) {
  return text::folded(text::trimmedWhitespaceAndNewlines(name),
                      text::FoldOption::CaseInsensitive | text::FoldOption::DiacriticInsensitive,
                      locale.isEmpty() ? text::currentFoldLocale() : locale);
}

bool isBlank(const std::optional<QString>& text) {
  return !text || text::trimmedWhitespaceAndNewlines(*text).isEmpty();
}

} // namespace

QString normalizedLocation(const QString& path) {
  const QString trimmed = text::trimmedWhitespaceAndNewlines(path);
  QString standardized = QDir::cleanPath(QFileInfo(trimmed).absoluteFilePath());
  if (standardized.startsWith(kDataVolumePrefix)) {
    // Keeps the prefix's closing slash as the new root: /System/Volumes/Data/Applications/X.app
    // becomes /Applications/X.app.
    standardized = standardized.mid(kDataVolumePrefix.size() - 1);
  }
  return standardized;
}

QString bundleRoot(const QString& location) {
  const QStringList components = location.split(u'/', Qt::SkipEmptyParts);
  for (qsizetype i = 0; i < components.size(); ++i) {
    // The outermost bundle wins: /Applications/A.app/Contents/B.app gives /Applications/A.app.
    if (endsWithApp(components[i])) return u'/' + components.first(i + 1).join(u'/');
  }
  return location;
}

QList<RecentAppRecord> visibleRecords(const QList<RecentAppRecord>& records, const Inputs& in) {
  QList<RecentAppRecord> result;
  // The loop below tests the size only after appending, so a limit of 0 would let one record
  // through without this check.
  if (!in.isEnabled || in.limit < 1) return result;

  QSet<QString> runningLocationKeys;
  for (const QString& path : in.runningAppPaths) {
    if (isBlank(path)) continue;
    runningLocationKeys.insert(u"path:" + bundleRoot(normalizedLocation(path)));
  }

  QList<RecentAppRecord> sorted = records;
  // The order also settles which duplicate survives, since the first one met is kept. Equal times
  // fall back to the name, and records equal in both stay as given.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [&](const RecentAppRecord& a, const RecentAppRecord& b) {
                     if (a.lastUsedAt != b.lastUsedAt) return a.lastUsedAt > b.lastUsedAt;
                     return text::localizedStandardCompare(a.appName, b.appName, in.foldLocale) < 0;
                   });

  QSet<QString> seenBundleIDs, seenIdentityKeys, seenNames;
  for (const RecentAppRecord& record : sorted) {
    const QString bundleId = text::trimmedWhitespaceAndNewlines(record.bundleId);
    const QString name = foldedName(record.appName, in.foldLocale);
    QString identityKey;
    const bool hasLocation = !isBlank(record.appPath);
    if (hasLocation) {
      const QString location = normalizedLocation(*record.appPath);
      const QStringList components = location.split(u'/', Qt::SkipEmptyParts);
      // An application inside another application's bundle.
      if (std::count_if(components.begin(), components.end(), endsWithApp) > 1) continue;
      // The prefixes keep apart keys of different kinds whose text happens to be the same.
      identityKey = u"path:" + bundleRoot(location);
    } else if (!name.isEmpty()) {
      identityKey = u"name:" + name;
    } else {
      identityKey = u"bundle:" + bundleId;
    }
    if (bundleId.isEmpty()) continue;
    if (in.currentBundleId && bundleId == *in.currentBundleId) continue;
    if (in.runningBundleIDs.contains(bundleId)) continue;
    if (hasLocation && runningLocationKeys.contains(identityKey)) continue;
    if (in.hiddenBundleIDs.contains(bundleId)) continue;
    // Marked as seen before the predicate, so older records of an application that cannot
    // be resolved are passed over too.
    if (seenBundleIDs.contains(bundleId)) continue;
    seenBundleIDs.insert(bundleId);
    // Each check records its key before the next one runs, so a record dropped here for its
    // location has still claimed its bundle id.
    if (seenIdentityKeys.contains(identityKey)) continue;
    seenIdentityKeys.insert(identityKey);
    // Records without a name skip this check; otherwise they would all count as duplicates of one
    // another.
    if (!name.isEmpty()) {
      const QString nameKey = u"name:" + name;
      if (seenNames.contains(nameKey)) continue;
      seenNames.insert(nameKey);
    }
    // Asked last, so the resolver runs only for records that passed the other checks.
    if (in.canResolve && !in.canResolve(record)) continue;
    result.append(record);
    if (result.size() >= in.limit) break;
  }
  return result;
}

} // namespace olvu::QuickPasteRecentApplicationsStripExperiment
