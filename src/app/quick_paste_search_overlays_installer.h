#pragma once

#include "model/recent_app_record.h"

#include <QList>

#include <functional>
#include <memory>

namespace olvu {

class AppModel;
class QuickPastePanelView;
class QuickPastePanelWindowController;
class QuickPasteSearchController;

// The two floating cards above the panel's chrome as the running app builds them: the
// inline results of the file and application modes and the recent-applications strip. While
// one shows, the view reserves its room and the window grows upwards by it, the chrome staying
// where it was. Lives as long as the panel view.
class QuickPasteSearchOverlaysInstallation {
public:
  virtual ~QuickPasteSearchOverlaysInstallation() = default;
  // Reads the model and the search again and places or hides both cards.
  virtual void refresh() = 0;
};

std::unique_ptr<QuickPasteSearchOverlaysInstallation>
installQuickPasteSearchOverlays(QuickPastePanelView& view,
                                std::function<QuickPastePanelWindowController*()> window,
                                AppModel& model, QuickPasteSearchController& search);

// The applications the strip offers: the recent ones, newest first, whose tracking the user
// did not stop, at most `limit`.
QList<RecentAppRecord> recentApplicationsForQuickPasteStrip(AppModel& model, int limit);

} // namespace olvu
