#pragma once

#include "foundation/published.h"
#include "search/application_browser_records.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace olvu {

// The search bar's inline results: the installed applications matching the typed text in
// application mode (ranked, one selected, Return launches it) and the selection among the
// file results the file search publishes (Return opens it). GUI thread.
class QuickPasteInlineResults final : public QObject {
  Q_OBJECT
public:
  struct Services {
    // The candidates (the installed-applications scan fills them).
    std::function<QList<InstalledApplicationRecord>()> installedApplications;
    std::function<void(const QUrl& appURL, const QString& bundleId, const QString& displayName)>
        launchApplication;
    std::function<bool(const QUrl&)> openFileSearchURL;
    // Starts the icon preload of the current results (replacing the previous one); cancel
    // stops and forgets it.
    std::function<void(qsizetype limit)> preloadIcons;
    std::function<void()> cancelIconPreload;
  };

  explicit QuickPasteInlineResults(Services services, QObject* parent = nullptr);

  Published<QString> applicationQuery{QString()};
  Published<QList<InstalledApplicationRecord>> applicationResults{{}};
  Published<QStringList> applicationResultBundleIDs{{}};
  // None: the first result is the selection.
  Published<std::optional<QString>> selectedApplicationBundleID{std::nullopt};
  Published<QStringList> fileResultIDs{{}};
  // None: the first result with a URL is the selection.
  Published<std::optional<QString>> selectedFileResultID{std::nullopt};
  Published<QHash<QString, QUrl>> fileResultURLsByID{{}};

  // Ranks the installed applications for `query` and publishes the best `limit`. The
  // selection survives only a re-run of the same query that still lists it.
  QList<InstalledApplicationRecord> updateApplicationResults(const QString& query, qsizetype limit);
  // The ranked records, publishing nothing.
  QList<InstalledApplicationRecord> applicationResultsFor(const QString& query,
                                                          qsizetype limit) const;
  void clearApplicationResults();

  std::optional<InstalledApplicationRecord> resolvedApplicationSelection() const;
  bool moveApplicationSelection(int step);
  bool moveFileSelection(int step);
  // True when a launch was asked for.
  bool launchApplicationSelection();
  // What opening answered; false when there was nothing to open.
  bool launchFileSelection();

private:
  Services services_;
};

} // namespace olvu
