#pragma once

#include <functional>
#include <memory>

class QWidget;

namespace olvu {

class AppModel;
class QuickPasteInlineFileSearch;
class QuickPastePanelView;
class QuickPastePanelWindowController;
class QuickPasteSearchController;

// The two floating cards above the panel's chrome as the running app builds them: the
// inline results of the file and application modes and the recent-applications strip. While
// one shows, the view reserves its room and the window grows upwards by it, the chrome staying
// where it was. Lives as long as the panel view. `fileSearch` is the panel's file search, none
// before its first query; presses on the results leave the keyboard with `searchField`.
class QuickPasteSearchOverlaysInstallation {
public:
  virtual ~QuickPasteSearchOverlaysInstallation() = default;
  // Reads the model and the search again and places or hides both cards.
  virtual void refresh() = 0;
};

std::unique_ptr<QuickPasteSearchOverlaysInstallation> installQuickPasteSearchOverlays(
    QuickPastePanelView& view, std::function<QuickPastePanelWindowController*()> window,
    AppModel& model, QuickPasteSearchController& search,
    std::function<const QuickPasteInlineFileSearch*()> fileSearch, QWidget* searchField);

} // namespace olvu
