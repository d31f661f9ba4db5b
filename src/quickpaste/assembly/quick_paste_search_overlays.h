#pragma once

#include "model/recent_app_record.h"
#include "search/application_browser_records.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QWidget;

namespace olvu {

class ApplicationIconCache;
class Clock;
class QuickPasteInlineFileSearch;
class QuickPasteInlineResults;
class QuickPastePanelFlowState;
class QuickPastePanelView;
class QuickPastePanelWindowController;
class QuickPasteSearchController;
class QuickPasteState;
class RecentAppCollections;
template <class T> class Published;

// What the overlays read and do outside the panel: the panel's state, the applications'
// results, icons and records, and the app's answers to a row.
struct QuickPasteSearchOverlaysInputs {
  Clock& clock;
  QuickPasteState& state;
  QuickPastePanelFlowState& flow;
  Published<bool>& lockArmed;
  QuickPasteInlineResults& inlineResults;
  ApplicationIconCache& icons;
  Published<QList<InstalledApplicationRecord>>& installedApplications;
  // The recent applications' records, none before they are loaded.
  std::function<RecentAppCollections*()> recentApps;
  std::function<QList<RecentAppRecord>(qsizetype limit)> visibleRecentApplications;
  // Launches a strip's application; the panel steps aside for it.
  std::function<void(const QString& bundleId)> launchRecentApp;
  // The search scope settings ("authorization" page).
  std::function<void()> openSearchScopeSettings;
  // A file result shown in the file manager.
  std::function<void(const QUrl& url)> revealFile;
  // A question opened over the panel holds it while it is there.
  std::function<void(QWidget* popup)> holdPanelWhileOpen;
};

// The two floating cards above the panel's chrome: the inline results of the file and
// application modes and the recent-applications strip. While one shows, the view reserves its
// room and the window grows upwards by it, the chrome staying where it was. Lives as long as
// the panel view. `fileSearch` is the panel's file search, none before its first query;
// presses on the results leave the keyboard with `searchField`.
class QuickPasteSearchOverlaysInstallation {
public:
  virtual ~QuickPasteSearchOverlaysInstallation() = default;
  // Reads the panel's state and the search again and places or hides both cards.
  virtual void refresh() = 0;
};

std::unique_ptr<QuickPasteSearchOverlaysInstallation> installQuickPasteSearchOverlays(
    QuickPastePanelView& view, std::function<QuickPastePanelWindowController*()> window,
    QuickPasteSearchOverlaysInputs inputs, QuickPasteSearchController& search,
    std::function<const QuickPasteInlineFileSearch*()> fileSearch, QWidget* searchField);

} // namespace olvu
