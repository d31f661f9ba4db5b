#pragma once

#include <functional>
#include <memory>

namespace olvu {

class QuickPasteFullscreenBrowserPanelController;
class QuickPasteImagePreviewPanelController;
class QuickPastePanelController;

// The QuickPaste windows, made by the panel shell once the data feature asks for them. A
// factory left empty means that window does not exist: the flows then skip it.
struct QuickPasteWindowFactories {
  std::function<std::unique_ptr<QuickPastePanelController>()> panel;
  std::function<std::unique_ptr<QuickPasteFullscreenBrowserPanelController>()> fullscreenBrowser;
  std::function<std::unique_ptr<QuickPasteImagePreviewPanelController>()> imagePreview;
};

} // namespace olvu
