/*
 * Keeps two lists, applications and file hits, each with an optional selected id, and launches
 * from them. Application results are ranked here from the candidates the services supply, while
 * the file ids and URLs are set from outside. The launch methods resolve the selection when called
 * and fall back to the first usable entry, so an unset selection still opens something. The hooks
 * in `services_` may be empty, and each is tested before it is called.
 */
#include "quickpaste/data/quick_paste_inline_results.h"

#include "foundation/text/trimming.h"
#include "quickpaste/data/inline_application_ranking.h"

namespace olvu {

QuickPasteInlineResults::QuickPasteInlineResults(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {}

QList<InstalledApplicationRecord>
QuickPasteInlineResults::applicationResultsFor(const QString& query, qsizetype limit) const {
  if (!services_.installedApplications) return {};
  return rankedInlineApplications(services_.installedApplications(), query, limit);
}

QList<InstalledApplicationRecord>
QuickPasteInlineResults::updateApplicationResults(const QString& query, qsizetype limit) {
  const QString trimmed = text::trimmedWhitespaceAndNewlines(query);
  if (trimmed.isEmpty()) {
    clearApplicationResults();
    return {};
  }
  // Read before `applicationQuery` is set below; afterwards old and new would compare equal and
  // the selection could outlive a changed query.
  const QString previousQuery = applicationQuery();
  const QList<InstalledApplicationRecord> results = applicationResultsFor(trimmed, limit);
  QStringList ids;
  for (const InstalledApplicationRecord& record : results)
    ids.append(record.bundleId);
  applicationQuery.set(trimmed);
  applicationResults.set(results);
  applicationResultBundleIDs.set(ids);
  const auto& selected = selectedApplicationBundleID();
  // With b selected, the same query listing a and b keeps it; a different query, or a list without
  // b, goes back to none, which stands for the first result.
  if (trimmed != previousQuery || !selected || !ids.contains(*selected))
    selectedApplicationBundleID.set(std::nullopt);
  if (services_.preloadIcons) services_.preloadIcons(limit);
  return results;
}

void QuickPasteInlineResults::clearApplicationResults() {
  applicationQuery.set(QString());
  applicationResults.set({});
  applicationResultBundleIDs.set({});
  selectedApplicationBundleID.set(std::nullopt);
  if (services_.cancelIconPreload) services_.cancelIconPreload();
}

std::optional<InstalledApplicationRecord>
QuickPasteInlineResults::resolvedApplicationSelection() const {
  const auto& results = applicationResults();
  if (results.isEmpty()) return std::nullopt;
  if (const auto& selected = selectedApplicationBundleID()) {
    for (const InstalledApplicationRecord& record : results)
      if (record.bundleId == *selected) return record;
  }
  // Reached without a selection, and also with one whose id the list does not hold.
  return results.first();
}

bool QuickPasteInlineResults::moveApplicationSelection(int step) {
  const auto next =
      movedInlineSelection(applicationResultBundleIDs(), selectedApplicationBundleID(), step);
  // A step that yields no selection clears the old one and is reported as false.
  selectedApplicationBundleID.set(next);
  return next.has_value();
}

bool QuickPasteInlineResults::moveFileSelection(int step) {
  const auto next = movedInlineSelection(fileResultIDs(), selectedFileResultID(), step);
  selectedFileResultID.set(next);
  return next.has_value();
}

bool QuickPasteInlineResults::launchApplicationSelection() {
  const auto record = resolvedApplicationSelection();
  if (!record || !services_.launchApplication) return false;
  services_.launchApplication(QUrl::fromLocalFile(record->appPath), record->bundleId,
                              inlineApplicationDisplayName(*record));
  return true;
}

bool QuickPasteInlineResults::launchFileSelection() {
  const QStringList& ids = fileResultIDs();
  if (ids.isEmpty()) {
    selectedFileResultID.set(std::nullopt);
    return false;
  }
  const auto& urls = fileResultURLsByID();
  std::optional<QUrl> url;
  // A selected id without a URL is treated like no selection: the loop takes the first listed id
  // that has one. With ids a, b, c and URLs for b and c alone, selecting a opens b.
  if (const auto& selected = selectedFileResultID(); selected && urls.contains(*selected)) {
    url = urls.value(*selected);
  } else {
    for (const QString& id : ids) {
      if (urls.contains(id)) {
        url = urls.value(id);
        break;
      }
    }
  }
  if (!url || !services_.openFileSearchURL) return false;
  return services_.openFileSearchURL(*url);
}

} // namespace olvu
