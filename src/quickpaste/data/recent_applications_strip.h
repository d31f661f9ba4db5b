#pragma once

#include "model/recent_app_record.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace olvu {

// Which recent applications the QuickPaste strip offers: most recently used first, without
// Olvu itself, running applications (by id and by location), hidden ones, duplicates (by
// id, location or folded name), applications nested in another bundle, and records that
// cannot be resolved to an application.
namespace QuickPasteRecentApplicationsStripExperiment {

struct Inputs {
  QSet<QString> runningBundleIDs;
  QSet<QString> runningAppPaths;
  QSet<QString> hiddenBundleIDs;
  std::optional<QString> currentBundleId;
  qsizetype limit = 20;
  bool isEnabled = true;
  std::function<bool(const RecentAppRecord&)> canResolve;
  QString foldLocale; // empty: the current locale
};

QList<RecentAppRecord> visibleRecords(const QList<RecentAppRecord>& records, const Inputs& inputs);

// A path trimmed, made absolute and standardised, with a leading "/System/Volumes/Data"
// firmlink dropped.
QString normalizedLocation(const QString& path);
// The location up to its first component ending in ".app" (any case), else the location.
QString bundleRoot(const QString& normalizedLocation);

} // namespace QuickPasteRecentApplicationsStripExperiment
} // namespace olvu
